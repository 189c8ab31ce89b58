#include "engine/TerminalProgressLine.h"

#include "engine/ConvertStatus.h"
#include "engine/ProgressMonitor.h"
#include "engine/TickClock.h"

#include <algorithm>
#include <cmath>
#include <QString>

namespace tarnwell {

namespace {

// Carriage return and "erase to the end of the line".
const QByteArray kWipe = QByteArrayLiteral("\r\x1b[K");

} // namespace

TerminalProgressLine::TerminalProgressLine(const TickClock& clock, Sink sink, int width)
    : clock_(&clock), sink_(std::move(sink)), width_(std::max(width, 20)) {}

TerminalProgressLine::~TerminalProgressLine() {
    // A run that ends by an error leaves no half line before the error text.
    Wipe();
}

void TerminalProgressLine::Start(const TConvertStatus& status) {
    Draw(status);
}

void TerminalProgressLine::Progress(const TConvertStatus& status) {
    if (clock_->NowMs() - lastDraw_ >= kRedrawMs) {
        Draw(status);
    }
}

void TerminalProgressLine::Finish() {
    Wipe();
}

void TerminalProgressLine::Draw(const TConvertStatus& status) {
    const double now = clock_->NowMs();
    const double elapsed = std::max(0.0, now - status.StartTick);
    const int done = status.ConvertedCount;
    QString text = status.SourceDescription;
    if (!text.isEmpty()) {
        text += QStringLiteral("  ");
    }
    text += QString::number(done);
    if (status.TotalRows >= 0) {
        const int total = status.TotalRows;
        const int percent =
            total > 0 ? static_cast<int>(std::min<qint64>(100, qint64(done) * 100 / total)) : 100;
        text += QLatin1Char('/') + QString::number(total) + QStringLiteral(" rows  ") +
                QString::number(percent) + QLatin1Char('%');
    } else {
        text += QStringLiteral(" rows");
    }
    const qint64 perSecond = elapsed >= 1 ? std::llround(done * 1000.0 / elapsed) : 0;
    text += QStringLiteral("  ") + QString::number(perSecond) + QStringLiteral(" rows/s  ") +
            DurationText(elapsed);
    // One column short of the width: a line that fills it wraps on some terminals.
    text.truncate(width_ - 1);
    sink_(kWipe + text.toUtf8());
    lastDraw_ = now;
    shown_ = true;
}

void TerminalProgressLine::Wipe() {
    if (shown_) {
        sink_(kWipe);
        shown_ = false;
    }
}

} // namespace tarnwell

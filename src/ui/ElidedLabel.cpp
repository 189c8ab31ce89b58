#include "ui/ElidedLabel.h"

#include <algorithm>
#include <QPainter>
#include <QStyle>

namespace tarnwell {

namespace {

// Wide enough for a short status; longer texts are cut, never the window widened.
constexpr int kPreferredWidth = 400;

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("...")) + margins.left() +
                margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::sizeHint() const {
    return {std::min(QLabel::sizeHint().width(), kPreferredWidth), minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    // One line: the line breaks of a text become blanks.
    QString line = text();
    line.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(line, Qt::ElideRight, room.width()),
                          foregroundRole());
}

} // namespace tarnwell

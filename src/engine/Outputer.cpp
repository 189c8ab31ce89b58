/*
 * Outputers turn a converter status's events into lines. The base appends each line to the log
 * file when one is named, and the conversion outputer points the status's five events at its
 * handlers. The log outputer writes failures, messages and a summary to the log and drives an
 * optional terminal line. The window outputer drives a progress monitor and an optional output
 * area. SetStatus must come before Attach, which reads the status.
 */
#include "engine/Outputer.h"

#include "base/Exception.h"
#include "base/LogAppender.h"
#include "engine/ConvertStatus.h"
#include "engine/TerminalProgressLine.h"

namespace tarnwell {

void TOutputer::Output(const QString& text) {
    // An empty file name means no log; the line is dropped and no error is raised.
    if (!logFile_.isEmpty()) {
        AppendLogLine(logFile_, text);
    }
}

void TConvertOutputer::Attach() {
    TConvertStatus& status = CurrentStatus();
    // The status argument is ignored; each handler reads the stored status through CurrentStatus.
    status.OnError = [this](TConvertStatus&) {
        HandleError();
    };
    status.OnMessage = [this](TConvertStatus&) {
        HandleMessage();
    };
    status.OnStart = [this](TConvertStatus&) {
        HandleStart();
    };
    status.OnFinish = [this](TConvertStatus&) {
        HandleFinish();
    };
    status.OnProgress = [this](TConvertStatus&) {
        HandleProgress();
    };
}

TConvertStatus& TConvertOutputer::CurrentStatus() const {
    if (status_ == nullptr) {
        throw Exception(QStringLiteral("TConvertOutputer: no status to report"));
    }
    return *status_;
}

void TLogConvertOutputer::HandleError() {
    Output(CurrentStatus().LastError);
}

void TLogConvertOutputer::HandleMessage() {
    Output(CurrentStatus().Message);
}

void TLogConvertOutputer::HandleStart() {
    if (progressLine_ != nullptr) {
        progressLine_->Start(CurrentStatus());
    }
}

void TLogConvertOutputer::HandleProgress() {
    if (progressLine_ != nullptr) {
        progressLine_->Progress(CurrentStatus());
    }
}

void TLogConvertOutputer::HandleFinish() {
    if (progressLine_ != nullptr) {
        progressLine_->Finish();
    }
    const TConvertStatus& status = CurrentStatus();
    if (!status.SourceDescription.isEmpty() && !status.DestDescription.isEmpty()) {
        Output(status.SourceDescription);
        Output(status.DestDescription);
    }
    // Example: "1200 records    Elapsed: 00:00:03", followed by ".  2 rows can not convert." when
    // two rows failed.
    QString summary = QString::number(status.ConvertedCount) + QStringLiteral(" records") +
                      QStringLiteral("    Elapsed: ") + DurationText(status.ElapsedMs());
    if (status.ErrorCount > 0) {
        summary += QStringLiteral(".  ") + QString::number(status.ErrorCount) +
                   QStringLiteral(" rows can not convert.");
    }
    Output(summary);
}

TProgressConvertOutputer::TProgressConvertOutputer(const TickClock& clock) : monitor_(clock) {}

void TProgressConvertOutputer::AttachView(ProgressView* view, OutputArea* output) {
    output_ = output;
    monitor_.Attach(view);
}

void TProgressConvertOutputer::Output(const QString& text) {
    if (output_ != nullptr) {
        output_->AddLine(text);
    }
    // The area gets the line first, then the base class writes it to the log file.
    TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::Clear() {
    if (output_ != nullptr) {
        output_->Clear();
    }
    monitor_.Reset();
}

int TProgressConvertOutputer::UpdateIntervalFor(int totalRows) {
    if (totalRows < 0) {
        // An unknown total may be any size: not a redraw per row.
        return 100;
    }
    if (totalRows < 100) {
        return 1;
    }
    if (totalRows <= 10000) {
        // Example: 250 rows give (250 + 99) / 100 = 3, a redraw every third row.
        return (totalRows + 99) / 100;
    }
    return 100;
}

void TProgressConvertOutputer::HandleStart() {
    const TConvertStatus& status = CurrentStatus();
    monitor_.StartTiming();
    monitor_.SetTotal(status.TotalRows);
    monitor_.SetUpdateInterval(UpdateIntervalFor(status.TotalRows));
    // 0 is a multiple of every interval, so the starting state is always drawn.
    monitor_.Progress(0);
}

void TProgressConvertOutputer::HandleProgress() {
    monitor_.Progress(CurrentStatus().ConvertedCount);
}

void TProgressConvertOutputer::HandleError() {
    Output(CurrentStatus().LastError);
}

void TProgressConvertOutputer::HandleFinish() {
    const TConvertStatus& status = CurrentStatus();
    monitor_.SetTotal(status.TotalRows);
    // Done shows the final count even when it is not a multiple of the interval.
    monitor_.Done(status.ConvertedCount);
    QString summary = QString::number(status.ConvertedCount) + QStringLiteral(" records") +
                      QStringLiteral(",    Elapsed: ") + DurationText(status.ElapsedMs());
    if (!status.SourceDescription.isEmpty() && !status.DestDescription.isEmpty()) {
        summary += QStringLiteral(".    ") + status.SourceDescription + QStringLiteral(",    ") +
                   status.DestDescription;
    }
    summary += QStringLiteral(".    ");
    if (status.ErrorCount > 0) {
        summary += QString::number(status.ErrorCount) + QStringLiteral(" rows can not convert.");
    }
    monitor_.ShowStatus(summary);
    Output(summary);
    QString message;
    // The message line starts with the log pointer when there was an error, followed by the status
    // message; nothing is shown when both are empty.
    if (!status.LastError.isEmpty()) {
        message = SeeLogText();
    }
    message += status.Message;
    if (!message.isEmpty()) {
        monitor_.ShowMessage(message);
    }
}

} // namespace tarnwell

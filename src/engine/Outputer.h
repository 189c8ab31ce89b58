#pragma once

#include "base/ClassRegistry.h"
#include "engine/ProgressMonitor.h"

#include <QString>

namespace tarnwell {

class TConvertStatus;
class TerminalProgressLine;
class TickClock;

// Turns the messages of a run into lines for the user; every line also goes to the log file,
// when there is one.
class TOutputer : public TObject {
public:
    TOutputer() = default;
    ~TOutputer() override = default;
    TOutputer(const TOutputer&) = delete;
    TOutputer& operator=(const TOutputer&) = delete;

    void SetLogFile(QString fileName) { logFile_ = std::move(fileName); }
    const QString& LogFile() const { return logFile_; }

    virtual void Attach() = 0;
    virtual void Clear() {}
    // Appends a line "[" + time + "] " + text to the log file; raises the I/O error when the
    // file cannot be written.
    virtual void Output(const QString& text);

private:
    QString logFile_;
};

// An outputer of a conversion: reports the events of the record loop's status.
class TConvertOutputer : public TOutputer {
public:
    // The converter's status (not owned). Once attached, the outputer must stay alive while the
    // status can fire its events.
    void SetStatus(TConvertStatus* status) { status_ = status; }
    TConvertStatus* Status() const { return status_; }

    // Points the status's events at this outputer's handlers.
    void Attach() override;

    virtual void HandleError() = 0;
    virtual void HandleMessage() = 0;
    virtual void HandleStart() = 0;
    virtual void HandleFinish() = 0;
    virtual void HandleProgress() = 0;

protected:
    TConvertStatus& CurrentStatus() const;

private:
    TConvertStatus* status_ = nullptr;
};

// The command line's outputer: the item's failures, its early stop and its summary go to the
// log file; the progress goes to a terminal line when it has one.
class TLogConvertOutputer : public TConvertOutputer {
public:
    // The line to draw the progress on (not owned; none to draw nothing).
    void SetProgressLine(TerminalProgressLine* line) { progressLine_ = line; }

    void HandleError() override;
    void HandleMessage() override;
    void HandleStart() override;
    void HandleFinish() override;
    void HandleProgress() override;

private:
    TerminalProgressLine* progressLine_ = nullptr;
};

// Where the window's outputer writes its lines.
class OutputArea {
public:
    OutputArea() = default;
    virtual ~OutputArea() = default;
    OutputArea(const OutputArea&) = delete;
    OutputArea& operator=(const OutputArea&) = delete;

    virtual void AddLine(const QString& text) = 0;
    virtual void Clear() = 0;
};

// The window's outputer: a progress display of the item and lines in the output area and the
// log file.
class TProgressConvertOutputer : public TConvertOutputer {
public:
    explicit TProgressConvertOutputer(const TickClock& clock);

    // The display and the output area (not owned; either may be none).
    void AttachView(ProgressView* view, OutputArea* output);
    using TConvertOutputer::Attach;

    TGUIProgressMonitor& Monitor() { return monitor_; }
    // What the message line begins with when the item had errors: a pointer to the log.
    static QString SeeLogText() { return QStringLiteral("Error, please see log.    "); }

    void Output(const QString& text) override;
    void Clear() override;
    void HandleError() override;
    void HandleMessage() override {}
    void HandleStart() override;
    void HandleFinish() override;
    void HandleProgress() override;

    // How many rows pass between two redraws for a total: every row below 100, a hundredth
    // (rounded up) up to 10,000, otherwise every 100 rows; every 100 rows when unknown.
    static int UpdateIntervalFor(int totalRows);

private:
    TGUIProgressMonitor monitor_;
    OutputArea* output_ = nullptr;
};

} // namespace tarnwell

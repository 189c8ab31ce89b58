#pragma once

#include <optional>
#include <QString>
#include <vector>

namespace tarnwell {

class TLogger;

// The lines one thread logs, held back and written later in one piece: work that runs side by
// side keeps each part's lines together, and the parts in their order, as a run of one part
// after the other would have written them. Lines of log files keep the time they were logged.
class DeferredLog {
public:
    DeferredLog() = default;
    DeferredLog(const DeferredLog&) = delete;
    DeferredLog& operator=(const DeferredLog&) = delete;
    DeferredLog(DeferredLog&&) = default;
    DeferredLog& operator=(DeferredLog&&) = default;

    // Writes the held lines where they were going, in their order, then forgets them. Raises
    // what writing raises (a log file that cannot be written); the lines not yet written are
    // dropped.
    void Replay();
    bool IsEmpty() const { return lines_.empty(); }

    // Where this thread's lines are held; none when they are written at once.
    static DeferredLog* Current();

    // For the logger and the log file writer: a line that was going to a logger (with the place
    // of an error, when it had one), or to a log file with its head made already.
    void HoldLoggerLine(TLogger& logger, int level, const QString* place, const QString& text);
    void HoldFileLine(const QString& fileName, const QString& head, const QString& text);

private:
    struct Line {
        TLogger* Logger = nullptr;
        int Level = 0;
        std::optional<QString> Place;
        QString FileName;
        QString Head;
        QString Text;
    };
    std::vector<Line> lines_;
};

// Holds what this thread logs in a deferred log while it lives; the lines held before go on
// being held where they were.
class DeferredLogScope {
public:
    explicit DeferredLogScope(DeferredLog* log);
    ~DeferredLogScope();
    DeferredLogScope(const DeferredLogScope&) = delete;
    DeferredLogScope& operator=(const DeferredLogScope&) = delete;

private:
    DeferredLog* previous_;
};

} // namespace tarnwell

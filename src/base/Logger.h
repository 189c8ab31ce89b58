#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <QString>
#include <utility>
#include <vector>

namespace tarnwell {

class TLogAppender;

enum class LogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// The tag that precedes every message of a level; a value outside 1..4 is tagged as debug.
const QString& LevelTag(int level);

// The one lock of the logging system: loggers, their appender lists and the appenders' state.
// A run logs from its own thread while the window or a logon logs from others; a line is
// written whole before the next one starts. Recursive, since an appender that leaves its
// loggers or trims itself does so while the lock is held.
std::recursive_mutex& LogMutex();

// A named logger, safe to use from any thread. It does not own its appenders; an appender leaves
// every logger it is registered on when it is destroyed, so a logger never writes to a freed
// appender.
class TLogger {
public:
    explicit TLogger(QString name);
    ~TLogger();
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    const QString& Name() const { return name_; }

    void AddAppender(TLogAppender* appender);
    void RemoveAppender(TLogAppender* appender);
    bool HasAppender(const TLogAppender* appender) const;

    void Log(int level, const QString& text);
    void Debug(const QString& text) { Log(static_cast<int>(LogLevel::Debug), text); }
    void Info(const QString& text) { Log(static_cast<int>(LogLevel::Info), text); }
    void Warn(const QString& text) { Log(static_cast<int>(LogLevel::Warn), text); }
    void Error(const QString& text) { Log(static_cast<int>(LogLevel::Error), text); }
    // An error that belongs to a place of the run ("Row 4"): the log file's line is the text
    // alone, as Error writes it; standard error also names the place.
    void ErrorAt(const QString& place, const QString& text);

    // True when a message of this level would reach at least one appender; lets callers skip
    // building expensive debug texts.
    bool IsEnabled(int level) const;

private:
    friend class TLogAppender;
    void Forget(TLogAppender* appender);
    // Hands the line to each appender of the level; with a place, as a placed line.
    void Dispatch(int level, const QString* place, const QString& text);

    QString name_;
    std::vector<TLogAppender*> appenders_;
};

// The process-wide registry of loggers; names are compared without regard to case and each
// logger is created on first request and lives until the process ends.
class TLog {
public:
    static TLogger& GetLogger(const QString& name);
    static TLogger& GetLogger();
};

inline const QString& GlobalLoggerName() {
    static const QString name = QStringLiteral("Global");
    return name;
}

inline const QString& CmdLineLoggerName() {
    static const QString name = QStringLiteral("cmdline");
    return name;
}

} // namespace tarnwell

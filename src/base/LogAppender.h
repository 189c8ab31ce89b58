#pragma once

#include <atomic>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class TLogger;

// Writes one log line: "[" + local time as yyyy-mm-dd hh:mm:ss:zzz + "] " + text + CR LF,
// in UTF-8 without BOM. The file is opened, appended and closed for every line so that other
// programs can read it during a run. An empty file name writes nothing. Raises FileError
// when the file cannot be opened or written.
void AppendLogLine(const QString& fileName, const QString& text);
// The same for the text tag + text; a long text is written in pieces, never copied whole.
void AppendLogLine(const QString& fileName, const QString& tag, const QString& text);
// The line with its head ("[" + timestamp + "] " + tag) made already: a line held back keeps
// the time it was logged.
void WriteLogLine(const QString& fileName, const QString& head, const QString& text);

// The timestamp of log lines: "yyyy-mm-dd hh:mm:ss:zzz" of the current local time.
QString LogTimestamp();

// Loggers call an appender with the logging system's lock held (LogMutex), so an appender's
// own state needs no lock of its own for what the loggers write; readers of that state from
// other threads take the lock.
class TLogAppender {
public:
    TLogAppender() = default;
    virtual ~TLogAppender();
    TLogAppender(const TLogAppender&) = delete;
    TLogAppender& operator=(const TLogAppender&) = delete;

    virtual void Append(const QString& text) = 0;
    // A line made of a level tag and a text. Appenders that can take the two apart override it,
    // so that a large text (a whole script) is not copied to put the tag in front.
    virtual void AppendTagged(const QString& tag, const QString& text) { Append(tag + text); }
    // The same for a line that belongs to a place of the run ("Row 4"). Only an appender
    // whose lines stand without their context (standard error) shows the place.
    virtual void AppendPlaced(const QString& tag, const QString& /*place*/, const QString& text) {
        AppendTagged(tag, text);
    }

    std::uint8_t Level() const { return level_; }
    void SetLevel(std::uint8_t level) { level_ = level; }
    void SetLevelInfo() { level_ = 1; }
    void SetLevelDebug() { level_ = 0; }
    void SetLevelError() { level_ = 3; }

protected:
    // Leaves every logger. A derived appender calls it first in its own destructor, while its
    // part is still whole: a logger on another thread could otherwise reach it half-destroyed.
    void LeaveLoggers();

private:
    friend class TLogger;
    void RememberLogger(TLogger* logger);
    void ForgetLogger(TLogger* logger);

    std::atomic<std::uint8_t> level_ = 0;
    std::vector<TLogger*> loggers_;
};

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName) : fileName_(std::move(fileName)) {}
    ~TFileLogAppender() override { LeaveLoggers(); }

    const QString& FileName() const { return fileName_; }
    void Append(const QString& text) override;
    void AppendTagged(const QString& tag, const QString& text) override;

private:
    QString fileName_;
};

// Writes each message to standard error, one line each, without the timestamp: a command-line
// run then tells the person at the terminal what failed even when it has no log file.
class StdErrLogAppender : public TLogAppender {
public:
    StdErrLogAppender() = default;
    ~StdErrLogAppender() override { LeaveLoggers(); }
    // A message that only repeats the one printed before it (the same error told again with
    // where it happened: "In <place>, <message>") is not printed again.
    void Append(const QString& text) override;
    // "<tag><place>: <text>", so a row's error names its row.
    void AppendPlaced(const QString& tag, const QString& place, const QString& text) override;

private:
    // Prints line unless message repeats the one before.
    void Print(const QString& message, const QString& line);

    QString last_;
};

// Keeps the most recent lines in memory. With a MaxSize the text is cut back to MaxSize
// characters (headed by "......") at every 1001st append, so it may grow past MaxSize by up
// to 1000 lines in between; 0 means no limit.
class TMemoryLogAppender : public TLogAppender {
public:
    explicit TMemoryLogAppender(int maxSize = 0) : maxSize_(maxSize) {}
    ~TMemoryLogAppender() override { LeaveLoggers(); }

    void Append(const QString& text) override;
    void AppendTagged(const QString& tag, const QString& text) override;
    QString GetText() const;
    void Clear();
    bool IsEmpty() const;
    // A copy: the lines may grow on another thread meanwhile.
    QStringList Lines() const;
    int MaxSize() const { return maxSize_; }

private:
    QStringList lines_;
    int maxSize_;
    int appendCount_ = 0;
};

// Counts the messages that reach it; tells a run whether it logged any error.
class CountLogAppender : public TLogAppender {
public:
    CountLogAppender() = default;
    ~CountLogAppender() override { LeaveLoggers(); }
    void Append(const QString&) override { ++count_; }
    void AppendTagged(const QString&, const QString&) override { ++count_; }
    int Count() const { return count_; }

private:
    std::atomic<int> count_ = 0;
};

} // namespace tarnwell

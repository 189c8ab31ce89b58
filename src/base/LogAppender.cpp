/*
 * Writes log lines to files, standard error and memory. AppendLogLine makes the timestamped head,
 * then either holds the line in the thread's deferred log or passes it to WriteLogLine, which
 * appends it to the file. Appenders take lines from loggers and record which loggers hold them, so
 * that a destroyed appender leaves them all. The memory appender trims its text to a size, and the
 * standard-error appender drops a message that only repeats the previous one with a place in
 * front.
 */
#include "base/LogAppender.h"

#include "base/DeferredLog.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileError.h"
#include "base/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <QDateTime>
#include <QFile>
#include <unistd.h>

namespace tarnwell {

namespace {

// Every line in files and in memory ends in CR LF; standard error gets LF instead.
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

QString LogTimestamp() {
    // zzz gives the milliseconds.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"));
}

namespace {

// write may take fewer bytes than asked, so the loop runs until all are written. An interruption
// by a signal (EINTR) retries, and any other error raises InOutError with errno.
void WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw InOutError(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Characters of a text encoded at a time when a log line is written in pieces.
constexpr qsizetype kLogPiece = qsizetype(1) << 20;

} // namespace

void AppendLogLine(const QString& fileName, const QString& text) {
    AppendLogLine(fileName, QString(), text);
}

void AppendLogLine(const QString& fileName, const QString& tag, const QString& text) {
    if (fileName.isEmpty()) {
        return;
    }
    // The head is made now, so a line held in a deferred log keeps the time it was logged, not the
    // time it is replayed.
    const QString head = QLatin1Char('[') + LogTimestamp() + QStringLiteral("] ") + tag;
    if (DeferredLog* held = DeferredLog::Current()) {
        held->HoldFileLine(fileName, head, text);
        return;
    }
    WriteLogLine(fileName, head, text);
}

void WriteLogLine(const QString& fileName, const QString& head, const QString& text) {
    if (fileName.isEmpty()) {
        return;
    }
    const QByteArray path = QFile::encodeName(fileName);
    // Errors name the file: a run with several files to write must say which one failed.
    const auto fail = [&fileName](int error) {
        throw FileError(error, QStringLiteral("Cannot write \"") + fileName + QLatin1Char('"'));
    };
    // O_APPEND puts each write at the end even when another process writes the file too; 0644
    // applies only when the file is created.
    FileDescriptor fd(::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        // fail raises, so nothing below runs when open failed.
        fail(errno);
    }
    try {
        // A text of up to 1<<20 characters goes out in a single write. A longer one is written as
        // the head, then pieces: for example, 2,500,000 characters go out as 1,048,576, 1,048,576
        // and 402,848.
        if (text.size() <= kLogPiece) {
            WriteAll(fd.Get(), (head + text + kLineBreak).toUtf8()); // one write, a whole line
        } else {
            WriteAll(fd.Get(), head.toUtf8());
            for (qsizetype at = 0; at < text.size();) {
                qsizetype count = std::min(kLogPiece, text.size() - at);
                // A lone high surrogate cannot be encoded as its character. When a piece would end
                // on one, the piece takes the low surrogate too and is one character longer.
                if (at + count < text.size() && text.at(at + count - 1).isHighSurrogate()) {
                    ++count; // a pair is encoded together
                }
                WriteAll(fd.Get(), QStringView(text).mid(at, count).toUtf8());
                at += count;
            }
            WriteAll(fd.Get(), kLineBreak.toUtf8());
        }
    } catch (const InOutError& error) {
        // The I/O error is raised again as a FileError that names the file; the descriptor is
        // closed on the way out.
        fail(error.ErrorCode());
    }
    // Release hands the descriptor to close, so an error from close raises too; the destructor's
    // close would pass over it.
    if (::close(fd.Release()) != 0) {
        fail(errno);
    }
}

TLogAppender::~TLogAppender() {
    // Nothing is ever written to this appender once it is gone.
    LeaveLoggers();
}

void TLogAppender::LeaveLoggers() {
    const std::lock_guard lock(LogMutex());
    // The loop runs on a copy, so whatever Forget does to loggers_ cannot disturb it.
    const std::vector<TLogger*> loggers = loggers_;
    for (TLogger* logger : loggers) {
        logger->Forget(this);
    }
    loggers_.clear();
}

void TLogAppender::RememberLogger(TLogger* logger) {
    const std::lock_guard lock(LogMutex());
    // A logger is recorded once, however often it adds this appender.
    if (std::find(loggers_.begin(), loggers_.end(), logger) == loggers_.end()) {
        loggers_.push_back(logger);
    }
}

void TLogAppender::ForgetLogger(TLogger* logger) {
    const std::lock_guard lock(LogMutex());
    loggers_.erase(std::remove(loggers_.begin(), loggers_.end(), logger), loggers_.end());
}

void TFileLogAppender::Append(const QString& text) {
    AppendLogLine(fileName_, text);
}

void StdErrLogAppender::Append(const QString& text) {
    // The message is the text after the first tab, or the whole text when there is none; the
    // repeat check compares only that part.
    Print(text.mid(text.indexOf(QLatin1Char('\t')) + 1), text);
}

void StdErrLogAppender::AppendPlaced(const QString& tag, const QString& place,
                                     const QString& text) {
    Print(text, tag + place + QStringLiteral(": ") + text);
}

void StdErrLogAppender::Print(const QString& message, const QString& text) {
    // Only "In <place>, <message>" after <message> is a repeat: two rows refused alike are two
    // lines.
    if (!last_.isEmpty() && message.endsWith(QStringLiteral(", ") + last_)) {
        return;
    }
    last_ = message;
    QString line = text;
    // Standard error gets plain LF line ends and the local 8-bit encoding instead of the file
    // format.
    line.replace(kLineBreak, QStringLiteral("\n"));
    line += QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    // Nothing else could record a failed write to standard error; the log file still has it.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void TFileLogAppender::AppendTagged(const QString& tag, const QString& text) {
    AppendLogLine(fileName_, tag, text);
}

void TMemoryLogAppender::AppendTagged(const QString& tag, const QString& text) {
    const std::lock_guard lock(LogMutex());
    // A text over MaxSize keeps only its last MaxSize characters behind "......", with the tag
    // still in front.
    if (maxSize_ > 0 && text.size() > maxSize_) {
        Append(tag + QStringLiteral("......") + text.right(maxSize_));
        return;
    }
    Append(tag + text);
}

void TMemoryLogAppender::Append(const QString& text) {
    const std::lock_guard lock(LogMutex());
    // Each stored line carries its own timestamp and a tab before the text.
    lines_.append(LogTimestamp() + QLatin1Char('\t') + text);
    if (maxSize_ == 0) {
        return;
    }
    // Trimming builds the whole text, so it runs only once every 1001 appends, when the counter
    // has already reached 1000.
    if (appendCount_ < 1000) {
        ++appendCount_;
        return;
    }
    appendCount_ = 0;
    const QString whole = GetText();
    if (whole.size() > maxSize_) {
        // For example, with MaxSize 1024 a text of 3000 characters keeps "......" and the last
        // 1018 characters, 1024 in all; the first kept line may start in the middle of a line.
        const QString kept = QStringLiteral("......") + whole.right(std::max(0, maxSize_ - 6));
        // Stored as lines again; GetText joins them back to exactly the kept text.
        lines_ = kept.split(kLineBreak);
        // The kept text ends in CR LF, so split yields a final empty string; dropping it lets
        // GetText add back exactly one line break.
        if (!lines_.isEmpty() && lines_.last().isEmpty()) {
            lines_.removeLast();
        }
    }
}

QString TMemoryLogAppender::GetText() const {
    const std::lock_guard lock(LogMutex());
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines_) {
        // Each line plus two characters for CR LF, so the text is allocated once.
        size += line.size() + 2;
    }
    text.reserve(size);
    for (const QString& line : lines_) {
        text += line;
        text += kLineBreak;
    }
    return text;
}

bool TMemoryLogAppender::IsEmpty() const {
    const std::lock_guard lock(LogMutex());
    return lines_.isEmpty();
}

QStringList TMemoryLogAppender::Lines() const {
    const std::lock_guard lock(LogMutex());
    return lines_;
}

void TMemoryLogAppender::Clear() {
    const std::lock_guard lock(LogMutex());
    lines_.clear();
    // The counter restarts too, so the next trim comes 1001 appends after the clear.
    appendCount_ = 0;
}

} // namespace tarnwell

#pragma once

#include "base/LogAppender.h"
#include "base/Logger.h"

#include <QString>
#include <QStringList>

namespace tarnwell::test {

// The lines written to a logger ("Global" unless named) while it lives, each without its time
// stamp.
class TLogCapture {
public:
    explicit TLogCapture(QString loggerName = GlobalLoggerName()) : name_(std::move(loggerName)) {
        TLog::GetLogger(name_).AddAppender(&appender_);
    }
    ~TLogCapture() { TLog::GetLogger(name_).RemoveAppender(&appender_); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines() const {
        QStringList lines;
        for (const QString& line : appender_.Lines()) {
            lines.append(line.mid(line.indexOf(u'\t') + 1));
        }
        return lines;
    }

private:
    QString name_;
    TMemoryLogAppender appender_;
};

} // namespace tarnwell::test

#include "base/Logger.h"

#include "base/LogAppender.h"

#include <algorithm>

namespace tarnwell {

const QString& LevelTag(int level) {
    static const QString tags[] = {QStringLiteral("[debug]\t"), QStringLiteral("[info]\t"),
                                   QStringLiteral("[warn]\t"), QStringLiteral("[error]\t"),
                                   QStringLiteral("[fatal]\t")};
    return (level >= 1 && level <= 4) ? tags[level] : tags[0];
}

TLogger::TLogger(QString name) : name_(std::move(name)) {}

TLogger::~TLogger() {
    for (TLogAppender* appender : appenders_) {
        appender->ForgetLogger(this);
    }
}

void TLogger::AddAppender(TLogAppender* appender) {
    if (appender == nullptr || HasAppender(appender)) {
        return;
    }
    appenders_.push_back(appender);
    appender->RememberLogger(this);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    Forget(appender);
    if (appender != nullptr) {
        appender->ForgetLogger(this);
    }
}

bool TLogger::HasAppender(const TLogAppender* appender) const {
    return std::find(appenders_.begin(), appenders_.end(), appender) != appenders_.end();
}

void TLogger::Forget(TLogAppender* appender) {
    appenders_.erase(std::remove(appenders_.begin(), appenders_.end(), appender), appenders_.end());
}

bool TLogger::IsEnabled(int level) const {
    return std::any_of(appenders_.begin(), appenders_.end(),
                       [level](const TLogAppender* a) { return level >= a->Level(); });
}

void TLogger::Log(int level, const QString& text) {
    const QString& tag = LevelTag(level);
    // Index loop: an appender may be removed by its owner while an error propagates.
    for (std::size_t i = 0; i < appenders_.size(); ++i) {
        TLogAppender* appender = appenders_[i];
        if (level >= appender->Level()) {
            appender->AppendTagged(tag, text);
        }
    }
}

void TLogger::ErrorAt(const QString& place, const QString& text) {
    const int level = static_cast<int>(LogLevel::Error);
    const QString& tag = LevelTag(level);
    for (std::size_t i = 0; i < appenders_.size(); ++i) {
        TLogAppender* appender = appenders_[i];
        if (level >= appender->Level()) {
            appender->AppendPlaced(tag, place, text);
        }
    }
}

namespace {

struct LoggerRegistry {
    std::vector<std::unique_ptr<TLogger>> loggers;
};

LoggerRegistry& Registry() {
    static LoggerRegistry registry;
    return registry;
}

} // namespace

TLogger& TLog::GetLogger(const QString& name) {
    auto& loggers = Registry().loggers;
    for (auto& logger : loggers) {
        if (logger->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return *logger;
        }
    }
    loggers.push_back(std::make_unique<TLogger>(name));
    return *loggers.back();
}

TLogger& TLog::GetLogger() {
    return GetLogger(GlobalLoggerName());
}

} // namespace tarnwell

/*
 * Routes lines from named loggers to their appenders under the one recursive lock of LogMutex.
 * Loggers do not own appenders; AddAppender, RemoveAppender and the destructor call RememberLogger
 * or ForgetLogger so both sides keep the link. A line goes to the thread's current DeferredLog
 * when there is one, otherwise to each appender whose level it reaches. TLog creates loggers on
 * demand and keeps them until the process ends.
 */
#include "base/Logger.h"

#include "base/DeferredLog.h"
#include "base/LogAppender.h"

#include <algorithm>
#include <mutex>

namespace tarnwell {

const QString& LevelTag(int level) {
    static const QString tags[] = {QStringLiteral("[debug]\t"), QStringLiteral("[info]\t"),
                                   QStringLiteral("[warn]\t"), QStringLiteral("[error]\t"),
                                   QStringLiteral("[fatal]\t")};
    // Level 0 and any value outside 1..4 use index 0: 3 gives the error tag, while 7 or -1 gives
    // the debug tag.
    return (level >= 1 && level <= 4) ? tags[level] : tags[0];
}

std::recursive_mutex& LogMutex() {
    // Never destroyed: appenders kept in statics leave their loggers at process end, whatever
    // the order in which statics go.
    static auto* const mutex = new std::recursive_mutex();
    return *mutex;
}

TLogger::TLogger(QString name) : name_(std::move(name)) {}

TLogger::~TLogger() {
    const std::lock_guard lock(LogMutex());
    for (TLogAppender* appender : appenders_) {
        appender->ForgetLogger(this);
    }
}

void TLogger::AddAppender(TLogAppender* appender) {
    const std::lock_guard lock(LogMutex());
    // Null and repeated appenders are ignored, so the list never holds null and each appender gets
    // a line at most once.
    if (appender == nullptr || HasAppender(appender)) {
        return;
    }
    appenders_.push_back(appender);
    appender->RememberLogger(this);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    const std::lock_guard lock(LogMutex());
    Forget(appender);
    if (appender != nullptr) {
        appender->ForgetLogger(this);
    }
}

bool TLogger::HasAppender(const TLogAppender* appender) const {
    const std::lock_guard lock(LogMutex());
    return std::find(appenders_.begin(), appenders_.end(), appender) != appenders_.end();
}

void TLogger::Forget(TLogAppender* appender) {
    const std::lock_guard lock(LogMutex());
    appenders_.erase(std::remove(appenders_.begin(), appenders_.end(), appender), appenders_.end());
}

bool TLogger::IsEnabled(int level) const {
    const std::lock_guard lock(LogMutex());
    // An appender takes a level at or above its own: with appenders at Warn and Error, Info is off
    // and Warn is on; with no appenders every level is off.
    return std::any_of(appenders_.begin(), appenders_.end(),
                       [level](const TLogAppender* a) { return level >= a->Level(); });
}

void TLogger::Log(int level, const QString& text) {
    Dispatch(level, nullptr, text);
}

void TLogger::ErrorAt(const QString& place, const QString& text) {
    Dispatch(static_cast<int>(LogLevel::Error), &place, text);
}

void TLogger::Dispatch(int level, const QString* place, const QString& text) {
    // Checked before the lock is taken: the held line keeps its level and place, and no appender
    // sees it now.
    if (DeferredLog* held = DeferredLog::Current()) {
        held->HoldLoggerLine(*this, level, place, text);
        return;
    }
    const std::lock_guard lock(LogMutex());
    const QString& tag = LevelTag(level);
    // Index loop: an appender may be removed by its owner while an error propagates.
    for (std::size_t i = 0; i < appenders_.size(); ++i) {
        TLogAppender* appender = appenders_[i];
        if (level >= appender->Level()) {
            place != nullptr ? appender->AppendPlaced(tag, *place, text)
                             : appender->AppendTagged(tag, text);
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
    const std::lock_guard lock(LogMutex());
    auto& loggers = Registry().loggers;
    for (auto& logger : loggers) {
        if (logger->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return *logger;
        }
    }
    // The vector holds pointers, so references handed out earlier stay valid when it grows; no
    // logger is ever removed.
    loggers.push_back(std::make_unique<TLogger>(name));
    return *loggers.back();
}

TLogger& TLog::GetLogger() {
    return GetLogger(GlobalLoggerName());
}

} // namespace tarnwell

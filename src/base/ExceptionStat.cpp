/*
 * Keeps two memory appenders on the global logger. An error-level one tells by its emptiness
 * whether errors were logged, and a debug-level one gathers text for reports. Both live in
 * function-local statics and are created, read and cleared under LogMutex. The reporter is stored
 * the same way and is called through Report.
 */
#include "base/ExceptionStat.h"

#include "base/LogAppender.h"
#include "base/Logger.h"

#include <memory>
#include <mutex>

namespace tarnwell {

namespace {

constexpr int kExceptionStatSize = 1024;
constexpr int kDebugLogSize = 0x80000;

// Null until Start, and null again after Stop.
std::unique_ptr<TMemoryLogAppender>& StatAppender() {
    static std::unique_ptr<TMemoryLogAppender> appender;
    return appender;
}

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

// With create false it only returns the appender, which is null when Install never ran; the first
// call with true adds it to the global logger, and later calls add nothing.
TMemoryLogAppender* DebugAppender(bool create) {
    const std::lock_guard lock(LogMutex());
    // The registry is touched first so that it outlives this appender at process end.
    TLogger& global = TLog::GetLogger();
    static std::unique_ptr<TMemoryLogAppender> appender;
    if (!appender && create) {
        appender = std::make_unique<TMemoryLogAppender>(kDebugLogSize);
        appender->SetLevelDebug();
        global.AddAppender(appender.get());
    }
    return appender.get();
}

} // namespace

void TExceptionStat::Start() {
    const std::lock_guard lock(LogMutex());
    auto& appender = StatAppender();
    // A second Start keeps the existing appender and its lines.
    if (appender) {
        return;
    }
    appender = std::make_unique<TMemoryLogAppender>(kExceptionStatSize);
    appender->SetLevelError();
    TLog::GetLogger().AddAppender(appender.get());
}

void TExceptionStat::Stop() {
    const std::lock_guard lock(LogMutex());
    // Resetting destroys the appender, and its destructor takes it off the logger.
    StatAppender().reset();
}

bool TExceptionStat::IsStarted() {
    return StatAppender() != nullptr;
}

bool TExceptionStat::HasErrors() {
    const std::lock_guard lock(LogMutex());
    const auto& appender = StatAppender();
    return appender && !appender->IsEmpty();
}

void TExceptionStat::Clear() {
    const std::lock_guard lock(LogMutex());
    if (auto& appender = StatAppender()) {
        appender->Clear();
    }
}

void TExceptionStat::ReportIfErrors(const QString& message) {
    if (!HasErrors()) {
        return;
    }
    Report(message);
    // Cleared only after reporting, so the next check starts from no errors.
    Clear();
}

void TExceptionStat::SetReporter(ErrorReporter reporter) {
    const std::lock_guard lock(LogMutex());
    Reporter() = std::move(reporter);
}

void TExceptionStat::Report(const QString& message) {
    ErrorReporter reporter;
    {
        const std::lock_guard lock(LogMutex());
        // Copied under the lock so that a SetReporter on another thread cannot replace it while it
        // runs.
        reporter = Reporter();
    }
    // Called without the lock: a reporter may log.
    if (reporter) {
        reporter(message);
    }
}

void TDebugHelper::Install() {
    DebugAppender(true);
}

QString TDebugHelper::GetText() {
    const TMemoryLogAppender* appender = DebugAppender(false);
    // Empty text when the debug log was never installed.
    return appender ? appender->GetText() : QString();
}

void TDebugHelper::Clear() {
    if (TMemoryLogAppender* appender = DebugAppender(false)) {
        appender->Clear();
    }
}

} // namespace tarnwell

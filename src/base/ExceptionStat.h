#pragma once

#include <functional>
#include <QString>

namespace tarnwell {

// Shows a message to the user; the window mode installs one, the command line has none.
using ErrorReporter = std::function<void(const QString& message)>;

// Tells whether any error was logged on "Global" since the last clear: a memory appender of
// 1024 characters at threshold error, started and stopped with the window mode.
class TExceptionStat {
public:
    static void Start();
    static void Stop();
    static bool IsStarted();
    static bool HasErrors();
    static void Clear();
    // When errors were logged: shows the message through the reporter, then clears.
    static void ReportIfErrors(const QString& message);

    static void SetReporter(ErrorReporter reporter);
    static void Report(const QString& message);
};

// The debug log: a memory appender of 524288 characters at threshold debug on "Global",
// created once at process start; its text goes with error reports.
class TDebugHelper {
public:
    static void Install();
    static QString GetText();
    static void Clear();
};

} // namespace tarnwell

/*
 * Holds log lines per thread. A scope sets the thread's current log, and the logger and the file
 * writer hold lines there instead of writing them. Replay later sends each line, in order, to its
 * logger or its file.
 */
#include "base/DeferredLog.h"

#include "base/LogAppender.h"
#include "base/Logger.h"

namespace tarnwell {

namespace {

// Each thread has its own; null means lines are written at once.
thread_local DeferredLog* currentLog = nullptr;

} // namespace

DeferredLog* DeferredLog::Current() {
    return currentLog;
}

// The previous log is saved so that nested scopes put it back when they end.
DeferredLogScope::DeferredLogScope(DeferredLog* log) : previous_(currentLog) {
    currentLog = log;
}

DeferredLogScope::~DeferredLogScope() {
    currentLog = previous_;
}

void DeferredLog::HoldLoggerLine(TLogger& logger, int level, const QString* place,
                                 const QString& text) {
    Line line;
    line.Logger = &logger;
    line.Level = level;
    // Place is set only for an error line that had a place; Replay sends those to ErrorAt.
    if (place != nullptr) {
        line.Place = *place;
    }
    line.Text = text;
    lines_.push_back(std::move(line));
}

void DeferredLog::HoldFileLine(const QString& fileName, const QString& head, const QString& text) {
    Line line;
    line.FileName = fileName;
    line.Head = head;
    line.Text = text;
    lines_.push_back(std::move(line));
}

void DeferredLog::Replay() {
    // Written for real, also when the replaying thread holds lines of its own.
    const DeferredLogScope direct(nullptr);
    std::vector<Line> lines;
    // The lines are moved out before any is written, so the held list is empty afterwards even
    // when a write raises.
    lines.swap(lines_);
    for (const Line& line : lines) {
        // A line without a logger came from HoldFileLine.
        if (line.Logger == nullptr) {
            WriteLogLine(line.FileName, line.Head, line.Text);
        } else if (line.Place) {
            line.Logger->ErrorAt(*line.Place, line.Text);
        } else {
            line.Logger->Log(line.Level, line.Text);
        }
    }
}

} // namespace tarnwell

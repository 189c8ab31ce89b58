/*
 * Runs one unattended job from name=value parameters. TCmdLineProcessor::Run checks CanRun, lets
 * Init attach the standard-error, log-file and error-count appenders, then calls Execute, turning
 * an escaping exception into a logged error and false. TDBConvertCmdLineProcessor::Execute logs on
 * the sides it was given, reads parallel and shard, and runs at most one job: a workspace, a
 * session or an SQL script. Session files run through TConvertSessionCmdHandler, whose item counts
 * are summed by Count; the caller reads these sums, ErrorCount and ClosingLine after Run to tell a
 * full success from a partial one.
 */
#include "app/CmdLineProcessor.h"

#include "base/Exception.h"
#include "base/Interrupt.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "base/MyIniFile.h"
#include "base/NameValueList.h"
#include "base/OrderedJobs.h"
#include "base/TextFile.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "engine/ConvertSession.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "engine/SideCopies.h"
#include "engine/TerminalProgressLine.h"
#include "engine/TickClock.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionFileFrame.h"
#include "session/SessionObjectFactory.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <QFileInfo>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tarnwell {

namespace {

bool FileExists(const QString& path) {
    // An empty path is false without asking the file system; a directory is false too.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The file's lines joined with line breaks. A file that cannot be read is reported by name,
// so it is not taken for a failure of the log file.
QString ReadSqlFile(const QString& path) {
    try {
        if (!FileExists(path)) {
            // A missing file is raised as an ENOENT InOutError so that it and a read error reach
            // the same catch and one message naming the path.
            throw InOutError(ENOENT);
        }
        return ReadTextFileJoinedLines(path);
    } catch (const InOutError& e) {
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, e.Message()));
    }
}

} // namespace

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments) : arguments_(std::move(arguments)) {}

TCmdLineProcessor::~TCmdLineProcessor() = default;

TLogger& TCmdLineProcessor::Logger() const {
    return TLog::GetLogger(CmdLineLoggerName());
}

QString TCmdLineProcessor::ParamName(const QString& param) {
    // Example: "logfile=a.log" gives "logfile"; "=x" gives an empty name, and "verbose", without
    // "=", gives an empty name too.
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : param.left(eq);
}

QString TCmdLineProcessor::ParamValue(const QString& name) const {
    return CmdLineParamValue(params_, name);
}

int TCmdLineProcessor::ErrorCount() const {
    // Zero before Init has made the counter.
    return errorCounter_ ? errorCounter_->Count() : 0;
}

void TCmdLineProcessor::TellStdErr(const QString& line) const {
    // Does nothing before Init has made the appender.
    if (stdErrAppender_) {
        stdErrAppender_->Append(line);
    }
}

bool TCmdLineProcessor::Init() {
    // With no arguments Init fails and Run returns false without logging anything.
    if (arguments_.isEmpty()) {
        return false;
    }
    params_ = arguments_;
    logFile_ = ParamValue(QStringLiteral("logfile"));
    // Errors reach standard error before the log file, so one that the log file cannot take
    // is still seen.
    stdErrAppender_ = std::make_unique<StdErrLogAppender>();
    stdErrAppender_->SetLevelError();
    Logger().AddAppender(stdErrAppender_.get());
    // The run's own errors (items, rows, the database) are logged on the global logger: they
    // reach standard error through the same appender, which drops a line that only repeats the
    // one before it.
    TLog::GetLogger().AddAppender(stdErrAppender_.get());
    logAppender_ = std::make_unique<TFileLogAppender>(logFile_);
    // The log file takes info and above.
    logAppender_->SetLevelInfo();
    Logger().AddAppender(logAppender_.get());
    errorCounter_ = std::make_unique<CountLogAppender>();
    // Counts errors on the command-line logger only; errors logged on the global logger are not
    // counted here, which is why session outcomes are tallied separately.
    errorCounter_->SetLevelError();
    Logger().AddAppender(errorCounter_.get());
    return true;
}

bool TCmdLineProcessor::Run() {
    // Init is not called when CanRun refuses.
    if (!CanRun() || !Init()) {
        return false;
    }
    try {
        // True from Execute does not mean every job succeeded; the caller also checks ErrorCount
        // and the session tallies.
        return Execute();
    } catch (const std::exception& e) {
        try {
            Logger().Error(ExceptionMessage(e));
        } catch (const std::exception&) {
            // The log file is what failed; standard error, first in line, has the message.
        }
        return false;
    }
}

bool TDBConvertCmdLineProcessor::Execute() {
    // Read before Logon because LogonSource and LogonTarget may take the logons from this file's
    // sections.
    sessionFile_ = ParamValue(QStringLiteral("session"));
    if (!Logon()) {
        return false;
    }
    workspaceFile_ = ParamValue(QStringLiteral("workspace"));
    // A bad parallel or shard value ends the run here with true; the error it logged still reaches
    // ErrorCount, so the caller sees a failure. SQL jobs do not read these parameters.
    if ((!workspaceFile_.isEmpty() || !sessionFile_.isEmpty()) && !ReadSplit()) {
        return true;
    }
    if (!workspaceFile_.isEmpty()) {
        RunWorkspace();
    } else if (!sessionFile_.isEmpty()) {
        RunSession();
    } else if (sqlFile_ = ParamValue(QStringLiteral("source_sql")); !sqlFile_.isEmpty()) {
        sqlTarget_ = SqlJobSide::Source;
        RunSqlFile();
    } else if (sqlFile_ = ParamValue(QStringLiteral("dest_sql")); !sqlFile_.isEmpty()) {
        sqlTarget_ = SqlJobSide::Target;
        RunSqlFile();
    } else if (sqlFile_ = ParamValue(QStringLiteral("sql")); !sqlFile_.isEmpty()) {
        sqlTarget_ = SqlJobSide::Either;
        RunSqlFile();
    }
    return true;
}

bool TDBConvertCmdLineProcessor::HasDBParams() const {
    for (const QString& param : Params()) {
        // Names are lowercased: "source_database=a.db" or "Target_Server=x" both count, and any
        // such parameter makes both sides log on from parameters.
        const QString name = ParamName(param).toLower();
        if (name.contains(QStringLiteral("database")) || name.contains(QStringLiteral("server"))) {
            return true;
        }
    }
    return false;
}

bool TDBConvertCmdLineProcessor::SessionFileHasSection(const QString& section) const {
    if (sessionFile_.isEmpty()) {
        return false;
    }
    // Section names match in any case.
    return TMyIniFile(sessionFile_).ReadSections().contains(section, Qt::CaseInsensitive);
}

bool TDBConvertCmdLineProcessor::Logon() {
    // With no factories there is nothing to log on, and the job proceeds.
    if (sourceDBObjectFactory_ == nullptr && targetDBObjectFactory_ == nullptr) {
        return true;
    }
    try {
        const bool hasDBParams = HasDBParams();
        bool result = true;
        if (sourceDBObjectFactory_ != nullptr) {
            result = LogonSource(hasDBParams);
            if (!result) {
                return false;
            }
        }
        // A shared factory has logged on for both sides, so the target gets no second logon.
        if (targetDBObjectFactory_ == sourceDBObjectFactory_) {
            return result;
        }
        if (targetDBObjectFactory_ != nullptr) {
            result = LogonTarget(hasDBParams);
        }
        return result;
    } catch (const std::exception& e) {
        Logger().Error(ExceptionMessage(e));
        return false;
    }
}

bool TDBConvertCmdLineProcessor::LogonSource(bool hasDBParams) {
    if (hasDBParams) {
        return sourceDBObjectFactory_->LogonFromParams(Params());
    }
    // Parameters come first, then the session file's source section, then, only with a shared
    // factory, its target section.
    if (SessionFileHasSection(SourceDBSectionName)) {
        return sourceDBObjectFactory_->LogonFromIni(sessionFile_, SourceDBSectionName);
    }
    if (targetDBObjectFactory_ == sourceDBObjectFactory_ &&
        SessionFileHasSection(TargetDBSectionName)) {
        return sourceDBObjectFactory_->LogonFromIni(sessionFile_, TargetDBSectionName);
    }
    Logger().Error(QStringLiteral("Can not logon Source DB, no cmd params, no ini values."));
    return false;
}

bool TDBConvertCmdLineProcessor::LogonTarget(bool hasDBParams) {
    if (hasDBParams) {
        return targetDBObjectFactory_->LogonFromParams(Params());
    }
    if (SessionFileHasSection(TargetDBSectionName)) {
        return targetDBObjectFactory_->LogonFromIni(sessionFile_, TargetDBSectionName);
    }
    Logger().Error(QStringLiteral("Can not logon Target DB, no cmd params, no ini values."));
    return false;
}

bool TDBConvertCmdLineProcessor::ReadSplit() {
    try {
        const QString parallel = ParamValue(QStringLiteral("parallel"));
        // Without the parameters a run uses one lane and no shard; an exception from parsing
        // either value is logged and ReadSplit returns false.
        parallel_ = parallel.isEmpty() ? 1 : ParallelLanesOf(parallel);
        const QString shard = ParamValue(QStringLiteral("shard"));
        shard_ = shard.isEmpty() ? RunShard() : RunShard::Parse(shard);
        return true;
    } catch (const std::exception& e) {
        Logger().Error(ExceptionMessage(e));
        return false;
    }
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
    if (!FileExists(workspaceFile_)) {
        Logger().Error(QStringLiteral("workspace file: ") + workspaceFile_ +
                       QStringLiteral(" not exists."));
        return;
    }
    Logger().Info(workspaceFile_);
    const QStringList lines = SplitLines(ReadTextFile(workspaceFile_).Text);
    // Sessions run side by side only when parallel exceeds 1 and the workspace lists more than one
    // session; otherwise each session gets parallel_ for its own items.
    if (parallel_ > 1 && lines.size() > 1) {
        RunSessionsSideBySide(lines);
        return;
    }
    for (const QString& line : lines) {
        // Checked before each session, so a signal stops the workspace before its next session.
        if (InterruptSignal() != 0) {
            return;
        }
        // Lines are used as they stand: a trailing blank is part of the path.
        sessionFile_ = line;
        RunSession();
    }
}

void TDBConvertCmdLineProcessor::RunSessionsSideBySide(const QStringList& files) {
    const std::size_t count = static_cast<std::size_t>(files.size());
    // Example: parallel 8 with 3 sessions gives 3 lanes, each with its own copies of the sides.
    const int laneCount = static_cast<int>(std::min<std::size_t>(parallel_, count));
    // Sessions side by side run their own items one after the other: parallel lanes in all.
    std::vector<std::unique_ptr<SideCopies>> lanes;
    for (int l = 0; l < laneCount; ++l) {
        lanes.push_back(std::make_unique<SideCopies>(Sides()));
    }
    std::vector<SessionTally> tallies(count);
    std::vector<QStringList> stdErrLines(count);
    // Each session writes only to its own slot k of tallies and stdErrLines; items within a
    // session run one at a time and show no progress line.
    const auto run = [&](int lane, std::size_t k) {
        QStringList& lines = stdErrLines[k];
        tallies[k] = RunSessionFile(files[static_cast<qsizetype>(k)],
                                    lanes[static_cast<std::size_t>(lane)]->Sides(), 1, false,
                                    [&lines](const QString& line) { lines.append(line); });
    };
    const auto finish = [&](std::size_t k) {
        // A session's standard-error lines are written together from its buffer, followed by its
        // tally.
        for (const QString& line : stdErrLines[k]) {
            TellStdErr(line);
        }
        Count(tallies[k]);
    };
    // An interrupt ends the sessions running through their executors; none starts after it.
    OrderedJobs::Run(
        laneCount, count, run, finish, [] { return InterruptSignal() != 0; }, [] {});
}

SessionSides TDBConvertCmdLineProcessor::Sides() const {
    return {.Source = sourceDBObjectFactory_,
            .SourceConvert = sourceConvertObjectFactory_,
            .Target = targetDBObjectFactory_};
}

void TDBConvertCmdLineProcessor::Count(const SessionTally& tally) {
    // Sums over every session run so far; ClosingLine and the caller read them.
    items_ += tally.Items;
    failedItems_ += tally.FailedItems;
    partlyItems_ += tally.PartlyItems;
    if (tally.Unsuccessful) {
        ++unsuccessfulSessions_;
    }
}

QString TDBConvertCmdLineProcessor::ClosingLine() const {
    QString line = QStringLiteral("tarnwell: ");
    if (const int signal = InterruptSignal(); signal != 0) {
        // Any signal other than SIGINT is named SIGTERM.
        line += QStringLiteral("interrupted by ") +
                (signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")) +
                QStringLiteral("; ");
    }
    // No items at all, for example after a failed logon or a missing session file, reads "the run
    // failed"; otherwise 1 failure and 2 partial loads in 10 give "1 of 10 items failed, 2 partly
    // loaded".
    if (items_ == 0) {
        return line + QStringLiteral("the run failed");
    }
    return line + QString::number(failedItems_) + QStringLiteral(" of ") + QString::number(items_) +
           QStringLiteral(" items failed, ") + QString::number(partlyItems_) +
           QStringLiteral(" partly loaded");
}

void TDBConvertCmdLineProcessor::RunSession() {
    // A single session shows the progress line, runs its items with parallel_, and writes to
    // standard error directly.
    Count(RunSessionFile(sessionFile_, Sides(), parallel_, true,
                         [this](const QString& line) { TellStdErr(line); }));
}

TDBConvertCmdLineProcessor::SessionTally TDBConvertCmdLineProcessor::RunSessionFile(
    const QString& file, const SessionSides& sides, int parallel, bool showProgress,
    const std::function<void(const QString&)>& stdErr) const {
    SessionTally tally;
    // These early returns leave Unsuccessful false and the counts at zero; a logged error still
    // reaches ErrorCount.
    if (InterruptSignal() != 0) {
        return tally;
    }
    if (!FileExists(file)) {
        Logger().Error(QStringLiteral("session file: ") + file + QStringLiteral(" not exists."));
        return tally;
    }
    Logger().Info(file);
    if (SessionObjectFactory() == nullptr || !SessionObjectFactory()->IsSessionFile(file)) {
        Logger().Error(QStringLiteral("invalid session file: ") + file);
        return tally;
    }
    // "verify=1" compares each item after its load, "verify=only" instead of it, "verify=0" not
    // at all; without the parameter the session's own setting holds.
    std::optional<VerifyMode> verifyMode;
    // "1" and "0" must match exactly, "only" in any case; anything else, such as "yes", is logged
    // and the session is skipped.
    const QString verify = ParamValue(QStringLiteral("verify")).trimmed();
    if (verify == QStringLiteral("1")) {
        verifyMode = VerifyMode::AfterLoad;
    } else if (verify == QStringLiteral("0")) {
        verifyMode = VerifyMode::Off;
    } else if (verify.compare(QStringLiteral("only"), Qt::CaseInsensitive) == 0) {
        verifyMode = VerifyMode::Only;
    } else if (!verify.isEmpty()) {
        Logger().Error(QStringLiteral("Invalid value of verify: ") + verify +
                       QStringLiteral(" (valid: 1, 0, only)"));
        return tally;
    }
    TConvertSessionCmdHandler handler(SessionObjectFactory(), sides, stdErr);
    handler.SetVerifyMode(verifyMode);
    handler.SetParallel(parallel);
    handler.SetShard(shard_);
    handler.SetShowsProgress(showProgress);
    // A false from the handler marks the session unsuccessful; its item counts are kept either
    // way.
    tally.Unsuccessful = !handler.Run(file, LogFile());
    tally.Items = handler.Items();
    tally.FailedItems = handler.FailedItems();
    tally.PartlyItems = handler.PartlyItems();
    return tally;
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
    TDBObjectFactory* factory = nullptr;
    // Either takes the source factory when there is one, else the target's.
    if (sqlTarget_ == SqlJobSide::Source) {
        factory = sourceDBObjectFactory_;
    } else if (sqlTarget_ == SqlJobSide::Target) {
        factory = targetDBObjectFactory_;
    } else {
        factory =
            sourceDBObjectFactory_ != nullptr ? sourceDBObjectFactory_ : targetDBObjectFactory_;
    }
    if (factory == nullptr) {
        Logger().Error(QStringLiteral(
            "can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        return;
    }
    Logger().Info(QStringLiteral("start execute sql."));
    try {
        // The script is passed to the executor as one string and echoed to the log first.
        const QString sql = ReadSqlFile(sqlFile_);
        Logger().Info(sql);
        TSqlExecutor* executor = factory->GetSqlExecutor();
        if (executor == nullptr) {
            throw Exception(
                QStringLiteral("No SQL executor for database kind %1.").arg(factory->GetDBType()));
        }
        executor->Execute(sql);
    } catch (const std::exception& e) {
        // When the log file itself is what failed, this line fails too and ends the run.
        Logger().Error(QStringLiteral("exception: ") + ExceptionMessage(e));
    }
    // Logged after a failure as well, which closes the SQL section of the log.
    Logger().Info(QStringLiteral("end execute sql."));
}

namespace {

// The progress line of a run whose standard error is a terminal; none otherwise, so that logs
// and pipes get no redraw characters.
std::unique_ptr<TerminalProgressLine> TerminalProgressForStdErr() {
    // Not a terminal: no progress line, so redraw characters never reach a file or pipe.
    if (isatty(STDERR_FILENO) == 0) {
        return nullptr;
    }
    winsize size{};
    // The terminal's width, or 80 when the query fails or reports zero columns.
    const int width =
        ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    return std::make_unique<TerminalProgressLine>(
        TickClock::System(),
        [](const QByteArray& bytes) {
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
            // Each write is flushed so that the redrawn line appears at once.
            std::fflush(stderr);
        },
        width);
}

// One line: a message of several lines (a statement and the database's answer) is joined.
QString OneLine(const QString& text) {
    QString line = text.trimmed();
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// "tarnwell: ORDERS -> "orders": Partly, 998 rows loaded, 2 refused, 10 skipped (bad-row file:
// <path>)",
// with the item's error and what it left behind.
QString OutcomeLine(const TItemOutcome& outcome) {
    QString line = QStringLiteral("tarnwell: ") + outcome.Source;
    if (!outcome.Dest.isEmpty()) {
        line += QStringLiteral(" -> \"") + outcome.Dest + QLatin1Char('"');
    }
    line += QStringLiteral(": ") + outcome.State + QStringLiteral(", ") +
            QString::number(outcome.Loaded) + QStringLiteral(" rows loaded");
    // Refused and skipped counts appear only when above zero.
    if (outcome.Refused > 0) {
        line +=
            QStringLiteral(", ") + QString::number(outcome.Refused) + QStringLiteral(" refused");
    }
    if (outcome.Skipped > 0) {
        line +=
            QStringLiteral(", ") + QString::number(outcome.Skipped) + QStringLiteral(" skipped");
    }
    if (!outcome.BadFile.isEmpty()) {
        line += QStringLiteral(" (bad-row file: ") + outcome.BadFile + QLatin1Char(')');
    }
    if (!outcome.Error.isEmpty()) {
        line += QStringLiteral(": ") + OneLine(outcome.Error);
    }
    if (!outcome.Note.isEmpty()) {
        line += QStringLiteral("; ") + OneLine(outcome.Note);
    }
    return line;
}

} // namespace

bool TConvertSessionCmdHandler::Run(const QString& sessionFile, const QString& logFile) {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(factory_);
    // Only a convert session factory can run sessions from the command line; any other factory
    // raises InvalidCastError.
    if (factory == nullptr) {
        throw InvalidCastError();
    }
    const std::unique_ptr<TTaskSession> session = factory->LoadSession(sessionFile, sides_);
    const std::unique_ptr<TObject> outputerObject = factory->NewLogOutputer(sessionFile, logFile);
    auto* outputer = dynamic_cast<TOutputer*>(outputerObject.get());
    const std::unique_ptr<TObject> executorObject = factory->NewExecutor(sessionFile);
    auto* executor = dynamic_cast<TConvertSessionExecutor*>(executorObject.get());
    auto* convertSession = dynamic_cast<TConvertSession*>(session.get());
    // Each cast is checked; any object of an unexpected class raises InvalidCastError before the
    // run starts.
    if (outputer == nullptr || executor == nullptr || convertSession == nullptr) {
        throw InvalidCastError();
    }
    const std::unique_ptr<TerminalProgressLine> progressLine =
        showsProgress_ ? TerminalProgressForStdErr() : nullptr;
    if (auto* logOutputer = dynamic_cast<TLogConvertOutputer*>(outputer)) {
        logOutputer->SetProgressLine(progressLine.get());
    }
    executor->SetCmdLine(true);
    executor->SetVerifyMode(verifyMode_);
    executor->SetParallel(parallel_);
    executor->SetShard(shard_);
    executor->SetSession(session.get());
    executor->SetOutputer(outputer);
    // Success needs both a completed Execute and every item succeeding.
    const bool succeeded = executor->Execute() && executor->AllSucceeded();
    for (const TItemOutcome& outcome : executor->ItemOutcomes()) {
        ++items_;
        // Only the states "Success" and "Partly" are told apart; any other state counts as failed.
        if (outcome.State == QStringLiteral("Success")) {
            continue;
        }
        ++(outcome.State == QStringLiteral("Partly") ? partlyItems_ : failedItems_);
        // Without a callback the outcomes are counted but not written.
        if (!stdErr_) {
            continue;
        }
        // Standard error got the first row errors only; the log file has every one.
        if (const int more = outcome.Refused - outcome.RefusedLogged; more > 0) {
            stdErr_(QStringLiteral("\u2026 ") + QString::number(more) +
                    (logFile.isEmpty() ? QStringLiteral(" more row errors (no log file)")
                                       : QStringLiteral(" more row errors in the log")));
        }
        stdErr_(OutcomeLine(outcome));
    }
    return succeeded;
}

} // namespace tarnwell

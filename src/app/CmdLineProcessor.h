#pragma once

#include "engine/ConvertSessionExecutor.h"
#include "session/SessionSides.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBObjectFactory;
class TDBConvertObjectFactory;
class TFileLogAppender;
class TLogger;
class TSessionObjectFactory;
class CountLogAppender;
class StdErrLogAppender;

// Runs one unattended job from name=value command-line parameters; everything it reports
// goes to the log file named by "logfile", and its errors to standard error as well.
class TCmdLineProcessor {
public:
    // The process's parameters without the program name.
    explicit TCmdLineProcessor(QStringList arguments);
    virtual ~TCmdLineProcessor();
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

    // Init, then Execute; an exception escaping Execute is logged and gives false.
    bool Run();
    virtual bool Execute() { return false; }

    // How many errors were logged on "cmdline" during the run.
    int ErrorCount() const;
    // Writes a line of the run's outcome on standard error.
    void TellStdErr(const QString& line) const;

    const QStringList& Params() const { return params_; }
    const QString& LogFile() const { return logFile_; }
    // The trimmed value of the first parameter of that name (without regard to case).
    QString ParamValue(const QString& name) const;
    // The name of a parameter: the text before its first "=", empty when it has none.
    static QString ParamName(const QString& param);

    void SetSessionObjectFactory(TSessionObjectFactory* factory) {
        sessionObjectFactory_ = factory;
    }
    TSessionObjectFactory* SessionObjectFactory() const { return sessionObjectFactory_; }

protected:
    bool CanRun() const { return true; }
    bool Init();
    TLogger& Logger() const;

private:
    QStringList arguments_;
    QStringList params_;
    QString logFile_;
    TSessionObjectFactory* sessionObjectFactory_ = nullptr;
    std::unique_ptr<StdErrLogAppender> stdErrAppender_;
    std::unique_ptr<TFileLogAppender> logAppender_;
    std::unique_ptr<CountLogAppender> errorCounter_;
};

// Where an SQL script job runs: source_sql= on the source, dest_sql= on the target, sql= on the
// source or, without one, the target.
enum class SqlJobSide { None, Source, Target, Either };

// Logs on to the source and target databases and runs one job: a workspace, a session or
// an SQL script file.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    using TCmdLineProcessor::TCmdLineProcessor;

    bool Execute() override;

    void SetDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* target) {
        sourceDBObjectFactory_ = source;
        targetDBObjectFactory_ = target;
    }
    void SetConvertObjectFactories(TDBConvertObjectFactory* source,
                                   TDBConvertObjectFactory* target) {
        sourceConvertObjectFactory_ = source;
        targetConvertObjectFactory_ = target;
    }

    const QString& SessionFile() const { return sessionFile_; }
    SqlJobSide SqlTarget() const { return sqlTarget_; }
    // Sessions run whose items were not all judged "Success" (or whose run failed).
    int UnsuccessfulSessions() const { return unsuccessfulSessions_; }
    // The line that closes a run that did not succeed: how many items failed.
    QString ClosingLine() const;

private:
    // What one session of the run came to.
    struct SessionTally {
        int Items = 0;
        int FailedItems = 0;
        int PartlyItems = 0;
        bool Unsuccessful = false;
    };

    bool Logon();
    bool LogonSource(bool hasDBParams);
    bool LogonTarget(bool hasDBParams);
    bool HasDBParams() const;
    bool SessionFileHasSection(const QString& section) const;
    // Reads "parallel" and "shard"; false (with the error logged) for a value that is neither.
    bool ReadSplit();
    void RunWorkspace();
    // The workspace's sessions parallel_ at a time, each over connections of its own.
    void RunSessionsSideBySide(const QStringList& files);
    void RunSession();
    // Runs one session file over the sides; safe to call from several threads at once with
    // sides of their own. stdErr takes the lines for standard error.
    SessionTally RunSessionFile(const QString& file, const SessionSides& sides, int parallel,
                                bool showProgress,
                                const std::function<void(const QString&)>& stdErr) const;
    void Count(const SessionTally& tally);
    SessionSides Sides() const;
    void RunSqlFile();

    QString sessionFile_;
    QString workspaceFile_;
    QString sqlFile_;
    SqlJobSide sqlTarget_ = SqlJobSide::None;
    TDBObjectFactory* sourceDBObjectFactory_ = nullptr;
    TDBObjectFactory* targetDBObjectFactory_ = nullptr;
    TDBConvertObjectFactory* sourceConvertObjectFactory_ = nullptr;
    TDBConvertObjectFactory* targetConvertObjectFactory_ = nullptr;
    int parallel_ = 1;
    RunShard shard_;
    int unsuccessfulSessions_ = 0;
    int items_ = 0;
    int failedItems_ = 0;
    int partlyItems_ = 0;
};

// Runs one session file from the command line. Each item not judged "Success" gets one line on
// standard error with its rows and its first error, after the row errors of the log that were
// not shown there.
class TConvertSessionCmdHandler {
public:
    // The session's blocks are made for the sides. stdErr writes one line on standard error
    // (none: nothing is told there).
    TConvertSessionCmdHandler(TSessionObjectFactory* factory, const SessionSides& sides,
                              std::function<void(const QString&)> stdErr = {})
        : factory_(factory), sides_(sides), stdErr_(std::move(stdErr)) {}
    // True when the run got through and every item was judged "Success".
    bool Run(const QString& sessionFile, const QString& logFile);
    // The "verify" parameter's mode, over the session's own setting; none: the session's.
    void SetVerifyMode(std::optional<VerifyMode> mode) { verifyMode_ = mode; }
    // How many of the session's items run at a time.
    void SetParallel(int lanes) { parallel_ = lanes; }
    // The part of the session this run copies.
    void SetShard(RunShard shard) { shard_ = shard; }
    // Whether a terminal on standard error shows the progress (not while sessions run side by
    // side: their lines would mix).
    void SetShowsProgress(bool shows) { showsProgress_ = shows; }

    int Items() const { return items_; }
    int FailedItems() const { return failedItems_; }
    int PartlyItems() const { return partlyItems_; }

private:
    TSessionObjectFactory* factory_;
    SessionSides sides_;
    std::function<void(const QString&)> stdErr_;
    std::optional<VerifyMode> verifyMode_;
    int parallel_ = 1;
    RunShard shard_;
    bool showsProgress_ = true;
    int items_ = 0;
    int failedItems_ = 0;
    int partlyItems_ = 0;
};

} // namespace tarnwell

/*
 * Keeps the process's one application object and starts it in window or command-line mode. The
 * constructor splits argv into a program name and parameters. Publish makes the object reachable
 * through Instance, and TConvertApp::Initialize calls it before making the session object factory
 * and the database objects; Run should come after that, because IsCmdLineMode asks the session
 * object factory. Run either runs the command-line job, turning any std::exception into false, or
 * runs the window with an error-level appender that writes to the exception log file.
 * TDBConvertApp owns two database object factories and two convert object factories, and
 * WireDBObjects hands each convert factory its side's connection.
 */
#include "app/App.h"

#include "access/Connection.h"
#include "app/CmdLineProcessor.h"
#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/Interrupt.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "base/MyIniFile.h"
#include "base/NameValueList.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "engine/EngineClasses.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "session/SessionFileFrame.h"
#include "session/SessionObjectFactory.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace tarnwell {

// Stays null until Publish; Instance throws while it is null, and Exists tests it.
TApp* TApp::instance_ = nullptr;

// argc is held by reference because RunCmdLine hands Argc() to QCoreApplication, whose int& must
// stay valid while that object lives.
TApp::TApp(int& argc, char** argv) : argc_(argc), argv_(argv) {
    // argv[0] names the application and is left out of arguments_, so "tarnwell session=a.uld"
    // gives one argument; with argc 0 the name comes from an empty path.
    appName_ = AppNameFromPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    for (int i = 1; i < argc; ++i) {
        arguments_.append(QString::fromLocal8Bit(argv[i]));
    }
}

TApp::~TApp() {
    // Clears the pointer only when this object is the published one, so destroying an unpublished
    // object leaves another's registration in place.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void TApp::Publish() {
    instance_ = this;
}

TApp& TApp::Instance() {
    if (instance_ == nullptr) {
        throw Exception(QStringLiteral("TApp not create."));
    }
    return *instance_;
}

bool TApp::Run() {
    TLogger& global = TLog::GetLogger();
    global.Debug(QStringLiteral("Start ") + appName_);
    if (IsCmdLineMode()) {
        try {
            // A false from RunCmdLine is returned as it stands; only an exception takes the catch
            // below.
            return RunCmdLine();
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            // The log file may be what failed, so the message also goes to standard error.
            std::fprintf(stderr, "%s\n", e.what());
            // Logging may throw again when the log file is what failed, so this attempt is guarded
            // and the message on standard error stands alone.
            try {
                global.Debug(message);
            } catch (const std::exception&) {
                // Nothing else can record it.
            }
            return false;
        }
    }
    // Set before RunGUI so that HandleException reports through TExceptionStat and IsGUIMode
    // answers true while the window runs.
    guiMode_ = true;
    exceptionLogAppender_ = std::make_unique<TFileLogAppender>(GetExceptionLogFile(appName_));
    // Only error-level messages reach the exception log file.
    exceptionLogAppender_->SetLevelError();
    global.AddAppender(exceptionLogAppender_.get());
    TExceptionStat::Start();
    bool result = false;
    try {
        result = RunGUI();
    } catch (...) {
        TExceptionStat::Stop();
        exceptionLogAppender_.reset();
        throw;
    }
    TExceptionStat::Stop();
    exceptionLogAppender_.reset();
    return result;
}

QString TApp::GetSystemInfo() const {
    const QLocale locale = QLocale::system();
    // The result has three lines joined by CR LF: the system's product name with its kernel
    // version, the system language, and the system's decimal separator.
    return QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion() +
           QStringLiteral(")") + QStringLiteral("\r\nSystem Language: ") +
           QLocale::languageToString(locale.language()) +
           QStringLiteral("\r\nSystem Decimal Separator: ") + locale.decimalPoint();
}

void TApp::HandleException(const QString& message) {
    TLog::GetLogger().Error(message);
    // Report happens only in window mode; Clear happens in both modes.
    if (guiMode_) {
        TExceptionStat::Report(message);
    }
    TExceptionStat::Clear();
}

bool IsGUIMode() {
    // Exists is tested first, so Instance's exception is never raised here.
    return TApp::Exists() && TApp::Instance().GUIMode();
}

TConvertApp& TConvertApp::Instance() {
    // Two distinct failures: no application object gives an Exception, and an object of another
    // class gives InvalidCastError.
    if (!TApp::Exists()) {
        throw Exception(QStringLiteral("TConvertApp not create."));
    }
    auto* app = dynamic_cast<TConvertApp*>(&TApp::Instance());
    if (app == nullptr) {
        throw InvalidCastError();
    }
    return *app;
}

void TConvertApp::Initialize() {
    // Publish comes first so Instance answers from here on; it must be called once, after
    // construction and before Run.
    Publish();
    CreateSessionObjectFactory();
    CreateDBObjects();
}

bool TConvertApp::IsCmdLineMode() const {
    // A lone session file suppresses command-line mode even though a parameter was given:
    // "tarnwell job.uld", when that name passes SessionFileToOpen, opens the window.
    return TApp::IsCmdLineMode() && SessionFileToOpen().isEmpty();
}

QString TConvertApp::SessionFileToOpen() const {
    // Empty while no session object factory exists, that is, before Initialize.
    return sessionObjectFactory_ ? tarnwell::SessionFileToOpen(Arguments(), *sessionObjectFactory_)
                                 : QString();
}

QString TConvertApp::SessionFileConvertType() const {
    const QString file = SessionFileToOpen();
    // A non-empty file implies sessionObjectFactory_ is set, since SessionFileToOpen returns empty
    // without it.
    return file.isEmpty() ? QString() : ConvertTypeOfSessionFile(file, *sessionObjectFactory_);
}

QString SessionFileToOpen(const QStringList& arguments, const TSessionObjectFactory& factory) {
    // Only a lone argument qualifies; two or more always run on the command line.
    if (arguments.size() != 1) {
        return QString();
    }
    const QString& argument = arguments.front();
    if (!factory.IsSessionFile(argument)) {
        return QString();
    }
    // "session=job.uld" is a parameter; a file manager's path may hold a "=" of its own.
    const QFileInfo file(argument);
    // A name with "=" counts only when it is an existing file: "session=job.uld" returns empty
    // here unless a file of exactly that name exists.
    if (argument.contains(QLatin1Char('=')) && !file.isFile()) {
        return QString();
    }
    // The path comes back absolute, resolved against the current directory.
    return file.absoluteFilePath();
}

QString ConvertTypeOfSessionFile(const QString& fileName, const TSessionObjectFactory& factory) {
    // Only a convert session factory knows conversion types; any other factory, or a name without
    // a suffix, gives an empty type. For "job.uld" the lookup key is ".uld".
    const auto* convertFactory = dynamic_cast<const TConvertSessionObjectFactory*>(&factory);
    const QString suffix = QFileInfo(fileName).suffix();
    if (convertFactory == nullptr || suffix.isEmpty()) {
        return QString();
    }
    return convertFactory->GetConvertTypeByExt(QLatin1Char('.') + suffix);
}

TConvertApp::~TConvertApp() {
    sessionObjectFactory_.reset();
}

TDBConvertApp& TDBConvertApp::Instance() {
    if (!TApp::Exists()) {
        throw Exception(QStringLiteral("TDBConvertApp not create."));
    }
    auto* app = dynamic_cast<TDBConvertApp*>(&TApp::Instance());
    if (app == nullptr) {
        throw InvalidCastError();
    }
    return *app;
}

TDBConvertApp::~TDBConvertApp() {
    // The convert factories are freed before the database factories they point into (see
    // FreeDBObjects).
    FreeDBObjects();
}

namespace {

// A side's kind: the command line's parameter, else the "DBType" key of the session file's
// logon section, else the product's kind.
QString ChosenDBType(const QStringList& params, const QString& param, const QString& section,
                     const QString& productKind) {
    // Example: with no source_dbtype and session=job.uld whose section has "DBType = SQLite ", the
    // kind is "SQLite" after trimming; with neither, the product's default.
    QString kind = CmdLineParamValue(params, param);
    const QString session = CmdLineParamValue(params, QStringLiteral("session"));
    // The session file is opened only when the parameter is missing and a session was given.
    if (kind.isEmpty() && !session.isEmpty()) {
        kind =
            TMyIniFile(session).ReadString(section, QStringLiteral("DBType"), QString()).trimmed();
    }
    return kind.isEmpty() ? productKind : kind;
}

} // namespace

void TDBConvertApp::InitSourceDBType() {
    sourceDBType_ = ChosenDBType(Arguments(), QStringLiteral("source_dbtype"), SourceDBSectionName,
                                 DefaultSourceDBType());
}

void TDBConvertApp::InitTargetDBType() {
    targetDBType_ = ChosenDBType(Arguments(), QStringLiteral("target_dbtype"), TargetDBSectionName,
                                 DefaultTargetDBType());
}

TDBObjectFactory* TDBConvertApp::TargetDBObjectFactory() const {
    // With IsSameDB the target side is the source's factory, so both sides share one connection
    // while targetDBObjectFactory_ stays null.
    return IsSameDB() ? sourceDBObjectFactory_.get() : targetDBObjectFactory_.get();
}

void TDBConvertApp::CreateSessionObjectFactory() {
    // The engine classes are registered before the product's session factory is made.
    RegisterEngineClasses();
    sessionObjectFactory_ = std::make_unique<TPairlinkSessionObjectFactory>();
}

void TDBConvertApp::CreateDBObjects() {
    // The kinds are settled first because the factories are built from them; an empty kind leaves
    // that side without a factory, and IsSameDB leaves the target without its own.
    InitSourceDBType();
    InitTargetDBType();
    if (!sourceDBType_.isEmpty()) {
        sourceDBObjectFactory_ =
            std::make_unique<TDBObjectFactory>(sourceDBType_, LogonSide::Source);
    }
    if (!IsSameDB() && !targetDBType_.isEmpty()) {
        targetDBObjectFactory_ =
            std::make_unique<TDBObjectFactory>(targetDBType_, LogonSide::Target);
    }
    sourceConvertObjectFactory_ = std::make_unique<TDBConvertObjectFactory>();
    targetConvertObjectFactory_ = std::make_unique<TDBConvertObjectFactory>();
    // Runs last, once all four factories that exist have been made.
    WireDBObjects();
}

void TDBConvertApp::WireDBObjects() {
    // Each side remembers its last logon under its role when there are two sides.
    if (sourceDBObjectFactory_ && targetDBObjectFactory_) {
        sourceDBObjectFactory_->GetLogon()->SetRole(QStringLiteral("Source"));
        targetDBObjectFactory_->GetLogon()->SetRole(QStringLiteral("Dest"));
    }
    sourceConvertObjectFactory_->SetConnection(
        SourceDBObjectFactory() != nullptr ? SourceDBObjectFactory()->GetConnection() : nullptr);
    targetConvertObjectFactory_->SetConnection(
        TargetDBObjectFactory() != nullptr ? TargetDBObjectFactory()->GetConnection() : nullptr);
}

void TDBConvertApp::ChangeDBType(LogonSide side, const QString& dbType) {
    // With IsSameDB a change to the target goes to the source factory, which serves both sides.
    const bool source = side == LogonSide::Source || (side == LogonSide::Target && IsSameDB());
    std::unique_ptr<TDBObjectFactory>& factory =
        source ? sourceDBObjectFactory_ : targetDBObjectFactory_;
    // A connected side is refused before anything changes, so this throw leaves every factory and
    // kind as it was.
    if (factory && factory->GetLogon()->IsConnected()) {
        throw Exception(QStringLiteral("Log off before changing the database kind."));
    }
    // The old side goes first: nothing may keep its connection.
    sourceConvertObjectFactory_->SetConnection(nullptr);
    targetConvertObjectFactory_->SetConnection(nullptr);
    factory.reset();
    factory =
        std::make_unique<TDBObjectFactory>(dbType, source ? LogonSide::Source : LogonSide::Target);
    (source ? sourceDBType_ : targetDBType_) = dbType;
    WireDBObjects();
}

void TDBConvertApp::FreeDBObjects() {
    // Convert factories go first: they hold connections handed out by the database factories.
    targetConvertObjectFactory_.reset();
    sourceConvertObjectFactory_.reset();
    targetDBObjectFactory_.reset();
    sourceDBObjectFactory_.reset();
}

namespace {

const access::Connection* OpenConnectionOf(const TDBObjectFactory* factory) {
    // Null when there is no factory, no connection, or a closed connection; callers then add
    // nothing.
    if (factory == nullptr || factory->GetConnection() == nullptr ||
        !factory->GetConnection()->Connected()) {
        return nullptr;
    }
    return factory->GetConnection();
}

} // namespace

QString DBInfoOf(const TDBObjectFactory* factory) {
    const access::Connection* connection = OpenConnectionOf(factory);
    if (connection == nullptr) {
        return QString();
    }
    return QStringLiteral("DB Type: ") + factory->GetDBType() + QStringLiteral("\r\nVersion: ") +
           connection->ServerVersion();
}

QString TDBConvertApp::GetSourceDBInfo() const {
    return DBInfoOf(SourceDBObjectFactory());
}

QString TDBConvertApp::GetTargetDBInfo() const {
    return DBInfoOf(TargetDBObjectFactory());
}

QString TDBConvertApp::GetSystemInfo() const {
    QString info = TConvertApp::GetSystemInfo();
    // A version line is added only for a side with an open connection; with IsSameDB both lines
    // come from the same connection.
    if (const access::Connection* source = OpenConnectionOf(SourceDBObjectFactory())) {
        info += QStringLiteral("\r\nSource DB Version: ") + source->ServerVersion();
    }
    if (const access::Connection* target = OpenConnectionOf(TargetDBObjectFactory())) {
        info += QStringLiteral("\r\nDest DB Version: ") + target->ServerVersion();
    }
    return info;
}

bool TDBConvertApp::RunCmdLine() {
    // The command line never needs a display; a core application serves Qt's services.
    std::unique_ptr<QCoreApplication> core;
    // A core application is made only when none exists, and the local pointer frees it when this
    // method returns.
    if (QCoreApplication::instance() == nullptr) {
        core = std::make_unique<QCoreApplication>(Argc(), Argv());
    }
    // SIGINT and SIGTERM end the run at the next row with its committed rows told.
    const InterruptHandlers interrupts;
    // Unattended runs leave the window's recent-session lists alone.
    if (auto* sessions = dynamic_cast<TConvertSessionObjectFactory*>(SessionObjectFactory())) {
        sessions->SetKeepsRecentLists(false);
    }
    TDBConvertCmdLineProcessor processor(Arguments());
    // The processor receives pointers it does not own; this object keeps the factories alive for
    // the whole run.
    processor.SetDBObjectFactories(SourceDBObjectFactory(), TargetDBObjectFactory());
    processor.SetConvertObjectFactories(SourceConvertObjectFactory(), TargetConvertObjectFactory());
    processor.SetSessionObjectFactory(SessionObjectFactory());
    const bool result = processor.Run();
    // Cron and scripts see any item that was not a full success.
    const bool succeeded = result && processor.ErrorCount() == 0 &&
                           processor.UnsuccessfulSessions() == 0 && InterruptSignal() == 0;
    if (!succeeded) {
        processor.TellStdErr(processor.ClosingLine());
    }
    return succeeded;
}

} // namespace tarnwell

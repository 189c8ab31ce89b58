#include "ui/TarnwellApp.h"

#include "app/CmdLineHelp.h"
#include "app/CmdLineProcessor.h"
#include "app/DBKinds.h"
#include "base/AppPaths.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/Interrupt.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "base/NameValueList.h"
#include "base/SecretArguments.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertSessionObjectFactory.h"
#include "ui/ErrorBox.h"
#include "ui/main/DBSides.h"
#include "ui/main/MainForm.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <QApplication>
#include <string>
#include <vector>

namespace tarnwell {

namespace {

std::unique_ptr<TTarnwell>& Holder() {
    static std::unique_ptr<TTarnwell> holder;
    return holder;
}

// Errors in event handlers reach the application object's handler instead of ending the
// process.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            TApp::Instance().HandleException(ExceptionMessage(e));
        }
        return false;
    }
};

void LogStartupFailure(int argc, char** argv, const QString& message) {
    QStringList params;
    for (int i = 1; i < argc; ++i) {
        params.append(QString::fromLocal8Bit(argv[i]));
    }
    try {
        AppendLogLine(CmdLineParamValue(params, QStringLiteral("logfile")),
                      LevelTag(static_cast<int>(LogLevel::Error)) + message);
    } catch (const std::exception&) {
        // Standard error already has it.
    }
}

} // namespace

bool TPairlink::RunGUI() {
    std::unique_ptr<QApplication> owned;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        owned = std::make_unique<GuardedApplication>(Argc(), Argv());
    }
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    // A conversion reports from its worker thread: the box opens on the window's thread.
    TExceptionStat::SetReporter([](const QString& message) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [message] { ShowErrorBox(message); }, Qt::AutoConnection);
    });
    // The kinds the user last chose in the logon dialog.
    for (LogonSide side : {LogonSide::Source, LogonSide::Target}) {
        const QString kind = DBSides::RememberedDBType(side);
        const QString current = side == LogonSide::Source ? SourceDBType() : TargetDBType();
        if (!kind.isEmpty() && kind != current) {
            ChangeDBType(side, kind);
        }
    }
    TMainForm mainForm;
    mainForm.UseSessionFactory(dynamic_cast<TConvertSessionObjectFactory*>(SessionObjectFactory()));
    // A session file given as the only parameter opens in its wizard once the sides are on.
    if (const QString file = SessionFileToOpen(); !file.isEmpty()) {
        mainForm.OpenSessionOnLogon(SessionFileConvertType(), file);
    }
    mainForm.show();
    const int status = QApplication::exec();
    TExceptionStat::SetReporter(nullptr);
    return status == 0;
}

TTarnwell& TTarnwell::Instance(int& argc, char** argv) {
    auto& holder = Holder();
    if (!holder) {
        holder.reset(new TTarnwell(argc, argv));
        try {
            holder->Initialize();
        } catch (...) {
            holder.reset();
            throw;
        }
    }
    return *holder;
}

void TTarnwell::Free() {
    Holder().reset();
}

int RunTarnwell(int argc, char** argv) {
    // The run works on copies of its arguments: the originals, which every local user can read
    // in the process list, lose their passwords before anything else happens.
    std::vector<std::string> copies(argv, argv + argc);
    std::vector<char*> ownArgv;
    ownArgv.reserve(copies.size() + 1);
    for (std::string& copy : copies) {
        ownArgv.push_back(copy.data());
    }
    ownArgv.push_back(nullptr);
    WipeSecretArguments(argc, argv);
    argv = ownArgv.data();

    TDebugHelper::Install();
    RegisterDatabaseKinds();
    // Help and version come before the settings, the application object and any logon.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    if (const std::optional<int> status = AnswerInfoRequest(
            arguments, AppNameFromPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()))) {
        return *status;
    }
    bool ok = false;
    try {
        AppSettings::Load();
        TTarnwell& app = TTarnwell::Instance(argc, argv);
        ok = app.Run();
    } catch (const std::exception& e) {
        // Start-up failed: nothing runs. The message goes where a person will see it: the
        // run's log file, standard error, and in window mode a message box.
        std::fprintf(stderr, "%s\n", e.what());
        if (argc > 1) {
            LogStartupFailure(argc, argv, ExceptionMessage(e));
        } else {
            GuardedApplication errorApp(argc, argv);
            ShowErrorBox(ExceptionMessage(e));
        }
        ok = false;
    }
    TTarnwell::Free();
    // A run ended by a signal exits as the shell reports one: 128 + the signal's number.
    if (const int signal = InterruptSignal(); signal != 0) {
        return 128 + signal;
    }
    return ok ? 0 : 1;
}

} // namespace tarnwell

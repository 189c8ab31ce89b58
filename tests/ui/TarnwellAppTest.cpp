#include "ui/TarnwellApp.h"

#include "app/DBKinds.h"
#include "base/AppPaths.h"
#include "base/Logger.h"
#include "base/SettingsStore.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "support/TestSupport.h"
#include "ui/main/DBSides.h"
#include "ui/main/MainForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Runs the window mode of an application object started as "Other" with no parameters (or with
// the one given) and closes the main window once it shows; returns its title.
QString RunWindowMode(const std::function<void()>& whileShown, const QString& parameter = {}) {
    static char name[] = "/opt/bin/Other";
    static QByteArray given;
    given = parameter.toLocal8Bit();
    static char* argv[] = {name, nullptr, nullptr};
    argv[1] = parameter.isEmpty() ? nullptr : given.data();
    static int argc = 1;
    argc = parameter.isEmpty() ? 1 : 2;
    QString title;
    QTimer::singleShot(0, [&title, &whileShown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TMainForm*>(widget); form && form->isVisible()) {
                title = form->windowTitle();
                whileShown();
                form->close();
            }
        }
    });
    RegisterDatabaseKinds();
    TTarnwell& app = TTarnwell::Instance(argc, argv);
    EXPECT_EQ(app.AppName(), u"Other"_s);
    EXPECT_FALSE(app.IsCmdLineMode());
    EXPECT_TRUE(app.Run());
    EXPECT_TRUE(app.GUIMode());
    TTarnwell::Free();
    return title;
}

TEST(TarnwellAppTest, WindowModeShowsTheMainWindowAndLogsErrorsToTheExceptionLog) {
    const QString exceptionLog = GetExceptionLogFile(u"Other"_s);
    QFile::remove(exceptionLog);

    EXPECT_EQ(RunWindowMode([] { TLog::GetLogger().Info(u"only info"_s); }), u"Tarnwell"_s);
    EXPECT_FALSE(QFile::exists(exceptionLog));

    EXPECT_EQ(RunWindowMode([] { TLog::GetLogger().Error(u"something failed"_s); }), u"Tarnwell"_s);
    EXPECT_EQ(test::ReadLogLines(exceptionLog), QStringList{u"[error]\tsomething failed"_s});

    // Once the window mode ended, its exception log no longer receives anything.
    TLog::GetLogger().Error(u"after the window"_s);
    EXPECT_EQ(test::ReadLogLines(exceptionLog).size(), 1);
    EXPECT_FALSE(TApp::Exists());
}

// The kinds last chosen in the logon dialog are the sides' kinds at the next start.
TEST(TarnwellAppTest, WindowModeStartsWithTheRememberedDatabaseKinds) {
    DBSides::RememberDBType(LogonSide::Source, u"SQLite"_s);
    DBSides::RememberDBType(LogonSide::Target, u"PostgreSQL"_s);
    QStringList kinds;
    RunWindowMode([&kinds] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TMainForm*>(widget); form && form->isVisible()) {
                kinds = {form->Sides().Factory(LogonSide::Source)->GetDBType(),
                         form->Sides().Factory(LogonSide::Target)->GetDBType()};
            }
        }
    });
    EXPECT_EQ(kinds, (QStringList{u"SQLite"_s, u"PostgreSQL"_s}));
    SettingsStore().DeleteKey(ProductRegistryKey());
}

// A session file as the only parameter, as the desktop entry passes it, opens the window with
// the file waiting for the logon to go to its wizard; no command-line run starts.
TEST(TarnwellAppTest, ALoneSessionFileOpensTheWindowWithTheSessionForItsWizard) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"nightly.ulq"_s);
    test::WriteBytes(file, "[Load]\r\nConvertType=QueryToTable\r\n");
    QString waiting;
    const QString title = RunWindowMode(
        [&waiting] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TMainForm*>(widget); form && form->isVisible()) {
                    waiting = form->SessionFileOnLogon();
                }
            }
        },
        file);
    EXPECT_EQ(title, u"Tarnwell"_s);
    EXPECT_EQ(waiting, file);
}

} // namespace
} // namespace tarnwell

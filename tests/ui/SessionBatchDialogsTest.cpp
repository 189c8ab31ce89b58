#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/SqliteDBLogonOption.h"
#include "session/BatchOptions.h"
#include "session/Crontab.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"
#include "ui/dialogs/BatchFileCreateDlg.h"
#include "ui/dialogs/BatchFileCreator.h"
#include "ui/dialogs/ScheduleTaskDlg.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/dialogs/TextViewerDlg.h"
#include "ui/ModalDriver.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::ModalDriver;

// A missing child fails the test with its object name. The null pointer is still returned to the
// caller.
template <class T> T* Child(const QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Clears the field first so the typed text replaces it. keyClicks sends one key event per
// character, as real typing would.
void Type(QWidget* parent, const char* field, const QString& text) {
    auto* edit = Child<QLineEdit>(parent, field);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Press(QWidget* parent, const char* button) {
    QTest::mouseClick(Child<QPushButton>(parent, button), Qt::LeftButton);
}

// A message box handler that keeps the text it showed.
ModalDriver::Handler Message(QString& text) {
    // Captures the caller's QString by reference, so that string must outlive the driver that runs
    // this handler.
    return [&text](QWidget* dialog) {
        text = ModalDriver::MessageText(dialog);
        ModalDriver::Dismiss(dialog);
    };
}

TEST(SessionSaveDlgTest, CompletesTheNameAndRefusesWhatCannotBeSaved) {
    QTemporaryDir dir;
    // Creates x.y so that "x.y/../kept name" passes through a real folder. The expected result
    // keeps the path as typed and only appends ".uld".
    QDir().mkpath(dir.filePath(u"x.y"_s));
    struct TCase {
        QString typed;
        QString message; // empty: accepted
        QString saved;
    };
    // A bare name goes under this folder, with spaces turned into underscores: "my session"
    // becomes "my_session.uld".
    const QString documents = QDir::homePath() + u"/Documents/Tarnwell/"_s;
    // The last case names a file inside the folder "none", which was never created. Its message is
    // matched with startsWith because more text follows the ": ".
    const TCase cases[] = {
        {u"my session"_s, QString(), documents + u"my_session.uld"_s},
        {dir.filePath(u"x.y/../kept name"_s), QString(), dir.filePath(u"x.y/../kept name.uld"_s)},
        {u"   "_s, u"Please choose/enter Sessoin file."_s, QString()},
        {dir.filePath(u"none/s.uld"_s),
         u"Can not create Session file \""_s + dir.filePath(u"none/s.uld"_s) + u"\": "_s,
         QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TSessionSaveDlg dialog;
        dialog.SetDefaultExt(u"uld"_s);
        dialog.show();
        Type(&dialog, "edtFileName", c.typed);
        QString shown;
        // Accepted cases get no handlers and refused ones get one. In both, Left() == 0 after the
        // click confirms that the expected number of message boxes was answered.
        ModalDriver driver(c.message.isEmpty() ? std::vector<ModalDriver::Handler>()
                                               : std::vector{Message(shown)});
        Press(&dialog, "btnOK");
        EXPECT_EQ(driver.Left(), 0u);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.FileName(), c.saved);
            // A newly saved session file holds exactly one CRLF.
            EXPECT_EQ(test::ReadBytes(c.saved), QByteArray("\r\n"));
            EXPECT_FALSE(dialog.MakeBatchFile());
        } else {
            EXPECT_TRUE(shown.startsWith(c.message)) << shown.toStdString();
            // A refusal leaves the dialog open so the user can correct the name.
            EXPECT_TRUE(dialog.isVisible());
        }
    }
    // Same dialog, but the second button: it must accept and also report that a batch file was
    // asked for.
    TSessionSaveDlg dialog;
    dialog.SetDefaultExt(u"uld"_s);
    dialog.show();
    Type(&dialog, "edtFileName", dir.filePath(u"b"_s));
    Press(&dialog, "btnSaveAndMakeBatch");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.MakeBatchFile());
}

// The batch-file dialog over two SQLite logons, and the script it writes run by /bin/sh.
class BatchDialogTest : public ::testing::Test {
protected:
    // ASSERT_TRUE stops setup here if the temporary folder could not be made, before any file is
    // written into it. Both tables share one schema; only the source holds rows 1 and 2.
    void SetUp() override {
        RegisterDatabaseKinds();
        ASSERT_TRUE(dir.isValid());
        sourceDb = Path(u"source.db"_s);
        targetDb = Path(u"target.db"_s);
        Exec(sourceDb, {u"create table t(id integer, name varchar(20))"_s,
                        u"insert into t values (1, 'one'), (2, 'two')"_s});
        Exec(targetDb, {u"create table t(id integer, name varchar(20))"_s});
        source.SetSide(LogonSide::Source);
        source.SetDatabase(sourceDb);
        target.SetSide(LogonSide::Target);
        target.SetDatabase(targetDb);
        session = Path(u"runs.uld/copy it.uld"_s);
        QDir().mkpath(Path(u"runs.uld"_s));
        // A minimal session with only a [Load] section and CRLF line ends. The batch dialog is
        // later expected to add the logon sections to it.
        test::WriteBytes(session, "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\n"
                                  "DestType=Table\r\nSourceTable=t\r\nDestTable=t\r\n"
                                  "LoadType=0\r\n");
        // The scheduling goes to a crontab kept in a file, never the user's own.
        table = Path(u"crontab.table"_s);
        crontabProgram = Path(u"crontab"_s);
        test::WriteBytes(crontabProgram,
                         "#!/bin/sh\nt='" + table.toUtf8() +
                             "'\nif [ \"$1\" = -l ]; then\n"
                             "  [ -f \"$t\" ] || { echo 'no crontab for tester' >&2; exit 1; }\n"
                             "  exec cat \"$t\"\nfi\ncat > \"$t\"\n");
        QFile::setPermissions(crontabProgram,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Writing an empty file first makes each database start empty before the statements run.
    static void Exec(const QString& database, const QStringList& statements) {
        test::WriteBytes(database, QByteArray());
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database);
        connection.Open();
        for (const QString& sql : statements) {
            connection.ExecSql(sql);
        }
    }

    std::unique_ptr<TBatchFileCreateDlg> Dialog() {
        TLogonBatchFileCreator creator(&source, &target);
        auto dialog = creator.NewDialog(nullptr);
        dialog->SetCrontab(Crontab(crontabProgram));
        dialog->Options().SetExecutable(QStringLiteral(TARNWELL_EXE));
        dialog->show();
        return dialog;
    }

    QTemporaryDir dir;
    QString sourceDb;
    QString targetDb;
    QString session;
    QString table;
    QString crontabProgram;
    TSqliteDBLogonOption source;
    TSqliteDBLogonOption target;
};

TEST_F(BatchDialogTest, ShowsTheLogonsAndValidatesEachFieldBeforeWritingAnything) {
    const auto dialog = Dialog();
    EXPECT_EQ(dialog->windowTitle(), u"Create Batch File"_s);
    EXPECT_EQ(Child<QLabel>(dialog.get(), "lblSourceType")->text(), u"SQLite (Source DB)"_s);
    EXPECT_EQ(Child<QLabel>(dialog.get(), "lblTargetType")->text(), u"SQLite (Target DB)"_s);
    EXPECT_EQ(Child<QLabel>(dialog.get(), "lblTargetParams")->text(),
              u" target_database=\""_s + targetDb + u"\""_s);
    // Setting the session file derives the log and batch names from it. "runs.uld/copy it.uld"
    // gives "copy it.log" and "copy it.sh", while the folder's own ".uld" is left alone.
    dialog->SetSessionFile(session);
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "edtLogFile")->text(),
              Path(u"runs.uld/copy it.log"_s));
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "edtBatchFile")->text(),
              Path(u"runs.uld/copy it.sh"_s));

    struct TCase {
        const char* field;
        QString value;
        QString message;
    };
    // Each case blanks one field, or makes the batch file equal to the session file.
    // SetSessionFile at the top of the loop refills the fields, so each case changes only its own
    // field.
    const TCase cases[] = {
        {"edtLogFile", QString(), u"Please enter log file name."_s},
        {"edtSessionFile", QString(), u"Please enter sessoin file name."_s},
        {"edtBatchFile", QString(), u"Please enter batch file name."_s},
        {"edtBatchFile", session, u"The batch file must not be the session file."_s},
    };
    // Snapshot taken so the end of the test can show that no failed OK changed the session file.
    const QByteArray before = test::ReadBytes(session);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialog->SetSessionFile(session);
        Type(dialog.get(), c.field, c.value);
        QString shown;
        ModalDriver driver({Message(shown)});
        Press(dialog.get(), "btnOK");
        EXPECT_EQ(shown, c.message);
        EXPECT_TRUE(dialog->isVisible());
    }
    // A logon that is not complete is judged first.
    target.SetDatabase(QString());
    dialog->SetSessionFile(session);
    QString shown;
    ModalDriver driver({Message(shown)});
    Press(dialog.get(), "btnOK");
    EXPECT_EQ(shown, u"Please enter Database."_s);
    EXPECT_EQ(test::ReadBytes(session), before);
    EXPECT_FALSE(QFile::exists(Path(u"runs.uld/copy it.sh"_s)));
}

TEST_F(BatchDialogTest, TheWrittenScriptRunsTheSessionFromAShell) {
    const auto dialog = Dialog();
    dialog->SetSessionFile(session);
    const QString script = Path(u"runs.uld/copy it.sh"_s);
    QString created;
    QString viewed;
    // Handlers run in the order the dialogs appear: first the "Created" message box, then the
    // viewer showing the script. ASSERT_NE inside the lambda only returns from the handler.
    ModalDriver driver({Message(created), [&viewed](QWidget* shown) {
                            auto* viewer = qobject_cast<TTextViewerDlg*>(shown);
                            ASSERT_NE(viewer, nullptr);
                            viewed = viewer->Text();
                            viewer->reject();
                        }});
    Press(dialog.get(), "btnOK");
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(created, u"File "_s + script + u" Created."_s);
    EXPECT_EQ(viewed.toUtf8(), test::ReadBytes(script));
    // The script must start with a shebang followed by exec of a quoted path, and must contain no
    // password.
    EXPECT_TRUE(viewed.startsWith(u"#!/bin/sh\nexec '"_s));
    EXPECT_FALSE(viewed.contains(u"password"_s, Qt::CaseInsensitive));
    // The session file kept its own section and got both logons.
    const QByteArray sessionText = test::ReadBytes(session);
    EXPECT_TRUE(sessionText.contains("[Load]"));
    EXPECT_TRUE(sessionText.contains("[SourceDB]"));
    EXPECT_TRUE(sessionText.contains("[TargetDB]"));

    // Run from another folder, as a scheduler would, with private settings folders.
    QProcess shell;
    // Removing the display variables and redirecting the XDG folders makes the run headless and
    // keeps its settings inside the temporary folder. Starting in the temp folder shows the script
    // does not depend on the current folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, Path(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, Path(u"data"_s));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(QDir::tempPath());
    shell.start(u"/bin/sh"_s, {script});
    // Allows up to 120000 ms, which is two minutes; stderr is printed if the exit code is not 0.
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(targetDb);
    connection.Open();
    // The target table now holds both source rows in id order.
    EXPECT_EQ(QueryRows(connection, u"select id, name from t order by id"_s),
              (QList<QStringList>{{u"1"_s, u"one"_s}, {u"2"_s, u"two"_s}}));
    const QStringList log = test::ReadLogLines(Path(u"runs.uld/copy it.log"_s));
    EXPECT_FALSE(log.isEmpty());
}

TEST_F(BatchDialogTest, ScheduledTasksAreAddedListedAndRemoved) {
    const auto dialog = Dialog();
    dialog->SetSessionFile(session);
    const QString script = Path(u"runs.uld/copy it.sh"_s);
    QString created;
    // The second handler picks weekly at 06:15 in the Schedule Task dialog and confirms it.
    ModalDriver driver({Message(created), [](QWidget* shown) {
                            ASSERT_EQ(shown->windowTitle(), u"Schedule Task"_s);
                            QTest::mouseClick(Child<QRadioButton>(shown, "rbWeekly"),
                                              Qt::LeftButton);
                            Child<QTimeEdit>(shown, "edtTime")->setTime(QTime(6, 15));
                            Press(shown, "btnOK");
                        }});
    Press(dialog.get(), "btnSchedule");
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(script));
    // Weekly at 06:15 is expected as minute 15, hour 6, any day of month, any month, weekday 1. It
    // is followed by the shell-quoted script and a "# Tarnwell" marker. The table file holds only
    // this line.
    const QString line = u"15 6 * * 1 "_s + ShellQuote(script) + u" # Tarnwell"_s;
    EXPECT_EQ(test::ReadBytes(table), line.toUtf8() + "\n");

    // Adds a line that is not a task. The list must show only the task line, and removing it must
    // leave that other line in the table.
    Crontab(crontabProgram).Write(u"MAILTO=x\n"_s + line + u"\n"_s);
    TScheduledTasksDlg tasks{Crontab(crontabProgram)};
    tasks.show();
    auto* list = Child<QListWidget>(&tasks, "lstTasks");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), line);
    list->setCurrentRow(0);
    Press(&tasks, "btnRemove");
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(test::ReadBytes(table), QByteArray("MAILTO=x\n"));
}

} // namespace
} // namespace tarnwell

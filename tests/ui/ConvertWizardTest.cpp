/*
 * End-to-end tests of the conversion wizard over two SQLite files the fixture creates: a source
 * with table src and a target with table dst, each logged on through its own TDBObjectFactory. The
 * tests open a wizard of one kind with CreateConvertWizard, drive its step dialogs by pressing
 * named buttons and choosing combo texts, answer modal boxes through ModalDriver or
 * MessageAnswers, run the load and wait for ConvertFinished, and then read the target file
 * directly. Several save a session file and check that reopening it restores the pages and that
 * the tarnwell executable runs it to the same rows. Tests that go through the main window work
 * inside a zero-delay timer, because the action does not return until the wizard has ended.
 */
#include "ui/wizard/ConvertWizard.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/SettingsStore.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "engine/ConvertSession.h"
#include "engine/EngineClasses.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"
#include "ui/dialogs/SessionManager.h"
#include "ui/main/DBObjectView.h"
#include "ui/main/DBSides.h"
#include "ui/main/MainForm.h"
#include "ui/ModalDriver.h"
#include "ui/wizard/ConvertRunner.h"
#include "ui/wizard/ConvertSessionViewConfiguration.h"
#include "ui/wizard/ExecuteControllers.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/WizardDlg.h"
#include "UiTestHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::Control;
using test::ModalDriver;

// Two minutes, long enough for the 200000-row runs on a slow machine.
constexpr int kRunWaitMs = 120000;

// Answers the message boxes that open, in order, with the given buttons, and keeps their texts.
class MessageAnswers {
public:
    // Answers boxes by polling every 10 ms, so it also answers a box opened from inside another
    // modal handler, where a ModalDriver handler is still busy. The texts vector is held by
    // reference and must outlive the object; the timer stops when the object is destroyed.
    MessageAnswers(std::vector<QMessageBox::StandardButton> answers, std::vector<QString>& texts)
        : answers_(std::move(answers)), texts_(texts) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

private:
    // Each tick answers at most one visible box and then returns. Once every answer has been used,
    // further boxes are left open.
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible() || next_ >= answers_.size()) {
                continue;
            }
            texts_.push_back(box->text());
            // next_ advances before the click, because the click can close the box and start
            // another event loop.
            box->button(answers_[next_++])->click();
            return;
        }
    }

    std::vector<QMessageBox::StandardButton> answers_;
    std::vector<QString>& texts_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Two SQLite databases made by the test, logged on as the wizard's sides.
class ConvertWizardTest : public ::testing::Test {
protected:
    // The settings key is deleted so that choices saved by an earlier test of the same process do
    // not fill in this test's steps.
    void SetUp() override {
        RegisterDatabaseKinds();
        RegisterEngineClasses();
        ASSERT_TRUE(folder_.isValid());
        SettingsStore().DeleteKey(u"Software\\Bramlock"_s);
        sourceFile_ = folder_.filePath(u"source.db"_s);
        targetFile_ = folder_.filePath(u"target.db"_s);
        logFile_ = folder_.filePath(u"run.log"_s);
        // Both tables have the same three columns, so Table To Table can pair them by name without
        // the user's help.
        Exec(sourceFile_, u"create table src (id integer primary key, name varchar(40), "
                          u"amount integer)"_s);
        Exec(targetFile_, u"create table dst (id integer primary key, name varchar(40), "
                          u"amount integer)"_s);
        factory_ = std::make_unique<TPairlinkSessionObjectFactory>();
        source_ = Logon(sourceFile_);
        target_ = Logon(targetFile_);
        // The convert factory shares the source's connection; Sides then holds the session factory
        // and the triple of source, source convert factory and target.
        sourceConvert_.SetConnection(source_->GetConnection());
        environment_.Sides = {factory_.get(), {source_.get(), &sourceConvert_, target_.get()}};
        environment_.Sessions = &sessions_;
    }

    // The wizard goes first, while the logons it was given still exist; the factories follow.
    void TearDown() override {
        wizard_.reset();
        target_.reset();
        source_.reset();
    }

    // Opens a connection of its own for each statement and closes it, so the wizard's connections
    // see the committed result. CreateDatabase lets the first statement make the file.
    static void Exec(const QString& file, const QString& sql) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(file);
        connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection.Open();
        connection.ExecSql(sql);
        connection.Close();
    }

    // Rows 1..n of the source table.
    void FillSource(int rows) {
        // A recursive count from 1 to rows: for rows 3 this inserts (1, 'name 1', 3), (2, 'name
        // 2', 6) and (3, 'name 3', 9).
        Exec(sourceFile_,
             u"with recursive n(i) as (select 1 union all select i + 1 from n where i < "_s +
                 QString::number(rows) +
                 u") insert into src select i, 'name ' || i, i * 3 from n"_s);
    }

    static std::unique_ptr<TDBObjectFactory> Logon(const QString& file) {
        auto factory = std::make_unique<TDBObjectFactory>(u"SQLite"_s);
        factory->GetConnection()->SetDatabase(file);
        factory->GetConnection()->Open();
        return factory;
    }

    static QList<QStringList> Rows(const QString& file, const QString& sql) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(file);
        connection.Open();
        return QueryRows(connection, sql);
    }

    static int Count(const QString& file, const QString& table) {
        // No result row gives an empty text, which toInt reads as 0.
        return Rows(file, u"select count(*) from "_s + table).value(0).value(0).toInt();
    }

    void Open(const QString& convertType) {
        // Start shows the first step; the other steps are created with the wizard but stay hidden.
        wizard_ = CreateConvertWizard(convertType, environment_);
        wizard_->Start();
    }

    TWizardDlg* Dialog(int step) const { return wizard_->Dialogs().at(step); }

    static void Press(QWidget* dialog, const QString& button) {
        QTest::mouseClick(Control<QAbstractButton>(dialog, button), Qt::LeftButton);
    }

    // Presses Next expecting the step to refuse with the message.
    static void ExpectRefused(TWizardDlg* dialog, const QString& message) {
        QString seen;
        // The handler keeps the text of the one box expected and closes it.
        ModalDriver driver({[&seen](QWidget* box) {
            seen = ModalDriver::MessageText(box);
            ModalDriver::Dismiss(box);
        }});
        Press(dialog, u"btnNext"_s);
        EXPECT_EQ(seen, message);
        // A refused Next leaves the step it came from open.
        EXPECT_TRUE(dialog->isVisible());
    }

    static void Choose(QWidget* dialog, const QString& combo, const QString& text) {
        auto* box = Control<QComboBox>(dialog, combo);
        const int index = box->findText(text);
        // The failing text goes into the message. An ASSERT here ends only this helper, so callers
        // that must stop wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }

    // Next from the step before the summary, the log file set on the summary, then the run.
    void RunFrom(TWizardDlg* step) {
        Press(step, u"btnNext"_s);
        ASSERT_TRUE(wizard_->SummaryDialog()->isVisible());
        // The log goes into the test folder, where the tests can read it.
        Control<QLineEdit>(wizard_->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
        RunFromSummary();
    }

    // Runs the summary step's Next and waits for the run to end.
    void RunFromSummary() {
        // The spy is created before Next is pressed, so the signal of a run that ends quickly is
        // not missed.
        QSignalSpy finished(wizard_.get(), &TConvertWizard::ConvertFinished);
        Press(wizard_->SummaryDialog(), u"btnNext"_s);
        EXPECT_TRUE(wizard_->ConvertDialog()->isVisible());
        // wait runs the event loop, so the run's deliveries to the window thread are handled while
        // the test waits.
        ASSERT_TRUE(finished.wait(kRunWaitMs)) << "the run did not end";
    }

    // Save Session on the convert step, through the save dialog, into the file.
    static void SaveSession(TConvertWizard* wizard, const QString& file) {
        // The save dialog is modal; the handler types the file name and presses OK inside its
        // loop.
        ModalDriver driver({[&file](QWidget* dialog) {
            test::Enter(dialog, u"edtFileName"_s, file);
            QTest::mouseClick(Control<QPushButton>(dialog, u"btnOK"_s), Qt::LeftButton);
        }});
        Press(wizard->ConvertDialog(), u"btnSaveConfig"_s);
        // Zero handlers left means the save dialog really opened and was answered.
        EXPECT_EQ(driver.Left(), 0u);
    }

    QString Output() const {
        return Control<QPlainTextEdit>(wizard_->ConvertDialog(), u"memOutput"_s)->toPlainText();
    }

    // The summary step of a Table To Table wizard from src into dst.
    void TableToTableUpToSummary() {
        Open(u"TableToTable"_s);
        Choose(Dialog(0), u"cbbSourceTable"_s, u"src"_s);
        Press(Dialog(0), u"btnNext"_s);
        Choose(wizard_->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
        Press(wizard_->TargetDialog(), u"btnNext"_s);
        ASSERT_TRUE(wizard_->SummaryDialog()->isVisible());
        Control<QLineEdit>(wizard_->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
    }

    QTemporaryDir folder_;
    QString sourceFile_;
    QString targetFile_;
    QString logFile_;
    std::unique_ptr<TPairlinkSessionObjectFactory> factory_;
    std::unique_ptr<TDBObjectFactory> source_;
    std::unique_ptr<TDBObjectFactory> target_;
    TDBConvertObjectFactory sourceConvert_;
    TSessionManager sessions_;
    WizardEnvironment environment_;
    std::unique_ptr<TConvertWizard> wizard_;
};

TEST_F(ConvertWizardTest, TableToTableRunsEveryStepSavesAndReopensAtTheSummary) {
    FillSource(250);
    // The statistics the summary reads its row count from.
    Exec(sourceFile_, u"analyze"_s);
    Open(u"TableToTable"_s);
    TWizardDlg* source = Dialog(0);
    ASSERT_TRUE(source->isVisible());
    EXPECT_EQ(source->windowTitle(), u"Source"_s);
    // Four steps: Source, Target, Summary and Convert; the current one is shown in bold.
    EXPECT_EQ(source->StepList()->count(), 4);
    EXPECT_TRUE(source->StepList()->item(0)->font().bold());
    EXPECT_FALSE(source->BackButton()->isVisible());

    // Source step: no table chosen, then the table with its sample rows.
    ExpectRefused(source, u"choice or input table name"_s);
    Choose(source, u"cbbSourceTable"_s, u"src"_s);
    auto* sample = Control<QTableWidget>(source, u"grdData"_s);
    // Row 0 holds the column names and column 0 a leading column, so "name" is at (0, 2) and the
    // first row's name at (1, 2); 11 rows are the header plus ten sample rows of the 250.
    EXPECT_EQ(sample->rowCount(), 11);
    EXPECT_EQ(sample->columnCount(), 4);
    EXPECT_EQ(sample->item(0, 2)->text(), u"name"_s);
    EXPECT_EQ(sample->item(1, 0)->text(), u"1"_s);
    EXPECT_EQ(sample->item(1, 2)->text(), u"name 1"_s);
    Press(source, u"btnNext"_s);

    // Target step: no table, then an update without key, then an append.
    TWizardDlg* target = wizard_->TargetDialog();
    ASSERT_TRUE(target->isVisible());
    EXPECT_FALSE(source->isVisible());
    EXPECT_EQ(target->windowTitle(), u"Target"_s);
    ExpectRefused(target, u"select table name"_s);
    Choose(target, u"cbbDestTable"_s, u"dst"_s);
    auto* updateKey = Control<QComboBox>(target, u"cbbUpdateKey"_s);
    // The key chooser is shown only for the Update load type and is hidden again for Append.
    EXPECT_FALSE(updateKey->isVisible());
    Choose(target, u"cbbLoadType"_s, u"Update"_s);
    EXPECT_TRUE(updateKey->isVisible());
    EXPECT_GE(updateKey->findText(u"id"_s), 0);
    // Update with no key chosen must not pass.
    ExpectRefused(target, u"select update key"_s);
    Choose(target, u"cbbLoadType"_s, u"Append"_s);
    EXPECT_FALSE(updateKey->isVisible());
    Press(target, u"btnNext"_s);

    // Summary step.
    TSummaryDlg* summary = wizard_->SummaryDialog();
    ASSERT_TRUE(summary->isVisible());
    const QString text = Control<QPlainTextEdit>(summary, u"memSummary"_s)->toPlainText();
    // The summary is checked piece by piece because the DB parts hold the temporary file paths.
    EXPECT_TRUE(text.startsWith(u"From : DB: "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Table: src\nTo : DB: "_s)) << text.toStdString();
    // Then what the run will do.
    EXPECT_TRUE(text.contains(u"Table: dst\n\nLoad type: Append: rows are added to dst.\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nColumns: id -> id, name -> name, amount -> amount\n"
                              u"Source rows: about 250 (the database's statistics)\n"_s))
        << text.toStdString();
    // By default every row is converted, so the skip box stays hidden.
    EXPECT_EQ(Control<QComboBox>(summary, u"cbbConvertRows"_s)->currentText(), u"All"_s);
    EXPECT_FALSE(Control<QSpinBox>(summary, u"edtSkipRows"_s)->isVisible());
    auto* preview = Control<QTableWidget>(summary, u"grdPreview"_s);
    EXPECT_EQ(preview->rowCount(), 11);
    // An existing log is appended to, never emptied.
    test::WriteBytes(logFile_, "[2026-01-01 00:00:00:000] earlier run\r\n");
    Control<QLineEdit>(summary, u"edtLogFile"_s)->setText(logFile_);
    // Only typing the file name must not touch the existing file.
    EXPECT_TRUE(test::ReadBytes(logFile_).startsWith("[2026-01-01 00:00:00:000] earlier run"));

    // Convert step.
    RunFromSummary();
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 250);
    // Row 7 came from the source unchanged: name "name 7" and amount 7 * 3 = 21.
    EXPECT_EQ(Rows(targetFile_, u"select name, amount from dst where id = 7"_s),
              (QList<QStringList>{{u"name 7"_s, u"21"_s}}));
    EXPECT_TRUE(Output().contains(u"250 records"_s)) << Output().toStdString();
    // The bar's value reaches the number of rows loaded, 250, which the label shows as 100 %.
    EXPECT_EQ(Control<QProgressBar>(wizard_->ConvertDialog(), u"pbConvert"_s)->value(), 250);
    EXPECT_EQ(Control<QLabel>(wizard_->ConvertDialog(), u"lblPercent"_s)->text(), u"100 %"_s);
    const QByteArray log = test::ReadBytes(logFile_);
    EXPECT_TRUE(log.startsWith("[2026-01-01 00:00:00:000] earlier run\r\n"));
    EXPECT_TRUE(log.contains("250 records")) << log.toStdString();
    // After the run, the buttons that act on a finished run are enabled, and Stop is not.
    for (const char* name : {"btnClose", "btnSaveConfig", "btnView", "btnBack"}) {
        EXPECT_TRUE(
            Control<QPushButton>(wizard_->ConvertDialog(), QLatin1String(name))->isEnabled())
            << name;
    }
    EXPECT_FALSE(Control<QPushButton>(wizard_->ConvertDialog(), u"btnStop"_s)->isEnabled());

    // Save Session through the save dialog.
    const QString saved = folder_.filePath(u"copy.uld"_s);
    SaveSession(wizard_.get(), saved);
    ASSERT_TRUE(QFile::exists(saved));
    // The saved session equals the wizard's: Close asks nothing.
    QSignalSpy closed(wizard_.get(), &TConvertWizard::Closed);
    // The spy sees Closed exactly once.
    Press(wizard_->ConvertDialog(), u"btnClose"_s);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(wizard_->IsOpen());
    for (TWizardDlg* dialog : wizard_->Dialogs()) {
        EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
    }

    // The saved file opens a new wizard at its summary, with the pages as they were.
    wizard_.reset();
    wizard_ = CreateConvertWizard(u"TableToTable"_s, environment_);
    // Loading the file opens the new wizard at the summary; the summary text must equal the one
    // shown before, so the file holds everything it is made from.
    wizard_->LoadSessionFile(saved);
    ASSERT_TRUE(wizard_->SummaryDialog()->isVisible());
    EXPECT_FALSE(Dialog(0)->isVisible());
    EXPECT_EQ(Control<QPlainTextEdit>(wizard_->SummaryDialog(), u"memSummary"_s)->toPlainText(),
              text);
    EXPECT_EQ(Control<QComboBox>(Dialog(0), u"cbbSourceTable"_s)->currentText(), u"src"_s);
    EXPECT_EQ(Control<QComboBox>(wizard_->TargetDialog(), u"cbbDestTable"_s)->currentText(),
              u"dst"_s);
    EXPECT_EQ(Control<QComboBox>(wizard_->TargetDialog(), u"cbbLoadType"_s)->currentText(),
              u"Append"_s);
    EXPECT_EQ(Control<QLineEdit>(wizard_->SummaryDialog(), u"edtLogFile"_s)->text(), logFile_);
    wizard_->Close();
    wizard_.reset();

    // The command line runs the same file unchanged: another 250 rows appended.
    Exec(targetFile_, u"delete from dst"_s);
    const QByteArray before = test::ReadBytes(saved);
    QString stdErr;
    // The arguments are key=value texts; the test folder serves as home, so settings and bad-row
    // files stay private.
    const int code =
        test::RunTarnwell({u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                           u"source_database="_s + sourceFile_, u"target_database="_s + targetFile_,
                           u"session="_s + saved, u"logfile="_s + folder_.filePath(u"cmd.log"_s)},
                          folder_.path(), &stdErr);
    EXPECT_EQ(code, 0) << stdErr.toStdString();
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 250);
    // The last row also arrived: id 250 with amount 250 * 3 = 750.
    EXPECT_EQ(Rows(targetFile_, u"select name, amount from dst where id = 250"_s),
              (QList<QStringList>{{u"name 250"_s, u"750"_s}}));
    // Running a session does not rewrite its file.
    EXPECT_EQ(test::ReadBytes(saved), before);
}

TEST_F(ConvertWizardTest, QueryToTableTakesAQueryEndingInASemicolon) {
    FillSource(80);
    Open(u"QueryToTable"_s);
    TWizardDlg* source = Dialog(0);
    EXPECT_EQ(source->objectName(), u"OpenQueryDlg"_s);
    // An empty query is refused before any statement is sent.
    ExpectRefused(source, u"Please input query."_s);
    Control<QPlainTextEdit>(source, u"edtSql"_s)
        ->setPlainText(u"select id, name, amount from src where id <= 50;"_s);
    Press(source, u"btnGetFields"_s);
    auto* sample = Control<QTableWidget>(source, u"grdData"_s);
    EXPECT_EQ(sample->rowCount(), 11);
    // Column 0 is the leading column, so the first field, id, is in column 1.
    EXPECT_EQ(sample->item(0, 1)->text(), u"id"_s);
    Press(source, u"btnNext"_s);
    ASSERT_TRUE(wizard_->TargetDialog()->isVisible());
    Choose(wizard_->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
    // Replace empties dst before loading, so the count below is exactly the 50 query rows.
    Choose(wizard_->TargetDialog(), u"cbbLoadType"_s, u"Replace"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(wizard_->TargetDialog()));
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 50);
    EXPECT_TRUE(Output().contains(u"50 records"_s)) << Output().toStdString();
}

TEST_F(ConvertWizardTest, NewTableButtonCreatesTheDestinationFromTheSource) {
    FillSource(30);
    Open(u"TableToTable"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"src"_s);
    Press(Dialog(0), u"btnNext"_s);
    TWizardDlg* target = wizard_->TargetDialog();
    // The create-table dialog opens filled with the source's columns; OK creates the table and
    // says so.
    QStringList designed;
    {
        test::ModalDriver driver(
            {[&](QWidget* dialog) {
                 auto* grid = dialog->findChild<QTableWidget*>(u"grdColumns"_s);
                 ASSERT_NE(grid, nullptr);
                 for (int row = 0; row < grid->rowCount(); ++row) {
                     designed.append(grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
                 }
                 auto* ok = dialog->findChild<QPushButton*>(u"OKBtn"_s);
                 ASSERT_NE(ok, nullptr);
                 QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
             },
             test::ModalDriver::Dismiss});
        Press(target, u"btnNewTable"_s);
        EXPECT_EQ(driver.Left(), 0u);
    }
    EXPECT_EQ(designed, (QStringList{u"id"_s, u"name"_s, u"amount"_s}));
    // The new table takes the source's name and becomes the chosen destination.
    EXPECT_EQ(Control<QComboBox>(target, u"cbbDestTable"_s)->currentText(), u"src"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(target));
    // All 30 rows went into the table the dialog created in the target.
    EXPECT_EQ(Count(targetFile_, u"src"_s), 30);
}

// The column map pairs source columns with the fields of another order and case by name,
// refuses two columns into one field, and its NULLIF value loads as NULL.
TEST_F(ConvertWizardTest, TheColumnMapPairsColumnsByNameAndItsNullIfLoadsNull) {
    FillSource(3);
    // dst2 has the same fields as src, in the opposite order and with other capitals.
    Exec(targetFile_, u"create table dst2 (AMOUNT integer, Name varchar(40), "
                      u"ID integer primary key)"_s);
    // A second source table with two columns, to show that the map is rebuilt for the table chosen
    // later.
    Exec(sourceFile_, u"create table other (code varchar(10), AMOUNT integer)"_s);
    Open(u"TableToTable"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"other"_s);
    Press(Dialog(0), u"btnNext"_s);
    TWizardDlg* target = wizard_->TargetDialog();
    Choose(target, u"cbbDestTable"_s, u"dst2"_s);
    auto* grid = Control<QTableWidget>(target, u"grdFields"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    // Back to the source and another table: the map shows that table's columns.
    Press(target, u"btnBack"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"src"_s);
    Press(Dialog(0), u"btnNext"_s);
    // After Back and the choice of src, the same grid widget now holds src's three columns.
    ASSERT_EQ(grid->rowCount(), 3);
    const auto dest = [grid](int row) {
        // Column 1 holds the source column's name and column 2 a combo box with the target field.
        return qobject_cast<QComboBox*>(grid->cellWidget(row, 2));
    };
    QStringList mapped;
    for (int row = 0; row < 3; ++row) {
        mapped.append(grid->item(row, 1)->text() + u"->"_s + dest(row)->currentText());
    }
    EXPECT_EQ(mapped, (QStringList{u"id->ID"_s, u"name->Name"_s, u"amount->AMOUNT"_s}));

    // The user sends amount into Name too: refused, naming both rows.
    const auto pick = [&](int row, const QString& field) {
        const int index = dest(row)->findText(field);
        ASSERT_GE(index, 0);
        dest(row)->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand as a user's pick would be.
        Q_EMIT dest(row)->activated(index);
    };
    pick(2, u"Name"_s);
    // The rows are counted from 1, so row 2 (amount) is field #3 and row 1 (name) is field #2.
    ExpectRefused(target, u"field #3 should not same as field #2 please change it."_s);
    pick(2, u"AMOUNT"_s);
    // Column 4 holds the NULLIF value: the source value "name 2" of row id 2 loads as NULL, the
    // other names load unchanged.
    grid->item(1, 4)->setText(u"name 2"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(target));
    EXPECT_EQ(Rows(targetFile_, u"select ID, Name, AMOUNT from dst2 order by ID"_s),
              (QList<QStringList>{{u"1"_s, u"name 1"_s, u"3"_s},
                                  {u"2"_s, u"<null>"_s, u"6"_s},
                                  {u"3"_s, u"name 3"_s, u"9"_s}}));
}

// A target keyed by two columns: the key list offers them together, the column map refuses the
// key while one of its columns is left out, and the upsert merges by both columns.
TEST_F(ConvertWizardTest, AKeyOfTwoColumnsIsOfferedCheckedAndMergesByBoth) {
    // Source rows N/1/11 and S/2/40 against target rows N/1/10 and S/1/20.
    Exec(sourceFile_, u"create table sales (region varchar(4), id integer, amount integer)"_s);
    Exec(sourceFile_, u"insert into sales values ('N', 1, 11), ('S', 2, 40)"_s);
    Exec(targetFile_, u"create table sales (region varchar(4), id integer, amount integer, "
                      u"primary key (region, id))"_s);
    Exec(targetFile_, u"insert into sales values ('N', 1, 10), ('S', 1, 20)"_s);
    Open(u"TableToTable"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"sales"_s);
    Press(Dialog(0), u"btnNext"_s);
    TWizardDlg* target = wizard_->TargetDialog();
    Choose(target, u"cbbDestTable"_s, u"sales"_s);
    Choose(target, u"cbbLoadType"_s, u"Upsert"_s);
    // The two key columns are offered together as one entry, "region,id".
    Choose(target, u"cbbUpdateKey"_s, u"region,id"_s);
    auto* grid = Control<QTableWidget>(target, u"grdFields"_s);
    ASSERT_EQ(grid->rowCount(), 3);
    // Leaving out region, a column of the key, must stop Next with the key named.
    grid->item(0, 0)->setCheckState(Qt::Unchecked);
    ExpectRefused(target, u"Please check Update Key: region,id"_s);
    grid->item(0, 0)->setCheckState(Qt::Checked);
    ASSERT_NO_FATAL_FAILURE(RunFrom(target));
    // Upsert by both columns: N/1 is updated to 11, S/2 is added, and S/1, which is not in the
    // source, keeps 20.
    EXPECT_EQ(Rows(targetFile_, u"select region, id, amount from sales order by region, id"_s),
              (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s},
                                  {u"S"_s, u"1"_s, u"20"_s},
                                  {u"S"_s, u"2"_s, u"40"_s}}));
}

// A text column of day.month.year dates into a date field: the map suggests the format from the
// sample rows, the run reads the dates by it, and the NULLIF value 'N/A' loads as NULL.
TEST_F(ConvertWizardTest, TheColumnMapSuggestsTheDateFormatOfTheSampleRows) {
    Exec(sourceFile_, u"create table hires (id integer, hired varchar(20))"_s);
    Exec(sourceFile_,
         u"insert into hires values (1, '31.12.2020'), (2, 'N/A'), (3, '01.02.2021')"_s);
    Exec(targetFile_, u"create table staff (id integer, hired date)"_s);
    Open(u"TableToTable"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"hires"_s);
    Press(Dialog(0), u"btnNext"_s);
    TWizardDlg* target = wizard_->TargetDialog();
    Choose(target, u"cbbDestTable"_s, u"staff"_s);
    auto* grid = Control<QTableWidget>(target, u"grdFields"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    const auto format = [grid](int row) {
        return qobject_cast<QComboBox*>(grid->cellWidget(row, 3))->currentText();
    };
    // The integer column gets no format; the text column gets one suggested from its sample
    // values.
    EXPECT_EQ(format(0), QString());
    EXPECT_EQ(format(1), u"DD.MM.YYYY"_s);
    // The NULLIF value turns the 'N/A' of id 2 into NULL.
    grid->item(1, 4)->setText(u"N/A"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(target));
    // Only the first ten characters, the date part, are compared; a NULL shows as 'null'.
    const QList<QStringList> rows =
        Rows(targetFile_, u"select id, coalesce(substr(hired, 1, 10), 'null') from staff "
                          u"order by id"_s);
    EXPECT_EQ(rows,
              (QList<QStringList>{
                  {u"1"_s, u"2020-12-31"_s}, {u"2"_s, u"null"_s}, {u"3"_s, u"2021-02-01"_s}}));
}

// The buttons that show rows send the statement of their table to the side it lies on: the
// source step's data, the target step's data and count, the convert step's View, and in Tables To
// Tables the item map's "..." of a source table and View Last.
TEST_F(ConvertWizardTest, TheDataButtonsShowTheRowsOfTheirTable) {
    FillSource(5);
    struct Shown {
        TDBObjectFactory* side;
        QString sql;
    };
    std::vector<Shown> shown;
    // The hook replaces the row viewer; it records the side and the statement with spaces
    // collapsed and in lower case, so the checks do not depend on formatting.
    WizardHooks().ShowData = [&shown](QWidget*, TDBObjectFactory* side, const QString& sql) {
        shown.push_back({side, sql.simplified().toLower()});
    };
    // The destructor clears the hook even when an ASSERT ends the test early, so later tests get
    // the real viewer.
    struct HookReset {
        ~HookReset() { WizardHooks().ShowData = nullptr; }
    } reset;

    TableToTableUpToSummary();
    Press(Dialog(0), u"btnShowSourceTableData"_s);
    Press(wizard_->TargetDialog(), u"btnShowTableData"_s);
    Press(wizard_->TargetDialog(), u"btnShowTableCount"_s);
    RunFromSummary();
    Press(wizard_->ConvertDialog(), u"btnView"_s);
    // Four calls: the source data, the target data, the target count, and the convert step's View.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].side, source_.get());
    EXPECT_TRUE(shown[0].sql.startsWith(u"select * from "_s)) << shown[0].sql.toStdString();
    EXPECT_TRUE(shown[0].sql.contains(u"src"_s));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(shown[i].side, target_.get()) << i;
        EXPECT_TRUE(shown[i].sql.contains(u"dst"_s)) << shown[i].sql.toStdString();
    }
    EXPECT_TRUE(shown[2].sql.contains(u"select count("_s)) << shown[2].sql.toStdString();
    EXPECT_TRUE(shown[3].sql.startsWith(u"select * from "_s));
    wizard_.reset();

    shown.clear();
    // A target table named src, so Tables To Tables pairs src with it by name.
    Exec(targetFile_,
         u"create table src (id integer primary key, name varchar(40), amount integer)"_s);
    Open(u"TableSetToTableSet"_s);
    Press(Dialog(0), u"btnNext"_s);
    Press(wizard_->TargetDialog(), u"btnNext"_s);
    auto* grid = Control<QTableWidget>(Dialog(2), u"grdTables"_s);
    // One row, because the source now has only src.
    ASSERT_EQ(grid->rowCount(), 1);
    // The "..." button of the first item row, in column 1 of the map.
    QTest::mouseClick(grid->cellWidget(0, 1)->findChild<QToolButton*>(u"btnViewSource"_s),
                      Qt::LeftButton);
    Press(Dialog(2), u"btnNext"_s);
    Control<QLineEdit>(wizard_->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
    RunFromSummary();
    Press(wizard_->ConvertDialog(), u"btnView"_s);
    // Two calls: the source table from the map, then View Last on the target.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].side, source_.get());
    EXPECT_EQ(shown[1].side, target_.get());
    for (const Shown& one : shown) {
        EXPECT_TRUE(one.sql.startsWith(u"select * from "_s) && one.sql.contains(u"src"_s))
            << one.sql.toStdString();
    }
    EXPECT_EQ(Count(targetFile_, u"src"_s), 5);
}

// A one-line query of 300 characters runs to the convert step, whose status lines then hold
// it; no step grows wider than the screen's free area.
TEST_F(ConvertWizardTest, AWideQueryNeverMakesAStepWiderThanTheScreen) {
    FillSource(20);
    QString sql = u"select id, name, amount from src where id > 0"_s;
    // The same always-true condition is appended until the query has at least 300 characters.
    while (sql.size() < 300) {
        sql += u" and name <> 'no such name at all'"_s;
    }
    Open(u"QueryToTable"_s);
    Control<QPlainTextEdit>(Dialog(0), u"edtSql"_s)->setPlainText(sql);
    Press(Dialog(0), u"btnGetFields"_s);
    Press(Dialog(0), u"btnNext"_s);
    Choose(wizard_->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(wizard_->TargetDialog()));
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 20);
    TConvertDlg* convert = wizard_->ConvertDialog();
    // Pending layout events are handled first, so the geometries read below are the final ones.
    QApplication::processEvents();
    // The available geometry leaves out the screen's panels, the room a dialog really has.
    const QRect room = convert->screen()->availableGeometry();
    for (TWizardDlg* dialog : wizard_->Dialogs()) {
        EXPECT_LE(dialog->frameGeometry().width(), room.width())
            << dialog->objectName().toStdString();
        EXPECT_LE(dialog->minimumSizeHint().width(), room.width())
            << dialog->objectName().toStdString();
    }
    // The whole text is kept for its tool tip.
    EXPECT_TRUE(Control<QLabel>(convert, u"lblNotify"_s)->toolTip().contains(u"no such name"_s));
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"}) {
        QWidget* button = Control<QPushButton>(convert, QLatin1String(name));
        // Each button's right edge, in the dialog's coordinates, must lie inside the dialog.
        EXPECT_LE(button->mapTo(convert, QPoint(button->width(), 0)).x(), convert->width()) << name;
    }
}

// The target step of Tables To Tables lists the target's tables when it opens.
TEST_F(ConvertWizardTest, TablesToTablesTargetStepListsTheTargetsTables) {
    Exec(targetFile_, u"create table orders (id integer)"_s);
    Exec(targetFile_, u"create table items (id integer)"_s);
    Open(u"TableSetToTableSet"_s);
    Press(Dialog(0), u"btnNext"_s);
    ASSERT_TRUE(wizard_->TargetDialog()->isVisible());
    auto* grid = Control<QTableWidget>(wizard_->TargetDialog(), u"grdTableList"_s);
    QStringList listed;
    for (int r = 0; r < grid->rowCount(); ++r) {
        listed.append(grid->item(r, 0)->text());
    }
    // Sorted, because the order of the catalog's list is not fixed; dst is the table made in
    // SetUp.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"dst"_s, u"items"_s, u"orders"_s}));
}

// New on the target step of Query To Table designs the table with the query's column types
// mapped through the type map, not with a text type for every column.
TEST_F(ConvertWizardTest, QueryToTableNewTableKeepsTheQuerysColumnTypes) {
    Exec(sourceFile_, u"create table prices (id integer primary key, price numeric(10,2), "
                      u"label varchar(30))"_s);
    Exec(sourceFile_, u"insert into prices values (1, 12.5, 'a')"_s);
    Open(u"QueryToTable"_s);
    Control<QPlainTextEdit>(Dialog(0), u"edtSql"_s)
        ->setPlainText(u"select id, price, label, price * 2 as twice from prices"_s);
    // Next is pressed without Get Fields; the target step works from the query alone.
    Press(Dialog(0), u"btnNext"_s);
    QStringList designed;
    {
        ModalDriver driver({[&](QWidget* dialog) {
            auto* grid = dialog->findChild<QTableWidget*>(u"grdColumns"_s);
            ASSERT_NE(grid, nullptr);
            for (int row = 0; row < grid->rowCount(); ++row) {
                const auto text = [grid, row](int column) {
                    QTableWidgetItem* item = grid->item(row, column);
                    return item != nullptr ? item->text() : QString();
                };
                designed.append(text(0) + u' ' + text(1));
            }
            // Dismissed, so no table is created; only the designed columns are checked.
            ModalDriver::Dismiss(dialog);
        }});
        Press(wizard_->TargetDialog(), u"btnNewTable"_s);
        EXPECT_EQ(driver.Left(), 0u);
    }
    ASSERT_EQ(designed.size(), 4);
    EXPECT_EQ(designed.value(0), u"id integer"_s);
    EXPECT_EQ(designed.value(1), u"price numeric(10,2)"_s);
    EXPECT_EQ(designed.value(2), u"label varchar(30)"_s);
    // An expression has no declared type: it is typed by the kind of its values.
    EXPECT_TRUE(designed.value(3).startsWith(u"twice "_s)) << designed.value(3).toStdString();
    // Longer than "twice ", so a type follows the name.
    EXPECT_GT(designed.value(3).size(), 6);
}

// A run with refused rows explains itself on the convert step: the item's rows loaded and
// refused, the first error in the database's words, and the log and bad-row files to open.
TEST_F(ConvertWizardTest, TheConvertStepExplainsARunWithRefusedRows) {
    FillSource(20);
    // Amounts are 3, 6, ..., 60; only ids 1 to 9 have amounts below 30, so 9 rows load and 11 are
    // refused.
    Exec(targetFile_, u"create table checked (id integer primary key, name varchar(40), "
                      u"amount integer check (amount < 30))"_s);
    std::vector<QString> opened;
    // The hook records which files the buttons would open, instead of opening them.
    WizardHooks().OpenFile = [&opened](QWidget*, const QString& file) {
        opened.push_back(file);
    };
    struct HookReset {
        ~HookReset() { WizardHooks().OpenFile = nullptr; }
    } reset;
    Open(u"TableToTable"_s);
    Choose(Dialog(0), u"cbbSourceTable"_s, u"src"_s);
    Press(Dialog(0), u"btnNext"_s);
    Choose(wizard_->TargetDialog(), u"cbbDestTable"_s, u"checked"_s);
    Press(wizard_->TargetDialog(), u"btnNext"_s);
    ASSERT_TRUE(wizard_->SummaryDialog()->isVisible());
    EXPECT_EQ(Control<QPushButton>(wizard_->SummaryDialog(), u"btnNext"_s)->text(), u"Start"_s);
    // Up to 50 errors are allowed, so the 11 refusals do not stop the run.
    Control<QSpinBox>(wizard_->SummaryDialog(), u"edtErrorsToAllow"_s)->setValue(50);
    Control<QLineEdit>(wizard_->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
    RunFromSummary();
    ASSERT_EQ(Count(targetFile_, u"checked"_s), 9);

    TConvertDlg* convert = wizard_->ConvertDialog();
    auto* results = Control<QTableWidget>(convert, u"grdResults"_s);
    EXPECT_TRUE(results->isVisible());
    ASSERT_EQ(results->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < results->columnCount(); ++c) {
        row.append(results->item(0, c)->text());
    }
    // The columns are source, state, loaded, refused, skipped, target and verification: Partly,
    // with 9 loaded and 11 refused.
    EXPECT_EQ(row, (QStringList{u"src"_s, u"Partly"_s, u"9"_s, u"11"_s, u"0"_s, u"checked"_s,
                                QString()}));
    // A run that verifies nothing shows no verification column.
    EXPECT_TRUE(results->isColumnHidden(6));
    const QString outcome = Control<QLabel>(convert, u"lblResult"_s)->text();
    EXPECT_TRUE(outcome.startsWith(
        u"Finished with errors: 9 rows loaded into checked, 11 rows refused. First error: "_s))
        << outcome.toStdString();
    // The first error is given in SQLite's own words.
    EXPECT_TRUE(outcome.contains(u"CHECK constraint failed"_s)) << outcome.toStdString();
    EXPECT_FALSE(
        Control<QLabel>(convert, u"lblMessage"_s)->text().startsWith(u"Error, please see log."_s));

    Press(convert, u"btnOpenLog"_s);
    Press(convert, u"btnOpenBadFile"_s);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], logFile_);
    EXPECT_TRUE(opened[1].endsWith(u"_bad.csv"_s)) << opened[1].toStdString();
    // The bad-row file holds the refused rows, one line each.
    EXPECT_EQ(QString::fromUtf8(test::ReadBytes(opened[1])).count(u'\n'), 11);

    // Save Session proposes a name from the source and the target.
    QString proposed;
    {
        ModalDriver driver({[&proposed](QWidget* dialog) {
            proposed = Control<QLineEdit>(dialog, u"edtFileName"_s)->text();
            ModalDriver::Dismiss(dialog);
        }});
        Press(convert, u"btnSaveConfig"_s);
    }
    // The name proposed for the session file joins the source and the target table.
    EXPECT_EQ(proposed, u"src to checked"_s);
}

// Escape on a step the user changed asks before closing the wizard; Enter is Next; each step
// opens where the user had the last one and with its first input focused.
TEST_F(ConvertWizardTest, EscapeAsksOnAChangedWizardAndEnterGoesNext) {
    FillSource(5);
    Open(u"TableToTable"_s);
    TWizardDlg* source = Dialog(0);
    // Nothing chosen yet: Escape closes at once.
    {
        // Left 1 means the handler was not used: no box appeared.
        ModalDriver driver({ModalDriver::Dismiss});
        QTest::keyClick(source, Qt::Key_Escape);
        EXPECT_EQ(driver.Left(), 1u);
    }
    EXPECT_FALSE(wizard_->IsOpen());
    wizard_.reset();

    Open(u"TableToTable"_s);
    source = Dialog(0);
    // The step opens with its first input focused.
    EXPECT_EQ(source->focusWidget(), Control<QComboBox>(source, u"cbbSourceTable"_s));
    Choose(source, u"cbbSourceTable"_s, u"src"_s);
    std::vector<QString> asked;
    {
        ModalDriver driver({[&asked](QWidget* box) {
            asked.push_back(ModalDriver::MessageText(box));
            // No keeps the wizard open on the same step.
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
        }});
        QTest::keyClick(source, Qt::Key_Escape);
        EXPECT_EQ(driver.Left(), 0u);
    }
    EXPECT_EQ(asked, std::vector<QString>{u"Close the wizard? The choices made in it are lost."_s});
    EXPECT_TRUE(wizard_->IsOpen());
    EXPECT_TRUE(source->isVisible());

    // The step is moved, to check that the next step opens at the same place.
    source->setGeometry(QRect(40, 50, 700, 470));
    const QRect placed = source->geometry();
    // Return in the combo box acts as Next.
    QTest::keyClick(Control<QComboBox>(source, u"cbbSourceTable"_s), Qt::Key_Return);
    TWizardDlg* target = wizard_->TargetDialog();
    ASSERT_TRUE(target->isVisible());
    EXPECT_EQ(target->geometry(), placed);
    EXPECT_EQ(target->focusWidget(), Control<QComboBox>(target, u"cbbDestTable"_s));
    // The step list marks the step done.
    EXPECT_TRUE(target->StepList()->item(0)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(target->StepList()->item(1)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(target->StepList()->item(2)->data(Qt::UserRole).toBool());
    EXPECT_EQ(target->StepList()->item(1)->toolTip(), u"Set Target"_s);
    Press(target, u"btnBack"_s);
    EXPECT_EQ(source->geometry(), placed);
    QTest::keyClick(Control<QComboBox>(source, u"cbbSourceTable"_s), Qt::Key_Return);

    asked.clear();
    // Yes this time: the wizard closes after the one question.
    ModalDriver driver({[&asked](QWidget* box) {
        asked.push_back(ModalDriver::MessageText(box));
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    }});
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(wizard_->IsOpen());
}

TEST_F(ConvertWizardTest, StopEndsALongRunEarlyAsPartlyWhileTheWindowAnswers) {
    // 200000 rows, so the run lasts long enough to be stopped midway.
    FillSource(200000);
    TableToTableUpToSummary();
    TConvertDlg* convert = wizard_->ConvertDialog();
    auto* bar = Control<QProgressBar>(convert, u"pbConvert"_s);
    // Stop as soon as the first rows show; a timer of the window thread fires meanwhile.
    bool timerFired = false;
    bool firedWhileRunning = false;
    // The bar changes on the window thread; Stop is disabled once pressed, so this stops the run
    // only once.
    QObject::connect(bar, &QProgressBar::valueChanged, convert, [&](int value) {
        if (value > 0 && Control<QPushButton>(convert, u"btnStop"_s)->isEnabled()) {
            // The zero timer is queued before the stop; it fires only if the window keeps handling
            // events while the run goes on.
            QTimer::singleShot(0, convert, [&] {
                timerFired = true;
                firedWhileRunning = wizard_->IsConverting();
            });
            Press(convert, u"btnStop"_s);
            EXPECT_TRUE(Control<QPushButton>(convert, u"btnClose"_s)->isEnabled());
        }
    });
    RunFromSummary();
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(firedWhileRunning);
    EXPECT_EQ(wizard_->Configuration().Execution().Runner().ItemStates(), QStringList{u"Partly"_s});
    EXPECT_TRUE(Output().contains(u"Stopped"_s)) << Output().toStdString();
    // The label's count must match what really stayed in the table.
    const int kept = Count(targetFile_, u"dst"_s);
    EXPECT_LT(kept, 200000);
    EXPECT_FALSE(Control<QPushButton>(convert, u"btnStop"_s)->isEnabled());
    // The convert step says how many rows stay in the table, and the bar shows the stop.
    EXPECT_EQ(Control<QLabel>(convert, u"lblResult"_s)->text(),
              u"Stopped: "_s + QString::number(kept) + u" rows kept in dst"_s);
    EXPECT_EQ(bar->format(), u"Stopped"_s);
    EXPECT_TRUE(bar->isTextVisible());
}

TEST_F(ConvertWizardTest, ClosingDuringARunStopsAndWaitsBeforeClosing) {
    FillSource(200000);
    TableToTableUpToSummary();
    TConvertDlg* convert = wizard_->ConvertDialog();
    auto* bar = Control<QProgressBar>(convert, u"pbConvert"_s);
    std::vector<QString> questions;
    bool convertingAfterClose = true;
    // The handlers answer in order: Yes to stopping the run, then No to saving the session.
    ModalDriver driver({[&](QWidget* box) {
                            questions.push_back(ModalDriver::MessageText(box));
                            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
                        },
                        [&](QWidget* box) {
                            questions.push_back(ModalDriver::MessageText(box));
                            qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
                        }});
    QSignalSpy closed(wizard_.get(), &TConvertWizard::Closed);
    QObject::connect(bar, &QProgressBar::valueChanged, convert, [&](int value) {
        // closed.isEmpty() makes sure the window is closed only once.
        if (value > 0 && wizard_->IsOpen() && closed.isEmpty()) {
            convert->close();
            // close returns only after the run has stopped, so IsConverting must be false here.
            convertingAfterClose = wizard_->IsConverting();
        }
    });
    Press(wizard_->SummaryDialog(), u"btnNext"_s);
    // Closed can be emitted before wait starts, while Next is still being handled, so a spy that
    // already holds it also counts.
    ASSERT_TRUE(closed.wait(kRunWaitMs) || !closed.isEmpty());
    EXPECT_FALSE(convertingAfterClose);
    EXPECT_FALSE(wizard_->IsOpen());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], u"The conversion is still running. Stop it?"_s);
    EXPECT_TRUE(questions[1].startsWith(u"Save changed session now?\r\n"_s));
    EXPECT_LT(Count(targetFile_, u"dst"_s), 200000);
    wizard_.reset();
}

TEST_F(ConvertWizardTest, ClosingOneDialogClosesEveryDialogOnce) {
    Open(u"TableToTable"_s);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (TWizardDlg* dialog : wizard_->Dialogs()) {
        spies.push_back(std::make_unique<QSignalSpy>(dialog, &TWizardDlg::FormClosed));
    }
    // Cancel on the first step must close every step's dialog, and each one only once.
    Press(Dialog(0), u"btnCancel"_s);
    EXPECT_FALSE(wizard_->IsOpen());
    for (const auto& spy : spies) {
        EXPECT_EQ(spy->count(), 1);
    }
}

// The step captions and lists of every wizard kind, and the dialog of each step.
TEST_F(ConvertWizardTest, EveryKindOpensWithItsSteps) {
    struct Case {
        QString convertType;
        QStringList steps;
        QStringList dialogs;
    };
    const Case cases[] = {
        {u"TableToTable"_s,
         {u"Source"_s, u"Target"_s, u"Summary"_s, u"Convert"_s},
         {u"OpenTableDlg"_s, u"SetTableDlg"_s, u"PreviewSummaryDlg"_s, u"OutputDlg"_s}},
        {u"QueryToTable"_s,
         {u"Source"_s, u"Target"_s, u"Summary"_s, u"Convert"_s},
         {u"OpenQueryDlg"_s, u"SetTableDlg"_s, u"PreviewSummaryDlg"_s, u"OutputDlg"_s}},
        {u"TableSetToTable"_s,
         {u"Open Source"_s, u"Target"_s, u"Summary"_s, u"Convert"_s},
         {u"SelectSourceDBSchemaDlg"_s, u"SetTableDlg"_s, u"PreviewSummaryDlg"_s,
          u"OutputAllDlg"_s}},
        {u"TableSetToTableSet"_s,
         {u"Open Source"_s, u"Target"_s, u"Map"_s, u"Summary"_s, u"Convert"_s},
         {u"SelectSourceDBSchemaDlg"_s, u"SelectDestDBSchemaDlg"_s, u"ItemMapDlg"_s,
          u"SimpleSummaryDlg"_s, u"OutputAllDlg"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.convertType.toStdString());
        Open(c.convertType);
        // Each wizard kind has one dialog per listed step.
        ASSERT_EQ(wizard_->Dialogs().size(), static_cast<size_t>(c.steps.size()));
        for (int i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(Dialog(i)->windowTitle(), c.steps[i]);
            EXPECT_EQ(Dialog(i)->objectName(), c.dialogs[i]);
        }
        EXPECT_TRUE(Dialog(0)->isVisible());
        wizard_->Close();
        wizard_.reset();
    }
}

TEST_F(ConvertWizardTest, SimilarTablesGoIntoOneTable) {
    Exec(sourceFile_, u"create table src2 (id integer primary key, name varchar(40), "
                      u"amount integer)"_s);
    FillSource(20);
    // src2 gets ids 101 to 120, so its keys do not collide with src's 1 to 20 in dst; 20 + 20 = 40
    // rows.
    Exec(sourceFile_, u"insert into src2 select id + 100, name, amount from src"_s);
    Open(u"TableSetToTable"_s);
    TWizardDlg* sets = Dialog(0);
    auto* tables = Control<QTableWidget>(sets, u"grdTableList"_s);
    ASSERT_EQ(tables->rowCount(), 2);
    // With nothing selected, Next must be refused.
    Press(sets, u"btnSelectNone"_s);
    ExpectRefused(sets, u"Please select items."_s);
    Press(sets, u"btnSelectAll"_s);
    Press(sets, u"btnNext"_s);
    ASSERT_TRUE(wizard_->TargetDialog()->isVisible());
    Choose(wizard_->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
    ASSERT_NO_FATAL_FAILURE(RunFrom(wizard_->TargetDialog()));
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 40);
    EXPECT_EQ(wizard_->Configuration().Execution().Runner().ItemStates(),
              (QStringList{u"Success"_s, u"Success"_s}));
}

// Three source tables into a schema: EMP matches emp by name (its columns reordered), src is
// paired with dst by the user, NEW_T is created by the run.
TEST_F(ConvertWizardTest, TablesToTablesPairsMapsCreatesAndRunsAgainFromTheFile) {
    FillSource(20);
    Exec(sourceFile_,
         u"create table EMP (ID integer primary key, ENAME varchar(20), SAL integer)"_s);
    Exec(sourceFile_, u"insert into EMP values (1, 'ann', 100), (2, 'bob', 200), (3, 'cy', 300)"_s);
    Exec(sourceFile_, u"create table NEW_T (k integer, v varchar(10))"_s);
    Exec(sourceFile_, u"insert into NEW_T values (1, 'a'), (2, 'b')"_s);
    Exec(targetFile_,
         u"create table emp (sal integer, ename varchar(20), id integer primary key)"_s);
    Open(u"TableSetToTableSet"_s);
    Press(Dialog(0), u"btnNext"_s);
    TWizardDlg* target = wizard_->TargetDialog();
    ASSERT_TRUE(target->isVisible());
    Press(target, u"btnNext"_s);

    // The item map: one row per table, each matched by name or to be created.
    TWizardDlg* map = Dialog(2);
    ASSERT_TRUE(map->isVisible());
    auto* grid = Control<QTableWidget>(map, u"grdTables"_s);
    // One item row per source table: EMP, NEW_T and src.
    ASSERT_EQ(grid->rowCount(), 3);
    // The grid of the wizard opened last.
    const auto chooser = [&grid](int row) {
        return qobject_cast<QComboBox*>(grid->cellWidget(row, 2));
    };
    // Finds the row of a source table by its name in column 1, because the order is not fixed; -1
    // when it is missing.
    const auto row = [grid](const QString& table) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 1)->text() == table) {
                return r;
            }
        }
        return -1;
    };
    const int emp = row(u"EMP"_s);
    const int newT = row(u"NEW_T"_s);
    const int src = row(u"src"_s);
    ASSERT_GE(std::min({emp, newT, src}), 0);
    // EMP is paired with emp although the capitals differ; the others have no match and are to be
    // created.
    EXPECT_EQ(chooser(emp)->currentText(), u"emp"_s);
    EXPECT_EQ(chooser(newT)->currentText(), u"To Be Created"_s);
    EXPECT_EQ(chooser(src)->currentText(), u"To Be Created"_s);
    // The result columns stay hidden until a run has filled them.
    EXPECT_TRUE(grid->isColumnHidden(4));
    EXPECT_TRUE(grid->isColumnHidden(5));
    const int dst = chooser(src)->findText(u"dst"_s);
    ASSERT_GE(dst, 0);
    chooser(src)->setCurrentIndex(dst);
    // activated is emitted by hand, because setCurrentIndex does not send it.
    Q_EMIT chooser(src)->activated(dst);

    const auto fields = [grid](int r) {
        return qobject_cast<QAbstractButton*>(grid->cellWidget(r, 3));
    };
    {
        // A table still to be created has no fields to map yet.
        QString seen;
        ModalDriver driver({[&seen](QWidget* box) {
            seen = ModalDriver::MessageText(box);
            ModalDriver::Dismiss(box);
        }});
        // NEW_T has no destination yet, so its fields button refuses.
        QTest::mouseClick(fields(newT), Qt::LeftButton);
        EXPECT_EQ(seen, u"You need choice a destination item before config fields."_s);
        EXPECT_EQ(driver.Left(), 0u);
    }
    {
        // EMP's map pairs the columns by name; two columns into one field are refused, then SAL
        // is left out.
        QStringList pairs;
        // The refusal opens inside the dialog's handler: a poller of its own answers it.
        std::vector<QString> refusals;
        // The refusal opens while the fields dialog's handler is still running, so a poller of its
        // own answers it.
        MessageAnswers answers({QMessageBox::Ok}, refusals);
        ModalDriver driver({[&](QWidget* dialog) {
            auto* fieldGrid = Control<QTableWidget>(dialog, u"grdFields"_s);
            EXPECT_EQ(fieldGrid->horizontalHeaderItem(1)->text(), u"Source Field"_s);
            EXPECT_TRUE(fieldGrid->isColumnHidden(4));
            const auto field = [fieldGrid](int r) {
                return qobject_cast<QComboBox*>(fieldGrid->cellWidget(r, 2));
            };
            for (int r = 0; r < fieldGrid->rowCount(); ++r) {
                pairs.append(fieldGrid->item(r, 1)->text() + u"->"_s + field(r)->currentText());
            }
            // SAL (row 2) into ename, the target of row 1, must be refused and leave the dialog
            // open.
            field(2)->setCurrentIndex(field(2)->findText(u"ename"_s));
            QTest::mouseClick(Control<QPushButton>(dialog, u"btnOK"_s), Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible());
            field(2)->setCurrentIndex(field(2)->findText(u"sal"_s));
            // SAL goes back to sal but is unchecked, so no value is loaded into sal; the check
            // reads its NULLs as 'none'.
            fieldGrid->item(2, 0)->setCheckState(Qt::Unchecked);
            QTest::mouseClick(Control<QPushButton>(dialog, u"btnOK"_s), Qt::LeftButton);
        }});
        QTest::mouseClick(fields(emp), Qt::LeftButton);
        EXPECT_EQ(driver.Left(), 0u);
        EXPECT_EQ(pairs, (QStringList{u"ID->id"_s, u"ENAME->ename"_s, u"SAL->sal"_s}));
        EXPECT_EQ(refusals, (std::vector<QString>{
                                u"field #3 should not same as field #2 please change it."_s}));
    }
    ASSERT_NO_FATAL_FAILURE(RunFrom(map));

    const auto checkTarget = [this] {
        EXPECT_EQ(
            Rows(targetFile_, u"select id, ename, coalesce(sal, 'none') from emp order by id"_s),
            (QList<QStringList>{{u"1"_s, u"ann"_s, u"none"_s},
                                {u"2"_s, u"bob"_s, u"none"_s},
                                {u"3"_s, u"cy"_s, u"none"_s}}));
        EXPECT_EQ(Count(targetFile_, u"dst"_s), 20);
        EXPECT_EQ(Rows(targetFile_, u"select k, v from NEW_T order by k"_s),
                  (QList<QStringList>{{u"1"_s, u"a"_s}, {u"2"_s, u"b"_s}}));
    };
    checkTarget();
    // The item grid shows each item's result and rows, and the table made for NEW_T.
    EXPECT_FALSE(grid->isColumnHidden(4));
    EXPECT_FALSE(grid->isColumnHidden(5));
    // Each item succeeded with its own rows: emp 3, NEW_T 2 and src into dst 20.
    for (const auto& [r, rows] : {std::pair{emp, 3}, {newT, 2}, {src, 20}}) {
        EXPECT_EQ(grid->item(r, 4)->text(), u"Success"_s) << r;
        EXPECT_EQ(grid->item(r, 5)->text(), QString::number(rows)) << r;
    }
    // After the run, the chooser names the table that was created.
    EXPECT_EQ(chooser(newT)->currentText(), u"NEW_T"_s);
    EXPECT_EQ(Control<QPushButton>(wizard_->ConvertDialog(), u"btnView"_s)->text(), u"View Last"_s);
    // The convert step shows the same results without going back.
    auto* results = Control<QTableWidget>(wizard_->ConvertDialog(), u"grdResults"_s);
    ASSERT_EQ(results->rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < results->rowCount(); ++r) {
        shown.append(results->item(r, 0)->text() + u' ' + results->item(r, 1)->text() + u' ' +
                     results->item(r, 2)->text() + u' ' + results->item(r, 5)->text());
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"EMP Success 3 emp"_s, u"NEW_T Success 2 NEW_T"_s,
                                  u"src Success 20 dst"_s}));
    // 3 + 2 + 20 = 25 rows over the three items.
    EXPECT_EQ(Control<QLabel>(wizard_->ConvertDialog(), u"lblResult"_s)->text(),
              u"Finished: 25 rows loaded into 3 tables."_s);

    const QString saved = folder_.filePath(u"all.ula"_s);
    SaveSession(wizard_.get(), saved);
    ASSERT_TRUE(QFile::exists(saved));
    wizard_->Close();
    wizard_.reset();

    // The file reopens with the pairs as they were run.
    wizard_ = CreateConvertWizard(u"TableSetToTableSet"_s, environment_);
    wizard_->LoadSessionFile(saved);
    ASSERT_TRUE(wizard_->SummaryDialog()->isVisible());
    grid = Control<QTableWidget>(Dialog(2), u"grdTables"_s);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(chooser(emp)->currentText(), u"emp"_s);
    EXPECT_EQ(chooser(newT)->currentText(), u"NEW_T"_s);
    EXPECT_EQ(chooser(src)->currentText(), u"dst"_s);
    wizard_->Close();
    wizard_.reset();

    // The command line runs the file to the same result (every table replaced).
    QString stdErr;
    // No table is emptied first; each is replaced, so the rows must come out the same again.
    const int code =
        test::RunTarnwell({u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                           u"source_database="_s + sourceFile_, u"target_database="_s + targetFile_,
                           u"session="_s + saved, u"logfile="_s + folder_.filePath(u"cmd.log"_s)},
                          folder_.path(), &stdErr);
    EXPECT_EQ(code, 0) << stdErr.toStdString();
    checkTarget();
}

// "Part" shows the row controls and stores its numbers; "All" hides them and stores no limit; a
// session saved with "Part" reopens with them shown and filled.
TEST_F(ConvertWizardTest, ConvertRowsPartLimitsTheRunAndComesBackFromTheFile) {
    FillSource(100);
    TableToTableUpToSummary();
    TSummaryDlg* summary = wizard_->SummaryDialog();
    auto* rows = Control<QSpinBox>(summary, u"edtConvertRows"_s);
    auto* skip = Control<QSpinBox>(summary, u"edtSkipRows"_s);
    Choose(summary, u"cbbConvertRows"_s, u"Part"_s);
    EXPECT_TRUE(rows->isVisible());
    EXPECT_TRUE(skip->isVisible());
    EXPECT_TRUE(Control<QLabel>(summary, u"lblSkipRows"_s)->isVisible());
    // Skip 10 and take 30: ids 11 to 40, 30 rows in all.
    rows->setValue(30);
    skip->setValue(10);
    RunFromSummary();
    EXPECT_EQ(Rows(targetFile_, u"select min(id), max(id), count(*) from dst"_s),
              (QList<QStringList>{{u"11"_s, u"40"_s, u"30"_s}}));

    const QString saved = folder_.filePath(u"part.uld"_s);
    {
        ModalDriver driver({[&saved](QWidget* dialog) {
            test::Enter(dialog, u"edtFileName"_s, saved);
            QTest::mouseClick(Control<QPushButton>(dialog, u"btnOK"_s), Qt::LeftButton);
        }});
        Press(wizard_->ConvertDialog(), u"btnSaveConfig"_s);
    }
    wizard_->Close();
    wizard_ = CreateConvertWizard(u"TableToTable"_s, environment_);
    wizard_->LoadSessionFile(saved);
    summary = wizard_->SummaryDialog();
    EXPECT_EQ(Control<QComboBox>(summary, u"cbbConvertRows"_s)->currentText(), u"Part"_s);
    EXPECT_TRUE(Control<QSpinBox>(summary, u"edtConvertRows"_s)->isVisible());
    EXPECT_EQ(Control<QSpinBox>(summary, u"edtConvertRows"_s)->value(), 30);
    EXPECT_EQ(Control<QSpinBox>(summary, u"edtSkipRows"_s)->value(), 10);

    // Back to All: the spin boxes are hidden but still hold 30 and 10.
    Choose(summary, u"cbbConvertRows"_s, u"All"_s);
    EXPECT_FALSE(Control<QSpinBox>(summary, u"edtConvertRows"_s)->isVisible());
    Exec(targetFile_, u"delete from dst"_s);
    Control<QLineEdit>(summary, u"edtLogFile"_s)->setText(logFile_);
    RunFromSummary();
    // "All" loads every row, whatever the hidden spin boxes still hold.
    EXPECT_EQ(wizard_->Session().RowsSelect().LoadRows, 0);
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 100);
}

// "Verify the copy after loading" on the summary step compares the rows of the rows selection
// with the table after the load, shows the result in the item's row of the convert step, and is
// stored in the session and comes back from it.
TEST_F(ConvertWizardTest, TheSummaryStepVerifiesTheCopyAndStoresTheChoice) {
    FillSource(100);
    TableToTableUpToSummary();
    TSummaryDlg* summary = wizard_->SummaryDialog();
    auto* verify = Control<QCheckBox>(summary, u"chkVerify"_s);
    EXPECT_EQ(verify->text(), u"Verify the copy after loading"_s);
    EXPECT_FALSE(verify->isChecked());
    verify->setChecked(true);
    Choose(summary, u"cbbConvertRows"_s, u"Part"_s);
    Control<QSpinBox>(summary, u"edtConvertRows"_s)->setValue(30);
    Control<QSpinBox>(summary, u"edtSkipRows"_s)->setValue(10);
    RunFromSummary();
    auto* results = Control<QTableWidget>(wizard_->ConvertDialog(), u"grdResults"_s);
    ASSERT_EQ(results->rowCount(), 1);
    ASSERT_EQ(results->columnCount(), 7);
    EXPECT_EQ(results->horizontalHeaderItem(6)->text(), u"Verification"_s);
    EXPECT_FALSE(results->isColumnHidden(6));
    EXPECT_EQ(results->item(0, 1)->text(), u"Success"_s);
    // The ten rows the selection skipped are counted apart from the loaded ones.
    EXPECT_EQ(results->item(0, 2)->text(), u"30"_s);
    // Column 4 is the skipped count: the 10 rows the selection passed over.
    EXPECT_EQ(results->item(0, 4)->text(), u"10"_s);
    EXPECT_EQ(Control<QLabel>(wizard_->ConvertDialog(), u"lblResult"_s)->text(),
              u"Finished: 30 rows loaded into dst, 10 rows skipped."_s);
    // 30 rows of 3 columns were compared.
    EXPECT_EQ(results->item(0, 6)->text(), u"Verified: 30 rows, 3 columns, checksums equal"_s);

    const QString saved = folder_.filePath(u"verified.uld"_s);
    {
        ModalDriver driver({[&saved](QWidget* dialog) {
            test::Enter(dialog, u"edtFileName"_s, saved);
            QTest::mouseClick(Control<QPushButton>(dialog, u"btnOK"_s), Qt::LeftButton);
        }});
        Press(wizard_->ConvertDialog(), u"btnSaveConfig"_s);
    }
    // The choice is stored in the session file as its own CR LF line.
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(saved)).contains(u"\r\nVerify=1\r\n"_s));
    wizard_->Close();
    wizard_ = CreateConvertWizard(u"TableToTable"_s, environment_);
    wizard_->LoadSessionFile(saved);
    EXPECT_TRUE(Control<QCheckBox>(wizard_->SummaryDialog(), u"chkVerify"_s)->isChecked());
}

// The main window's wizard action opens the wizard over the window's sides and waits for it; the
// main window closed during a run stops the run, waits for it and then closes.
TEST_F(ConvertWizardTest, MainWindowWaitsForItsWizardAndClosesItDuringARun) {
    FillSource(200000);
    auto sides = std::make_unique<OwnedDBSides>(u"SQLite"_s, u"SQLite"_s);
    ASSERT_TRUE(
        sides->Factory(LogonSide::Source)->LogonFromParams({u"source_database="_s + sourceFile_}));
    ASSERT_TRUE(
        sides->Factory(LogonSide::Target)->LogonFromParams({u"target_database="_s + targetFile_}));
    // The form takes the sides over; both were logged on beforehand.
    TMainForm form(std::move(sides));
    // No logon dialog at show; the sides are already logged on.
    form.SetLogonOnShow(false);
    form.UpdateLogonState();
    form.show();
    ASSERT_TRUE(form.LoggedOn());

    // The wizard's own steps are modal here: only the message boxes are answered.
    std::vector<QString> questions;
    // Yes answers "Stop it?" and No answers the question about saving the session.
    MessageAnswers answers({QMessageBox::Yes, QMessageBox::No}, questions);
    bool modal = false;
    bool closedWhileRunning = true;
    // A zero timer, because the action does not return until the wizard has ended; the timer fires
    // inside the wizard's modal loop.
    QTimer::singleShot(0, &form, [&] {
        TConvertWizard* wizard = form.CurrentWizard();
        ASSERT_NE(wizard, nullptr);
        TWizardDlg* source = wizard->Dialogs().front();
        modal = source->isVisible() && source->windowModality() == Qt::ApplicationModal;
        Choose(source, u"cbbSourceTable"_s, u"src"_s);
        Press(source, u"btnNext"_s);
        Choose(wizard->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
        Press(wizard->TargetDialog(), u"btnNext"_s);
        Control<QLineEdit>(wizard->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
        auto* bar = Control<QProgressBar>(wizard->ConvertDialog(), u"pbConvert"_s);
        // The main window is closed on the first progress of the run.
        QObject::connect(bar, &QProgressBar::valueChanged, &form,
                         [&form, &closedWhileRunning](int value) {
                             if (value > 0 && form.isVisible()) {
                                 form.close();
                                 closedWhileRunning = form.CurrentWizard() != nullptr &&
                                                      form.CurrentWizard()->IsConverting();
                             }
                         });
        Press(wizard->SummaryDialog(), u"btnNext"_s);
    });
    // trigger returns only after the wizard and the run have ended.
    form.Action(u"actTableToTable"_s)->trigger();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_EQ(form.CurrentWizard(), nullptr);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], u"The conversion is still running. Stop it?"_s);
    EXPECT_LT(Count(targetFile_, u"dst"_s), 200000);
}

// A wizard opened while a table is selected in the source tree starts with that table as its
// source and the target table of the same name; closing it asks nothing, the user changed nothing.
TEST_F(ConvertWizardTest, AWizardFromTheTreeStartsWithTheSelectedTable) {
    FillSource(3);
    Exec(targetFile_, u"create table src (id integer primary key, name varchar(40), "
                      u"amount integer)"_s);
    auto sides = std::make_unique<OwnedDBSides>(u"SQLite"_s, u"SQLite"_s);
    ASSERT_TRUE(
        sides->Factory(LogonSide::Source)->LogonFromParams({u"source_database="_s + sourceFile_}));
    ASSERT_TRUE(
        sides->Factory(LogonSide::Target)->LogonFromParams({u"target_database="_s + targetFile_}));
    TMainForm form(std::move(sides));
    form.SetLogonOnShow(false);
    form.UpdateLogonState();
    form.show();
    TDBObjectView& tree = form.ObjectView(LogonSide::Source);
    // The folder that lists the source's tables.
    const QModelIndex tables = tree.Model()->FolderIndex(DBObjectTreeModel::Node::Tables);
    QModelIndex chosen;
    for (int row = 0; row < tree.Model()->rowCount(tables); ++row) {
        const QModelIndex index = tree.Model()->index(row, 0, tables);
        if (index.data().toString() == u"src"_s) {
            chosen = index;
        }
    }
    ASSERT_TRUE(chosen.isValid());
    // Selecting src in the tree makes it the selected table the wizard starts from.
    tree.Tree()->setCurrentIndex(chosen);
    ASSERT_EQ(tree.GetSelectedTable(), u"src"_s);

    QString sourceTable;
    QString targetTable;
    QTimer::singleShot(0, &form, [&] {
        TConvertWizard* wizard = form.CurrentWizard();
        ASSERT_NE(wizard, nullptr);
        TWizardDlg* source = wizard->Dialogs().front();
        sourceTable = Control<QComboBox>(source, u"cbbSourceTable"_s)->currentText();
        targetTable = Control<QComboBox>(wizard->TargetDialog(), u"cbbDestTable"_s)->currentText();
        // Left 1 means Escape closed the wizard without a box, because the user changed nothing.
        ModalDriver driver({ModalDriver::Dismiss});
        QTest::keyClick(source, Qt::Key_Escape);
        EXPECT_EQ(driver.Left(), 1u);
    });
    form.Action(u"actTableToTable"_s)->trigger();
    EXPECT_EQ(form.CurrentWizard(), nullptr);
    EXPECT_EQ(sourceTable, u"src"_s);
    EXPECT_EQ(targetTable, u"src"_s);
}

// Each of the four wizards from the main window, with its session saved; the command line then
// runs each file into the emptied tables to the same rows. Table To Table copies 100,000 rows into
// a table the destination step creates.
TEST_F(ConvertWizardTest, EveryWizardRunsFromTheMainWindowAndItsSessionAgainFromTheCommandLine) {
    FillSource(100000);
    for (const char* table : {"t1", "t2", "t3"}) {
        Exec(sourceFile_, u"create table "_s + QLatin1String(table) +
                              u" (id integer primary key, name varchar(40), amount integer)"_s);
    }
    // t1 gets 10 rows, t2 20 and t3 30.
    Exec(sourceFile_, u"insert into t1 select * from src where id <= 10"_s);
    Exec(sourceFile_, u"insert into t2 select * from src where id between 11 and 30"_s);
    Exec(sourceFile_, u"insert into t3 select * from src where id between 31 and 60"_s);
    // The target has merged, t1 and t2; t3 is missing, so Tables To Tables has to create it.
    for (const char* table : {"merged", "t1", "t2"}) {
        Exec(targetFile_, u"create table "_s + QLatin1String(table) +
                              u" (id integer primary key, name varchar(40), amount integer)"_s);
    }
    auto sides = std::make_unique<OwnedDBSides>(u"SQLite"_s, u"SQLite"_s);
    ASSERT_TRUE(
        sides->Factory(LogonSide::Source)->LogonFromParams({u"source_database="_s + sourceFile_}));
    ASSERT_TRUE(
        sides->Factory(LogonSide::Target)->LogonFromParams({u"target_database="_s + targetFile_}));
    TMainForm form(std::move(sides));
    form.SetLogonOnShow(false);
    form.UpdateLogonState();
    form.show();

    // Checks only the named tables and unchecks the rest; column 1 of the list holds the table
    // name.
    const auto tickOnly = [](QWidget* dialog, const QStringList& names) {
        auto* grid = Control<QTableWidget>(dialog, u"grdTableList"_s);
        for (int r = 0; r < grid->rowCount(); ++r) {
            grid->item(r, 0)->setCheckState(
                names.contains(grid->item(r, 1)->text()) ? Qt::Checked : Qt::Unchecked);
        }
    };
    struct Case {
        const char* action;
        QString file;
        QStringList tables;
        std::function<void(TConvertWizard*)> upToSummary;
    };
    const std::vector<Case> cases = {
        {"actTableToTable",
         u"one.uld"_s,
         {u"src"_s},
         [](TConvertWizard* wizard) {
             TWizardDlg* source = wizard->Dialogs().front();
             Choose(source, u"cbbSourceTable"_s, u"src"_s);
             Press(source, u"btnNext"_s);
             // OK in the create-table dialog through a zero timer, then the box that reports the
             // new table is dismissed.
             ModalDriver driver({[](QWidget* dialog) {
                                     auto* ok = Control<QPushButton>(dialog, u"OKBtn"_s);
                                     QTimer::singleShot(
                                         0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
                                 },
                                 ModalDriver::Dismiss});
             Press(wizard->TargetDialog(), u"btnNewTable"_s);
             EXPECT_EQ(driver.Left(), 0u);
             EXPECT_EQ(Control<QComboBox>(wizard->TargetDialog(), u"cbbDestTable"_s)->currentText(),
                       u"src"_s);
             Press(wizard->TargetDialog(), u"btnNext"_s);
         }},
        {"actQueryToTable",
         u"query.uld"_s,
         {u"dst"_s},
         [](TConvertWizard* wizard) {
             TWizardDlg* source = wizard->Dialogs().front();
             Control<QPlainTextEdit>(source, u"edtSql"_s)
                 ->setPlainText(u"select id, name, amount from src where id <= 500;"_s);
             Press(source, u"btnNext"_s);
             Choose(wizard->TargetDialog(), u"cbbDestTable"_s, u"dst"_s);
             Choose(wizard->TargetDialog(), u"cbbLoadType"_s, u"Replace"_s);
             Press(wizard->TargetDialog(), u"btnNext"_s);
         }},
        {"actTablesToTable",
         u"similar.uls"_s,
         {u"merged"_s},
         [&tickOnly](TConvertWizard* wizard) {
             tickOnly(wizard->Dialogs().front(), {u"t1"_s, u"t2"_s, u"t3"_s});
             Press(wizard->Dialogs().front(), u"btnNext"_s);
             Choose(wizard->TargetDialog(), u"cbbDestTable"_s, u"merged"_s);
             Choose(wizard->TargetDialog(), u"cbbLoadType"_s, u"Replace"_s);
             Press(wizard->TargetDialog(), u"btnNext"_s);
         }},
        {"actTablesToTables",
         u"all.ula"_s,
         {u"t1"_s, u"t2"_s, u"t3"_s},
         [&tickOnly](TConvertWizard* wizard) {
             tickOnly(wizard->Dialogs().front(), {u"t1"_s, u"t2"_s, u"t3"_s});
             Press(wizard->Dialogs().front(), u"btnNext"_s);
             Press(wizard->TargetDialog(), u"btnNext"_s);
             auto* grid = Control<QTableWidget>(wizard->Dialogs().at(2), u"grdTables"_s);
             QStringList pairs;
             for (int r = 0; r < grid->rowCount(); ++r) {
                 pairs.append(grid->item(r, 1)->text() + u"->"_s +
                              qobject_cast<QComboBox*>(grid->cellWidget(r, 2))->currentText());
             }
             // t1 and t2 match by name; t3 has no match yet.
             EXPECT_EQ(pairs, (QStringList{u"t1->t1"_s, u"t2->t2"_s, u"t3->To Be Created"_s}));
             Press(wizard->Dialogs().at(2), u"btnNext"_s);
         }},
    };
    // Count, sums and the largest name make a short fingerprint of each table to compare with the
    // command-line run.
    const auto snapshot = [this](const QStringList& tables) {
        QList<QStringList> rows;
        for (const QString& table : tables) {
            rows += Rows(targetFile_,
                         u"select count(*), sum(id), sum(amount), max(name) from "_s + table);
        }
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString saved = folder_.filePath(c.file);
        int barMoves = 0;
        QTimer::singleShot(0, &form, [&] {
            TConvertWizard* wizard = form.CurrentWizard();
            ASSERT_NE(wizard, nullptr);
            c.upToSummary(wizard);
            // If a step refused, the summary is not visible; the run is skipped, the wizard is
            // closed, and the file check below fails.
            if (wizard->SummaryDialog()->isVisible()) {
                Control<QLineEdit>(wizard->SummaryDialog(), u"edtLogFile"_s)->setText(logFile_);
                auto* bar = Control<QProgressBar>(wizard->ConvertDialog(), u"pbConvert"_s);
                QObject::connect(bar, &QProgressBar::valueChanged, &form,
                                 [&barMoves] { ++barMoves; });
                QSignalSpy finished(wizard, &TConvertWizard::ConvertFinished);
                Press(wizard->SummaryDialog(), u"btnNext"_s);
                // wait runs a nested event loop inside the wizard's own.
                EXPECT_TRUE(finished.wait(kRunWaitMs));
                SaveSession(wizard, saved);
            }
            wizard->Close();
        });
        form.Action(QLatin1String(c.action))->trigger();
        ASSERT_EQ(form.CurrentWizard(), nullptr);
        ASSERT_TRUE(QFile::exists(saved));
        // The bar moves along with the rows, not once at the end.
        EXPECT_GT(barMoves, 1);
        const QList<QStringList> ran = snapshot(c.tables);
        // Only this case's tables are emptied, so the command-line run has to rebuild them.
        for (const QString& table : c.tables) {
            Exec(targetFile_, u"delete from "_s + table);
        }
        QString stdErr;
        const int code = test::RunTarnwell(
            {u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
             u"source_database="_s + sourceFile_, u"target_database="_s + targetFile_,
             u"session="_s + saved, u"logfile="_s + folder_.filePath(u"cmd.log"_s)},
            folder_.path(), &stdErr);
        EXPECT_EQ(code, 0) << stdErr.toStdString();
        EXPECT_EQ(snapshot(c.tables), ran);
    }
    // src holds all 100000 rows, dst 500, merged 10 + 20 + 30 = 60, and the created t3 its 30.
    EXPECT_EQ(Count(targetFile_, u"src"_s), 100000);
    EXPECT_EQ(Count(targetFile_, u"dst"_s), 500);
    EXPECT_EQ(Count(targetFile_, u"merged"_s), 60);
    EXPECT_EQ(Count(targetFile_, u"t3"_s), 30);
    const QString log = QString::fromUtf8(test::ReadBytes(logFile_));
    EXPECT_TRUE(log.contains(u"100000 records"_s));
}
} // namespace
} // namespace tarnwell

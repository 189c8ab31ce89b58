/*
 * Builds the list of sample windows that the screenshot tool renders and the gallery tests check,
 * each entry pairing a file-safe name with a function that makes a new window. Windows that need
 * data get it from SQLite files in temporary folders. SampleDatabase keeps one folder for the
 * whole process. GallerySample holds a folder, a side factory, a table creator and logon options
 * as a QObject child of its window, so they are freed with it. Wizard steps come from WizardStep,
 * which fills whichever named controls a dialog has; step-specific functions then add grids, views
 * and run results on top. Samples with a run wait in a local event loop until it ends, so the
 * picture shows the result.
 */
#include "screenshots/WindowGallery.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "db/OracleDBLogonOption.h"
#include "db/SqliteDBLogonOption.h"
#include "db/TableInfo.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"
#include "session/BatchOptions.h"
#include "session/ItemMapText.h"
#include "ui/dialogs/BatchFileCreateDlg.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/dialogs/ScheduleTaskDlg.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/dialogs/StartTaskDlg.h"
#include "ui/dialogs/TextViewerDlg.h"
#include "ui/ErrorBox.h"
#include "ui/logon/DB2LogonForm.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/PairlinkLogonForm.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/DBInfoDlg.h"
#include "ui/main/DBSides.h"
#include "ui/main/LogViewerForm.h"
#include "ui/main/MainForm.h"
#include "ui/main/TabRenameDlg.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlMessageForm.h"
#include "ui/sql/ViewDataForm.h"
#include "ui/wizard/FieldMapController.h"
#include "ui/wizard/ItemMapController.h"
#include "ui/wizard/MapFieldsDlg.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardDlg.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>

namespace tarnwell {

namespace {

// Keeps the sides of a dialog that is shown without the application object; freed with it,
// after the dialog's own members.
class SidesKeeper : public QObject {
public:
    // Takes ownership of the sides; the parent may be null at first and set later, as LogonDialog
    // does once the dialog exists.
    SidesKeeper(std::unique_ptr<DBSides> sides, QObject* parent)
        : QObject(parent), sides_(std::move(sides)) {}
    // Dereferences sides_ unchecked, so the keeper must be given non-null sides.
    DBSides& Sides() const { return *sides_; }

private:
    std::unique_ptr<DBSides> sides_;
};

// An SQLite database with a table, in a folder that lasts as long as the process.
QString SampleDatabase(const QString& name, const QString& table) {
    // Static, so the folder and every file made in it stay until the process ends; the source and
    // target files of the main window live in it side by side.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(path);
    connection.SetSpecificOption(QStringLiteral("CreateDatabase"), QStringLiteral("True"));
    connection.Open();
    // The if-not-exists forms let the same file be set up again in one process, as when the
    // gallery is walked by more than one test, without the statements failing on objects already
    // there. For table customers, this gives customers, orders with a customers_id column, and the
    // view customers_names.
    connection.ExecSql(QStringLiteral("create table if not exists ") + table +
                       QStringLiteral(" (id integer primary key, name varchar(40))"));
    // Something for the object tree's two folders.
    connection.ExecSql(
        QStringLiteral("create table if not exists orders (id integer primary key, ") + table +
        QStringLiteral("_id integer, amount decimal(10,2))"));
    connection.ExecSql(QStringLiteral("create view if not exists ") + table +
                       QStringLiteral("_names as select name from ") + table);
    connection.Close();
    return path;
}

std::unique_ptr<QWidget> MainWindow(bool loggedOn) {
    // Kinds are registered before any side is made from a kind name; this runs again on every
    // window built this way, so repeated calls must be harmless.
    RegisterDatabaseKinds();
    // Both sides use SQLite, so the logged-on picture needs nothing but local files.
    auto sides = std::make_unique<OwnedDBSides>(QStringLiteral("SQLite"), QStringLiteral("SQLite"));
    if (loggedOn) {
        // Each side logs on from one parameter naming its own file, and the two files hold
        // differently named sample tables.
        sides->Factory(LogonSide::Source)
            ->LogonFromParams(
                {QStringLiteral("source_database=") +
                 SampleDatabase(QStringLiteral("source.db"), QStringLiteral("customers"))});
        sides->Factory(LogonSide::Target)
            ->LogonFromParams(
                {QStringLiteral("target_database=") +
                 SampleDatabase(QStringLiteral("target.db"), QStringLiteral("clients"))});
    }
    auto form = std::make_unique<TMainForm>(std::move(sides));
    form->SetLogonOnShow(false);
    // With logon done, the form is brought in line with the sides; otherwise Logoff puts it in the
    // logged-off state.
    if (loggedOn) {
        form->UpdateLogonState();
    } else {
        form->Logoff();
    }
    return form;
}

std::unique_ptr<QWidget> LogonDialog(const QString& sourceKind, const QString& targetKind,
                                     LogonSide shown) {
    RegisterDatabaseKinds();
    // The keeper is made first, without a parent, because the dialog needs the sides when it is
    // built; it is handed to the dialog right after, which ties the sides' life to the dialog.
    auto* keeper = new SidesKeeper(std::make_unique<OwnedDBSides>(sourceKind, targetKind), nullptr);
    auto dialog = std::make_unique<TPairlinkLogonForm>(keeper->Sides());
    keeper->setParent(dialog.get());
    // Page 0 is the source side and page 1 the target, so one pair of kinds gives two pictures.
    dialog->Pages()->setCurrentIndex(shown == LogonSide::Source ? 0 : 1);
    return dialog;
}

// Keeps what a sample window works on (a database file, a side's factory, logon options) for
// as long as the window lives.
class GallerySample : public QObject {
public:
    // Owned through its QObject parent, so what it holds lives exactly as long as that window;
    // pass null and set the parent later when the window is made after the holder.
    explicit GallerySample(QObject* owner) : QObject(owner) {}

    // A side logged on to a new SQLite file holding a small sample table.
    TDBObjectFactory* SqliteSide() {
        RegisterDatabaseKinds();
        // Each holder has its own temporary folder, so the fixed file name never clashes between
        // windows; call this at most once per holder, since the create table below has no
        // if-not-exists.
        const QString file = dir.filePath(QStringLiteral("sample.db"));
        // Opening for writing makes an empty file; the temporary QFile closes it at the end of the
        // statement, before the factory logs on to it.
        QFile(file).open(QIODevice::WriteOnly);
        // The holder keeps the factory, so the raw pointer handed to the window stays valid while
        // the window lives.
        factory = std::make_unique<TDBObjectFactory>(QStringLiteral("SQLite"));
        factory->LogonFromParams({QStringLiteral("sqlite_database=") + file});
        access::Connection& connection = *factory->GetConnection();
        connection.ExecSql(
            QStringLiteral("create table employees (id integer primary key, name varchar(40), "
                           "department varchar(20), salary decimal(10,2), hired date)"));
        // Four rows with text, decimal and date values, enough for the query and data windows to
        // show several rows and columns.
        connection.ExecSql(QStringLiteral(
            "insert into employees values (1, 'Ada Lovelace', 'Research', 5200.00, "
            "'2019-03-01'), (2, 'Grace Hopper', 'Compilers', 6100.50, '2017-11-15'), "
            "(3, 'Alan Turing', 'Research', 5900.00, '2018-06-23'), (4, 'Edsger Dijkstra', "
            "'Algorithms', 5750.25, '2020-01-07')"));
        return factory.get();
    }

    // Declared first, so it is destroyed last, after the factory that uses the database file
    // inside it.
    QTemporaryDir dir;
    std::unique_ptr<TDBObjectFactory> factory;
    // Kept here because the create-table dialog is only given a raw pointer to it.
    std::unique_ptr<TTableCreator> creator;
    // The batch options are given pointers to these two, so they live in the holder rather than on
    // a caller's stack.
    TOracleDBLogonOption source;
    TSqliteDBLogonOption target;
};

// Waits until the signal came, so the picture shows the finished result.
template <class T, class Signal> void WaitFor(T* object, Signal signal) {
    // Blocks in a nested loop until the signal arrives; the signal must come from the event loop
    // after the connect, since one sent earlier is missed and exec would never return.
    QEventLoop loop;
    QObject::connect(object, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<QWidget> SampleSqlWindow() {
    auto form = std::make_unique<TSqlForm>();
    // A child of the form, so the database and factory outlive every use by the form and go with
    // it.
    auto* sample = new GallerySample(form.get());
    form->SetFactory(sample->SqliteSide());
    form->SetSqlText(QStringLiteral("-- Employees by salary\n"
                                    "select id, name, department, salary, hired\n"
                                    "  from employees\n"
                                    " where salary > 5000 /* monthly */\n"
                                    " order by salary desc;"));
    // The query is started before the wait; RunFinished ends the loop, so the grab comes after the
    // run.
    form->RunSql();
    WaitFor(form.get(), &TSqlForm::RunFinished);
    return form;
}

std::unique_ptr<QWidget> SampleViewData() {
    auto form = std::make_unique<TViewDataForm>();
    auto* sample = new GallerySample(form.get());
    form->SetFactory(sample->SqliteSide());
    // Opened ends the wait, as RunFinished does for the SQL window.
    form->OpenData(QStringLiteral("select * from employees"));
    WaitFor(form.get(), &TViewDataForm::Opened);
    return form;
}

// The create-table dialog over the sample database: a design being made, its SQL, or the
// structure of the sample table in view-only mode.
enum class CreateTableSample { Design, Sql, Structure };

// All three samples log on to a new sample file and hand the dialog a creator kept by the holder;
// they differ in setup order and in what is loaded.
std::unique_ptr<QWidget> SampleCreateTable(CreateTableSample sample) {
    auto dialog = std::make_unique<TCreateTableDlg>();
    auto* holder = new GallerySample(dialog.get());
    TDBObjectFactory* side = holder->SqliteSide();
    holder->creator = CreateTableCreator(QStringLiteral("SQLite"));
    TDBDictionary* dictionary = side->GetDictionary();
    if (sample == CreateTableSample::Structure) {
        // View-only is set before anything else, then the same creator and schemas as a design,
        // then the real employees table read back from the dictionary.
        dialog->SetViewOnly();
        dialog->SetTableCreator(holder->creator.get());
        dialog->SetSchemas(dictionary);
        dialog->LoadTableInfo(dictionary->GetTableInfo(QString(), QStringLiteral("employees")));
        return dialog;
    }
    dialog->SetTableCreator(holder->creator.get());
    dialog->SetSchemas(dictionary);
    // A table that does not exist in the file; columns and types are paired by index, id with
    // integer through amount with decimal(12,2), so the two lists must keep the same length.
    TTableInfo design(QString(), QStringLiteral("orders"));
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("customer"),
                                 QStringLiteral("ordered"), QStringLiteral("status"),
                                 QStringLiteral("amount")};
    const QStringList types = {QStringLiteral("integer"), QStringLiteral("varchar(80)"),
                               QStringLiteral("timestamp"), QStringLiteral("varchar(20)"),
                               QStringLiteral("decimal(12,2)")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        design.Columns().append(columns[i]);
        design.Types().SetValue(columns[i], types[i]);
    }
    // id becomes the key and not null; ordered and status get defaults.
    design.SetPrimaryKey(QStringLiteral("id"), true);
    design.SetNotNull(QStringLiteral("id"), true);
    design.SetDefault(QStringLiteral("ordered"), QStringLiteral("CURRENT_TIMESTAMP"));
    design.SetDefault(QStringLiteral("status"), QStringLiteral("it's new"));
    // Indexes are keyed by name in two maps, one for columns and one for kind: ix_customer is
    // non-unique on customer, ux_status unique on customer and status.
    design.IndexColumns().SetValue(QStringLiteral("ix_customer"), QStringLiteral("customer"));
    design.IndexKinds().SetValue(QStringLiteral("ix_customer"), QStringLiteral("NON_UNIQUE"));
    design.IndexColumns().SetValue(QStringLiteral("ux_status"), QStringLiteral("customer,status"));
    design.IndexKinds().SetValue(QStringLiteral("ux_status"), QStringLiteral("UNIQUE"));
    dialog->LoadTableInfo(design);
    // Only the SQL sample switches to the SQL view, and only after the design is loaded.
    if (sample == CreateTableSample::Sql) {
        dialog->ShowSql();
    }
    return dialog;
}

std::unique_ptr<QWidget> SampleBatchDialog() {
    // The holder starts without a parent because the dialog is made after it; once the dialog
    // exists it becomes the holder's parent and the unique_ptr lets go, so the dialog frees it.
    auto holder = std::make_unique<GallerySample>(nullptr);
    holder->source.SetUsername(QStringLiteral("scott"));
    holder->source.SetPassword(QStringLiteral("tiger"));
    holder->source.SetDatabase(QStringLiteral("orcl"));
    holder->source.SetSide(LogonSide::Source);
    holder->target.SetDatabase(QStringLiteral("/home/dba/warehouse.db"));
    holder->target.SetSide(LogonSide::Target);
    // The batch options get pointers into the holder, which the reparenting below keeps alive for
    // the dialog's whole life.
    auto dialog = std::make_unique<TLogonBatchFileCreateDlg>(
        std::make_unique<TLogonBatchOptions>(&holder->source, &holder->target));
    holder->setParent(dialog.get());
    holder.release();
    dialog->SetSessionFile(QStringLiteral("/home/dba/Documents/Tarnwell/daily_orders.uld"));
    return dialog;
}

std::unique_ptr<QWidget> SampleScheduledTasks() {
    // A stand-in crontab program, so the picture never shows (or touches) the user's own.
    auto holder = std::make_unique<GallerySample>(nullptr);
    // The script is written into the holder's own folder, which the dialog owns once the holder is
    // reparented below, so the file stays while the dialog lives.
    const QString program = holder->dir.filePath(QStringLiteral("crontab"));
    QFile file(program);
    if (file.open(QIODevice::WriteOnly)) {
        // The script prints a fixed table through a here-document; the quoted EOF keeps the shell
        // from expanding anything inside it.
        file.write("#!/bin/sh\ncat <<'EOF'\nMAILTO=dba\n"
                   "0 2 * * * '/home/dba/Documents/Tarnwell/daily_orders.sh' # Tarnwell\n"
                   "30 23 * * 5 '/home/dba/Documents/Tarnwell/weekly stock.sh' # Tarnwell\n"
                   "EOF\n");
        file.close();
        // Only the owner may run it; if the file could not be opened, the dialog is still made
        // with the path.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto dialog = std::make_unique<TScheduledTasksDlg>(Crontab(program));
    holder->setParent(dialog.get());
    holder.release();
    return dialog;
}

// A wizard step as a user sees it, with sample choices in its controls.
QList<QPair<QString, QString>> SampleSteps(bool sets) {
    // Each step is a pair of captions; the set flow has five steps and the single flow four.
    // WizardStep's index picks from this list, so index 3 is Summary in the set flow but Convert
    // in the single one.
    if (sets) {
        return {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
                {QStringLiteral("Target"), QStringLiteral("Set Target Set")},
                {QStringLiteral("Map"), QStringLiteral("Map Items")},
                {QStringLiteral("Summary"), QStringLiteral("Summary")},
                {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
    }
    return {{QStringLiteral("Source"), QStringLiteral("Open Source")},
            {QStringLiteral("Target"), QStringLiteral("Set Target")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

// Does nothing when the dialog has no combo of that name, so one setup routine can run against
// every step dialog.
void SampleCombo(QWidget* dialog, const char* name, const QStringList& items, int current = 0) {
    if (auto* combo = dialog->findChild<QComboBox*>(QLatin1String(name))) {
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(current);
    }
}

// Like SampleCombo, it skips a dialog without a grid of that name.
void SampleGrid(QWidget* dialog, const char* name, const QList<QStringList>& rows) {
    auto* grid = dialog->findChild<QTableWidget*>(QLatin1String(name));
    if (grid == nullptr) {
        return;
    }
    // Rows are set to the data's count and columns widened to the first row's width, never
    // narrowed: kSampleRows on a two-column grid gives three rows and four columns. With no rows,
    // value(0) is empty and the column count stays.
    grid->setRowCount(static_cast<int>(rows.size()));
    grid->setColumnCount(
        std::max<int>(grid->columnCount(), static_cast<int>(rows.value(0).size())));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // Each cell gets a new item, which the grid takes ownership of.
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        }
    }
}

// The first row holds column names after an empty corner cell, and each later row starts with its
// row number.
const QList<QStringList> kSampleRows = {
    {QString(), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("SALARY")},
    {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ada Lovelace"),
     QStringLiteral("5200.00")},
    {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Grace Hopper"),
     QStringLiteral("6100.50")}};

// step indexes the caption list from SampleSteps(sets). The controls below are looked up, not
// required: only those the dialog type has get filled.
template <class T> std::unique_ptr<QWidget> WizardStep(int step, bool sets = false) {
    auto dialog = std::make_unique<T>();
    dialog->SetSteps(SampleSteps(sets), step);
    SampleCombo(dialog.get(), "cbbSourceSchema", {QStringLiteral("HR")});
    SampleCombo(dialog.get(), "cbbSourceTable", {QStringLiteral("EMPLOYEES")});
    SampleCombo(dialog.get(), "cbbDestSchema", {QStringLiteral("STAFF")});
    SampleCombo(dialog.get(), "cbbDestTable", {QStringLiteral("EMPLOYEES")});
    SampleCombo(dialog.get(), "cbbLoadType",
                {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"),
                 QStringLiteral("Upsert")});
    SampleGrid(dialog.get(), "grdData", kSampleRows);
    SampleGrid(dialog.get(), "grdPreview", kSampleRows);
    // The update-key label and its combo are hidden together; a dialog with the label must also
    // have the combo, which is used without a check.
    if (auto* update = dialog->template findChild<QLabel*>(QStringLiteral("lblUpdateKey"))) {
        update->hide();
        dialog->template findChild<QComboBox*>(QStringLiteral("cbbUpdateKey"))->hide();
    }
    if (auto* sql = dialog->template findChild<QPlainTextEdit*>(QStringLiteral("edtSql"))) {
        sql->setPlainText(
            QStringLiteral("select id, name, salary\n  from hr.employees\n where salary > 5000;"));
    }
    // A dialog with memSummary must also have edtLogFile and the three row controls, since none of
    // them is checked for null.
    if (auto* summary = dialog->template findChild<QPlainTextEdit*>(QStringLiteral("memSummary"))) {
        summary->setPlainText(
            QStringLiteral("From : DB: HR@orcl, Table: HR.EMPLOYEES\n"
                           "To : DB: STAFF@sample, Table: STAFF.EMPLOYEES\n\n"
                           "Load type: Replace: existing rows of EMPLOYEES will be deleted before "
                           "the copy.\n"
                           "Columns: ID -> EMPLOYEE_ID, NAME -> FULL_NAME, SALARY -> SALARY\n"
                           "Source rows: about 107 (the database's statistics)\n"
                           "Refused rows go to a bad-row file in: /home/dba/Documents/Tarnwell\n"
                           "Rows are committed every 1000 rows."));
        dialog->template findChild<QLineEdit*>(QStringLiteral("edtLogFile"))
            ->setText(QStringLiteral("/home/dba/.local/share/Tarnwell/20260102.log"));
        for (const char* name : {"edtConvertRows", "edtSkipRows", "lblSkipRows"}) {
            dialog->template findChild<QWidget*>(QLatin1String(name))->hide();
        }
    }
    // A run in progress at 40 percent, to match 40000 of 100000 records; pbConvert, lblPercent and
    // lblNotify must exist whenever memOutput does.
    if (auto* output = dialog->template findChild<QPlainTextEdit*>(QStringLiteral("memOutput"))) {
        output->setPlainText(QStringLiteral("Converting...\nStart Convert"));
        dialog->template findChild<QProgressBar*>(QStringLiteral("pbConvert"))->setValue(40);
        dialog->template findChild<QLabel*>(QStringLiteral("lblPercent"))
            ->setText(QStringLiteral("40 %"));
        dialog->template findChild<QLabel*>(QStringLiteral("lblNotify"))
            ->setText(QStringLiteral("40000 records / 100000 records    Elapsed: 00:00:04    "
                                     "Remaining: 00:00:06"));
    }
    return dialog;
}

std::unique_ptr<QWidget> SampleSourceSetStep() {
    // Step 0 of the set flow, with two tables marked Yes in the table list.
    auto dialog = WizardStep<TSelectSourceDBSchemaDlg>(0, true);
    SampleGrid(dialog.get(), "grdTableList",
               {{QStringLiteral("Yes"), QStringLiteral("DEPARTMENTS")},
                {QStringLiteral("Yes"), QStringLiteral("EMPLOYEES")}});
    return dialog;
}

// The target step of Tables To Tables: the target schema's tables listed.
std::unique_ptr<QWidget> SampleDestSchemaStep() {
    // Step 1 of the set flow; each row holds only a table name.
    auto dialog = WizardStep<TSelectDestDBSchemaDlg>(1, true);
    SampleGrid(dialog.get(), "grdTableList",
               {{QStringLiteral("COUNTRIES")},
                {QStringLiteral("DEPARTMENTS")},
                {QStringLiteral("EMPLOYEES")},
                {QStringLiteral("JOBS")}});
    return dialog;
}

// The convert step after a run in which the target refused rows.
std::unique_ptr<QWidget> SampleConvertWithRefusedRows() {
    // Step 3 of the single flow is Convert; the common setup fills a run at 40 percent, which this
    // sample then overwrites as finished at 100 percent.
    auto dialog = WizardStep<TOutputDlg>(3);
    // WizardStep returns the TOutputDlg as a QWidget pointer; the cast gets back the dialog's own
    // methods.
    auto* convert = static_cast<TOutputDlg*>(dialog.get());
    dialog->findChild<QProgressBar*>(QStringLiteral("pbConvert"))->setValue(100);
    dialog->findChild<QLabel*>(QStringLiteral("lblPercent"))->setText(QStringLiteral("100 %"));
    dialog->findChild<QLabel*>(QStringLiteral("lblNotify"))
        ->setText(QStringLiteral("98 records,    Elapsed: 00:00:01.    From Table: HR.EMPLOYEES,  "
                                 "  To Table: STAFF.EMPLOYEES.    9 rows can not convert."));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("memOutput"))
        ->setPlainText(QStringLiteral("Converting...\nStart Convert\nWrite Data Error, at: Row 12"
                                      "\nCHECK constraint failed: salary > 0\nTotal Convert "
                                      "Records: 98\nEnd Convert"));
    // The result of the one table pair: 98 rows loaded and 9 refused, with the first error and the
    // file the refused rows went to.
    RunItemResult result;
    result.Source = QStringLiteral("HR.EMPLOYEES");
    result.Dest = QStringLiteral("EMPLOYEES");
    result.State = QStringLiteral("Partly");
    result.Loaded = 98;
    result.Refused = 9;
    result.FirstError = QStringLiteral("Write Data Error, at: Row 12\r\nCHECK constraint failed: "
                                       "salary > 0");
    result.BadFile = QStringLiteral("/home/dba/Documents/Tarnwell/employees_bad.csv");
    convert->AddResult(result);
    // The outcome text is built from the same one-result list; the flag here is false in both
    // calls, where the stopped sample passes true.
    convert->ShowOutcome(RunOutcomeText({result}, false, QString()), false, QString());
    convert->AfterConvert();
    // The files of the sample do not exist; the buttons show as after a real run.
    for (const char* name : {"btnOpenLog", "btnOpenBadFile"}) {
        dialog->findChild<QPushButton*>(QLatin1String(name))->setEnabled(true);
    }
    return dialog;
}

// The convert step after Stop.
std::unique_ptr<QWidget> SampleConvertStopped() {
    auto dialog = WizardStep<TOutputDlg>(3);
    auto* convert = static_cast<TOutputDlg*>(dialog.get());
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("memOutput"))
        ->setPlainText(
            QStringLiteral("Converting...\nStart Convert\nStopped\nTotal Convert Records: 40000"));
    // A partial result with 40000 rows loaded; Refused and the other fields keep the values
    // RunItemResult starts with.
    RunItemResult result;
    result.Source = QStringLiteral("HR.EMPLOYEES");
    result.Dest = QStringLiteral("EMPLOYEES");
    result.State = QStringLiteral("Partly");
    result.Loaded = 40000;
    convert->AddResult(result);
    // The flag is true in both calls, and the text is built from the single result added above.
    convert->ShowOutcome(RunOutcomeText({result}, true, QString()), true, QString());
    convert->AfterConvert();
    return dialog;
}

// The target step with its column map filled as the controller fills it.
std::unique_ptr<QWidget> SampleSetTableStep() {
    // Step 1 of the single flow. The package binds to the dialog's controls and the view fills
    // them through it; both are locals that end with this function, so everything the picture
    // shows must be in the controls by then.
    auto dialog = WizardStep<TSetTableDlg>(1);
    TFieldMapUIPackage package;
    package.BindControls(dialog.get());
    TFieldMapView view(package);
    view.SetDateFormatNames({QStringLiteral("Auto Detect"), QStringLiteral("yyyy-mm-dd"),
                             QStringLiteral("dd.mm.yyyy hh24:mi:ss")});
    // Dest items are set before the rows are filled; row 1 maps NAME to FULL_NAME, while the other
    // names match on both sides.
    view.SetDestItems({QStringLiteral("EMPLOYEE_ID"), QStringLiteral("FULL_NAME"),
                       QStringLiteral("HIRE_DATE"), QStringLiteral("SALARY")});
    const QStringList source = {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("NAME"),
                                QStringLiteral("HIRE_DATE"), QStringLiteral("SALARY")};
    const QStringList dest = {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("FULL_NAME"),
                              QStringLiteral("HIRE_DATE"), QStringLiteral("SALARY")};
    view.SetRowCount(static_cast<int>(source.size()));
    // Every row gets NULL as its null-if text.
    for (int row = 0; row < view.RowCount(); ++row) {
        view.SetSourceName(row, source[row]);
        view.SetDestField(row, dest[row]);
        view.SetNullIf(row, QStringLiteral("NULL"));
    }
    // Row 2 is HIRE_DATE, the one date column.
    view.SetDateFormat(2, QStringLiteral("Auto Detect"));
    return dialog;
}

// The item map after a run: two tables matched, one created by the run.
std::unique_ptr<QWidget> SampleItemMapStep() {
    // Step 2 of the set flow is Map. The three column views share the bound package and, as in the
    // target step, all of them are locals.
    auto dialog = WizardStep<TItemMapDlg>(2, true);
    TItemMapUIPackage package;
    package.BindControls(dialog.get());
    TTableItemMapSourceColumnView source(package);
    TTableItemMapDestColumnView dest(package);
    TTableItemMapFieldsColumnView fields(package);
    source.SetItems({QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
                     QStringLiteral("JOB_HISTORY")});
    // The dest list ends with the to-be-created entry instead of a third existing table.
    dest.SetDestItems(
        {QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"), TItemMapItem::ToBeCreated()});
    const QStringList pairs = {QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
                               QStringLiteral("JOB_HISTORY")};
    const QStringList rows = {QStringLiteral("27"), QStringLiteral("107"), QStringLiteral("10")};
    auto* grid = package.grdTables;
    // Each row gets its dest table, a Success result and a row count; the cells are used
    // unchecked, so the grid must already have an item in those columns for each of the three
    // source tables.
    for (int row = 0; row < pairs.size(); ++row) {
        dest.SetDestItem(row, pairs[row]);
        grid->item(row, TItemGridView::kResult)->setText(QStringLiteral("Success"));
        grid->item(row, TItemGridView::kRows)->setText(rows[row]);
    }
    // The field buttons are made only after every row has its dest.
    fields.MakeButtons();
    // The result and rows columns are unhidden last, as they show after a run.
    grid->setColumnHidden(TItemGridView::kResult, false);
    grid->setColumnHidden(TItemGridView::kRows, false);
    return dialog;
}

// The column map of one pair of tables.
std::unique_ptr<QWidget> SampleMapFields() {
    auto dialog = std::make_unique<TMapFieldsDlg>();
    dialog->setWindowTitle(QStringLiteral("Map Fields: EMPLOYEES -> EMPLOYEES"));
    TFieldMapUIPackage package;
    package.BindControls(dialog.get());
    TFieldMapView view(package);
    // The map-fields headers are switched on before any data goes in.
    view.UseMapFieldsHeaders();
    view.SetDateFormatNames({QStringLiteral("Auto Detect"), QStringLiteral("yyyy-mm-dd")});
    const QStringList names = {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("LAST_NAME"),
                               QStringLiteral("HIRE_DATE"), QStringLiteral("SALARY")};
    // Source and dest use the same names, so each row maps a column to its namesake.
    view.SetDestItems(names);
    view.SetRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < view.RowCount(); ++row) {
        view.SetSourceName(row, names[row]);
        view.SetDestField(row, names[row]);
    }
    // Row 2 is HIRE_DATE, set to a fixed format rather than auto detect.
    view.SetDateFormat(2, QStringLiteral("yyyy-mm-dd"));
    return dialog;
}

} // namespace

// Built once on the first call and kept for the process; each create function makes a new window
// on every call, and the caller owns it. The gallery test requires the names to be distinct and
// made of letters, digits and hyphens, since each becomes a file name.
const QList<GalleryEntry>& WindowGallery() {
    static const QList<GalleryEntry> entries = {
        {QStringLiteral("main-window"),
         [] {
             return MainWindow(true);
         }},
        {QStringLiteral("main-window-logged-off"),
         [] {
             return MainWindow(false);
         }},
        {QStringLiteral("logon-oracle"),
         [] {
             // The logon entries come in pairs built from the same kinds, one picture per page.
             return LogonDialog(QStringLiteral("Oracle"), QStringLiteral("DB2"), LogonSide::Source);
         }},
        {QStringLiteral("logon-db2"),
         [] {
             return LogonDialog(QStringLiteral("Oracle"), QStringLiteral("DB2"), LogonSide::Target);
         }},
        {QStringLiteral("logon-sqlite"),
         [] {
             return LogonDialog(QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"),
                                LogonSide::Source);
         }},
        {QStringLiteral("logon-postgresql"),
         [] {
             return LogonDialog(QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"),
                                LogonSide::Target);
         }},
        {QStringLiteral("configure-db2-cli-driver"),
         [] {
             return std::make_unique<TConfigCliDlg>();
         }},
        {QStringLiteral("start-task"),
         [] {
             return std::make_unique<TStartTaskDlg>();
         }},
        {QStringLiteral("tab-rename"),
         [] {
             return std::make_unique<TTabRenameDlg>(QStringLiteral("Source SQLite: Query"));
         }},
        {QStringLiteral("log-viewer"),
         [] {
             return std::make_unique<TLogViewerForm>(QStringLiteral(
                 "[2024-05-02 09:14:03:120] Start tarnwell\r\n"
                 "[2024-05-02 09:14:21:508] DBType: SQLite, UseSSH: 0, UseUnicode: 0\r\n"
                 "[2024-05-02 09:14:25:031] [error]\tno such table: t\r\n"));
         }},
        {QStringLiteral("about"),
         [] {
             return std::make_unique<TAboutDlg>();
         }},
        {QStringLiteral("error-box"),
         [] {
             return CreateErrorBox(
                 QStringLiteral("Can not logon Source DB, no cmd params, no ini values."));
         }},
        {QStringLiteral("database-information"),
         [] {
             return std::make_unique<TDBInfoDlg>(
                 QStringLiteral("DB Type: Oracle\r\nVersion: Oracle Database 19c Enterprise "
                                "Edition Release 19.0.0.0.0 - Production"),
                 QStringLiteral("DB Type: DB2\r\nVersion: DB2/LINUXX8664 11.5.8.0"));
         }},
        {QStringLiteral("sql-window"), SampleSqlWindow},
        {QStringLiteral("view-data"), SampleViewData},
        {QStringLiteral("sql-message"),
         [] {
             auto form = std::make_unique<TSqlMessageForm>();
             form->SetMessage(QStringLiteral("no such table: employes"), true);
             form->SetSql(QStringLiteral("select name, salary\n  from employes\n where id = 3"));
             return form;
         }},
        {QStringLiteral("save-session"),
         [] {
             auto dialog = std::make_unique<TSessionSaveDlg>();
             dialog->SetDescription(
                 QStringLiteral("Save Session (Table To Table: HR.EMPLOYEES -> STAFF)"));
             dialog->SetFileName(QStringLiteral("employees to staff"));
             return dialog;
         }},
        {QStringLiteral("create-batch-file"), SampleBatchDialog},
        {QStringLiteral("create-table"),
         [] {
             return SampleCreateTable(CreateTableSample::Design);
         }},
        {QStringLiteral("create-table-sql"),
         [] {
             return SampleCreateTable(CreateTableSample::Sql);
         }},
        {QStringLiteral("table-structure"),
         [] {
             return SampleCreateTable(CreateTableSample::Structure);
         }},
        {QStringLiteral("schedule-task"),
         [] {
             // The program path is under a folder that does not exist, unlike scheduled-tasks,
             // which writes its own program.
             return std::make_unique<TScheduleTaskDlg>(
                 QStringLiteral("/home/dba/Documents/Tarnwell/daily_orders.sh"),
                 Crontab(QStringLiteral("/nonexistent/crontab")));
         }},
        {QStringLiteral("scheduled-tasks"), SampleScheduledTasks},
        {QStringLiteral("wizard-open-table"),
         [] {
             // Step 0 of the single flow, filled only by the common setup.
             return WizardStep<TOpenTableDlg>(0);
         }},
        {QStringLiteral("wizard-open-query"),
         [] {
             return WizardStep<TOpenQueryDlg>(0);
         }},
        {QStringLiteral("wizard-set-table"), SampleSetTableStep},
        {QStringLiteral("wizard-select-source-schema"), SampleSourceSetStep},
        {QStringLiteral("wizard-select-dest-schema"), SampleDestSchemaStep},
        {QStringLiteral("wizard-item-map"), SampleItemMapStep},
        {QStringLiteral("wizard-map-fields"), SampleMapFields},
        {QStringLiteral("wizard-preview-summary"),
         [] {
             // Step 2 of the single flow is Summary.
             return WizardStep<TPreviewSummaryDlg>(2);
         }},
        {QStringLiteral("wizard-simple-summary"),
         [] {
             // Step 3 of the set flow is Summary.
             return WizardStep<TSimpleSummaryDlg>(3, true);
         }},
        {QStringLiteral("wizard-convert"),
         [] {
             return WizardStep<TOutputDlg>(3);
         }},
        {QStringLiteral("wizard-convert-refused-rows"), SampleConvertWithRefusedRows},
        {QStringLiteral("wizard-convert-stopped"), SampleConvertStopped},
        {QStringLiteral("wizard-convert-all"),
         [] {
             // Step 4 of the set flow is Convert.
             return WizardStep<TOutputAllDlg>(4, true);
         }},
        {QStringLiteral("batch-file-viewer"),
         [] {
             auto viewer = std::make_unique<TTextViewerDlg>();
             viewer->SetText(QStringLiteral("/home/dba/Documents/Tarnwell/daily_orders.sh"),
                             QStringLiteral("#!/bin/sh\nexec '/opt/tarnwell/bin/tarnwell' "
                                            "'session=/home/dba/Documents/Tarnwell/"
                                            "daily_orders.uld' 'logfile=/home/dba/Documents/"
                                            "Tarnwell/daily_orders.log'\n"));
             viewer->SetWrap(false);
             return viewer;
         }},
    };
    return entries;
}

} // namespace tarnwell

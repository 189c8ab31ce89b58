/*
 * Builds a fixed list of named recipes, each making one ready-to-show top-level window or dialog
 * of the application. The main window can be made logged on or logged off. When logged on, both
 * sides first log on to a small SQLite database with one table, created on the spot. The
 * pair-logon dialog can be opened at either its source or its target page, with the sides it edits
 * owned by a helper object that the dialog deletes. The list is built on the first call and reused
 * after that, and each call of a recipe returns a new widget that the caller owns.
 */
#include "ui/WindowGallery.h"

#include "app/DBKinds.h"
#include "db/access/Connection.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "ui/AboutDlg.h"
#include "ui/DB2LogonForm.h"
#include "ui/DBLogonForm.h"
#include "ui/DBSides.h"
#include "ui/ErrorBox.h"
#include "ui/LogViewerForm.h"
#include "ui/MainForm.h"
#include "ui/PairlinkLogonForm.h"
#include "ui/StartTaskDlg.h"
#include "ui/TabRenameDlg.h"

#include <QTabWidget>
#include <QTemporaryDir>

namespace tarnwell {

namespace {

// Keeps the sides of a dialog that is shown without the application object; freed with it,
// after the dialog's own members.
class SidesKeeper : public QObject {
public:
    SidesKeeper(std::unique_ptr<DBSides> sides, QObject* parent)
        : QObject(parent), sides_(std::move(sides)) {}
    // Dereferences without a check; the only constructor call here always passes a freshly made
    // set of sides.
    DBSides& Sides() const { return *sides_; }

private:
    std::unique_ptr<DBSides> sides_;
};

// An SQLite database with a table, in a folder that lasts as long as the process.
QString SampleDatabase(const QString& name, const QString& table) {
    // Made on the first call and shared by every later call, so both sample databases sit in one
    // folder that is removed when the static is destroyed at exit.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(path);
    connection.SetSpecificOption(QStringLiteral("CreateDatabase"), QStringLiteral("True"));
    connection.Open();
    // "if not exists" lets the same entry be built a second time in one process: the database file
    // and its table already exist then, and the statement still succeeds.
    connection.ExecSql(QStringLiteral("create table if not exists ") + table +
                       QStringLiteral(" (id integer primary key, name varchar(40))"));
    connection.Close();
    return path;
}

std::unique_ptr<QWidget> MainWindow(bool loggedOn) {
    // Runs before any sides are built from kind names, and on every build of this window.
    RegisterDatabaseKinds();
    auto sides = std::make_unique<OwnedDBSides>(QStringLiteral("SQLite"), QStringLiteral("SQLite"));
    if (loggedOn) {
        // Each side gets one parameter of the form name=path, e.g. "source_database=" followed by
        // the full path of source.db in the shared folder.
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
    // Turned off so showing the form does not start its own logon; the logon state is set just
    // below instead.
    form->SetLogonOnShow(false);
    if (loggedOn) {
        // Picks up the logons done on both factories above.
        form->UpdateLogonState();
    } else {
        form->Logoff();
    }
    return form;
}

std::unique_ptr<QWidget> LogonDialog(const QString& sourceKind, const QString& targetKind,
                                     LogonSide shown) {
    RegisterDatabaseKinds();
    // Made without a parent because the dialog that will own it needs the sides to be built first.
    auto* keeper = new SidesKeeper(std::make_unique<OwnedDBSides>(sourceKind, targetKind), nullptr);
    auto dialog = std::make_unique<TPairlinkLogonForm>(keeper->Sides());
    // Once reparented, deleting the dialog deletes the keeper, and with it the sides the dialog
    // refers to.
    keeper->setParent(dialog.get());
    // Page 0 is the source side and page 1 the target side.
    dialog->Pages()->setCurrentIndex(shown == LogonSide::Source ? 0 : 1);
    return dialog;
}

} // namespace

const QList<GalleryEntry>& WindowGallery() {
    // Each entry pairs a name with a lambda. Every call of a lambda makes a new widget, so one
    // entry can be shown many times.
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
             // Sets the tab title the dialog opens with.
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
    };
    return entries;
}

} // namespace tarnwell

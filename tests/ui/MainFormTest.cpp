/*
 * Tests the main window as a user would: logging on and off through the logon dialog, the actions
 * and tool buttons that follow the logged-on state, the tab strip over the MDI child windows, tab
 * renaming, the start-task dialog, session and SQL file dialogs, the help pages, and the query and
 * database-information commands. SetUp clears stored settings, turns the start dialog off, makes
 * one SQLite file per side, and shows a fresh window over two SQLite sides without logging on when
 * shown. LogonThroughTheDialog connects only the sides not yet connected, so it works for a first
 * logon and after Logoff. Modal dialogs are handled from a zero-delay timer or a ModalDriver,
 * because the calls that open them do not return until they close.
 */
#include "ui/main/MainForm.h"

#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "base/SettingsStore.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "session/RecentFileList.h"
#include "support/TestSupport.h"
#include "ui/dialogs/StartTaskDlg.h"
#include "ui/HelpPages.h"
#include "ui/logon/PairlinkLogonForm.h"
#include "ui/main/DBSides.h"
#include "ui/main/MDIPager.h"
#include "ui/main/TabRenameDlg.h"
#include "ui/ModalDriver.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlMruList.h"
#include "UiTestHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::Control;
using test::Enter;
using test::TakeMessage;

// The actions that work only while logged on.
const QStringList kLoggedOnActions = {
    u"actTableToTable"_s,         u"actQueryToTable"_s,          u"actTablesToTable"_s,
    u"actTablesToTables"_s,       u"actTableToTableSession"_s,   u"actQueryToTableSession"_s,
    u"actTablesToTableSession"_s, u"actTablesToTablesSession"_s, u"actQuerySource"_s,
    u"actQueryTarget"_s,          u"actOpenSourceSql"_s,         u"actOpenTargetSql"_s,
    u"actSourceViewTableData"_s,  u"actTargetViewTableData"_s,   u"actCreateBatchFile"_s,
    u"actDatabaseInformation"_s,  u"actScheduledTasks"_s,        u"actLogoff"_s};
// The first entry, actLogon, is enabled only while logged off; ExpectLoggedOn checks it on its own
// and checks the rest as always enabled.
const QStringList kAlwaysActions = {u"actLogon"_s,
                                    u"actExit"_s,
                                    u"actHelpContent"_s,
                                    u"actShowLog"_s,
                                    u"actOpenExceptionFile"_s,
                                    u"actAbout"_s,
                                    u"actWindowCascade"_s};
// Tool buttons that are enabled only while logged on, just like the actions in kLoggedOnActions.
const QStringList kToolButtons = {u"btnExport"_s, u"btnQuery"_s, u"btnSession"_s, u"btnTaskList"_s};

// A child window that refuses to close while it is "busy".
class BusyChild : public QPlainTextEdit {
public:
    // While true, every close request is ignored, so closing this child fails and anything that
    // needs all children closed must stop.
    bool busy = true;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (busy) {
            event->ignore();
        } else {
            QPlainTextEdit::closeEvent(event);
        }
    }
};

// Fixture for the main window tests; form_ takes ownership of its sides at construction.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDatabaseKinds();
        ASSERT_TRUE(folder_.isValid());
        SettingsStore().DeleteKey(u"Software\\Bramlock"_s);
        // Off by default, so the start dialog does not open after logon except in the tests that
        // turn it back on.
        AppSettings::SetShowLaunch(false);
        sourceFile_ = test::MakeSqliteFile(folder_, u"source.db"_s);
        targetFile_ = test::MakeSqliteFile(folder_, u"target.db"_s);
        form_ =
            std::make_unique<TMainForm>(std::make_unique<OwnedDBSides>(u"SQLite"_s, u"SQLite"_s));
        // The logon dialog then opens only when a test triggers actLogon.
        form_->SetLogonOnShow(false);
        form_->show();
    }

    void ExpectLoggedOn(bool loggedOn) {
        EXPECT_EQ(form_->LoggedOn(), loggedOn);
        for (const QString& name : kLoggedOnActions) {
            EXPECT_EQ(form_->Action(name)->isEnabled(), loggedOn) << name.toStdString();
        }
        EXPECT_EQ(form_->Action(u"actLogon"_s)->isEnabled(), !loggedOn);
        // mid(1) skips actLogon, whose state was checked just above.
        for (const QString& name : kAlwaysActions.mid(1)) {
            EXPECT_TRUE(form_->Action(name)->isEnabled()) << name.toStdString();
        }
        for (const QString& name : kToolButtons) {
            EXPECT_EQ(Control<QToolButton>(form_.get(), name)->isEnabled(), loggedOn)
                << name.toStdString();
        }
        // The open-session menu follows the logged-on state as well.
        EXPECT_EQ(Control<QMenu>(form_.get(), u"mnuOpenSession"_s)->isEnabled(), loggedOn);
    }

    // Logs on through the logon dialog as a user would.
    void LogonThroughTheDialog() {
        form_->Action(u"actLogon"_s)->trigger();
        TPairlinkLogonForm& dialog = form_->LogonDialog();
        ASSERT_TRUE(dialog.isVisible());
        TDBLogonForm* source = dialog.Form(LogonSide::Source);
        // A side that is already connected is left as it is, so this helper also serves a logon
        // after Logoff.
        if (!source->Logon().IsConnected()) {
            Enter(source, u"edtDatabase"_s, sourceFile_);
            ASSERT_TRUE(test::ClickConnect(source));
        }
        TDBLogonForm* target = dialog.Form(LogonSide::Target);
        if (!target->Logon().IsConnected()) {
            Enter(target, u"edtDatabase"_s, targetFile_);
            ASSERT_TRUE(test::ClickConnect(target));
        }
        QTest::mouseClick(Control<QPushButton>(&dialog, u"btnOk"_s), Qt::LeftButton);
        // OK closes the dialog once both sides are connected.
        EXPECT_FALSE(dialog.isVisible());
    }

    TChildWindow* AddChild(const QString& caption) {
        // Each call makes a new plain text edit as the child's widget and returns the child window
        // the pager made.
        return form_->Pager().AddChild([] { return new QPlainTextEdit; }, caption);
    }

    // The tab strip is found by its object name.
    QTabBar* Tabs() const { return Control<QTabBar>(form_.get(), u"pgcChild"_s); }

    QStringList TabCaptions() const {
        QStringList captions;
        for (int i = 0; i < form_->Pager().TabCount(); ++i) {
            captions.append(form_->Pager().Caption(i));
        }
        return captions;
    }

    QTemporaryDir folder_;
    QString sourceFile_;
    QString targetFile_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormTest, LogonAndLogoffSwitchActionsCaptionsAndPages) {
    EXPECT_EQ(form_->windowTitle(), u"Tarnwell"_s);
    ExpectLoggedOn(false);
    EXPECT_FALSE(Control<QComboBox>(form_.get(), u"cbbSourceSchema"_s)->isEnabled());
    EXPECT_FALSE(Tabs()->isVisible());

    LogonThroughTheDialog();
    ExpectLoggedOn(true);
    // The logged-on title names each side's kind and file, with two spaces before the target part.
    EXPECT_EQ(form_->windowTitle(), u"Tarnwell -- Source SQLite: "_s + sourceFile_ +
                                        u"  Target SQLite: "_s + targetFile_);
    auto* pages = Control<QTabWidget>(form_.get(), u"pgDBs"_s);
    EXPECT_EQ(pages->tabText(0), u"SQLite (Source)"_s);
    EXPECT_EQ(pages->tabText(1), u"SQLite (Target)"_s);
    EXPECT_EQ(pages->widget(0)->objectName(), u"tsSourceDB"_s);
    EXPECT_EQ(pages->widget(1)->objectName(), u"tsTargetDB"_s);

    // A caption is built from the side, the kind, and then either "Query" or the file name without
    // its folder, as the next check shows.
    AddChild(form_->QueryCaption(LogonSide::Source));
    AddChild(form_->SqlFileCaption(LogonSide::Target, folder_.filePath(u"job.sql"_s)));
    EXPECT_EQ(TabCaptions(), (QStringList{u"Source SQLite: Query"_s, u"Target SQLite: job.sql"_s}));
    EXPECT_TRUE(Tabs()->isVisible());

    // Logoff closes every child window, hides the strip and disconnects both sides. The title then
    // reads Not Logged On, unlike the plain title shown before any logon.
    form_->Action(u"actLogoff"_s)->trigger();
    ExpectLoggedOn(false);
    EXPECT_EQ(form_->windowTitle(), u"Tarnwell -- Not Logged On"_s);
    EXPECT_EQ(form_->Pager().TabCount(), 0);
    EXPECT_FALSE(Tabs()->isVisible());
    EXPECT_FALSE(form_->Sides().Factory(LogonSide::Source)->GetLogon()->IsConnected());
    EXPECT_FALSE(form_->Sides().Factory(LogonSide::Target)->GetLogon()->IsConnected());

    // Logging on again needs both sides again.
    LogonThroughTheDialog();
    ExpectLoggedOn(true);
}

// Cancel after connecting only the source leaves the window logged off, with its starting title.
TEST_F(MainFormTest, ACancelledLogonLeavesTheWindowNotLoggedOn) {
    form_->Action(u"actLogon"_s)->trigger();
    TPairlinkLogonForm& dialog = form_->LogonDialog();
    TDBLogonForm* source = dialog.Form(LogonSide::Source);
    Enter(source, u"edtDatabase"_s, sourceFile_);
    ASSERT_TRUE(test::ClickConnect(source));
    QTest::mouseClick(Control<QPushButton>(&dialog, u"btnCancel"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ExpectLoggedOn(false);
    EXPECT_EQ(form_->windowTitle(), u"Tarnwell"_s);
}

TEST_F(MainFormTest, TheLogonDialogOpensCentredOverTheWindow) {
    // A window well inside the screen, with room around it: a dialog is never put off screen.
    const QRect screen = form_->screen()->availableGeometry();
    // Insets the window by an eighth of the screen on each edge; a 1920×1080 area gives margins of
    // 240 and 135 pixels.
    form_->setGeometry(screen.adjusted(screen.width() / 8, screen.height() / 8, -screen.width() / 8,
                                       -screen.height() / 8));
    form_->Action(u"actLogon"_s)->trigger();
    TPairlinkLogonForm& dialog = form_->LogonDialog();
    ASSERT_TRUE(dialog.isVisible());
    const QPoint offset = dialog.frameGeometry().center() - form_->frameGeometry().center();
    // A Manhattan distance of up to 4 pixels is allowed between the two frame centres.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << ", " << offset.y();
    // Closed by reject, without logging on.
    dialog.reject();
}

TEST_F(MainFormTest, LogoffStopsWhenAChildWindowRefusesToClose) {
    LogonThroughTheDialog();
    // The lambda returns the child made here, so the test can later clear busy on it.
    auto* busy = new BusyChild;
    form_->Pager().AddChild([busy] { return busy; }, u"Busy"_s);
    // The first logoff stops at the refusing child: the window stays logged on, the source stays
    // connected and the busy tab remains.
    form_->Action(u"actLogoff"_s)->trigger();
    ExpectLoggedOn(true);
    EXPECT_TRUE(form_->Sides().Factory(LogonSide::Source)->GetLogon()->IsConnected());
    EXPECT_EQ(TabCaptions(), QStringList{u"Busy"_s});

    // Once the child is no longer busy, a second logoff closes it and logs off.
    busy->busy = false;
    form_->Action(u"actLogoff"_s)->trigger();
    ExpectLoggedOn(false);
}

TEST_F(MainFormTest, ClosingATabActivatesTheOneBeforeItOrTheLastAndTheLastHidesTheStrip) {
    // Each new child becomes the current tab, so after three the current index is 2.
    for (const QString& caption : {u"A"_s, u"B"_s, u"C"_s}) {
        AddChild(caption);
    }
    EXPECT_EQ(Tabs()->currentIndex(), 2);
    auto* area = Control<QMdiArea>(form_.get(), u"MDIArea"_s);
    // The maximised child leaves the menu bar to the main window: no window buttons, no icon.
    EXPECT_TRUE(form_->Pager().Child(2)->isMaximized());
    EXPECT_EQ(form_->menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(form_->menuBar()->cornerWidget(Qt::TopLeftCorner), nullptr);

    // The first of three: the new last tab becomes active.
    form_->Pager().ActivateTab(0);
    ASSERT_TRUE(form_->Pager().CloseChild(0));
    EXPECT_EQ(TabCaptions(), (QStringList{u"B"_s, u"C"_s}));
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    // The active MDI subwindow follows the current tab index.
    EXPECT_EQ(area->activeSubWindow(), form_->Pager().Child(1));

    AddChild(u"D"_s);
    // A later tab: the one before it.
    ASSERT_TRUE(form_->Pager().CloseChild(2));
    EXPECT_EQ(TabCaptions(), (QStringList{u"B"_s, u"C"_s}));
    EXPECT_EQ(Tabs()->currentIndex(), 1);

    // Selecting a tab brings its child to front.
    Tabs()->setCurrentIndex(0);
    EXPECT_EQ(area->activeSubWindow(), form_->Pager().Child(0));
    // The child's own close button goes the same way.
    ASSERT_TRUE(form_->Pager().Child(0)->close());
    EXPECT_EQ(TabCaptions(), QStringList{u"C"_s});
    EXPECT_TRUE(Tabs()->isVisible());
    ASSERT_TRUE(form_->Pager().CloseChild(0));
    // Closing the last child hides the strip again.
    EXPECT_FALSE(Tabs()->isVisible());
}

TEST_F(MainFormTest, ATabsPopupMenuClosesItsChild) {
    AddChild(u"A"_s);
    AddChild(u"B"_s);
    // Fires once the context menu's own event loop is running. It checks the first two entries,
    // then picks Close and presses Return.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().at(0)->text(), u"Close"_s);
        EXPECT_EQ(menu->actions().at(1)->text(), u"Rename"_s);
        menu->setActiveAction(menu->actions().at(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint first = Tabs()->tabRect(0).center();
    // A mouse context-menu event at the first tab's centre, given in both local and global
    // coordinates.
    QContextMenuEvent click(QContextMenuEvent::Mouse, first, Tabs()->mapToGlobal(first));
    QApplication::sendEvent(Tabs(), &click);
    EXPECT_EQ(TabCaptions(), QStringList{u"B"_s});
}

TEST_F(MainFormTest, RenamingATabChangesTabAndWindowCaptionsUnlessTheNameIsBlank) {
    TChildWindow* child = AddChild(u"Source SQLite: Query"_s);
    struct Case {
        QString typed;
        QString expected;
    };
    // A name of only spaces leaves the caption unchanged, while other names are trimmed: "
    // Monthly totals " becomes "Monthly totals". An empty entry after that keeps the renamed
    // caption.
    const Case cases[] = {{u"   "_s, u"Source SQLite: Query"_s},
                          {u"  Monthly totals "_s, u"Monthly totals"_s},
                          {QString(), u"Monthly totals"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString before = form_->Pager().Caption(0);
        QString shown;
        // Runs inside RenameTab's modal loop. It records the current-name label, checks that the
        // edit starts with the current caption, then types the new text and confirms with Return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TTabRenameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"Rename Tab Name"_s);
            shown = Control<QLabel>(dialog, u"lblCurrentName"_s)->text();
            auto* edit = Control<QLineEdit>(dialog, u"edtNewName"_s);
            EXPECT_EQ(edit->text(), before);
            Enter(dialog, u"edtNewName"_s, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // Returns only after the timer callback has closed the dialog.
        form_->Pager().RenameTab(0);
        EXPECT_EQ(shown, u"Current Tab name: "_s + before);
        EXPECT_EQ(form_->Pager().Caption(0), c.expected);
        // The child window's title changes together with the tab caption.
        EXPECT_EQ(child->windowTitle(), c.expected);
    }
}

// With ShowLaunch on, the start dialog appears after the first logon. Once closed, it is gone for
// good: a logoff and a second logon do not bring it back.
TEST_F(MainFormTest, TheStartDialogShowsOnceAfterTheFirstLogonWhenWanted) {
    AppSettings::SetShowLaunch(true);
    LogonThroughTheDialog();
    auto* start = form_->findChild<TStartTaskDlg*>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->windowTitle(), u"Start a task - Tarnwell"_s);
    QTest::mouseClick(Control<QPushButton>(start, u"btnClose"_s), Qt::LeftButton);
    // Closing schedules the dialog for deletion, so pending deferred deletes are run before
    // checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form_->findChild<TStartTaskDlg*>(), nullptr);

    ASSERT_TRUE(form_->Logoff());
    LogonThroughTheDialog();
    EXPECT_EQ(form_->findChild<TStartTaskDlg*>(), nullptr);
}

// The session file the program was started with goes to the wizard of its kind once the window
// is logged on, in place of the start dialog, and only once; given while logged on, at once.
TEST_F(MainFormTest, ASessionFileGivenAtStartOpensInItsWizardOnceLoggedOn) {
    AppSettings::SetShowLaunch(true);
    QSignalSpy opened(form_.get(), &TMainForm::SessionOnLogonOpened);
    const QString file = folder_.filePath(u"orders.uld"_s);
    // A small session file of the TableToTable kind is written for the call to refer to.
    test::WriteBytes(file, "[Load]\r\nConvertType=TableToTable\r\n");
    form_->OpenSessionOnLogon(u"TableToTable"_s, file);
    // Not logged on yet, so nothing is opened and the file is held as pending.
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(form_->SessionFileOnLogon(), file);

    LogonThroughTheDialog();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0), (QVariantList{u"TableToTable"_s, file}));
    EXPECT_TRUE(form_->SessionFileOnLogon().isEmpty());
    EXPECT_EQ(form_->findChild<TStartTaskDlg*>(), nullptr);

    ASSERT_TRUE(form_->Logoff());
    LogonThroughTheDialog();
    // A second logon does not open the file again, and no start dialog appears either.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(form_->findChild<TStartTaskDlg*>(), nullptr);

    const QString other = folder_.filePath(u"all.ula"_s);
    // Given while already logged on, the file is opened at once.
    form_->OpenSessionOnLogon(u"TableSetToTableSet"_s, other);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1), (QVariantList{u"TableSetToTableSet"_s, other}));
}

// The box is ticked when ShowLaunch is false. In the first pass ShowLaunch starts true, so the box
// is unticked; ticking it turns ShowLaunch false and stores "-1". The second pass starts ticked,
// and ticking it stores "0".
TEST_F(MainFormTest, DoNotShowOnStartIsTheNegatedFlagAndIsStored) {
    AppSettings::SetShowLaunch(true);
    for (const bool notShow : {true, false}) {
        TStartTaskDlg dialog;
        auto* box = Control<QCheckBox>(&dialog, u"chkNotShowLaunch"_s);
        EXPECT_EQ(box->text().remove(u'&'), u"Do not show on start"_s);
        EXPECT_EQ(box->isChecked(), !notShow);
        test::Tick(box);
        EXPECT_EQ(AppSettings::ShowLaunch(), !notShow);
        EXPECT_EQ(SettingsStore().ReadString(ProductRegistryKey(), u"NotShowLaunch"_s),
                  notShow ? u"-1"_s : u"0"_s);
    }
}

TEST_F(MainFormTest, TheStartDialogOffersTheRecentSessionsOfEachKind) {
    // The later Add comes first, so a.uls leads the menu and b.uls is second; this key feeds the
    // TableSetToTable menu.
    RecentFileList(ProductRegistryKey() + u"\\SimilarTablesSessions"_s).Add(u"/data/b.uls"_s);
    RecentFileList(ProductRegistryKey() + u"\\SimilarTablesSessions"_s).Add(u"/data/a.uls"_s);
    TStartTaskDlg dialog;
    auto* menu = Control<QMenu>(&dialog, u"mnuRecentTableSetToTable"_s);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), u"/data/a.uls"_s);
    // A kind with no recent sessions shows a disabled first entry.
    EXPECT_FALSE(Control<QMenu>(&dialog, u"mnuRecentTableToTable"_s)->actions().at(0)->isEnabled());
    // Triggering b.uls accepts the dialog with a SessionFile task of the TableSetToTable kind for
    // that file.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Task().kind, StartTask::Kind::SessionFile);
    EXPECT_EQ(dialog.Task().convertType, u"TableSetToTable"_s);
    EXPECT_EQ(dialog.Task().file, u"/data/b.uls"_s);
}

TEST_F(MainFormTest, SessionDialogsCompleteATypedNameWithTheirKindsExtension) {
    const std::pair<QString, QString> kinds[] = {{u"TableToTable"_s, u"uld"_s},
                                                 {u"QueryToTable"_s, u"ulq"_s},
                                                 {u"TableSetToTable"_s, u"uls"_s},
                                                 {u"TableSetToTableSet"_s, u"ula"_s}};
    // Each kind has its own extension. Selecting "job" without an extension resolves to
    // job.<extension> in the folder, because of the default suffix.
    for (const auto& [type, extension] : kinds) {
        SCOPED_TRACE(type.toStdString());
        const QString file = folder_.filePath(u"job."_s + extension);
        // The file exists before selection, so the completed name matches a real file.
        test::WriteBytes(file, "[Load]\r\n");
        const auto dialog = TMainForm::CreateSessionFileDialog(type, form_.get());
        EXPECT_EQ(dialog->defaultSuffix(), extension);
        EXPECT_TRUE(dialog->nameFilters().constFirst().endsWith(u"(*."_s + extension + u')'));
        dialog->setDirectory(folder_.path());
        dialog->selectFile(u"job"_s);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{file});
    }
    EXPECT_EQ(TMainForm::CreateSessionFileDialog(u"QueryToTable"_s, form_.get())
                  ->nameFilters()
                  .constFirst(),
              u"Import Qeury Session File (*.ulq)"_s);
    // The SQL file dialog completes names with the sql suffix.
    EXPECT_EQ(TMainForm::CreateSqlFileDialog(form_.get())->defaultSuffix(), u"sql"_s);
}

TEST_F(MainFormTest, ViewTableDataWithoutASelectionAsksForOne) {
    LogonThroughTheDialog();
    form_->Action(u"actTargetViewTableData"_s)->trigger();
    // Nothing is selected in the target tree, so the action only asks for a table or view.
    EXPECT_EQ(TakeMessage(form_.get()), u"Please select a SQLite table or view."_s);
}

// Every page the help links to is shipped.
TEST(HelpPagesTest, TheHelpFolderHoldsEveryLinkedPage) {
    // HelpFolder must give a folder for the check to mean anything.
    const QString folder = HelpFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Captures each href value up to a quote, a # or a colon, so the anchor part of a link is left
    // out and a link made only of an anchor does not match.
    const QRegularExpression link(u"href=\"([^\"#:]+)"_s);
    for (const QString& page : QDir(folder).entryList({u"*.html"_s})) {
        SCOPED_TRACE(page.toStdString());
        const QString text = QString::fromUtf8(test::ReadBytes(folder + u'/' + page));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(folder + u'/' + target)) << target.toStdString();
        }
    }
    // The logon page must exist whether or not another page links to it.
    EXPECT_TRUE(QFile::exists(folder + u"/logon.html"_s));
}

// "Source DB Sql Query" and "Target DB Sql Query" open a query window in a new tab, each on its
// own side's database.
TEST_F(MainFormTest, EachSidesSqlQueryOpensAWindowOnThatSide) {
    LogonThroughTheDialog();
    ASSERT_TRUE(form_->LoggedOn());
    for (const bool source : {true, false}) {
        SCOPED_TRACE(source ? "source" : "target");
        const LogonSide side = source ? LogonSide::Source : LogonSide::Target;
        form_->Action(source ? u"actQuerySource"_s : u"actQueryTarget"_s)->trigger();
        // Each query window opens as a new last tab.
        const int last = form_->Pager().TabCount() - 1;
        EXPECT_EQ(form_->Pager().Caption(last), form_->QueryCaption(side));
        auto* sql = form_->Pager().Child(last)->findChild<TSqlForm*>();
        ASSERT_NE(sql, nullptr);
        sql->findChild<QPlainTextEdit*>(u"edtSql"_s)
            ->setPlainText(u"select file from pragma_database_list where name = 'main'"_s);
        QSignalSpy finished(sql, &TSqlForm::RunFinished);
        sql->RunSql();
        // RunSql completes asynchronously, so the test waits up to 60 seconds for RunFinished.
        ASSERT_TRUE(finished.wait(60000));
        const QAbstractItemModel* rows = sql->findChild<TPanDBGrid*>(u"SqlGrid"_s)->model();
        ASSERT_EQ(rows->rowCount(), 1);
        // Both paths are made canonical before comparing, so different spellings of the same file
        // still match.
        EXPECT_EQ(QFileInfo(rows->index(0, 0).data().toString()).canonicalFilePath(),
                  QFileInfo(source ? sourceFile_ : targetFile_).canonicalFilePath());
    }
    // One query window per side, and no more.
    EXPECT_EQ(form_->Pager().TabCount(), 2);
}

// "Database Information" shows the kind and server version of both sides and copies them.
TEST_F(MainFormTest, DatabaseInformationShowsAndCopiesBothSidesKindAndVersion) {
    LogonThroughTheDialog();
    ASSERT_TRUE(form_->LoggedOn());
    // Both sides are SQLite, so the same version is expected for both in the text.
    const QString version =
        form_->Sides().Factory(LogonSide::Source)->GetConnection()->ServerVersion();
    ASSERT_FALSE(version.isEmpty());
    const QString expected = u"[Source DB]\nDB Type: SQLite\nVersion: "_s + version +
                             u"\n\n[Target DB]\nDB Type: SQLite\nVersion: "_s + version + u"\n\n"_s;
    QString shown;
    // The driver is given one handler for the information dialog, which reads the text, copies it
    // and closes. Left() is expected to be zero afterwards.
    test::ModalDriver driver({[&shown](QWidget* dialog) {
        shown = dialog->findChild<QPlainTextEdit*>(u"memInfo"_s)->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"btnCopy"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"btnClose"_s), Qt::LeftButton);
    }});
    form_->Action(u"actDatabaseInformation"_s)->trigger();
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

// A recent SQL file opens again, from the menu of the side it is to run on.
TEST_F(MainFormTest, ARecentSqlFileOpensAgainOnTheChosenSide) {
    const QString file = folder_.filePath(u"report.sql"_s);
    test::WriteBytes(file, "select 42;\r\n");
    // Adds the file to the same recent list that the side menus read from.
    TSqlMruList().Add(file);
    auto* recent = Control<QMenu>(form_.get(), u"mnuRecentTargetSql"_s);
    // The menu is disabled while logged off.
    EXPECT_FALSE(recent->isEnabled());
    LogonThroughTheDialog();
    ASSERT_TRUE(recent->isEnabled());

    // The menu's entries are checked right after aboutToShow is emitted directly, without opening
    // the menu.
    Q_EMIT recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    // The entry text ends with the path in native separators.
    EXPECT_TRUE(recent->actions()[0]->text().endsWith(QDir::toNativeSeparators(file)));
    recent->actions()[0]->trigger();

    ASSERT_EQ(form_->Pager().TabCount(), 1);
    EXPECT_EQ(form_->Pager().Caption(0), form_->SqlFileCaption(LogonSide::Target, file));
    auto* sql = form_->Pager().Child(0)->findChild<TSqlForm*>();
    ASSERT_NE(sql, nullptr);
    // The CRLF line ending written to the file reads back as a plain newline in the editor.
    EXPECT_EQ(sql->findChild<QPlainTextEdit*>(u"edtSql"_s)->toPlainText(), u"select 42;\n"_s);
    // Opening the file again leaves it as the list's only entry.
    EXPECT_EQ(TSqlMruList().Items(), QStringList{file});
}

} // namespace
} // namespace tarnwell

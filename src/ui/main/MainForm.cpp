/*
 * Builds the program's main window. A splitter holds one tab page per database side (schema box,
 * name filter and object tree) beside a tab-managed MDI area, and the menus, tool bar and trees
 * share one set of actions that are looked up by object name. Logging on goes through a logon
 * dialog built on first use. When the dialog finishes, the window turns logged on only if both
 * sides' facades report a connection; it then binds the trees and opens a waiting session or the
 * start dialog. Conversions run in a wizard that OpenWizard waits on, SQL and table-data windows
 * become pager children, and logging off or closing first closes every child.
 */
#include "ui/main/MainForm.h"

#include "app/App.h"
#include "base/AppPaths.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/TextFile.h"
#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "engine/EngineClasses.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "ui/dialogs/BatchFileCreator.h"
#include "ui/dialogs/ScheduleTaskDlg.h"
#include "ui/dialogs/SessionManager.h"
#include "ui/dialogs/StartTaskDlg.h"
#include "ui/ErrorBox.h"
#include "ui/HelpPages.h"
#include "ui/logon/PairlinkLogonForm.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/DBFacade.h"
#include "ui/main/DBInfoDlg.h"
#include "ui/main/DBObjectView.h"
#include "ui/main/DBSides.h"
#include "ui/main/LogViewerForm.h"
#include "ui/main/MDIPager.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlMruList.h"
#include "ui/wizard/ConvertWizard.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

const QString kTitle = QStringLiteral("Tarnwell");

// One row of kActions: the object name, the menu text, and whether SetLoggedOnState enables the
// action only while logged on.
struct ActionRow {
    const char* name;
    const char* caption;
    bool loggedOn; // enabled only while logged on
};

// The window's commands; the handlers are connected where each belongs.
const ActionRow kActions[] = {
    {"actTableToTable", "Table To Table", true},
    {"actQueryToTable", "Query To Table", true},
    {"actTablesToTable", "Similar Tables To 1 Table", true},
    {"actTablesToTables", "Tables To Tables", true},
    {"actTableToTableSession", "Table To Table Session", true},
    {"actQueryToTableSession", "Query To Table Session", true},
    {"actTablesToTableSession", "Similar Tables To 1 Table Session", true},
    {"actTablesToTablesSession", "Tables To Tables Session", true},
    {"actQuerySource", "Source DB Sql Query", true},
    {"actQueryTarget", "Target DB Sql Query", true},
    {"actOpenSourceSql", "Open Source Sql File", true},
    {"actOpenTargetSql", "Open Target Sql File", true},
    {"actSourceViewTableData", "View Table Data", true},
    {"actTargetViewTableData", "View Table Data", true},
    {"actCreateBatchFile", "Create Batch File", true},
    {"actDatabaseInformation", "Database Information", true},
    {"actScheduledTasks", "Scheduled Tasks", true},
    {"actLogon", "Logon", false},
    {"actLogoff", "Logoff", true},
    {"actExit", "Exit", false},
    {"actHelpContent", "Content", false},
    {"actShowLog", "Show Log", false},
    {"actOpenExceptionFile", "Open Exception File", false},
    {"actAbout", "About", false},
    {"actWindowArrange", "Arrange", false},
    {"actWindowCascade", "Cascade", false},
    {"actWindowClose", "Close", false},
    {"actWindowMinimizeAll", "Minimize All", false},
    {"actWindowTileHorizontal", "Tile Horizontally", false},
    {"actWindowTileVertical", "Tile Vertically", false},
};

// The wizard actions and their conversion kinds, in menu order.
const std::pair<const char*, const char*> kWizardActions[] = {
    {"actTableToTable", "TableToTable"},
    {"actQueryToTable", "QueryToTable"},
    {"actTablesToTable", "TableSetToTable"},
    {"actTablesToTables", "TableSetToTableSet"},
};
// The same four conversion kinds as the wizard actions, but each action opens a saved session file
// of that kind.
const std::pair<const char*, const char*> kSessionActions[] = {
    {"actTableToTableSession", "TableToTable"},
    {"actQueryToTableSession", "QueryToTable"},
    {"actTablesToTableSession", "TableSetToTable"},
    {"actTablesToTablesSession", "TableSetToTableSet"},
};

// For each conversion kind, the session file's extension and its filter, written as
// "text|patterns".
struct SessionFileSetting {
    const char* convertType;
    const char* extension;
    const char* filter;
};
const SessionFileSetting kSessionFiles[] = {
    {"TableToTable", "uld", "Import Table Session File (*.uld)|*.uld"},
    {"QueryToTable", "ulq", "Import Qeury Session File (*.ulq)|*.ulq"},
    {"TableSetToTable", "uls", "Import Similar Tables Session File (*.uls)|*.uls"},
    {"TableSetToTableSet", "ula", "Import All Tables Session File (*.ula)|*.ula"},
};

// A filter written "text|patterns" as the file dialog takes it: the text, which names the
// patterns in parentheses.
QString DialogFilter(const char* filter) {
    // For example, "Sql File (*.sql)|*.sql" gives "Sql File (*.sql)". A filter without '|' comes
    // back whole.
    return QString::fromLatin1(filter).section(QLatin1Char('|'), 0, 0);
}

// Only an existing file can be chosen. A typed name without a suffix gets the default extension,
// and "All Files" is offered after the kind's own filter.
void ConfigureOpenDialog(QFileDialog& dialog, const QString& extension, const QString& filter) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(extension);
    dialog.setNameFilters({filter, QStringLiteral("All Files (*)")});
}

} // namespace

// Delegates with no sides, which the other constructor replaces with the application's sides.
TMainForm::TMainForm(QWidget* parent) : TMainForm(nullptr, parent) {}

TMainForm::TMainForm(std::unique_ptr<DBSides> sides, QWidget* parent)
    : QMainWindow(parent), ownedSides_(std::move(sides)) {
    // A caller may pass sides of its own, which this form then owns; without them, the form uses
    // the application's sides.
    if (!ownedSides_) {
        ownedSides_ = std::make_unique<AppDBSides>();
    }
    sides_ = ownedSides_.get();
    // The facades are made before the pages and actions that use them.
    sourceFacade_ = std::make_unique<TDBFacade>(*sides_, LogonSide::Source);
    targetFacade_ = std::make_unique<TDBFacade>(*sides_, LogonSide::Target);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitle);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splLeft"));
    sidePages_ = new QTabWidget(splitter);
    sidePages_->setObjectName(QStringLiteral("pgDBs"));
    // CreateSidePage also fills sourceView_ and targetView_, in this order.
    sidePages_->addTab(CreateSidePage(LogonSide::Source), QStringLiteral("Source DB"));
    sidePages_->addTab(CreateSidePage(LogonSide::Target), QStringLiteral("Target DB"));

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    childTabs_ = new QTabBar(right);
    childTabs_->setObjectName(QStringLiteral("pgcChild"));
    childTabs_->setDocumentMode(true);
    childTabs_->setElideMode(Qt::ElideMiddle);
    area_ = new QMdiArea(right);
    area_->setObjectName(QStringLiteral("MDIArea"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rightLayout->addWidget(childTabs_);
    rightLayout->addWidget(area_, 1);
    // The pager is a QObject child of the form; the destructor deletes it explicitly, ahead of the
    // child windows.
    pager_ = new TMDIPager(childTabs_, area_, this);

    splitter->addWidget(sidePages_);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // Starting widths in pixels. The stretch factors give any extra width to the MDI side, which
    // cannot be collapsed.
    splitter->setSizes({280, 744});
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);

    // The actions come first, because the menus, the tool bar and ConnectToolWindows look them up
    // by name. SetLoggedOnState needs the menus and tool buttons made here.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    ConnectToolWindows();
    // The window starts logged off: logged-on actions, tool buttons and the session and recent-SQL
    // menus are disabled.
    SetLoggedOnState(false);
    setWindowTitle(kTitle);
    resize(1024, 700);
}

TMainForm::~TMainForm() {
    // Child windows and the logon dialog go while the sides they use still exist.
    delete pager_;
    // With the pager already gone, no tab bookkeeping runs while the sub-windows are deleted.
    for (QMdiSubWindow* window : area_->subWindowList()) {
        delete window;
    }
    logonDialog_.reset();
}

// Builds one side's page. Object names are formed from the side word, for example "tvSourceDB" and
// "cbbTargetSchema", and Tree() and CreateMenus later find widgets by these names.
QWidget* TMainForm::CreateSidePage(LogonSide side) {
    const bool source = side == LogonSide::Source;
    const QString word = source ? QStringLiteral("Source") : QStringLiteral("Target");
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts") + word + QStringLiteral("DB"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* schemaRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Schema:"), page);
    label->setObjectName(QStringLiteral("lbl") + word + QStringLiteral("Schema"));
    auto* schema = new QComboBox(page);
    schema->setObjectName(QStringLiteral("cbb") + word + QStringLiteral("Schema"));
    schema->setEnabled(false);
    schema->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(schema);
    schemaRow->addWidget(label);
    schemaRow->addWidget(schema, 1);
    // The side's object tree: its schemas, tables and views come from the object view, whose
    // menu items stand above the wizard actions in the tree's pop-up menu.
    auto* tree = new QTreeView(page);
    tree->setObjectName(QStringLiteral("tv") + word + QStringLiteral("DB"));
    auto* menu = new QMenu(tree);
    menu->setObjectName(QStringLiteral("pm") + word + QStringLiteral("DBTree"));
    // Held by the form through sourceView_ or targetView_, not only through the widget tree.
    auto view = std::make_unique<TDBObjectView>(tree, label, schema, menu, word);
    // A request from the view triggers this side's View Table Data action, so it runs the same
    // handler as the menu item.
    connect(view.get(), &TDBObjectView::ViewTableDataRequested, this, [this, side] {
        Action(side == LogonSide::Source ? QStringLiteral("actSourceViewTableData")
                                         : QStringLiteral("actTargetViewTableData"))
            ->trigger();
    });
    // Narrows a long list of tables and views to the names that contain the typed text.
    auto* filter = new QLineEdit(page);
    filter->setObjectName(QStringLiteral("edt") + word + QStringLiteral("Filter"));
    filter->setPlaceholderText(QStringLiteral("Filter tables and views"));
    filter->setClearButtonEnabled(true);
    connect(filter, &QLineEdit::textChanged, view.get(), &TDBObjectView::SetFilter);
    (source ? sourceView_ : targetView_) = std::move(view);
    layout->addLayout(schemaRow);
    layout->addWidget(filter);
    layout->addWidget(tree, 1);
    return page;
}

TDBObjectView& TMainForm::ObjectView(LogonSide side) const {
    return side == LogonSide::Source ? *sourceView_ : *targetView_;
}

QTreeView* TMainForm::Tree(LogonSide side) const {
    // Found by the name that CreateSidePage gave the tree.
    return findChild<QTreeView*>(side == LogonSide::Source ? QStringLiteral("tvSourceDB")
                                                           : QStringLiteral("tvTargetDB"));
}

TDBFacade& TMainForm::Facade(LogonSide side) const {
    return side == LogonSide::Source ? *sourceFacade_ : *targetFacade_;
}

QAction* TMainForm::Action(const QString& name) const {
    // Finds only actions parented directly to the form, meaning the ones CreateActions made. An
    // unknown name gives nullptr.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TMainForm::CreateActions() {
    // Every row becomes a QAction parented to the form. Rows marked loggedOn are also collected
    // for SetLoggedOnState.
    for (const ActionRow& row : kActions) {
        auto* action = new QAction(QString::fromLatin1(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.loggedOn) {
            loggedOnActions_.append(action);
        }
    }
    Action(QStringLiteral("actLogon"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Action(QStringLiteral("actExit"))->setShortcut(QKeySequence::Quit);
    Action(QStringLiteral("actExit"))->setMenuRole(QAction::QuitRole);
    Action(QStringLiteral("actHelpContent"))->setShortcut(QKeySequence::HelpContents);
    Action(QStringLiteral("actQuerySource"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    Action(QStringLiteral("actQueryTarget"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    Action(QStringLiteral("actWindowClose"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    aboutAction_ = Action(QStringLiteral("actAbout"));
    aboutAction_->setText(QStringLiteral("About Tarnwell"));
    aboutAction_->setMenuRole(QAction::AboutRole);
    Action(QStringLiteral("actLogon"))->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    Action(QStringLiteral("actLogoff"))->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));

    connect(Action(QStringLiteral("actLogon")), &QAction::triggered, this, &TMainForm::Logon);
    connect(Action(QStringLiteral("actLogoff")), &QAction::triggered, this, [this] { Logoff(); });
    connect(Action(QStringLiteral("actExit")), &QAction::triggered, this, &TMainForm::close);
    // Each action captures its own conversion kind as a QString when it is connected.
    for (const auto& [name, type] : kWizardActions) {
        connect(Action(QLatin1String(name)), &QAction::triggered, this,
                [this, type = QString::fromLatin1(type)] { RunWizard(type); });
    }
    for (const auto& [name, type] : kSessionActions) {
        connect(Action(QLatin1String(name)), &QAction::triggered, this,
                [this, type = QString::fromLatin1(type)] { OpenSession(type); });
    }
    connect(Action(QStringLiteral("actSourceViewTableData")), &QAction::triggered, this,
            [this] { ViewTableData(LogonSide::Source); });
    connect(Action(QStringLiteral("actTargetViewTableData")), &QAction::triggered, this,
            [this] { ViewTableData(LogonSide::Target); });
    connect(Action(QStringLiteral("actHelpContent")), &QAction::triggered, this,
            [this] { OpenHelpPage(QStringLiteral("index.html"), this); });
    connect(Action(QStringLiteral("actShowLog")), &QAction::triggered, this, &TMainForm::ShowLog);
    connect(Action(QStringLiteral("actOpenExceptionFile")), &QAction::triggered, this,
            &TMainForm::OpenExceptionFile);
    connect(aboutAction_, &QAction::triggered, this, [this] { TAboutDlg(this).exec(); });

    connect(Action(QStringLiteral("actWindowArrange")), &QAction::triggered, this,
            &TMainForm::ArrangeChildren);
    // Cascade and Close go straight to the MDI area. Arrange and both tilings use the form's own
    // layout code below.
    connect(Action(QStringLiteral("actWindowCascade")), &QAction::triggered, area_,
            &QMdiArea::cascadeSubWindows);
    connect(Action(QStringLiteral("actWindowClose")), &QAction::triggered, area_,
            &QMdiArea::closeActiveSubWindow);
    connect(Action(QStringLiteral("actWindowMinimizeAll")), &QAction::triggered, this, [this] {
        for (QMdiSubWindow* window : area_->subWindowList()) {
            window->showMinimized();
        }
    });
    connect(Action(QStringLiteral("actWindowTileHorizontal")), &QAction::triggered, this,
            [this] { TileChildren(Qt::Horizontal); });
    connect(Action(QStringLiteral("actWindowTileVertical")), &QAction::triggered, this,
            [this] { TileChildren(Qt::Vertical); });
}

void TMainForm::CreateMenus() {
    auto add = [this](QMenu* menu, const char* name) {
        menu->addAction(Action(QLatin1String(name)));
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (const auto& [name, type] : kWizardActions) {
        add(file, name);
    }
    file->addSeparator();
    add(file, "actQuerySource");
    add(file, "actQueryTarget");
    add(file, "actOpenSourceSql");
    add(file, "actOpenTargetSql");
    // The SQL files used last, to open again on either side.
    for (const LogonSide side : {LogonSide::Source, LogonSide::Target}) {
        const bool source = side == LogonSide::Source;
        QMenu* recent = file->addMenu(source ? QStringLiteral("Recent Source Sql Files")
                                             : QStringLiteral("Recent Target Sql Files"));
        recent->setObjectName(source ? QStringLiteral("mnuRecentSourceSql")
                                     : QStringLiteral("mnuRecentTargetSql"));
        // The recent list is rebuilt each time the menu opens, so files added by Open Sql File
        // since then show up. Choosing one opens an SQL window on this side.
        connect(recent, &QMenu::aboutToShow, this, [this, recent, side] {
            TSqlMruList().FillMenu(
                recent, [this, side](const QString& sqlFile) { OpenSqlWindow(side, sqlFile); });
        });
        // Kept so that SetLoggedOnState can enable and disable both submenus.
        recentSqlMenus_.append(recent);
    }
    file->addSeparator();
    openSessionMenu_ = file->addMenu(QStringLiteral("Open &Session"));
    openSessionMenu_->setObjectName(QStringLiteral("mnuOpenSession"));
    for (const auto& [name, type] : kSessionActions) {
        add(openSessionMenu_, name);
    }
    file->addSeparator();
    add(file, "actExit");

    QMenu* database = menuBar()->addMenu(QStringLiteral("&Database"));
    database->setObjectName(QStringLiteral("mnuDatabase"));
    add(database, "actLogon");
    add(database, "actLogoff");
    database->addSeparator();
    add(database, "actDatabaseInformation");

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    add(tools, "actCreateBatchFile");
    add(tools, "actScheduledTasks");

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    add(window, "actWindowArrange");
    add(window, "actWindowCascade");
    add(window, "actWindowClose");
    add(window, "actWindowMinimizeAll");
    add(window, "actWindowTileHorizontal");
    add(window, "actWindowTileVertical");

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, "actHelpContent");
    add(help, "actShowLog");
    add(help, "actOpenExceptionFile");
    help->addSeparator();
    help->addAction(aboutAction_);

    // The trees' pop-up menus also start the conversions.
    for (LogonSide side : {LogonSide::Source, LogonSide::Target}) {
        // The pop-up menu that CreateSidePage parented to this side's tree.
        QMenu* menu = Tree(side)->findChild<QMenu*>();
        menu->addSeparator();
        for (const auto& [name, type] : kWizardActions) {
            menu->addAction(Action(QLatin1String(name)));
        }
    }
}

void TMainForm::CreateToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(Action(QStringLiteral("actLogon")));
    bar->addAction(Action(QStringLiteral("actLogoff")));
    bar->addSeparator();

    // Each tool button goes into toolButtons_, so it follows the logged-on state.
    auto dropDown = [this, bar](const QString& name, const QString& text, const QString& hint,
                                QStyle::StandardPixmap icon, QList<QAction*> actions) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A button given no actions, such as Select Task, gets no menu and acts on its click.
        if (!actions.isEmpty()) {
            auto* menu = new QMenu(button);
            menu->addActions(actions);
            button->setMenu(menu);
            // A click anywhere on the button opens its menu.
            button->setPopupMode(QToolButton::InstantPopup);
        }
        bar->addWidget(button);
        toolButtons_.append(button);
        return button;
    };
    QList<QAction*> wizards;
    for (const auto& [name, type] : kWizardActions) {
        wizards.append(Action(QLatin1String(name)));
    }
    QList<QAction*> sessions;
    for (const auto& [name, type] : kSessionActions) {
        sessions.append(Action(QLatin1String(name)));
    }
    dropDown(QStringLiteral("btnExport"), QStringLiteral("Import"), QStringLiteral("Import"),
             QStyle::SP_ArrowRight, wizards);
    dropDown(QStringLiteral("btnQuery"), QStringLiteral("Sql Query"), QStringLiteral("Sql Query"),
             QStyle::SP_FileDialogContentsView,
             {Action(QStringLiteral("actQuerySource")), Action(QStringLiteral("actQueryTarget"))});
    dropDown(QStringLiteral("btnSession"), QStringLiteral("Open Session"),
             QStringLiteral("Open Session File"), QStyle::SP_DialogOpenButton, sessions);
    QToolButton* tasks = dropDown(QStringLiteral("btnTaskList"), QStringLiteral("Select Task"),
                                  QStringLiteral("Select Task"), QStyle::SP_FileDialogListView, {});
    connect(tasks, &QToolButton::clicked, this, &TMainForm::ShowStartDialog);
}

void TMainForm::SetLoggedOnState(bool loggedOn) {
    loggedOn_ = loggedOn;
    for (QAction* action : loggedOnActions_) {
        action->setEnabled(loggedOn);
    }
    for (QToolButton* button : toolButtons_) {
        button->setEnabled(loggedOn);
    }
    openSessionMenu_->setEnabled(loggedOn);
    for (QMenu* recent : recentSqlMenus_) {
        recent->setEnabled(loggedOn);
    }
    // actLogon is enabled exactly when the window is logged off, the reverse of the other
    // controls.
    Action(QStringLiteral("actLogon"))->setEnabled(!loggedOn);
}

// Made on first use and then kept. It uses the form's sides and reports back through finished,
// whatever its result.
TPairlinkLogonForm& TMainForm::LogonDialog() {
    if (!logonDialog_) {
        logonDialog_ = std::make_unique<TPairlinkLogonForm>(*sides_, this);
        // Window-modal, so it blocks only the main window, and open() returns at once.
        logonDialog_->setWindowModality(Qt::WindowModal);
        connect(logonDialog_.get(), &QDialog::finished, this, &TMainForm::FinishLogon);
    }
    return *logonDialog_;
}

void TMainForm::Logon() {
    TPairlinkLogonForm& dialog = LogonDialog();
    // A second Logon while the dialog is already shown does nothing.
    if (!dialog.isVisible()) {
        dialog.open();
    }
}

void TMainForm::FinishLogon() {
    // Runs on every close of the dialog, accepted or not; only a state with both sides connected
    // changes anything.
    UpdateLogonState();
    // A session waiting for logon opens instead of the start dialog. Logon shows the start dialog
    // at most once, because ShowStartDialog sets startShown_.
    if (loggedOn_ && !sessionOnLogon_.second.isEmpty()) {
        // The session the program was started with takes the start dialog's place.
        startShown_ = true;
        OpenSessionWaitingForLogon();
    } else if (loggedOn_ && AppSettings::ShowLaunch() && !startShown_) {
        ShowStartDialog();
    }
}

// Stores the session to open. It opens at once if already logged on; otherwise FinishLogon opens
// it, but only when the file name is not empty.
void TMainForm::OpenSessionOnLogon(const QString& convertType, const QString& fileName) {
    sessionOnLogon_ = {convertType, fileName};
    if (loggedOn_) {
        OpenSessionWaitingForLogon();
    }
}

void TMainForm::OpenSessionWaitingForLogon() {
    // The waiting pair is taken and cleared before anything runs, so the same session is not
    // opened twice.
    const auto [convertType, fileName] = std::exchange(sessionOnLogon_, {});
    Q_EMIT SessionOnLogonOpened(convertType, fileName);
    LoadSessionWizard(convertType, fileName);
}

void TMainForm::UpdateLogonState() {
    // Nothing changes until both sides report a connection, so a half-finished logon leaves the
    // window logged off.
    if (!sourceFacade_->IsConnected() || !targetFacade_->IsConnected()) {
        return;
    }
    SetLoggedOnState(true);
    sidePages_->setTabText(0, sourceFacade_->ProviderName() + QStringLiteral(" (Source)"));
    sidePages_->setTabText(1, targetFacade_->ProviderName() + QStringLiteral(" (Target)"));
    setWindowTitle(LoggedOnCaption());
    // Each side is bound on its own. A failure on one side is reported, and the other side is
    // still bound.
    for (LogonSide side : {LogonSide::Source, LogonSide::Target}) {
        try {
            ObjectView(side).Bind(Facade(side).Factory());
        } catch (const std::exception& e) {
            OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
        }
    }
}

// With providers P and Q and connections a and b, the title reads "Tarnwell -- Source P: a  Target
// Q: b", with two spaces before "Target".
QString TMainForm::LoggedOnCaption() const {
    return kTitle + QStringLiteral(" -- Source ") + sourceFacade_->ProviderName() +
           QStringLiteral(": ") + sourceFacade_->ConnectionName() + QStringLiteral("  Target ") +
           targetFacade_->ProviderName() + QStringLiteral(": ") + targetFacade_->ConnectionName();
}

bool TMainForm::Logoff() {
    // The child windows work on the connections, so they go first.
    if (!pager_->CloseAll()) {
        return false;
    }
    // If the source log-off fails, the target is not tried. Either failure leaves the window in
    // its logged-on state.
    if (!sourceFacade_->LogOff() || !targetFacade_->LogOff()) {
        return false;
    }
    SetLoggedOnState(false);
    sourceView_->Clear();
    targetView_->Clear();
    setWindowTitle(kTitle + QStringLiteral(" -- Not Logged On"));
    return true;
}

// A side word W and provider P give "W P: Query".
QString TMainForm::QueryCaption(LogonSide side) const {
    return Facade(side).SideWord() + QLatin1Char(' ') + Facade(side).ProviderName() +
           QStringLiteral(":") + QStringLiteral(" Query");
}

// Only the file's name, without its folder, goes into the caption.
QString TMainForm::SqlFileCaption(LogonSide side, const QString& fileName) const {
    return Facade(side).SideWord() + QLatin1Char(' ') + Facade(side).ProviderName() +
           QStringLiteral(": ") + QFileInfo(fileName).fileName();
}

QString TMainForm::TableDataCaption(LogonSide side, const QString& sql) const {
    return Facade(side).SideWord() + QLatin1Char(' ') + Facade(side).ProviderName() +
           QStringLiteral(": ") + sql;
}

std::unique_ptr<QFileDialog> TMainForm::CreateSessionFileDialog(const QString& convertType,
                                                                QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open Session"));
    dialog->setObjectName(QStringLiteral("OpenSessionDialog"));
    // Only the row matching the kind configures the dialog. An unknown convertType leaves the
    // dialog's default modes and filters.
    for (const SessionFileSetting& setting : kSessionFiles) {
        if (convertType == QLatin1String(setting.convertType)) {
            ConfigureOpenDialog(*dialog, QLatin1String(setting.extension),
                                DialogFilter(setting.filter));
        }
    }
    // Starts in the product's folder under the documents folder when that folder exists, and
    // otherwise in the documents folder itself.
    const QString folder = GetMyDocumentsFolder() + QStringLiteral("/Tarnwell");
    dialog->setDirectory(QFileInfo(folder).isDir() ? folder : GetMyDocumentsFolder());
    return dialog;
}

std::unique_ptr<QFileDialog> TMainForm::CreateSqlFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open Sql File"));
    dialog->setObjectName(QStringLiteral("OpenSqlDialog"));
    ConfigureOpenDialog(*dialog, QStringLiteral("sql"), DialogFilter("Sql File (*.sql)|*.sql"));
    return dialog;
}

void TMainForm::OpenSession(const QString& convertType) {
    const std::unique_ptr<QFileDialog> dialog = CreateSessionFileDialog(convertType, this);
    // Cancelling, or selecting nothing, opens nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return;
    }
    LoadSessionWizard(convertType, dialog->selectedFiles().constFirst());
}

void TMainForm::ShowStartDialog() {
    // Set before the dialog opens, so a later FinishLogon does not show it again.
    startShown_ = true;
    auto* dialog = new TStartTaskDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The choice is read while the dialog still exists, because WA_DeleteOnClose deletes it once
    // it has finished.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        const StartTask task = dialog->Task();
        // Runs after the dialog has gone, so a wizard does not open over it.
        QTimer::singleShot(0, this, [this, task] { RunStartTask(task); });
    });
    dialog->open();
}

void TMainForm::RunStartTask(const StartTask& task) {
    switch (task.kind) {
    case StartTask::Kind::Wizard:
        RunWizard(task.convertType);
        break;
    case StartTask::Kind::OpenSession:
        OpenSession(task.convertType);
        break;
    case StartTask::Kind::SessionFile:
        LoadSessionWizard(task.convertType, task.file);
        break;
    case StartTask::Kind::None:
        break;
    }
}

void TMainForm::RunWizard(const QString& convertType) {
    OpenWizard(convertType, QString());
}

void TMainForm::LoadSessionWizard(const QString& convertType, const QString& fileName) {
    OpenWizard(convertType, fileName);
}

// A session factory already set in sessionFactory_ is used as it is. Otherwise one is made on
// first need, with the engine classes registered just before, and kept for later wizards.
TConvertSessionObjectFactory& TMainForm::SessionFactory() {
    if (sessionFactory_ != nullptr) {
        return *sessionFactory_;
    }
    if (!ownSessionFactory_) {
        RegisterEngineClasses();
        ownSessionFactory_ = std::make_unique<TPairlinkSessionObjectFactory>();
    }
    return *ownSessionFactory_;
}

void TMainForm::OpenWizard(const QString& convertType, const QString& fileName) {
    // Only one wizard at a time: a request while one is open is dropped.
    if (wizard_ != nullptr) {
        return;
    }
    TDBObjectFactory* source = Sides().Factory(LogonSide::Source);
    TDBObjectFactory* target = Sides().Factory(LogonSide::Target);
    // Nothing opens unless both sides have a factory.
    if (source == nullptr || target == nullptr) {
        return;
    }
    // The conversion factory is made once but is pointed at the current source connection on every
    // run.
    if (!sourceConvert_) {
        sourceConvert_ = std::make_unique<TDBConvertObjectFactory>();
    }
    sourceConvert_->SetConnection(source->GetConnection());
    // "Save && Make Batch File" writes the logons of this moment into the saved session.
    TLogonBatchFileCreator creator(&source->GetLogon()->GetLogonOption(),
                                   &target->GetLogon()->GetLogonOption());
    TSessionManager sessions(&creator);
    WizardEnvironment environment;
    // The creator and the session manager live in this stack frame and the environment only points
    // at them. That holds because this method waits for the wizard to close before it returns.
    environment.Sides = {&SessionFactory(), {source, sourceConvert_.get(), target}};
    environment.Sessions = &sessions;
    environment.Parent = this;
    std::unique_ptr<TConvertWizard> wizard;
    try {
        wizard = CreateConvertWizard(convertType, environment);
        // Without a file, the wizard starts from the source tree's selected schema and table. With
        // a file, it loads that session.
        if (fileName.isEmpty()) {
            const TDBObjectView& tree = ObjectView(LogonSide::Source);
            wizard->PreselectSource(tree.GetSelectedSchema(), tree.GetSelectedTable());
            wizard->Start();
        } else {
            wizard->LoadSessionFile(fileName);
        }
    } catch (const std::exception& e) {
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
        return;
    }
    // wizard_ marks a running wizard for the check at the top and for closeEvent. It stays set for
    // as long as WaitClosed takes.
    wizard_ = wizard.get();
    wizard->WaitClosed();
    wizard_ = nullptr;
    wizard.reset();
    raise();
    activateWindow();
}

void TMainForm::ViewTableData(LogonSide side) {
    const TDBObjectView& view = ObjectView(side);
    const QString object = view.GetSelectedObject();
    // With no table or view selected, an information box names the provider instead of running an
    // empty query.
    if (object.isEmpty()) {
        OpenMessageBox(this, QMessageBox::Information,
                       QStringLiteral("Please select a ") + Facade(side).ProviderName() +
                           QStringLiteral(" table or view."));
        return;
    }
    TDBObjectFactory* factory = Sides().Factory(side);
    // The dictionary builds the select-all statement for the selected schema and object. The same
    // text fills the window and becomes its caption.
    const QString sql = factory->GetDictionary()->GetSelectAllSql(view.GetSelectedSchema(), object);
    // The window reads the rows over a connection of its own, on its worker thread.
    TChildWindow* child = pager_->AddChild(
        [factory, sql] {
            auto* form = new TSqlForm(factory);
            form->SetSqlText(sql);
            return form;
        },
        TableDataCaption(side, sql));
    // The query runs only once the pager has shown the window; qobject_cast checks the widget's
    // type.
    if (child != nullptr) {
        if (auto* form = qobject_cast<TSqlForm*>(child->widget())) {
            form->RunSql();
        }
    }
}

void TMainForm::ConnectToolWindows() {
    for (const LogonSide side : {LogonSide::Source, LogonSide::Target}) {
        const bool source = side == LogonSide::Source;
        connect(
            Action(source ? QStringLiteral("actQuerySource") : QStringLiteral("actQueryTarget")),
            &QAction::triggered, this, [this, side] { OpenSqlWindow(side, QString()); });
        connect(Action(source ? QStringLiteral("actOpenSourceSql")
                              : QStringLiteral("actOpenTargetSql")),
                &QAction::triggered, this, [this, side] {
                    const std::unique_ptr<QFileDialog> dialog = CreateSqlFileDialog(this);
                    // The chosen file joins the recent list before the window opens, even if
                    // reading the file then fails.
                    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
                        const QString file = dialog->selectedFiles().first();
                        TSqlMruList().Add(file);
                        OpenSqlWindow(side, file);
                    }
                });
    }
    connect(Action(QStringLiteral("actCreateBatchFile")), &QAction::triggered, this, [this] {
        // The logons of this moment go into the session file the dialog names.
        TLogonBatchFileCreator creator(
            &Sides().Factory(LogonSide::Source)->GetLogon()->GetLogonOption(),
            &Sides().Factory(LogonSide::Target)->GetLogon()->GetLogonOption());
        creator.ShowDialog(this);
    });
    connect(Action(QStringLiteral("actScheduledTasks")), &QAction::triggered, this,
            [this] { TScheduledTasksDlg(Crontab(), this).exec(); });
    connect(Action(QStringLiteral("actDatabaseInformation")), &QAction::triggered, this, [this] {
        // Both sides' information is gathered before the dialog opens.
        TDBInfoDlg(DBInfoOf(Sides().Factory(LogonSide::Source)),
                   DBInfoOf(Sides().Factory(LogonSide::Target)), this)
            .exec();
    });
}

void TMainForm::OpenSqlWindow(LogonSide side, const QString& fileName) {
    TDBObjectFactory* factory = Sides().Factory(side);
    QString text;
    // An empty file name means a blank query window. A file that cannot be read gives a warning
    // and no window.
    if (!fileName.isEmpty()) {
        try {
            text = ReadTextFile(fileName).Text;
        } catch (const std::exception& e) {
            OpenMessageBox(this, QMessageBox::Warning, ExceptionMessage(e));
            return;
        }
    }
    const QString caption =
        fileName.isEmpty() ? QueryCaption(side) : SqlFileCaption(side, fileName);
    // The returned window is not needed here, because a failed form creation is already reported
    // by the pager.
    pager_->AddChild(
        [factory, text] {
            auto* form = new TSqlForm(factory);
            form->SetSqlText(text);
            return form;
        },
        caption);
}

void TMainForm::ShowLog() {
    TLogViewerForm(TDebugHelper::GetText(), this).exec();
}

void TMainForm::OpenExceptionFile() {
    // Without an application object, the name is taken from the executable's path.
    const QString appName = TApp::Exists()
                                ? TApp::Instance().AppName()
                                : AppNameFromPath(QCoreApplication::applicationFilePath());
    const QString file = GetExceptionLogFile(appName);
    // A missing file is reported rather than handed to the desktop.
    if (!QFileInfo(file).isFile()) {
        OpenMessageBox(this, QMessageBox::Information,
                       QStringLiteral("No error has been logged: there is no exception file \"") +
                           QDir::toNativeSeparators(file) + QStringLiteral("\"."));
        return;
    }
    // Opens with whatever program the desktop associates with the file.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TMainForm::TileChildren(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area_->subWindowList()) {
        // Minimized windows keep their place and are not counted.
        if (!window->isMinimized()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    const QRect all = area_->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows.at(i);
        // showNormal ends any maximized state, so setGeometry takes effect.
        window->showNormal();
        // Horizontally: one above the other, each the full width.
        if (orientation == Qt::Horizontal) {
            // For example, a 600-pixel-high viewport with three windows gives each 200 pixels, at
            // y 0, 200 and 400. The remainder of an uneven division stays empty at the bottom.
            const int height = all.height() / count;
            window->setGeometry(0, i * height, all.width(), height);
        } else {
            // Vertically the windows sit side by side, each the full height, with the leftover
            // width empty at the right.
            const int width = all.width() / count;
            window->setGeometry(i * width, 0, width, all.height());
        }
    }
}

void TMainForm::ArrangeChildren() {
    // Lines the minimized windows up along the bottom edge.
    int x = 0;
    // Each minimized window's bottom edge sits on the viewport's bottom. x grows by each window's
    // width, so the windows form one row from the left with no wrapping.
    const int bottom = area_->viewport()->height();
    for (QMdiSubWindow* window : area_->subWindowList()) {
        if (window->isMinimized()) {
            window->move(x, bottom - window->height());
            x += window->width();
        }
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show caused by the program, not one from the window system, and only while
    // logonOnShow_ is set, may open the logon dialog.
    if (event->spontaneous() || !logonOnShow_) {
        return;
    }
    // After the window has appeared, so the logon dialog has it to sit on.
    QTimer::singleShot(0, this, [this] {
        // Checked again when the timer fires, because by then the window may be hidden or both
        // sides may be connected.
        if (isVisible() && (!sourceFacade_->IsConnected() || !targetFacade_->IsConnected())) {
            Logon();
        }
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // An open wizard closes first; during a run it asks whether to stop and waits for the run.
    if (wizard_ != nullptr && wizard_->IsOpen() && !wizard_->Close()) {
        event->ignore();
        return;
    }
    if (logonDialog_ && logonDialog_->isVisible()) {
        // Refused while a connection is being made.
        logonDialog_->reject();
    }
    // A dialog still visible after reject(), or any child that refuses to close, cancels the whole
    // close.
    if ((logonDialog_ && logonDialog_->isVisible()) || !pager_->CloseAll()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace tarnwell

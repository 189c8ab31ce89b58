#pragma once

#include <memory>
#include <QMainWindow>
#include <utility>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace tarnwell {

class DBSides;
class TConvertSessionObjectFactory;
class TConvertWizard;
class TDBConvertObjectFactory;
class TDBObjectView;
class TDBFacade;
class TMDIPager;
class TPairlinkLogonForm;
struct StartTask;
enum class LogonSide;

// The main window of the window mode: on the left one page per database side for its object
// tree, on the right the child windows with their tab strip; the menus, the tool bar, logon and
// logoff, the start dialog, help and the log. Two states: not logged on (only logon, exit, the
// window, help and log commands work) and logged on (everything).
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // On the application object's database sides.
    explicit TMainForm(QWidget* parent = nullptr);
    // On sides of its own (the gallery, tests).
    explicit TMainForm(std::unique_ptr<DBSides> sides, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Whether showing the window starts a logon while a side is not connected (on by default).
    void SetLogonOnShow(bool logon) { logonOnShow_ = logon; }
    bool LoggedOn() const { return loggedOn_; }
    // Opens the logon dialog (window-modal); the window is logged on once the dialog is closed
    // with both sides connected.
    void Logon();
    // Closes every child window (each may refuse), then logs both sides off. False when a
    // child window refused or a side is still connected.
    bool Logoff();
    // Puts the window into the logged-on state when both sides are connected.
    void UpdateLogonState();

    DBSides& Sides() const { return *sides_; }
    TPairlinkLogonForm& LogonDialog();
    TMDIPager& Pager() const { return *pager_; }
    QAction* Action(const QString& name) const;
    // The object tree of a side.
    TDBObjectView& ObjectView(LogonSide side) const;

    // Tab captions of the child windows of a side: "<Source|Target> <provider>: Query",
    // "...: <file name>", "...: <SQL>".
    QString QueryCaption(LogonSide side) const;
    QString SqlFileCaption(LogonSide side, const QString& fileName) const;
    QString TableDataCaption(LogonSide side, const QString& sql) const;
    // The open-file dialogs: a session file of a conversion kind, and an SQL file.
    static std::unique_ptr<QFileDialog> CreateSessionFileDialog(const QString& convertType,
                                                                QWidget* parent);
    static std::unique_ptr<QFileDialog> CreateSqlFileDialog(QWidget* parent);
    // The start dialog (window-modal); the chosen task runs when it closes.
    void ShowStartDialog();
    // The conversion wizard open now (the window waits for it), or none.
    TConvertWizard* CurrentWizard() const { return wizard_; }
    // Loads the session file into the wizard of its conversion type once the window is logged
    // on (at once when it is), in place of the start dialog; the file the program was started
    // with.
    void OpenSessionOnLogon(const QString& convertType, const QString& fileName);
    // The wizards make their sessions with the application's factory (not owned); without
    // one (the gallery, tests) the window makes its own.
    void UseSessionFactory(TConvertSessionObjectFactory* factory) { sessionFactory_ = factory; }
    // The file still waiting for the logon; empty when none.
    const QString& SessionFileOnLogon() const { return sessionOnLogon_.second; }

Q_SIGNALS:
    // A session file waiting for the logon goes to its wizard now.
    void SessionOnLogonOpened(const QString& convertType, const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateSidePage(LogonSide side);
    void SetLoggedOnState(bool loggedOn);
    void FinishLogon();
    QString LoggedOnCaption() const;
    TDBFacade& Facade(LogonSide side) const;
    QTreeView* Tree(LogonSide side) const;

    void RunStartTask(const StartTask& task);
    void OpenSessionWaitingForLogon();
    void OpenSession(const QString& convertType);
    void ViewTableData(LogonSide side);
    void ShowLog();
    void OpenExceptionFile();
    void TileChildren(Qt::Orientation orientation);
    void ArrangeChildren();

    // Where the conversion wizards plug in: a new conversion of the kind, or one loaded from
    // a session file.
    void RunWizard(const QString& convertType);
    void LoadSessionWizard(const QString& convertType, const QString& fileName);
    // Opens a wizard of the kind (at the summary of the session file when one is given) and
    // waits until it has closed.
    void OpenWizard(const QString& convertType, const QString& fileName);
    TConvertSessionObjectFactory& SessionFactory();
    // The tool windows and dialogs: the SQL windows ("Source DB Sql Query", "Target DB Sql
    // Query", "Open Source Sql File", "Open Target Sql File"), "Create Batch File", "Scheduled
    // Tasks" and "Database Information".
    void ConnectToolWindows();
    // A new SQL query window on the side, with the text of the SQL file when one is given.
    void OpenSqlWindow(LogonSide side, const QString& fileName);

    std::unique_ptr<DBSides> ownedSides_;
    DBSides* sides_;
    std::unique_ptr<TDBFacade> sourceFacade_;
    std::unique_ptr<TDBFacade> targetFacade_;
    // Freed before the sides its logon forms refer to.
    std::unique_ptr<TPairlinkLogonForm> logonDialog_;
    // Freed before the trees they work on.
    std::unique_ptr<TDBObjectView> sourceView_;
    std::unique_ptr<TDBObjectView> targetView_;
    TMDIPager* pager_ = nullptr;
    QMdiArea* area_ = nullptr;
    QTabBar* childTabs_ = nullptr;
    QTabWidget* sidePages_ = nullptr;
    QList<QAction*> loggedOnActions_;
    QList<QToolButton*> toolButtons_;
    QMenu* openSessionMenu_ = nullptr;
    QList<QMenu*> recentSqlMenus_;
    QAction* aboutAction_ = nullptr;
    TConvertSessionObjectFactory* sessionFactory_ = nullptr;
    std::unique_ptr<TConvertSessionObjectFactory> ownSessionFactory_;
    std::unique_ptr<TDBConvertObjectFactory> sourceConvert_;
    TConvertWizard* wizard_ = nullptr;
    bool logonOnShow_ = true;
    bool loggedOn_ = false;
    bool startShown_ = false;
    // Conversion type and file of OpenSessionOnLogon.
    std::pair<QString, QString> sessionOnLogon_;
};

} // namespace tarnwell

/*
 * Drives the per-kind logon forms and the two-page logon dialog through their widgets, as a user
 * would, using the Qt test tools and GoogleTest. Each test builds a fresh dialog over newly made
 * sides through the fixture's Dialog helper. It then types into named controls and clicks Connect
 * or OK. Afterwards it checks the message taken from the form, the focused control, the status
 * label and whether the side's factory logon is connected. SetUp clears the stored settings, and
 * tests about remembered logons open a second dialog to see what the first one stored.
 */
#include "app/DBKinds.h"
#include "base/SettingsStore.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/LogonFormKinds.h"
#include "ui/logon/PairlinkLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"
#include "ui/main/DBSides.h"
#include "UiTestHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::Control;
using test::Enter;
using test::TakeMessage;

// Fixture shared by the logon tests; it owns the sides that each dialog is built over, and a
// temporary folder for the database files.
class LogonFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before any dialog is made, since every test builds its sides and forms from kind
        // texts.
        RegisterDatabaseKinds();
        // The temporary folder holds the database files the tests create, so a folder that could
        // not be made stops the test here.
        ASSERT_TRUE(folder_.isValid());
        // Remembered logons of earlier tests would fill the forms.
        SettingsStore().DeleteKey(u"Software\\Bramlock"_s);
    }

    // The two-page dialog over sides of the given kinds, shown.
    std::unique_ptr<TPairlinkLogonForm> Dialog(const QString& source, const QString& target) {
        // Replacing sides_ destroys the sides of the previous call, so tests that open several
        // dialogs keep each one in its own block and let it go before the next call.
        sides_ = std::make_unique<OwnedDBSides>(source, target);
        auto dialog = std::make_unique<TPairlinkLogonForm>(*sides_);
        // Shown so that the visibility and focus checks behave as they do on screen.
        dialog->show();
        return dialog;
    }

    // Removed with the fixture, together with every database file made in it.
    QTemporaryDir folder_;
    std::unique_ptr<OwnedDBSides> sides_;
};

// The window offers the kinds that have a logon form, and each kind text gets its kind's form.
TEST_F(LogonFormTest, EveryKindTheWindowOffersGetsItsOwnForm) {
    // The window's list is checked in content and order, and the loop below checks that each
    // listed kind has a form class.
    EXPECT_EQ(DBSides::WindowDBTypes(),
              (QStringList{u"Oracle"_s, u"DB2"_s, u"SQLite"_s, u"PostgreSQL"_s}));
    for (const QString& kind : DBSides::WindowDBTypes()) {
        SCOPED_TRACE(kind.toStdString());
        // A logon of each kind on the source side is enough for Create to choose the form class.
        TDBLogon logon(kind, LogonSide::Source);
        const std::unique_ptr<TDBLogonForm> form = TDBLogonForm::Create(logon);
        ASSERT_NE(form, nullptr);
        // Create must return the class named T, then ClassKindOf(kind), then LogonForm, inside the
        // namespace, which ties each kind text to exactly one form class.
        EXPECT_EQ(QLatin1String(form->metaObject()->className()),
                  u"tarnwell::T"_s + ClassKindOf(kind) + u"LogonForm"_s);
    }
    // Find also accepts another text for a kind: "Postgres" resolves to the PostgreSQL entry,
    // while a kind with no form gives null.
    const LogonFormKinds::Entry* postgres = LogonFormKinds::Find(u"Postgres"_s);
    ASSERT_NE(postgres, nullptr);
    EXPECT_EQ(postgres->kind, u"PostgreSQL"_s);
    EXPECT_EQ(LogonFormKinds::Find(u"SQL Server"_s), nullptr);
}

// One row of the validation table: the source kind, the typing done before Connect, the expected
// message, and the object name of the control that must get focus.
struct ValidationCase {
    const char* kind;
    // Control names and what is typed into them, in order.
    std::vector<std::pair<const char*, const char*>> input;
    // Exact text that TakeMessage must return after Connect is clicked.
    const char* message;
    // Object name of the control that must hold focus, either itself or through a widget inside
    // it.
    const char* focus;
};

// Every check a form makes before connecting: the first failure is shown and its control
// focused, and no connection is attempted.
TEST_F(LogonFormTest, ConnectShowsTheFirstFailingCheckAndFocusesItsControl) {
    // Rows for one kind follow the order of that form's checks: each later row fills the fields
    // the earlier rows left empty, so the next check becomes the first to fail. An empty value
    // clears a field the form may fill by default. The rgProtocol rows switch which fields are
    // checked: clearing the host fails on the host at first, but after "Standard" is chosen,
    // clearing it gets past to the user name. For chkUseSSH the value is ignored.
    const ValidationCase cases[] = {
        {"Oracle", {}, "Please input Username", "edtUsername"},
        {"Oracle", {{"edtUsername", "scott"}}, "Please input Password", "edtPassword"},
        {"Oracle",
         {{"edtUsername", "scott"}, {"edtPassword", "tiger"}},
         "Please select or input Database",
         "cbbAliases"},
        {"Oracle",
         {{"rgProtocol", "TCP/IP Connect"},
          {"edtUsername", "scott"},
          {"edtPassword", "tiger"},
          {"edtServer", ""}},
         "Please input Server IP",
         "edtServer"},
        {"Oracle",
         {{"rgProtocol", "TCP/IP Connect"},
          {"edtUsername", "scott"},
          {"edtPassword", "tiger"},
          {"edtPort", ""}},
         "Please input Port",
         "edtPort"},
        {"Oracle",
         {{"rgProtocol", "TCP/IP Connect"}, {"edtUsername", "scott"}, {"edtPassword", "tiger"}},
         "Please input Database",
         "edtDatabase"},
        {"DB2", {{"edtHostname", ""}}, "Please input Hostname.", "edtHostname"},
        {"DB2", {{"edtPort", ""}}, "Please input Port.", "edtPort"},
        {"DB2", {{"edtServer", ""}}, "Please input Database.", "edtServer"},
        {"DB2",
         {{"rgProtocol", "Standard"}, {"edtHostname", ""}},
         "Please input Username.",
         "edtUsername"},
        {"DB2", {{"edtUsername", "db2inst1"}}, "Please input Password", "edtPassword"},
        {"SQLite", {}, "Please enter Database.", "edtDatabase"},
        {"PostgreSQL", {}, "Please enter Username.", "edtUsername"},
        {"PostgreSQL", {{"edtUsername", "u"}}, "Please enter Password.", "edtPassword"},
        {"PostgreSQL",
         {{"edtUsername", "u"}, {"edtPassword", "p"}, {"edtHostname", ""}},
         "Please enter Hostname.",
         "edtHostname"},
        {"PostgreSQL",
         {{"edtUsername", "u"}, {"edtPassword", "p"}, {"edtPort", ""}},
         "Please enter Port.",
         "edtPort"},
        {"PostgreSQL",
         {{"edtUsername", "u"}, {"edtPassword", "p"}},
         "Please enter Database.",
         "edtDatabase"},
        {"SQLite",
         {{"edtDatabase", "/tmp/a.db"}, {"chkUseSSH", ""}},
         "Please input SSH Host.",
         "edtSSHHost"},
        {"SQLite",
         {{"edtDatabase", "/tmp/a.db"}, {"chkUseSSH", ""}, {"edtSSHHost", "gate"}},
         "Please input SSH User Name.",
         "edtSSHUserName"},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.message);
        // The target is always SQLite, because only the source form is checked here.
        const auto dialog = Dialog(QLatin1String(c.kind), u"SQLite"_s);
        TDBLogonForm* form = dialog->Form(LogonSide::Source);
        ASSERT_NE(form, nullptr);
        for (const auto& [name, value] : c.input) {
            // The check box is ticked rather than typed into, so its value in the table is not
            // used.
            if (QLatin1String(name) == QLatin1String("chkUseSSH")) {
                test::Tick(Control<QCheckBox>(form, u"chkUseSSH"_s));
            } else {
                Enter(form, QLatin1String(name), QLatin1String(value));
            }
        }
        // Clicked directly rather than through ClickConnect, since no connection attempt is
        // expected.
        QTest::mouseClick(Control<QPushButton>(form, u"btnConnect"_s), Qt::LeftButton);
        // Connecting() being false right after the click shows that validation stopped before any
        // connection was started.
        EXPECT_FALSE(form->Connecting());
        EXPECT_EQ(TakeMessage(form), QLatin1String(c.message));
        QWidget* control = Control<QWidget>(form, QLatin1String(c.focus));
        QWidget* focused = form->focusWidget();
        // Focus may land on a widget inside the named control, so a descendant counts too; on
        // failure, the name of the focused widget is printed.
        EXPECT_TRUE(focused == control || control->isAncestorOf(focused))
            << (focused ? focused->objectName().toStdString() : "no focus");
        // Read through the shared sides rather than the form, so this proves that no connection
        // was made at the factory level either.
        EXPECT_FALSE(sides_->Factory(LogonSide::Source)->GetLogon()->IsConnected());
    }
}

// OK with neither side connected names the source first and switches to its page. Once the source
// connects, the dialog moves to the target page by itself. OK pressed from the source page then
// names the target. The dialog stays open after each refusal.
TEST_F(LogonFormTest, OkAsksForTheSideThatIsNotConnectedOnItsPage) {
    const QString file = test::MakeSqliteFile(folder_, u"source.db"_s);
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    QPushButton* ok = Control<QPushButton>(dialog.get(), u"btnOk"_s);

    // Index 1 is the target page, so the refusal must also switch back to the source page.
    dialog->Pages()->setCurrentIndex(1);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(TakeMessage(dialog.get()), u"Please log on to source SQLite"_s);
    EXPECT_EQ(dialog->Pages()->currentWidget()->objectName(), u"tsSource"_s);
    EXPECT_TRUE(dialog->isVisible());

    TDBLogonForm* source = dialog->Form(LogonSide::Source);
    Enter(source, u"edtDatabase"_s, file);
    // ClickConnect's result tells whether the side connected; the tests assert on it.
    ASSERT_TRUE(test::ClickConnect(source));
    EXPECT_EQ(Control<QLabel>(source, u"lblConnect"_s)->text(), u"Connected."_s);
    // The next side to log on is shown.
    EXPECT_EQ(dialog->Pages()->currentWidget()->objectName(), u"tsDest"_s);

    dialog->Pages()->setCurrentIndex(0);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(TakeMessage(dialog.get()), u"Please log on to target SQLite"_s);
    EXPECT_EQ(dialog->Pages()->currentWidget()->objectName(), u"tsDest"_s);
    EXPECT_TRUE(dialog->isVisible());
}

// A database file that does not exist fails to connect, and the message names the file. Connecting
// the same form again with an existing file then succeeds.
TEST_F(LogonFormTest, AFailedConnectShowsTheCauseAndASecondTryWithCorrectedSettingsSucceeds) {
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    TDBLogonForm* form = dialog->Form(LogonSide::Target);
    Enter(form, u"edtDatabase"_s, folder_.filePath(u"missing.db"_s));
    EXPECT_FALSE(test::ClickConnect(form));
    EXPECT_EQ(Control<QLabel>(form, u"lblConnect"_s)->text(), u"Cannot Connect."_s);
    EXPECT_TRUE(TakeMessage(form).contains(u"missing.db"_s));
    // Any override cursor set during the attempt must be removed on failure as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Enter(form, u"edtDatabase"_s, test::MakeSqliteFile(folder_, u"target.db"_s));
    EXPECT_TRUE(test::ClickConnect(form));
    EXPECT_EQ(Control<QLabel>(form, u"lblConnect"_s)->text(), u"Connected."_s);
    // A connected side keeps its kind.
    EXPECT_FALSE(Control<QComboBox>(dialog.get(), u"cbbTargetDBType"_s)->isEnabled());
}

// Connecting stores the file. A new dialog over new sides then fills both the recent list and the
// file field with it, while still showing Not Connected.
TEST_F(LogonFormTest, ASuccessfulLogonIsRememberedAndFillsTheFormNextTime) {
    const QString file = test::MakeSqliteFile(folder_, u"remembered.db"_s);
    {
        const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
        TDBLogonForm* form = dialog->Form(LogonSide::Source);
        Enter(form, u"edtDatabase"_s, file);
        ASSERT_TRUE(test::ClickConnect(form));
    }
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    TDBLogonForm* form = dialog->Form(LogonSide::Source);
    EXPECT_EQ(Control<QComboBox>(form, u"cbbRecentDatabases"_s)->currentText(), file);
    EXPECT_EQ(Control<QLineEdit>(form, u"edtDatabase"_s)->text(), file);
    EXPECT_EQ(Control<QLabel>(form, u"lblConnect"_s)->text(), u"Not Connected."_s);
}

// Each side fills in only its own last logon: the target never starts with the source's file,
// which it still offers in its list; after the target's own logon, each side has its own.
TEST_F(LogonFormTest, EachSideStartsFromItsOwnLastLogon) {
    const QString sourceFile = test::MakeSqliteFile(folder_, u"source.db"_s);
    const QString targetFile = test::MakeSqliteFile(folder_, u"target.db"_s);
    {
        const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
        Enter(dialog->Form(LogonSide::Source), u"edtDatabase"_s, sourceFile);
        ASSERT_TRUE(test::ClickConnect(dialog->Form(LogonSide::Source)));
    }
    {
        const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
        TDBLogonForm* target = dialog->Form(LogonSide::Target);
        // The target field stays empty and no recent entry is chosen, although the source's file
        // is in the list the target offers.
        EXPECT_EQ(Control<QLineEdit>(target, u"edtDatabase"_s)->text(), QString());
        auto* recent = Control<QComboBox>(target, u"cbbRecentDatabases"_s);
        EXPECT_EQ(recent->currentIndex(), -1);
        // findText gives -1 when the file is absent, so any index of zero or more proves the list
        // holds it.
        EXPECT_GE(recent->findText(sourceFile), 0);
        EXPECT_EQ(Control<QLineEdit>(dialog->Form(LogonSide::Source), u"edtDatabase"_s)->text(),
                  sourceFile);
        // Typing a file name starts from an empty field.
        QTest::keyClicks(Control<QLineEdit>(target, u"edtDatabase"_s), targetFile);
        EXPECT_EQ(Control<QLineEdit>(target, u"edtDatabase"_s)->text(), targetFile);
        ASSERT_TRUE(test::ClickConnect(target));
    }
    // A third dialog shows each side's own remembered file: the source's from the first dialog,
    // the target's from the second.
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    EXPECT_EQ(Control<QLineEdit>(dialog->Form(LogonSide::Source), u"edtDatabase"_s)->text(),
              sourceFile);
    EXPECT_EQ(Control<QLineEdit>(dialog->Form(LogonSide::Target), u"edtDatabase"_s)->text(),
              targetFile);
}

// PostgreSQL offers its SSL modes, "prefer" (the server's default) chosen at first.
TEST_F(LogonFormTest, PostgresOffersItsSslModesWithPreferFirstChosen) {
    // Only the target form is used; the SQLite source just completes the pair.
    const auto dialog = Dialog(u"SQLite"_s, u"PostgreSQL"_s);
    auto* modes = Control<QComboBox>(dialog->Form(LogonSide::Target), u"cbbSSLMode"_s);
    QStringList items;
    for (int i = 0; i < modes->count(); ++i) {
        items.append(modes->itemText(i));
    }
    EXPECT_EQ(items, (QStringList{u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s,
                                  u"verify-ca"_s, u"verify-full"_s}));
    // The default choice is the third item, not the first.
    EXPECT_EQ(modes->currentText(), u"prefer"_s);
}

// Two Down keys in the closed source combo box move from the first kind to the third. The side's
// factory, its tab text and its form class all follow the change, and only the source's choice is
// stored.
TEST_F(LogonFormTest, ChoosingAnotherKindRemakesTheSideAndItsPageAndIsRemembered) {
    const auto dialog = Dialog(u"Oracle"_s, u"DB2"_s);
    EXPECT_EQ(dialog->Pages()->tabText(0), u"Oracle (Source)"_s);
    EXPECT_EQ(dialog->Pages()->tabText(1), u"DB2 (Target)"_s);
    QComboBox* kind = Control<QComboBox>(dialog.get(), u"cbbSourceDBType"_s);
    // The key clicks below go to the widget with focus, so the combo box takes focus first.
    kind->setFocus();
    // Down from Oracle through DB2 to SQLite, as keys do in a closed combo box.
    QTest::keyClick(kind, Qt::Key_Down);
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(sides_->Factory(LogonSide::Source)->GetDBType(), u"SQLite"_s);
    EXPECT_EQ(dialog->Pages()->tabText(0), u"SQLite (Source)"_s);
    EXPECT_NE(qobject_cast<TSqliteLogonForm*>(dialog->Form(LogonSide::Source)), nullptr);
    EXPECT_EQ(DBSides::RememberedDBType(LogonSide::Source), u"SQLite"_s);
    // The target was never changed here, so no kind is stored for it.
    EXPECT_EQ(DBSides::RememberedDBType(LogonSide::Target), QString());
}

// Once connected, Connect reads Disconnect: pressed, it closes the side's connection and the
// side's kind can be chosen again.
TEST_F(LogonFormTest, ConnectBecomesDisconnectOnceConnected) {
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    TDBLogonForm* form = dialog->Form(LogonSide::Source);
    auto* button = Control<QPushButton>(form, u"btnConnect"_s);
    auto* kind = Control<QComboBox>(dialog.get(), u"cbbSourceDBType"_s);
    // The ampersand marks a keyboard shortcut, so it is stripped before comparing.
    EXPECT_EQ(button->text().remove(u'&'), u"Connect"_s);
    Enter(form, u"edtDatabase"_s, test::MakeSqliteFile(folder_, u"one.db"_s));
    ASSERT_TRUE(test::ClickConnect(form));
    EXPECT_EQ(button->text().remove(u'&'), u"Disconnect"_s);
    EXPECT_FALSE(kind->isEnabled());
    // The same button now disconnects instead of connecting.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(form->Logon().IsConnected());
    EXPECT_EQ(button->text().remove(u'&'), u"Connect"_s);
    EXPECT_EQ(Control<QLabel>(form, u"lblConnect"_s)->text(), u"Not Connected."_s);
    EXPECT_TRUE(kind->isEnabled());
}

// fumConfig turns Connect into a test button with an empty status, and shows "Successful!" after a
// good connect. fumSwitchLogon hides both the button and the status. fumMultiLogon brings back the
// Connect/Disconnect text and status, which follow the connection made in config mode.
TEST_F(LogonFormTest, UseModesSetTheConnectButtonAndStatus) {
    const auto dialog = Dialog(u"SQLite"_s, u"SQLite"_s);
    TDBLogonForm* form = dialog->Form(LogonSide::Source);
    auto* button = Control<QPushButton>(form, u"btnConnect"_s);
    auto* status = Control<QLabel>(form, u"lblConnect"_s);
    // Taken before any mode change, to check later that fumMultiLogon drops the widened minimum.
    const int width = button->sizeHint().width();
    form->SetUseMode(TFormUseMode::fumConfig);
    EXPECT_EQ(button->text().remove(u'&'), u"Test Connection"_s);
    // Config mode sets the minimum width to the new text's size hint plus 16 pixels.
    EXPECT_EQ(button->minimumWidth(), button->sizeHint().width() + 16);
    EXPECT_EQ(status->text(), QString());
    Enter(form, u"edtDatabase"_s, test::MakeSqliteFile(folder_, u"config.db"_s));
    EXPECT_TRUE(test::ClickConnect(form));
    EXPECT_EQ(status->text(), u"Successful!"_s);

    form->SetUseMode(TFormUseMode::fumSwitchLogon);
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(status->isHidden());
    form->SetUseMode(TFormUseMode::fumMultiLogon);
    // Connected: the button now disconnects.
    EXPECT_EQ(button->text().remove(u'&'), u"Disconnect"_s);
    EXPECT_EQ(status->text(), u"Connected."_s);
    // Back in fumMultiLogon, the minimum width is no wider than the original hint.
    EXPECT_LE(button->minimumWidth(), width);
}

TEST_F(LogonFormTest, PostgresLogonThroughTheForm) {
    // One shared test server for the whole run; its user and password come from it.
    TPgTestServer& server = TPgTestServer::Instance();
    if (!server.Running()) {
        // Without a running server the test stops here, and the macro decides whether that counts
        // as a skip or a failure.
        TARNWELL_SKIP_OR_FAIL() << server.SkipReason().toStdString();
    }
    const QString user = server.PasswordUser();
    const auto dialog = Dialog(u"SQLite"_s, u"PostgreSQL"_s);
    TDBLogonForm* form = dialog->Form(LogonSide::Target);
    Enter(form, u"edtPort"_s, QString::number(server.Port()));
    Enter(form, u"edtDatabase"_s, u"postgres"_s);
    Enter(form, u"edtUsername"_s, user);
    Enter(form, u"edtPassword"_s, u"wrong"_s);
    // A wrong password fails to connect and leaves a non-empty message on the form.
    EXPECT_FALSE(test::ClickConnect(form));
    EXPECT_FALSE(TakeMessage(form).isEmpty());

    Enter(form, u"edtPassword"_s, TPgTestServer::UserPassword());
    ASSERT_TRUE(test::ClickConnect(form));
    EXPECT_EQ(sides_->Factory(LogonSide::Target)->GetLogon()->GetConnectionName(),
              user + u"@127.0.0.1:"_s + QString::number(server.Port()) + u"/postgres"_s);
}

} // namespace
} // namespace tarnwell

/*
 * Checks the object panel that lists one logged-on side's tables and views in a tree, with a
 * schema label and chooser and a context menu of table actions. Each fixture builds the panel's
 * widgets, logs a factory on and binds the view to it, then drives the view through its actions.
 * Modal dialogs and message boxes are answered by queued handlers. Database changes made on a
 * second connection stay out of the tree until a refresh. The PostgreSQL case needs a running test
 * server, and the last case reaches the trees through the main window.
 */
#include "ui/main/DBObjectView.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "base/SettingsStore.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "db/TableInfo.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"
#include "TableDesignHelpers.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/main/DBSides.h"
#include "ui/main/MainForm.h"
#include "ui/main/MDIPager.h"
#include "ui/ModalDriver.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlForm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CellText;
using test::CellTicked;
using test::Control;
using test::TakeMessage;
using Node = DBObjectTreeModel::Node;

// One side's panel as the main window lays it out, bound to a logged-on side.
class ObjectViewFixture : public ::testing::Test {
protected:
    // The wizard action is added before the view exists, so the view's own items must be inserted
    // above it. The host is shown because isVisible() on the label and chooser is only true when
    // every ancestor is shown. sideWord reappears in the drop question as "of the Target DB".
    void MakePanel(const QString& sideWord = u"Target"_s) {
        host_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host_.get());
        label_ = new QLabel(u"Schema:"_s, host_.get());
        chooser_ = new QComboBox(host_.get());
        tree_ = new QTreeView(host_.get());
        menu_ = new QMenu(tree_);
        wizard_ = menu_->addAction(u"Table To Table"_s);
        layout->addWidget(label_);
        layout->addWidget(chooser_);
        layout->addWidget(tree_);
        view_ = std::make_unique<TDBObjectView>(tree_, label_, chooser_, menu_, sideWord);
        host_->resize(300, 500);
        host_->show();
    }

    // Derived fixtures declare side_ after the base members, so it is destroyed before view_.
    // Resetting the view here ends it while the factory it is bound to still exists.
    void TearDown() override { view_.reset(); }

    // Reads the column-0 display text of each row under the folder in model order, so list
    // comparisons also check the order of the names.
    QStringList Children(Node folder) const {
        QStringList names;
        const DBObjectTreeModel* model = view_->Model();
        const QModelIndex parent = model->FolderIndex(folder);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            names.append(model->index(row, 0, parent).data().toString());
        }
        return names;
    }
    QString RootCaption() const { return view_->Model()->RootIndex().data().toString(); }

    // Answers the drop question with the button and returns its text.
    QString AnswerDrop(QMessageBox::StandardButton answer) {
        // The single handler records the question, then clicks the given button. Left() of zero
        // confirms that a box did open and was answered.
        QString question;
        test::ModalDriver driver({[&](QWidget* box) {
            question = test::ModalDriver::MessageText(box);
            qobject_cast<QMessageBox*>(box)->button(answer)->click();
        }});
        view_->DropTableAction()->trigger();
        EXPECT_EQ(driver.Left(), 0u);
        return question;
    }

    // Owns every widget below through Qt parenting; the menu's parent is the tree.
    std::unique_ptr<QWidget> host_;
    QLabel* label_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QTreeView* tree_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* wizard_ = nullptr;
    std::unique_ptr<TDBObjectView> view_;
};

class DBObjectViewTest : public ObjectViewFixture {
protected:
    // Kinds are registered before a factory is created by kind name. The empty file is created
    // first so the logon finds an existing database. The tables include one whose name holds its
    // own double quotes, as the tripled quotes in the SQL produce, beside a plain t, and one named
    // Views like the folder.
    void SetUp() override {
        RegisterDatabaseKinds();
        ASSERT_TRUE(folder_.isValid());
        file_ = folder_.filePath(u"tree.db"_s);
        side_ = std::make_unique<TDBObjectFactory>(u"SQLite"_s);
        QFile(file_).open(QIODevice::WriteOnly);
        ASSERT_TRUE(side_->LogonFromParams({u"sqlite_database="_s + file_}));
        Exec({u"create table orders (id integer primary key, item varchar(20))"_s,
              u"create table Views (v int)"_s, u"create table \"\"\"t\"\"\" (a int)"_s,
              u"create table t (a int)"_s, u"create view open_orders as select * from orders"_s});
        MakePanel();
        view_->Bind(side_.get());
    }

    // Statements on a connection of their own, as another program would run them.
    void Exec(const QStringList& statements) {
        // A separate connection, closed at the end of the scope, so the bound view learns of these
        // changes only when it is refreshed.
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(file_);
        connection.Open();
        for (const QString& sql : statements) {
            connection.ExecSql(sql);
        }
    }

    // Deletes the database file with the directory when the fixture ends.
    QTemporaryDir folder_;
    QString file_;
    std::unique_ptr<TDBObjectFactory> side_;
};

// The tree lists the tables and the views under their folders; a file database has no schema
// controls.
TEST_F(DBObjectViewTest, ListsTablesAndViewsOfTheFileDatabase) {
    // For a file database the root caption is the file path itself.
    EXPECT_EQ(RootCaption(), file_);
    // The expected order is ordinal: '"' (34) < 'V' (86) < 'o' (111) < 't' (116).
    EXPECT_EQ(Children(Node::Tables), (QStringList{u"\"t\""_s, u"Views"_s, u"orders"_s, u"t"_s}));
    EXPECT_EQ(Children(Node::Views), QStringList{u"open_orders"_s});
    EXPECT_FALSE(label_->isVisible());
    EXPECT_FALSE(chooser_->isVisible());
    // No schema is chosen for SQLite, so the selected schema is the empty string.
    EXPECT_EQ(view_->GetSelectedSchema(), QString());
    EXPECT_TRUE(tree_->isExpanded(view_->Model()->FolderIndex(Node::Tables)));
    // The view's items stand above the wizard actions.
    QStringList captions;
    for (QAction* action : menu_->actions()) {
        captions.append(action->text());
    }
    // The empty caption is the separator between the view's five items and the wizard action.
    EXPECT_EQ(captions,
              (QStringList{u"Refresh"_s, u"Create Table"_s, u"Drop Table"_s, u"View Table Struct"_s,
                           u"View Table Data"_s, QString(), u"Table To Table"_s}));
    EXPECT_EQ(view_->CreateTableAction()->toolTip(), u"Create New Table"_s);
}

// Selecting decides what the menu offers and what the dictionary knows as the chosen table.
TEST_F(DBObjectViewTest, SelectingAViewOrFolderDisablesDropAndStructure) {
    // Nothing is selected right after Bind, so drop starts disabled.
    EXPECT_FALSE(view_->DropTableAction()->isEnabled());
    ASSERT_TRUE(view_->SelectObject(Node::Table, u"orders"_s));
    EXPECT_TRUE(view_->DropTableAction()->isEnabled());
    EXPECT_TRUE(view_->ViewStructAction()->isEnabled());
    // Selecting a table also records it as the dictionary's chosen table.
    EXPECT_EQ(side_->GetDictionary()->SelectedTable(), u"orders"_s);
    EXPECT_EQ(view_->GetSelectedObject(), u"orders"_s);

    // A view keeps View Table Data but clears the table selection in both the panel and the
    // dictionary, while GetSelectedObject still names it.
    ASSERT_TRUE(view_->SelectObject(Node::View, u"open_orders"_s));
    EXPECT_FALSE(view_->DropTableAction()->isEnabled());
    EXPECT_FALSE(view_->ViewStructAction()->isEnabled());
    EXPECT_TRUE(view_->ViewDataAction()->isEnabled());
    EXPECT_EQ(view_->GetSelectedTable(), QString());
    EXPECT_EQ(view_->GetSelectedObject(), u"open_orders"_s);
    EXPECT_EQ(side_->GetDictionary()->SelectedTable(), QString());

    // A folder selects no object, yet View Table Data still emits its request; asking for a table
    // is left to the receiver, as the main-window case shows.
    tree_->setCurrentIndex(view_->Model()->FolderIndex(Node::Tables));
    EXPECT_EQ(view_->GetSelectedObject(), QString());
    QSignalSpy data(view_.get(), &TDBObjectView::ViewTableDataRequested);
    view_->ViewDataAction()->trigger();
    EXPECT_EQ(data.size(), 1);
    // Drop without a table asks for one.
    view_->DropTable();
    EXPECT_EQ(TakeMessage(host_.get()), u"Please select a table."_s);
}

// Refresh shows a table another program created meanwhile.
TEST_F(DBObjectViewTest, RefreshShowsATableCreatedElsewhere) {
    // The other connection adds the table, so the tree lacks it until Refresh runs.
    Exec({u"create table added_later (x int)"_s});
    EXPECT_FALSE(Children(Node::Tables).contains(u"added_later"_s));
    view_->RefreshAction()->trigger();
    EXPECT_TRUE(Children(Node::Tables).contains(u"added_later"_s));
}

// The question names table, schema and side; No keeps everything, Yes drops exactly that table
// (one named with quotes of its own beside one named without).
TEST_F(DBObjectViewTest, DropAsksAndDropsExactlyTheSelectedTable) {
    ASSERT_TRUE(view_->SelectObject(Node::Table, u"\"t\""_s));
    // The question uses the table name as listed, including its quotes, plus the side word and the
    // database kind.
    EXPECT_EQ(AnswerDrop(QMessageBox::Cancel), u"Drop table \"t\" of the Target DB (SQLite)?"_s);
    EXPECT_TRUE(Children(Node::Tables).contains(u"\"t\""_s));
    // Cancel leaves all four tables in the dictionary.
    EXPECT_EQ(side_->GetDictionary()->GetTables(QString()).size(), 4);

    ASSERT_TRUE(view_->SelectObject(Node::Table, u"\"t\""_s));
    AnswerDrop(QMessageBox::Ok);
    // Only the quoted table goes; the plain t remains, so the drop statement quoted the name
    // exactly.
    EXPECT_EQ(side_->GetDictionary()->GetTables(QString()),
              (QStringList{u"Views"_s, u"orders"_s, u"t"_s}));
    EXPECT_EQ(Children(Node::Tables), (QStringList{u"Views"_s, u"orders"_s, u"t"_s}));
}

// A failed drop shows the database's words and leaves the tree as it was.
TEST_F(DBObjectViewTest, AFailedDropShowsTheErrorAndKeepsTheTree) {
    ASSERT_TRUE(view_->SelectObject(Node::Table, u"orders"_s));
    // The table vanishes behind the view's back, so the drop fails inside SQLite.
    Exec({u"drop view open_orders"_s, u"drop table orders"_s});
    AnswerDrop(QMessageBox::Ok);
    // The message carries SQLite's own error text, and the tree is not refreshed after the
    // failure.
    EXPECT_TRUE(TakeMessage(host_.get()).contains(u"no such table"_s));
    EXPECT_TRUE(Children(Node::Tables).contains(u"orders"_s));
}

// "Create Table" designs a table with an index; it appears in the tree, and "View Table Struct"
// shows the same columns, key and index. Cancelling still refreshes.
TEST_F(DBObjectViewTest, CreateTableThenViewItsStructure) {
    // The first handler fills the create dialog. The second entry dismisses the next modal window
    // that opens after it, and Left() of zero shows both appeared.
    test::ModalDriver driver({[](QWidget* dialog) {
                                  EXPECT_EQ(dialog->windowTitle(), u"Create Table"_s);
                                  test::FillDesign(
                                      dialog, u"invoices"_s,
                                      {{u"no"_s, u"integer"_s, {}, true, true},
                                       {u"customer"_s, u"varchar(40)"_s, u"n/a"_s}},
                                      {{u"ix_customer"_s, u"customer"_s, u"NON_UNIQUE"_s}});
                                  test::PressLater(dialog, u"OKBtn"_s);
                              },
                              test::ModalDriver::Dismiss});
    view_->CreateTableAction()->trigger();
    EXPECT_EQ(driver.Left(), 0u);
    ASSERT_TRUE(Children(Node::Tables).contains(u"invoices"_s));

    // The new table has to be selected before View Table Struct can open it.
    ASSERT_TRUE(view_->SelectObject(Node::Table, u"invoices"_s));
    QStringList names;
    QStringList types;
    bool key = false;
    QString index;
    test::ModalDriver structure({[&](QWidget* dialog) {
        auto* grid = dialog->findChild<QTableWidget*>(u"grdColumns"_s);
        for (int row = 0; row < grid->rowCount(); ++row) {
            names.append(CellText(grid, row, TCreateTableDlg::ColFieldName));
            types.append(CellText(grid, row, TCreateTableDlg::ColDataType));
        }
        // Only the first column, no, may carry the primary-key tick.
        key = CellTicked(grid, 0, TCreateTableDlg::ColPK) &&
              !CellTicked(grid, 1, TCreateTableDlg::ColPK);
        auto* indexes = dialog->findChild<QTableWidget*>(u"grdIndexes"_s);
        for (int row = 0; row < indexes->rowCount(); ++row) {
            // Joins each index row as name=column;kind.
            index += CellText(indexes, row, 0) + u'=' + CellText(indexes, row, 1) + u';' +
                     CellText(indexes, row, 2);
        }
        // The structure dialog hides column insertion, so it opens read only.
        EXPECT_FALSE(dialog->findChild<QToolButton*>(u"btnInsertColumn"_s)->isVisible());
        EXPECT_EQ(dialog->windowTitle(), u"Table Structure"_s);
        test::PressLater(dialog, u"OKBtn"_s);
    }});
    view_->ViewStructAction()->trigger();
    EXPECT_EQ(structure.Left(), 0u);
    EXPECT_EQ(names, (QStringList{u"no"_s, u"customer"_s}));
    EXPECT_EQ(types, (QStringList{u"integer"_s, u"varchar(40)"_s}));
    EXPECT_TRUE(key);
    // The index was designed as ix_customer and is stored with the table name appended.
    EXPECT_EQ(index, u"ix_customer_invoices=customer;NON_UNIQUE"_s);

    // made_meanwhile shows up only if cancelling the dialog still refreshes the tree.
    Exec({u"create table made_meanwhile (x int)"_s});
    test::ModalDriver cancel({[](QWidget* dialog) {
        test::PressLater(dialog, u"CancelBtn"_s);
    }});
    view_->CreateTableAction()->trigger();
    EXPECT_EQ(cancel.Left(), 0u);
    EXPECT_TRUE(Children(Node::Tables).contains(u"made_meanwhile"_s));
}

// Opening a table's node shows its columns with their types and its indexes, read only then.
TEST_F(DBObjectViewTest, AnOpenedTableShowsItsColumnsAndIndexes) {
    // The index comes from another connection, so Refresh is needed before the table's details can
    // show it.
    Exec({u"create index ix_item on orders (item)"_s});
    view_->Refresh();
    const DBObjectTreeModel* model = view_->Model();
    const QModelIndex orders = model->ObjectIndex(Node::Table, u"orders"_s);
    ASSERT_TRUE(orders.isValid());
    // The table reports children but holds no rows until it is expanded, so details load when the
    // node opens.
    EXPECT_TRUE(model->hasChildren(orders));
    EXPECT_EQ(model->rowCount(orders), 0);
    tree_->expand(orders);
    QStringList lines;
    for (int row = 0; row < model->rowCount(orders); ++row) {
        const QModelIndex line = model->index(row, 0, orders);
        EXPECT_EQ(model->NodeOf(line), Node::Detail);
        EXPECT_EQ(model->parent(line), orders);
        lines.append(line.data().toString());
    }
    ASSERT_GE(lines.size(), 3) << lines.join(u'|').toStdString();
    // Column lines come first, as name: type in table order; index lines follow, as Index name:
    // columns.
    EXPECT_EQ(lines[0], u"id: integer"_s);
    EXPECT_EQ(lines[1], u"item: varchar(20)"_s);
    EXPECT_TRUE(lines.contains(u"Index ix_item: item"_s)) << lines.join(u'|').toStdString();
    // A detail line is no table: nothing to drop.
    tree_->setCurrentIndex(model->index(0, 0, orders));
    EXPECT_EQ(view_->GetSelectedTable(), QString());
}

// The filter keeps the tables and views whose names contain the text, in any letter case; a
// refresh keeps it, and the empty text shows everything again.
TEST_F(DBObjectViewTest, TheFilterShowsOnlyMatchingTablesAndViews) {
    const QStringList allTables = Children(Node::Tables);
    // Case is ignored: ORD matches orders and open_orders, but not Views or t.
    view_->SetFilter(u"ORD"_s);
    EXPECT_EQ(Children(Node::Tables), QStringList{u"orders"_s});
    EXPECT_EQ(Children(Node::Views), QStringList{u"open_orders"_s});
    Exec({u"create table more_orders (x int)"_s});
    view_->Refresh();
    QStringList tables = Children(Node::Tables);
    // Sorted because this does not check where the refreshed tree places the new table.
    tables.sort();
    EXPECT_EQ(tables, (QStringList{u"more_orders"_s, u"orders"_s}));
    view_->SetFilter(QString());
    // Clearing the filter shows the original tables plus more_orders.
    EXPECT_EQ(Children(Node::Tables).size(), allTables.size() + 1);
}

// Ten thousand tables go into the tree in one fill; the last one can be found and chosen.
TEST_F(DBObjectViewTest, TenThousandTablesFillTheTree) {
    // begin and commit make all the creates one transaction. Zero-padding to five digits makes
    // ordinal order match numeric order.
    QStringList statements{u"begin"_s};
    for (int i = 0; i < 10000; ++i) {
        statements.append(
            u"create table bulk_%1 (x int)"_s.arg(QString::number(i).rightJustified(5, u'0')));
    }
    statements.append(u"commit"_s);
    Exec(statements);
    view_->Refresh();
    const QStringList tables = Children(Node::Tables);
    // 10004 is the 10000 bulk tables plus the four made in SetUp.
    ASSERT_EQ(tables.size(), 10004);
    // Row 0 is the quoted "t", and Views ('V' 86) comes before bulk_ ('b' 98). orders and t follow
    // the bulk tables.
    EXPECT_EQ(tables.mid(1, 3), (QStringList{u"Views"_s, u"bulk_00000"_s, u"bulk_00001"_s}));
    ASSERT_TRUE(view_->SelectObject(Node::Table, u"bulk_09999"_s));
    EXPECT_EQ(view_->GetSelectedTable(), u"bulk_09999"_s);
    // Selecting the last table also scrolls it into the viewport.
    EXPECT_TRUE(tree_->visualRect(tree_->currentIndex()).intersects(tree_->viewport()->rect()));
}

// Clear empties the panel and disables the items; Bind fills it again without adding the items
// a second time.
TEST_F(DBObjectViewTest, ClearAndBindAgain) {
    view_->Clear();
    EXPECT_EQ(view_->Model()->rowCount(), 0);
    for (QAction* action :
         {view_->RefreshAction(), view_->CreateTableAction(), view_->DropTableAction(),
          view_->ViewStructAction(), view_->ViewDataAction()}) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    view_->Bind(side_.get());
    // Seven actions are five items, the separator and the wizard action, so binding again added no
    // duplicates.
    EXPECT_EQ(menu_->actions().size(), 7);
    EXPECT_TRUE(view_->RefreshAction()->isEnabled());
    EXPECT_EQ(Children(Node::Views), QStringList{u"open_orders"_s});
}

// The PostgreSQL kind: the schema chooser lists the schemas, picking one shows its objects with
// its name at the root, and tables are created, shown and dropped in the chosen schema.
class PostgresObjectViewTest : public ObjectViewFixture {
protected:
    // The schema is dropped with cascade first so each run starts from the same objects. The
    // schema name with a space and the mixed-case table name are quoted, while the view name is
    // lowercase and unquoted.
    void SetUp() override {
        RegisterDatabaseKinds();
        // With no test server running, the macro decides whether the case is skipped or fails,
        // reporting the server's reason.
        if (!TPgTestServer::Instance().Running()) {
            TARNWELL_SKIP_OR_FAIL() << TPgTestServer::Instance().SkipReason().toStdString();
        }
        side_ = std::make_unique<TDBObjectFactory>(u"PostgreSQL"_s);
        ASSERT_TRUE(side_->LogonFromParams(
            {u"pg_hostname=127.0.0.1"_s,
             u"pg_port="_s + QString::number(TPgTestServer::Instance().Port()),
             u"pg_database=postgres"_s, u"pg_username="_s + TPgTestServer::User()}));
        access::Connection& pg = *side_->GetConnection();
        pg.ExecSql(u"drop schema if exists \"Tree Test\" cascade"_s);
        pg.ExecSql(u"create schema \"Tree Test\""_s);
        pg.ExecSql(u"create table \"Tree Test\".\"Stock\" (id int primary key, qty int)"_s);
        pg.ExecSql(
            u"create view \"Tree Test\".stock_view as select * from \"Tree Test\".\"Stock\""_s);
        MakePanel();
        view_->Bind(side_.get());
    }

    std::unique_ptr<TDBObjectFactory> side_;
};

TEST_F(PostgresObjectViewTest, TheChosenSchemaHoldsTheTreeAndTheNewTable) {
    // Unlike SQLite, PostgreSQL shows the schema controls, starting on public.
    EXPECT_TRUE(label_->isVisible());
    ASSERT_TRUE(chooser_->isVisible());
    EXPECT_TRUE(chooser_->isEnabled());
    EXPECT_EQ(chooser_->currentText(), u"public"_s);
    ASSERT_GE(chooser_->findText(u"Tree Test"_s), 0);

    // Changing the chooser reloads the tree for that schema, puts its name at the root and records
    // it in the dictionary.
    chooser_->setCurrentIndex(chooser_->findText(u"Tree Test"_s));
    EXPECT_EQ(RootCaption(), u"Tree Test"_s);
    EXPECT_EQ(Children(Node::Tables), QStringList{u"Stock"_s});
    EXPECT_EQ(Children(Node::Views), QStringList{u"stock_view"_s});
    EXPECT_EQ(side_->GetDictionary()->SelectedSchema(), u"Tree Test"_s);

    test::ModalDriver driver(
        {[](QWidget* dialog) {
             // The dialog starts on the schema chosen in the tree.
             EXPECT_EQ(dialog->findChild<QComboBox*>(u"cbbSchema"_s)->currentText(),
                       u"Tree Test"_s);
             test::FillDesign(
                 dialog, u"Moves"_s,
                 {{u"id"_s, u"bigint"_s, {}, true, true}, {u"item"_s, u"varchar(30)"_s, u"it's"_s}},
                 {{u"ux_item"_s, u"item"_s, u"UNIQUE"_s}});
             test::PressLater(dialog, u"OKBtn"_s);
         },
         test::ModalDriver::Dismiss});
    view_->CreateTableAction()->trigger();
    EXPECT_EQ(driver.Left(), 0u);
    // Moves sorts before Stock because 'M' < 'S'.
    EXPECT_EQ(Children(Node::Tables), (QStringList{u"Moves"_s, u"Stock"_s}));
    const TTableInfo info = side_->GetDictionary()->GetTableInfo(u"Tree Test"_s, u"Moves"_s);
    EXPECT_EQ(info.Columns(), (QStringList{u"id"_s, u"item"_s}));
    EXPECT_TRUE(info.IsPrimaryKey(u"id"_s));
    // As with SQLite, the index name gains the table name as a suffix.
    EXPECT_EQ(info.IndexKinds().Value(u"ux_item_Moves"_s), u"UNIQUE"_s);
    access::Connection& pg = *side_->GetConnection();
    // Only id is inserted, so item takes its default. Reading back it's shows the apostrophe in
    // the default was escaped.
    pg.ExecSql(u"insert into \"Tree Test\".\"Moves\" (id) values (1)"_s);
    EXPECT_EQ(QueryRows(pg, u"select item from \"Tree Test\".\"Moves\""_s),
              (QList<QStringList>{{u"it's"_s}}));

    ASSERT_TRUE(view_->SelectObject(Node::Table, u"Moves"_s));
    // For a schema-aware kind the question also names the schema.
    EXPECT_EQ(AnswerDrop(QMessageBox::Ok),
              u"Drop table Moves in schema Tree Test of the Target DB (PostgreSQL)?"_s);
    EXPECT_EQ(Children(Node::Tables), QStringList{u"Stock"_s});
    EXPECT_EQ(side_->GetDictionary()->GetTables(u"Tree Test"_s), QStringList{u"Stock"_s});
}

// The main window binds both trees at logon; "View Table Data" opens the chosen table's rows in
// a child window, and asks for a table when a folder is chosen.
class MainFormTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDatabaseKinds();
        ASSERT_TRUE(folder_.isValid());
        // The settings key is deleted so values left by earlier runs do not change the window, and
        // the launch window is turned off.
        SettingsStore().DeleteKey(u"Software\\Bramlock"_s);
        AppSettings::SetShowLaunch(false);
        auto sides = std::make_unique<OwnedDBSides>(u"SQLite"_s, u"SQLite"_s);
        // Each file comes with a table t, which both trees later list.
        const QString source = test::MakeSqliteFile(folder_, u"source.db"_s);
        const QString target = test::MakeSqliteFile(folder_, u"target.db"_s);
        ASSERT_TRUE(
            sides->Factory(LogonSide::Source)->LogonFromParams({u"source_database="_s + source}));
        ASSERT_TRUE(
            sides->Factory(LogonSide::Target)->LogonFromParams({u"target_database="_s + target}));
        // Two rows go into the target's t for the data window to count.
        sides->Factory(LogonSide::Target)
            ->GetConnection()
            ->ExecSql(u"insert into t values (7), (8)"_s);
        form_ = std::make_unique<TMainForm>(std::move(sides));
        // Logon on show is off so showing the window opens no logon dialog. UpdateLogonState then
        // brings the window in line with the sides already logged on.
        form_->SetLogonOnShow(false);
        form_->show();
        form_->UpdateLogonState();
    }

    QTemporaryDir folder_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormTreeTest, ViewTableDataOpensTheChosenTablesRows) {
    TDBObjectView& view = form_->ObjectView(LogonSide::Target);
    EXPECT_EQ(Control<QTreeView>(form_.get(), u"tvTargetDB"_s), view.Tree());
    EXPECT_NE(Control<QMenu>(form_.get(), u"pmTargetDBTree"_s), nullptr);
    EXPECT_EQ(view.Model()->Tables(), QStringList{u"t"_s});
    EXPECT_EQ(form_->ObjectView(LogonSide::Source).Model()->Tables(), QStringList{u"t"_s});

    view.Tree()->setCurrentIndex(view.Model()->FolderIndex(Node::Tables));
    view.ViewDataAction()->trigger();
    // With a folder chosen, the main window answers the request with a message naming the side's
    // kind.
    EXPECT_EQ(TakeMessage(form_.get()), u"Please select a SQLite table or view."_s);

    ASSERT_TRUE(view.SelectObject(Node::Table, u"t"_s));
    view.ViewDataAction()->trigger();
    ASSERT_EQ(form_->Pager().TabCount(), 1);
    // The query quotes the table name.
    EXPECT_EQ(form_->Pager().Caption(0), u"Target SQLite: select * from \"t\""_s);
    auto* sql = qobject_cast<TSqlForm*>(form_->Pager().Child(0)->widget());
    ASSERT_NE(sql, nullptr);
    // The query may finish asynchronously, so the check waits up to 60000 ms for RunFinished when
    // it is still running.
    if (sql->IsRunning()) {
        QSignalSpy finished(sql, &TSqlForm::RunFinished);
        ASSERT_TRUE(finished.wait(60000));
    }
    // Two rows, as inserted into the target's t in SetUp.
    EXPECT_EQ(sql->findChild<TPanDBGrid*>(u"SqlGrid"_s)->model()->rowCount(), 2);

    // Logging off empties the target tree and disables its refresh.
    form_->Logoff();
    EXPECT_EQ(view.Model()->rowCount(), 0);
    EXPECT_FALSE(view.RefreshAction()->isEnabled());
}

} // namespace
} // namespace tarnwell

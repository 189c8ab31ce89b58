/*
 * Tests the table design dialog end to end against a SQLite file in a temporary folder. The
 * fixture logs a factory side on to that file, points a table creator at the side's SQL executor,
 * and shows the dialog over the side's dictionary, so whatever the dialog creates can be read back
 * through the same dictionary. Tests fill the grids through helpers, press OK or the view toggle,
 * and then check the message, focus and visibility, or what the database holds afterwards. The
 * tests expect the file to hold exactly one table, t, from the start. Validation cases run as a
 * parameterised suite. Each case swaps in a creator of another kind and hands the fixture's
 * creator back at the end.
 */
#include "ui/dialogs/CreateTableDlg.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "db/TableInfo.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"
#include "TableDesignHelpers.h"
#include "ui/ModalDriver.h"
#include "ui/sql/SqlMessageForm.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CellText;
using test::CellTicked;
using test::Control;
using test::DesignColumn;
using test::DesignIndex;
using test::TakeMessage;

// A design dialog over a SQLite file of its own, created through the side's executor.
class CreateTableDlgTest : public ::testing::Test {
protected:
    // The order matters. The creator gets the side's executor before the dialog receives it, so
    // statements the dialog runs land in the file the dictionary reads.
    void SetUp() override {
        RegisterDatabaseKinds();
        // ASSERT in SetUp stops the test before anything is built in a folder that does not exist.
        ASSERT_TRUE(folder_.isValid());
        file_ = test::MakeSqliteFile(folder_, u"design.db"_s);
        side_ = std::make_unique<TDBObjectFactory>(u"SQLite"_s);
        ASSERT_TRUE(side_->LogonFromParams({u"sqlite_database="_s + file_}));
        creator_ = CreateTableCreator(u"SQLite"_s);
        creator_->SetExecutor(side_->GetSqlExecutor());
        dialog_ = std::make_unique<TCreateTableDlg>();
        dialog_->SetTableCreator(creator_.get());
        dialog_->SetSchemas(side_->GetDictionary());
        dialog_->show();
    }

    // The grids are the dialog's own, so tests read and edit the cells the dialog validates.
    QTableWidget* Columns() const { return dialog_->ColumnsGrid(); }
    QTableWidget* Indexes() const { return dialog_->IndexesGrid(); }

    // Presses OK and returns the message it brought up (empty when none).
    QString PressOk() {
        QTest::mouseClick(Control<QPushButton>(dialog_.get(), u"OKBtn"_s), Qt::LeftButton);
        return TakeMessage(dialog_.get());
    }

    // Passes a null schema, as every dictionary call in these tests does.
    QStringList Tables() const { return side_->GetDictionary()->GetTables(QString()); }

    // Members are destroyed in reverse order. The dialog goes first, then the creator and side it
    // points to, and the folder holding the file goes last.
    QTemporaryDir folder_;
    QString file_;
    std::unique_ptr<TDBObjectFactory> side_;
    std::unique_ptr<TTableCreator> creator_;
    std::unique_ptr<TCreateTableDlg> dialog_;
};

// A table with a primary key, a unique index and a default with an apostrophe is created
// through the dialog and reads back the same through the dictionary.
TEST_F(CreateTableDlgTest, CreatesTheDesignedTableWithKeyIndexAndQuotedDefault) {
    // The two trues on the first row make id the key, as the check on IsPrimaryKey below confirms.
    test::FillDesign(dialog_.get(), u"orders"_s,
                     {{u"id"_s, u"integer"_s, {}, true, true},
                      {u"code"_s, u"varchar(20)"_s},
                      {u"note"_s, u"varchar(40)"_s, u"it's new"_s}},
                     {{u"ux_code"_s, u"code"_s, u"UNIQUE"_s}});
    QString shown;
    QString sql;
    // Each handler takes one modal window in turn. This one copies the message form's label and
    // SQL text before closing it.
    test::ModalDriver driver({[&](QWidget* message) {
        shown = message->findChild<QLabel*>(u"lblMessage"_s)->text();
        sql = message->findChild<QPlainTextEdit*>(u"edtSql"_s)->toPlainText();
        message->close();
    }});
    // The success report comes through the message form the driver closed, so TakeMessage finds
    // nothing.
    EXPECT_EQ(PressOk(), QString());
    // Zero left means the handler list was used up, so the message form really came up.
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_TRUE(dialog_->Created());
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(shown, u"Table created."_s);
    // The dialog appends the table name to the index name, so ux_code becomes ux_code_orders in
    // the statement.
    EXPECT_TRUE(sql.contains(u"create unique index \"ux_code_orders\""_s)) << sql.toStdString();

    const TTableInfo info = side_->GetDictionary()->GetTableInfo(QString(), u"orders"_s);
    EXPECT_EQ(info.Columns(), (QStringList{u"id"_s, u"code"_s, u"note"_s}));
    EXPECT_EQ(info.TypeOf(u"code"_s), u"varchar(20)"_s);
    EXPECT_TRUE(info.IsPrimaryKey(u"id"_s));
    EXPECT_FALSE(info.IsPrimaryKey(u"code"_s));
    EXPECT_EQ(info.IndexKinds().Value(u"ux_code_orders"_s), u"UNIQUE"_s);
    EXPECT_EQ(info.IndexColumns().Value(u"ux_code_orders"_s), u"code"_s);
    // The default is stored as a quoted literal with the apostrophe doubled: it's new becomes
    // 'it''s new'.
    EXPECT_EQ(info.DefaultOf(u"note"_s), u"'it''s new'"_s);
    // The default is the literal, not SQL.
    access::Connection& connection = *side_->GetConnection();
    // Note is left out of the insert, so the row gets the default, which must come back as the
    // plain text.
    connection.ExecSql(u"insert into orders (id, code) values (1, 'A')"_s);
    EXPECT_EQ(QueryRows(connection, u"select note from orders"_s),
              (QList<QStringList>{{u"it's new"_s}}));
}

// One row of the validation table. The dialog's first failing check must produce the message and
// move focus as described.
struct ValidationCase {
    const char* what;
    const char* kind; // the creator's kind
    QString table;
    QList<DesignColumn> columns;
    QList<DesignIndex> indexes;
    QString message;
    int focusRow; // the grid row selected for it; -1 for the name edit, -2 for the grid
    // Checked only when focusRow is zero or more.
    int focusColumn;
    // Picks which grid and tab the focus checks look at.
    bool onIndexes;
};

// gtest prints a failing parameter with this, so a case is named by its label alone.
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.what;
}

// Reuses the fixture's dialog and file, adding the case as a parameter.
class CreateTableValidationTest : public CreateTableDlgTest,
                                  public ::testing::WithParamInterface<ValidationCase> {};

// Each check names the row and selects the offending cell; the dialog stays open.
TEST_P(CreateTableValidationTest, OkShowsTheFirstFailingCheck) {
    const ValidationCase& c = GetParam();
    // A creator of the case's kind decides the name length limits and the types that may not be
    // keys. It lives only in this test body.
    std::unique_ptr<TTableCreator> creator = CreateTableCreator(QString::fromLatin1(c.kind));
    dialog_->SetTableCreator(creator.get());
    test::FillDesign(dialog_.get(), c.table, c.columns, c.indexes);
    EXPECT_EQ(PressOk(), c.message);
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_FALSE(dialog_->Created());
    // A refused design must leave the file with its one original table.
    EXPECT_EQ(Tables(), QStringList{u"t"_s});
    auto* pages = Control<QTabWidget>(dialog_.get(), u"pcTable"_s);
    // Focus is checked one of three ways: the name edit, the Columns tab with the grid focused, or
    // a particular cell on the named grid.
    if (c.focusRow == -1) {
        EXPECT_EQ(dialog_->focusWidget(), Control<QLineEdit>(dialog_.get(), u"edtTableName"_s));
    } else if (c.focusRow == -2) {
        EXPECT_EQ(pages->currentWidget()->objectName(), u"tsColumns"_s);
        EXPECT_EQ(dialog_->focusWidget(), Columns());
    } else {
        QTableWidget* grid = c.onIndexes ? Indexes() : Columns();
        EXPECT_EQ(pages->currentWidget()->objectName(),
                  c.onIndexes ? u"tsIndexes"_s : u"tsColumns"_s);
        // Rows in messages are one-based while grid rows are zero-based, so "Row: 2" is row 1
        // here.
        EXPECT_EQ(grid->currentRow(), c.focusRow);
        EXPECT_EQ(grid->currentColumn(), c.focusColumn);
    }
    // Gives the dialog back the fixture's creator before the local one is destroyed at the end of
    // this body. No ASSERT precedes this line, so it always runs.
    dialog_->SetTableCreator(creator_.get());
}

// k129 is within SQLite's limit. k256 is one over DB2's 255.
const QString k129 = QString(129, u'n');
const QString k256 = QString(256, u'n');

INSTANTIATE_TEST_SUITE_P(
    Messages, CreateTableValidationTest,
    ::testing::Values(
        ValidationCase{"EmptyName",
                       "SQLite",
                       u"  "_s,
                       {{u"id"_s}},
                       {},
                       u"Please input Table Name"_s,
                       -1,
                       0,
                       false},
        ValidationCase{"NameTooLongForPostgreSQL",
                       "PostgreSQL",
                       QString(64, u'n'),
                       {{u"id"_s}},
                       {},
                       u"Table Name length can not > 63."_s,
                       -1,
                       0,
                       false},
        ValidationCase{"NameTooLongForOracle",
                       "Oracle",
                       QString(31, u'n'),
                       {{u"id"_s}},
                       {},
                       u"Table Name length can not > 30."_s,
                       -1,
                       0,
                       false},
        ValidationCase{"NameTooLongForDB2",
                       "DB2",
                       k256,
                       {{u"ID"_s}},
                       {},
                       u"Table Name length can not > 255."_s,
                       -1,
                       0,
                       false},
        // 129 characters are within the kind's 255: the next check speaks.
        ValidationCase{"LongNameWithinTheLimit",
                       "SQLite",
                       k129,
                       {},
                       {},
                       u"No Field, Please add"_s,
                       -2,
                       0,
                       false},
        ValidationCase{"NameWithABlank",
                       "SQLite",
                       u"my table"_s,
                       {{u"id"_s}},
                       {},
                       u"Table Name can not contain char \"    \"."_s,
                       -1,
                       0,
                       false},
        ValidationCase{
            "NoColumns", "SQLite", u"t2"_s, {}, {}, u"No Field, Please add"_s, -2, 0, false},
        ValidationCase{"FieldNameWithAHash",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}, {u"a#b"_s}},
                       {},
                       u"Field Name can not contain char \" #  \". Row: 2"_s,
                       1,
                       0,
                       false},
        ValidationCase{"LobKey",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s, u"blob"_s, {}, true, true}},
                       {},
                       u"can not set primary key to data type blob"_s,
                       0,
                       4,
                       false},
        ValidationCase{"ClobKeyOnOracle",
                       "Oracle",
                       u"T2"_s,
                       {{u"ID"_s, u"clob"_s, {}, true, true}},
                       {},
                       u"can not set primary key to data type clob"_s,
                       0,
                       4,
                       false},
        ValidationCase{"SameName",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}, {u"a"_s}, {u" id "_s}},
                       {},
                       u"Duplicate column name \"id\" at row 1 and row 3"_s,
                       2,
                       0,
                       false},
        ValidationCase{"CaseTwins",
                       "SQLite",
                       u"t2"_s,
                       {{u"ID"_s}, {u"id"_s}},
                       {},
                       u"Duplicate column name \"ID\" at row 1 and \"id\" at row 2"_s,
                       1,
                       0,
                       false},
        ValidationCase{"IndexWithoutName",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}},
                       {{u"ix"_s, u"id"_s, {}}, {u" "_s, u"id"_s, {}}},
                       u"Please input Index Name, Row: 2"_s,
                       1,
                       0,
                       true},
        ValidationCase{"IndexWithoutColumns",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}},
                       {{u"ix"_s, u" "_s, {}}},
                       u"Please input Columns, Row: 1"_s,
                       0,
                       1,
                       true},
        ValidationCase{"IndexOnAMissingColumn",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}},
                       {{u"ix"_s, u"id,nope"_s, {}}},
                       u"Column \"nope\" is not a column of the table, Row: 1"_s,
                       0,
                       1,
                       true},
        ValidationCase{"IndexNameTwins",
                       "SQLite",
                       u"t2"_s,
                       {{u"id"_s}, {u"a"_s}},
                       {{u"IX"_s, u"id"_s, {}}, {u"ix"_s, u"a"_s, {}}},
                       u"Duplicate index name \"ix\" at row 1 and row 2"_s,
                       1,
                       0,
                       true}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) {
        // Labels become test names, so each holds only letters, which gtest accepts.
        return std::string(param.param.what);
    });

// "View SQL" shows the statements of whatever is designed so far, without checks.
TEST_F(CreateTableDlgTest, ViewSqlShowsTheStatementsOfAnUnfinishedDesign) {
    // The second index has no columns. Because View SQL runs no checks, that index is simply left
    // out of the statements rather than reported.
    test::FillDesign(dialog_.get(), u"draft"_s, {{u"a"_s}, {u"b"_s, u"integer"_s}},
                     {{u"ix_b"_s, u"b"_s, u"NON_UNIQUE"_s}, {u"ix_none"_s, u" "_s, {}}});
    auto* menu = Control<QMenu>(dialog_.get(), u"pmChangeView"_s);
    Control<QAction>(menu, u"pmiViewSQL"_s)->trigger();
    EXPECT_EQ(Control<QToolButton>(dialog_.get(), u"btnChangeView"_s)->text(), u"View SQL"_s);
    EXPECT_FALSE(Control<QWidget>(dialog_.get(), u"pnlDesign"_s)->isVisible());
    EXPECT_TRUE(Control<QWidget>(dialog_.get(), u"pnlSql"_s)->isVisible());
    // The untyped column a gets varchar(255). The index name gains the table suffix, and each
    // statement ends with a newline.
    EXPECT_EQ(Control<QPlainTextEdit>(dialog_.get(), u"synSql"_s)->toPlainText(),
              u"create table \"draft\" (\n\"a\" varchar(255),\n\"b\" integer\n)\n"
              u"create index \"ix_b_draft\" on \"draft\" (\"b\")\n"_s);
    // The unfinished index raised no message.
    EXPECT_TRUE(TakeMessage(dialog_.get()).isEmpty());

    Control<QAction>(menu, u"pmiViewForm"_s)->trigger();
    EXPECT_EQ(Control<QToolButton>(dialog_.get(), u"btnChangeView"_s)->text(), u"View Form"_s);
    EXPECT_TRUE(Control<QWidget>(dialog_.get(), u"pnlDesign"_s)->isVisible());
    EXPECT_FALSE(Control<QWidget>(dialog_.get(), u"pnlSql"_s)->isVisible());
    // Switching views back and forth created nothing.
    EXPECT_EQ(Tables(), QStringList{u"t"_s});

    // The button's own part switches to the other view and back.
    auto* button = Control<QToolButton>(dialog_.get(), u"btnChangeView"_s);
    // A point four pixels from the left edge, at mid-height, lands on the button's own part rather
    // than its menu. Each click flips to the other view.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(button->text(), u"View SQL"_s);
    EXPECT_TRUE(Control<QWidget>(dialog_.get(), u"pnlSql"_s)->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(button->text(), u"View Form"_s);
    EXPECT_TRUE(Control<QWidget>(dialog_.get(), u"pnlDesign"_s)->isVisible());
}

// The database's refusal is shown in its own words and the design stays open to correct it.
TEST_F(CreateTableDlgTest, ADatabaseErrorKeepsTheDialogOpen) {
    // Table t already exists in the file, so the database refuses the create statement.
    test::FillDesign(dialog_.get(), u"t"_s, {{u"a"_s, u"integer"_s}});
    const QString message = PressOk();
    // The check looks only for the phrase, since the rest of the wording is the database's own.
    EXPECT_TRUE(message.contains(u"already exists"_s)) << message.toStdString();
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_FALSE(dialog_->Created());
    // On failure the success form stays hidden; the error comes back through TakeMessage instead.
    EXPECT_FALSE(dialog_->MessageForm().isVisible());
}

// In view-only mode the structure of a table is shown; OK creates nothing.
TEST_F(CreateTableDlgTest, ViewOnlyModeShowsAStructureAndCreatesNothing) {
    // The structure is made with plain SQL, not the dialog, so the viewer reads a table it did not
    // design.
    side_->GetConnection()->ExecSql(
        u"create table people (id integer primary key, name varchar(30) default 'x', "
        u"town text)"_s);
    side_->GetConnection()->ExecSql(u"create index ix_town on people (town)"_s);
    // A second dialog on the stack. It is destroyed at the end of the body, before the fixture's
    // creator it uses.
    TCreateTableDlg viewer;
    // View-only mode is set before the load, so the loaded structure is shown in a dialog that
    // already hides its editing controls.
    viewer.SetViewOnly();
    viewer.SetTableCreator(creator_.get());
    viewer.SetSchemas(side_->GetDictionary());
    viewer.LoadTableInfo(side_->GetDictionary()->GetTableInfo(QString(), u"people"_s));
    viewer.show();
    for (const char* name :
         {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"}) {
        // None of the insert or delete buttons shows in view-only mode.
        EXPECT_FALSE(Control<QToolButton>(&viewer, QString::fromLatin1(name))->isVisible()) << name;
    }
    EXPECT_FALSE(Control<QComboBox>(&viewer, u"cbbSchema"_s)->isVisible());
    EXPECT_EQ(viewer.GetTableName(), u"people"_s);
    QTableWidget* grid = viewer.ColumnsGrid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(CellText(grid, 0, TCreateTableDlg::ColFieldName), u"id"_s);
    EXPECT_TRUE(CellTicked(grid, 0, TCreateTableDlg::ColPK));
    EXPECT_EQ(CellText(grid, 1, TCreateTableDlg::ColDataType), u"varchar(30)"_s);
    // The default reads back with its quotes, as the dictionary reports it.
    EXPECT_EQ(CellText(grid, 1, TCreateTableDlg::ColDefault), u"'x'"_s);
    EXPECT_FALSE(CellTicked(grid, 1, TCreateTableDlg::ColPK));
    ASSERT_EQ(viewer.IndexesGrid()->rowCount(), 1);
    EXPECT_EQ(CellText(viewer.IndexesGrid(), 0, TCreateTableDlg::ColIndexName), u"ix_town"_s);
    EXPECT_EQ(CellText(viewer.IndexesGrid(), 0, TCreateTableDlg::ColIndexColumns), u"town"_s);
    EXPECT_EQ(CellText(viewer.IndexesGrid(), 0, TCreateTableDlg::ColIndexType), u"NON_UNIQUE"_s);

    // A user's tick does not change what is shown.
    test::ToggleCell(grid, 2, TCreateTableDlg::ColPK);
    EXPECT_FALSE(CellTicked(grid, 2, TCreateTableDlg::ColPK));
    const QStringList before = Tables();
    // OK just closes the viewer. The table list is compared with its state before the click.
    QTest::mouseClick(Control<QPushButton>(&viewer, u"OKBtn"_s), Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(viewer.Created());
    EXPECT_EQ(Tables(), before);
}

// Unticking "Not Null" unticks the key and the auto increment of the row; ticking it changes
// nothing else. "Auto Increament" is a column only where the kind has identity columns.
TEST_F(CreateTableDlgTest, UntickingNotNullUntickesKeyAndAutoIncrement) {
    // With the SQLite creator the auto increment column is hidden. Each SetTableCreator call
    // re-evaluates it: PostgreSQL shows it and Oracle hides it again.
    EXPECT_TRUE(Columns()->isColumnHidden(TCreateTableDlg::ColAutoInc));
    std::unique_ptr<TTableCreator> postgres = CreateTableCreator(u"PostgreSQL"_s);
    dialog_->SetTableCreator(postgres.get());
    EXPECT_FALSE(Columns()->isColumnHidden(TCreateTableDlg::ColAutoInc));
    std::unique_ptr<TTableCreator> oracle = CreateTableCreator(u"Oracle"_s);
    dialog_->SetTableCreator(oracle.get());
    EXPECT_TRUE(Columns()->isColumnHidden(TCreateTableDlg::ColAutoInc));
    dialog_->SetTableCreator(postgres.get());

    test::FillDesign(dialog_.get(), u"t2"_s, {{u"id"_s, u"bigint"_s, {}, true, true}});
    // Ticks auto increment on the key row so that unticking Not Null has both ticks to clear.
    test::ToggleCell(Columns(), 0, TCreateTableDlg::ColAutoInc);
    ASSERT_TRUE(CellTicked(Columns(), 0, TCreateTableDlg::ColPK));
    ASSERT_TRUE(CellTicked(Columns(), 0, TCreateTableDlg::ColAutoInc));
    test::ToggleCell(Columns(), 0, TCreateTableDlg::ColNotNull);
    EXPECT_FALSE(CellTicked(Columns(), 0, TCreateTableDlg::ColNotNull));
    EXPECT_FALSE(CellTicked(Columns(), 0, TCreateTableDlg::ColPK));
    EXPECT_FALSE(CellTicked(Columns(), 0, TCreateTableDlg::ColAutoInc));
    // Ticking Not Null again leaves the cleared key off.
    test::ToggleCell(Columns(), 0, TCreateTableDlg::ColNotNull);
    EXPECT_TRUE(CellTicked(Columns(), 0, TCreateTableDlg::ColNotNull));
    EXPECT_FALSE(CellTicked(Columns(), 0, TCreateTableDlg::ColPK));
    // Restores the fixture's creator before the local creators go out of scope.
    dialog_->SetTableCreator(creator_.get());
}

// Names that come in twice (in any letter case) get the next free suffix of the kind's length.
TEST(CreateTableNamesTest, RepeatedNamesGetTheNextSuffix) {
    struct Case {
        QString name;
        int maxLength;
        QString expected;
    };
    const QString head26 = QString(26, u'c');
    for (const Case& c : {Case{u"ID"_s, 255, u"ID_001"_s}, Case{u"ID_001"_s, 255, u"ID_001_001"_s},
                          Case{head26 + u"_001"_s, 30, head26 + u"_002"_s},
                          Case{head26 + u"_x01"_s, 30, head26 + u"_001"_s},
                          Case{head26 + u"_009"_s, 30, head26 + u"_010"_s}}) {
        EXPECT_EQ(TCreateTableDlg::NextUniqueName(c.name, c.maxLength), c.expected)
            << c.name.toStdString();
    }
}

// Loading cleans column names, then suffixes those that meet an earlier name in any letter case.
// id meets ID and becomes id_001, and a b becomes a_b, which meets a_b. (ID) is cleaned to ID,
// meets ID, tries ID_001, meets id_001 and ends as ID_001_001.
TEST_F(CreateTableDlgTest, LoadingTwoColumnsWhoseCleanedNamesMeetSuffixesTheSecond) {
    TTableInfo info(QString(), u"t2"_s);
    for (const QString& column : {u"ID"_s, u"id"_s, u"a b"_s, u"a_b"_s, u"(ID)"_s}) {
        // Columns and Types are edited in place on the info, building a description with no
        // database behind it.
        info.Columns().append(column);
        info.Types().SetValue(column, u"integer"_s);
    }
    dialog_->LoadTableInfo(info);
    QStringList names;
    for (int row = 0; row < Columns()->rowCount(); ++row) {
        names.append(CellText(Columns(), row, TCreateTableDlg::ColFieldName));
    }
    EXPECT_EQ(names, (QStringList{u"ID"_s, u"id_001"_s, u"a_b"_s, u"a_b_001"_s, u"ID_001_001"_s}));
}

// Insert puts the new row after the selected one; delete asks for a selection first.
TEST_F(CreateTableDlgTest, InsertAndDeleteRows) {
    auto* remove = Control<QToolButton>(dialog_.get(), u"btnDeleteColumn"_s);
    // With no rows, deleting does nothing and asks nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(TakeMessage(dialog_.get()), QString());
    test::FillDesign(dialog_.get(), u"t2"_s, {{u"a"_s}, {u"c"_s}});
    // The new row goes after the current row 0 and becomes the current row.
    Columns()->setCurrentCell(0, TCreateTableDlg::ColFieldName);
    QTest::mouseClick(Control<QToolButton>(dialog_.get(), u"btnInsertColumn"_s), Qt::LeftButton);
    EXPECT_EQ(Columns()->currentRow(), 1);
    test::TypeIntoCell(Columns(), 1, TCreateTableDlg::ColFieldName, u"b"_s);
    // A freshly inserted row takes the creator's default type.
    EXPECT_EQ(CellText(Columns(), 1, TCreateTableDlg::ColDataType), creator_->DefaultType());
    ASSERT_EQ(Columns()->rowCount(), 3);
    EXPECT_EQ(CellText(Columns(), 2, TCreateTableDlg::ColFieldName), u"c"_s);

    // Delete goes by the selection, so clearing it makes delete ask even though a current cell may
    // remain.
    Columns()->clearSelection();
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(TakeMessage(dialog_.get()), u"Please select the COLUMN you want to delete."_s);
    EXPECT_EQ(Columns()->rowCount(), 3);
    // Setting the current cell selects row 1 (b), which is the one removed.
    Columns()->setCurrentCell(1, TCreateTableDlg::ColFieldName);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(Columns()->rowCount(), 2);
    EXPECT_EQ(CellText(Columns(), 1, TCreateTableDlg::ColFieldName), u"c"_s);

    QTest::mouseClick(Control<QToolButton>(dialog_.get(), u"btnInsertIndex"_s), Qt::LeftButton);
    // A new index row starts as UNIQUE.
    EXPECT_EQ(CellText(Indexes(), 0, TCreateTableDlg::ColIndexType), u"UNIQUE"_s);
    Indexes()->clearSelection();
    QTest::mouseClick(Control<QToolButton>(dialog_.get(), u"btnDeleteIndex"_s), Qt::LeftButton);
    EXPECT_EQ(TakeMessage(dialog_.get()), u"Please select the INDEX you want to delete."_s);
}

// The destination step's entry points: typed columns of a query source, and a mapped
// description; Cancel creates nothing and returns nothing.
TEST_F(CreateTableDlgTest, EntryPointsCreateFromColumnsOrDescriptionAndCancelGivesNothing) {
    // The entry points open their own modal dialog, so the fixture's dialog is hidden out of the
    // way.
    dialog_->hide();
    std::optional<CreatedTable> created;
    {
        // The first handler checks the design dialog the entry point opened, then presses OK
        // later, once the modal loop is running. The second window that comes up is dismissed.
        test::ModalDriver driver({[](QWidget* dialog) {
                                      auto* grid =
                                          dialog->findChild<QTableWidget*>(u"grdColumns"_s);
                                      EXPECT_EQ(grid->rowCount(), 3);
                                      EXPECT_EQ(CellText(grid, 2, 0), u"Field_2"_s);
                                      test::PressLater(dialog, u"OKBtn"_s);
                                  },
                                  test::ModalDriver::Dismiss});
        // A column spec is name=type or a bare name. Bare names take the default type,
        // varchar(255), as the type check below shows.
        created =
            CreateTableFromColumns(*side_, QString(), u"query result"_s,
                                   {u"amount=decimal(10,2)"_s, u"name"_s, u"Field_2"_s}, nullptr);
        // The driver is scoped to this block so its handlers cannot catch windows from the later
        // calls.
        EXPECT_EQ(driver.Left(), 0u);
    }
    // The name with a blank is cleaned as the dialog takes it.
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->TableName, u"query_result"_s);
    // ToText lists name=type pairs, each ending in CR LF, in column order.
    EXPECT_EQ(side_->GetDictionary()->GetDBFieldTypes(QString(), u"query_result"_s).ToText(),
              u"amount=decimal(10,2)\r\nname=varchar(255)\r\nField_2=varchar(255)\r\n"_s);

    // A description built by hand with one integer key column, standing for a mapped source table.
    TTableInfo mapped(QString(), u"copied"_s);
    mapped.Columns() << u"k"_s;
    mapped.Types().SetValue(u"k"_s, u"integer"_s);
    mapped.SetPrimaryKey(u"k"_s, true);
    {
        test::ModalDriver driver({[](QWidget* dialog) {
            test::PressLater(dialog, u"CancelBtn"_s);
        }});
        // Cancel gives an empty optional, and the table list below confirms nothing was made.
        EXPECT_FALSE(CreateTableFromDescription(*side_, mapped, nullptr).has_value());
    }
    EXPECT_FALSE(Tables().contains(u"copied"_s));
    {
        test::ModalDriver driver({[](QWidget* dialog) { test::PressLater(dialog, u"OKBtn"_s); },
                                  test::ModalDriver::Dismiss});
        // OK, then dismissing the report, creates the table from the same description.
        created = CreateTableFromDescription(*side_, mapped, nullptr);
    }
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->TableName, u"copied"_s);
    // The key marked on the description survives into the created table.
    EXPECT_TRUE(side_->GetDictionary()->GetTableInfo(QString(), u"copied"_s).IsPrimaryKey(u"k"_s));
}

} // namespace
} // namespace tarnwell

/*
 * Tests the SQL query window by working its controls, which are found by object name. Each test
 * gets a new empty SQLite file, a factory logged on to it and a shown form built on that factory.
 * Run and Click type or select text, press Run and wait for RunFinished. Results are then read
 * from the grid's model, the info memo, the status label and the marked error line. A
 * TViewDataForm is checked the same way against the same factory.
 */
#include "ui/sql/SqlForm.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "db/DBObjectFactory.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"
#include "ui/ModalDriver.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlResultModel.h"
#include "ui/sql/ViewDataForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A never-ending statement: only Stop ends it.
const QString kEndless = u"with recursive n(i) as (select 1 union all select i + 1 from n) "
                         "select count(*) from n"_s;

// A query window on a new SQLite file, driven through its controls.
class SqlFormTest : public ::testing::Test {
protected:
    // The kinds are registered before a factory is made for "SQLite". The database file is written
    // empty before the logon, so every test starts with no tables. Any failed step here ends the
    // test before a form exists.
    void SetUp() override {
        RegisterDatabaseKinds();
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(u"query.db"_s);
        test::WriteBytes(database, QByteArray());
        factory = std::make_unique<TDBObjectFactory>(u"SQLite"_s);
        ASSERT_TRUE(factory->LogonFromParams({u"sqlite_database="_s + database}));
        form = std::make_unique<TSqlForm>(factory.get());
        form->show();
    }

    // EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void. A
    // missing child fails the test with its name, but the caller still gets null.
    template <class T> T* Child(const char* name) const {
        T* child = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QToolButton* Button(const char* name) const { return Child<QToolButton>(name); }
    TPanDBGrid* Grid() const { return Child<TPanDBGrid>("SqlGrid"); }
    // An unchecked cast: it holds only while the grid's model is a SqlResultModel.
    SqlResultModel* Model() const { return static_cast<SqlResultModel*>(Grid()->model()); }
    // The form shows either the grid panel or the info panel, so both are checked.
    bool GridShown() const {
        return Child<QWidget>("pnlGrid")->isVisible() && !Child<QWidget>("pnlInfo")->isVisible();
    }
    QStringList MemoLines() const {
        return Child<QTextEdit>("memInfo")->toPlainText().split(u'\n');
    }
    QString Status() const { return Child<QLabel>("SqlStatusPanel")->text(); }

    // Types the SQL into the editor and presses Run; waits until the run is shown.
    void Run(const QString& sql) {
        auto* editor = Child<QPlainTextEdit>("edtSql");
        editor->setPlainText(sql);
        Click();
    }
    // The spy is made before the click so it sees the RunFinished of this run. A failed ASSERT
    // here leaves only this helper; the calling test goes on with its next line.
    void Click() {
        QSignalSpy finished(form.get(), &TSqlForm::RunFinished);
        QTest::mouseClick(Button("tbRun"), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(60000)) << "the run did not end";
    }

    QTemporaryDir dir;
    QString database;
    std::unique_ptr<TDBObjectFactory> factory;
    std::unique_ptr<TSqlForm> form;
};

// A new window is titled Query and has Stop disabled. A script whose last statement is a select
// ends in the grid, not the memo.
TEST_F(SqlFormTest, AScriptEndingInASelectShowsItsRowsInTheGrid) {
    EXPECT_EQ(form->windowTitle(), u"Query"_s);
    EXPECT_FALSE(Button("tbBreak")->isEnabled());
    Run(u"create table t(a int); insert into t values (1); select * from t;"_s);
    EXPECT_TRUE(Child<QWidget>("pnlGrid")->isVisible());
    EXPECT_FALSE(Child<QWidget>("pnlInfo")->isVisible());
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Model()->ColumnNames(), QStringList{u"a"_s});
    EXPECT_EQ(Model()->CellText(0, 0), u"1"_s);
    EXPECT_TRUE(Status().startsWith(u"1 record(s)  "_s)) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(u" second(s)"_s)) << Status().toStdString();

    // With a selection only the selected part runs: here a second row is added, and the
    // insert before it does not run again.
    auto* editor = Child<QPlainTextEdit>("edtSql");
    editor->setPlainText(u"insert into t values (1);\ninsert into t values (2);"_s);
    QTextCursor cursor = editor->textCursor();
    // The first line "insert into t values (1);" is 25 characters and the newline is the 26th, so
    // position 26 starts the second line. Selecting from there to the end runs only the second
    // insert. A later select then finds 2 rows; it would find 3 if the first insert had run again.
    cursor.setPosition(26);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    Click();
    EXPECT_EQ(MemoLines().first(), u"1 Affected"_s);
    Run(u"select a from t order by a"_s);
    ASSERT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(Model()->CellText(1, 0), u"2"_s);
}

// The memo holds four lines: the error, an empty line, the count of rows changed before the error
// and the elapsed time. Only the first insert counts, giving "1 Affected".
TEST_F(SqlFormTest, AnErrorInTheMiddleStopsTheScriptAndIsShownInRed) {
    Run(u"create table u(a int);\ninsert into u values (1);\ninsert into missing values (2);\n"
        "insert into u values (3);"_s);
    EXPECT_TRUE(Child<QWidget>("pnlInfo")->isVisible());
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].contains(u"missing"_s)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], u"1 Affected"_s);
    EXPECT_TRUE(lines[3].endsWith(u" seconds. "_s)) << lines[3].toStdString();
    const QTextDocument* memo = Child<QTextEdit>("memInfo")->document();
    // Takes the foreground colour of the first text fragment of the given block.
    const auto colourOf = [memo](int line) {
        return memo->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
    };
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    EXPECT_EQ(colourOf(2), QColor(Qt::black));
    // The editor marks the line of the table the error names, until the text changes.
    EXPECT_EQ(form->MarkedErrorLine(), 2);
    Child<QPlainTextEdit>("edtSql")->appendPlainText(u"-- edited"_s);
    EXPECT_EQ(form->MarkedErrorLine(), -1);

    // The statements before the error stay done; the ones after it never ran.
    Run(u"select a from u"_s);
    // Only value 1 is in u: the insert of 3 after the failing statement never ran.
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Model()->CellText(0, 0), u"1"_s);
}

// A syntax error marks the line of the word it stands at, counted in the editor when only a
// selection ran; an error naming nothing the text holds marks no line.
TEST_F(SqlFormTest, TheLineAnErrorNamesIsMarkedInTheEditor) {
    Run(u"create table w(a int);\nselect a\n  frm w, x;"_s);
    EXPECT_EQ(form->MarkedErrorLine(), 2);

    auto* editor = Child<QPlainTextEdit>("edtSql");
    editor->setPlainText(u"select 1;\n\ninsert into w values (1);\nselect nope from w;"_s);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(11);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    Click();
    EXPECT_EQ(form->MarkedErrorLine(), 3);

    // An error raised by the statement itself leaves no line marked.
    Run(u"select raise(abort, 'said otherwise')"_s);
    EXPECT_EQ(form->MarkedErrorLine(), -1);
}

// A select that fails shows its error and the time, not a count of rows it never changed.
TEST_F(SqlFormTest, AFailedSelectShowsItsErrorWithoutAnAffectedCount) {
    // The error names the missing table in the first memo line. No line may end in " Affected",
    // and the last line still gives the time.
    Run(u"select * from no_such_table"_s);
    EXPECT_TRUE(Child<QWidget>("pnlInfo")->isVisible());
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].contains(u"no_such_table"_s)) << lines[0].toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.endsWith(u" Affected"_s)) << lines.join(u'|').toStdString();
    }
    EXPECT_TRUE(lines.last().endsWith(u" seconds. "_s)) << lines.join(u'|').toStdString();
}

TEST_F(SqlFormTest, DefinitionsAndMacrosAreSubstitutedBeforeTheRun) {
    QStringList asked;
    // The prompt records each name it is asked for and answers 40 to every one.
    form->SetMacroPrompt([&asked](const QString& name) {
        asked.append(name);
        return u"40"_s;
    });
    Run(u"DEFINE tbl = \"defined_t\"\ncreate table &&tbl(a int);\n"
        "insert into &&tbl values (2);\nselect a + &add as v from &&tbl"_s);
    // Only "add" is asked, so names set by DEFINE are not prompted. The inserted 2 plus the answer
    // 40 gives 42.
    EXPECT_EQ(asked, QStringList{u"add"_s});
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Model()->CellText(0, 0), u"42"_s);
    // A reference without a definition stays and reaches the database as written.
    Run(u"select '&&undefined' as v"_s);
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Model()->CellText(0, 0), u"&&undefined"_s);
}

TEST_F(SqlFormTest, ScriptShowsTheRunningAffectedCountEveryThousandRows) {
    // Without a disk flush after each of the 2500 statements.
    QString script = u"create table many(a int);\npragma synchronous = off;\n"_s;
    // 2500 inserts pass the 1000 mark twice but never reach 3000, so exactly two progress lines
    // are expected.
    for (int i = 0; i < 2500; ++i) {
        script += u"insert into many values (%1);\n"_s.arg(i);
    }
    QStringList shown;
    auto* memo = Child<QTextEdit>("memInfo");
    // Records each distinct first memo line that reports progress while the script runs. The form
    // is the connection's context, so the slot goes away with the form.
    QObject::connect(memo->document(), &QTextDocument::contentsChanged, form.get(), [&] {
        const QString first = memo->document()->firstBlock().text();
        if (first.startsWith(u"Executing... "_s) && !shown.contains(first)) {
            shown.append(first);
        }
    });
    Run(script);
    // Once the run ends, the first line holds the total without the "Executing... " prefix.
    EXPECT_EQ(shown,
              (QStringList{u"Executing... 1000 Affected"_s, u"Executing... 2000 Affected"_s}));
    EXPECT_EQ(MemoLines().first(), u"2500 Affected"_s);
}

TEST_F(SqlFormTest, StopEndsALongStatementAndTheWindowStaysUsable) {
    auto* editor = Child<QPlainTextEdit>("edtSql");
    editor->setPlainText(kEndless);
    QSignalSpy finished(form.get(), &TSqlForm::RunFinished);
    QTest::mouseClick(Button("tbRun"), Qt::LeftButton);
    // The click returns while the statement still runs, so Run is started without waiting for it
    // to end. Stop is enabled and Run disabled for that time.
    EXPECT_TRUE(form->IsRunning());
    EXPECT_TRUE(Button("tbBreak")->isEnabled());
    EXPECT_FALSE(Button("tbRun")->isEnabled());
    // The window still answers while the statement runs.
    QTest::qWait(50);
    EXPECT_TRUE(form->IsRunning());
    QTest::mouseClick(Button("tbBreak"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000)) << "Stop did not end the statement";
    EXPECT_FALSE(form->IsRunning());
    EXPECT_FALSE(Button("tbBreak")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("pnlInfo")->isVisible());
    EXPECT_FALSE(MemoLines().first().isEmpty());

    Run(u"select 7 as v"_s);
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Model()->CellText(0, 0), u"7"_s);

    // Closing during a run stops it before the window goes.
    editor->setPlainText(kEndless);
    QTest::mouseClick(Button("tbRun"), Qt::LeftButton);
    EXPECT_TRUE(form->IsRunning());
    form->close();
    // Close returns only after the run has stopped, and the form is then destroyed.
    EXPECT_FALSE(form->IsRunning());
    form.reset();
}

TEST_F(SqlFormTest, GridFetchesInBlocksAndCopiesBySelectionMode) {
    Run(u"create table g(k int, v varchar(5)); "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
        "insert into g select i, 'v' || i from n; select k, v from g order by k"_s);
    ASSERT_TRUE(GridShown());
    // Only the first block is held; the rest comes as the grid scrolls down.
    EXPECT_EQ(Model()->rowCount(), SqlRunner::kBlockRows);
    EXPECT_FALSE(Model()->AtEnd());
    // Each turn scrolls to the bottom and waits until the model holds more rows or reports its
    // end. Requiring progress keeps the loop from spinning when no fetch happens.
    while (!Model()->AtEnd()) {
        const int held = Model()->rowCount();
        Grid()->scrollToBottom();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Model()->rowCount() > held || Model()->AtEnd(); }, 60000));
    }
    EXPECT_EQ(Model()->rowCount(), 1000);
    // The last of the 1000 rows has k = 1000, so its second column is "v1000".
    EXPECT_EQ(Model()->CellText(999, 1), u"v1000"_s);

    Run(u"select k, v from g where k <= 2 order by k"_s);
    TPanDBGrid* grid = Grid();
    QHeaderView* columns = grid->horizontalHeader();
    QHeaderView* rows = grid->verticalHeader();
    // Clicks apart by more than the double-click time, so each is a click of its own.
    const auto click = [](QWidget* widget, QPoint at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 1);
    };
    click(columns->viewport(), {columns->sectionViewportPosition(1) + columns->sectionSize(1) / 2,
                                columns->height() / 2});
    // A column header click copies the header name and then every value, each followed by CR LF.
    EXPECT_EQ(grid->CopyText(), u"v\r\nv1\r\nv2\r\n"_s);
    click(rows->viewport(),
          {rows->width() / 2, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2});
    // A row header click copies that row's cells joined by a tab, with no header and no line end.
    // A single cell copies only its text.
    EXPECT_EQ(grid->CopyText(), u"2\tv2"_s);
    click(grid->viewport(), grid->visualRect(Model()->index(0, 1)).center());
    EXPECT_EQ(grid->CopyText(), u"v1"_s);
    // The first button child of the grid is taken as its corner button. Clicking it selects
    // everything, and the copy then has the header row and every row.
    auto* corner = grid->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    click(corner, corner->rect().center());
    EXPECT_EQ(grid->CopyText(), u"k\tv\r\n1\tv1\r\n2\tv2\r\n"_s);

    Run(u"select k from g where k < 0"_s);
    // An empty result copies an empty string.
    EXPECT_EQ(Grid()->CopyText(), QString());
}

// Types a new value into a grid cell as a user does: F2, the text, Enter.
void TypeIntoCell(TPanDBGrid* grid, int row, int column, const QString& text) {
    // The editor is found as the widget under the cell's centre. It is null when F2 opened nothing
    // or opened a widget other than a QLineEdit.
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(
        grid->viewport()->childAt(grid->visualRect(grid->model()->index(row, column)).center()));
    ASSERT_NE(editor, nullptr) << "no editor opened";
    // Everything is selected so the typing replaces the old text. An empty value is made by
    // deleting that selection.
    editor->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(editor, Qt::Key_Delete);
    } else {
        QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the text over on the next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return grid->model()->data(grid->model()->index(row, column)).toString() == text; }));
}

TEST_F(SqlFormTest, EditedCellsArePostedToTheirRowsByKeyAndCancelDropsThem) {
    // The edits include a name with a quote, an emptied number and a large decimal, across rows 1
    // and 2, so the post reports 2 updated rows.
    Run(u"create table p(id integer primary key, name varchar(20), amount numeric(12,2)); "
        "insert into p values (1, 'one', 1.5), (2, 'two', 2.5), (3, 'three', 3.5); "
        "select id, name, amount from p order by id"_s);
    ASSERT_TRUE(GridShown());
    EXPECT_TRUE(Child<QLabel>("lblEditState")->text().isEmpty());
    EXPECT_FALSE(Button("nbPost")->isEnabled());
    TypeIntoCell(Grid(), 1, 1, u"O'Brien"_s);
    TypeIntoCell(Grid(), 1, 2, QString()); // an emptied number is NULL
    TypeIntoCell(Grid(), 2, 2, u"12345678901.25"_s);
    ASSERT_TRUE(Model()->HasEdits());
    EXPECT_TRUE(Button("nbPost")->isEnabled());

    QTest::mouseClick(Button("nbPost"), Qt::LeftButton);
    // The post ends asynchronously, so the status label is polled until it reads the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == u"2 row(s) updated"_s; }, 60000))
        << Status().toStdString();
    EXPECT_FALSE(Model()->HasEdits());
    EXPECT_EQ(Model()->CellText(1, 1), u"O'Brien"_s);
    access::Connection check(u"SQLite"_s);
    check.SetDatabase(database);
    check.Open();
    // A second connection reads the table, so the values are those stored, not those the grid
    // holds. A NULL reads as "<null>".
    EXPECT_EQ(QueryRows(check, u"select id, name, amount from p order by id"_s),
              (QList<QStringList>{{u"1"_s, u"one"_s, u"1.5"_s},
                                  {u"2"_s, u"O'Brien"_s, u"<null>"_s},
                                  {u"3"_s, u"three"_s, u"12345678901.25"_s}}));

    // Cancel: the grid shows the values as read and nothing reaches the table.
    TypeIntoCell(Grid(), 0, 1, u"changed"_s);
    EXPECT_EQ(Model()->CellText(0, 1), u"changed"_s);
    // Cancel restores the values as read, with nothing posted.
    QTest::mouseClick(Button("nbCancel"), Qt::LeftButton);
    EXPECT_EQ(Model()->CellText(0, 1), u"one"_s);
    EXPECT_FALSE(Model()->HasEdits());
    EXPECT_EQ(QueryRows(check, u"select name from p where id = 1"_s),
              QList<QStringList>{{u"one"_s}});
}

TEST_F(SqlFormTest, APostThatCannotFindEveryRowKeepsNothing) {
    Run(u"create table q(id integer primary key, name varchar(20)); "
        "insert into q values (1, 'one'), (2, 'two'); select * from q order by id"_s);
    TypeIntoCell(Grid(), 0, 1, u"first"_s);
    TypeIntoCell(Grid(), 1, 1, u"second"_s);
    // Row 2 is deleted on another connection after both rows were edited, so the post finds no row
    // for that row's key.
    access::Connection other(u"SQLite"_s);
    other.SetDatabase(database);
    other.Open();
    access::Query remove;
    remove.SetConnection(&other);
    remove.SetSQL(u"delete from q where id = 2"_s);
    ASSERT_EQ(remove.Execute(), 1);

    QString message;
    // Answers the message box the failed post opens: its text is kept and the box is dismissed.
    test::ModalDriver driver({[&](QWidget* box) {
        message = test::ModalDriver::MessageText(box);
        test::ModalDriver::Dismiss(box);
    }});
    QTest::mouseClick(Button("nbPost"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 60000));
    // The table still holds the first row's old name, so both updates were undone together.
    EXPECT_TRUE(message.startsWith(u"0 rows matched the key"_s)) << message.toStdString();
    // The first row's update was rolled back with the failed one; the edits stay to correct.
    EXPECT_EQ(QueryRows(other, u"select id, name from q"_s),
              (QList<QStringList>{{u"1"_s, u"one"_s}}));
    EXPECT_TRUE(Model()->HasEdits());
}

TEST_F(SqlFormTest, ResultsThatAreNotRowsOfOneKeyedTableCannotBeEdited) {
    Run(u"create table k(id integer primary key, v text); create table n(v text); "
        "insert into k values (1, 'a'); insert into n values ('b'); select 1"_s);
    // Each query gets a different reason: two tables, no key, a missing key column or a computed
    // column.
    const struct {
        QString sql;
        QString reason;
    } cases[] = {
        {u"select k.v, n.v from k, n"_s, u"Read only: the rows are not those of one table."_s},
        {u"select v from n"_s, u"Read only: n has no primary key or unique index."_s},
        {u"select v from k"_s, u"Read only: the key column id is not in the result."_s},
        {u"select id, upper(v) from k"_s, u"Read only: column upper(v) is not a column of k."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        Run(c.sql);
        ASSERT_TRUE(GridShown());
        EXPECT_EQ(Child<QLabel>("lblEditState")->text(), c.reason);
        // The cell is not flagged editable, and F2 opens no editor over it.
        EXPECT_FALSE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable);
        Grid()->setCurrentIndex(Model()->index(0, 0));
        QTest::keyClick(Grid(), Qt::Key_F2);
        EXPECT_EQ(Grid()->viewport()->childAt(Grid()->visualRect(Model()->index(0, 0)).center()),
                  nullptr);
    }
}

TEST_F(SqlFormTest, ViewDataShowsTheRowsAndTheirCount) {
    Run(u"create table w(a int); insert into w values (1); insert into w values (2);"_s);
    TViewDataForm view;
    // The view form uses the same factory and fills itself asynchronously, so the test waits for
    // Opened before reading its title, count and rows.
    view.SetFactory(factory.get());
    QSignalSpy opened(&view, &TViewDataForm::Opened);
    view.OpenData(u"select a from w order by a"_s);
    ASSERT_TRUE(opened.wait(60000));
    EXPECT_EQ(view.windowTitle(), u"View Data"_s);
    EXPECT_EQ(view.CountText(), u"2 Records"_s);
    EXPECT_EQ(view.Grid()->model()->rowCount(), 2);
}

} // namespace
} // namespace tarnwell

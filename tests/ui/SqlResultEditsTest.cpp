/*
 * Tests the helpers that decide whether a query result can be edited. SingleSourceTable reads a
 * statement and gives the one table its rows come from, or nothing. FindEditTarget then matches
 * the result's column names to that table's columns and key, or gives the reason it cannot.
 * RowUpdateSql turns one edited row into an update statement with every name quoted and every
 * value a parameter.
 */
#include "ui/sql/SqlResultEdits.h"

#include "db/SqliteDBHelper.h"
#include "db/TableInfo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Subqueries inside the where clause or the select list still leave one source table. Joins, comma
// lists, group by, union, a derived table, a second statement, no from clause, a non-select and a
// three-part name give none. An unqualified table gives an empty schema. A quoted name loses its
// quotes and its doubled quotes, so "My ""T""" becomes My "T".
TEST(SqlResultEditsTest, OnlyAPlainSelectOfOneTableNamesItsTable) {
    const struct {
        QString sql;
        QString schema; // "-" when the rows are not those of one table
        QString table;
    } cases[] = {
        {u"select * from t"_s, QString(), u"t"_s},
        {u"SELECT a, b FROM s.\"My \"\"T\"\"\" WHERE a > 1 ORDER BY a, b"_s, u"s"_s, u"My \"T\""_s},
        {u"select x.a from t x where x.a in (select a from u group by a)"_s, QString(), u"t"_s},
        {u"select a from t as x order by a;"_s, QString(), u"t"_s},
        {u"select (select max(a) from u) m, a from t"_s, QString(), u"t"_s},
        {u"select * from a, b"_s, u"-"_s, QString()},
        {u"select * from a join b on a.k = b.k"_s, u"-"_s, QString()},
        {u"select * from a x left join b y on x.k = y.k"_s, u"-"_s, QString()},
        {u"select k, count(*) from t group by k"_s, u"-"_s, QString()},
        {u"select a from t union select a from u"_s, u"-"_s, QString()},
        {u"select * from (select * from t)"_s, u"-"_s, QString()},
        {u"select * from t; delete from t"_s, u"-"_s, QString()},
        {u"select 1"_s, u"-"_s, QString()},
        {u"update t set a = 1"_s, u"-"_s, QString()},
        {u"select * from a.b.c"_s, u"-"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const std::optional<SqlSourceTable> source = SingleSourceTable(c.sql);
        if (c.schema == u"-"_s) {
            // gtest evaluates the streamed message only when the expectation fails, which is
            // exactly when the optional holds a table.
            EXPECT_FALSE(source.has_value()) << source->Table.toStdString();
            continue;
        }
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(source->Schema, c.schema);
        EXPECT_EQ(source->Table, c.table);
    }
}

// Result names are matched to table columns regardless of case. TableColumns keep the result's
// order with the table's spelling. KeyColumns give each key column's position in the result, in
// key order: Id is at position 2 and Line at 1.
TEST(SqlResultEditsTest, ATargetNeedsEveryColumnInTheTableAndTheWholeKeyInTheResult) {
    TTableInfo info(u"main"_s, u"Orders"_s);
    info.Columns() = {u"Id"_s, u"Line"_s, u"Item"_s};
    info.SetPrimaryKey(u"Id"_s, true);
    info.SetPrimaryKey(u"Line"_s, true);
    const SqlSourceTable source{QString(), u"orders"_s};

    const SqlEditTargetOrReason found =
        FindEditTarget(source, {u"item"_s, u"line"_s, u"id"_s}, info, {});
    ASSERT_TRUE(found.Target.has_value()) << found.Reason.toStdString();
    EXPECT_EQ(found.Target->Table, u"Orders"_s);
    EXPECT_EQ(found.Target->TableColumns, (QStringList{u"Item"_s, u"Line"_s, u"Id"_s}));
    EXPECT_EQ(found.Target->KeyColumns, (QList<int>{2, 1}));

    const struct {
        const char* label;
        QStringList columns;
        const char* reason;
    } refused[] = {
        {"part of the key", {u"Id"_s, u"Item"_s}, "the key column Line is not in the result"},
        {"a computed column", {u"Id"_s, u"Line"_s, u"total"_s}, "column total is not a column"},
        {"a column twice", {u"Id"_s, u"Line"_s, u"id"_s}, "column id is not a column"},
    };
    // A column may match only once, so a second "id" after Id fails just like a computed column.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        const SqlEditTargetOrReason outcome = FindEditTarget(source, c.columns, info, {});
        EXPECT_FALSE(outcome.Target.has_value());
        EXPECT_TRUE(outcome.Reason.contains(QLatin1String(c.reason)))
            << outcome.Reason.toStdString();
    }

    TTableInfo keyless(u"main"_s, u"Log"_s);
    keyless.Columns() = {u"Code"_s, u"Text"_s};
    // Without a primary key, and with no unique index given, no target is found.
    EXPECT_FALSE(FindEditTarget(source, {u"Code"_s}, keyless, {}).Target.has_value());
    // A one-column unique index stands in for a missing primary key.
    const SqlEditTargetOrReason unique =
        FindEditTarget(source, {u"Text"_s, u"Code"_s}, keyless, {u"Code"_s});
    ASSERT_TRUE(unique.Target.has_value());
    // The unique index column Code sits at result position 1.
    EXPECT_EQ(unique.Target->KeyColumns, QList<int>{1});
}

TEST(SqlResultEditsTest, TheUpdateQuotesEveryNameAndBindsEveryValue) {
    TSqliteDBHelper helper;
    SqlEditTarget target{u"main"_s, u"Order \"Lines\""_s, {u"Id"_s, u"Note's"_s, u"Qty"_s}, {0}};
    SqlRowEdit edit;
    edit.Original = {u"7"_s, u"x"_s, u"1"_s};
    edit.Changed = {{2, u"5"_s}, {1, u"O'Brien"_s}};
    // The set list follows column order, Note's and then Qty, not the order the changes were made.
    // The key takes its value from the original row through :k0. A double quote inside a name is
    // doubled, and a single quote is kept as it is.
    EXPECT_EQ(RowUpdateSql(helper, target, edit),
              u"update \"main\".\"Order \"\"Lines\"\"\" set \"Note's\" = :p0, \"Qty\" = :p1 "
              "where \"Id\" = :k0"_s);
}

} // namespace
} // namespace tarnwell

/*
 * Checks what the dictionary reports about a small SQLite schema, once for each transport the
 * suite is instantiated with. SetUp builds a table with a two-column key and column defaults,
 * three indexes over plain columns and one over an expression, a view, and a table whose name
 * needs quoting. It then registers the database kinds and asks the factory for a dictionary on the
 * fixture's connection. Each test compares the table info, the catalog lists or the view of
 * attached databases against values written out by hand, so any change to the SetUp statements
 * needs matching changes to those values.
 */
#include "db/SqliteDBDictionary.h"

#include "app/DBKinds.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The embedded kind's dictionary on a file database, reached in-process and through the SQLite
// ODBC driver.
class SqliteDBDictionaryTest : public TransportTestBase {
protected:
    void SetUp() override {
        TransportTestBase::SetUp();
        // The statements run one at a time in this order, because the indexes and the view refer
        // to customer and so need it to exist first.
        for (const char* sql : {
                 "create table customer (id integer not null, region varchar(10) not null, "
                 "name varchar(50) not null default 'n/a', balance decimal(12,2) default 0, "
                 "created timestamp(6) default CURRENT_TIMESTAMP, note text, untyped, "
                 "primary key (id, region))",
                 "create unique index customer_name_uk on customer (name)",
                 "create unique index customer_pair_uk on customer (region, note)",
                 "create index customer_created_ix on customer (created)",
                 // No column list describes it, so it is left out.
                 "create unique index customer_expr_uk on customer (lower(note))",
                 "create view big_customer as select * from customer where balance > 1000",
                 "create table \"odd name\" (x int)",
             }) {
            connection_.ExecSql(QString::fromLatin1(sql));
        }
        // Registration comes before the factory call, and every table already exists when the
        // dictionary is created.
        RegisterDatabaseKinds();
        dictionary_ = TDBDictionary::CreateDictionary(&connection_);
    }

    // The dictionary is built from the address of the base class's connection_. Members of a
    // derived class are destroyed before those of its base, so the dictionary goes away while that
    // connection still exists.
    std::unique_ptr<TDBDictionary> dictionary_;
};

TEST_P(SqliteDBDictionaryTest, TableInfoFieldByField) {
    TTableInfo expected(QString(), u"customer"_s);
    expected.Columns() = {u"id"_s,      u"region"_s, u"name"_s,   u"balance"_s,
                          u"created"_s, u"note"_s,   u"untyped"_s};
    // untyped has no declared type, so it gets no entry here and the expected Types list has six
    // entries, not seven.
    const char* types[][2] = {{"id", "integer"},           {"region", "varchar(10)"},
                              {"name", "varchar(50)"},     {"balance", "decimal(12,2)"},
                              {"created", "timestamp(6)"}, {"note", "text"}};
    for (const auto& [column, type] : types) {
        expected.Types().SetValue(QLatin1String(column), QLatin1String(type));
    }
    // Only id, region and name are declared not null. The key columns are not null because the
    // table says so explicitly.
    for (const QString& column : expected.Columns()) {
        expected.SetNotNull(column,
                            column == u"id"_s || column == u"region"_s || column == u"name"_s);
        expected.IndexKinds().SetValue(column, u"No"_s);
    }
    // Defaults are expected as their declared text, so the quotes around n/a are kept and
    // CURRENT_TIMESTAMP stays a keyword.
    expected.SetDefault(u"name"_s, u"'n/a'"_s);
    expected.SetDefault(u"balance"_s, u"0"_s);
    expected.SetDefault(u"created"_s, u"CURRENT_TIMESTAMP"_s);
    expected.SetPrimaryKey(u"id"_s, true);
    expected.SetPrimaryKey(u"region"_s, true);

    const TTableInfo info = dictionary_->GetTableInfo(QString(), u"customer"_s);
    EXPECT_EQ(info.Schema(), expected.Schema());
    EXPECT_EQ(info.TableName(), expected.TableName());
    EXPECT_EQ(info.Columns(), expected.Columns());
    // Comparing the ToText forms checks both the names and the values, in list order.
    EXPECT_EQ(info.Types().ToText(), expected.Types().ToText());
    EXPECT_EQ(info.NotNull().ToText(), expected.NotNull().ToText());
    EXPECT_EQ(info.Defaults().ToText(), expected.Defaults().ToText());
    EXPECT_EQ(info.PrimaryKey().ToText(), expected.PrimaryKey().ToText());
    EXPECT_EQ(info.Identity().ToText(), expected.Identity().ToText());
    // Column kinds first, then the indexes; the key's own index is one of them.
    const NameValueList& kinds = info.IndexKinds();
    for (const QString& column : expected.Columns()) {
        EXPECT_EQ(kinds.Value(column), u"No"_s) << column.toStdString();
    }
    EXPECT_EQ(kinds.Value(u"customer_name_uk"_s), u"UNIQUE"_s);
    EXPECT_EQ(kinds.Value(u"customer_pair_uk"_s), u"UNIQUE"_s);
    EXPECT_EQ(kinds.Value(u"customer_created_ix"_s), u"NON_UNIQUE"_s);
    EXPECT_EQ(info.IndexColumns().Value(u"customer_name_uk"_s), u"name"_s);
    EXPECT_EQ(info.IndexColumns().Value(u"customer_pair_uk"_s), u"region,note"_s);
    EXPECT_EQ(info.IndexColumns().Value(u"customer_created_ix"_s), u"created"_s);
    // A table whose primary key is not a rowid alias gets an automatic index from SQLite, and here
    // it shows up as a unique index over both key columns.
    EXPECT_EQ(info.IndexColumns().Value(u"sqlite_autoindex_customer_1"_s), u"id,region"_s);
    EXPECT_EQ(kinds.Value(u"sqlite_autoindex_customer_1"_s), u"UNIQUE"_s);
    // The expected count is four: the three named indexes plus the automatic one. The expression
    // index has no column list, so it is not counted.
    EXPECT_EQ(info.IndexColumns().Count(), 4);
    // Seven column entries plus four index entries make eleven.
    EXPECT_EQ(kinds.Count(), expected.Columns().size() + 4);
}

// The view is listed only under views. The table with a space in its name is listed under tables
// without quotes.
TEST_P(SqliteDBDictionaryTest, CatalogLists) {
    EXPECT_EQ(dictionary_->GetTables(QString()), (QStringList{u"customer"_s, u"odd name"_s}));
    EXPECT_EQ(dictionary_->GetViews(QString()), QStringList{u"big_customer"_s});
    // Of the unique indexes, only the one-column customer_name_uk contributes. The two-column pair
    // index and the composite key's index add nothing.
    EXPECT_EQ(dictionary_->GetUniqueIndexColumns(QString(), u"customer"_s), QStringList{u"name"_s});
    // GetDBFieldTypes is given the quoted name, while GetFieldNames on the next lines takes the
    // bare name. ToText writes each pair as name=value followed by CRLF.
    EXPECT_EQ(dictionary_->GetDBFieldTypes(QString(), u"\"odd name\""_s).ToText(), u"x=int\r\n"_s);
    EXPECT_EQ(dictionary_->GetFieldNames(QString(), u"odd name"_s), QStringList{u"x"_s});
    // An unknown table gives an empty list rather than a failure.
    EXPECT_EQ(dictionary_->GetFieldNames(QString(), u"missing"_s), QStringList());
    EXPECT_FALSE(dictionary_->HasSchemas());
    EXPECT_EQ(dictionary_->GetCurrentSchema(), QString());
    EXPECT_EQ(dictionary_->GetConnectionName(), connection_.Database());
}

// Attaching a second file makes a second schema, listed after main.
TEST_P(SqliteDBDictionaryTest, AttachedDatabasesAreSchemas) {
    connection_.ExecSql(u"attach database '%1' as aux"_s.arg(dir_.filePath(u"aux.db"_s)));
    connection_.ExecSql(u"create table aux.item (code char(4) not null primary key, "
                        "qty numeric(5))"_s);
    connection_.ExecSql(u"create index aux.item_qty_ix on item (qty)"_s);
    EXPECT_EQ(dictionary_->GetSchemas(), (QStringList{u"main"_s, u"aux"_s}));
    const TTableInfo info = dictionary_->GetTableInfo(u"aux"_s, u"item"_s);
    EXPECT_EQ(info.Schema(), u"aux"_s);
    EXPECT_EQ(info.Types().ToText(), u"code=char(4)\r\nqty=numeric(5)\r\n"_s);
    // Flags come out as -1 for true and 0 for false. The key column is not null because it is
    // declared so.
    EXPECT_EQ(info.NotNull().ToText(), u"code=-1\r\nqty=0\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().ToText(), u"code=-1\r\n"_s);
    EXPECT_EQ(info.IndexColumns().ToText(),
              u"item_qty_ix=qty\r\nsqlite_autoindex_item_1=code\r\n"_s);
    EXPECT_EQ(dictionary_->GetUniqueIndexColumns(u"aux"_s, u"item"_s), QStringList{u"code"_s});
    EXPECT_EQ(dictionary_->GetTables(u"aux"_s), QStringList{u"item"_s});
    // With no schema given, the lookup does not find the table that exists only in aux, and it
    // returns no columns.
    EXPECT_EQ(dictionary_->GetTableInfo(QString(), u"item"_s).Columns(), QStringList());
}

// Every test runs twice, once in-process and once through the ODBC driver, and TransportName gives
// the instance names.
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteDBDictionaryTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell

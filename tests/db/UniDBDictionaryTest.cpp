#include "db/UniDBDictionary.h"

#include "access/Query.h"
#include "db/DictionaryTestSupport.h"
#include "db/PostgresDBHelper.h"
#include "db/SqliteDBHelper.h"
#include "support/PgTestServer.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The metadata path of the base classes; schemas belong to each kind, so this one has none.
class TPlainDictionary : public TUniDBDictionary {
public:
    QStringList GetSchemas() override { return QStringList(); }
    QString GetCurrentSchema() override { return QString(); }
};

// The base dictionary over the metadata of real catalogs: SQLite in-process, the SQLite ODBC
// driver and the PostgreSQL ODBC driver.
class UniDBDictionaryTest : public TransportTestBase {
protected:
    void SetUp() override {
        TransportTestBase::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const char* sql : {
                 "create table orders (a integer not null, b integer not null, "
                 "amount numeric(10,2) default 0, name varchar(20) not null, code varchar(10), "
                 "x integer, y integer, primary key (a, b))",
                 "create unique index orders_code_uk on orders (code)",
                 "create unique index orders_xy_uk on orders (x, y)",
                 "create index orders_name_ix on orders (name)",
                 "create view big_orders as select * from orders where amount > 100",
             }) {
            connection_.ExecSql(QString::fromLatin1(sql));
        }
        std::unique_ptr<TDBHelper> dialect;
        if (IsPostgres()) {
            dialect = std::make_unique<TPostgresDBHelper>();
        } else {
            dialect = std::make_unique<TSqliteDBHelper>();
        }
        dictionary_.SetConnection(&connection_, std::move(dialect));
    }

    // The key's own index: PostgreSQL names it after the table, SQLite numbers it.
    QString KeyIndex() const {
        return IsPostgres() ? u"orders_pkey"_s : u"sqlite_autoindex_orders_1"_s;
    }

    TPlainDictionary dictionary_;
};

TEST_P(UniDBDictionaryTest, TableInfoFollowsTheTypeTextRules) {
    const test::TLogCapture log;
    const TTableInfo info = dictionary_.GetTableInfo(Schema(), u"orders"_s);
    EXPECT_EQ(log.Lines(),
              QStringList{u"[info]\tTDBDictionary.GetTableInfo: "_s + Schema() + u".orders"_s});

    EXPECT_EQ(info.Columns(),
              (QStringList{u"a"_s, u"b"_s, u"amount"_s, u"name"_s, u"code"_s, u"x"_s, u"y"_s}));
    EXPECT_EQ(info.TypeOf(u"amount"_s), u"numeric(10,2)"_s);
    EXPECT_EQ(info.TypeOf(u"name"_s), u"varchar(20)"_s);
    EXPECT_EQ(info.TypeOf(u"code"_s), u"varchar(10)"_s);
    EXPECT_EQ(info.NotNull().ToText(),
              u"a=-1\r\nb=-1\r\namount=0\r\nname=-1\r\ncode=0\r\nx=0\r\ny=0\r\n"_s);
    EXPECT_EQ(info.DefaultOf(u"amount"_s), u"0"_s);
    for (const QString& column : info.Columns()) {
        if (column != u"amount"_s) {
            // The SQLite ODBC driver reports a column without default as defaulting to the word
            // NULL, which the dictionary passes on unchanged; the others report none.
            EXPECT_EQ(info.DefaultOf(column),
                      GetParam() == TTransportKind::SqliteOdbc ? u"NULL"_s : QString())
                << column.toStdString();
        }
    }
    EXPECT_EQ(info.PrimaryKey().ToText(), u"a=-1\r\nb=-1\r\n"_s);

    EXPECT_EQ(info.IndexKinds().Value(u"orders_code_uk"_s), u"UNIQUE"_s);
    EXPECT_EQ(info.IndexKinds().Value(u"orders_xy_uk"_s), u"UNIQUE"_s);
    EXPECT_EQ(info.IndexKinds().Value(u"orders_name_ix"_s), u"NON_UNIQUE"_s);
    EXPECT_EQ(info.IndexKinds().Value(KeyIndex()), u"UNIQUE"_s);
    EXPECT_EQ(info.IndexKinds().Value(u"a"_s), u"No"_s);
    EXPECT_EQ(info.IndexKinds().Count(), info.Columns().size() + 4);
    // Indexes come sorted by name.
    QStringList indexes{u"orders_code_uk=code"_s, u"orders_name_ix=name"_s, u"orders_xy_uk=x,y"_s,
                        KeyIndex() + u"=a,b"_s};
    indexes.sort();
    EXPECT_EQ(info.IndexColumns().ToText(), indexes.join(u"\r\n"_s) + u"\r\n"_s);
}

TEST_P(UniDBDictionaryTest, UniqueIndexColumnsLeaveOutCompositeIndexes) {
    EXPECT_EQ(dictionary_.GetUniqueIndexColumns(Schema(), u"orders"_s), QStringList{u"code"_s});
}

TEST_P(UniDBDictionaryTest, FieldTypesAndNames) {
    const test::TLogCapture log;
    const NameValueList types = dictionary_.GetDBFieldTypes(Schema(), u"orders"_s);
    const QStringList names = dictionary_.GetFieldNames(Schema(), u"orders"_s);
    const QStringList missing = dictionary_.GetFieldNames(Schema(), u"no_such_table"_s);

    EXPECT_EQ(types.Value(u"amount"_s), u"numeric(10,2)"_s);
    EXPECT_EQ(types.Value(u"name"_s), u"varchar(20)"_s);
    EXPECT_EQ(types.Names(),
              (QStringList{u"a"_s, u"b"_s, u"amount"_s, u"name"_s, u"code"_s, u"x"_s, u"y"_s}));
    EXPECT_EQ(names, types.Names());
    EXPECT_EQ(missing, QStringList());
    const QString prefix = Schema().isEmpty() ? QString() : u"\"public\"."_s;
    EXPECT_EQ(log.Lines(),
              (QStringList{u"[info]\tTDBDictionary.GetDBFieldTypes: "_s + Schema() + u".orders"_s,
                           u"[info]\tTDBDictionary.GetFieldNames: select * from "_s + prefix +
                               u"\"orders\" where 1=0"_s,
                           u"[info]\tTDBDictionary.GetFieldNames: select * from "_s + prefix +
                               u"\"no_such_table\" where 1=0"_s}));
}

TEST_P(UniDBDictionaryTest, TablesViewsAndConnectionName) {
    EXPECT_EQ(dictionary_.GetTables(Schema()), QStringList{u"orders"_s});
    EXPECT_EQ(dictionary_.GetViews(Schema()), QStringList{u"big_orders"_s});
    const QString expected =
        IsPostgres() ? u"tarnwell@127.0.0.1:%1:postgres"_s.arg(TPgTestServer::Instance().Port())
                     : connection_.Database();
    EXPECT_EQ(dictionary_.GetConnectionName(), expected);
    EXPECT_EQ(dictionary_.HasSchemas(), IsPostgres());
}

// Catalog reads and a sample read that stops early end their transaction at once: an open read
// would hold a lock that a later emptying of the same table waits on for ever.
TEST_P(UniDBDictionaryTest, CatalogAndSampleReadsLeaveNoTransactionOpen) {
    const QString pid = IsPostgres() ? Scalar(u"select pg_backend_pid()"_s) : QString();
    dictionary_.GetTableInfo(Schema(), u"orders"_s);
    dictionary_.GetUniqueKeys(Schema(), u"orders"_s);
    dictionary_.GetReferencingTables(Schema(), u"orders"_s);
    connection_.ExecSql(u"insert into orders (a, b, name) values (1, 1, 'x'), (1, 2, 'y')"_s);
    {
        access::Query sample(&connection_);
        sample.SetSQL(u"select * from orders"_s);
        sample.Open();
        ASSERT_FALSE(sample.Eof());
        sample.Close();
    }

    if (IsPostgres()) {
        EXPECT_EQ(Rows(u"select state from pg_stat_activity where pid = "_s + pid, true),
                  QList<QStringList>{{u"idle"_s}});
    }
    // A second connection changes the table's definition: it needs every reader gone. A lock
    // still held makes it fail within seconds instead of waiting.
    access::Connection second;
    Configure(second);
    second.Open();
    if (IsPostgres()) {
        second.ExecSql(u"set lock_timeout = '5s'"_s);
    }
    second.ExecSql(u"drop view big_orders"_s);
    second.ExecSql(u"drop table orders"_s);
    EXPECT_EQ(dictionary_.GetTables(Schema()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Metadata, UniDBDictionaryTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell

/*
 * Tests the dictionary layer that turns catalog data and names into SQL text for a connected
 * database. CatalogTypeText is checked under its two rules, and CreateDictionary is checked
 * picking a dictionary class and helper from the connection's provider name. The other tests use
 * TPlainDictionary bound by SetConnection to a connection and a TSqliteDBHelper. Through it they
 * check table statements, field names read through a fake catalog, provider flags and the
 * connection name. SetConnection has to come first: building SQL before it throws.
 */
#include "db/DBDictionary.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "db/DictionaryTestSupport.h"
#include "db/OracleDBDictionary.h"
#include "db/SqliteDBDictionary.h"
#include "db/SqliteDBHelper.h"
#include "db/UniDBDictionary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Answers the two schema queries with empty results without touching any database, so the base
// dictionary's own logic can be tested alone.
class TPlainDictionary : public TUniDBDictionary {
public:
    QStringList GetSchemas() override { return QStringList(); }
    QString GetCurrentSchema() override { return QString(); }
};

// FieldTypes keeps a length of -1 as written, while TableInfo shows it as MAX for the nvarchar,
// varbinary and nvarchar2 rows but keeps -1 for nchar. Under FieldTypes, varchar2 and nvarchar2
// lose their length. Both rules lowercase the type and drop numbers from integer, timestamp and
// graphic. For example, DECIMAL with precision 10 and scale 2 gives decimal(10,2) under both
// rules.
TEST(DBDictionaryTest, TypeTextRules) {
    struct Case {
        const char* type;
        int length, precision, scale;
        const char* fieldTypes;
        const char* tableInfo;
    };
    const Case cases[] = {
        {"DECIMAL", 0, 10, 2, "decimal(10,2)", "decimal(10,2)"},
        {"numeric", 0, 5, 0, "numeric(5,0)", "numeric(5,0)"},
        {"VARCHAR", 20, 0, 0, "varchar(20)", "varchar(20)"},
        {"nvarchar", -1, 0, 0, "nvarchar(-1)", "nvarchar(MAX)"},
        {"VARBINARY", -1, 0, 0, "varbinary(-1)", "varbinary(MAX)"},
        {"vargraphic", 30, 0, 0, "vargraphic(30)", "vargraphic(30)"},
        {"VARCHAR2", 20, 0, 0, "varchar2", "varchar2(20)"},
        {"nvarchar2", -1, 0, 0, "nvarchar2", "nvarchar2(MAX)"},
        {"CHAR", 3, 0, 0, "char(3)", "char(3)"},
        {"nchar", -1, 0, 0, "nchar(-1)", "nchar(-1)"},
        {"INTEGER", 0, 10, 0, "integer", "integer"},
        {"TIMESTAMP", 0, 0, 6, "timestamp", "timestamp"},
        {"graphic", 8, 0, 0, "graphic", "graphic"},
    };
    for (const Case& c : cases) {
        const QString type = QLatin1String(c.type);
        // The type name is streamed after each check, so a failing row names itself.
        EXPECT_EQ(CatalogTypeText(type, c.length, c.precision, c.scale, TypeTextRule::FieldTypes),
                  QLatin1String(c.fieldTypes))
            << c.type;
        EXPECT_EQ(CatalogTypeText(type, c.length, c.precision, c.scale, TypeTextRule::TableInfo),
                  QLatin1String(c.tableInfo))
            << c.type;
    }
}

TEST(DBDictionaryTest, CreatedByProviderNameWithItsDialect) {
    // Kinds are registered before any dictionary is created, because the dictionary class is
    // looked up by provider name.
    RegisterDatabaseKinds();
    access::Connection oracle(u"Oracle"_s);
    const auto oracleDictionary = TDBDictionary::CreateDictionary(&oracle);
    EXPECT_NE(dynamic_cast<TOracleDBDictionary*>(oracleDictionary.get()), nullptr);
    // The dictionary keeps the very connection it was made for, compared by address.
    EXPECT_EQ(oracleDictionary->Connection(), &oracle);
    EXPECT_EQ(oracleDictionary->DBHelper().ClassName(), u"TOracleDBHelper"_s);

    access::Connection sqlite(u"SQLite"_s);
    const auto sqliteDictionary = TDBDictionary::CreateDictionary(&sqlite);
    EXPECT_NE(dynamic_cast<TSqliteDBDictionary*>(sqliteDictionary.get()), nullptr);
    EXPECT_EQ(sqliteDictionary->DBHelper().ClassName(), u"TSqliteDBHelper"_s);

    access::Connection informix(u"Informix"_s);
    // Informix has no registered dictionary class, so creation throws and names the class it
    // looked for. ADD_FAILURE catches the case where nothing is thrown.
    try {
        TDBDictionary::CreateDictionary(&informix);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Can not find class type: UInformixDBDictionary.TInformixDBDictionary"_s);
    }
}

// An empty schema drops the qualifier, and surrounding spaces are trimmed (" main " becomes
// "main"). A name already written as one quoted identifier, with its quote doubled inside, is kept
// rather than quoted again.
TEST(DBDictionaryTest, WholeTableStatements) {
    access::Connection connection(u"SQLite"_s);
    TPlainDictionary dictionary;
    // The connection is declared before the dictionary, so it outlives the pointer the dictionary
    // keeps. The helper's ownership passes to the dictionary.
    dictionary.SetConnection(&connection, std::make_unique<TSqliteDBHelper>());
    struct Case {
        QString schema, table, selectAll, count, drop;
    };
    const Case cases[] = {
        {QString(), u"t"_s, u"select * from \"t\""_s, u"select count(1) from \"t\""_s,
         u"drop table \"t\""_s},
        {u" main "_s, u" t "_s, u"select * from \"main\".\"t\""_s,
         u"select count(1) from \"main\".\"t\""_s, u"drop table \"main\".\"t\""_s},
        {QString(), u"\"My\"\"T\""_s, u"select * from \"My\"\"T\""_s,
         u"select count(1) from \"My\"\"T\""_s, u"drop table \"My\"\"T\""_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dictionary.GetSelectAllSql(c.schema, c.table), c.selectAll);
        EXPECT_EQ(dictionary.GetCountSql(c.schema, c.table), c.count);
        EXPECT_EQ(dictionary.GetDropTableSql(c.schema, c.table), c.drop);
    }
}

// Field names come from a "where 1=0" query, which returns columns but no rows.
TEST(DBDictionaryTest, FieldNamesStatementAndErrors) {
    access::Connection connection(u"SQLite"_s);
    TPlainDictionary dictionary;
    dictionary.SetConnection(&connection, std::make_unique<TSqliteDBHelper>());
    // The catalog is shared so the test can still read its recorded calls after the reader moves
    // into the dictionary.
    auto catalog = std::make_shared<test::TFakeCatalog>();
    catalog->Results[u"select * from \"s\".\"t\" where 1=0"_s].Fields = {u"A"_s, u"B"_s};
    dictionary.SetCatalogReader(std::make_unique<test::TFakeCatalogReader>(catalog));
    // The fake answers only the query text registered for s.t. The table "gone" therefore gets an
    // empty list rather than an exception, and both lookups are still recorded as calls.
    EXPECT_EQ(dictionary.GetFieldNames(u"s"_s, u"t"_s), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(dictionary.GetFieldNames(u"s"_s, u"gone"_s), QStringList());
    EXPECT_EQ(catalog->Calls.size(), 2);
    EXPECT_TRUE(catalog->Calls[0].Params.isEmpty());
}

// HasSchemas follows the provider name alone, since every row uses the same SQLite helper.
// "sqlite" behaves like "SQLite", while GetProviderName returns the name with its case unchanged.
TEST(DBDictionaryTest, ProviderDatabaseAndSchemaControls) {
    struct Case {
        const char* provider;
        bool hasSchemas;
    };
    const Case cases[] = {{"Oracle", true},  {"DB2", true},  {"SQLite", false},   {"sqlite", false},
                          {"Access", false}, {"DBF", false}, {"PostgreSQL", true}};
    for (const Case& c : cases) {
        access::Connection connection{QLatin1String(c.provider)};
        connection.SetDatabase(u"/data/x.db"_s);
        TPlainDictionary dictionary;
        dictionary.SetConnection(&connection, std::make_unique<TSqliteDBHelper>());
        EXPECT_EQ(dictionary.HasSchemas(), c.hasSchemas) << c.provider;
        EXPECT_EQ(dictionary.GetProviderName(), QLatin1String(c.provider));
        EXPECT_EQ(dictionary.GetDatabaseName(), u"/data/x.db"_s);
    }
}

TEST(DBDictionaryTest, SelectionAndConnectionName) {
    access::Connection connection(u"DB2"_s);
    TPlainDictionary dictionary;
    // Before SetConnection there is no connection or helper, and building SQL throws.
    EXPECT_THROW(dictionary.GetSelectAllSql(QString(), u"t"_s), Exception);
    dictionary.SetConnection(&connection, std::make_unique<TSqliteDBHelper>());
    EXPECT_EQ(dictionary.SelectedSchema(), QString());
    EXPECT_EQ(dictionary.SelectedTable(), QString());
    dictionary.SetSelectedSchema(u"APP"_s);
    dictionary.SetSelectedTable(u"T1"_s);
    EXPECT_EQ(dictionary.SelectedSchema(), u"APP"_s);
    EXPECT_EQ(dictionary.SelectedTable(), u"T1"_s);

    struct Case {
        QString user, server;
        int port;
        QString database, expected;
    };
    // The user is followed by "@" and the server, a port of 0 is left out, and an empty database
    // adds nothing. Trace: "u", "host", 50000 and no database give "u@host:50000". With only a
    // database, the name is the database path alone.
    const Case cases[] = {
        {u"db2inst1"_s, u"host"_s, 50000, u"SAMPLE"_s, u"db2inst1@host:50000:SAMPLE"_s},
        {QString(), u"host"_s, 0, u"SAMPLE"_s, u"host:SAMPLE"_s},
        {u"u"_s, u"host"_s, 50000, QString(), u"u@host:50000"_s},
        {u"u"_s, QString(), 0, QString(), u"u@"_s},
        {QString(), QString(), 0, u"/tmp/a.db"_s, u"/tmp/a.db"_s},
    };
    // The same connection is changed in each row after SetConnection, which shows the dictionary
    // reads the connection's current values at call time.
    for (const Case& c : cases) {
        connection.SetUsername(c.user);
        connection.SetServer(c.server);
        connection.SetPort(c.port);
        connection.SetDatabase(c.database);
        EXPECT_EQ(dictionary.GetConnectionName(), c.expected);
    }
}

} // namespace
} // namespace tarnwell

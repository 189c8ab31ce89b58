/*
 * Tests the DB2 dictionary against a fake catalog whose answers are keyed by exact SQL text. A
 * text with no entry in Results acts as a failing statement. The fixture builds the dictionary
 * through the factory for a "DB2" connection, then swaps in a fake reader that shares catalog_.
 * Tests can therefore set answers before a call and then inspect Calls, which records each
 * statement with its bound parameters. Two tests use a real SQLite file instead, one for table
 * metadata under a DB2 helper and one for the record counter's count query.
 */
#include "db/DB2DBDictionary.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DB2RecordCounter.h"
#include "db/DBObjectFactory.h"
#include "db/DictionaryTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::TCatalogCall;
using test::TFakeCatalog;
using test::TFakeCatalogReader;

// The first statement GetSchemas issues. The fake matches answers by string, so this text must
// equal the dictionary's exactly.
const QString kSchemataSql = u"select name from sysibm.SYSSCHEMATA"_s;
// Db2 for LUW 11.5 SQL reference, catalog views: SYSCAT.SCHEMATA has one row per schema, named
// in SCHEMANAME (a query on "systables" is no Db2 for LUW catalog statement).
const QString kSysTablesSql = u"select SCHEMANAME from SYSCAT.SCHEMATA"_s;

class DB2DBDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDatabaseKinds();
        // The kinds are registered first so the factory can map the connection's "DB2" kind;
        // IsCreatedForTheProvider checks that the result is a TDB2DBDictionary.
        dictionary_ = TDBDictionary::CreateDictionary(&connection_);
        // From here on every catalog statement goes to the fake. Because the reader shares
        // catalog_, later edits to Results take effect without rebuilding the dictionary.
        dictionary_->SetCatalogReader(std::make_unique<TFakeCatalogReader>(catalog_));
    }

    // Only names the DB2 kind; the fixture never opens it.
    access::Connection connection_{u"DB2"_s};
    std::shared_ptr<TFakeCatalog> catalog_ = std::make_shared<TFakeCatalog>();
    std::unique_ptr<TDBDictionary> dictionary_;
};

TEST_F(DB2DBDictionaryTest, IsCreatedForTheProvider) {
    EXPECT_NE(dynamic_cast<TDB2DBDictionary*>(dictionary_.get()), nullptr);
    // Schema and table are each wrapped in double quotes.
    EXPECT_EQ(dictionary_->GetSelectAllSql(u"DB2INST1"_s, u"T"_s),
              u"select * from \"DB2INST1\".\"T\""_s);
}

// SYSSCHEMATA is asked first, and its blank-padded names are trimmed. Only when that statement
// gives no rows or fails is SYSCAT.SCHEMATA asked, so it is one statement when rows come back and
// two otherwise. When both fail the list is empty.
TEST_F(DB2DBDictionaryTest, SchemasFallBackToSyscatSchemata) {
    struct Case {
        const char* name;
        bool schemataAnswers;
        QList<QStringList> schemataRows;
        bool sysTablesAnswers;
        QStringList expected;
        // How many catalog statements the case should issue.
        int statements;
    };
    const Case cases[] = {
        {"SYSSCHEMATA rows",
         true,
         {{u"DB2INST1 "_s}, {u"SYSIBM  "_s}},
         true,
         {u"DB2INST1"_s, u"SYSIBM"_s},
         1},
        {"SYSSCHEMATA empty", true, {}, true, {u"APP"_s}, 2},
        {"SYSSCHEMATA fails", false, {}, true, {u"APP"_s}, 2},
        {"both fail", false, {}, false, {}, 2},
    };
    for (const Case& c : cases) {
        // Results and Calls are cleared per case so the counts and answers of one case don't leak
        // into the next.
        catalog_->Results.clear();
        catalog_->Calls.clear();
        if (c.schemataAnswers) {
            catalog_->Results[kSchemataSql].Rows = c.schemataRows;
        }
        if (c.sysTablesAnswers) {
            catalog_->Results[kSysTablesSql].Rows = {{u"APP   "_s}};
        }
        EXPECT_EQ(dictionary_->GetSchemas(), c.expected) << c.name;
        ASSERT_EQ(catalog_->Calls.size(), c.statements) << c.name;
        EXPECT_EQ(catalog_->Calls[0].Sql, kSchemataSql);
        if (c.statements == 2) {
            EXPECT_EQ(catalog_->Calls[1].Sql, kSysTablesSql);
        }
    }
}

// Db2 for LUW 11.5, SYSIBMADM.DBCFG: a database of code page 1208 is a Unicode database, and the
// "string_units" parameter exists on servers that know CODEUNITS32 (10.5 on). Only both size
// texts in characters; an unreadable configuration sizes them in bytes, with a warning.
TEST_F(DB2DBDictionaryTest, TextsAreSizedInCharactersOnAUnicodeDatabaseWithStringUnits) {
    // Each case gets a new dictionary because the answer is kept after the first call: two calls
    // below issue the statement once. A warning is logged only when the statement fails. Code page
    // 1208 without a string_units row still gives false.
    const QString sql = u"SELECT NAME, VALUE FROM SYSIBMADM.DBCFG WHERE NAME IN ('codepage', "
                        "'string_units')"_s;
    struct Case {
        const char* name;
        bool answers;
        QList<QStringList> rows;
        bool expected;
    };
    const Case cases[] = {
        {"Unicode with string units",
         true,
         {{u"codepage"_s, u"1208"_s}, {u"string_units"_s, u"SYSTEM"_s}},
         true},
        {"another code page",
         true,
         {{u"codepage"_s, u"819"_s}, {u"string_units"_s, u"SYSTEM"_s}},
         false},
        {"before string units", true, {{u"codepage"_s, u"1208"_s}}, false},
        {"not readable", false, {}, false},
    };
    for (const Case& c : cases) {
        catalog_->Results.clear();
        catalog_->Calls.clear();
        if (c.answers) {
            catalog_->Results[sql].Rows = c.rows;
        }
        auto dictionary = TDBDictionary::CreateDictionary(&connection_);
        dictionary->SetCatalogReader(std::make_unique<TFakeCatalogReader>(catalog_));
        const test::TLogCapture log;
        EXPECT_EQ(dictionary->SizesTextInCharacters(), c.expected) << c.name;
        EXPECT_EQ(dictionary->SizesTextInCharacters(), c.expected) << c.name;
        EXPECT_EQ(catalog_->Calls, (QList<TCatalogCall>{{sql, {}}})) << c.name;
        EXPECT_EQ(log.Lines().size(), c.answers ? 0 : 1) << c.name;
    }
}

// Db2 for LUW 11.5, SYSCAT.TABLES: CARD is the rows RUNSTATS last counted, -1 where it never ran.
TEST_F(DB2DBDictionaryTest, EstimatedRowsComeFromTheStatistics) {
    // With a schema both names are bound. Without one the SQL uses CURRENT SCHEMA and binds only
    // TABNAME. A CARD of -1 gives nullopt.
    const QString withSchema =
        u"SELECT CARD FROM SYSCAT.TABLES WHERE TABSCHEMA=:TABSCHEMA AND TABNAME=:TABNAME"_s;
    const QString withoutSchema =
        u"SELECT CARD FROM SYSCAT.TABLES WHERE TABSCHEMA=CURRENT SCHEMA AND TABNAME=:TABNAME"_s;
    catalog_->Results[withSchema].Rows = {{u"1000000"_s}};
    catalog_->Results[withoutSchema].Rows = {{u"-1"_s}};

    EXPECT_EQ(dictionary_->EstimatedRowCount(u"APP"_s, u"ORDERS"_s), 1000000);
    EXPECT_EQ(dictionary_->EstimatedRowCount(QString(), u"NEW"_s), std::nullopt);
    EXPECT_EQ(catalog_->Calls,
              (QList<TCatalogCall>{
                  {withSchema, {{u"TABSCHEMA"_s, u"APP"_s}, {u"TABNAME"_s, u"ORDERS"_s}}},
                  {withoutSchema, {{u"TABNAME"_s, u"NEW"_s}}}}));
    // A catalog that cannot be read gives no figure and no error.
    catalog_->Results.clear();
    EXPECT_EQ(dictionary_->EstimatedRowCount(u"APP"_s, u"ORDERS"_s), std::nullopt);
}

// Not cached: both calls run the statement. With no answer the result is an empty QString, and the
// padded value is trimmed.
TEST_F(DB2DBDictionaryTest, CurrentSchemaTrimmedOrEmpty) {
    const QString sql = u"select CURRENT schema from sysibm.sysdummy1"_s;
    EXPECT_EQ(dictionary_->GetCurrentSchema(), QString());
    catalog_->Results[sql].Rows = {{u"DB2INST1        "_s}};
    EXPECT_EQ(dictionary_->GetCurrentSchema(), u"DB2INST1"_s);
    EXPECT_EQ(catalog_->Calls, (QList<TCatalogCall>{{sql, {}}, {sql, {}}}));
}

// Without a schema this statement has no schema filter at all, unlike the others that use CURRENT
// SCHEMA.
TEST_F(DB2DBDictionaryTest, ConstraintsFromSyscatColumns) {
    const QString withSchema =
        u"SELECT COLNAME, KEYSEQ, GENERATED FROM syscat.COLUMNS WHERE tabschema=:TABSCHEMA and "
        "tabname=:TABNAME ORDER BY COLNO"_s;
    const QString withoutSchema = u"SELECT COLNAME, KEYSEQ, GENERATED FROM syscat.COLUMNS WHERE "
                                  "tabname=:TABNAME ORDER BY COLNO"_s;
    // KEYSEQ is NULL for columns outside the key; GENERATED is "A" (always), "D" (by default)
    // or blank.
    const QList<QStringList> rows{{u"ID"_s, u"1"_s, u"D"_s},
                                  {u"PART"_s, u"2"_s, u" "_s},
                                  {u"NAME"_s, u""_s, u""_s},
                                  {u"STAMP"_s, u"0"_s, u"A"_s}};
    // Both statements get the same rows, so the two calls can be compared with each other.
    catalog_->Results[withSchema].Rows = rows;
    catalog_->Results[withoutSchema].Rows = rows;

    const test::TLogCapture log;
    TTableInfo info;
    // The apostrophe in O'T is bound as a parameter unchanged, as the Calls check shows.
    dictionary_->GetConstraints(u"APP"_s, u"O'T"_s, info);
    TTableInfo noSchema;
    dictionary_->GetConstraints(QString(), u"T"_s, noSchema);

    EXPECT_EQ(
        catalog_->Calls,
        (QList<TCatalogCall>{{withSchema, {{u"TABSCHEMA"_s, u"APP"_s}, {u"TABNAME"_s, u"O'T"_s}}},
                             {withoutSchema, {{u"TABNAME"_s, u"T"_s}}}}));
    // Each call logs schema.table, with an empty schema giving ".T".
    EXPECT_EQ(log.Lines(), (QStringList{u"[info]\tTDB2DBDictionary.GetConstraints: APP.O'T"_s,
                                        u"[info]\tTDB2DBDictionary.GetConstraints: .T"_s}));
    // KEYSEQ 1 or 2 marks a key column as -1, while empty or 0 gives 0. Only GENERATED "D" marks
    // identity; "A" on STAMP gives 0. ToText writes one name=value line per column in row order
    // with CR LF.
    EXPECT_EQ(info.PrimaryKey().ToText(), u"ID=-1\r\nPART=-1\r\nNAME=0\r\nSTAMP=0\r\n"_s);
    EXPECT_EQ(info.Identity().ToText(), u"ID=-1\r\nPART=0\r\nNAME=0\r\nSTAMP=0\r\n"_s);
    EXPECT_EQ(noSchema.PrimaryKey(), info.PrimaryKey());
}

// The referencing tables come from the catalog view SYSCAT.REFERENCES (IBM Db2 SQL Reference,
// "SYSCAT.REFERENCES catalog view": one row per referential constraint, TABSCHEMA/TABNAME the
// dependent table, REFTABSCHEMA/REFTABNAME the parent). A self-reference is left out by the
// statement; the catalog's padded names are trimmed.
TEST_F(DB2DBDictionaryTest, ReferencingTablesFromSyscatReferences) {
    // Quotes around the given table name are removed before binding, so "ORDERS" binds as ORDERS.
    // Each result row is trimmed and joined as schema.table, and an empty result gives an empty
    // list.
    const QString withSchema =
        u"SELECT DISTINCT TABSCHEMA, TABNAME FROM SYSCAT.REFERENCES WHERE "
        "REFTABSCHEMA=:REFTABSCHEMA AND REFTABNAME=:REFTABNAME AND NOT (TABSCHEMA=REFTABSCHEMA "
        "AND TABNAME=REFTABNAME) ORDER BY TABSCHEMA, TABNAME"_s;
    const QString withoutSchema =
        u"SELECT DISTINCT TABSCHEMA, TABNAME FROM SYSCAT.REFERENCES WHERE "
        "REFTABSCHEMA=CURRENT SCHEMA AND REFTABNAME=:REFTABNAME AND NOT (TABSCHEMA=REFTABSCHEMA "
        "AND TABNAME=REFTABNAME) ORDER BY TABSCHEMA, TABNAME"_s;
    catalog_->Results[withSchema].Rows = {{u"APP     "_s, u"ORDER_LINES"_s},
                                          {u"SALES"_s, u"INVOICES "_s}};
    catalog_->Results[withoutSchema].Rows = {};

    EXPECT_EQ(dictionary_->GetReferencingTables(u"APP"_s, u"\"ORDERS\""_s),
              (QStringList{u"APP.ORDER_LINES"_s, u"SALES.INVOICES"_s}));
    EXPECT_EQ(dictionary_->GetReferencingTables(QString(), u"LONELY"_s), QStringList());
    EXPECT_EQ(catalog_->Calls,
              (QList<TCatalogCall>{
                  {withSchema, {{u"REFTABSCHEMA"_s, u"APP"_s}, {u"REFTABNAME"_s, u"ORDERS"_s}}},
                  {withoutSchema, {{u"REFTABNAME"_s, u"LONELY"_s}}}}));
}

// A plain name gets double quotes, while an already quoted name is left as it is.
TEST_F(DB2DBDictionaryTest, MetaNamesAreQuoted) {
    EXPECT_EQ(dictionary_->PrepareMetaName(u"APP"_s), u"\"APP\""_s);
    EXPECT_EQ(dictionary_->PrepareMetaName(u"\"My Tab\""_s), u"\"My Tab\""_s);
}

// Columns and indexes come through the metadata of the connection (here an SQLite database with
// a DB2 dialect), key and identity flags from SYSCAT.COLUMNS.
TEST(DB2DBDictionaryMetaTest, TableInfoJoinsMetadataAndConstraints) {
    // CreateDatabase=True makes Open create the SQLite file in the temporary folder. The DB2
    // helper given to SetConnection supplies the DB2 dialect, and the schema is empty, so only the
    // no-schema constraints statement gets an answer.
    RegisterDatabaseKinds();
    QTemporaryDir dir;
    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(dir.filePath(u"db2.db"_s));
    connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection.Open();
    connection.ExecSql(u"create table \"Orders\" (ID integer not null, NAME varchar(40), "
                       "AMOUNT decimal(9,2) default 0, primary key (ID))"_s);
    connection.ExecSql(u"create index ORD_NAME on \"Orders\" (NAME)"_s);

    TDB2DBDictionary dictionary;
    dictionary.SetConnection(&connection, TDBObjectFactory::CreateDBHelper(u"DB2"_s));
    auto catalog = std::make_shared<TFakeCatalog>();
    catalog
        ->Results[u"SELECT COLNAME, KEYSEQ, GENERATED FROM syscat.COLUMNS WHERE "
                  "tabname=:TABNAME ORDER BY COLNO"_s]
        .Rows = {{u"ID"_s, u"1"_s, u"D"_s}, {u"NAME"_s, u""_s, u""_s}, {u"AMOUNT"_s, u""_s, u""_s}};
    dictionary.SetCatalogReader(std::make_unique<TFakeCatalogReader>(catalog));

    const test::TLogCapture log;
    const TTableInfo info = dictionary.GetTableInfo(QString(), u"Orders"_s);

    // GetTableInfo logs the quoted names, then GetConstraints logs its own unquoted line.
    EXPECT_EQ(log.Lines(), (QStringList{u"[info]\tTDBDictionary.GetTableInfo: \"\".\"Orders\""_s,
                                        u"[info]\tTDB2DBDictionary.GetConstraints: .Orders"_s}));
    EXPECT_EQ(info.Columns(), (QStringList{u"ID"_s, u"NAME"_s, u"AMOUNT"_s}));
    EXPECT_EQ(info.Types().ToText(),
              u"ID=integer\r\nNAME=varchar(40)\r\nAMOUNT=decimal(9,2)\r\n"_s);
    // NotNull, types and defaults come from the SQLite metadata, while key and identity flags come
    // from the fake rows. Only AMOUNT has a default, and IndexColumns lists only ORD_NAME.
    EXPECT_EQ(info.NotNull().ToText(), u"ID=-1\r\nNAME=0\r\nAMOUNT=0\r\n"_s);
    EXPECT_EQ(info.Defaults().ToText(), u"AMOUNT=0\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().ToText(), u"ID=-1\r\nNAME=0\r\nAMOUNT=0\r\n"_s);
    EXPECT_EQ(info.Identity().ToText(), u"ID=-1\r\nNAME=0\r\nAMOUNT=0\r\n"_s);
    EXPECT_EQ(info.IndexColumns().ToText(), u"ORD_NAME=NAME\r\n"_s);
    EXPECT_EQ(info.IndexKinds().Value(u"ORD_NAME"_s), u"NON_UNIQUE"_s);
}

// The statement runs once even though both Version and IsVersion6 are read. Version is the first
// row's text, or empty when there are no rows or the statement fails. IsVersion6 is true only in
// the "6010000" row.
TEST(DB2RecordCounterTest, VersionIsReadOnce) {
    struct Case {
        const char* name;
        QList<QStringList> rows;
        bool answers;
        QString version;
        bool version6;
    };
    const Case cases[] = {
        {"version 6", {{u"6010000"_s}}, true, u"6010000"_s, true},
        {"version 11", {{u"11050300"_s}}, true, u"11050300"_s, false},
        {"no rows", {}, true, QString(), false},
        {"fails", {}, false, QString(), false},
    };
    const QString sql = u"select VERSIONNUMBER from sysibm.sysversions"_s;
    for (const Case& c : cases) {
        auto catalog = std::make_shared<TFakeCatalog>();
        if (c.answers) {
            catalog->Results[sql].Rows = c.rows;
        }
        TDB2RecordCounter counter(std::make_unique<TFakeCatalogReader>(catalog));
        EXPECT_EQ(counter.Version(), c.version) << c.name;
        EXPECT_EQ(counter.IsVersion6(), c.version6) << c.name;
        EXPECT_EQ(catalog->Calls, (QList<TCatalogCall>{{sql, {}}})) << c.name;
    }
}

// The select is wrapped verbatim, so the ':x' inside quotes passes through unchanged. 4000000000
// comes back whole, beyond the int range. A statement with no answer gives 0, yet it is still
// issued in its wrapped form.
TEST(DB2RecordCounterTest, CountWrapsTheSelectAndGivesZeroOnError) {
    auto catalog = std::make_shared<TFakeCatalog>();
    const QString select = u"select * from T where A = ':x'"_s;
    catalog->Results[u"select count(1) from (select * from T where A = ':x')"_s].Rows = {
        {u"4000000000"_s}};
    TDB2RecordCounter counter(std::make_unique<TFakeCatalogReader>(catalog));
    EXPECT_EQ(counter.Count(select), 4000000000LL);
    EXPECT_EQ(counter.Count(u"select * from MISSING"_s), 0);
    EXPECT_EQ(catalog->Calls.last().Sql, u"select count(1) from (select * from MISSING)"_s);
}

// The production path: one query on the connection.
TEST(DB2RecordCounterTest, CountsThroughTheConnection) {
    // Against the real file, two of the three rows match ':x', and the missing table gives 0
    // instead of an error.
    QTemporaryDir dir;
    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(dir.filePath(u"c.db"_s));
    connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection.Open();
    connection.ExecSql(u"create table T (A)"_s);
    connection.ExecSql(u"insert into T values (':x'), ('y'), (':x')"_s);
    TDB2RecordCounter counter(&connection);
    EXPECT_EQ(counter.Count(u"select * from T where A = ':x'"_s), 2);
    EXPECT_EQ(counter.Count(u"select * from T"_s), 3);
    EXPECT_EQ(counter.Count(u"select * from MISSING"_s), 0);
    EXPECT_EQ(counter.Version(), QString()); // no sysibm here
}

} // namespace
} // namespace tarnwell

/*
 * Tests the table creators of each database kind. Each test makes a creator from a kind name,
 * hands it a TTableInfo built by Describe, and then reads its statement text or executes it on a
 * SQLite file. Text comes either from GetSql, or from BuildStatements followed by Sql and
 * IndexSqls. Together the tests pin the create table and create index text, default clauses, name
 * cleaning and validation, DB2 row byte counts and table-space choice, and how a failing index is
 * logged. SetTableInfo must come before BuildStatements, which in turn must come before Sql,
 * IndexSqls or BeforeExecute. Settings loaded through AppSettings::LoadConfig are process-wide, so
 * a test that loads a config ends by loading a file name that was never written.
 */
#include "schema/TableCreator.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "db/DBDictionary.h"
#include "db/UniSqlExecutor.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/DB2TableCreator.h"
#include "schema/TableInfoMapper.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The kinds are registered before every lookup, so each test can ask for a creator by kind name
// without any setup of its own.
std::unique_ptr<TTableCreator> Creator(const QString& kind) {
    RegisterDatabaseKinds();
    return CreateTableCreator(kind);
}

// A column of a description: name, type, key flag and default.
struct TColumnDef {
    // Key defaults to false and the default value to an empty string. A column with an empty
    // default gets no DEFAULT clause, as the ID lines of the tests show.
    TColumnDef(QString name, QString type, bool key = false, QString defaultValue = QString())
        : Name(std::move(name)), Type(std::move(type)), Key(key), Default(std::move(defaultValue)) {
    }
    QString Name;
    QString Type;
    bool Key;
    QString Default;
};

// Every column starts nullable and gets an IndexKinds entry of "No" under its own name. Tests then
// add index entries to the same map under index names, with IndexColumns giving the
// comma-separated columns of each index.
TTableInfo Describe(const QString& schema, const QString& table, const QList<TColumnDef>& columns) {
    TTableInfo info(schema, table);
    for (const TColumnDef& column : columns) {
        info.Columns().append(column.Name);
        info.Types().SetValue(column.Name, column.Type);
        info.SetPrimaryKey(column.Name, column.Key);
        info.SetNotNull(column.Name, false);
        info.IndexKinds().SetValue(column.Name, u"No"_s);
        info.SetDefault(column.Name, column.Default);
    }
    return info;
}

// GetSql joins the table statement and the index statements with CRLF. The schema and table are
// quoted, and the key column gets "not null". The index name gets the table name appended (IX_NAME
// becomes IX_NAME_T) and is qualified with the table's schema.
TEST(TableCreatorTest, DB2StatementAsText) {
    auto creator = Creator(u"DB2"_s);
    TTableInfo info =
        Describe(u"S"_s, u"T"_s,
                 {{u"ID"_s, u"bigint"_s, true}, {u"NAME"_s, u"varchar(50)"_s, false, u"x"_s}});
    info.IndexKinds().SetValue(u"IX_NAME"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX_NAME"_s, u"NAME"_s);
    creator->SetTableInfo(&info);
    EXPECT_EQ(creator->GetSql(),
              u"create table \"S\".\"T\" (\r\n"
              u"\"ID\" bigint not null ,\r\n"
              u"\"NAME\" varchar(50) DEFAULT 'x' ,\r\n"
              u"CONSTRAINT \"pk_T\" PRIMARY KEY(\"ID\")\r\n"
              u")\r\n"
              u"create index \"S\".\"IX_NAME_T\" on \"S\".\"T\" (\"NAME\")\r\n"_s);
}

// Db2 for LUW 11.5 SQL reference, CREATE INDEX: an unqualified index name takes the default
// schema (the connection's), so the index goes into the table's schema by name; the name is an
// identifier of at most 128 bytes. EXCLUDE NULL KEYS (from Db2 10.5) leaves keys whose parts are
// all NULL out of a unique index, as Oracle's unique indexes do, so the column is not made NOT
// NULL. A server without the clause gets a non-unique index and a warning.
TEST(TableCreatorTest, DB2IndexesAreQualifiedShortAndLeaveNullKeysOut) {
    struct Case {
        QString ServerVersion;
        QString Unique;
    };
    // A 140-character index name becomes 142 characters with "_T". That is more than the 128-byte
    // limit, so the creator is expected to shorten it.
    const QString longName = QString(140, u'X');
    // The first 8 hex digits of the SHA-1 of the full suffixed name are what the shortened name
    // ends with.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((longName + u"_T"_s).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    // 119 + 1 + 8 = 128 characters, all ASCII, so exactly 128 UTF-8 bytes, as checked below.
    const QString shortened = QString(119, u'X') + u"_"_s + hash;
    // An empty version and versions from 10.05 on keep the unique index with EXCLUDE NULL KEYS.
    // 09.07.0011 and the "DSN12015" text fall back to a plain index.
    const Case cases[] = {
        {QString(),
         u"create unique index \"S\".\"UK_CODE_T\" on \"S\".\"T\" (\"CODE\") exclude null keys"_s},
        {u"11.05.0800"_s,
         u"create unique index \"S\".\"UK_CODE_T\" on \"S\".\"T\" (\"CODE\") exclude null keys"_s},
        {u"10.05.0000"_s,
         u"create unique index \"S\".\"UK_CODE_T\" on \"S\".\"T\" (\"CODE\") exclude null keys"_s},
        {u"09.07.0011"_s, u"create index \"S\".\"UK_CODE_T\" on \"S\".\"T\" (\"CODE\")"_s},
        {u"DSN12015"_s, u"create index \"S\".\"UK_CODE_T\" on \"S\".\"T\" (\"CODE\")"_s},
    };
    for (const Case& c : cases) {
        auto creator = Creator(u"DB2"_s);
        // A dynamic_cast to a reference throws std::bad_cast if the DB2 factory ever returns
        // another creator type.
        dynamic_cast<TDB2TableCreator&>(*creator).SetServerVersion(c.ServerVersion);
        TTableInfo info = Describe(u"S"_s, u"T"_s,
                                   {{u"CODE"_s, u"varchar(10)"_s}, {u"NAME"_s, u"varchar(10)"_s}});
        info.IndexKinds().SetValue(u"UK_CODE"_s, u"UNIQUE"_s);
        info.IndexColumns().SetValue(u"UK_CODE"_s, u"CODE"_s);
        info.IndexKinds().SetValue(longName, u"NON_UNIQUE"_s);
        info.IndexColumns().SetValue(longName, u"NAME"_s);
        creator->SetTableInfo(&info);
        const test::TLogCapture log;
        creator->BuildStatements();
        // CODE, the column of the unique index, stays nullable on DB2: its line carries no "not
        // null" before the comma.
        EXPECT_TRUE(creator->Sql().contains(u"\"CODE\" varchar(10),"_s))
            << creator->Sql().toStdString();
        ASSERT_EQ(creator->IndexSqls().size(), 2);
        EXPECT_EQ(creator->IndexSqls()[0], c.Unique) << c.ServerVersion.toStdString();
        EXPECT_EQ(creator->IndexSqls()[1],
                  u"create index \"S\".\""_s + shortened + u"\" on \"S\".\"T\" (\"NAME\")"_s);
        EXPECT_EQ(shortened.toUtf8().size(), 128);
        // The warning is expected exactly in the cases whose expected statement lacks the word
        // "unique".
        EXPECT_EQ(log.Lines().contains(u"[warn]\tIndex UK_CODE_T is created non-unique: a unique "
                                       "index of this database allows one NULL key only"_s),
                  !c.Unique.contains(u"unique"_s))
            << log.Lines().join(u'\n').toStdString();
    }
}

// Without a key there is no constraint line and no comma before ")"; an index named after its
// table keeps its name; a unique single-column index makes its column not null, a not-null flag
// of any other column does not reach the statement; defaults stay literals.
TEST(TableCreatorTest, OracleStatementAsText) {
    // The empty schema gives unquoted, unqualified table and index names with no schema prefix.
    auto creator = Creator(u"Oracle"_s);
    TTableInfo info = Describe(u""_s, u"ORDERS"_s,
                               {{u"CODE"_s, u"varchar2(20)"_s},
                                {u"CREATED"_s, u"date"_s, false, u"CURRENT_TIMESTAMP"_s},
                                {u"NOTE"_s, u"nvarchar2(100)"_s, false, u"'); drop table x; --"_s},
                                {u"QTY"_s, u"number(10)"_s, false, u"5"_s},
                                {u"OWNER"_s, u""_s, false, u"O'Hara"_s}});
    // NOTE is marked not null here, yet its line below has no "not null"; only CODE gets it,
    // through the unique index IX_ORDERS.
    info.SetNotNull(u"NOTE"_s, true);
    info.IndexKinds().SetValue(u"IX_ORDERS"_s, u"UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX_ORDERS"_s, u"CODE"_s);
    info.IndexKinds().SetValue(u"IX_PAIR"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX_PAIR"_s, u"NOTE,QTY"_s);
    creator->SetTableInfo(&info);
    // On Oracle, CURRENT_TIMESTAMP on a date becomes sysdate, and a text default is quoted with
    // its inner quote doubled. The empty type of OWNER comes out as nvarchar2(255). The last
    // column has no comma, and IX_PAIR gains the "_ORDERS" suffix.
    EXPECT_EQ(creator->GetSql(),
              u"create table \"ORDERS\" (\r\n"
              u"\"CODE\" varchar2(20) not null ,\r\n"
              u"\"CREATED\" date DEFAULT sysdate ,\r\n"
              u"\"NOTE\" nvarchar2(100) DEFAULT '''); drop table x; --' ,\r\n"
              u"\"QTY\" number(10) DEFAULT 5 ,\r\n"
              u"\"OWNER\" nvarchar2(255) DEFAULT 'O''Hara' \r\n"
              u")\r\n"
              u"create unique index \"IX_ORDERS\" on \"ORDERS\" (\"CODE\")\r\n"
              u"create index \"IX_PAIR_ORDERS\" on \"ORDERS\" (\"NOTE\",\"QTY\")\r\n"_s);
}

TEST(TableCreatorTest, LongAndTwinNamesStayUniqueAndKeepTheirColumns) {
    auto creator = Creator(u"Oracle"_s);
    // Each column name is 30 A's plus a 4-character suffix, 34 characters, beyond Oracle's 30 (see
    // the name test below).
    const QString stem = QString(30, u'A');
    TTableInfo info = Describe(
        u""_s, u"T"_s, {{stem + u"_ONE"_s, u"number(10)"_s, true}, {stem + u"_TWO"_s, u"date"_s}});
    info.IndexKinds().SetValue(u"IX"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX"_s, stem + u"_TWO"_s);
    creator->SetTableInfo(&info);
    // Both names cut to 30 would be the same 30 A's. The second is expected as 28 A's plus "_2",
    // again 30 characters, and the key constraint and the index use the cut names.
    const QString twin = QString(28, u'A') + u"_2"_s;
    EXPECT_EQ(creator->GetSql(),
              u"create table \"T\" (\r\n\""_s + stem + u"\" number(10) not null ,\r\n\""_s + twin +
                  u"\" date,\r\nCONSTRAINT \"pk_T\" PRIMARY KEY(\""_s + stem + u"\")\r\n)\r\n"_s +
                  u"create index \"IX_T\" on \"T\" (\""_s + twin + u"\")\r\n"_s);
}

// PK_IX covers exactly the key column ID, so no statement is expected for it. "IX.A" and "IX_A"
// would both clean to IX_A_T, so one of them must get another name starting with IX_.
TEST(TableCreatorTest, IndexOverKeyIsLeftOutAndDuplicateNamesDiffer) {
    auto creator = Creator(u"DB2"_s);
    TTableInfo info =
        Describe(u""_s, u"T"_s, {{u"ID"_s, u"integer"_s, true}, {u"A"_s, u"integer"_s}});
    info.IndexKinds().SetValue(u"PK_IX"_s, u"UNIQUE"_s);
    info.IndexColumns().SetValue(u"PK_IX"_s, u"ID"_s);
    info.IndexKinds().SetValue(u"IX.A"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX.A"_s, u"A"_s);
    info.IndexKinds().SetValue(u"IX_A"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX_A"_s, u"A"_s);
    creator->SetTableInfo(&info);
    creator->BuildStatements();
    ASSERT_EQ(creator->IndexSqls().size(), 2);
    EXPECT_EQ(creator->IndexSqls()[0], u"create index \"IX_A_T\" on \"T\" (\"A\")"_s);
    EXPECT_TRUE(creator->IndexSqls()[1].startsWith(u"create index \"IX_"_s));
    EXPECT_NE(creator->IndexSqls()[1], creator->IndexSqls()[0]);
}

// Sql() holds only the table statement, with no trailing CRLF and no index lines, unlike GetSql.
TEST(TableCreatorTest, DB2DefaultsAndIdentity) {
    auto creator = Creator(u"DB2"_s);
    TTableInfo info = Describe(u""_s, u"T"_s,
                               {{u"ID"_s, u"bigint"_s, true},
                                {u"AT"_s, u"timestamp(9)"_s, false, u"current timestamp"_s},
                                {u"ON"_s, u"smallint"_s, false, u"true"_s},
                                {u"AMOUNT"_s, u"decfloat(34)"_s, false, u"-0.5"_s},
                                {u"WORD"_s, u"integer"_s, false, u"1; drop table t"_s},
                                {u"TEXT"_s, u"varchar(10)"_s, false, u"CURRENT_DATE"_s}});
    info.SetIdentity(u"ID"_s, true);
    creator->SetTableInfo(&info);
    creator->BuildStatements();
    // The identity clause follows "not null " after a second space. "current timestamp" becomes
    // CURRENT_TIMESTAMP, "true" on a smallint becomes 1, and -0.5 stays bare. Text that is not a
    // number is quoted even on an integer column. CURRENT_DATE on a varchar is dropped, leaving a
    // plain comma.
    EXPECT_EQ(creator->Sql(),
              u"create table \"T\" (\r\n"
              u"\"ID\" bigint not null  generated by default as identity (start with 1 "
              u"increment by 1),\r\n"
              u"\"AT\" timestamp(9) DEFAULT CURRENT_TIMESTAMP ,\r\n"
              u"\"ON\" smallint DEFAULT 1 ,\r\n"
              u"\"AMOUNT\" decfloat(34) DEFAULT -0.5 ,\r\n"
              u"\"WORD\" integer DEFAULT '1; drop table t' ,\r\n"
              u"\"TEXT\" varchar(10),\r\n"
              u"CONSTRAINT \"pk_T\" PRIMARY KEY(\"ID\")\r\n"
              u")"_s);
}

// One default case: the kind name, the column type, the default text as read from a source, and
// the clause the creator is expected to write for it.
struct TDefaultCase {
    const char* Kind;
    QString Type;
    QString Default;
    // The clause after the type; empty for none.
    QString Clause;
};

// Per kind: the current date or time where the type takes it, the yes/no words of the kind's
// flag type, bare numbers in numeric types, and every other default as a literal.
// Db2 for LUW 11.5 SQL reference, CREATE TABLE, default-clause: CURRENT TIMESTAMP for a
// TIMESTAMP column, CURRENT DATE for a DATE column, CURRENT TIME for a TIME column; the current
// date (midnight) has no default on a time stamp column.
TEST(TableCreatorTest, DefaultClausesOfEveryKind) {
    // Number handling varies by kind. SQLite quotes bare numbers even on integer columns (5
    // becomes '5'), and quotes "0" on a boolean. PostgreSQL turns "0", "1" and "True" on boolean
    // or bool into FALSE or TRUE, and writes LOCALTIME for a time column.
    const TDefaultCase cases[] = {
        {"DB2", u"timestamp"_s, u"current_date"_s, QString()},
        {"DB2", u"timestamp(6)"_s, u"current_timestamp"_s, u" DEFAULT CURRENT_TIMESTAMP "_s},
        {"DB2", u"date"_s, u"CURRENT TIMESTAMP"_s, u" DEFAULT CURRENT_DATE "_s},
        {"DB2", u"time"_s, u"current_time"_s, u" DEFAULT CURRENT_TIME "_s},
        {"DB2", u"varchar(10)"_s, u"current_time"_s, QString()},
        {"DB2", u"smallint"_s, u"FALSE"_s, u" DEFAULT 0 "_s},
        {"DB2", u"smallint"_s, u"true"_s, u" DEFAULT 1 "_s},
        {"DB2", u"integer"_s, u"true"_s, u" DEFAULT 'true' "_s},
        {"DB2", u"decimal(10,2)"_s, u"12.5"_s, u" DEFAULT 12.5 "_s},
        {"DB2", u"varchar(5)"_s, u"12"_s, u" DEFAULT '12' "_s},
        {"Oracle", u"date"_s, u"current_timestamp"_s, u" DEFAULT sysdate "_s},
        {"Oracle", u"timestamp(6) with time zone"_s, u"current_date"_s,
         u" DEFAULT CURRENT_TIMESTAMP "_s},
        {"Oracle", u"varchar2(10)"_s, u"current_date"_s, QString()},
        {"Oracle", u"number(1)"_s, u"false"_s, u" DEFAULT 0 "_s},
        {"Oracle", u"number(1)"_s, u"True"_s, u" DEFAULT 1 "_s},
        {"Oracle", u"binary_double"_s, u"1e3"_s, u" DEFAULT 1e3 "_s},
        {"Oracle", u"nvarchar2(10)"_s, u"1"_s, u" DEFAULT '1' "_s},
        {"SQLite", u"integer"_s, u"current_date"_s, u" DEFAULT CURRENT_DATE "_s},
        {"SQLite", u"text"_s, u"current time"_s, u" DEFAULT CURRENT_TIME "_s},
        {"SQLite", u"blob"_s, u"CURRENT_TIMESTAMP"_s, u" DEFAULT CURRENT_TIMESTAMP "_s},
        {"SQLite", u"boolean"_s, u"false"_s, u" DEFAULT 0 "_s},
        {"SQLite", u"boolean"_s, u"TRUE"_s, u" DEFAULT 1 "_s},
        {"SQLite", u"boolean"_s, u"0"_s, u" DEFAULT '0' "_s},
        {"SQLite", u"integer"_s, u"5"_s, u" DEFAULT '5' "_s},
        {"PostgreSQL", u"timestamp with time zone"_s, u"current_date"_s,
         u" DEFAULT CURRENT_TIMESTAMP "_s},
        {"PostgreSQL", u"date"_s, u"current_time"_s, u" DEFAULT CURRENT_DATE "_s},
        {"PostgreSQL", u"time"_s, u"current_timestamp"_s, u" DEFAULT LOCALTIME "_s},
        {"PostgreSQL", u"text"_s, u"current_date"_s, QString()},
        {"PostgreSQL", u"boolean"_s, u"0"_s, u" DEFAULT FALSE "_s},
        {"PostgreSQL", u"boolean"_s, u"True"_s, u" DEFAULT TRUE "_s},
        {"PostgreSQL", u"bool"_s, u"1"_s, u" DEFAULT TRUE "_s},
        {"PostgreSQL", u"boolean"_s, u"maybe"_s, u" DEFAULT 'maybe' "_s},
        {"PostgreSQL", u"integer"_s, u"7"_s, u" DEFAULT 7 "_s},
        {"PostgreSQL", u"varchar(5)"_s, u"7"_s, u" DEFAULT '7' "_s},
    };
    for (const TDefaultCase& c : cases) {
        auto creator = Creator(QLatin1String(c.Kind));
        TTableInfo info = Describe(u""_s, u"T"_s, {{u"C"_s, c.Type, false, c.Default}});
        creator->SetTableInfo(&info);
        creator->BuildStatements();
        // With a single column, the clause must be followed directly by CRLF and ")". This also
        // checks that no comma or other text follows it.
        const QString line = u"(\r\n\"C\" "_s + c.Type + c.Clause + u"\r\n)"_s;
        EXPECT_TRUE(creator->Sql().contains(line))
            << c.Kind << " " << c.Type.toStdString() << " default " << c.Default.toStdString()
            << ": " << creator->Sql().toStdString();
    }
}

// One name case: the kind, the input name, the name expected from cleaning, and the expected
// table, field and index messages. An empty message means the name passes validation.
struct TNameCase {
    const char* Kind;
    QString Name;
    QString Cleaned;
    QString TableMessage;
    QString FieldMessage;
    QString IndexMessage;
};

TEST(TableCreatorTest, NameCleaningAndValidation) {
    // 129 characters exceeds Oracle's 30 but not SQLite's 255. Oracle cleaning cuts the name to 30
    // and upper-cases it.
    const QString long129 = QString(129, u'n');
    // DB2 and Oracle clean to upper case and turn runs of unwanted characters into single
    // underscores ("it's (a)-b$" becomes ITS_A_B). SQLite keeps case, drops the brackets around
    // "[plain]", and turns each full-width parenthesis into an underscore.
    const QList<TNameCase> cases = {
        {"DB2", u"order lines"_s, u"ORDER_LINES"_s, u"Table Name can not contain char \"    \"."_s,
         u"Field Name can not contain char \"    \"."_s,
         u"Index Name can not contain char \"    \"."_s},
        {"DB2", u" \"my.tab\" "_s, u"MY_TAB"_s, u"Table Name can not contain char \"   .  \"."_s,
         u"Field Name can not contain char \"   .  \"."_s,
         u"Index Name can not contain char \"   .  \"."_s},
        {"Oracle", u"it's (a)-b$"_s, u"ITS_A_B"_s,
         u"Table Name can not contain char \" ( ) ' $   -  \"."_s,
         u"Field Name can not contain char \" ( ) ' $   -  \"."_s,
         u"Index Name can not contain char \" ( ) ' $   -  \"."_s},
        {"SQLite", u"[plain]"_s, u"plain"_s, QString(), QString(), QString()},
        {"SQLite", long129, long129, QString(), QString(), QString()},
        {"Oracle", long129, QString(30, u'N'), u"Table Name length can not > 30."_s,
         u"Field Name length can not > 30."_s, u"Index Name length can not > 30."_s},
        {"SQLite", u"a\uFF08b\uFF09"_s, u"a_b_"_s, QString(), QString(), QString()},
    };
    for (const TNameCase& c : cases) {
        auto creator = Creator(QLatin1String(c.Kind));
        // The kind is prepended to the name so each failure shows which case it came from.
        SCOPED_TRACE(c.Kind + (u" "_s + c.Name).toStdString());
        EXPECT_EQ(creator->CleanTableName(c.Name), c.Cleaned);
        EXPECT_EQ(creator->CleanFieldName(c.Name), c.Cleaned);
        EXPECT_EQ(creator->ValidateTableName(c.Name), c.TableMessage);
        EXPECT_EQ(creator->ValidateFieldName(c.Name), c.FieldMessage);
        EXPECT_EQ(creator->ValidateIndexName(c.Name), c.IndexMessage);
    }
    auto sqlite = Creator(u"SQLite"_s);
    const QString long256 = QString(256, u'n');
    // 256 characters is one over SQLite's limit, and cleaning cuts the name to 255.
    EXPECT_EQ(sqlite->ValidateTableName(long256), u"Table Name length can not > 255."_s);
    EXPECT_EQ(sqlite->CleanTableName(long256), QString(255, u'n'));
}

// A database file made by the test and the dictionary and executor on it.
class SqliteDatabase {
public:
    // The CreateDatabase option lets Open make the file in the temporary directory. The dictionary
    // and the executor both keep a pointer to connection_, which is declared first and therefore
    // destroyed last.
    explicit SqliteDatabase(const QString& file) : connection_(u"SQLite"_s) {
        RegisterDatabaseKinds();
        connection_.SetDatabase(file);
        connection_.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection_.Open();
        dictionary_ = TDBDictionary::CreateDictionary(&connection_);
        executor_ = std::make_unique<TUniSqlExecutor>(&connection_);
    }
    access::Connection& Connection() { return connection_; }
    TDBDictionary& Dictionary() { return *dictionary_; }
    TSqlExecutor* Executor() { return executor_.get(); }

private:
    access::Connection connection_;
    std::unique_ptr<TDBDictionary> dictionary_;
    std::unique_ptr<TUniSqlExecutor> executor_;
};

TEST(TableCreatorTest, SqliteTableReadsBackThroughTheDictionary) {
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(u"t.db"_s));
    auto creator = Creator(u"SQLite"_s);
    creator->SetExecutor(db.Executor());
    // Two key columns make a composite primary key. Both are expected back as not null (-1 in the
    // NotNull text), while the other columns read 0.
    TTableInfo info = Describe(u""_s, u"items"_s,
                               {{u"id"_s, u"bigint"_s, true},
                                {u"region"_s, u"varchar(10)"_s, true},
                                {u"name"_s, u"varchar(50)"_s, false, u"O'Hara"_s},
                                {u"amount"_s, u"text"_s, false, u"0"_s},
                                {u"created"_s, u"timestamp(9)"_s, false, u"CURRENT_TIMESTAMP"_s}});
    info.IndexKinds().SetValue(u"name_uk"_s, u"UNIQUE"_s);
    info.IndexColumns().SetValue(u"name_uk"_s, u"name"_s);
    info.IndexKinds().SetValue(u"created_ix"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"created_ix"_s, u"created,amount"_s);
    creator->SetTableInfo(&info);
    ASSERT_TRUE(creator->Execute());

    const TTableInfo read = db.Dictionary().GetTableInfo(QString(), u"items"_s);
    EXPECT_EQ(read.Columns(), info.Columns());
    EXPECT_EQ(read.Types().ToText(), info.Types().ToText());
    EXPECT_EQ(read.PrimaryKey().Names(), (QStringList{u"id"_s, u"region"_s}));
    EXPECT_EQ(read.NotNull().ToText(),
              u"id=-1\r\nregion=-1\r\nname=-1\r\namount=0\r\ncreated=0\r\n"_s);
    // The dictionary returns the stored default text, so the literal comes back quoted with its
    // quote doubled. The bare 0 on the text column comes back as '0'.
    EXPECT_EQ(read.DefaultOf(u"name"_s), u"'O''Hara'"_s);
    EXPECT_EQ(read.DefaultOf(u"amount"_s), u"'0'"_s);
    EXPECT_EQ(read.DefaultOf(u"created"_s), u"CURRENT_TIMESTAMP"_s);
    // Created indexes are read back under their suffixed names, such as name_uk_items.
    EXPECT_EQ(read.IndexKinds().Value(u"name_uk_items"_s), u"UNIQUE"_s);
    EXPECT_EQ(read.IndexColumns().Value(u"name_uk_items"_s), u"name"_s);
    EXPECT_EQ(read.IndexKinds().Value(u"created_ix_items"_s), u"NON_UNIQUE"_s);
    EXPECT_EQ(read.IndexColumns().Value(u"created_ix_items"_s), u"created,amount"_s);
}

TEST(TableCreatorTest, FailingIndexIsAWarningAndTheOthersAreCreated) {
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(u"t.db"_s));
    // An index named one_t already exists on another table, so the creator's index "one", which
    // becomes one_t, must fail on SQLite.
    db.Connection().ExecSql(u"create table clash (x int)"_s);
    db.Connection().ExecSql(u"create index \"one_t\" on clash (x)"_s);
    auto creator = Creator(u"SQLite"_s);
    creator->SetExecutor(db.Executor());
    TTableInfo info = Describe(u""_s, u"t"_s, {{u"a"_s, u"integer"_s}, {u"b"_s, u"integer"_s}});
    info.IndexKinds().SetValue(u"one"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"one"_s, u"a"_s);
    info.IndexKinds().SetValue(u"second"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"second"_s, u"b"_s);
    creator->SetTableInfo(&info);
    test::TLogCapture log;
    ASSERT_TRUE(creator->ExecuteTableOnly());
    // ExecuteIndexes reports false, yet it goes on after the failure: the warning is logged and
    // second_t is still created.
    EXPECT_FALSE(creator->ExecuteIndexes());
    const QString text = log.Lines().join(u"\n"_s);
    EXPECT_TRUE(text.contains(u"[warn]\tIndex one_t was not created: "_s)) << text.toStdString();
    const TTableInfo read = db.Dictionary().GetTableInfo(QString(), u"t"_s);
    EXPECT_FALSE(read.IndexColumns().Contains(u"one_t"_s));
    EXPECT_EQ(read.IndexColumns().Value(u"second_t"_s), u"b"_s);
}

// Db2 for LUW 11.5, table page sizes and CREATE TABLE byte counts: a row holds at most 4005 bytes
// in a 4 KB page (8101, 16293, 32677 in 8, 16, 32 KB pages); a nullable column takes one byte
// more than its value: INTEGER 4, BIGINT and DOUBLE 8, DECIMAL(p,s) p/2+1, DECFLOAT(34) 16, CHAR(n)
// n, VARCHAR(n) n+4, DATE 4, TIME 3, TIMESTAMP(p) 7+(p+1)/2, a LOB its descriptor (72 bytes up to
// 1K, 316 up to 2G). CREATE TABLE T1 (C1 INTEGER, C2 VARCHAR(5000)) needs 5 + 5005 bytes.
TEST(TableCreatorTest, DB2RowSizeIsCountedAndAWideRowIsNamed) {
    // Each row gives a type, whether it is not null, and the expected bytes. ColumnBytes takes
    // nullable, hence the negation below. For example, varchar(5000) nullable is 5000+4+1 = 5005,
    // timestamp(9) nullable is 7+5+1 = 13, and plain timestamp counts like p = 6: 7+3 = 10.
    const std::tuple<QString, bool, int> columns[] = {
        {u"integer"_s, false, 5},
        {u"integer"_s, true, 4},
        {u"varchar(5000)"_s, false, 5005},
        {u"bigint"_s, true, 8},
        {u"double"_s, false, 9},
        {u"decimal(10,2)"_s, true, 6},
        {u"decimal(31,0)"_s, false, 17},
        {u"decfloat(34)"_s, true, 16},
        {u"character(10)"_s, true, 10},
        {u"varchar(16) for bit data"_s, true, 20},
        {u"date"_s, true, 4},
        {u"time"_s, true, 3},
        {u"timestamp"_s, true, 10},
        {u"timestamp(9)"_s, false, 13},
        {u"timestamp(0)"_s, true, 7},
        {u"clob(1K)"_s, true, 72},
        {u"blob(2G)"_s, true, 316},
        {u"clob(2G)"_s, false, 317},
        {u"dbclob(1G)"_s, true, 316},
        {u"clob"_s, true, 168},
        // String units: CODEUNITS32 takes 4 bytes a unit, OCTETS 1; a graphic unit is 2 bytes.
        {u"varchar(100 codeunits32)"_s, true, 404},
        {u"character(10 CODEUNITS32)"_s, false, 41},
        {u"varchar(20 octets)"_s, true, 24},
        {u"vargraphic(10 codeunits32)"_s, true, 44},
        {u"clob(1K codeunits32)"_s, true, 96},
    };
    for (const auto& [type, notNull, bytes] : columns) {
        EXPECT_EQ(TDB2TableCreator::ColumnBytes(type, !notNull), bytes) << type.toStdString();
    }

    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(u"t.db"_s));
    // A table of the same name is made first so the DB2 statement fails on execution. That lets
    // the test see the row-size note appended to the error.
    db.Connection().ExecSql(u"create table \"WIDE\" (x int)"_s);
    auto creator = Creator(u"DB2"_s);
    creator->SetExecutor(db.Executor());
    TTableInfo info =
        Describe(QString(), u"WIDE"_s, {{u"C1"_s, u"integer"_s}, {u"C2"_s, u"varchar(5000)"_s}});
    creator->SetTableInfo(&info);
    const test::TLogCapture log;
    // 5010 is the integer's 5 bytes plus varchar(5000)'s 5005, both nullable.
    const QString note = u"A row of table \"WIDE\" needs 5010 bytes, more than the 4005 bytes of a "
                         "4 KB page: it needs a table space of 8 KB (8101 bytes), 16 KB (16293) "
                         "or 32 KB (32677) pages, or extended row size."_s;
    try {
        creator->ExecuteTableOnly(); // the table exists already: the statement fails
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().endsWith(u" "_s + note)) << error.Message().toStdString();
    }
    EXPECT_TRUE(log.Lines().contains(u"[warn]\t"_s + note))
        << log.Lines().join(u'\n').toStdString();

    // 5 + (3995+4+1) = 4005, exactly the 4 KB limit, so no table space clause is expected.
    TTableInfo narrow =
        Describe(QString(), u"N"_s, {{u"C1"_s, u"integer"_s}, {u"C2"_s, u"varchar(3995)"_s}});
    dynamic_cast<TDB2TableCreator&>(*creator).SetTableInfo(&narrow);
    creator->BuildStatements();
    EXPECT_EQ(dynamic_cast<TDB2TableCreator&>(*creator).RowBytes(), 4005);
    EXPECT_TRUE(creator->Sql().endsWith(u"\r\n)"_s)) << creator->Sql().toStdString();
}

// Db2 for LUW 11.5 SQL reference, CREATE TABLE: "IN tablespace-name" puts the table into a table
// space, whose page size bounds its rows. A wide row goes to the table space the settings name;
// a narrow one stays where the server puts it.
TEST(TableCreatorTest, DB2WideRowGoesToTheTableSpaceTheSettingsName) {
    QTemporaryDir dir;
    const QString config = dir.filePath(u"config.ini"_s);
    // The spaces around TS32K in the setting are trimmed, so the name comes out quoted as "TS32K".
    test::WriteBytes(config, "[DB2]\r\nWideRowTableSpace= TS32K \r\n");
    AppSettings::LoadConfig(config);
    auto creator = Creator(u"DB2"_s);
    TTableInfo wide =
        Describe(u"APP"_s, u"WIDE"_s, {{u"C1"_s, u"integer"_s}, {u"C2"_s, u"varchar(5000)"_s}});
    creator->SetTableInfo(&wide);
    const test::TLogCapture log;
    creator->BuildStatements();
    // The "in" clause and its warning are expected after BeforeExecute, which follows
    // BuildStatements.
    creator->BeforeExecute();
    EXPECT_TRUE(creator->Sql().endsWith(u"\r\n) in \"TS32K\""_s)) << creator->Sql().toStdString();
    EXPECT_TRUE(log.Lines().contains(
        u"[warn]\tA row of table \"APP\".\"WIDE\" needs 5010 bytes, more than the 4005 bytes of a "
        "4 KB page: it is created in table space TS32K (WideRowTableSpace of DB2 in config.ini)."_s))
        << log.Lines().join(u'\n').toStdString();

    TTableInfo narrow =
        Describe(u"APP"_s, u"N"_s, {{u"C1"_s, u"integer"_s}, {u"C2"_s, u"varchar(100)"_s}});
    creator->SetTableInfo(&narrow);
    creator->BuildStatements();
    EXPECT_TRUE(creator->Sql().endsWith(u"\r\n)"_s)) << creator->Sql().toStdString();
    // Loads a name that was never written so the table space setting does not reach later tests.
    AppSettings::LoadConfig(dir.filePath(u"none.ini"_s));
}

} // namespace
} // namespace tarnwell

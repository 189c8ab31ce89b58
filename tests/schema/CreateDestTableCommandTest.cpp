/*
 * Tests how catalog descriptions are mapped to DB2 and how TCreateDestTableCommand builds an
 * SQLite destination table. The TTableInfoMapper tests fill a TTableInfo by hand, call
 * MapDescription, which rewrites that same object in place, and then check the types, defaults,
 * warnings, keys or indexes that remain. The fixture tests open two SQLite files. They create the
 * destination either from a source table, in which case the indexes are added only after a writer
 * has loaded the rows, or from name=type column texts produced by TTableCreateHelper.
 */
#include "schema/CreateDestTableCommand.h"

#include "access/Connection.h"
#include "access/NativeTypeMap.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "db/DBDictionary.h"
#include "db/UniSqlExecutor.h"
#include "io/DBWriter.h"
#include "io/TableStruct.h"
#include "schema/TableInfoMapper.h"
#include "support/LogCapture.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// An Oracle description as its dictionary delivers it: one column per catalog type.
TTableInfo OracleDescription(const QList<std::pair<QString, QString>>& columns) {
    TTableInfo info(u"SRC"_s, u"ORA_T"_s);
    for (const auto& [name, type] : columns) {
        info.Columns().append(name);
        info.Types().SetValue(name, type);
        // Every column is nullable and has index kind "No", so a test sees only the keys and
        // indexes it sets itself.
        info.SetNotNull(name, false);
        info.IndexKinds().SetValue(name, u"No"_s);
    }
    return info;
}

// Db2 for LUW 11.5 SQL reference, CREATE TABLE: LOBs declared at their largest (2G; without a
// length Db2 allows 1M), string lengths in bytes (4000 characters take up to 16000 bytes of
// UTF-8, beyond 4000 bytes a CLOB of that length).
TEST(TableInfoMapperTest, OracleTableOnDB2KeepsEveryDigitAndTimePart) {
    RegisterDatabaseKinds();
    TTableInfo info = OracleDescription({{u"N"_s, u"number(,)"_s},
                                         {u"N10"_s, u"number(10,0)"_s},
                                         {u"N102"_s, u"number(10,2)"_s},
                                         {u"N38"_s, u"number(38,0)"_s},
                                         {u"NS2"_s, u"number(,2)"_s},
                                         {u"D"_s, u"date"_s},
                                         {u"T9"_s, u"timestamp(9)"_s},
                                         {u"TZ"_s, u"timestamp(6) with time zone"_s},
                                         {u"V"_s, u"varchar2(4000 char)"_s},
                                         {u"NV"_s, u"nvarchar2(50)"_s},
                                         {u"R"_s, u"raw(16)"_s},
                                         {u"LR"_s, u"long raw"_s},
                                         {u"I"_s, u"interval year(2) to month"_s},
                                         {u"X"_s, u"xmltype"_s}});
    // The key column comes out as "bigint not null" and adds the pk_ORA_T constraint at the end of
    // the statement.
    info.SetPrimaryKey(u"N10"_s, true);
    info.SetSchema(u"S"_s);
    TTableInfoMapper mapper;
    // The mapping rewrites info's types in place, so the creator below reads the DB2 types rather
    // than Oracle's.
    mapper.MapDescription(info, u"Oracle"_s, u"DB2"_s);
    RegisterDatabaseKinds();
    auto creator = CreateTableCreator(u"DB2"_s);
    creator->SetTableInfo(&info);
    // number(10,2) fits a DB2 decimal, while a number with no precision or with 38 digits becomes
    // decfloat(34). varchar2(4000 char) needs 4000 × 4 = 16000 bytes, which is beyond 4000, so it
    // becomes clob(16000). nvarchar2(50) becomes varchar(50 × 4 = 200). Every statement line ends
    // in CR LF.
    EXPECT_EQ(creator->GetSql(), u"create table \"S\".\"ORA_T\" (\r\n"
                                 u"\"N\" decfloat(34),\r\n"
                                 u"\"N10\" bigint not null ,\r\n"
                                 u"\"N102\" decimal(10,2),\r\n"
                                 u"\"N38\" decfloat(34),\r\n"
                                 u"\"NS2\" decfloat(34),\r\n"
                                 u"\"D\" timestamp,\r\n"
                                 u"\"T9\" timestamp(9),\r\n"
                                 u"\"TZ\" varchar(40),\r\n"
                                 u"\"V\" clob(16000),\r\n"
                                 u"\"NV\" varchar(200),\r\n"
                                 u"\"R\" varchar(16) for bit data,\r\n"
                                 u"\"LR\" blob(2G),\r\n"
                                 u"\"I\" varchar(255),\r\n"
                                 u"\"X\" clob(2G),\r\n"
                                 u"CONSTRAINT \"pk_ORA_T\" PRIMARY KEY(\"N10\")\r\n"
                                 u")\r\n"_s);
}

// Catalog default texts: values written out become the literal's text, the current date or time
// becomes the destination's, other expressions of the source and NULL are no default.
TEST(TableInfoMapperTest, DefaultsFromOracleToDB2) {
    // Each case gives the Oracle column type, the default text as the catalog holds it, and the
    // DB2 default expected after mapping; an empty Mapped means the default is dropped.
    const struct {
        const char* Type;
        const char* Default;
        const char* Mapped;
    } cases[] = {
        {"varchar2(50)", "'abc'\n", "abc"},
        {"varchar2(50)", "'O''Hara'", "O'Hara"},
        {"varchar2(50)", "'a(b)c::d'", "a(b)c::d"},
        {"varchar2(50)", "'NULL'", "NULL"},
        {"varchar2(50)", "'); drop table x; --'", "); drop table x; --"},
        // Oracle Database SQL Language Reference, TO_DATE: the literal is read by its own
        // format. Db2 for LUW 11.5 SQL reference, CREATE TABLE, default-clause: the default
        // constant must be assignable to the column (an Oracle DATE arrives as TIMESTAMP, whose
        // string representation is "yyyy-mm-dd hh:mm:ss"); a value that is none is left out.
        {"date", "to_date('2001-01-01','yyyy-mm-dd')", "2001-01-01 00:00:00"},
        {"date", "TO_DATE('01-JAN-2000','DD-MON-YYYY')", "2000-01-01 00:00:00"},
        {"date", "to_date('2000-01-02 13:14:15','YYYY-MM-DD HH24:MI:SS')", "2000-01-02 13:14:15"},
        {"date", "to_date('31-02-2000','DD-MM-YYYY')", ""},
        {"date", "to_date('01-JAN-00','DD-MON-RR')", ""},
        {"date", "'01-JAN-2000'", ""},
        {"date", "trunc(sysdate)", "CURRENT_DATE"},
        {"number(10,0)", "'abc'", ""},
        {"number(10,0)", "'42'", "42"},
        {"date", "sysdate", "CURRENT_TIMESTAMP"},
        {"timestamp(6)", "systimestamp(6) ", "CURRENT_TIMESTAMP"},
        {"varchar2(36)", "sys_guid()", ""},
        {"number(10,0)", "my_seq.nextval", ""},
        {"varchar2(30)", "user", ""},
        // An expression that only begins or ends like a current date or a yes/no word is
        // another expression, not that value.
        {"date", "current_date + 1", ""},
        {"varchar2(20)", "true_value()", ""},
        {"varchar2(20)", "is_false", ""},
        {"number(10,0)", " NULL ", ""},
        {"varchar2(50)", "null", ""},
        {"number(10,0)", "5", "5"},
        {"number(10,2)", "-0.5", "-0.5"},
    };
    RegisterDatabaseKinds();
    TTableInfo info;
    int i = 0;
    for (const auto& c : cases) {
        // Columns are named C0, C1, … after their place in cases, so the check loop can rebuild
        // each name from the same counter.
        const QString column = u"C%1"_s.arg(i++);
        info.Columns().append(column);
        info.Types().SetValue(column, QLatin1String(c.Type));
        info.SetDefault(column, QLatin1String(c.Default));
    }
    TTableInfoMapper mapper;
    mapper.MapDescription(info, u"Oracle"_s, u"DB2"_s);
    i = 0;
    for (const auto& c : cases) {
        // The source default is streamed so that a failure names the case it came from.
        EXPECT_EQ(info.DefaultOf(u"C%1"_s.arg(i++)), QLatin1String(c.Mapped)) << c.Default;
    }
}

// A default left out is named with its column in the log.
TEST(TableInfoMapperTest, DefaultsLeftOutAreWarnedAbout) {
    RegisterDatabaseKinds();
    TTableInfo info;
    // Each default here is dropped for a different reason: an expression with no DB2 equivalent, a
    // date that is no date, and a number that is no number.
    const std::pair<QString, QString> columns[] = {
        {u"ID"_s, u"sys_guid()"_s}, {u"AT"_s, u"'01-JAN-2000'"_s}, {u"N"_s, u"'abc'"_s}};
    const QString types[] = {u"raw(16)"_s, u"date"_s, u"number(5,0)"_s};
    for (int i = 0; i < 3; ++i) {
        info.Columns().append(columns[i].first);
        info.Types().SetValue(columns[i].first, types[i]);
        info.SetDefault(columns[i].first, columns[i].second);
    }
    const test::TLogCapture log;
    TTableInfoMapper mapper;
    mapper.MapDescription(info, u"Oracle"_s, u"DB2"_s);
    // Only the warning lines are compared, and in their logged order, which puts N before AT even
    // though the columns were added as ID, AT, N.
    const QStringList warnings = log.Lines().filter(u"[warn]"_s);
    EXPECT_EQ(warnings,
              (QStringList{u"[warn]\tDefault sys_guid() of column ID is left out: the expression "
                           "has no equivalent on DB2"_s,
                           u"[warn]\tDefault abc of column N is left out: it is no number for a "
                           "bigint column"_s,
                           u"[warn]\tDefault 01-JAN-2000 of column AT is left out: it is no date "
                           "or time for a timestamp column"_s}))
        << log.Lines().join(u'\n').toStdString();
}

// DB2 decimals hold at most 31 digits: a wider one becomes a decimal float, which keeps 34.
TEST(TableInfoMapperTest, DecimalsWiderThanDB2TakesBecomeDecimalFloats) {
    RegisterDatabaseKinds();
    TTableInfo info;
    // Worked limits: 40 and 32 digits exceed DB2's 31 and become decfloat(34), while numeric(31,2)
    // stays decimal(31,2).
    const QStringList types = {u"numeric(40,2)"_s, u"numeric(32)"_s, u"numeric(31,2)"_s};
    for (int i = 0; i < types.size(); ++i) {
        info.Columns().append(u"C%1"_s.arg(i));
        info.Types().SetValue(u"C%1"_s.arg(i), types[i]);
    }
    TTableInfoMapper mapper;
    mapper.MapDescription(info, u"PostgreSQL"_s, u"DB2"_s);
    // ToText writes name=type pairs in column order, each line ending in CR LF.
    EXPECT_EQ(info.Types().ToText(),
              u"C0=decfloat(34)\r\nC1=decfloat(34)\r\nC2=decimal(31,2)\r\n"_s);
}

TEST(TableInfoMapperTest, IndexesDB2CannotBuildAreDropped) {
    RegisterDatabaseKinds();
    // The varchar2 lengths differ only in whether an index on the column is expected to survive:
    // NARROW's index remains and WIDE's is dropped.
    TTableInfo info = OracleDescription({{u"WIDE"_s, u"varchar2(2000)"_s},
                                         {u"NARROW"_s, u"varchar2(1022)"_s},
                                         {u"DOC"_s, u"clob"_s}});
    // A primary key on WIDE is expected to be cleared by the mapping as well.
    info.SetPrimaryKey(u"WIDE"_s, true);
    // Each column gets its own unique index, named IX_ followed by the column name.
    for (const char* column : {"WIDE", "NARROW", "DOC"}) {
        const QString index = u"IX_"_s + QLatin1String(column);
        info.IndexKinds().SetValue(index, u"UNIQUE"_s);
        info.IndexColumns().SetValue(index, QLatin1String(column));
    }
    // A two-column index over DOC and WIDE is expected to survive even though the single-column
    // indexes on both are dropped.
    info.IndexKinds().SetValue(u"IX_PAIR"_s, u"NON_UNIQUE"_s);
    info.IndexColumns().SetValue(u"IX_PAIR"_s, u"DOC,WIDE"_s);
    TTableInfoMapper mapper;
    mapper.MapDescription(info, u"Oracle"_s, u"DB2"_s);
    EXPECT_EQ(info.IndexColumns().Names(), (QStringList{u"IX_NARROW"_s, u"IX_PAIR"_s}));
    EXPECT_FALSE(info.IsPrimaryKey(u"WIDE"_s));
}

// Two database files made by the test: a source table and the destination that is created.
class CreateDestTableCommandTest : public ::testing::Test {
protected:
    // Both files are created inside the temporary folder if they do not exist yet, so each test
    // starts from empty databases.
    void SetUp() override {
        RegisterDatabaseKinds();
        for (auto* connection : {&source_, &dest_}) {
            connection->SetDatabase(
                dir_.filePath(connection == &source_ ? u"source.db"_s : u"dest.db"_s));
            connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
            connection->Open();
        }
        // The dictionaries read each database's catalog, and the executor runs the command's
        // statements against the destination only.
        sourceDictionary_ = TDBDictionary::CreateDictionary(&source_);
        destDictionary_ = TDBDictionary::CreateDictionary(&dest_);
        executor_ = std::make_unique<TUniSqlExecutor>(&dest_);
    }

    // This member is declared first, so it is destroyed last: the folder holding the database
    // files goes only after the executor, the dictionaries and the connections that use them.
    QTemporaryDir dir_;
    access::Connection source_{u"SQLite"_s};
    access::Connection dest_{u"SQLite"_s};
    // These are declared after the connections they point to, so they are destroyed before those
    // connections.
    std::unique_ptr<TDBDictionary> sourceDictionary_;
    std::unique_ptr<TDBDictionary> destDictionary_;
    std::unique_ptr<TUniSqlExecutor> executor_;
};

TEST_F(CreateDestTableCommandTest, TableFromSourceLoadsThenGetsItsIndexes) {
    // The source table mixes the features being checked: a primary key, a not-null column, a
    // default containing a doubled quote, a unique index and a plain index. Its rows hold digits
    // beyond double precision and nine-digit fractions of a second. Row 1 leaves note out so that
    // its default fills the value.
    for (const char* sql :
         {"create table src (id integer primary key, code varchar(20) not null, amount text, "
          "tiny text, at timestamp(9), note varchar(50) default 'O''Hara')",
          "create unique index src_code_uk on src (code)", "create index src_at_ix on src (at)",
          "insert into src (id, code, amount, tiny, at) values (1, 'A', "
          "'12345678901234567890.123456789', '-0.000000001', '2024-02-29 13:14:15.123456789')",
          "insert into src values (2, 'B', '-98765432109876543210.5', '0.000000001', "
          "'1999-12-31 23:59:59.000000001', 'x''y')"}) {
        source_.ExecSql(QLatin1String(sql));
    }
    TCreateDestTableCommand command(executor_.get(), u"SQLite"_s);
    command.SetSourceDictionary(sourceDictionary_.get());
    // The call returns the name of the table it created, which is the same as the requested name
    // here.
    ASSERT_EQ(command.CreateFromSourceTable(u"SQLite"_s, QString(), u"dst"_s, QString(),
                                            u"SQLite"_s, u"src"_s),
              u"dst"_s);

    const TTableInfo created = destDictionary_->GetTableInfo(QString(), u"dst"_s);
    const TTableInfo original = sourceDictionary_->GetTableInfo(QString(), u"src"_s);
    EXPECT_EQ(created.Columns(), original.Columns());
    EXPECT_EQ(created.Types().ToText(), original.Types().ToText());
    // The primary key moves over, matched by its ToText form.
    EXPECT_EQ(created.PrimaryKey().ToText(), u"id=-1\r\n"_s);
    // The default stays in its catalog text, with the quote still doubled.
    EXPECT_EQ(created.DefaultOf(u"note"_s), u"'O''Hara'"_s);
    // The source's index names gain a _dst suffix, but neither index exists yet: CreateIndexes
    // adds them only after the load.
    EXPECT_FALSE(created.IndexColumns().Contains(u"src_code_uk_dst"_s));
    EXPECT_FALSE(created.IndexColumns().Contains(u"src_at_ix_dst"_s));

    // The rows go in through the writer while the table has no index yet.
    TTableStruct structure;
    structure.SetDBType(u"SQLite"_s);
    structure.SetTable(u"dst"_s);
    structure.SetFieldNames(created.Columns());
    for (const QString& column : created.Columns()) {
        // Field types come from the declared SQLite types the created table reports, column by
        // column.
        structure.SetFieldType(column,
                               access::NativeTypeMap::FromSqliteDeclared(created.TypeOf(column)));
    }
    structure.SetLoadType(LoadType::Append);
    TUniDBWriter writer;
    writer.SetConnection(&dest_);
    writer.SetTableStruct(&structure);
    // The writer needs BeforeWork first, then StartRecord, SetValue and Write for each row, and
    // AfterWork at the end.
    writer.BeforeWork();
    const QString select = u"select id, code, amount, tiny, at, note from %1 order by id"_s;
    const QList<QStringList> rows = QueryRows(source_, select.arg(u"src"_s));
    for (const QStringList& row : rows) {
        writer.StartRecord();
        for (int i = 0; i < row.size(); ++i) {
            // Values are placed by position, so the select lists the columns in the table's order.
            writer.SetValue(i, row[i]);
        }
        writer.Write();
    }
    writer.AfterWork();

    // The indexes are built last, after the data has been written.
    EXPECT_TRUE(command.CreateIndexes());
    const TTableInfo indexed = destDictionary_->GetTableInfo(QString(), u"dst"_s);
    EXPECT_EQ(indexed.IndexKinds().Value(u"src_code_uk_dst"_s), u"UNIQUE"_s);
    EXPECT_EQ(indexed.IndexColumns().Value(u"src_code_uk_dst"_s), u"code"_s);
    EXPECT_EQ(indexed.IndexKinds().Value(u"src_at_ix_dst"_s), u"NON_UNIQUE"_s);
    EXPECT_EQ(indexed.IndexColumns().Value(u"src_at_ix_dst"_s), u"at"_s);
    // The rows are compared as text, so the destination must give back every digit and fraction
    // exactly as the source holds it.
    EXPECT_EQ(QueryRows(dest_, select.arg(u"dst"_s)), rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][2], u"12345678901234567890.123456789"_s);
    EXPECT_EQ(rows[0][3], u"-0.000000001"_s);
    EXPECT_EQ(rows[0][4], u"2024-02-29 13:14:15.123456789"_s);
    // Row 1 never set note, so this value is the default applied by the source table.
    EXPECT_EQ(rows[0][5], u"O'Hara"_s);
}

TEST_F(CreateDestTableCommandTest, TableFromQueryColumns) {
    TTableCreateHelper helper;
    // For DB2, ftSmallint is expected to map to varchar(255) and ftDateTime to timestamp.
    helper.MapColumns({u"ID=ftSmallint"_s, u"Name=ftString"_s, u"At=ftDateTime"_s}, u"DB2"_s);
    EXPECT_EQ(helper.Result(),
              (QStringList{u"ID=varchar(255)"_s, u"Name=varchar(255)"_s, u"At=timestamp"_s}));

    // A second mapping replaces Result, so the table below is built from the SQLite types.
    helper.MapColumns({u"ID=ftInteger"_s, u"Full Name=ftString"_s, u"At=ftDateTime"_s},
                      u"SQLite"_s);
    TCreateDestTableCommand command(executor_.get(), u"SQLite"_s);
    // The space in "new table" becomes an underscore, and the column "Full Name" turns into
    // Full_Name in the same way.
    EXPECT_EQ(command.CreateFromColumns(QString(), u"new table"_s, helper.Result()),
              u"new_table"_s);
    const TTableInfo created = destDictionary_->GetTableInfo(QString(), u"new_table"_s);
    EXPECT_EQ(created.Columns(), (QStringList{u"ID"_s, u"Full_Name"_s, u"At"_s}));
    // On SQLite, ftInteger maps to integer, ftString to varchar(255) and ftDateTime to datetime.
    EXPECT_EQ(created.Types().ToText(),
              u"ID=integer\r\nFull_Name=varchar(255)\r\nAt=datetime\r\n"_s);
}

} // namespace
} // namespace tarnwell

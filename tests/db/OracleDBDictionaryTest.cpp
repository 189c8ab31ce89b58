#include "db/OracleDBDictionary.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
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

// Oracle Database Reference, ALL_TAB_COLUMNS: CHAR_LENGTH is the declared length in characters
// and CHAR_USED tells whether it was declared in characters ("C") or bytes ("B").
const QString kColumnsSql =
    u"SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT, "
    "CHAR_USED FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and OWNER=:OWNER  order by "
    "COLUMN_ID"_s;
// Oracle Database Reference, ALL_INDEXES and ALL_IND_COLUMNS: the indexes on tables the logon
// may read, whoever owns them (USER_ views show only the logon's own), joined on the index's
// owner and name; COLUMN_POSITION is the column's place in the key.
const QString kIndexesSql =
    u"SELECT c.COLUMN_NAME, i.INDEX_NAME, i.UNIQUENESS FROM ALL_INDEXES i, ALL_IND_COLUMNS c "
    "WHERE c.INDEX_OWNER=i.OWNER AND c.INDEX_NAME=i.INDEX_NAME AND i.TABLE_NAME=:TABLE_NAME AND "
    "i.TABLE_OWNER=:TABLE_OWNER ORDER BY i.INDEX_NAME, c.COLUMN_POSITION"_s;
// Oracle Database Reference, ALL_CONS_COLUMNS: POSITION is the column's place in the key.
const QString kPrimaryKeySql =
    u"SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
    "cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name AND "
    "cons.table_name = cols.table_name AND cons.owner = cols.owner AND "
    "cons.table_name=:TABLE_NAME AND cons.owner=:OWNER ORDER BY cols.position"_s;

// An Oracle dictionary whose catalog statements are answered by a fake server.
class OracleDBDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDatabaseKinds();
        dictionary_ = TDBDictionary::CreateDictionary(&connection_);
        dictionary_->SetCatalogReader(std::make_unique<TFakeCatalogReader>(catalog_));
    }

    TOracleDBDictionary& Dictionary() { return dynamic_cast<TOracleDBDictionary&>(*dictionary_); }

    // Rows of ALL_TAB_COLUMNS, USER_IND_COLUMNS joined with USER_INDEXES, and the key columns of
    // SCOTT.EMP as an Oracle server returns them (NULLs as empty texts).
    void DescribeEmp() {
        catalog_->Results[kColumnsSql].Rows = {
            {u"ID"_s, u"NUMBER"_s, u"0"_s, u""_s, u""_s, u"N"_s, u""_s, u""_s},
            {u"AMOUNT"_s, u"NUMBER"_s, u"0"_s, u"10"_s, u"0"_s, u"Y"_s, u"0 "_s, u""_s},
            {u"PRICE"_s, u"NUMBER"_s, u"0"_s, u"12"_s, u"2"_s, u"Y"_s, u""_s, u""_s},
            {u"NAME"_s, u"VARCHAR2"_s, u"20"_s, u""_s, u""_s, u"N"_s, u"'none'"_s, u"C"_s},
            {u"LABEL"_s, u"NVARCHAR2"_s, u"15"_s, u""_s, u""_s, u"Y"_s, u""_s, u"C"_s},
            {u"CODE"_s, u"CHAR"_s, u"3"_s, u""_s, u""_s, u"Y"_s, u""_s, u"B"_s},
            {u"CREATED"_s, u"TIMESTAMP(6)"_s, u"0"_s, u""_s, u"6"_s, u"Y"_s, u"systimestamp"_s},
            {u"HIRED"_s, u"DATE"_s, u"0"_s, u""_s, u""_s, u"Y"_s, u""_s},
            {u"NOTE"_s, u"CLOB"_s, u"0"_s, u""_s, u""_s, u"Y"_s, u""_s},
        };
        catalog_->Results[kIndexesSql].Rows = {
            {u"ID"_s, u"EMP_PK"_s, u"UNIQUE"_s},
            {u"NAME"_s, u"EMP_NAME_IX"_s, u"NONUNIQUE"_s},
            {u"CODE"_s, u"EMP_CODE_UK"_s, u"UNIQUE"_s},
            {u"HIRED"_s, u"EMP_CODE_UK"_s, u"UNIQUE"_s},
        };
        catalog_->Results[kPrimaryKeySql].Rows = {{u"ID"_s}};
    }

    QTemporaryDir dir_;
    access::Connection connection_{u"Oracle"_s};
    std::shared_ptr<TFakeCatalog> catalog_ = std::make_shared<TFakeCatalog>();
    std::unique_ptr<TDBDictionary> dictionary_;
};

TEST_F(OracleDBDictionaryTest, TableInfoReadsTheCatalogViews) {
    DescribeEmp();
    const test::TLogCapture log;
    const TTableInfo info = dictionary_->GetTableInfo(u"SCOTT"_s, u"EMP"_s);

    const CatalogParams params{{u"TABLE_NAME"_s, u"EMP"_s}, {u"OWNER"_s, u"SCOTT"_s}};
    const CatalogParams indexParams{{u"TABLE_NAME"_s, u"EMP"_s}, {u"TABLE_OWNER"_s, u"SCOTT"_s}};
    const QList<TCatalogCall> calls{
        {kColumnsSql, params}, {kIndexesSql, indexParams}, {kPrimaryKeySql, params}};
    EXPECT_EQ(catalog_->Calls, calls);
    EXPECT_EQ(log.Lines(), QStringList{u"[info]\tTOracleDBDictionary.GetTableInfo: SCOTT.EMP"_s});

    EXPECT_EQ(info.Schema(), u"SCOTT"_s);
    EXPECT_EQ(info.TableName(), u"EMP"_s);
    EXPECT_EQ(info.Columns(), (QStringList{u"ID"_s, u"AMOUNT"_s, u"PRICE"_s, u"NAME"_s, u"LABEL"_s,
                                           u"CODE"_s, u"CREATED"_s, u"HIRED"_s, u"NOTE"_s}));
    EXPECT_EQ(info.Types().ToText(), u"ID=number(,)\r\nAMOUNT=number(10,0)\r\n"
                                     "PRICE=number(12,2)\r\nNAME=varchar2(20 char)\r\n"
                                     "LABEL=nvarchar2(15)\r\nCODE=char(3)\r\n"
                                     "CREATED=timestamp(6)\r\nHIRED=date\r\nNOTE=clob\r\n"_s);
    EXPECT_EQ(info.NotNull().ToText(), u"ID=-1\r\nAMOUNT=0\r\nPRICE=0\r\nNAME=-1\r\nLABEL=0\r\n"
                                       "CODE=0\r\nCREATED=0\r\nHIRED=0\r\nNOTE=0\r\n"_s);
    EXPECT_EQ(info.Defaults().ToText(), u"AMOUNT=0 \r\nNAME='none'\r\nCREATED=systimestamp\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().ToText(), u"ID=-1\r\n"_s);
    EXPECT_EQ(info.Identity().Count(), 0);
    EXPECT_EQ(info.IndexColumns().ToText(),
              u"EMP_PK=ID\r\nEMP_NAME_IX=NAME\r\nEMP_CODE_UK=CODE,HIRED\r\n"_s);
    EXPECT_EQ(info.IndexKinds().ToText(),
              u"ID=No\r\nAMOUNT=No\r\nPRICE=No\r\nNAME=No\r\nLABEL=No\r\nCODE=No\r\n"
              "CREATED=No\r\nHIRED=No\r\nNOTE=No\r\nEMP_PK=UNIQUE\r\nEMP_NAME_IX=NON_UNIQUE\r\n"
              "EMP_CODE_UK=UNIQUE\r\n"_s);
}

// The referencing tables come from the data dictionary view ALL_CONSTRAINTS (Oracle Database
// Reference, "ALL_CONSTRAINTS": CONSTRAINT_TYPE 'R' is a referential constraint whose R_OWNER and
// R_CONSTRAINT_NAME name the primary or unique key it points at). The view is joined with itself
// to reach the parent's table; a self-reference is left out by the statement.
TEST_F(OracleDBDictionaryTest, ReferencingTablesFromAllConstraints) {
    const QString head =
        u"SELECT DISTINCT c.OWNER, c.TABLE_NAME FROM ALL_CONSTRAINTS c, ALL_CONSTRAINTS p WHERE "
        "c.CONSTRAINT_TYPE = 'R' AND c.R_OWNER = p.OWNER AND c.R_CONSTRAINT_NAME = "
        "p.CONSTRAINT_NAME AND p.CONSTRAINT_TYPE IN ('P', 'U') AND p.TABLE_NAME=:TABLE_NAME AND "_s;
    const QString tail = u" AND NOT (c.OWNER = p.OWNER AND c.TABLE_NAME = p.TABLE_NAME) ORDER BY "
                         "c.OWNER, c.TABLE_NAME"_s;
    const QString withOwner = head + u"p.OWNER=:OWNER"_s + tail;
    const QString withoutOwner = head + u"p.OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')"_s + tail;
    catalog_->Results[withOwner].Rows = {{u"SCOTT"_s, u"BONUS"_s}, {u"HR"_s, u"JOB_HISTORY"_s}};
    catalog_->Results[withoutOwner].Rows = {};

    EXPECT_EQ(Dictionary().GetReferencingTables(u"\"SCOTT\""_s, u"EMP"_s),
              (QStringList{u"SCOTT.BONUS"_s, u"HR.JOB_HISTORY"_s}));
    EXPECT_EQ(Dictionary().GetReferencingTables(QString(), u"DEPT"_s), QStringList());
    EXPECT_EQ(
        catalog_->Calls,
        (QList<TCatalogCall>{{withOwner, {{u"TABLE_NAME"_s, u"EMP"_s}, {u"OWNER"_s, u"SCOTT"_s}}},
                             {withoutOwner, {{u"TABLE_NAME"_s, u"DEPT"_s}}}}));
}

// Oracle Database Reference, ALL_TABLES: NUM_ROWS is the row count the optimizer statistics
// last gathered; NULL where they never were.
TEST_F(OracleDBDictionaryTest, EstimatedRowsComeFromTheStatistics) {
    const QString head = u"SELECT NUM_ROWS FROM ALL_TABLES WHERE TABLE_NAME=:TABLE_NAME AND "_s;
    const QString withOwner = head + u"OWNER=:OWNER "_s;
    const QString withoutOwner = head + u"OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') "_s;
    catalog_->Results[withOwner].Rows = {{u"14"_s}};
    catalog_->Results[withoutOwner].Rows = {{QString()}};

    EXPECT_EQ(Dictionary().EstimatedRowCount(u"\"SCOTT\""_s, u"EMP"_s), 14);
    EXPECT_EQ(Dictionary().EstimatedRowCount(QString(), u"DEPT"_s), std::nullopt);
    EXPECT_EQ(
        catalog_->Calls,
        (QList<TCatalogCall>{{withOwner, {{u"TABLE_NAME"_s, u"EMP"_s}, {u"OWNER"_s, u"SCOTT"_s}}},
                             {withoutOwner, {{u"TABLE_NAME"_s, u"DEPT"_s}}}}));
}

TEST_F(OracleDBDictionaryTest, QuotedAndBlankNamesAreLookedUpAsStored) {
    DescribeEmp();
    const TTableInfo info = dictionary_->GetTableInfo(u" \"SCOTT\" "_s, u"\"EMP\""_s);
    ASSERT_EQ(catalog_->Calls.size(), 3);
    EXPECT_EQ(catalog_->Calls[0].Params,
              (CatalogParams{{u"TABLE_NAME"_s, u"EMP"_s}, {u"OWNER"_s, u"SCOTT"_s}}));
    EXPECT_EQ(info.Columns().size(), 9);
    EXPECT_EQ(info.TableName(), u"\"EMP\""_s);

    // A quoted name keeps its case and blanks; a doubled quote inside stands for one.
    catalog_->Calls.clear();
    EXPECT_THROW(dictionary_->GetTableInfo(QString(), u"\"My \"\"Big\"\" Table\""_s), Exception);
    ASSERT_EQ(catalog_->Calls.size(), 1);
    EXPECT_EQ(catalog_->Calls[0],
              (TCatalogCall{u"SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, "
                            "NULLABLE, DATA_DEFAULT, CHAR_USED FROM ALL_TAB_COLUMNS WHERE "
                            "TABLE_NAME=:TABLE_NAME  and "
                            "OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  order by COLUMN_ID"_s,
                            {{u"TABLE_NAME"_s, u"My \"Big\" Table"_s}}}));
}

// Oracle Database SQL Language Reference, SYS_CONTEXT: USERENV's CURRENT_SCHEMA is the session's
// default schema. The ALL_ views hold the tables of every owner the logon may read, so a blank
// schema is taken as the current one instead of merging the columns, indexes and keys of every
// owner's table of that name.
TEST_F(OracleDBDictionaryTest, StatementsWithoutSchemaReadTheCurrentSchema) {
    const QString columns =
        u"SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, "
        "DATA_DEFAULT, CHAR_USED FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and "
        "OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  order by COLUMN_ID"_s;
    const QString indexes =
        u"SELECT c.COLUMN_NAME, i.INDEX_NAME, i.UNIQUENESS FROM ALL_INDEXES i, ALL_IND_COLUMNS c "
        "WHERE c.INDEX_OWNER=i.OWNER AND c.INDEX_NAME=i.INDEX_NAME AND i.TABLE_NAME=:TABLE_NAME "
        "AND i.TABLE_OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') ORDER BY i.INDEX_NAME, "
        "c.COLUMN_POSITION"_s;
    const QString key =
        u"SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
        "cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name AND "
        "cons.table_name = cols.table_name AND cons.owner = cols.owner AND "
        "cons.table_name=:TABLE_NAME AND cons.owner=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') "
        "ORDER BY cols.position"_s;
    // Oracle Database Reference, ALL_TAB_COLUMNS: DATA_PRECISION of a FLOAT column is its
    // binary precision.
    catalog_->Results[columns].Rows = {
        {u"ID"_s, u"NUMBER"_s, u"0"_s, u"10"_s, u"0"_s, u"N"_s, u""_s, u""_s},
        {u"R"_s, u"FLOAT"_s, u"0"_s, u"126"_s, u""_s, u"Y"_s, u""_s, u""_s}};
    catalog_->Results[indexes] = {};
    catalog_->Results[key] = {};
    const TTableInfo info = dictionary_->GetTableInfo(u" "_s, u"T"_s);
    const CatalogParams params{{u"TABLE_NAME"_s, u"T"_s}};
    EXPECT_EQ(catalog_->Calls,
              (QList<TCatalogCall>{{columns, params}, {indexes, params}, {key, params}}));
    EXPECT_EQ(info.Types().ToText(), u"ID=number(10,0)\r\nR=float(126)\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().Count(), 0);
}

// Oracle Database Reference, ALL_IND_COLUMNS: the column of an index on an expression is a
// hidden virtual column named SYS_NC<n>$. Such an index is left out with a warning naming it; a
// composite index keeps its columns in COLUMN_POSITION order as the server returns them.
TEST_F(OracleDBDictionaryTest, IndexesOnExpressionsAreLeftOutWithAWarning) {
    DescribeEmp();
    catalog_->Results[kIndexesSql].Rows = {
        {u"HIRED"_s, u"EMP_CODE_UK"_s, u"UNIQUE"_s},
        {u"CODE"_s, u"EMP_CODE_UK"_s, u"UNIQUE"_s},
        {u"NAME"_s, u"EMP_UPPER_UK"_s, u"UNIQUE"_s},
        {u"SYS_NC00010$"_s, u"EMP_UPPER_UK"_s, u"UNIQUE"_s},
    };
    const test::TLogCapture log;
    const TTableInfo info = dictionary_->GetTableInfo(u"SCOTT"_s, u"EMP"_s);
    EXPECT_EQ(info.IndexColumns().ToText(), u"EMP_CODE_UK=HIRED,CODE\r\n"_s);
    EXPECT_FALSE(info.IndexKinds().Contains(u"EMP_UPPER_UK"_s));
    EXPECT_TRUE(log.Lines().contains(u"[warn]\tIndex EMP_UPPER_UK is not copied: it is built on an "
                                     "expression (SYS_NC00010$)"_s))
        << log.Lines().join(u'\n').toStdString();
}

TEST_F(OracleDBDictionaryTest, FieldTypesAsStored) {
    const QString withOwner = u"SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE "
                              "TABLE_NAME=:TABLE_NAME  and OWNER=:OWNER  order by COLUMN_ID"_s;
    const QString withoutOwner =
        u"SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and "
        "OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  order by COLUMN_ID"_s;
    catalog_->Results[withOwner].Rows = {{u"ID"_s, u"NUMBER"_s}, {u"NAME"_s, u"VARCHAR2"_s}};
    catalog_->Results[withoutOwner].Rows = {{u"X"_s, u"TIMESTAMP(6)"_s}};

    EXPECT_EQ(dictionary_->GetDBFieldTypes(u"SCOTT"_s, u"\"EMP\""_s).ToText(),
              u"ID=NUMBER\r\nNAME=VARCHAR2\r\n"_s);
    EXPECT_EQ(dictionary_->GetDBFieldTypes(QString(), u"EMP"_s).ToText(), u"X=TIMESTAMP(6)\r\n"_s);
    EXPECT_EQ(
        catalog_->Calls,
        (QList<TCatalogCall>{{withOwner, {{u"TABLE_NAME"_s, u"EMP"_s}, {u"OWNER"_s, u"SCOTT"_s}}},
                             {withoutOwner, {{u"TABLE_NAME"_s, u"EMP"_s}}}}));
}

TEST_F(OracleDBDictionaryTest, SchemasAndCurrentSchema) {
    const QString schemas = u"select username from sys.all_users  union all  select 'PUBLIC' "
                            "username from dual  order by 1"_s;
    const QString current =
        u"select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual"_s;

    // Without answers: the schema list fails, the current schema is empty.
    EXPECT_THROW(dictionary_->GetSchemas(), Exception);
    EXPECT_EQ(dictionary_->GetCurrentSchema(), QString());

    catalog_->Results[schemas].Rows = {{u"HR"_s}, {u"PUBLIC"_s}, {u"SCOTT"_s}};
    catalog_->Results[current].Rows = {{u"SCOTT  "_s}};
    EXPECT_EQ(dictionary_->GetSchemas(), (QStringList{u"HR"_s, u"PUBLIC"_s, u"SCOTT"_s}));
    EXPECT_EQ(dictionary_->GetCurrentSchema(), u"SCOTT"_s);
    EXPECT_EQ(catalog_->Calls.size(), 4);
    EXPECT_EQ(catalog_->Calls.last(), (TCatalogCall{current, {}}));
}

TEST_F(OracleDBDictionaryTest, TableStatementsQuoteNames) {
    EXPECT_EQ(dictionary_->GetSelectAllSql(u"SCOTT"_s, u"EMP"_s),
              u"select * from \"SCOTT\".\"EMP\""_s);
    EXPECT_EQ(dictionary_->GetCountSql(QString(), u"EMP"_s), u"select count(1) from \"EMP\""_s);
    EXPECT_EQ(dictionary_->GetDropTableSql(u"SCOTT"_s, u"\"Emp\""_s),
              u"drop table \"SCOTT\".\"Emp\""_s);
    EXPECT_TRUE(dictionary_->HasSchemas());
}

// The catalog views stood in for by SQLite tables of the same names and columns, so the
// statements run through a real query with their names bound as parameters: a name with an
// apostrophe is looked up like any other.
TEST(OracleDBDictionaryQueryTest, NamesWithApostrophesAreBound) {
    RegisterDatabaseKinds();
    QTemporaryDir dir;
    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(dir.filePath(u"catalog.db"_s));
    connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection.Open();
    for (const char* sql : {
             "create table ALL_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_ID, COLUMN_NAME, DATA_TYPE, "
             "CHAR_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, DATA_DEFAULT, CHAR_USED)",
             "create table ALL_INDEXES (OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, UNIQUENESS)",
             "create table ALL_IND_COLUMNS (INDEX_OWNER, INDEX_NAME, COLUMN_NAME, "
             "COLUMN_POSITION)",
             "create table all_constraints (owner, constraint_name, constraint_type, table_name)",
             "create table all_cons_columns (owner, constraint_name, table_name, column_name, "
             "position)",
             "insert into ALL_TAB_COLUMNS values ('O''NEIL', 'IT''S', 2, 'NAME', 'VARCHAR2', 30, "
             "null, null, 'Y', null, 'B'), ('O''NEIL', 'IT''S', 1, 'ID', 'NUMBER', 0, 10, 0, 'N', "
             "null, null), ('X', 'IT''S', 1, 'OTHER', 'DATE', 0, null, null, 'Y', null, null)",
             // Another owner's index on the table: the ALL_ views show it.
             "insert into ALL_INDEXES values ('X', 'PK_ITS', 'O''NEIL', 'IT''S', 'UNIQUE'), "
             "('X', 'NAME_ID', 'O''NEIL', 'IT''S', 'NONUNIQUE'), "
             "('O''NEIL', 'OTHER_IX', 'X', 'IT''S', 'NONUNIQUE')",
             "insert into ALL_IND_COLUMNS values ('X', 'PK_ITS', 'ID', 1), "
             "('X', 'NAME_ID', 'ID', 2), ('X', 'NAME_ID', 'NAME', 1), "
             "('O''NEIL', 'OTHER_IX', 'OTHER', 1)",
             "insert into all_constraints values ('O''NEIL', 'PK_ITS', 'P', 'IT''S')",
             "insert into all_cons_columns values ('O''NEIL', 'PK_ITS', 'IT''S', 'ID', 1)",
         }) {
        connection.ExecSql(QString::fromLatin1(sql));
    }
    TOracleDBDictionary dictionary;
    dictionary.SetConnection(&connection, TDBObjectFactory::CreateDBHelper(u"Oracle"_s));

    const TTableInfo info = dictionary.GetTableInfo(u"O'NEIL"_s, u"\"IT'S\""_s);
    EXPECT_EQ(info.Columns(), (QStringList{u"ID"_s, u"NAME"_s}));
    EXPECT_EQ(info.Types().ToText(), u"ID=number(10,0)\r\nNAME=varchar2(30)\r\n"_s);
    EXPECT_EQ(info.NotNull().ToText(), u"ID=-1\r\nNAME=0\r\n"_s);
    EXPECT_EQ(info.IndexColumns().ToText(), u"NAME_ID=NAME,ID\r\nPK_ITS=ID\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().ToText(), u"ID=-1\r\n"_s);
    EXPECT_EQ(dictionary.GetDBFieldTypes(u"O'NEIL"_s, u"IT'S"_s).ToText(),
              u"ID=NUMBER\r\nNAME=VARCHAR2\r\n"_s);
    // A crafted name is a name, not SQL.
    EXPECT_EQ(dictionary.GetDBFieldTypes(u"O'NEIL"_s, u"x' or '1'='1"_s).Count(), 0);
}

} // namespace
} // namespace tarnwell

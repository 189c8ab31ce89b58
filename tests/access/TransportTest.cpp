/*
 * Runs one set of database-access checks against each transport the suite instantiates, through
 * the fixture's open connection_. Most tests create their own tables, write through access::Query
 * or access::Script with named parameters, and read the rows back to compare values, field types
 * and NULLs. Other tests cover record counting, large objects, script error handling, catalogue
 * metadata, transactions seen from a second connection, error text, closing, a per-connect session
 * statement and cancelling from another thread. Fixture helpers such as IsPostgres, IsOdbc and
 * DecimalFieldType choose what each transport is expected to return.
 */
#include "access/DbError.h"
#include "access/MetaData.h"
#include "access/Query.h"
#include "access/Script.h"
#include "support/TransportTestBase.h"

#include <atomic>
#include <chrono>
#include <QStringEncoder>
#include <thread>

namespace tarnwell {
namespace {

using TransportTest = TransportTestBase;

// All rows are inserted in one transaction and read back in fetch blocks of 37, so 270 full blocks
// are followed by a short block of 10.
constexpr int rowCount = 10000;
// Above 2^53 a double holds only even integers, so this odd value survives only if it never passes
// through floating point.
constexpr qint64 beyondDoubles = 9007199254740993; // 2^53 + 1

// Adding 1000 per row keeps every value odd and beyond the double range, e.g. row 1 gives
// 9007199254741993 and row 2 gives 9007199254742993.
qint64 BigValue(int i) {
    return beyondDoubles + static_cast<qint64>(i) * 1000;
}

// Text outside Latin-1 and outside the basic plane, so both UTF-16 units of a pair must survive.
QString NameValue(int i) {
    // The two QChar units are a high and a low surrogate appended separately, so they read back as
    // one character only if neither is dropped or split.
    return QStringLiteral("Zeile %1 \u00e4\u00f6\u00fc\u20ac").arg(i) + QChar(0xD834) +
           QChar(0xDD1E);
}

// Decimals that no double holds exactly, and plain ones.
QString ExactValue(int i) {
    // Row 1 has 19 significant digits, more than a double keeps, and row 2 is a negative value
    // below one; any other row i gives "i.25", e.g. row 3 gives "3.25".
    if (i == 1) {
        return QStringLiteral("12345678901234567.89");
    }
    if (i == 2) {
        return QStringLiteral("-0.01");
    }
    return QStringLiteral("%1.25").arg(i);
}

// Fixed UTC start for the timestamp column; row i stores it plus i seconds, so row 10000 lands 2
// hours 46 minutes 40 seconds later.
const QDateTime baseTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);

// Inserts rowCount rows through one prepared statement, each nullable column NULL on its own
// stride, then reads them in id order and checks every value against the same generators.
TEST_P(TransportTest, PreparedInsertOfManyTypedRowsReadsBackExactly) {
    connection_.ExecSql(QStringLiteral(
        "create table t_items (id integer not null primary key, big bigint, name varchar(40), "
        "price decimal(20,2), ratio double precision, flag boolean, created timestamp, "
        "note varchar(40), exact varchar(30))"));
    // A DECIMAL column of SQLite rounds beyond 15 digits by itself; the text column shows that
    // the layer still hands every digit over.
    const auto priceValue = [&](int i) {
        // Only row 1 differs: without exact decimals, price gets a 15-digit value the column can
        // hold, while exact still receives the full 19-digit text.
        return i == 1 && !KeepsExactDecimals() ? QStringLiteral("1234567890123.45") : ExactValue(i);
    };

    access::Query insert(&connection_);
    insert.SetSQL(QStringLiteral("insert into t_items (id, big, name, price, ratio, flag, created, "
                                 "note, exact) values (:id, :big, :name, :price, :ratio, :flag, "
                                 ":created, :name, :exact)"));
    ASSERT_EQ(insert.ParamCount(), 8); // :name is one parameter bound in two places
    // Prepared once before the loop; each Execute reuses it with the newly bound values, and
    // Prepared() is still true after the commit.
    insert.Prepare();
    // The commit after the loop makes all inserted rows visible to the select that follows.
    connection_.StartTransaction();
    qint64 inserted = 0;
    for (int i = 1; i <= rowCount; ++i) {
        insert.ParamByName(QStringLiteral("id")).SetAsInteger(i);
        access::Param& big = insert.ParamByName(QStringLiteral("big"));
        // Every third row sets only the type; the read-back expects NULL for rows 3, 6, 9 and so
        // on, so the previous row's bound value must not be carried over.
        if (i % 3 == 0) {
            big.SetDataType(ftLargeint);
        } else {
            big.SetAsLargeInt(BigValue(i));
        }
        access::Param& name = insert.ParamByName(QStringLiteral("name"));
        // Rows divisible by 7 leave name NULL; because :name fills both name and note, both
        // columns of such rows are checked as NULL.
        if (i % 7 == 0) {
            name.SetDataType(ftWideString);
        } else {
            name.SetAsWideString(NameValue(i));
        }
        access::Param& price = insert.ParamByName(QStringLiteral("price"));
        // Rows divisible by 5 leave price NULL, so row 15 has big and price NULL and row 105 all
        // three.
        if (i % 5 == 0) {
            price.SetDataType(ftFMTBcd);
        } else {
            price.SetAsDecimal(priceValue(i));
        }
        insert.ParamByName(QStringLiteral("exact")).SetAsDecimal(ExactValue(i));
        // Quarters are exact binary fractions, so the read-back can compare ratio with ==.
        insert.ParamByName(QStringLiteral("ratio")).SetAsFloat(i / 4.0);
        insert.ParamByName(QStringLiteral("flag")).SetAsBoolean(i % 2 == 0);
        insert.ParamByName(QStringLiteral("created")).SetAsDateTime(baseTime.addSecs(i));
        // Execute returns the affected row count, 1 per insert, so the sum must equal rowCount.
        inserted += insert.Execute();
    }
    connection_.Commit();
    EXPECT_EQ(inserted, rowCount);
    EXPECT_TRUE(insert.Prepared());

    access::Query select(&connection_);
    select.SetFetchRows(37); // blocks that do not divide the row count
    select.SetSQL(QStringLiteral(
        "select id, big, name, price, ratio, flag, created, note, exact from t_items order by id"));
    select.Open();
    ASSERT_EQ(select.FieldCount(), 9);
    EXPECT_EQ(select.Field(0).Name, QStringLiteral("id"));
    // Lookup is expected to ignore case: "NOTE" finds column note at index 7.
    EXPECT_EQ(select.FindField(QStringLiteral("NOTE")), 7);
    EXPECT_EQ(select.Field(0).DataType, ftInteger);
    EXPECT_EQ(select.Field(1).DataType, ftLargeint);
    // Drivers may report a varchar as narrow or wide text, and a timestamp as either date-time
    // type, so both are accepted and the actual type is printed on failure.
    EXPECT_TRUE(select.Field(2).DataType == ftString || select.Field(2).DataType == ftWideString)
        << FieldTypeName(select.Field(2).DataType).toStdString();
    EXPECT_EQ(select.Field(3).DataType, DecimalFieldType());
    EXPECT_EQ(select.Field(4).DataType, ftFloat);
    EXPECT_EQ(select.Field(5).DataType, ftBoolean);
    EXPECT_TRUE(select.Field(6).DataType == ftDateTime || select.Field(6).DataType == ftTimeStamp)
        << FieldTypeName(select.Field(6).DataType).toStdString();

    int expected = 1;
    int mismatches = 0;
    // expected advances together with the cursor from 1, so RecNo, id and every derived value are
    // compared against the same row number.
    for (; !select.Eof(); select.Next(), ++expected) {
        const int i = expected;
        const auto check = [&](bool ok, const char* what) {
            // Every mismatch is counted, but only the first ten are reported, so one wrong column
            // cannot produce thousands of failure lines.
            if (!ok && ++mismatches <= 10) {
                ADD_FAILURE() << "row " << i << ": " << what;
            }
        };
        check(select.RecNo() == i, "RecNo");
        check(select.AsInteger(0) == i, "id");
        if (i % 3 == 0) {
            // A NULL bigint must read as empty text and as 0 through AsLargeInt.
            check(select.IsNull(1) && select.AsString(1).isEmpty() && select.AsLargeInt(1) == 0,
                  "big NULL");
        } else {
            check(!select.IsNull(1) && select.AsLargeInt(1) == BigValue(i), "big");
            // The text form must keep every digit, e.g. "9007199254741993" for row 1, which a
            // conversion through double would round.
            check(select.AsString(1) == QString::number(BigValue(i)), "big text");
        }
        if (i % 7 == 0) {
            check(select.IsNull(2) && select.IsNull(7) && select.AsString(2).isEmpty(),
                  "name NULL");
        } else {
            check(select.AsString(2) == NameValue(i), "name");
            check(select.AsString(7) == NameValue(i), "note (same parameter)");
        }
        if (i % 5 == 0) {
            check(select.IsNull(3), "price NULL");
        } else {
            check(select.AsString(3) == priceValue(i), "price");
        }
        // Checked on every row, including those with NULL price, since exact is always bound.
        check(select.AsString(8) == ExactValue(i), "exact decimal text");
        check(select.AsFloat(4) == i / 4.0, "ratio");
        check(select.AsBoolean(5) == (i % 2 == 0), "flag");
        check(select.AsDateTime(6) == baseTime.addSecs(i), "created");
    }
    EXPECT_EQ(mismatches, 0);
    // expected ends one past the last row, so this confirms the cursor visited exactly rowCount
    // rows.
    EXPECT_EQ(expected - 1, rowCount);
    // After a full read RecordCount equals the rows fetched, and CountRecords must agree.
    EXPECT_EQ(select.RecordCount(), rowCount);
    EXPECT_EQ(select.CountRecords(), rowCount);
}

// With SetQueryRecCount on, RecordCount comes from a count over the same where clause with the
// bound :low, giving 2 of the 3 rows right after Open; with it off, it counts only rows fetched so
// far.
TEST_P(TransportTest, RecordCountFromTheCountQueryUsesTheParameters) {
    connection_.ExecSql(QStringLiteral("create table t_count (a integer)"));
    access::Script fill(&connection_);
    fill.SetSQL(QStringLiteral("insert into t_count values (1); insert into t_count values (2); "
                               "insert into t_count values (3);"));
    // The script runs the three semicolon-separated inserts one after another.
    fill.Execute();

    access::Query query(&connection_);
    query.SetQueryRecCount(true);
    query.SetSQL(QStringLiteral("select a from t_count where a >= :low order by a"));
    query.ParamByName(QStringLiteral("low")).SetAsInteger(2);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2); // known before any row beyond the first is read
    EXPECT_EQ(query.AsInteger(0), 2);

    query.SetQueryRecCount(false);
    // Reopens with the same bound parameter, now without the count query.
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1); // rows read so far
    query.Next();
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 2);
}

// Writes one large text and binary value and one short text with a NULL blob, then checks both
// rows come back intact.
TEST_P(TransportTest, LargeObjectsRoundTrip) {
    connection_.ExecSql(IsPostgres() ? QStringLiteral("create table t_lob (id integer, doc text, "
                                                      "data bytea)")
                                     : QStringLiteral("create table t_lob (id integer, doc clob, "
                                                      "data blob)"));
    QString text;
    // Appends numbered lines until the text reaches at least 100000 UTF-16 units.
    for (int i = 0; text.size() < 100000; ++i) {
        text += QStringLiteral("line %1 \u00e4\u20ac; ").arg(i);
    }
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i) {
        // 70000 bytes cycling through all 256 values, since 7 and 256 share no factor; the first
        // four are 0, 7, 14 and 21.
        bytes.append(static_cast<char>((i * 7) % 256));
    }
    QStringEncoder utf16(QStringConverter::Utf16LE);
    access::Query insert(&connection_);
    insert.SetSQL(QStringLiteral("insert into t_lob (id, doc, data) values (:id, :doc, :data)"));
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(1);
    // The wide memo is handed over as UTF-16LE bytes, while the second row passes UTF-8 bytes as
    // ftMemo; each must read back as the text it encodes.
    insert.ParamByName(QStringLiteral("doc")).LoadFromBytes(utf16.encode(text), ftWideMemo);
    insert.ParamByName(QStringLiteral("data")).LoadFromBytes(bytes, ftBlob);
    EXPECT_EQ(insert.Execute(), 1);
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(2);
    insert.ParamByName(QStringLiteral("doc")).LoadFromBytes(QByteArray("short \xc3\xa4"), ftMemo);
    // Only the type is set, so data is stored as NULL and reads back as an empty byte array.
    insert.ParamByName(QStringLiteral("data")).SetDataType(ftBlob);
    EXPECT_EQ(insert.Execute(), 1);

    access::Query select(&connection_);
    select.SetSQL(QStringLiteral("select id, doc, data from t_lob order by id"));
    select.Open();
    // Drivers differ in whether text and binary columns come back as memo or string, and blob or
    // varbytes types.
    EXPECT_TRUE(select.Field(1).DataType == ftMemo || select.Field(1).DataType == ftWideMemo ||
                select.Field(1).DataType == ftString || select.Field(1).DataType == ftWideString)
        << FieldTypeName(select.Field(1).DataType).toStdString();
    EXPECT_TRUE(select.Field(2).DataType == ftBlob || select.Field(2).DataType == ftVarBytes)
        << FieldTypeName(select.Field(2).DataType).toStdString();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.AsString(1), text);
    EXPECT_EQ(select.AsBytes(2), bytes);
    select.Next();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.AsString(1), QStringLiteral("short \u00e4"));
    EXPECT_TRUE(select.IsNull(2));
    EXPECT_TRUE(select.AsBytes(2).isEmpty());
}

TEST_P(TransportTest, ScriptStopsAtTheFirstFailureWithTheDatabaseMessage) {
    access::Script script(&connection_);
    script.SetSQL(QStringLiteral("create table t_script (a integer);\n"
                                 "insert into t_script values (1);\n"
                                 "insert into t_script values (2);\n"
                                 "insert into no_such_table values (3);\n"
                                 "insert into t_script values (4);\n"));
    QList<qint64> affected;
    // Called after each successful statement with its affected row count; none of these statements
    // is expected to return a result set.
    script.SetOnStatementDone([&](const access::StatementText&, qint64 rows, bool hasResultSet) {
        EXPECT_FALSE(hasResultSet);
        affected.append(rows);
    });
    try {
        script.Execute();
        // Reached only if Execute returns without throwing.
        FAIL() << "the failing statement did not raise";
    } catch (const access::ScriptError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("no_such_table")))
            << error.Message().toStdString();
        // The error carries the failing statement without its terminating semicolon, and the
        // fourth line of the script text.
        EXPECT_EQ(error.Statement(), QStringLiteral("insert into no_such_table values (3)"));
        EXPECT_EQ(error.Line(), 4);
    }
    // Three callbacks: the create, then the two inserts; mid(1) drops the create's count and
    // leaves 1 and 1.
    EXPECT_EQ(affected.size(), 3);
    EXPECT_EQ(affected.mid(1), (QList<qint64>{1, 1}));
    // The statement after the failing one never ran, so only the two earlier rows exist.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_script")), QStringLiteral("2"));

    // A handler that goes on runs the rest and reports that not everything succeeded.
    QStringList failed;
    script.SetOnError([&](const access::StatementText& statement, const Exception&) {
        failed.append(statement.Text);
        return access::Script::ErrorAction::Continue;
    });
    // Clearing the done handler keeps the first lambda from appending to affected during the
    // second run.
    script.SetOnStatementDone(nullptr);
    script.SetSQL(QStringLiteral("insert into no_such_table values (5); insert into t_script "
                                 "values (6)"));
    // Execute returns false because one statement failed, yet the insert of 6 still ran, raising
    // the count from 2 to 3.
    EXPECT_FALSE(script.Execute());
    EXPECT_EQ(failed, QStringList{QStringLiteral("insert into no_such_table values (5)")});
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_script")), QStringLiteral("3"));
}

TEST_P(TransportTest, ScriptKeepsTheLastResultSetOpen) {
    access::Script script(&connection_);
    // The script's own data set fetches two rows per block.
    script.DataSet().SetFetchRows(2);
    // The 'x;y' literal checks that a semicolon inside quotes does not end a statement.
    script.SetSQL(QStringLiteral("create table t_res (a integer, b varchar(10));\n"
                                 "insert into t_res values (1, 'x;y');\n"
                                 "insert into t_res values (2, 'z');\n"
                                 "select a from t_res where a = 1;\n"
                                 "select a, b from t_res order by a;\n"
                                 "insert into t_res values (3, 'w');"));
    // Of the two selects, the data set stays on the later, two-column one; the trailing insert
    // runs after it was opened.
    EXPECT_TRUE(script.Execute());
    access::Query& result = script.DataSet();
    ASSERT_TRUE(result.Active());
    ASSERT_EQ(result.FieldCount(), 2);
    QStringList rows;
    for (; !result.Eof(); result.Next()) {
        rows.append(result.AsString(0) + QLatin1Char('=') + result.AsString(1));
    }
    // The result set was opened before the last insert ran.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1=x;y"), QStringLiteral("2=z")}));
    // The insert after the select still ran, bringing the table to three rows.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_res")), QStringLiteral("3"));
}

// Builds a table with a two-column key, a unique and a two-column index, a second table and a
// view, then checks MetaData reports each of them.
TEST_P(TransportTest, MetaDataDescribesTablesColumnsIndexesAndKey) {
    access::Script script(&connection_);
    script.SetSQL(QStringLiteral(
        "create table t_meta (id integer not null, part integer not null, code varchar(12) not "
        "null, name varchar(30), kind varchar(10) default 'A', amount decimal(12,3), "
        "primary key (id, part));\n"
        "create unique index ix_meta_code on t_meta (code);\n"
        "create index ix_meta_name_kind on t_meta (name, kind);\n"
        "create table t_other_table (x integer);\n"
        "create view v_meta as select id, name from t_meta;"));
    script.Execute();
    access::MetaData meta(connection_);

    // Tables and views are asked for separately, so the view must not appear among the tables.
    EXPECT_EQ(meta.Tables(Schema(), access::TableKind::Table),
              (QStringList{QStringLiteral("t_meta"), QStringLiteral("t_other_table")}));
    EXPECT_EQ(meta.Tables(Schema(), access::TableKind::View),
              QStringList{QStringLiteral("v_meta")});

    // Columns are expected in declaration order with their types, lengths, nullability and
    // defaults.
    const QList<access::ColumnInfo> columns = meta.Columns(Schema(), QStringLiteral("t_meta"));
    ASSERT_EQ(columns.size(), 6);
    QStringList names;
    for (const access::ColumnInfo& column : columns) {
        names.append(column.Name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("id"), QStringLiteral("part"),
                                  QStringLiteral("code"), QStringLiteral("name"),
                                  QStringLiteral("kind"), QStringLiteral("amount")}));
    EXPECT_EQ(columns[0].DataType, ftInteger);
    EXPECT_FALSE(columns[0].Nullable);
    EXPECT_TRUE(columns[2].DataType == ftString || columns[2].DataType == ftWideString);
    EXPECT_TRUE(columns[2].TypeName.contains(QLatin1String("char"), Qt::CaseInsensitive))
        << columns[2].TypeName.toStdString();
    // Length is the declared size of varchar(12).
    EXPECT_EQ(columns[2].Length, 12);
    EXPECT_FALSE(columns[2].Nullable);
    EXPECT_TRUE(columns[3].Nullable);
    // The default is only checked to contain A, not to match an exact text.
    EXPECT_TRUE(columns[4].DefaultValue.contains(QLatin1Char('A')))
        << columns[4].DefaultValue.toStdString();
    if (GetParam() != TTransportKind::SqliteOdbc) { // that driver writes "NULL" for no default
        EXPECT_TRUE(columns[3].DefaultValue.isEmpty()) << columns[3].DefaultValue.toStdString();
    }
    EXPECT_EQ(columns[5].DataType, DecimalFieldType());
    // Precision and scale are checked only where the decimal type is ftFMTBcd.
    if (DecimalFieldType() == ftFMTBcd) {
        EXPECT_EQ(columns[5].Precision, 12);
        EXPECT_EQ(columns[5].Scale, 3);
    }

    // Key columns come in key order, id then part.
    EXPECT_EQ(meta.PrimaryKey(Schema(), QStringLiteral("t_meta")),
              (QStringList{QStringLiteral("id"), QStringLiteral("part")}));
    EXPECT_TRUE(meta.PrimaryKey(Schema(), QStringLiteral("t_other_table")).isEmpty());

    const QList<access::IndexInfo> indexes = meta.Indexes(Schema(), QStringLiteral("t_meta"));
    // Returns a pointer into indexes, valid while that list lives, or nullptr when no index has
    // the name.
    const auto find = [&](const QString& name) -> const access::IndexInfo* {
        for (const access::IndexInfo& index : indexes) {
            if (index.Name == name) {
                return &index;
            }
        }
        return nullptr;
    };
    const access::IndexInfo* code = find(QStringLiteral("ix_meta_code"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->Unique);
    EXPECT_EQ(code->Columns, QStringList{QStringLiteral("code")});
    const access::IndexInfo* nameKind = find(QStringLiteral("ix_meta_name_kind"));
    ASSERT_NE(nameKind, nullptr);
    EXPECT_FALSE(nameKind->Unique);
    EXPECT_EQ(nameKind->Columns, (QStringList{QStringLiteral("name"), QStringLiteral("kind")}));
    // A name with "_" must not match other names as a pattern would ("t_meta" ~ "tXmeta").
    EXPECT_TRUE(meta.Columns(Schema(), QStringLiteral("t%meta")).isEmpty());
}

TEST_P(TransportTest, RollbackUndoesAndCommitKeeps) {
    connection_.ExecSql(QStringLiteral("create table t_tx (a integer)"));
    access::Query insert(&connection_);
    insert.SetSQL(QStringLiteral("insert into t_tx values (:a)"));

    connection_.StartTransaction();
    EXPECT_TRUE(connection_.InTransaction());
    insert.ParamByName(QStringLiteral("a")).SetAsInteger(1);
    insert.Execute();
    // A second StartTransaction while one is open must throw.
    EXPECT_THROW(connection_.StartTransaction(), Exception);
    connection_.Rollback();
    EXPECT_FALSE(connection_.InTransaction());
    // The rollback removed the row with a = 1.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_tx")), QStringLiteral("0"));

    connection_.StartTransaction();
    insert.ParamByName(QStringLiteral("a")).SetAsInteger(2);
    insert.Execute();
    connection_.Commit();
    // After the transaction the prepared statement still runs, in autocommit mode.
    insert.ParamByName(QStringLiteral("a")).SetAsInteger(3);
    // No Commit follows this insert, so only autocommit can make it visible.
    insert.Execute();

    // A second connection sees only committed data, so a sum of 5 = 2 + 3 shows row 1 was undone
    // and rows 2 and 3 kept.
    access::Connection other;
    Configure(other);
    other.Open();
    access::Query count(&other);
    count.SetSQL(QStringLiteral("select sum(a) from t_tx"));
    count.Open();
    EXPECT_EQ(count.AsInteger(0), 5);
    // Commit with no open transaction must throw.
    EXPECT_THROW(connection_.Commit(), Exception);
}

TEST_P(TransportTest, ErrorsCarryTheDatabaseMessage) {
    access::Query query(&connection_);
    query.SetSQL(QStringLiteral("select * from missing_table_x"));
    try {
        query.Open();
        FAIL() << "no error";
    } catch (const access::DbError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("missing_table_x")))
            << error.Message().toStdString();
        if (IsOdbc()) {
            // An ODBC SQLSTATE is five characters long.
            EXPECT_EQ(error.SqlState().size(), 5) << error.Message().toStdString();
        }
    }
    // A failed Open leaves the query inactive.
    EXPECT_FALSE(query.Active());
    // The connection goes on working after an error.
    EXPECT_EQ(Scalar(QStringLiteral("select 40 + 2")), QStringLiteral("42"));
    // An unknown parameter name throws instead of returning a default.
    EXPECT_THROW(query.ParamByName(QStringLiteral("none")), Exception);
}

TEST_P(TransportTest, ClosingTheConnectionEndsItsQueries) {
    access::Query query(&connection_);
    query.SetSQL(QStringLiteral("select 1"));
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_FALSE(connection_.DbmsName().isEmpty());
    EXPECT_FALSE(connection_.ServerVersion().isEmpty());
    // Closing also ends every query open on the connection, so query turns inactive.
    connection_.Close();
    EXPECT_FALSE(connection_.Connected());
    EXPECT_FALSE(query.Active());
    try {
        query.Execute();
        FAIL() << "no error";
    } catch (const Exception& error) {
        // Execute on the closed connection fails with this exact message rather than a driver
        // error.
        EXPECT_EQ(error.Message(), QStringLiteral("Connection is not open"));
    }
    connection_.Open();
    // After reopening, the same query object opens again.
    query.Open();
    EXPECT_EQ(query.AsInteger(0), 1);
}

// A writer that would hand the connection to a second thread first asks whether a reader's
// result is open on it.
TEST_P(TransportTest, TheConnectionKnowsAnotherQuerysOpenResult) {
    access::Query reader(&connection_);
    access::Query writer(&connection_);
    reader.SetSQL(QStringLiteral("select 1"));
    // HasOpenQueryBesides ignores the query passed in; with nothing open yet it is false.
    EXPECT_FALSE(connection_.HasOpenQueryBesides(&writer));
    reader.Open();
    EXPECT_TRUE(connection_.HasOpenQueryBesides(&writer));
    // The reader's own open result does not count when the reader itself is excluded.
    EXPECT_FALSE(connection_.HasOpenQueryBesides(&reader));
    // Closing the reader removes it from the connection's open queries.
    reader.Close();
    EXPECT_FALSE(connection_.HasOpenQueryBesides(&writer));
}

// The session statement runs on every connect (a temporary table lives as long as its session),
// and a connection whose session statement fails is not left open.
TEST_P(TransportTest, SessionStatementRunsOnEveryConnect) {
    // Closed first so the option applies to the next Open.
    connection_.Close();
    connection_.SetSpecificOption(
        QStringLiteral("SessionSql"),
        QStringLiteral("create temporary table session_mark (x integer)"));
    for (int i = 0; i < 2; ++i) {
        connection_.Open();
        access::Query query(&connection_);
        query.SetSQL(QStringLiteral("select count(*) from session_mark"));
        query.Open();
        // Each round finds session_mark empty, so the statement ran on that connect.
        EXPECT_EQ(query.AsInteger(0), 0);
        query.Close();
        connection_.Close();
    }
    connection_.SetSpecificOption(QStringLiteral("SessionSql"),
                                  QStringLiteral("select * from no_such_table"));
    // A failing session statement makes Open throw the database error and leaves the connection
    // closed.
    EXPECT_THROW(connection_.Open(), access::DbError);
    EXPECT_FALSE(connection_.Connected());
    // Clearing the option restores a plain connect, and the test ends with the connection open as
    // it began.
    connection_.SetSpecificOption(QStringLiteral("SessionSql"), QString());
    connection_.Open();
}

// Stop in the SQL window: another thread cancels a statement that would run for minutes. The
// cancel is repeated until the statement ends, since it may come before the statement started.
TEST_P(TransportTest, CancelFromAnotherThreadEndsARunningStatement) {
    access::Query query(&connection_);
    // Both statements run far longer than the test: pg_sleep on PostgreSQL, a very large recursive
    // count elsewhere.
    query.SetSQL(IsPostgres() ? QStringLiteral("select pg_sleep(600)")
                              : QStringLiteral("with recursive n(i) as (select 1 union all select "
                                               "i + 1 from n where i < 100000000000) "
                                               "select count(*) from n"));
    // done is written by the worker and polled by this thread, so it is atomic.
    std::atomic<bool> done = false;
    QString failure;
    std::thread worker([&] {
        try {
            query.Open();
        } catch (const access::DbError& error) {
            // failure is written only in the worker; join below orders that write before the read.
            failure = error.Message();
        }
        done = true;
    });
    while (!done) {
        // Cancel is called from this thread while the worker is inside Open, repeating every 20 ms
        // until the worker finishes.
        connection_.Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    EXPECT_FALSE(failure.isEmpty()) << "the statement ended without an error";
    // A cancelled Open leaves the query inactive.
    EXPECT_FALSE(query.Active());
    // Cancelling with nothing running changes nothing, and the connection goes on working.
    connection_.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("select 40 + 2")), QStringLiteral("42"));
    connection_.Close();
    // Cancel on a closed connection is expected not to throw.
    connection_.Cancel();
}

// Each test runs once per listed transport, named by TransportName.
INSTANTIATE_TEST_SUITE_P(Transports, TransportTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell

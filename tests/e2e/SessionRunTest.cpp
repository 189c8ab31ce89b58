#include "access/Connection.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Session files run by the tarnwell executable between two SQLite files, read back through the
// data-access layer.
class SessionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = Path(u"source.db"_s);
        target = Path(u"target.db"_s);
        // An empty file is a valid empty database.
        test::WriteBytes(source, QByteArray());
        test::WriteBytes(target, QByteArray());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    void Exec(const QString& database, const QStringList& statements) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database);
        connection.Open();
        for (const QString& sql : statements) {
            connection.ExecSql(sql);
        }
    }

    // Every row of the query, each value as text or "<null>".
    QList<QStringList> Rows(const QString& database, const QString& sql) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database);
        connection.Open();
        return QueryRows(connection, sql);
    }

    QString Session(const QString& name, const QByteArray& lines) {
        const QString path = Path(name);
        test::WriteBytes(path, "[Load]\r\n" + lines);
        return path;
    }

    int Run(const QString& session) {
        const int code =
            test::RunTarnwell({u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                               u"source_database="_s + source, u"target_database="_s + target,
                               u"session="_s + session, u"logfile="_s + Path(u"run.log"_s)},
                              dir.path(), &stdErr);
        EXPECT_GE(code, 0) << "tarnwell did not end: " << stdErr.toStdString();
        return code;
    }

    QStringList Log() const { return test::ReadLogLines(Path(u"run.log"_s)); }

    QTemporaryDir dir;
    QString source;
    QString target;
    QString stdErr;
};

// The rows of the typed table: NULLs, a 38-digit decimal text, a timestamp with nine fractional
// digits, quotes, CR LF and characters outside the basic plane, and a column named order.
const char* const kCreateTyped =
    "create table t (id integer primary key, \"order\" integer, amount varchar(40), "
    "stamp timestamp, note text)";
const char* const kFillTyped =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
    "insert into t select i, case when i % 5 = 0 then null else 20000 - i end, "
    "case when i % 7 = 0 then null else '12345678901234567890123456789012345' || "
    "printf('%03d', i % 1000) end, "
    "'2024-02-29 13:45:59.' || printf('%09d', i * 7919 % 1000000000), "
    "case when i % 3 = 0 then null else 'it''s \"' || i || '\"' || char(13, 10) || "
    "'line ' || char(128512, 119070) end from n";

TEST_F(SessionRunTest, TableToTableCopiesEveryValueIntoAnExistingTable) {
    Exec(source, {QLatin1String(kCreateTyped), QLatin1String(kFillTyped)});
    Exec(target, {QLatin1String(kCreateTyped)});
    const QString session =
        Session(u"copy.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                               "DestType=Table\r\nSourceTable=t\r\n"
                               "DestTable=t\r\nLoadType=0\r\n");

    EXPECT_EQ(Run(session), 0) << stdErr.toStdString();

    // A timestamp travels as a value: its text comes back without the fraction's trailing zeros.
    const QString all = u"select id, \"order\", amount, rtrim(rtrim(stamp, '0'), '.'), note "
                        u"from t order by id"_s;
    const QList<QStringList> expected = Rows(source, all);
    ASSERT_EQ(expected.size(), 20000);
    EXPECT_EQ(Rows(target, all), expected);
    const QStringList log = Log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(QRegularExpression(u"^20000 records    Elapsed: \\d\\d:\\d\\d:\\d\\d"_s)
                    .match(log.value(log.size() - 3))
                    .hasMatch())
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{u"Total Convert Records: 20000"_s, u"End Convert"_s}));
}

// A file under another section name would load every option empty: the run says what is
// missing instead of failing later on a table without a name.
TEST_F(SessionRunTest, ASessionFileWithoutItsSectionIsRefusedByName) {
    const QString session = Path(u"other.uld"_s);
    test::WriteBytes(session, "[Unload]\r\nConvertType=TableToTable\r\nSourceTable=t\r\n");

    EXPECT_EQ(Run(session), 1);
    const QString message = u"The session file "_s + session + u" has no [Load] section."_s;
    EXPECT_TRUE(stdErr.contains(message)) << stdErr.toStdString();
    EXPECT_TRUE(Log().join(u'\n').contains(message)) << Log().join(u'\n').toStdString();
}

// A key of two columns, as the target page stores it: the upsert merges by both columns of the
// composite primary key; the update changes the rows it names, counts those that matched none,
// and refuses a row whose key is NULL into the bad-row file with the reason.
TEST_F(SessionRunTest, CompositeKeyUpsertMergesAndUpdateCountsTheRowsThatMatchedNone) {
    const QString create = u"create table sales (region text, id integer, amount integer, "
                           u"primary key (region, id))"_s;
    Exec(source, {u"create table sales (region text, id integer, amount integer)"_s,
                  u"insert into sales values ('N', 1, 11), ('S', 2, 40)"_s,
                  u"create table changes (region text, id integer, amount integer)"_s,
                  u"insert into changes values ('S', 2, 41), ('E', 1, 0), (null, 1, 0), "
                  u"('N', 9, 0)"_s});
    Exec(target, {create, u"insert into sales values ('N', 1, 10), ('S', 1, 20)"_s});
    const auto session = [&](const QByteArray& table, const QByteArray& loadType) {
        return Session(QString::fromLatin1(table) + u".uld"_s,
                       "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                       "SourceTable=" +
                           table + "\r\nDestTable=sales\r\nLoadType=" + loadType +
                           "\r\nUpdateKey=region,id\r\n");
    };

    EXPECT_EQ(Run(session("sales", "3")), 0) << stdErr.toStdString();
    const QString all = u"select region, id, amount from sales order by region, id"_s;
    EXPECT_EQ(Rows(target, all), (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s},
                                                     {u"S"_s, u"1"_s, u"20"_s},
                                                     {u"S"_s, u"2"_s, u"40"_s}}));

    EXPECT_EQ(Run(session("changes", "2")), 1) << stdErr.toStdString();
    EXPECT_EQ(Rows(target, all), (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s},
                                                     {u"S"_s, u"1"_s, u"20"_s},
                                                     {u"S"_s, u"2"_s, u"41"_s}}));
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(u"4 rows read, 1 updated, 2 matched no row"_s))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.join(u'\n').contains(
        u"The key column \"region\" is NULL: the row cannot be matched."_s))
        << log.join(u'\n').toStdString();
    const QByteArray bad = test::ReadBytes(Path(u"Documents/Tarnwell/changes_bad.csv"_s));
    EXPECT_EQ(bad.count('\n'), 1) << bad.toStdString();
}

// A rows selection over a source table: a window of its rows is copied, never a skipped row;
// skipping all of them fails the item with the skip-rows message instead of passing for an
// empty copy.
// Another program reading the target file holds a read transaction for a moment: the copy waits
// for it (the busy timeout of config.ini, 30 seconds by default) instead of failing with
// "database is locked".
TEST_F(SessionRunTest, ACopyWaitsForAReaderOfTheTargetFile) {
    Exec(source, {QLatin1String(kCreateTyped), QLatin1String(kFillTyped)});
    Exec(target, {QLatin1String(kCreateTyped), u"insert into t (id) values (0)"_s});
    const QString session =
        Session(u"copy.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                               "DestType=Table\r\nSourceTable=t\r\n"
                               "DestTable=t\r\nLoadType=1\r\n");
    std::promise<void> holding;
    std::thread reader([&] {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(target);
        connection.Open();
        connection.StartTransaction();
        // The first read takes the file's shared lock, which no writer may pass until it ends.
        EXPECT_EQ(QueryRows(connection, u"select count(*) from t"_s),
                  (QList<QStringList>{{u"1"_s}}));
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        connection.Rollback();
    });
    holding.get_future().wait();
    const int code = Run(session);
    reader.join();

    EXPECT_EQ(code, 0) << stdErr.toStdString();
    EXPECT_EQ(Rows(target, u"select count(*) from t"_s), (QList<QStringList>{{u"20000"_s}}));
}

TEST_F(SessionRunTest, RowsSelectionCopiesItsWindowAndCannotSkipEveryRow) {
    struct Case {
        const char* label;
        QByteArray selection;
        int code;
        QList<QStringList> copied;
        QString error; // empty: none
    };
    const Case cases[] = {
        {"window", "SkipRows=1\r\nLoadRows=1\r\n", 0, {{u"2"_s, u"b"_s}}, QString()},
        {"nothing to load", "SkipRows=1\r\nLoadRows=0\r\n", 0, {}, QString()},
        {"all skipped",
         "SkipRows=3\r\nLoadRows=1\r\n",
         1,
         {},
         u"Error: Skip rows (3) >= Total rows (3)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        QFile::remove(Path(u"run.log"_s));
        Exec(source, {u"create table t (id integer, name text)"_s,
                      u"insert into t values (1, 'a'), (2, 'b'), (3, 'c')"_s});
        Exec(target, {u"create table t (id integer, name text)"_s});
        const QString session = Session(
            u"part.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                           "SourceTable=t\r\nDestTable=t\r\nLoadType=0\r\nLoadRowsType=Part\r\n" +
                               c.selection);

        EXPECT_EQ(Run(session), c.code) << stdErr.toStdString();

        EXPECT_EQ(Rows(target, u"select id, name from t order by id"_s), c.copied);
        const QStringList log = Log();
        EXPECT_EQ(
            log.contains(u"ConvertSessionExecutor.Convert GridDataConverter.Execute Exception"_s),
            !c.error.isEmpty())
            << log.join(u'\n').toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(log.contains(c.error)) << log.join(u'\n').toStdString();
        }
    }
}

TEST_F(SessionRunTest, TablesToTablesRunsTheOthersWhenASourceTableIsMissing) {
    Exec(source,
         {u"create table a (id integer primary key, name text)"_s,
          u"create index a_name on a (name)"_s, u"insert into a values (1, 'x'), (2, null)"_s,
          u"create table c (k integer, v text)"_s, u"insert into c values (7, 'y')"_s});
    Exec(target, {u"create table c (k integer, v text)"_s});
    const QString session =
        Session(u"three.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                                "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=a,b,c\r\n"
                                "DestSchema=\r\nLoadType=1\r\n"
                                "TableMaps=-1;a;a|-1;b;b|-1;c;c\r\n"
                                "FieldsMaps=c=-1;k;k;;0|-1;v;v;;0\r\n");

    EXPECT_EQ(Run(session), 1);

    EXPECT_EQ(Rows(target, u"select id, name from a order by id"_s),
              (QList<QStringList>{{u"1"_s, u"x"_s}, {u"2"_s, u"<null>"_s}}));
    EXPECT_EQ(Rows(target, u"select k, v from c"_s), (QList<QStringList>{{u"7"_s, u"y"_s}}));
    EXPECT_EQ(Rows(target, u"select name from sqlite_master where type = 'index' and "
                           "tbl_name = 'a' and sql is not null"_s)
                  .size(),
              1)
        << "the created table gets the source's index";
    const QStringList log = Log();
    EXPECT_EQ(log.mid(log.size() - 8),
              (QStringList{u"Total Convert Records: 3"_s, u"End Convert"_s, u"Total 3 tables"_s,
                           u"Converted 3 tables"_s, u"Succeeded 2 tables"_s,
                           u"Failed (partly) 1 tables"_s, u"Failed (partly) tables:"_s,
                           u"Item on index: 1"_s}))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(u"ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) "
                             "Exception"_s))
        << log.join(u'\n').toStdString();
}

// A source table whose name holds "/" gets a destination table with "_" in its place, and that
// table is the one its rows go to.
TEST_F(SessionRunTest, ATableToBeCreatedUnderANameWithASlashGetsTheRows) {
    Exec(source, {u"create table \"a/b\" (id integer primary key, name text)"_s,
                  u"insert into \"a/b\" values (1, 'x'), (2, 'y')"_s});
    const QString session =
        Session(u"slash.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                                "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=a/b\r\n"
                                "DestSchema=\r\nLoadType=1\r\n"
                                "TableMaps=-1;a/b;To Be Created\r\n");

    EXPECT_EQ(Run(session), 0) << stdErr.toStdString() << Log().join(u'\n').toStdString();

    EXPECT_EQ(Rows(target, u"select name from sqlite_master where type = 'table'"_s),
              (QList<QStringList>{{u"a_b"_s}}));
    EXPECT_EQ(Rows(target, u"select id, name from a_b order by id"_s),
              (QList<QStringList>{{u"1"_s, u"x"_s}, {u"2"_s, u"y"_s}}));
}

// Two items of one session that name one destination table would load both sources into it, the
// second "Replace" wiping the first's rows: both are refused and the table keeps its rows.
TEST_F(SessionRunTest, TwoItemsNamingOneDestinationTableAreRefused) {
    Exec(source, {u"create table x (k integer, v text)"_s, u"insert into x values (1, 'x')"_s,
                  u"create table y (k integer, v text)"_s, u"insert into y values (2, 'y')"_s,
                  u"create table z (k integer, v text)"_s, u"insert into z values (3, 'z')"_s});
    Exec(target, {u"create table t (k integer, v text)"_s, u"insert into t values (0, 'kept')"_s});
    const QString session =
        Session(u"same.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                               "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=x,y,z\r\n"
                               "DestSchema=\r\nLoadType=Replace\r\n"
                               "TableMaps=-1;x;t|-1;y;T|-1;z;To Be Created\r\n");

    EXPECT_EQ(Run(session), 1);

    EXPECT_EQ(Rows(target, u"select k, v from t"_s), (QList<QStringList>{{u"0"_s, u"kept"_s}}));
    EXPECT_EQ(Rows(target, u"select k, v from z"_s), (QList<QStringList>{{u"3"_s, u"z"_s}}))
        << "the third item has a table of its own";
    const QString log = Log().join(u'\n');
    EXPECT_TRUE(log.contains(u"The destination table t is also the destination of another item "
                             "of this session (T); each item needs a table of its own."_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"The destination table T is also the destination of another item "
                             "of this session (t); each item needs a table of its own."_s))
        << log.toStdString();
}

// "Similar Tables To 1 Table" with one table missing from the source: the others run, and the
// shared destination is committed after the last table that ran, so their rows are in.
TEST_F(SessionRunTest, SimilarTablesCopyTheOthersWhenOneTableIsMissing) {
    const struct {
        const char* label;
        QByteArray items;
    } cases[] = {{"last missing", "SelectedItems=t2,t3,t4\r\n"},
                 {"first missing", "SelectedItems=t1,t2,t3\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        QFile::remove(Path(u"run.log"_s));
        Exec(source,
             {u"drop table if exists t2"_s, u"drop table if exists t3"_s,
              u"create table t2 (id integer, name text)"_s,
              u"insert into t2 values (1, 'a'), (2, null)"_s,
              u"create table t3 (id integer, name text)"_s, u"insert into t3 values (3, 'c')"_s});
        Exec(target,
             {u"drop table if exists target"_s, u"create table target (id integer, name text)"_s});
        const QString session =
            Session(u"similar.uls"_s, "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
                                      "DestType=Table\r\nSourceSchema=\r\nMapColumns=0\r\n"
                                      "DestTable=target\r\nLoadType=0\r\n"
                                      "DestFields=ID;INTEGER;;|NAME;TEXT;;\r\n" +
                                          c.items);

        EXPECT_EQ(Run(session), 1);

        EXPECT_EQ(Rows(target, u"select id, name from target order by id"_s),
                  (QList<QStringList>{{u"1"_s, u"a"_s}, {u"2"_s, u"<null>"_s}, {u"3"_s, u"c"_s}}));
        const QStringList log = Log();
        EXPECT_TRUE(log.contains(u"Total Convert Records: 3"_s)) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log.contains(u"Failed (partly) 1 tables"_s)) << log.join(u'\n').toStdString();
    }
}

// A workspace runs its sessions in order with the one logon.
TEST_F(SessionRunTest, AWorkspaceRunsEachOfItsSessions) {
    Exec(source, {u"create table a (id integer, name text)"_s, u"insert into a values (1, 'x')"_s,
                  u"create table b (id integer, name text)"_s, u"insert into b values (2, 'y')"_s});
    Exec(target, {u"create table a (id integer, name text)"_s,
                  u"create table b (id integer, name text)"_s});
    const QByteArray common = "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                              "LoadType=0\r\n";
    const QString first = Session(u"first.uld"_s, common + "SourceTable=a\r\nDestTable=a\r\n");
    const QString second = Session(u"second.uld"_s, common + "SourceTable=b\r\nDestTable=b\r\n");
    const QString workspace = Path(u"all.txt"_s);
    test::WriteBytes(workspace, (first + u"\r\n"_s + second + u"\r\n"_s).toUtf8());

    const int code =
        test::RunTarnwell({u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                           u"source_database="_s + source, u"target_database="_s + target,
                           u"workspace="_s + workspace, u"logfile="_s + Path(u"run.log"_s)},
                          dir.path(), &stdErr);

    EXPECT_EQ(code, 0) << stdErr.toStdString();
    EXPECT_EQ(Rows(target, u"select id, name from a"_s), (QList<QStringList>{{u"1"_s, u"x"_s}}));
    EXPECT_EQ(Rows(target, u"select id, name from b"_s), (QList<QStringList>{{u"2"_s, u"y"_s}}));
    EXPECT_EQ(Log().count(u"End Convert"_s), 2) << Log().join(u'\n').toStdString();
}

} // namespace
} // namespace tarnwell

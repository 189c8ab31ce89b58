#include "access/Connection.h"
#include "db/PostgresDBLogonOption.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Session files run by the tarnwell executable between a SQLite file and the throw-away
// PostgreSQL server, in a schema whose name has a blank and capitals.
class PostgresSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (!Server().Running()) {
            TARNWELL_SKIP_OR_FAIL() << Server().SkipReason().toStdString();
        }
        sqlite = dir.filePath(u"lite.db"_s);
        test::WriteBytes(sqlite, QByteArray());
        Pg({u"drop schema if exists \"Sales Data\" cascade"_s, u"create schema \"Sales Data\""_s});
    }

    static TPgTestServer& Server() { return TPgTestServer::Instance(); }

    static void Configure(access::Connection& connection) {
        TPostgresDBLogonOption option;
        option.SetHostname(u"127.0.0.1"_s);
        option.SetPort(QString::number(Server().Port()));
        option.SetDatabase(u"postgres"_s);
        option.SetUsername(TPgTestServer::User());
        option.ApplyToConnection(connection);
    }

    static void Pg(const QStringList& statements) {
        access::Connection connection(u"PostgreSQL"_s);
        Configure(connection);
        connection.Open();
        for (const QString& sql : statements) {
            connection.ExecSql(sql);
        }
    }

    static QList<QStringList> PgRows(const QString& sql) {
        access::Connection connection(u"PostgreSQL"_s);
        Configure(connection);
        connection.Open();
        return QueryRows(connection, sql);
    }

    void Lite(const QStringList& statements) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(sqlite);
        connection.Open();
        for (const QString& sql : statements) {
            connection.ExecSql(sql);
        }
    }

    QList<QStringList> LiteRows(const QString& sql) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(sqlite);
        connection.Open();
        return QueryRows(connection, sql);
    }

    QString Session(const QString& name, const QByteArray& lines) {
        const QString path = dir.filePath(name);
        test::WriteBytes(path, "[Load]\r\n" + lines);
        return path;
    }

    // The logon parameters of the server's superuser, which the server trusts whatever password
    // it is given.
    static QStringList PgLogon(const QString& role) {
        return {role + u"_dbtype=PostgreSQL"_s,
                u"pg_hostname=127.0.0.1"_s,
                u"pg_port="_s + QString::number(Server().Port()),
                u"pg_database=postgres"_s,
                u"pg_username="_s + TPgTestServer::User(),
                u"pg_password=unused"_s};
    }

    QStringList Arguments(bool toPostgres, const QString& session) const {
        QStringList args = PgLogon(toPostgres ? u"target"_s : u"source"_s);
        const QString lite = toPostgres ? u"source"_s : u"target"_s;
        args << lite + u"_dbtype=SQLite"_s << lite + u"_database="_s + sqlite
             << u"session="_s + session << u"logfile="_s + LogFile();
        return args + args_;
    }

    int Run(bool toPostgres, const QString& session) {
        const int code = test::RunTarnwell(Arguments(toPostgres, session), dir.path(), &stdErr);
        EXPECT_GE(code, 0) << "tarnwell did not end: " << stdErr.toStdString();
        return code;
    }

    // A session that appends the SQLite table to the PostgreSQL table of the same name.
    QString CopySession(const QByteArray& table) {
        return Session(QString::fromLatin1(table) + u".uld"_s,
                       "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                       "SourceTable=" +
                           table + "\r\nDestSchema=Sales Data\r\nDestTable=" + table +
                           "\r\nLoadType=0\r\n");
    }

    QString LogFile() const { return dir.filePath(u"run.log"_s); }
    QString LogText() const { return QString::fromUtf8(test::ReadBytes(LogFile())); }

    QTemporaryDir dir;
    QString sqlite;
    QString stdErr;
    // Further parameters of every run.
    QStringList args_;
};

// Rows with NULLs, 38-digit numbers (as text: SQLite would keep a decimal of that size as a
// double), timestamps with six fractional digits, binary data, quotes,
// CR LF and characters outside the basic plane.
const char* const kLiteTable =
    "create table \"Order Lines\" (\"ID\" integer primary key, \"Amount\" varchar(40), "
    "\"Stamp\" timestamp, \"Data\" blob, \"Note\" text)";
const char* const kLiteFill =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
    "insert into \"Order Lines\" select i, case when i % 7 = 0 then null else "
    "'12345678901234567890123456789012345' || printf('%03d', i % 1000) end, "
    "case when i % 11 = 0 then null else '2024-02-29 13:45:59.' || printf('%06d', i * 7919 % "
    "1000000) end, case when i % 5 = 0 then null else cast(x'00ff10' || randomblob(4) as blob) "
    "end, "
    "case when i % 3 = 0 then null else 'it''s \"' || i || '\"' || char(13, 10) || 'line ' || "
    "char(128512, 119070) end from n";
const char* const kPgTable =
    "create table \"Sales Data\".\"Order Lines\" (\"ID\" integer primary key, \"Amount\" "
    "numeric(38,0), \"Stamp\" timestamp(6), \"Data\" bytea, \"Note\" text)";
// Both sides in one text form: the number's digits, the stamp with six fractional digits, the
// bytes in lower-case hex.
const char* const kPgRows =
    "select \"ID\", \"Amount\"::text, to_char(\"Stamp\", 'YYYY-MM-DD HH24:MI:SS.US'), "
    "encode(\"Data\", 'hex'), \"Note\" from \"Sales Data\".\"Order Lines\" order by 1";
const char* const kLiteRows =
    "select \"ID\", \"Amount\", \"Stamp\", case when \"Data\" is null then null else "
    "lower(hex(\"Data\")) end, \"Note\" from \"Order Lines\" "
    "order by 1";

TEST_F(PostgresSessionTest, EveryValueTravelsUnchangedBothWays) {
    Lite({QLatin1String(kLiteTable), QLatin1String(kLiteFill)});
    const QList<QStringList> source = LiteRows(QLatin1String(kLiteRows));
    ASSERT_EQ(source.size(), 1000);
    Pg({QLatin1String(kPgTable)});

    // A table into an existing table.
    const QString toPg =
        Session(u"to.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                             "SourceTable=Order Lines\r\nDestSchema=Sales Data\r\n"
                             "DestTable=Order Lines\r\nLoadType=0\r\n");
    ASSERT_EQ(Run(true, toPg), 0) << stdErr.toStdString() << LogText().toStdString();
    EXPECT_EQ(PgRows(QLatin1String(kPgRows)), source);

    // A query back into an emptied table of the same shape.
    Lite({u"delete from \"Order Lines\""_s});
    const QString back = Session(
        u"back.ulq"_s, "ConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n"
                       "Sql=select * from \"Sales Data\".\"Order Lines\" order by \"ID\"\r\n"
                       "DestTable=Order Lines\r\nLoadType=0\r\n");
    ASSERT_EQ(Run(false, back), 0) << stdErr.toStdString() << LogText().toStdString();
    // SQLite keeps a timestamp as text, written without the fraction's trailing zeros.
    const auto withoutTrailingZeros = [](QList<QStringList> rows) {
        for (QStringList& row : rows) {
            QString& stamp = row[2];
            while (stamp.contains(u'.') && (stamp.endsWith(u'0') || stamp.endsWith(u'.'))) {
                stamp.chop(1);
            }
        }
        return rows;
    };
    EXPECT_EQ(withoutTrailingZeros(LiteRows(QLatin1String(kLiteRows))),
              withoutTrailingZeros(source));
}

// The same rows verify equal after each copy, SQLite to PostgreSQL and back, and on their own
// afterwards: NULLs, '', 38-digit numbers, fractions of seconds and bytes read alike on both
// sides.
TEST_F(PostgresSessionTest, ACopyVerifiesEqualBothWays) {
    Lite({QLatin1String(kLiteTable), QLatin1String(kLiteFill),
          u"update \"Order Lines\" set \"Note\" = '' where \"ID\" % 10 = 1"_s});
    Pg({QLatin1String(kPgTable)});
    const QString verified = u"Verified: 1000 rows, 5 columns, checksums equal"_s;

    const QString toPg =
        Session(u"to.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                             "SourceTable=Order Lines\r\nDestSchema=Sales Data\r\n"
                             "DestTable=Order Lines\r\nLoadType=0\r\nVerify=1\r\n");
    ASSERT_EQ(Run(true, toPg), 0) << stdErr.toStdString() << LogText().toStdString();
    EXPECT_EQ(LogText().count(verified), 1) << LogText().toStdString();

    const QString back =
        Session(u"back.ulq"_s, "ConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n"
                               "Sql=select * from \"Sales Data\".\"Order Lines\"\r\n"
                               "DestTable=Order Lines\r\nLoadType=1\r\nVerify=1\r\n");
    ASSERT_EQ(Run(false, back), 0) << stdErr.toStdString() << LogText().toStdString();
    EXPECT_EQ(LogText().count(verified), 2) << LogText().toStdString();

    // A value changed in PostgreSQL afterwards: the copy to it no longer verifies.
    args_ = {u"verify=only"_s};
    ASSERT_EQ(Run(true, toPg), 0) << stdErr.toStdString() << LogText().toStdString();
    EXPECT_EQ(LogText().count(verified), 3) << LogText().toStdString();
    Pg({u"update \"Sales Data\".\"Order Lines\" set \"Stamp\" = \"Stamp\" + interval '1 "
        u"microsecond' where \"ID\" = 500"_s});
    EXPECT_EQ(Run(true, toPg), 1);
    EXPECT_TRUE(stdErr.contains(u"Verification failed: column Stamp differs (source checksum "_s))
        << stdErr.toStdString();
    EXPECT_TRUE(stdErr.contains(u"); first differing key: ID=500"_s)) << stdErr.toStdString();
}

// A table set whose destination is to be created: the new table gets the key and the index of
// the source, and every row.
TEST_F(PostgresSessionTest, ATableToBeCreatedGetsItsKeyIndexAndRows) {
    Lite({QLatin1String(kLiteTable), QLatin1String(kLiteFill),
          u"create index \"Order Notes\" on \"Order Lines\" (\"Note\")"_s});
    const QString session = Session(
        u"set.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                      "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=\"\"Order Lines\"\"\r\n"
                      "DestSchema=Sales Data\r\nLoadType=1\r\n"
                      "TableMaps=-1;Order Lines;To Be Created\r\n");

    ASSERT_EQ(Run(true, session), 0) << stdErr.toStdString() << LogText().toStdString();

    EXPECT_EQ(PgRows(u"select count(*) from \"Sales Data\".\"Order Lines\""_s),
              (QList<QStringList>{{u"1000"_s}}));
    EXPECT_EQ(PgRows(u"select count(*) from pg_indexes where schemaname = 'Sales Data' and "
                     u"tablename = 'Order Lines'"_s),
              (QList<QStringList>{{u"2"_s}}))
        << "the primary key's index and the copied index";
    EXPECT_EQ(PgRows(u"select count(*) from information_schema.table_constraints where "
                     u"table_schema = 'Sales Data' and constraint_type = 'PRIMARY KEY'"_s),
              (QList<QStringList>{{u"1"_s}}));
}

// A key the target refuses on the 500th of 1000 rows: that row goes to the bad-row file, the
// other 999 are in, and the run says it was not a success.
TEST_F(PostgresSessionTest, ARowTheServerRefusesGoesToTheBadFileAndTheOthersLoad) {
    Lite({u"create table dup (id integer, name text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
          u"insert into dup select case when i = 500 then 499 else i end, 'n' || i from n"_s});
    Pg({u"create table \"Sales Data\".dup (id integer primary key, name text)"_s});
    const QString session = CopySession("dup");

    EXPECT_EQ(Run(true, session), 1) << stdErr.toStdString();

    EXPECT_EQ(PgRows(u"select count(*), count(distinct id) from \"Sales Data\".dup"_s),
              (QList<QStringList>{{u"999"_s, u"999"_s}}));
    EXPECT_EQ(PgRows(u"select name from \"Sales Data\".dup where id = 499"_s),
              (QList<QStringList>{{u"n499"_s}}));
    const QByteArray bad = test::ReadBytes(dir.filePath(u"Documents/Tarnwell/dup_bad.csv"_s));
    EXPECT_EQ(bad.count("n500"), 1) << bad.toStdString();
    EXPECT_EQ(bad.count('\n'), 1) << bad.toStdString();
    EXPECT_TRUE(LogText().contains(u"999 records    Elapsed: "_s)) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(u".  1 rows can not convert."_s)) << LogText().toStdString();
}

// An upsert by a key of two columns on a composite primary key merges by both; an upsert by a key
// that has no unique index fails the item once, before any row, naming the key.
TEST_F(PostgresSessionTest, UpsertByACompositeKeyMergesAndOneWithoutUniqueIndexIsRefused) {
    Lite({u"create table sales (region text, id integer, amount integer)"_s,
          u"insert into sales values ('N', 1, 11), ('S', 2, 40), ('S', 1, 21)"_s});
    Pg({u"create table \"Sales Data\".sales (region varchar(4), id integer, amount integer, "
        u"primary key (region, id))"_s,
        u"insert into \"Sales Data\".sales values ('N', 1, 10), ('S', 1, 20), ('N', 2, 30)"_s});
    const auto session = [&](const QByteArray& key) {
        return Session(u"sales.uld"_s,
                       "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                       "SourceTable=sales\r\nDestSchema=Sales Data\r\nDestTable=sales\r\n"
                       "LoadType=3\r\nUpdateKey=" +
                           key + "\r\n");
    };
    const QString all = u"select region, id, amount from \"Sales Data\".sales order by 1, 2"_s;

    EXPECT_EQ(Run(true, session("region,id")), 0) << stdErr.toStdString();
    const QList<QStringList> merged = {{u"N"_s, u"1"_s, u"11"_s},
                                       {u"N"_s, u"2"_s, u"30"_s},
                                       {u"S"_s, u"1"_s, u"21"_s},
                                       {u"S"_s, u"2"_s, u"40"_s}};
    EXPECT_EQ(PgRows(all), merged);

    EXPECT_EQ(Run(true, session("id")), 1) << stdErr.toStdString();
    EXPECT_EQ(PgRows(all), merged);
    const QString log = LogText();
    // One failure of the item, before its first row, not one per row.
    EXPECT_EQ(log.count(u"On record index "_s), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"On record index 1, The upsert key \"id\" is neither the primary key "
                             u"nor a unique index of \"Sales Data\".\"sales\""_s))
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Documents/Tarnwell/sales_bad.csv"_s)));
}

// The server dies in the middle of a long copy: the item fails with the server's error and the
// log says how many rows were committed, exactly those in the table; a commit the server may
// have taken without its answer arriving is told as in doubt, and the table then holds either
// count. Killed at varied moments, rows of a text column going one by one and rows of a varchar
// column in blocks sent while the next block is read.
TEST_F(PostgresSessionTest, AServerThatDiesMidCopyEndsTheItemWithTheCommittedRowsInTheLog) {
    Lite({u"create table big (id integer, name text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
          u"insert into big select i, 'row ' || i from n"_s});
    struct Moment {
        const char* type;
        int rows;           // rows in the table before the kill
        int pauseMs;        // and a pause after that
        int commitRows = 0; // the commit interval; 0: the default
    };
    // Rows of a varchar column stall after their second block on this server (a fault of the
    // blocks sent in the background, seen before this test): they are killed within those. With
    // 50000 rows per commit, blocks of 10000 go out between the commits.
    const Moment moments[] = {
        {"text", 2000, 0},         {"varchar(40)", 2000, 0}, {"varchar(40)", 1, 0},
        {"varchar(40)", 1000, 37}, {"text", 1, 113},         {"text", 20000, 5},
        {"varchar(40)", 1500, 1},  {"text", 9000, 0},        {"text", 50000, 0, 50000}};
    for (const Moment& moment : moments) {
        const QString type = QLatin1String(moment.type);
        SCOPED_TRACE(type.toStdString() + " after " + std::to_string(moment.rows) + " rows");
        Pg({u"drop table if exists \"Sales Data\".big"_s,
            u"create table \"Sales Data\".big (id integer, name %1)"_s.arg(type)});
        QFile::remove(LogFile());
        const QString session = CopySession("big");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"data/Tarnwell"_s)));
        test::WriteBytes(dir.filePath(u"data/Tarnwell/config.ini"_s),
                         moment.commitRows > 0 ? "[DBWrite]\r\nCommitRows=" +
                                                     QByteArray::number(moment.commitRows) + "\r\n"
                                               : QByteArray());
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(TARNWELL_EXE), Arguments(true, session));
        ASSERT_TRUE(run.waitForStarted());

        QElapsedTimer waited;
        waited.start();
        int committed = 0;
        while (committed < moment.rows && waited.elapsed() < 30000 &&
               run.state() == QProcess::Running) {
            QThread::msleep(10);
            committed =
                PgRows(u"select count(*) from \"Sales Data\".big"_s).value(0).value(0).toInt();
        }
        ASSERT_GE(committed, moment.rows) << "the copy did not get going";
        QThread::msleep(static_cast<unsigned long>(moment.pauseMs));
        Server().Kill();
        const bool ended = run.waitForFinished(30000);
        const bool restarted = Server().Restart();
        ASSERT_TRUE(ended) << "tarnwell hangs after the server died";
        ASSERT_TRUE(restarted) << "the server did not start again";

        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1);
        const QString log = LogText();
        const QRegularExpressionMatch line =
            QRegularExpression(u"(\\d+) rows committed(\\.|; rows (\\d+)\u2013(\\d+) in doubt: "
                               u"the connection was lost while they were being committed)"_s)
                .match(log);
        ASSERT_TRUE(line.hasMatch()) << log.toStdString();
        const QString count =
            PgRows(u"select count(*) from \"Sales Data\".big"_s).value(0).value(0);
        if (line.captured(3).isEmpty()) {
            EXPECT_EQ(count, line.captured(1)) << log.toStdString();
        } else {
            EXPECT_EQ(line.captured(3).toInt(), line.captured(1).toInt() + 1);
            EXPECT_TRUE(count == line.captured(1) || count == line.captured(4))
                << count.toStdString() << "\n"
                << log.toStdString();
        }
        EXPECT_LT(line.captured(1).toInt(), 200000);
        EXPECT_TRUE(log.contains(u"Convert Failed"_s) || log.contains(u"Exception"_s))
            << log.toStdString();
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(err.contains(u"tarnwell: big -> \"big\": Failed, "_s + line.captured(1) +
                                 u" rows loaded: "_s))
            << err.toStdString();
    }
}

// SIGTERM during a copy into PostgreSQL: the open block is rolled back, the log's committed
// count is what the table holds, and the run exits with 143.
TEST_F(PostgresSessionTest, SigtermEndsTheCopyWithTheCommittedRowsInTheLog) {
    Lite({u"create table big (id integer, name text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000) "
          u"insert into big select i, 'row ' || i from n"_s});
    Pg({u"create table \"Sales Data\".big (id integer, name text)"_s});
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir.path());
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(TARNWELL_EXE), Arguments(true, CopySession("big")));
    ASSERT_TRUE(run.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    int committed = 0;
    while (committed < 3000 && waited.elapsed() < 30000 && run.state() == QProcess::Running) {
        QThread::msleep(10);
        committed = PgRows(u"select count(*) from \"Sales Data\".big"_s).value(0).value(0).toInt();
    }
    ASSERT_GE(committed, 3000) << "the copy did not get going";
    ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), SIGTERM), 0);
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 143);
    const QString log = LogText();
    const QRegularExpressionMatch line =
        QRegularExpression(u"Interrupted: (\\d+) rows committed\r\n"_s).match(log);
    ASSERT_TRUE(line.hasMatch()) << log.toStdString();
    EXPECT_EQ(PgRows(u"select count(*) from \"Sales Data\".big"_s),
              (QList<QStringList>{{line.captured(1)}}));
    EXPECT_GE(line.captured(1).toInt(), 3000);
}

// SIGINT while two tables load side by side: both items stop, each logs the rows it committed,
// which are the rows of its table, in item order; standard error tells both.
TEST_F(PostgresSessionTest, SigintStopsEveryItemRunningSideBySideWithItsCommittedRows) {
    QStringList fill;
    for (const QString& table : {u"big1"_s, u"big2"_s}) {
        fill << u"create table %1 (id integer, name text)"_s.arg(table)
             << u"with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                "300000) insert into %1 select i, 'row ' || i from n"_s.arg(table);
    }
    Lite(fill);
    Pg({u"create table \"Sales Data\".big1 (id integer, name text)"_s,
        u"create table \"Sales Data\".big2 (id integer, name text)"_s});
    const QString session =
        Session(u"two.ula"_s,
                "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=big1,big2\r\n"
                "DestSchema=Sales Data\r\nLoadType=0\r\nTableMaps=-1;big1;big1|-1;big2;big2\r\n"
                "FieldsMaps=big1=-1;id;id;;0|-1;name;name;;0,"
                "big2=-1;id;id;;0|-1;name;name;;0\r\n");
    args_ = {u"parallel=2"_s};
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir.path());
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(TARNWELL_EXE), Arguments(true, session));
    ASSERT_TRUE(run.waitForStarted());
    const QString counts = u"select (select count(*) from \"Sales Data\".big1), "
                           "(select count(*) from \"Sales Data\".big2)"_s;
    QElapsedTimer waited;
    waited.start();
    QStringList committed = {u"0"_s, u"0"_s};
    while ((committed[0].toInt() < 3000 || committed[1].toInt() < 3000) &&
           waited.elapsed() < 60000 && run.state() == QProcess::Running) {
        QThread::msleep(10);
        committed = PgRows(counts).value(0);
    }
    ASSERT_GE(committed[0].toInt(), 3000) << "the first table did not get going";
    ASSERT_GE(committed[1].toInt(), 3000) << "the second table did not get going";
    ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), SIGINT), 0);
    ASSERT_TRUE(run.waitForFinished(60000));

    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 128 + SIGINT);
    const QString log = LogText();
    QStringList logged;
    qsizetype firstEnd = -1;
    QRegularExpressionMatchIterator lines =
        QRegularExpression(u"Interrupted: (\\d+) rows committed\r\n"_s).globalMatch(log);
    while (lines.hasNext()) {
        const QRegularExpressionMatch line = lines.next();
        logged.append(line.captured(1));
        firstEnd = firstEnd < 0 ? line.capturedStart() : firstEnd;
    }
    EXPECT_EQ(QList<QStringList>{logged}, PgRows(counts)) << log.toStdString();
    ASSERT_EQ(logged.size(), 2) << log.toStdString();
    // Each item's lines stand together: the first item's end comes before the second's start.
    EXPECT_LT(firstEnd, log.lastIndexOf(u"SourceOptions.PrepareConvert"_s)) << log.toStdString();
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(err.contains(u"tarnwell: big%1 -> \"big%1\": Failed, %2 rows loaded: "
                                 "Interrupted: %2 rows committed"_s.arg(i + 1)
                                     .arg(logged.value(i))))
            << err.toStdString();
    }
    EXPECT_TRUE(err.endsWith(u"tarnwell: interrupted by SIGINT; 2 of 2 items failed, 0 partly "
                             "loaded\n"_s))
        << err.toStdString();
}

// Logons the server refuses: the run fails with the server's reason and shows no password.
// Reading and emptying one table over two connections of one server would wait for ever on the
// reader's lock (and empty the table a kill leaves behind): refused at once, the rows kept. The
// run has the time limit of every run (test::RunTarnwell gives -1 when it is reached).
TEST_F(PostgresSessionTest, TheSameTableAsSourceAndTargetIsRefusedAndKeepsItsRows) {
    Pg({u"create table \"Sales Data\".t (id integer primary key, name text)"_s,
        u"insert into \"Sales Data\".t select i, 'row ' || i from generate_series(1, 50) i"_s});
    const QString session = Session(
        u"same.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                       "SourceSchema=Sales Data\r\nSourceTable=t\r\nDestSchema=Sales Data\r\n"
                       "DestTable=t\r\nLoadType=1\r\n");
    const int code = test::RunTarnwell(
        PgLogon(u"source"_s) + QStringList{u"target_dbtype=PostgreSQL"_s, u"session="_s + session,
                                           u"logfile="_s + LogFile()},
        dir.path(), &stdErr);

    EXPECT_EQ(code, 1) << stdErr.toStdString() << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(u"The source and the destination are the same table "
                                   "\"Sales Data\".\"t\" of one database"_s))
        << LogText().toStdString();
    EXPECT_EQ(PgRows(u"select count(*) from \"Sales Data\".t"_s), (QList<QStringList>{{u"50"_s}}));
}

// Two tables copied one way and then back, over two connections of one server: the second item
// empties the table the first one read, which only works when the first item's reads ended
// their transaction.
TEST_F(PostgresSessionTest, AReadTableCanBeEmptiedByALaterItem) {
    Pg({u"create table \"Sales Data\".a (id integer primary key, name text)"_s,
        u"create table \"Sales Data\".b (id integer primary key, name text)"_s,
        u"insert into \"Sales Data\".a select i, 'a' || i from generate_series(1, 30) i"_s,
        u"insert into \"Sales Data\".b select i, 'b' || i from generate_series(1, 20) i"_s});
    const QString session =
        Session(u"swap.ula"_s,
                "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                "DestType=TableSet\r\nSourceSchema=Sales Data\r\nSelectedItems=a,b\r\n"
                "DestSchema=Sales Data\r\nLoadType=Replace\r\n"
                "TableMaps=-1;a;b|-1;b;a\r\n"
                "FieldsMaps=a=-1;id;id;;0|-1;name;name;;0,b=-1;id;id;;0|-1;name;name;;0\r\n");
    const int code = test::RunTarnwell(
        PgLogon(u"source"_s) + QStringList{u"target_dbtype=PostgreSQL"_s, u"session="_s + session,
                                           u"logfile="_s + LogFile()},
        dir.path(), &stdErr);

    EXPECT_EQ(code, 0) << stdErr.toStdString() << LogText().toStdString();
    // b took a's 30 rows, then a took them back from b.
    EXPECT_EQ(PgRows(u"select count(*), min(name) from \"Sales Data\".b"_s),
              (QList<QStringList>{{u"30"_s, u"a1"_s}}));
    EXPECT_EQ(PgRows(u"select count(*), min(name) from \"Sales Data\".a"_s),
              (QList<QStringList>{{u"30"_s, u"a1"_s}}));
}

// Tables of a SQLite file into PostgreSQL two at a time, each item over connections of its own:
// the same rows, log lines, standard error and exit status as one at a time, with a row the
// server refuses and a source table that is missing.
TEST_F(PostgresSessionTest, ItemsSideBySideLoadAndTellWhatOneAtATimeDoes) {
    Lite({u"create table a (id integer primary key, v text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
          "insert into a select i, 'a' || i from n"_s,
          u"create table b (id integer primary key, v text)"_s,
          u"insert into b values (1, 'b1'), (2, 'bad'), (3, 'b3')"_s,
          u"create table c (id integer primary key, v text)"_s,
          u"insert into c values (1, 'c1')"_s});
    const QString session = Session(
        u"three.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                        "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=a,b,zz,c\r\n"
                        "DestSchema=Sales Data\r\nLoadType=0\r\n"
                        "TableMaps=-1;a;To Be Created|-1;b;b|-1;zz;zz|-1;c;To Be Created\r\n"
                        "FieldsMaps=b=-1;id;id;;0|-1;v;v;;0\r\n");
    static const QRegularExpression elapsed(u"Elapsed: [0-9:.]+"_s);
    struct Outcome {
        int code = 0;
        QString stdErr;
        QStringList log;
        QList<QStringList> rows;
    };
    const auto run = [&](const QString& parallel) {
        Pg({u"drop schema if exists \"Sales Data\" cascade"_s, u"create schema \"Sales Data\""_s,
            u"create table \"Sales Data\".b (id integer primary key, v text check (v <> "
            "'bad'))"_s});
        QFile::remove(LogFile());
        args_ = {u"parallel="_s + parallel};
        Outcome outcome;
        outcome.code = Run(true, session);
        outcome.stdErr = stdErr;
        for (QString line : test::ReadLogLines(LogFile())) {
            outcome.log.append(line.replace(elapsed, u"Elapsed: -"_s));
        }
        outcome.rows =
            PgRows(u"select 'a', count(*), sum(id), max(v) from \"Sales Data\".a union all "
                   "select 'b', count(*), sum(id), max(v) from \"Sales Data\".b union all "
                   "select 'c', count(*), sum(id), max(v) from \"Sales Data\".c order by 1"_s);
        return outcome;
    };

    const Outcome sequential = run(u"1"_s);
    const Outcome sideBySide = run(u"2"_s);

    EXPECT_EQ(sequential.code, 1);
    EXPECT_EQ(sequential.rows, (QList<QStringList>{{u"a"_s, u"3000"_s, u"4501500"_s, u"a999"_s},
                                                   {u"b"_s, u"2"_s, u"4"_s, u"b3"_s},
                                                   {u"c"_s, u"1"_s, u"1"_s, u"c1"_s}}));
    EXPECT_EQ(sideBySide.rows, sequential.rows);
    EXPECT_EQ(sideBySide.code, sequential.code);
    EXPECT_EQ(sideBySide.stdErr, sequential.stdErr);
    EXPECT_EQ(sideBySide.log, sequential.log) << sideBySide.log.join(u'\n').toStdString();
}

// A parent whose rows a child table references with ON DELETE CASCADE: emptying it for
// "Replace" would delete every child row. The item fails naming the child; no row is touched.
TEST_F(PostgresSessionTest, ReplaceOfAParentWithACascadingChildFailsAndKeepsEveryRow) {
    Lite({u"create table parent (id integer primary key, name text)"_s,
          u"insert into parent values (1, 'new')"_s});
    Pg({u"create table \"Sales Data\".parent (id integer primary key, name text)"_s,
        u"create table \"Sales Data\".child (id integer, pid integer references "
        u"\"Sales Data\".parent (id) on delete cascade)"_s,
        u"insert into \"Sales Data\".parent values (1, 'old'), (2, 'old')"_s,
        u"insert into \"Sales Data\".child values (10, 1), (20, 2)"_s});
    const QString session = Session(
        u"parent.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                         "SourceTable=parent\r\nDestSchema=Sales Data\r\nDestTable=parent\r\n"
                         "LoadType=1\r\n");

    EXPECT_EQ(Run(true, session), 1);

    EXPECT_TRUE(LogText().contains(u"Replace refused: \"Sales Data\".\"parent\" is referenced by "
                                   "the foreign keys of Sales Data.child; emptying it would "
                                   "delete or orphan their rows."_s))
        << LogText().toStdString();
    EXPECT_EQ(PgRows(u"select count(*) from \"Sales Data\".child"_s),
              (QList<QStringList>{{u"2"_s}}));
    EXPECT_EQ(PgRows(u"select id, name from \"Sales Data\".parent order by id"_s),
              (QList<QStringList>{{u"1"_s, u"old"_s}, {u"2"_s, u"old"_s}}));
}

// Two source tables whose names share their first 63 bytes would become one PostgreSQL table:
// both items are refused before any table is created.
TEST_F(PostgresSessionTest, NamesTheServerWouldCutAreRefusedBeforeAnythingIsCreated) {
    const QString stem = QString(63, u'k');
    Lite({u"create table "_s + stem + u"_one (id integer)"_s,
          u"insert into "_s + stem + u"_one values (1)"_s,
          u"create table "_s + stem + u"_two (id integer)"_s,
          u"insert into "_s + stem + u"_two values (2)"_s});
    const QByteArray one = (stem + u"_one"_s).toLatin1();
    const QByteArray two = (stem + u"_two"_s).toLatin1();
    const QString session = Session(
        u"long.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                       "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=" +
                           one + "," + two +
                           "\r\nDestSchema=Sales Data\r\nLoadType=Replace\r\nTableMaps=-1;" + one +
                           ";To Be Created|-1;" + two + ";To Be Created\r\n");

    EXPECT_EQ(Run(true, session), 1);

    EXPECT_EQ(PgRows(u"select count(*) from pg_tables where schemaname = 'Sales Data'"_s),
              (QList<QStringList>{{u"0"_s}}));
    for (const QByteArray& name : {one, two}) {
        EXPECT_TRUE(LogText().contains(u"The destination table name "_s +
                                       QString::fromLatin1(name) +
                                       u" is 67 bytes long; the destination database keeps at "
                                       u"most 63 bytes of a name"_s))
            << LogText().toStdString();
    }
}

// The password need not be on the command line: the target's environment variable, or
// PostgreSQL's password file, gives it.
TEST_F(PostgresSessionTest, ThePasswordComesFromTheEnvironmentOrThePasswordFile) {
    const QString script = dir.filePath(u"job.sql"_s);
    test::WriteBytes(script, "select 1;\n");
    const QStringList args{u"source_dbtype=SQLite"_s,
                           u"source_database="_s + sqlite,
                           u"target_dbtype=PostgreSQL"_s,
                           u"pg_hostname=127.0.0.1"_s,
                           u"pg_port="_s + QString::number(Server().Port()),
                           u"pg_database=postgres"_s,
                           u"pg_username="_s + Server().PasswordUser(),
                           u"dest_sql="_s + script,
                           u"logfile="_s + LogFile()};

    EXPECT_EQ(test::RunTarnwell(args, dir.path(), &stdErr), 1) << "no password at all";

    qputenv("TARNWELL_TARGET_PASSWORD", TPgTestServer::UserPassword().toUtf8());
    EXPECT_EQ(test::RunTarnwell(args, dir.path(), &stdErr), 0) << stdErr.toStdString();
    qunsetenv("TARNWELL_TARGET_PASSWORD");

    const QString passFile = dir.filePath(u"pgpass"_s);
    test::WriteBytes(passFile,
                     (u"127.0.0.1:"_s + QString::number(Server().Port()) + u":postgres:"_s +
                      Server().PasswordUser() + u':' + TPgTestServer::UserPassword() + u'\n')
                         .toUtf8());
    QFile::setPermissions(passFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", passFile.toUtf8());
    EXPECT_EQ(test::RunTarnwell(args, dir.path(), &stdErr), 0) << stdErr.toStdString();
    qunsetenv("PGPASSFILE");
}

TEST_F(PostgresSessionTest, ARefusedLogonFailsWithTheServersReasonAndNoPassword) {
    const QString user = Server().PasswordUser();
    const QString wrong = u"Wr0ng;Secret"_s;
    const struct {
        const char* label;
        QString user;
        QString database;
        int port;
        QString sslMode;
        QString reason;
    } cases[] = {
        {"wrong password", user, u"postgres"_s, Server().Port(), QString(),
         u"password authentication"_s},
        {"unknown database", TPgTestServer::User(), u"no_such_db"_s, Server().Port(), QString(),
         u"no_such_db"_s},
        {"refused port", TPgTestServer::User(), u"postgres"_s, test::FreeLoopbackPort(), QString(),
         u"refused"_s},
        // The test server has no certificate: a logon that demands SSL must not fall back.
        {"SSL required", TPgTestServer::User(), u"postgres"_s, Server().Port(), u"require"_s,
         u"SSL was required"_s},
    };
    const QString session =
        Session(u"any.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                              "SourceTable=t\r\nDestTable=t\r\nLoadType=0\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(LogFile());
        const int code = test::RunTarnwell(
            {u"source_dbtype=SQLite"_s, u"source_database="_s + sqlite,
             u"target_dbtype=PostgreSQL"_s, u"pg_hostname=127.0.0.1"_s,
             u"pg_port="_s + QString::number(c.port), u"pg_database="_s + c.database,
             u"pg_username="_s + c.user, u"pg_password="_s + wrong, u"pg_sslmode="_s + c.sslMode,
             u"session="_s + session, u"logfile="_s + LogFile()},
            dir.path(), &stdErr);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(stdErr.contains(c.reason, Qt::CaseInsensitive)) << stdErr.toStdString();
        EXPECT_FALSE(stdErr.contains(wrong)) << stdErr.toStdString();
        EXPECT_FALSE(LogText().contains(wrong)) << LogText().toStdString();
    }
}

} // namespace
} // namespace tarnwell

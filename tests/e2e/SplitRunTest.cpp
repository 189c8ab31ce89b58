/*
 * End-to-end tests run the tarnwell executable between SQLite files in a temporary folder and
 * check that a split run ends the same as an unsplit one. SetUp leaves an empty source file, which
 * each test fills with its tables through Exec. Each test then builds target files with Target and
 * session files with Session. Run launches the executable with the source, target, session and log
 * file, followed by the test's own parameters. Run returns the exit status, standard error and log
 * lines. Rows reads query results back, so that two targets can be compared.
 */
#include "access/Connection.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Runs split into parts by the tarnwell executable between SQLite files: items side by side
// ("parallel=") and shards of a run ("shard=") load what one run of one item after the other
// loads, and tell it alike.
class SplitRunTest : public ::testing::Test {
protected:
    // The source starts as an empty file, and each test creates its tables in it. If the temporary
    // folder could not be made, the ASSERT stops the test before any path is built from it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = Path(u"source.db"_s);
        test::WriteBytes(source, QByteArray());
    }

    // Every file a test writes lives in this folder, which is removed along with the fixture.
    QString Path(const QString& name) const { return dir.filePath(name); }

    static void Exec(const QString& database, const QStringList& statements) {
        ExecOnSqliteFile(database, statements);
    }

    static QList<QStringList> Rows(const QString& database, const QString& sql) {
        return SqliteFileRows(database, sql);
    }

    // A new target file made by the statements.
    QString Target(const QString& name, const QStringList& statements = {}) {
        // The file is written empty first, so it exists before the statements run. With no
        // statements, the target stays an empty SQLite file.
        const QString path = Path(name);
        test::WriteBytes(path, QByteArray());
        Exec(path, statements);
        return path;
    }

    QString Session(const QString& name, const QByteArray& lines) {
        const QString path = Path(name);
        // The section header comes first, and the test's lines follow it with the same CRLF line
        // ends.
        test::WriteBytes(path, "[Load]\r\n" + lines);
        return path;
    }

    struct Outcome {
        int Code = 0;
        QString StdErr;
        // The log's lines with the durations taken out: they differ from run to run.
        QStringList Log;
    };

    // The fixed parameters come first, and the test's extra ones in more come after them. The
    // working folder is the temporary one, and logName picks the log, so two runs can write
    // separate logs.
    Outcome Run(const QString& session, const QString& target, const QStringList& more,
                const QString& logName) {
        Outcome outcome;
        outcome.Code = test::RunTarnwell(
            QStringList{u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                        u"source_database="_s + source, u"target_database="_s + target,
                        u"session="_s + session, u"logfile="_s + Path(logName)} +
                more,
            dir.path(), &outcome.StdErr);
        // A negative code is reported as the process not ending; the checks that follow still run.
        EXPECT_GE(outcome.Code, 0) << "tarnwell did not end: " << outcome.StdErr.toStdString();
        // A duration such as "Elapsed: 00:00:01.250" becomes "Elapsed: -". The pattern is static,
        // so it is built once for all runs.
        static const QRegularExpression elapsed(u"Elapsed: [0-9:.]+"_s);
        // The line is taken by value so that replace can change it before it is stored.
        for (QString line : test::ReadLogLines(Path(logName))) {
            outcome.Log.append(line.replace(elapsed, u"Elapsed: -"_s));
        }
        return outcome;
    }

    QTemporaryDir dir;
    QString source;
};

// Four items, two of them to be created, one with rows the target refuses and one whose source
// table is missing: two at a time they load the same rows and write the same log lines in the
// same order, the same standard error and the same exit status as one at a time.
TEST_F(SplitRunTest, ItemsSideBySideLoadAndTellWhatOneAtATimeDoes) {
    // Table a has 3000 rows. Table b has 200 rows, and every fiftieth value (ids 50, 100, 150 and
    // 200) is 'bad', so the target's check refuses 4 of them. Table d has one row with a NULL v.
    Exec(source,
         {u"create table a (id integer primary key, v text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
          "insert into a select i, 'a' || i from n"_s,
          u"create table b (id integer primary key, v text)"_s,
          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
          "insert into b select i, case when i % 50 = 0 then 'bad' else 'b' || i end from n"_s,
          u"create table d (id integer primary key, v text)"_s,
          u"insert into d values (1, 'd1'), (2, null)"_s});
    // The session selects a, b, zz and d, and no source table zz exists. Items a and d map to
    // tables to be created, while b and zz map to tables of the same name. Only b has field maps.
    const QString session =
        Session(u"four.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                               "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=a,b,zz,d\r\n"
                               "DestSchema=\r\nLoadType=0\r\n"
                               "TableMaps=-1;a;To Be Created|-1;b;b|-1;zz;zz|-1;d;To Be Created\r\n"
                               "FieldsMaps=b=-1;id;id;;0|-1;v;v;;0\r\n");
    // Both targets get the same b, whose check refuses the 'bad' rows. Neither target has a or d,
    // so those tables must be created by the run.
    const QString createB = u"create table b (id integer primary key, v text check (v <> 'bad'))"_s;
    const QString one = Target(u"one.db"_s, {createB});
    const QString two = Target(u"two.db"_s, {createB});

    // Each run writes to its own target and log, so neither sees the other's rows or lines.
    const Outcome sequential = Run(session, one, {u"parallel=1"_s}, u"one.log"_s);
    const Outcome sideBySide = Run(session, two, {u"parallel=2"_s}, u"two.log"_s);

    // With zz failing and b loading only part of its rows, the one-at-a-time run ends with status
    // 1.
    EXPECT_EQ(sequential.Code, 1);
    EXPECT_EQ(sideBySide.Code, sequential.Code);
    EXPECT_EQ(sideBySide.StdErr, sequential.StdErr);
    EXPECT_EQ(sideBySide.Log, sequential.Log) << sideBySide.Log.join(u'\n').toStdString();
    // Table b's 200 rows less the 4 'bad' ones gives 196 loaded and 4 refused.
    EXPECT_TRUE(sequential.StdErr.contains(u"tarnwell: b -> \"b\": Partly, 196 rows loaded, 4 "
                                           "refused"_s))
        << sequential.StdErr.toStdString();
    // The item whose configuration failed names no destination: none was made for it.
    EXPECT_TRUE(sequential.StdErr.contains(u"tarnwell: zz: Failed, 0 rows loaded: no such table: "
                                           "zz\n"_s))
        << sequential.StdErr.toStdString();
    // Only a and d load all their rows; b loads part and zz loads none.
    EXPECT_TRUE(sequential.Log.contains(u"Succeeded 2 tables"_s))
        << sequential.Log.join(u'\n').toStdString();
    // Aggregates compare the 3000 rows of a without pulling every row. Table d is small, so its
    // rows are read whole.
    for (const QString& sql : {u"select count(*), sum(id), min(v), max(v) from a"_s,
                               u"select count(*), sum(id), min(v), max(v) from b"_s,
                               u"select id, v from d order by id"_s}) {
        EXPECT_EQ(Rows(two, sql), Rows(one, sql)) << sql.toStdString();
    }
    // These fixed counts keep two runs that both loaded nothing from passing as equal.
    EXPECT_EQ(Rows(one, u"select count(*) from a"_s), (QList<QStringList>{{u"3000"_s}}));
    EXPECT_EQ(Rows(one, u"select count(*) from b"_s), (QList<QStringList>{{u"196"_s}}));
}

// A workspace's sessions two at a time, with a missing session file between them: the same
// rows, log, standard error and exit status as one after the other.
TEST_F(SplitRunTest, WorkspaceSessionsSideBySideLoadAndTellWhatOneAtATimeDoes) {
    // Table b's second row is the one the target's check refuses.
    Exec(source, {u"create table a (id integer primary key, v text)"_s,
                  u"with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                  "2000) insert into a select i, 'a' || i from n"_s,
                  u"create table b (id integer primary key, v text)"_s,
                  u"insert into b values (1, 'b1'), (2, 'bad'), (3, 'b3')"_s});
    // Both sessions share these settings, and each adds its own source and destination table.
    const QByteArray common = "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                              "LoadType=0\r\n";
    const QString first = Session(u"a.uld"_s, common + "SourceTable=a\r\nDestTable=a\r\n");
    const QString second = Session(u"b.uld"_s, common + "SourceTable=b\r\nDestTable=b\r\n");
    const QString workspace = Path(u"all.txt"_s);
    // The workspace lists session paths one per line. A missing session sits between the two real
    // ones, so the run must go past it.
    test::WriteBytes(
        workspace,
        (first + u"\r\n"_s + Path(u"missing.uld"_s) + u"\r\n"_s + second + u"\r\n"_s).toUtf8());
    const QStringList create = {u"create table a (id integer primary key, v text)"_s,
                                u"create table b (id integer primary key, v text check (v <> "
                                "'bad'))"_s};
    const QString one = Target(u"one.db"_s, create);
    const QString two = Target(u"two.db"_s, create);
    // This works like Run, but it passes the workspace instead of a session. It also leaves the
    // exit status to the checks below.
    const auto run = [&](const QString& target, const QString& parallel, const QString& log) {
        Outcome outcome;
        outcome.Code = test::RunTarnwell(
            {u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s, u"source_database="_s + source,
             u"target_database="_s + target, u"workspace="_s + workspace, u"logfile="_s + Path(log),
             u"parallel="_s + parallel},
            dir.path(), &outcome.StdErr);
        static const QRegularExpression elapsed(u"Elapsed: [0-9:.]+"_s);
        for (QString line : test::ReadLogLines(Path(log))) {
            outcome.Log.append(line.replace(elapsed, u"Elapsed: -"_s));
        }
        return outcome;
    };

    const Outcome sequential = run(one, u"1"_s, u"one.log"_s);
    const Outcome sideBySide = run(two, u"2"_s, u"two.log"_s);

    EXPECT_EQ(sequential.Code, 1);
    EXPECT_EQ(sideBySide.Code, sequential.Code);
    EXPECT_EQ(sideBySide.StdErr, sequential.StdErr);
    EXPECT_EQ(sideBySide.Log, sequential.Log) << sideBySide.Log.join(u'\n').toStdString();
    // The missing session is reported on standard error, and the run still ends with the same
    // status both ways.
    EXPECT_TRUE(sequential.StdErr.contains(u"missing.uld not exists."_s))
        << sequential.StdErr.toStdString();
    for (const QString& sql : {u"select count(*), sum(id) from a"_s, u"select id, v from b"_s}) {
        EXPECT_EQ(Rows(two, sql), Rows(one, sql)) << sql.toStdString();
    }
    // A fixed count of a keeps two empty targets from passing as equal.
    EXPECT_EQ(Rows(two, u"select count(*) from a"_s), (QList<QStringList>{{u"2000"_s}}));
}

// One table with an integer key (with gaps, negatives and a NULL key) copied as four shards,
// four processes in a shuffled order, holds what one run loads.
TEST_F(SplitRunTest, FourShardsOfATableLoadWhatOneRunLoads) {
    // The keys are 7 times i for i from -50 to 950, skipping multiples of 13. That gives 1001
    // values less 77 multiples (i from -39 to 949), which is 924, plus the NULL-key row, for 925.
    // The key is declared int, not integer, so it is not SQLite's rowid, and SQLite accepts the
    // NULL.
    Exec(source, {u"create table k (id int primary key, v text)"_s,
                  u"with recursive n(i) as (select -50 union all select i + 1 from n where "
                  "i < 950) insert into k select i * 7, 'v' || i from n where i % 13 <> 0"_s,
                  u"insert into k values (null, 'no key')"_s});
    // The targets have no key, so nothing stops a row that two shards both load from appearing
    // twice.
    const QString create = u"create table k (id int, v text)"_s;
    const QString whole = Target(u"whole.db"_s, {create});
    const QString shards = Target(u"shards.db"_s, {create});
    const QString session =
        Session(u"k.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                            "SourceTable=k\r\nDestTable=k\r\nLoadType=0\r\n");

    // The unsplit run gets no extra parameters, and its target is the reference.
    ASSERT_EQ(Run(session, whole, {}, u"whole.log"_s).Code, 0);
    QStringList loaded;
    // The four shards load into the same target in a shuffled order. They also append to the same
    // shards.log, which the checks below read across all four runs.
    for (const QString& shard : {u"2/4"_s, u"0/4"_s, u"3/4"_s, u"1/4"_s}) {
        const Outcome outcome = Run(session, shards, {u"shard="_s + shard}, u"shards.log"_s);
        EXPECT_EQ(outcome.Code, 0) << shard.toStdString() << outcome.StdErr.toStdString();
    }

    // Ordering by both columns makes the comparison exact, including the NULL key row.
    const QString all = u"select id, v from k order by id, v"_s;
    EXPECT_EQ(Rows(shards, all), Rows(whole, all));
    EXPECT_EQ(Rows(whole, u"select count(*) from k"_s), (QList<QStringList>{{u"925"_s}}));
    // Each shard loaded a part: none of the four loaded everything.
    const QStringList log = test::ReadLogLines(Path(u"shards.log"_s));
    // Each of the four "records" lines shows a count from 200 to 299, so no shard loaded all 925
    // rows. The file is read directly, not through the masked Outcome log.
    EXPECT_EQ(log.filter(QRegularExpression(u"^2[0-9][0-9] records "_s)).size(), 4)
        << log.join(u'\n').toStdString();
    // The log names each shard's rows; NULL keys go to the first.
    EXPECT_EQ(log.filter(QRegularExpression(u"^Rows of shard [0-3]/4: "_s)).size(), 4);
    // Shard 0's rows are given by an upper bound on id together with "id is null". That places the
    // NULL-key row in shard 0.
    EXPECT_EQ(log.filter(QRegularExpression(u"^Rows of shard 0/4: \\(\"id\" < -?[0-9]+ or "
                                            "\"id\" is null\\)$"_s))
                  .size(),
              1)
        << log.join(u'\n').toStdString();
}

// A session of five tables copied as four shards: each shard copies the tables at its
// positions (from 0, modulo 4), and together they hold what one run loads.
TEST_F(SplitRunTest, FourShardsOfASessionCopyTheirTablesAndTogetherAll) {
    // Each of the five tables has two rows, one with a NULL v.
    QStringList fill;
    for (const QString& table : {u"t0"_s, u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s}) {
        fill << u"create table %1 (id integer primary key, v text)"_s.arg(table)
             << u"insert into %1 values (1, '%1'), (2, null)"_s.arg(table);
    }
    Exec(source, fill);
    // All five items map to tables to be created, so each target ends with only the tables its
    // runs made.
    const QString session = Session(
        u"five.ula"_s, "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                       "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=t0,t1,t2,t3,t4\r\n"
                       "DestSchema=\r\nLoadType=0\r\nTableMaps=-1;t0;To Be Created|"
                       "-1;t1;To Be Created|-1;t2;To Be Created|-1;t3;To Be Created|"
                       "-1;t4;To Be Created\r\n");
    // Both targets start with no tables.
    const QString whole = Target(u"whole.db"_s);
    const QString shards = Target(u"shards.db"_s);

    ASSERT_EQ(Run(session, whole, {}, u"whole.log"_s).Code, 0);
    // Shard 0 of 4 takes the positions 0 and 4, because 4 modulo 4 is 0. That is tables t0 and t4,
    // loaded two at a time.
    const Outcome first = Run(session, shards, {u"shard=0/4"_s, u"parallel=2"_s}, u"0.log"_s);
    EXPECT_EQ(first.Code, 0) << first.StdErr.toStdString();
    EXPECT_EQ(Rows(shards, u"select name from sqlite_master where type = 'table' order by 1"_s),
              (QList<QStringList>{{u"t0"_s}, {u"t4"_s}}));
    EXPECT_TRUE(first.Log.contains(u"Total 2 tables"_s)) << first.Log.join(u'\n').toStdString();
    // The other shards, in a shuffled order, create t3, t1 and t2 in the same target.
    for (const QString& shard : {u"3/4"_s, u"1/4"_s, u"2/4"_s}) {
        EXPECT_EQ(Run(session, shards, {u"shard="_s + shard}, u"rest.log"_s).Code, 0)
            << shard.toStdString();
    }

    const QString tables = u"select name from sqlite_master where type = 'table' order by 1"_s;
    // The table list and each table's rows must match the unsplit run.
    EXPECT_EQ(Rows(shards, tables), Rows(whole, tables));
    for (const QString& table : {u"t0"_s, u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s}) {
        const QString rows = u"select id, v from %1 order by id"_s.arg(table);
        EXPECT_EQ(Rows(shards, rows), Rows(whole, rows)) << table.toStdString();
    }
}

// Values outside their ranges, and a key-range shard that would replace the table, are refused
// with their messages: nothing is loaded.
TEST_F(SplitRunTest, BadSplitsAreRefusedWithTheirMessages) {
    // Table k has an integer primary key, and n has no key at all. This gives the key-range split
    // one table it can use and one it cannot.
    Exec(source,
         {u"create table k (id integer primary key, v text)"_s, u"insert into k values (1, 'x')"_s,
          u"create table n (v text)"_s, u"insert into n values ('x')"_s});
    const QByteArray common = "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n";
    const QString append =
        Session(u"k.uld"_s, common + "SourceTable=k\r\nDestTable=k\r\nLoadType=0\r\n");
    // LoadType=1 is the load the expected message names as Replace.
    const QString replace =
        Session(u"kr.uld"_s, common + "SourceTable=k\r\nDestTable=k\r\nLoadType=1\r\n");
    const QString noKey =
        Session(u"n.uld"_s, common + "SourceTable=n\r\nDestTable=n\r\nLoadType=0\r\n");
    // These range texts end every invalid-value message below.
    const QString shardRange = u" (valid: i/n with n from 1 to 1000000 and i from 0 to n-1)"_s;
    const QString parallelRange = u" (valid: a whole number from 1 to 64)"_s;
    struct Case {
        QString session;
        QString parameter;
        QString message;
    };
    // The cases are 0 and 65, just outside 1 to 64; "two", which is not a whole number; 4/4 with i
    // equal to n; a negative i; n of 0; and a shard with no slash. The last two are a replacing
    // load and a table with no key.
    const Case cases[] = {
        {append, u"parallel=0"_s, u"Invalid value of parallel: 0"_s + parallelRange},
        {append, u"parallel=65"_s, u"Invalid value of parallel: 65"_s + parallelRange},
        {append, u"parallel=two"_s, u"Invalid value of parallel: two"_s + parallelRange},
        {append, u"shard=4/4"_s, u"Invalid value of shard: 4/4"_s + shardRange},
        {append, u"shard=-1/4"_s, u"Invalid value of shard: -1/4"_s + shardRange},
        {append, u"shard=1/0"_s, u"Invalid value of shard: 1/0"_s + shardRange},
        {append, u"shard=3"_s, u"Invalid value of shard: 3"_s + shardRange},
        {replace, u"shard=1/2"_s,
         u"In KeyRangeShard.Apply, shard=1/2 cannot run with the load type Replace: each shard "
         "would empty the table and delete the rows of the others. Load the shards with "
         "Append."_s},
        {noKey, u"shard=0/2"_s,
         u"In KeyRangeShard.Apply, shard=0/2 splits one table by its integer primary key: table "
         "n has no primary key of one integer column."_s},
    };
    for (const Case& c : cases) {
        // Each case makes target.db with both tables before its run, so the count below sees only
        // that case's rows.
        const QString target =
            Target(u"target.db"_s, {u"create table k (id integer primary key, v text)"_s,
                                    u"create table n (v text)"_s});
        const Outcome outcome = Run(c.session, target, {c.parameter}, u"run.log"_s);
        EXPECT_EQ(outcome.Code, 1) << c.parameter.toStdString();
        // The message must open standard error, after "[error]" and a tab, and end its line.
        EXPECT_TRUE(outcome.StdErr.startsWith(u"[error]\t"_s + c.message + u'\n'))
            << c.parameter.toStdString() << ": " << outcome.StdErr.toStdString();
        // The sum of both tables' counts is 0: no case loaded a row into either table.
        EXPECT_EQ(Rows(target, u"select (select count(*) from k) + (select count(*) from n)"_s),
                  (QList<QStringList>{{u"0"_s}}))
            << c.parameter.toStdString();
    }
}

} // namespace
} // namespace tarnwell

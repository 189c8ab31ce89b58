#include "access/Connection.h"
#include "support/FileSizeLimit.h"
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

// What a command-line run tells on standard error and by its exit status, run by the tarnwell
// executable between two SQLite files.
class RunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = Path(u"source.db"_s);
        target = Path(u"target.db"_s);
        test::WriteBytes(source, QByteArray());
        test::WriteBytes(target, QByteArray());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    static void Exec(const QString& database, const QStringList& statements) {
        ExecOnSqliteFile(database, statements);
    }

    static QList<QStringList> Rows(const QString& database, const QString& sql) {
        return SqliteFileRows(database, sql);
    }

    QString Session(const QString& name, const QByteArray& lines) {
        const QString path = Path(name);
        test::WriteBytes(path, "[Load]\r\n" + lines);
        return path;
    }

    // A session that copies the source table t into the target table of that name.
    QString CopySession(const QByteArray& extra = QByteArray()) {
        return Session(u"copy.uld"_s, "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                      "DestType=Table\r\nSourceTable=t\r\nDestTable=t\r\n" +
                                          extra);
    }

    QStringList Arguments(const QString& session, const QString& logFile,
                          const QStringList& extra = {}) const {
        QStringList args{u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                         u"source_database="_s + source, u"target_database="_s + target,
                         u"session="_s + session};
        args += extra;
        if (!logFile.isEmpty()) {
            args.append(u"logfile="_s + logFile);
        }
        return args;
    }

    int Run(const QString& session, const QString& logFile = QString(),
            const QStringList& extra = {}) {
        const int code = test::RunTarnwell(Arguments(session, logFile, extra), dir.path(), &stdErr);
        EXPECT_GE(code, 0) << "tarnwell did not end: " << stdErr.toStdString();
        return code;
    }

    QStringList StdErrLines() const { return stdErr.split(u'\n', Qt::SkipEmptyParts); }

    QTemporaryDir dir;
    QString source;
    QString target;
    QString stdErr;
};

// 100 rows of which every eighth has no name, which the target refuses.
void FillWithRefusedRows(const QString& source, const QString& target) {
    access::Connection s(u"SQLite"_s);
    s.SetDatabase(source);
    s.Open();
    s.ExecSql(u"create table t (id integer, name text)"_s);
    s.ExecSql(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
              u"insert into t select i, case when i % 8 = 0 then null else 'n' || i end "
              u"from n"_s);
    access::Connection t(u"SQLite"_s);
    t.SetDatabase(target);
    t.Open();
    t.ExecSql(u"create table t (id integer primary key, name text not null)"_s);
}

// Refused rows and a missing table end the run with exit status 1 and say so on standard error,
// whether or not there is a log file: the first row errors, how many more the log holds, one
// line for the item and the closing line.
TEST_F(RunOutcomeTest, RefusedRowsAndAMissingTableAreToldOnStandardError) {
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with a log file" : "without a log file");
        SetUp();
        FillWithRefusedRows(source, target);
        const QString log = withLog ? Path(u"run.log"_s) : QString();
        QFile::remove(log);

        EXPECT_EQ(Run(CopySession("LoadType=0\r\n"), log), 1);

        const QStringList lines = StdErrLines();
        const QString badFile = Path(u"Documents/Tarnwell/t_bad.csv"_s);
        EXPECT_EQ(stdErr.count(u"NOT NULL constraint failed"_s), 5) << stdErr.toStdString();
        // Each row error names its row (every eighth has no name); the log's line does not.
        QStringList rowLines = lines.filter(u"[error]\tRow "_s);
        for (QString& line : rowLines) {
            line = line.section(u':', 0, 0);
        }
        EXPECT_EQ(rowLines,
                  (QStringList{u"[error]\tRow 8"_s, u"[error]\tRow 16"_s, u"[error]\tRow 24"_s,
                               u"[error]\tRow 32"_s, u"[error]\tRow 40"_s}))
            << stdErr.toStdString();
        ASSERT_GE(lines.size(), 3) << stdErr.toStdString();
        EXPECT_EQ(lines[lines.size() - 3], withLog ? u"\u2026 7 more row errors in the log"_s
                                                   : u"\u2026 7 more row errors (no log file)"_s);
        EXPECT_EQ(lines[lines.size() - 2],
                  u"tarnwell: t -> \"t\": Partly, 88 rows loaded, 12 refused (bad-row file: "_s +
                      badFile + u")"_s);
        EXPECT_EQ(lines.last(), u"tarnwell: 0 of 1 items failed, 1 partly loaded"_s);
        EXPECT_EQ(Rows(target, u"select count(*) from t"_s), (QList<QStringList>{{u"88"_s}}));
        if (withLog) {
            // The log has every refused row.
            EXPECT_EQ(QString::fromUtf8(test::ReadBytes(log)).count(u"Write Data Error"_s), 12);
            EXPECT_FALSE(QString::fromUtf8(test::ReadBytes(log)).contains(u"[error]\tRow "_s));
        }

        EXPECT_EQ(Run(Session(u"missing.uld"_s,
                              "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                              "SourceTable=t\r\nDestTable=none\r\nLoadType=0\r\n"),
                      log),
                  1);
        // The session cannot load its destination: no item runs.
        EXPECT_EQ(StdErrLines(),
                  (QStringList{u"[error]\tno such table: none"_s, u"tarnwell: the run failed"_s}));
    }
}

// Rows the rows selection skips are told beside the loaded and refused ones, so that the counts
// add up to the source's rows.
TEST_F(RunOutcomeTest, RowsTheSelectionSkipsAreCountedOnStandardError) {
    FillWithRefusedRows(source, target);
    // Rows 11 to 60: rows 16, 24, 32, 40, 48 and 56 have no name.
    EXPECT_EQ(Run(CopySession("LoadType=0\r\nLoadRowsType=Part\r\nLoadRows=50\r\n"
                              "SkipRows=10\r\n"),
                  QString()),
              1);
    const QStringList lines = StdErrLines();
    ASSERT_GE(lines.size(), 2) << stdErr.toStdString();
    EXPECT_EQ(lines[lines.size() - 2],
              u"tarnwell: t -> \"t\": Partly, 44 rows loaded, 6 refused, 10 skipped (bad-row "
              u"file: "_s +
                  Path(u"Documents/Tarnwell/t_bad.csv"_s) + u")"_s);
}

// A run whose every item succeeded prints nothing on standard error, and an unattended run
// leaves the window's recent lists alone.
TEST_F(RunOutcomeTest, ASuccessfulRunIsSilentAndLeavesTheRecentListsAlone) {
    Exec(source, {u"create table t (id integer, name text)"_s,
                  u"insert into t values (1, 'a'), (2, 'b')"_s});
    Exec(target, {u"create table t (id integer, name text)"_s});
    const QString session = CopySession("LoadType=1\r\n");
    EXPECT_EQ(Run(session), 0);
    EXPECT_EQ(stdErr, QString());
    EXPECT_EQ(Rows(target, u"select count(*) from t"_s), (QList<QStringList>{{u"2"_s}}));
    const QString settings =
        QString::fromUtf8(test::ReadBytes(Path(u"config/Tarnwell/settings.ini"_s)));
    EXPECT_FALSE(settings.contains(u"copy.uld"_s)) << settings.toStdString();
}

// A load type that is none (a text, an unknown number) was taken for "Append" and duplicated
// rows: the session is refused, naming the valid values, and the target is untouched.
TEST_F(RunOutcomeTest, AnUnknownLoadTypeIsRefused) {
    Exec(source, {u"create table t (id integer, name text)"_s, u"insert into t values (1, 'a')"_s});
    Exec(target, {u"create table t (id integer, name text)"_s, u"insert into t values (9, 'z')"_s});
    for (const QByteArray& stored : {QByteArray("Upsert"), QByteArray("7"), QByteArray("-1")}) {
        SCOPED_TRACE(stored.constData());
        EXPECT_EQ(Run(CopySession("LoadType=" + stored + "\r\n")), 1);
        EXPECT_TRUE(stdErr.contains(u"LoadType="_s + QString::fromLatin1(stored) +
                                    u" is not a load type; valid values: 0 (Append), 1 "
                                    u"(Replace), 2 (Update), 3 (Upsert), 4 (Struct Only)."_s))
            << stdErr.toStdString();
        EXPECT_EQ(Rows(target, u"select id from t"_s), (QList<QStringList>{{u"9"_s}}));
    }
}

// The sample session runs again and again: the tables it created the first time are loaded by
// their column names the second time.
TEST_F(RunOutcomeTest, TheSampleSessionRunsTwice) {
    const QString samples = QStringLiteral(TARNWELL_TEST_DATA "/../../samples/");
    for (const QString& name : {u"demo-source.sql"_s, u"demo.ula"_s}) {
        ASSERT_TRUE(QFile::copy(samples + name, Path(name))) << name.toStdString();
    }
    const QStringList sides{u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                            u"source_database="_s + source, u"target_database="_s + target};
    ASSERT_EQ(test::RunTarnwell(sides + QStringList{u"source_sql="_s + Path(u"demo-source.sql"_s)},
                                dir.path(), &stdErr),
              0)
        << stdErr.toStdString();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(test::RunTarnwell(sides + QStringList{u"session="_s + Path(u"demo.ula"_s),
                                                        u"logfile="_s + Path(u"demo.log"_s)},
                                    dir.path(), &stdErr),
                  0)
            << stdErr.toStdString();
        EXPECT_EQ(stdErr, QString());
        EXPECT_EQ(Rows(target, u"select count(*) from customers"_s),
                  (QList<QStringList>{{u"3"_s}}));
        EXPECT_EQ(Rows(target, u"select count(*) from orders"_s), (QList<QStringList>{{u"4"_s}}));
    }
}

// SIGTERM or SIGINT during a long copy: the run stops at the next row, rolls back its open
// block, says in the log how many rows were committed (exactly those in the target) and exits
// as the shell reports the signal.
TEST_F(RunOutcomeTest, ASignalEndsTheCopyWithItsCommittedRowsTold) {
    Exec(source, {u"create table t (id integer, name text)"_s,
                  u"with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                  u"300000) insert into t select i, 'row ' || i from n"_s});
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Exec(target, {u"drop table if exists t"_s, u"create table t (id integer, name text)"_s});
        const QString log = Path(u"run.log"_s);
        QFile::remove(log);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, Path(u"config"_s));
        env.remove(u"DISPLAY"_s);
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(TARNWELL_EXE), Arguments(CopySession("LoadType=0\r\n"), log));
        ASSERT_TRUE(run.waitForStarted());

        // Signalled once the first rows are committed (the target is busy now and then).
        QElapsedTimer waited;
        waited.start();
        int committed = 0;
        while (committed == 0 && waited.elapsed() < 30000 && run.state() == QProcess::Running) {
            QThread::msleep(20);
            try {
                committed = Rows(target, u"select count(*) from t"_s).value(0).value(0).toInt();
            } catch (const std::exception&) {
            }
        }
        ASSERT_GT(committed, 0) << "the copy did not get going";
        ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), signal), 0);
        ASSERT_TRUE(run.waitForFinished(30000));

        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 128 + signal);
        const QString text = QString::fromUtf8(test::ReadBytes(log));
        const QRegularExpressionMatch line =
            QRegularExpression(u"Interrupted: (\\d+) rows committed\\r\\n"_s).match(text);
        ASSERT_TRUE(line.hasMatch()) << text.toStdString();
        EXPECT_EQ(Rows(target, u"select count(*) from t"_s),
                  (QList<QStringList>{{line.captured(1)}}));
        EXPECT_LT(line.captured(1).toInt(), 300000);
        // The summary follows.
        EXPECT_TRUE(
            text.mid(line.capturedEnd()).contains(u"Total Convert Records: "_s + line.captured(1)))
            << text.toStdString();
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(err.contains(u"tarnwell: t -> \"t\": Failed, "_s + line.captured(1) +
                                 u" rows loaded: Interrupted: "_s + line.captured(1) +
                                 u" rows committed"_s))
            << err.toStdString();
        EXPECT_TRUE(err.endsWith(u"tarnwell: interrupted by "_s +
                                 (signal == SIGTERM ? u"SIGTERM"_s : u"SIGINT"_s) +
                                 u"; 1 of 1 items failed, 0 partly loaded\n"_s))
            << err.toStdString();
    }
}

// A log file on a full disk: the run ends with exit status 1 and the file's path and the
// system's message on standard error, once; a "Replace" target keeps its rows.
TEST_F(RunOutcomeTest, ALogFileThatCannotBeWrittenIsNamedOnStandardError) {
    if (!QFileInfo::exists(u"/dev/full"_s)) {
        TARNWELL_SKIP_OR_FAIL() << "no /dev/full";
    }
    Exec(source, {u"create table t (id integer, name text)"_s, u"insert into t values (1, 'a')"_s});
    Exec(target, {u"create table t (id integer, name text)"_s, u"insert into t values (9, 'z')"_s});
    EXPECT_EQ(Run(CopySession("LoadType=1\r\n"), u"/dev/full"_s), 1);
    const QString message = u"Cannot write \"/dev/full\": No space left on device (I/O error 28)"_s;
    EXPECT_EQ(stdErr.count(message), 1) << stdErr.toStdString();
    EXPECT_TRUE(stdErr.endsWith(u"tarnwell: the run failed\n"_s)) << stdErr.toStdString();
    EXPECT_EQ(Rows(target, u"select id from t"_s), (QList<QStringList>{{u"9"_s}}));
}

// A script or a bad-row file that hits the file size limit fails the item with the file's path
// on standard error; a cut script is not left as if it were whole.
TEST_F(RunOutcomeTest, FilesThatCannotBeWrittenFailTheItem) {
    // Every row is refused by the target (no name), so the target stays below the limit while
    // the bad-row file and the script grow beyond it.
    Exec(source, {u"create table t (id integer, name text, pad text)"_s,
                  u"with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                  u"3000) insert into t select i, null, printf('%0100d', i) from n"_s});
    Exec(target, {u"create table t (id integer primary key, name text not null, pad text)"_s});
    const QString script = Path(u"out.sql"_s);
    struct Case {
        const char* label;
        QByteArray session;
        QString file;
    };
    const Case cases[] = {
        {"script", "LoadType=0\r\nSaveToSqlFile=" + script.toUtf8() + "\r\n", script},
        {"bad-row file", "LoadType=0\r\nErrorsToAllow=0\r\n",
         Path(u"Documents/Tarnwell/t_bad.csv"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int code = 0;
        {
            // Inherited by the run; the databases stay below the limit.
            const test::TFileSizeLimit limit(64 * 1024);
            code = Run(CopySession(c.session));
        }
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(stdErr.contains(u"\""_s + c.file + u"\": File too large (I/O error 27)"_s))
            << stdErr.toStdString();
        EXPECT_TRUE(stdErr.contains(u"tarnwell: t -> \"t\": Failed, "_s)) << stdErr.toStdString();
        EXPECT_TRUE(stdErr.endsWith(u"tarnwell: 1 of 1 items failed, 0 partly loaded\n"_s))
            << stdErr.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_TRUE(QFileInfo::exists(script + u".incomplete"_s));
}

// 200 rows of every kind of value: NULLs, '', 38-digit numbers (as text: SQLite keeps a decimal
// of that size as a double), decimals, binary data, time stamps with fractions and doubles.
void FillForVerification(const QString& source, const QString& target) {
    const QString table = u"create table t (id integer primary key, amount varchar(40), "
                          u"price numeric(12,2), name text, data blob, stamp timestamp, "
                          u"ratio real)"_s;
    access::Connection s(u"SQLite"_s);
    s.SetDatabase(source);
    s.Open();
    s.ExecSql(table);
    s.ExecSql(
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        u"insert into t select i, case when i % 7 = 0 then null else "
        u"'123456789012345678901234567890123456' || printf('%02d', i % 100) end, "
        u"case when i % 9 = 0 then null else i * 1.25 end, "
        u"case when i % 5 = 0 then '' when i % 6 = 0 then null else 'n' || i end, "
        u"case when i % 4 = 0 then null else cast(x'00ff' || randomblob(3) as blob) end, "
        u"case when i % 11 = 0 then null else '2024-02-29 13:45:59.' || printf('%06d', i * 7919 "
        u"% 1000000) end, case when i % 3 = 0 then null else i / 7.0 end from n"_s);
    access::Connection t(u"SQLite"_s);
    t.SetDatabase(target);
    t.Open();
    t.ExecSql(table);
}

QString ReadLog(const QString& file) {
    return QString::fromUtf8(test::ReadBytes(file));
}

// An equal copy verifies, by the session's key or by the parameter, after the load and on its
// own; a copy changed afterwards fails the verify-only run, naming the column or the counts.
TEST_F(RunOutcomeTest, AnEqualCopyVerifiesAndAChangedCopyFails) {
    FillForVerification(source, target);
    const QString log = Path(u"run.log"_s);
    const QString verified = u"Verified: 200 rows, 7 columns, checksums equal"_s;

    EXPECT_EQ(Run(CopySession("LoadType=1\r\nVerify=1\r\n"), log), 0) << stdErr.toStdString();
    EXPECT_EQ(stdErr, QString());
    EXPECT_EQ(ReadLog(log).count(verified), 1) << ReadLog(log).toStdString();

    const QString session = CopySession("LoadType=1\r\n");
    EXPECT_EQ(Run(session, log, {u"verify=only"_s}), 0) << stdErr.toStdString();
    EXPECT_EQ(ReadLog(log).count(verified), 2) << ReadLog(log).toStdString();
    // Only compared: nothing was loaded again.
    EXPECT_EQ(ReadLog(log).count(u"Start Convert"_s), 2);

    Exec(target, {u"update t set name = 'changed' where id = 42"_s});
    EXPECT_EQ(Run(session, log, {u"verify=only"_s}), 1);
    const QStringList lines = StdErrLines();
    ASSERT_EQ(lines.size(), 2) << stdErr.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"tarnwell: t -> \"t\": Failed, 0 rows loaded: Verification "
                                    u"failed: column name differs (source checksum "_s))
        << stdErr.toStdString();
    // The key of the changed row is found by its key range.
    EXPECT_TRUE(lines[0].endsWith(u"); first differing key: id=42"_s)) << stdErr.toStdString();
    EXPECT_EQ(lines[1], u"tarnwell: 1 of 1 items failed, 0 partly loaded"_s);

    Exec(target, {u"update t set name = 'n42' where id = 42"_s, u"delete from t where id = 9"_s});
    EXPECT_EQ(Run(session, log, {u"verify=only"_s}), 1);
    EXPECT_TRUE(stdErr.contains(u"Verification failed: the destination holds 199 rows, the "
                                u"source selection 200; first differing key: id=9 (not in the "
                                u"destination)"_s))
        << stdErr.toStdString();
}

// A target that changes one value of one row while the rows load fails the verification: the
// item is "Failed", the column is named on standard error and the exit status is 1.
TEST_F(RunOutcomeTest, ATriggerThatRewritesOneValueFailsTheVerification) {
    FillForVerification(source, target);
    Exec(target, {u"create trigger bump after insert on t when new.id = 8 begin "
                  u"update t set price = price + 1 where id = 8; end"_s});
    const QString log = Path(u"run.log"_s);
    EXPECT_EQ(Run(CopySession("LoadType=1\r\n"), log, {u"verify=1"_s}), 1);
    const QStringList lines = StdErrLines();
    ASSERT_EQ(lines.size(), 2) << stdErr.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"tarnwell: t -> \"t\": Failed, 200 rows loaded: "
                                    u"Verification failed: column price differs (source "
                                    u"checksum "_s))
        << stdErr.toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"); first differing key: id=8"_s)) << stdErr.toStdString();
    EXPECT_EQ(lines[1], u"tarnwell: 1 of 1 items failed, 0 partly loaded"_s);
    EXPECT_TRUE(ReadLog(log).contains(u"Verification failed: column price differs"_s));

    // Without the trigger the same load verifies.
    Exec(target, {u"drop trigger bump"_s});
    EXPECT_EQ(Run(CopySession("LoadType=1\r\n"), log, {u"verify=1"_s}), 0) << stdErr.toStdString();
}

// Only a table that was empty can be compared after an Append: one that held rows is told as
// not verified, and the run is not failed for it.
TEST_F(RunOutcomeTest, AnAppendIntoATableThatHeldRowsIsNotVerified) {
    FillForVerification(source, target);
    const QString log = Path(u"run.log"_s);
    const QString session = CopySession("LoadType=0\r\n");
    EXPECT_EQ(Run(session, log, {u"verify=1"_s}), 0) << stdErr.toStdString();
    EXPECT_TRUE(ReadLog(log).contains(u"Verified: 200 rows, 7 columns, checksums equal"_s));

    // The rows loaded first move aside, so the second load's keys are free.
    Exec(target, {u"update t set id = id + 1000"_s});
    EXPECT_EQ(Run(session, log, {u"verify=1"_s}), 0) << stdErr.toStdString();
    EXPECT_TRUE(ReadLog(log).contains(u"not verified: the table held 200 rows before the Append"_s))
        << ReadLog(log).toStdString();
    EXPECT_EQ(ReadLog(log).count(u"Verified: "_s), 1);
    EXPECT_EQ(Rows(target, u"select count(*) from t"_s), (QList<QStringList>{{u"400"_s}}));
}

// An Update and an Upsert are compared by their key: the source's rows against the rows of the
// same keys in the destination, which holds other rows besides (ids 201 to 250) and, before the
// load, only the ids from 101 (an Update does not reach ids 1 to 100). A target that rewrites one
// updated value fails the comparison with the column and the key named.
TEST_F(RunOutcomeTest, UpdateAndUpsertAreVerifiedByTheirKey) {
    struct Case {
        const char* LoadType;
        QString Verified;
    };
    const Case cases[] = {
        {"2", u"Verified: 100 rows by their key id, 7 columns, checksums equal (not compared: "
              u"100 rows of the source selection whose key the destination does not hold, 50 "
              u"other rows of the destination)"_s},
        {"3", u"Verified: 200 rows by their key id, 7 columns, checksums equal (not compared: 50 "
              u"other rows of the destination)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LoadType);
        SetUp();
        FillForVerification(source, target);
        const QString fill =
            u"with recursive n(i) as (select 101 union all select i + 1 from n "
            u"where i < 250) insert into t (id, name) select i, 'old' || i from n"_s;
        Exec(target, {fill});
        const QString log = Path(u"run.log"_s);
        QFile::remove(log);
        const QString session =
            CopySession("LoadType=" + QByteArray(c.LoadType) + "\r\nUpdateKey=id\r\n");

        EXPECT_EQ(Run(session, log, {u"verify=1"_s}), 0) << stdErr.toStdString();
        EXPECT_EQ(ReadLog(log).count(c.Verified), 1) << ReadLog(log).toStdString();
        EXPECT_EQ(Run(session, log, {u"verify=only"_s}), 0) << stdErr.toStdString();
        EXPECT_EQ(ReadLog(log).count(c.Verified), 2) << ReadLog(log).toStdString();

        Exec(target, {u"delete from t"_s, fill,
                      u"create trigger bump after update on t when new.id = 150 begin "
                      u"update t set price = price + 1 where id = 150; end"_s});
        EXPECT_EQ(Run(session, log, {u"verify=1"_s}), 1);
        const QStringList lines = StdErrLines();
        ASSERT_EQ(lines.size(), 2) << stdErr.toStdString();
        EXPECT_TRUE(lines[0].startsWith(u"tarnwell: t -> \"t\": Failed, 200 rows loaded: "
                                        u"Verification failed: column price differs (source "
                                        u"checksum "_s))
            << stdErr.toStdString();
        // An Update's line ends with how many rows it updated.
        EXPECT_TRUE(lines[0].contains(u"); first differing key: id=150"_s)) << stdErr.toStdString();
    }
}

} // namespace
} // namespace tarnwell

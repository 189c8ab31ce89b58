/*
 * Runs the tarnwell executable as a child process, with a private temporary folder for its home
 * and settings, and checks its exit code, log file, standard output and standard error.
 * CommandLineTest supplies the run and its captured output. SqlJobTest adds two empty SQLite
 * files, the parameters that log on to them, and a script file. ErrorEntries and ErrorEntriesOfLog
 * turn standard error and the log into comparable lists of error entries, so one run's two outputs
 * can be checked against each other. Tests that loop over cases call SetUp again so each case
 * starts from empty databases.
 */
#include "access/Connection.h"
#include "app/CmdLineHelp.h"
#include "app/DBKinds.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Runs the tarnwell executable as a scheduled job would: no display, private settings.
class CommandLineTest : public ::testing::Test {
protected:
    // stdErr and stdOut are overwritten by each call. A code of -1 means the run did not end; it
    // is reported as a failure and still returned.
    int Run(const QStringList& args) {
        const int code = test::RunTarnwell(args, dir.path(), &stdErr, &stdOut);
        EXPECT_NE(code, -1) << "tarnwell did not end";
        return code;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString stdErr;
    QString stdOut;
};

// The error entries a run printed on standard error: each "[error]\t" or "[fatal]\t" line with
// the untagged lines after it joined by CR LF, as the log file keeps a message of many lines.
// The outcome lines ("tarnwell: ...", "… N more row errors ...") are no part of an entry.
QStringList ErrorEntries(const QString& stdErr) {
    // Example: the lines "[error]\tA", "more", "[info]\tB", "x" give the single entry
    // "[error]\tA\r\nmore". The "[info]" line ends the entry, so "x" joins nothing.
    QStringList entries;
    bool inEntry = false;
    for (const QString& line : stdErr.split(u'\n', Qt::SkipEmptyParts)) {
        // Outcome lines start with "tarnwell: " or the ellipsis character U+2026. They never join
        // an entry, even when they follow one directly.
        const bool outcome = line.startsWith(u"tarnwell: "_s) || line.startsWith(u'\u2026');
        if (line.startsWith(u"[error]\t"_s) || line.startsWith(u"[fatal]\t"_s)) {
            entries.append(line);
            inEntry = true;
        } else if (inEntry && !outcome && !line.startsWith(u'[')) {
            entries.last() += u"\r\n"_s + line;
        } else {
            inEntry = false;
        }
    }
    return entries;
}

// Keeps only the error and fatal entries of the log, in their order, so they can be compared with
// ErrorEntries of the same run.
QStringList ErrorEntriesOfLog(const QStringList& log) {
    QStringList entries;
    for (const QString& entry : log) {
        if (entry.startsWith(u"[error]\t"_s) || entry.startsWith(u"[fatal]\t"_s)) {
            entries.append(entry);
        }
    }
    return entries;
}

TEST_F(CommandLineTest, LogFileOnlyReportsTheMissingLogonAndFails) {
    // A log file parameter alone gives no logon, so the run fails with 1. The anchored pattern
    // then requires the file to hold exactly one timestamped error line ending in CR LF.
    EXPECT_EQ(Run({u"logfile="_s + Path(u"x.log"_s)}), 1);
    const QByteArray bytes = test::ReadBytes(Path(u"x.log"_s));
    EXPECT_TRUE(
        QRegularExpression(
            u"^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] \\[error\\]\\tCan not "
            "logon Source DB, no cmd params, no ini values\\.\\r\\n$"_s)
            .match(QString::fromUtf8(bytes))
            .hasMatch())
        << bytes.toStdString();
}

TEST_F(CommandLineTest, AnyParameterTakesTheCommandLinePathWithoutADisplay) {
    // Without a display a window could not open; the run must end on its own.
    EXPECT_EQ(Run({u"not-a-known-key"_s}), 1);
    EXPECT_FALSE(stdErr.contains(u"display"_s, Qt::CaseInsensitive)) << stdErr.toStdString();
}

// Two empty SQLite files (a valid empty database each) and a script for them.
class SqlJobTest : public CommandLineTest {
protected:
    void SetUp() override {
        source = Path(u"a.db"_s);
        target = Path(u"b.db"_s);
        // Writing empty bytes also resets a file left by an earlier case, which the loop tests
        // rely on when they call SetUp again.
        test::WriteBytes(source, QByteArray());
        test::WriteBytes(target, QByteArray());
    }
    // The order matters to callers: index 3 is target_database, and the log file comes last so
    // that it can be dropped with removeLast.
    QStringList Sides() const {
        return {u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                u"source_database="_s + source, u"target_database="_s + target,
                u"logfile="_s + Path(u"run.log"_s)};
    }
    QString Script(const QByteArray& text) {
        const QString path = Path(u"job.sql"_s);
        test::WriteBytes(path, text);
        return path;
    }
    // The rows of a query on an SQLite file, read through the data-access layer.
    static QList<QStringList> Rows(const QString& database, const QString& sql) {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database);
        connection.Open();
        return QueryRows(connection, sql);
    }
    // The tables of an SQLite file.
    static QStringList Tables(const QString& database) {
        QStringList names;
        for (const QStringList& row :
             Rows(database, u"select name from sqlite_master where type='table' order by name"_s)) {
            names.append(row.first());
        }
        return names;
    }
    QStringList Log() const { return test::ReadLogLines(Path(u"run.log"_s)); }

    QString source;
    QString target;
};

// "sql=" acts like "source_sql=". Each case checks that only its own side gets the table and that
// the other side stays empty.
TEST_F(SqlJobTest, EachSqlParameterRunsOnItsSide) {
    struct Case {
        QString param;
        bool onSource;
    };
    const Case cases[] = {{u"dest_sql="_s, false}, {u"source_sql="_s, true}, {u"sql="_s, true}};
    for (const Case& c : cases) {
        SetUp();
        // The log is removed so the three-line count covers this case's run only.
        QFile::remove(Path(u"run.log"_s));
        const QString script = Script("create table t(id integer primary key, name varchar(20));\n"
                                      "insert into t values(1,'x');\n");
        EXPECT_EQ(Run(Sides() << c.param + script), 0) << c.param.toStdString();
        EXPECT_EQ(Tables(c.onSource ? source : target), QStringList{u"t"_s});
        EXPECT_TRUE(Tables(c.onSource ? target : source).isEmpty());
        const QStringList log = Log();
        // The log holds a start line, one line the test does not check, and an end line.
        ASSERT_EQ(log.size(), 3);
        EXPECT_EQ(log[0], u"[info]\tstart execute sql."_s);
        EXPECT_EQ(log[2], u"[info]\tend execute sql."_s);
    }
}

TEST_F(SqlJobTest, FailingStatementStopsTheScriptAndFailsTheRun) {
    const QString script = Script("create table t1(a int);\ninsert into nowhere values(1);\n"
                                  "create table t2(a int);\n");
    EXPECT_EQ(Run(Sides() << u"dest_sql="_s + script), 1);
    // The script stops at the failing insert: t1 exists and t2 was never made. The end line is
    // still logged after the error.
    EXPECT_EQ(Tables(target), QStringList{u"t1"_s});
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[2].startsWith(u"[error]\texception: "_s) &&
                log[2].contains(u"no such table: nowhere"_s))
        << log[2].toStdString();
    EXPECT_EQ(log[3], u"[info]\tend execute sql."_s);
}

TEST_F(SqlJobTest, UnclosedCommentFailsTheRunAndNothingAfterItRuns) {
    const QString script = Script("create table t1(a int);\ncreate table t2(begin int);\n"
                                  "/* no end\ncreate table t3(a int);\n");
    EXPECT_EQ(Run(Sides() << u"dest_sql="_s + script), 1);
    // The statements before the unclosed comment run first, so t1 and t2 exist. The column named
    // "begin" opens no body.
    EXPECT_EQ(Tables(target), (QStringList{u"t1"_s, u"t2"_s}));
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[2], u"[error]\texception: Comment \"/*\" on line 3 is not closed."_s);
    EXPECT_EQ(log[3], u"[info]\tend execute sql."_s);
}

TEST_F(SqlJobTest, AmpersandReachesTheDatabaseAsWritten) {
    struct Case {
        QByteArray script;
        QStringList rowsLeft; // flags:note, by flags
    };
    // The rows hold flags 1, 4, 5 and 2. Since "&" is bitwise and, "flags&4" deletes 4 and 5 and
    // leaves 1:a and 2:d. With flags&mask, the products are 1&4=0, 4&4=4, 5&1=1 and 2&2=2, so only
    // 1:a survives.
    const Case cases[] = {
        {"delete from f where flags&4;", {u"1:a"_s, u"2:d"_s}},
        {"delete from f where flags & 4 = 0;", {u"4:b"_s, u"5:c"_s}},
        {"delete from f where flags&mask;", {u"1:a"_s}},
        {"update f set note = 'x&y' where flags=1;\ndelete from f where note <> 'x&y';",
         {u"1:x&y"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        SetUp();
        {
            access::Connection connection(u"SQLite"_s);
            connection.SetDatabase(target);
            connection.Open();
            connection.ExecSql(u"create table f(flags int, mask int, note text)"_s);
            connection.ExecSql(u"insert into f values (1,4,'a'),(4,4,'b'),(5,1,'c'),(2,2,'d')"_s);
        }
        EXPECT_EQ(Run(Sides() << u"dest_sql="_s + Script(c.script)), 0);
        QStringList rows;
        for (const QStringList& row : Rows(target, u"select flags, note from f order by flags"_s)) {
            rows.append(row.join(u':'));
        }
        EXPECT_EQ(rows, c.rowsLeft);
    }
}

TEST_F(SqlJobTest, LogonFromTheSessionFilesSectionsNeedsNoParameters) {
    const QString session = Path(u"s.uld"_s);
    // The session file's SourceDB and TargetDB sections stand in for the logon parameters. The
    // exit code is not checked, only that the run got as far as logging the session path.
    test::WriteBytes(session,
                     "[Load]\r\n[SourceDB]\r\nDBType=SQLite\r\nDatabase=" + source.toUtf8() +
                         "\r\n[TargetDB]\r\nDBType=SQLite\r\nDatabase=" + target.toUtf8() + "\r\n");
    Run({u"session="_s + session, u"logfile="_s + Path(u"run.log"_s)});
    const QStringList log = Log();
    ASSERT_FALSE(log.isEmpty());
    // Both sides logged on; the run went on to the session job.
    EXPECT_EQ(log[0], u"[info]\t"_s + session);
}

TEST_F(SqlJobTest, TheFourSessionExtensionsAreSessionFilesWithTheirCase) {
    const struct {
        const char* name;
        bool session;
    } cases[] = {
        {"s.uld", true}, {"s.ulq", true}, {"s.uls", true}, {"s.ula", true}, {"s.ULD", false}};
    for (const auto& c : cases) {
        const QString session = Path(QString::fromLatin1(c.name));
        test::WriteBytes(
            session, "[Load]\r\n[SourceDB]\r\nDBType=SQLite\r\nDatabase=" + source.toUtf8() +
                         "\r\n[TargetDB]\r\nDBType=SQLite\r\nDatabase=" + target.toUtf8() + "\r\n");
        QFile::remove(Path(u"run.log"_s));
        Run({u"session="_s + session, u"logfile="_s + Path(u"run.log"_s)});
        const QString log = Log().join(u'\n');
        EXPECT_EQ(log.contains(u"invalid session file: "_s + session), !c.session)
            << c.name << ": " << log.toStdString();
    }
}

TEST_F(SqlJobTest, FailingLogonIsLoggedWithItsCause) {
    QStringList params = Sides();
    // The target database does not exist, so the logon fails before the script "x.sql" is read.
    // That is why the log holds exactly one line.
    params[3] = u"target_database="_s + Path(u"missing.db"_s);
    EXPECT_EQ(Run(params << u"dest_sql=x.sql"_s), 1);
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"[error]\tCan not via cmd login database "_s +
                                  Path(u"missing.db"_s) + u". "_s))
        << log[0].toStdString();
}

// Every error line of the log goes to standard error as well, with or without a log file; the
// log file keeps every line as before.
TEST_F(SqlJobTest, ErrorsAlsoGoToStandardErrorWithOrWithoutALogFile) {
    struct Case {
        const char* name;
        std::function<QStringList()> params;
        QString firstError;
    };
    const auto sidesWithout = [this] {
        QStringList params = Sides();
        params.removeLast(); // logfile=
        return params;
    };
    // Each case runs twice, once without and once with a log file. Both runs must print the same
    // error entries on standard error, the log must hold those same entries, and no info line may
    // reach standard error.
    const Case cases[] = {
        {"nothing to log on with", [] { return QStringList{u"="_s}; },
         u"[error]\tCan not logon Source DB, no cmd params, no ini values."_s},
        {"failing logon",
         [&] {
             QStringList params = sidesWithout();
             params[3] = u"target_database="_s + Path(u"missing.db"_s);
             return params << u"dest_sql=x.sql"_s;
         },
         u"[error]\tCan not via cmd login database "_s + Path(u"missing.db"_s) + u". "_s},
        {"failing statement",
         [&] {
             return sidesWithout() << u"dest_sql="_s + Script("create table t1(a int);\n"
                                                              "insert into nowhere values(1);\n");
         },
         u"[error]\texception: "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(Run(c.params()), 1);
        const QStringList withoutLogFile = ErrorEntries(stdErr);
        EXPECT_FALSE(stdErr.contains(u"[info]"_s)) << stdErr.toStdString();
        ASSERT_FALSE(withoutLogFile.isEmpty()) << stdErr.toStdString();
        EXPECT_TRUE(withoutLogFile[0].startsWith(c.firstError)) << stdErr.toStdString();

        SetUp();
        QFile::remove(Path(u"run.log"_s));
        EXPECT_EQ(Run(c.params() << u"logfile="_s + Path(u"run.log"_s)), 1);
        // Standard error must match the run without a log file exactly, so adding a log file
        // neither drops nor adds error entries there.
        EXPECT_EQ(ErrorEntries(stdErr), withoutLogFile);
        EXPECT_EQ(ErrorEntriesOfLog(Log()), withoutLogFile);
        EXPECT_FALSE(stdErr.contains(u"[info]"_s)) << stdErr.toStdString();
    }
}

// Every local user can read a process's arguments: a password given as a parameter is wiped from
// them before the logon starts. The "server" takes the connection and never answers, so the run
// waits in its logon while its arguments are read; the test then ends it.
TEST_F(CommandLineTest, APasswordParameterIsGoneFromTheProcessList) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The address is zeroed, which leaves the port at 0, so bind takes a free port; getsockname
    // then reads back the port it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point into the temporary folder, so the run reads and writes no
    // settings outside it.
    env.insert(u"HOME"_s, dir.path());
    env.insert(u"XDG_CONFIG_HOME"_s, Path(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, Path(u"data"_s));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARNWELL_EXE),
                  {u"source_dbtype=PostgreSQL"_s, u"pg_hostname=127.0.0.1"_s,
                   u"pg_port="_s + QString::number(ntohs(address.sin_port)), u"pg_database=db"_s,
                   u"pg_username=u"_s, u"pg_password=Sw0rdf1sh!"_s,
                   u"logfile="_s + Path(u"run.log"_s)});
    ASSERT_TRUE(process.waitForStarted());
    pollfd waiting{listener, POLLIN, 0};
    // Waits up to 60 seconds for a pending connection, which shows that the logon has started. The
    // password must already be wiped by then.
    ASSERT_EQ(poll(&waiting, 1, 60000), 1) << "the logon never reached the server";
    // The accepted socket is never written to, so the run stays in its logon while its arguments
    // are read.
    const int accepted = accept(listener, nullptr, nullptr);

    // The kernel's cmdline file holds the arguments separated by NUL bytes. It is read before the
    // process is killed.
    QFile cmdline(u"/proc/%1/cmdline"_s.arg(process.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    process.kill();
    process.waitForFinished();
    close(accepted);
    close(listener);

    // The parameter names stay in place; only the password's value must be gone.
    EXPECT_TRUE(arguments.contains("pg_username=u")) << arguments.toStdString();
    EXPECT_TRUE(arguments.contains("pg_password=")) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains("Sw0rdf1sh")) << arguments.toStdString();
}

TEST_F(CommandLineTest, UnknownDatabaseKindIsLoggedAndFails) {
    // An unknown kind fails the run with a single log line that names the logon option class it
    // looked for.
    EXPECT_EQ(Run({u"source_dbtype=Informix"_s, u"logfile="_s + Path(u"x.log"_s)}), 1);
    EXPECT_EQ(
        test::ReadLogLines(Path(u"x.log"_s)),
        QStringList{
            u"[error]\tCan not find class type: UInformixDBLogonOption.TInformixDBLogonOption"_s});
}

TEST_F(CommandLineTest, UnwritableLogFileIsReportedOnStandardError) {
    // The log folder does not exist, so the log file cannot be written. The run reports the I/O
    // error on standard error and still fails with 1.
    EXPECT_EQ(Run({u"logfile="_s + Path(u"missing/x.log"_s)}), 1);
    EXPECT_TRUE(stdErr.contains(u"I/O error 2"_s)) << stdErr.toStdString();
    // The error the log file could not take is on standard error all the same, first.
    const QStringList errors = ErrorEntries(stdErr);
    ASSERT_FALSE(errors.isEmpty()) << stdErr.toStdString();
    EXPECT_EQ(errors[0], u"[error]\tCan not logon Source DB, no cmd params, no ini values."_s);
}

TEST_F(CommandLineTest, HelpAndVersionAloneAnswerOnStandardOutputWithoutARun) {
    RegisterDatabaseKinds();
    const QString usage = UsageText(u"tarnwell"_s);
    const QString version = u"Tarnwell "_s + QStringLiteral(TARNWELL_VERSION) + u'\n';
    const std::pair<QStringList, QString> cases[] = {
        {{u"--help"_s}, usage},
        {{u"-h"_s}, usage},
        {{u"-?"_s}, usage},
        {{u"--version"_s}, version},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        // No display: a window would fail to open, and the run would not end with 0.
        EXPECT_EQ(Run(args), 0);
        EXPECT_EQ(stdOut, expected);
        EXPECT_EQ(stdErr, QString());
        // Neither settings nor application data were touched.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }
    EXPECT_TRUE(usage.contains(u"\n  SQLite\n"_s)) << usage.toStdString();
}

TEST_F(CommandLineTest, HelpBesideOtherParametersIsAnOrdinaryRun) {
    // "--help" only answers alone. With a second parameter, the run goes on to a logon that fails,
    // prints nothing on standard output, and ends with the outcome line.
    EXPECT_EQ(Run({u"--help"_s, u"--version"_s}), 1);
    EXPECT_EQ(stdOut, QString());
    EXPECT_EQ(ErrorEntries(stdErr),
              QStringList{u"[error]\tCan not logon Source DB, no cmd params, no ini values."_s})
        << stdErr.toStdString();
    EXPECT_TRUE(stdErr.endsWith(u"\ntarnwell: the run failed\n"_s)) << stdErr.toStdString();
}

} // namespace
} // namespace tarnwell

/*
 * Drives TDBConvertCmdLineProcessor with fakes in place of the databases and session files, then
 * checks the log it writes, the logons it asks for and the SQL it runs. FakeSide records every
 * logon attempt in the shared journal and can fail by throwing or by returning false; its
 * FakeExecutor records the scripts handed to it. Run prepends a logfile parameter, wires in the
 * fakes, runs the processor, keeps its result, error count and chosen SQL side, and returns the
 * log lines. Tests remove the log between runs because every run writes to the same file.
 */
#include "app/CmdLineProcessor.h"

#include "app/DBKinds.h"
#include "base/Exception.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "session/SessionObjectFactory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class FakeExecutor : public TSqlExecutor {
public:
    // Records the script before throwing, so a failed run still shows what was passed.
    bool Execute(const QString& sql) override {
        scripts.append(sql);
        if (!error.isEmpty()) {
            throw Exception(error);
        }
        return true;
    }
    QStringList scripts;
    QString error;
};

// A database side that records the logons asked of it.
class FakeSide : public TDBObjectFactory {
public:
    explicit FakeSide(QString kind, QStringList* journal)
        : TDBObjectFactory(std::move(kind)), journal_(journal) {}

    // The journal entry is the kind, "params" and the parameters joined by blanks; these include
    // the logfile parameter Run prepends.
    bool LogonFromParams(const QStringList& params) override {
        journal_->append(GetDBType() + u" params "_s + params.join(u' '));
        return Outcome();
    }
    bool LogonFromIni(const QString& fileName, const QString& section) override {
        journal_->append(GetDBType() + u" ini "_s + QFileInfo(fileName).fileName() + u' ' +
                         section);
        return Outcome();
    }
    TSqlExecutor* GetSqlExecutor() override { return &executor; }

    FakeExecutor executor;
    bool connects = true;
    QString failure;

private:
    // A set failure message takes priority over connects: it throws instead of returning.
    bool Outcome() const {
        if (!failure.isEmpty()) {
            throw Exception(failure);
        }
        return connects;
    }
    QStringList* journal_;
};

class FakeSessions : public TSessionObjectFactory {
public:
    bool IsSessionFile(const QString& fileName) const override {
        const QString name = QFileInfo(fileName).fileName();
        // Case-sensitive, so a file named S.ULD is not taken as a session.
        return name.endsWith(u".uld"_s) || name.endsWith(u".ulq"_s);
    }
};

class CmdLineProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Runs a processor on the parameters (plus logfile) and returns the log's lines.
    QStringList Run(QStringList params, bool withSource = true, bool withTarget = true) {
        // Prepended, so it is the first logfile parameter and wins over any later one.
        params.prepend(u"logfile="_s + Path(u"run.log"_s));
        TDBConvertCmdLineProcessor processor(params);
        // nullptr for a side makes the processor run without that database.
        processor.SetDBObjectFactories(withSource ? &source : nullptr,
                                       withTarget ? &target : nullptr);
        processor.SetSessionObjectFactory(&sessions);
        result = processor.Run();
        errors = processor.ErrorCount();
        sqlTarget = processor.SqlTarget();
        return test::ReadLogLines(Path(u"run.log"_s));
    }

    QString WriteFile(const QString& name, const QByteArray& content) {
        test::WriteBytes(Path(name), content);
        return Path(name);
    }

    QTemporaryDir dir;
    QStringList journal;
    // Both sides share journal, so its order shows which logon came first.
    FakeSide source{u"Oracle"_s, &journal};
    FakeSide target{u"DB2"_s, &journal};
    FakeSessions sessions;
    bool result = false;
    int errors = 0;
    SqlJobSide sqlTarget = SqlJobSide::None;
};

TEST_F(CmdLineProcessorTest, ParametersMatchNamesWithoutCaseAndFirstOccurrenceWins) {
    const QString log = Path(u"a b.log"_s);
    TDBConvertCmdLineProcessor processor(
        {u"LogFile=  "_s + log + u"  "_s, u"logfile=second.log"_s, u"SQL=x=y "_s, u"bare"_s});
    processor.SetDBObjectFactories(nullptr, nullptr);
    // With no database sides the run succeeds even though the sql job cannot run.
    EXPECT_TRUE(processor.Run());
    EXPECT_EQ(processor.LogFile(), log);
    EXPECT_EQ(processor.ParamValue(u"sql"_s), u"x=y"_s);
    EXPECT_EQ(processor.ParamValue(u"bare"_s), QString());
    EXPECT_EQ(processor.Params().size(), 4);
    EXPECT_EQ(
        test::ReadLogLines(log),
        QStringList{
            u"[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql."_s});
    EXPECT_EQ(TCmdLineProcessor::ParamName(u"Server=a=b"_s), u"Server"_s);
    // A parameter without = has no name.
    EXPECT_EQ(TCmdLineProcessor::ParamName(u"noequals"_s), QString());
}

TEST_F(CmdLineProcessorTest, NoLogonSourceGivesExactlyOneErrorLine) {
    // Without server, database or session parameters no logon is tried.
    const QStringList lines = Run({});
    EXPECT_EQ(lines,
              QStringList{u"[error]\tCan not logon Source DB, no cmd params, no ini values."_s});
    EXPECT_FALSE(result);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(CmdLineProcessorTest, ServerOrDatabaseParameterSwitchesBothSidesToParameters) {
    // One target server parameter makes both sides log on from parameters, the source first with
    // the whole list, beginning with the logfile.
    const QStringList lines = Run({u"Target_Server=db2host"_s});
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(result);
    EXPECT_EQ(journal.size(), 2);
    EXPECT_TRUE(journal[0].startsWith(u"Oracle params logfile="_s));
    EXPECT_TRUE(journal[1].startsWith(u"DB2 params "_s));
}

TEST_F(CmdLineProcessorTest, SessionSectionsSupplyTheLogons) {
    struct Case {
        const char* content;
        QStringList journal;
        QStringList lines;
    };
    // Section names match without case while logons get the canonical names; a missing target
    // section fails after the source logon, a missing source section fails before any logon.
    const Case cases[] = {
        {"[Load]\r\n[sourcedb]\r\nA=1\r\n[TARGETDB]\r\nB=2\r\n",
         {u"Oracle ini s.uld SourceDB"_s, u"DB2 ini s.uld TargetDB"_s},
         {u"[info]\t%1"_s}},
        {"[SourceDB]\r\nA=1\r\n",
         {u"Oracle ini s.uld SourceDB"_s},
         {u"[error]\tCan not logon Target DB, no cmd params, no ini values."_s}},
        {"[TargetDB]\r\nB=1\r\n",
         {},
         {u"[error]\tCan not logon Source DB, no cmd params, no ini values."_s}},
    };
    for (const Case& c : cases) {
        journal.clear();
        QFile::remove(Path(u"run.log"_s));
        const QString session = WriteFile(u"s.uld"_s, c.content);
        QStringList expected;
        for (const QString& line : c.lines) {
            // %1 stands for the session path in the expected info line.
            expected.append(line.contains(u"%1"_s) ? line.arg(session) : line);
        }
        const QStringList lines = Run({u"session="_s + session});
        EXPECT_EQ(journal, c.journal) << c.content;
        // A found session then runs; this test has no session object factory of convert
        // sessions, so the run itself fails and is logged as an error.
        EXPECT_EQ(lines.mid(0, expected.size()), expected) << c.content;
    }
}

TEST_F(CmdLineProcessorTest, SameSideUsesTargetSectionWhenSourceSectionIsMissing) {
    const QString session = WriteFile(u"s.uld"_s, "[TargetDB]\r\nB=1\r\n");
    QFile::remove(Path(u"run.log"_s));
    TDBConvertCmdLineProcessor processor(
        {u"logfile="_s + Path(u"run.log"_s), u"session="_s + session, u"sql="_s});
    // One factory on both sides: with only a TargetDB section, a single logon from that section is
    // made.
    processor.SetDBObjectFactories(&source, &source);
    EXPECT_TRUE(processor.Run());
    EXPECT_EQ(journal, QStringList{u"Oracle ini s.uld TargetDB"_s});
}

TEST_F(CmdLineProcessorTest, FailingSourceLogonStopsBeforeTarget) {
    source.failure = u"Can not via cmd login database . ORA-12154"_s;
    const QStringList lines = Run({u"server=x"_s, u"sql=a.sql"_s});
    // The exception text becomes the only error line, and the target is never asked.
    EXPECT_EQ(lines, QStringList{u"[error]\tCan not via cmd login database . ORA-12154"_s});
    EXPECT_EQ(journal.size(), 1);
    EXPECT_FALSE(result);

    source.failure.clear();
    // A logon that returns false also stops the run before the target is asked.
    source.connects = false;
    journal.clear();
    QFile::remove(Path(u"run.log"_s));
    Run({u"server=x"_s});
    EXPECT_EQ(journal.size(), 1);
    EXPECT_FALSE(result);
}

TEST_F(CmdLineProcessorTest, NoSidesMeansTheLogonSucceeds) {
    const QStringList lines = Run({u"sql=x.sql"_s}, false, false);
    EXPECT_TRUE(result);
    EXPECT_EQ(
        lines,
        QStringList{
            u"[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql."_s});
}

TEST_F(CmdLineProcessorTest, SqlJobsChooseTheirSide) {
    const QString sql =
        WriteFile(u"job.sql"_s, "create table t(a int);\r\ninsert into t values(1);\n");
    // The executor gets the file without its trailing newline but with the CRLF between statements
    // kept.
    const QString text = u"create table t(a int);\r\ninsert into t values(1);"_s;
    struct Case {
        QString param;
        bool withSource;
        SqlJobSide sqlTarget;
        FakeSide* side;
    };
    const Case cases[] = {
        {u"sql="_s, true, SqlJobSide::Either, &source},
        {u"sql="_s, false, SqlJobSide::Either, &target},
        {u"source_sql="_s, true, SqlJobSide::Source, &source},
        {u"dest_sql="_s, true, SqlJobSide::Target, &target},
    };
    for (const Case& c : cases) {
        source.executor.scripts.clear();
        target.executor.scripts.clear();
        QFile::remove(Path(u"run.log"_s));
        const QStringList lines = Run({u"server=x"_s, c.param + sql}, c.withSource);
        EXPECT_EQ(sqlTarget, c.sqlTarget);
        EXPECT_EQ(c.side->executor.scripts, QStringList{text}) << c.param.toStdString();
        EXPECT_EQ(lines, (QStringList{u"[info]\tstart execute sql."_s, u"[info]\t"_s + text,
                                      u"[info]\tend execute sql."_s}));
        EXPECT_TRUE(result);
        EXPECT_EQ(errors, 0);
    }
}

TEST_F(CmdLineProcessorTest, SqlJobPrecedenceAndFailures) {
    const QString sql = WriteFile(u"job.sql"_s, "select 1");
    target.executor.error = u"SQL0204N  \"X.T\" is an undefined name."_s;
    const QStringList lines =
        Run({u"server=x"_s, u"sql=other.sql"_s, u"dest_sql="_s + sql, u"source_sql= "_s});
    EXPECT_EQ(sqlTarget, SqlJobSide::Target);
    EXPECT_EQ(lines, (QStringList{u"[info]\tstart execute sql."_s, u"[info]\tselect 1"_s,
                                  u"[error]\texception: SQL0204N  \"X.T\" is an undefined name."_s,
                                  u"[info]\tend execute sql."_s}));
    EXPECT_TRUE(result); // the logon result; the error is counted separately
    // The executor's exception is logged as one error line and counted once.
    EXPECT_EQ(errors, 1);

    QFile::remove(Path(u"run.log"_s));
    const QStringList missing = Run({u"server=x"_s, u"source_sql="_s + Path(u"none.sql"_s)});
    ASSERT_EQ(missing.size(), 3);
    // A missing file still yields the start and end lines, with the open error between them.
    EXPECT_TRUE(missing[1].startsWith(u"[error]\texception: Cannot open file \""_s));

    QFile::remove(Path(u"run.log"_s));
    // source_sql without a source side cannot run.
    EXPECT_EQ(
        Run({u"server=x"_s, u"source_sql=a.sql"_s}, false),
        QStringList{
            u"[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql."_s});
}

TEST_F(CmdLineProcessorTest, SessionJobChecks) {
    const QString upper = WriteFile(u"S.ULD"_s, "[Load]\r\n");
    const QString good = WriteFile(u"s.uld"_s, "[Load]\r\n");
    struct Case {
        QString session;
        QStringList lines;
    };
    // A missing path and a directory are reported as not existing; an existing file whose
    // extension is upper case is logged, then rejected as invalid.
    const Case cases[] = {
        {Path(u"missing.uld"_s),
         {u"[error]\tsession file: "_s + Path(u"missing.uld"_s) + u" not exists."_s}},
        {upper, {u"[info]\t"_s + upper, u"[error]\tinvalid session file: "_s + upper}},
        {dir.path(), {u"[error]\tsession file: "_s + dir.path() + u" not exists."_s}},
    };
    for (const Case& c : cases) {
        QFile::remove(Path(u"run.log"_s));
        EXPECT_EQ(Run({u"server=x"_s, u"session="_s + c.session}), c.lines);
    }
    // A valid session file reaches the session run, which this build reports as an error.
    QFile::remove(Path(u"run.log"_s));
    const QStringList lines = Run({u"server=x"_s, u"session="_s + good});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"[info]\t"_s + good);
    EXPECT_TRUE(lines[1].startsWith(u"[error]\t"_s));
    EXPECT_FALSE(result);
}

TEST_F(CmdLineProcessorTest, WorkspaceRunsItsLinesAsTheyStand) {
    const QString a = WriteFile(u"a.txt"_s, "x");
    // UTF-16 with BOM: the BOM selects the encoding.
    const QString lines = a + u"\r\n\r\n"_s + a + u" \r\n"_s;
    // FF FE is the UTF-16 little-endian byte order mark; the string's units are appended after it.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2);
    const QString workspace = WriteFile(u"w.txt"_s, utf16);
    const QString session = WriteFile(u"s.uld"_s, "[SourceDB]\r\n[TargetDB]\r\n");

    // Both sides log on from the session before the workspace lines run.
    const QStringList log = Run({u"workspace="_s + workspace, u"session="_s + session});
    EXPECT_EQ(journal, (QStringList{u"Oracle ini s.uld SourceDB"_s, u"DB2 ini s.uld TargetDB"_s}));
    // Lines run untrimmed: the empty line is a session with an empty name and the one with a
    // trailing blank names a path that does not exist; the empty piece after the last CRLF adds
    // nothing.
    EXPECT_EQ(log, (QStringList{u"[info]\t"_s + workspace, u"[info]\t"_s + a,
                                u"[error]\tinvalid session file: "_s + a,
                                u"[error]\tsession file:  not exists."_s,
                                u"[error]\tsession file: "_s + a + u"  not exists."_s}));

    QFile::remove(Path(u"run.log"_s));
    EXPECT_EQ(
        Run({u"server=x"_s, u"workspace="_s + Path(u"none.txt"_s)}),
        QStringList{u"[error]\tworkspace file: "_s + Path(u"none.txt"_s) + u" not exists."_s});
}

// The error reaches standard error once, where the standard-error appender (first in line)
// puts it; the run then ends as failed instead of raising it again for a second print.
TEST_F(CmdLineProcessorTest, UnwritableLogFileEndsTheRunWithTheIoError) {
    // The log's directory does not exist, so the log cannot be opened.
    TDBConvertCmdLineProcessor processor({u"logfile="_s + Path(u"missing/run.log"_s)});
    processor.SetDBObjectFactories(&source, &target);
    EXPECT_FALSE(processor.Run());
    // Neither the file nor its directory is created.
    EXPECT_FALSE(QFileInfo::exists(Path(u"missing/run.log"_s)));
}

TEST_F(CmdLineProcessorTest, EmptyLogFileWritesNothing) {
    // An empty logfile value counts as one error and fails the run.
    TDBConvertCmdLineProcessor processor({u"logfile="_s});
    processor.SetDBObjectFactories(&source, &target);
    EXPECT_FALSE(processor.Run());
    EXPECT_EQ(processor.ErrorCount(), 1);
}

} // namespace
} // namespace tarnwell

/*
 * Tests the batch side of a session. It covers deriving log and script names from the session
 * path, the order in which Validate checks things, and masking passwords in parameter text. It
 * also writes the logon sections and a shell script, completes typed session names, and edits a
 * crontab table. The crontab is driven through a script given as the crontab program, which keeps
 * its table in a file inside the test directory.
 */
#include "session/BatchOptions.h"

#include "base/MyIniFile.h"
#include "db/OracleDBLogonOption.h"
#include "db/PasswordCipher.h"
#include "db/SqliteDBLogonOption.h"
#include "session/Crontab.h"
#include "session/SessionFileName.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Only the part after the last dot of the file name is replaced. For example, "/x.uld/a.uld"
// becomes "/x.uld/a.log", and a name with no dot, or only a leading dot, gets the extension
// appended.
TEST(BatchOptionsTest, LogAndBatchNamesReplaceOnlyTheFinalExtension) {
    struct TCase {
        QString session, log, batch;
    };
    // A session already ending in ".sh" gives "a.sh.sh", so the script never lands on the session
    // file. An empty session gives empty names.
    const TCase cases[] = {
        {u"/s/a.uld"_s, u"/s/a.log"_s, u"/s/a.sh"_s},
        // The extension's letters in a folder name stay.
        {u"/x.uld/a.uld"_s, u"/x.uld/a.log"_s, u"/x.uld/a.sh"_s},
        {u"/s.d/a.b.uld"_s, u"/s.d/a.b.log"_s, u"/s.d/a.b.sh"_s},
        {u"/s.d/noext"_s, u"/s.d/noext.log"_s, u"/s.d/noext.sh"_s},
        {u"/s/.hidden"_s, u"/s/.hidden.log"_s, u"/s/.hidden.sh"_s},
        // A session that already has the batch or log extension is never overwritten.
        {u"/s/a.sh"_s, u"/s/a.log"_s, u"/s/a.sh.sh"_s},
        {u"/s/a.log"_s, u"/s/a.log.log"_s, u"/s/a.sh"_s},
        {QString(), QString(), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.session.toStdString());
        EXPECT_EQ(TBatchOptions::LogFileOf(c.session), c.log);
        EXPECT_EQ(TBatchOptions::BatchFileOf(c.session), c.batch);
    }
}

TEST(BatchOptionsTest, ValidateChecksTheLogonsAndThenEachFieldInOrder) {
    TSqliteDBLogonOption source;
    TSqliteDBLogonOption target;
    source.SetDatabase(u"/db/s.db"_s);
    TLogonBatchOptions options(&source, &target);
    options.SetSessionFile(u"/s/a.uld"_s);
    options.SetLogFile(u"/s/a.log"_s);
    options.SetBatchFile(u"/s/a.sh"_s);
    // The target has no database yet, so Validate fails on the logon before any file field is
    // judged, even though all three files are set.
    EXPECT_FALSE(options.Validate());
    EXPECT_EQ(options.ErrorMessage(), u"Please enter Database."_s);

    target.SetDatabase(u"/db/t.db"_s);
    struct TCase {
        QString session, log, batch, message;
    };
    // A log of only spaces counts as empty. "/s/../s/a.uld" is caught as the session file, so
    // paths are compared in resolved form.
    const TCase fields[] = {
        {QString(), QString(), QString(), u"Please enter sessoin file name."_s},
        {u"/s/a.uld"_s, u"  "_s, QString(), u"Please enter log file name."_s},
        {u"/s/a.uld"_s, u"/s/a.log"_s, QString(), u"Please enter batch file name."_s},
        {u"/s/a.uld"_s, u"/s/a.log"_s, u"/s/../s/a.uld"_s,
         u"The batch file must not be the session file."_s},
        {u"/s/a.uld"_s, u"/s/a.uld"_s, u"/s/a.sh"_s,
         u"The log file must not be the session file."_s},
        {u"/s/a.uld"_s, u"/s/a.log"_s, u"/s/a.sh"_s, QString()},
    };
    for (const TCase& c : fields) {
        SCOPED_TRACE(c.message.toStdString());
        options.SetSessionFile(c.session);
        options.SetLogFile(c.log);
        options.SetBatchFile(c.batch);
        // An empty expected message means Validate must pass and also clear the message left by
        // the previous failing case.
        EXPECT_EQ(options.Validate(), c.message.isEmpty());
        EXPECT_EQ(options.ErrorMessage(), c.message);
    }
    // A side that is not there is not judged.
    TLogonBatchOptions sourceOnly(&source, nullptr);
    sourceOnly.SetSessionFile(u"/s/a.uld"_s);
    sourceOnly.SetLogFile(u"/s/a.log"_s);
    sourceOnly.SetBatchFile(u"/s/a.sh"_s);
    EXPECT_TRUE(sourceOnly.Validate());
}

TEST(BatchOptionsTest, MaskedTextHidesEveryPasswordWholly) {
    TOracleDBLogonOption option;
    option.SetUsername(u"scott"_s);
    option.SetDatabase(u"orcl"_s);
    for (const QString& password :
         {u"tiger"_s, u"ti\"ger"_s, u"a\" password=\"b"_s, u"\"\"q"_s, u"\u00e4\u20ac'$(x)"_s}) {
        SCOPED_TRACE(password.toStdString());
        option.SetPassword(password);
        const QString masked = MaskedParamText(&option);
        EXPECT_FALSE(masked.contains(password));
        EXPECT_TRUE(masked.contains(u"=\"******\""_s)) << masked.toStdString();
        EXPECT_TRUE(masked.contains(u"=\"scott\""_s)) << masked.toStdString();
        EXPECT_TRUE(masked.contains(u"=\"orcl\""_s)) << masked.toStdString();
        // The option keeps its password.
        EXPECT_EQ(option.Password(), password);
        // The command line holds the password verbatim, and the masked text holds six asterisks in
        // its place. For "tiger", the masked text is one character longer than the command line.
        EXPECT_EQ(option.GetCmdLineText().size() - password.size(), masked.size() - 6);
    }
    // A null option gives empty text rather than a crash.
    EXPECT_EQ(MaskedParamText(nullptr), QString());
}

// Each test gets its own temporary directory, and Path resolves names inside it.
class BatchFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(BatchFileTest, CreateWritesTheLogonSectionsEncipheredAndAQuotedExecutableScript) {
    TOracleDBLogonOption source;
    source.SetUsername(u"scott"_s);
    source.SetPassword(u"ti'ger"_s);
    source.SetDatabase(u"orcl"_s);
    TSqliteDBLogonOption target;
    target.SetDatabase(u"/data/t.db"_s);
    const QString session = Path(u"it's a.uld"_s);
    // The session already holds a [Load] key, which must survive the logon sections being written.
    test::WriteBytes(session, "[Load]\r\nKeep=1\r\n");

    TLogonBatchOptions options(&source, &target);
    options.SetSessionFile(session);
    options.SetLogFile(TBatchOptions::LogFileOf(session));
    options.SetBatchFile(TBatchOptions::BatchFileOf(session));
    options.SetExecutable(u"/opt/t w/tarnwell"_s);
    ASSERT_TRUE(options.Validate()) << options.ErrorMessage().toStdString();
    options.CreateBatchFile();

    TMyIniFile ini(session);
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"Keep"_s, QString()), u"1"_s);
    EXPECT_EQ(ini.ReadString(u"SourceDB"_s, u"DBType"_s, QString()), u"Oracle"_s);
    EXPECT_EQ(ini.ReadString(u"TargetDB"_s, u"DBType"_s, QString()), u"SQLite"_s);
    const QString stored = ini.ReadString(u"SourceDB"_s, u"Password"_s, QString());
    // The password is stored enciphered and deciphers back. The raw text appears nowhere in the
    // file bytes.
    EXPECT_NE(stored, u"ti'ger"_s);
    EXPECT_EQ(DecryptPassword(stored), u"ti'ger"_s);
    EXPECT_FALSE(test::ReadBytes(session).contains("ti'ger"));

    const QByteArray script = test::ReadBytes(Path(u"it's a.sh"_s));
    // Each argument is single-quoted for sh, and an embedded quote is written as '\''. The session
    // and log go as key=value arguments, and exec replaces the shell with the program.
    EXPECT_EQ(script,
              "#!/bin/sh\nexec '/opt/t w/tarnwell' 'session=" + Path(u"it'\\''s a.uld"_s).toUtf8() +
                  "' 'logfile=" + Path(u"it'\\''s a.log"_s).toUtf8() + "'\n");
    EXPECT_TRUE(QFileInfo(Path(u"it's a.sh"_s)).isExecutable());

    // An existing script is overwritten.
    options.SetExecutable(u"/bin/other"_s);
    // A second CreateBatchFile rewrites the script with the new executable rather than appending.
    options.CreateBatchFile();
    EXPECT_TRUE(test::ReadBytes(Path(u"it's a.sh"_s)).startsWith("#!/bin/sh\nexec '/bin/other' "));

    options.SetBatchFile(Path(u"missing/x.sh"_s));
    // A script in a directory that does not exist throws Exception.
    EXPECT_THROW(options.CreateBatchFile(), Exception);
}

TEST_F(BatchFileTest, SessionNameCompletion) {
    const QString documents = QDir::homePath() + u"/Documents/Tarnwell/"_s;
    struct TCase {
        QString typed, completed;
    };
    // A bare name is trimmed, its spaces become underscores, and it goes under
    // ~/Documents/Tarnwell/. The extension is added only when the name has none. A name given with
    // a directory keeps its spaces, a dot in a folder name does not count as an extension, and
    // blank input gives an empty result.
    const TCase cases[] = {
        {u"  my session "_s, documents + u"my_session.uld"_s},
        {u"plain.ext"_s, documents + u"plain.ext"_s},
        {Path(u"a b"_s), Path(u"a b.uld"_s)},
        {Path(u"x.y/c.tbl"_s), Path(u"x.y/c.tbl"_s)},
        {u"   "_s, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(CompleteSessionFileName(c.typed, u"uld"_s), c.completed);
    }
    EXPECT_TRUE(QFileInfo(documents).isDir());

    const QString fresh = Path(u"fresh.uld"_s);
    // A missing file is created holding only CRLF; an existing file keeps its content. On failure,
    // the message names the file and asks for another.
    EXPECT_EQ(PrepareSessionFile(fresh), QString());
    EXPECT_EQ(test::ReadBytes(fresh), QByteArray("\r\n"));
    test::WriteBytes(fresh, "[Load]\r\n");
    EXPECT_EQ(PrepareSessionFile(fresh), QString());
    EXPECT_EQ(test::ReadBytes(fresh), QByteArray("[Load]\r\n"));
    const QString bad = Path(u"none/x.uld"_s);
    EXPECT_TRUE(
        PrepareSessionFile(bad).startsWith(u"Can not create Session file \""_s + bad + u"\": "_s));
    EXPECT_TRUE(PrepareSessionFile(bad).endsWith(u", please select another file."_s));
}

// The crontab program stands in for the real one through its setting: a script that keeps the
// table in a file, so the user's own crontab is never touched.
TEST_F(BatchFileTest, CrontabAddsListsAndRemovesOnlyTarnwellLines) {
    const QString table = Path(u"table"_s);
    const QString program = Path(u"crontab"_s);
    // With -l, the script prints the table, or fails with an error when there is none, as crontab
    // does. Any other call stores stdin as the whole table.
    test::WriteBytes(program,
                     "#!/bin/sh\n"
                     "t='" +
                         table.toUtf8() +
                         "'\n"
                         "if [ \"$1\" = -l ]; then\n"
                         "  [ -f \"$t\" ] || { echo 'no crontab for tester' >&2; exit 1; }\n"
                         "  exec cat \"$t\"\n"
                         "fi\n"
                         "cat > \"$t\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const Crontab crontab(program);
    // The failing listing of an absent table reads as an empty table with no tasks.
    EXPECT_EQ(crontab.Read(), QString());
    EXPECT_TRUE(crontab.Tasks().isEmpty());

    // These lines are not tasks: the marker must be exactly "# Tarnwell", so "# Tarnwell-not"
    // stays foreign and must survive edits.
    test::WriteBytes(table, "MAILTO=me\n5 1 * * * backup # Tarnwell-not\n");
    const QString daily = Crontab::MakeLine(u"/b/it's 100%.sh"_s, QTime(2, 30));
    // Fields run minute, hour, then day of week. The path is single-quoted, and % is escaped
    // because cron treats it as a line break.
    EXPECT_EQ(daily, u"30 2 * * * '/b/it'\\''s 100\\%.sh' # Tarnwell"_s);
    const QString weekly = Crontab::MakeLine(u"/b/w.sh"_s, QTime(23, 5), 7);
    // Day 7 is written as 0, while day 1 stays 1.
    EXPECT_EQ(weekly, u"5 23 * * 0 '/b/w.sh' # Tarnwell"_s);
    EXPECT_EQ(Crontab::MakeLine(u"/b/w.sh"_s, QTime(0, 0), 1), u"0 0 * * 1 '/b/w.sh' # Tarnwell"_s);
    // A newline in the path would split the cron entry, so MakeLine throws.
    EXPECT_THROW(Crontab::MakeLine(u"/b/a\nb.sh"_s, QTime(0, 0)), Exception);

    // Separate Crontab objects add the lines, showing that the tasks live in the table file, not
    // in the object.
    Crontab(program).Add(daily);
    Crontab(program).Add(weekly);
    EXPECT_EQ(crontab.Tasks(), (QStringList{daily, weekly}));
    // Remove reports whether the line was there, so a second removal returns false.
    EXPECT_TRUE(crontab.Remove(daily));
    EXPECT_FALSE(crontab.Remove(daily));
    EXPECT_EQ(crontab.Tasks(), QStringList{weekly});
    // Foreign lines keep their place, and each line ends with a newline.
    EXPECT_EQ(test::ReadBytes(table),
              "MAILTO=me\n5 1 * * * backup # Tarnwell-not\n" + weekly.toUtf8() + "\n");

    // A program that cannot run throws on both reading and writing.
    EXPECT_THROW(Crontab(Path(u"no-such-program"_s)).Read(), Exception);
    EXPECT_THROW(Crontab(Path(u"no-such-program"_s)).Write(QString()), Exception);
}

} // namespace
} // namespace tarnwell

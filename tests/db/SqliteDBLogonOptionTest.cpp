/*
 * Tests the SQLite logon option: its kind names, its validation, and which command-line parameter
 * supplies the database file depending on the side the option is set to. It also checks that the
 * command line the option writes can be read back, that one command line naming both sides opens
 * each side's own real file, and that a saved logon matches its registry and INI copies. Only
 * Database is specific to SQLite; the common fields come from the shared logon test support.
 */
#include "db/SqliteDBLogonOption.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "base/MyIniFile.h"
#include "db/LogonTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Adds the Database line to the common field lines so the registry and INI copies can be compared
// in full.
QStringList SqliteFields(const TSqliteDBLogonOption& option) {
    return test::CommonFields(option) + QStringList{u"Database="_s + option.Database()};
}

TEST(SqliteDBLogonOptionTest, KindAndValidate) {
    TSqliteDBLogonOption option;
    EXPECT_EQ(option.GetDBType(), u"SQLite"_s);
    EXPECT_EQ(option.GetTypeName(), u"SQLite"_s);
    // A new option has no database, so Validate fails and sets this message.
    EXPECT_FALSE(option.Validate());
    EXPECT_EQ(option.ErrorMessage(), u"Please enter Database."_s);
    // No user or password is needed for a file.
    option.SetDatabase(u"/data/a.db"_s);
    EXPECT_TRUE(option.Validate());
}

TEST(SqliteDBLogonOptionTest, ParameterNamesBySide) {
    struct Case {
        LogonSide side;
        QStringList params;
        QString database;
    };
    const QStringList all{u"database=plain.db"_s, u"sqlite_database=sqlite.db"_s,
                          u"source_database=source.db"_s, u"target_database=target.db"_s};
    // For Source or Target the side's own key wins, and with no side sqlite_database wins over the
    // plain one. Key names match in any case and values are trimmed. An empty side value falls
    // through to database.
    const Case cases[] = {
        {LogonSide::Source, all, u"source.db"_s},
        {LogonSide::Target, all, u"target.db"_s},
        {LogonSide::None, all, u"sqlite.db"_s},
        {LogonSide::Target,
         {u"source_database=s.db"_s, u"SQLITE_DATABASE= both.db "_s},
         u"both.db"_s},
        {LogonSide::Source, {u"source_database="_s, u"database=plain.db"_s}, u"plain.db"_s},
        {LogonSide::Source, {u"target_database=t.db"_s}, QString()},
    };
    for (const Case& c : cases) {
        TSqliteDBLogonOption option;
        option.SetSide(c.side);
        // Set beforehand to show that loading replaces it.
        option.SetDatabase(u"earlier.db"_s);
        option.LoadFromParams(c.params);
        EXPECT_EQ(option.Database(), c.database) << c.params.join(u' ').toStdString();
    }
}

TEST(SqliteDBLogonOptionTest, CmdLineTextNamesTheSide) {
    // Each side writes its own key. The value is quoted because the path contains a space, and the
    // text starts with a space.
    const std::pair<LogonSide, QString> cases[] = {
        {LogonSide::Source, u" source_database=\"/data/my file.db\""_s},
        {LogonSide::Target, u" target_database=\"/data/my file.db\""_s},
        {LogonSide::None, u" sqlite_database=\"/data/my file.db\""_s},
    };
    for (const auto& [side, text] : cases) {
        TSqliteDBLogonOption option;
        option.SetSide(side);
        option.SetDatabase(u"/data/my file.db"_s);
        EXPECT_EQ(option.GetCmdLineText(), text);
        TSqliteDBLogonOption back;
        back.SetSide(side);
        // The written text is parsed back as parameters and loaded on the same side, so the
        // quoting has to survive the trip.
        back.LoadFromParams(test::CmdLineParams(option.GetCmdLineText()));
        EXPECT_EQ(back.Database(), option.Database());
    }
}

TEST(SqliteDBLogonOptionTest, SourceAndTargetFilesFromOneCommandLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sourceFile = dir.filePath(u"source.db"_s);
    const QString targetFile = dir.filePath(u"target.db"_s);
    // Each file gets a marker row holding its own path, so a query can show which file was opened.
    for (const QString& file : {sourceFile, targetFile}) {
        access::Connection setup(u"SQLite"_s);
        setup.SetDatabase(file);
        // Without this option, opening a path that does not exist would not create the database.
        setup.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        setup.Open();
        setup.ExecSql(u"create table marker (name text)"_s);
        setup.ExecSql(u"insert into marker values ('"_s + file + u"')"_s);
    }

    // Both sides are in one list, so each option has to pick only its own side's key.
    const QStringList params{u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                             u"source_database="_s + sourceFile,
                             u"target_database="_s + targetFile};
    for (const auto& [side, file] :
         {std::pair{LogonSide::Source, sourceFile}, std::pair{LogonSide::Target, targetFile}}) {
        TSqliteDBLogonOption option;
        option.SetSide(side);
        option.LoadFromParams(params);
        ASSERT_TRUE(option.Validate());
        access::Connection connection(u"SQLite"_s);
        option.ApplyToConnection(connection);
        connection.Open();
        access::Query query(&connection);
        query.SetSQL(u"select name from marker"_s);
        query.Open();
        ASSERT_FALSE(query.Eof());
        EXPECT_EQ(query.AsString(0), file);
        query.Close();

        TSqliteDBLogonOption back;
        // No side is set here; the database is read back from the open connection, and the
        // connection name is the file path.
        back.LoadFromConnection(connection);
        EXPECT_EQ(back.Database(), file);
        EXPECT_EQ(back.GetConnectionName(connection), file);
    }
}

using SqliteRegistryTest = test::LogonRegistryTest;

TEST_F(SqliteRegistryTest, RoundTripRegistryIniKeepsEveryField) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSqliteDBLogonOption option;
    test::FillCommonFields(option);
    option.SetDatabase(u"/data/a.db"_s);
    option.SaveToRegistry(u"scott@/data/a.db"_s);
    EXPECT_EQ(option.GetRecentLogons(), QStringList{u"scott@/data/a.db"_s});
    // The first eleven value names are skipped. After them the SQLite option adds exactly Username
    // and then Database.
    EXPECT_EQ(SettingsStore()
                  .GetValueNames(u"Software\\Bramlock\\SqliteList\\scott@/data/a.db"_s)
                  .mid(11),
              (QStringList{u"Username"_s, u"Database"_s}));

    const QString file = dir.filePath(u"s.uld"_s);
    test::ExpectRegistryAndIniCopiesEqual(option, u"scott@/data/a.db"_s, file, u"SourceDB"_s,
                                          SqliteFields);
    // The INI section also records the kind under DBType.
    EXPECT_EQ(TMyIniFile(file).ReadString(u"SourceDB"_s, u"DBType"_s, QString()), u"SQLite"_s);
}

} // namespace
} // namespace tarnwell

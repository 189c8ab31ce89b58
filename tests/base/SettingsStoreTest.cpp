/*
 * Tests SettingsStore, which keeps values under backslash-separated keys in an INI file, together
 * with the RegString helpers, AppSettings and AppPaths. The fixture gives each test a store in its
 * own temporary folder. The other tests use the default store, whose file lies under the user's
 * configuration folder, and AppSettings reads both that store and the INI file passed to
 * LoadConfig. Key paths and value names match without regard to case. Values read across types: an
 * integer reads back as its text, and numeric text reads back as an integer.
 */
#include "base/SettingsStore.h"

#include "base/AppPaths.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // This member is declared before registry so that the folder exists when the store is built
    // from a path inside it, because members are constructed in declaration order.
    QTemporaryDir dir;
    SettingsStore registry{dir.filePath(u"settings.ini"_s)};
};

TEST_F(RegistryTest, StringsSurviveExactly) {
    // The values cover what an INI format could alter: blanks at either end, quotes, a percent
    // sign, every kind of line break, backslashes, prefixes that look like a type, '=' and ';',
    // non-ASCII letters and a tab.
    const QString values[] = {
        u""_s,
        u"plain"_s,
        u"  leading and trailing  "_s,
        u"'quoted'"_s,
        u"\"dq\""_s,
        u"100% sure"_s,
        u"two\r\nlines\nand\rcr"_s,
        u"C:\\Program Files\\x"_s,
        u"dword:5"_s,
        u"sz:x"_s,
        u"ünïcødé ✓"_s,
        u"a=b;c"_s,
        u"tab\t"_s,
    };
    int i = 0;
    for (const QString& value : values) {
        // A new value name for each case stops one case from reading back another case's value.
        const QString name = u"Value %1"_s.arg(i++);
        registry.WriteString(u"Software\\Bramlock\\Tarnwell"_s, name, value);
        EXPECT_EQ(registry.ReadString(u"Software\\Bramlock\\Tarnwell"_s, name), value)
            << value.toStdString();
    }
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseAndKindsAreKept) {
    registry.WriteInteger(u"Software\\Bramlock\\Tarnwell"_s, u"Count"_s, 42);
    registry.WriteBool(u"Software\\Bramlock\\Tarnwell"_s, u"Flag"_s, true);
    registry.WriteString(u"Software\\Bramlock\\Tarnwell"_s, u"Text"_s, u"12"_s);

    EXPECT_EQ(registry.ReadInteger(u"software\\bramlock\\tarnwell"_s, u"COUNT"_s, 0), 42);
    // Backslashes at either end of the key path are ignored, so this reaches the same key that the
    // writes used.
    EXPECT_TRUE(registry.ReadBool(u"\\Software\\Bramlock\\Tarnwell\\"_s, u"flag"_s, false));
    // A value written as an integer reads back as its decimal text.
    EXPECT_EQ(registry.ReadString(u"Software\\Bramlock\\Tarnwell"_s, u"Count"_s), u"42"_s);
    EXPECT_EQ(registry.ReadInteger(u"Software\\Bramlock\\Tarnwell"_s, u"Text"_s, 0), 12);
    // A missing value gives the default passed by the caller. Reading it through the store does
    // not create it, as the ValueExists check below shows.
    EXPECT_EQ(registry.ReadInteger(u"Software\\Bramlock\\Tarnwell"_s, u"Missing"_s, 7), 7);
    EXPECT_EQ(registry.ReadString(u"Software\\Bramlock\\Tarnwell"_s, u"Missing"_s, u"d"_s), u"d"_s);
    EXPECT_FALSE(registry.ValueExists(u"Software\\Bramlock\\Tarnwell"_s, u"Missing"_s));
}

TEST_F(RegistryTest, SubkeysListAndDeleteAsATree) {
    const QString list = u"Software\\Bramlock\\OracleList"_s;
    // A subkey name may contain two forward slashes. They stay part of the name and do not
    // separate keys.
    registry.WriteString(list + u"\\prod//db"_s, u"Server"_s, u"a"_s);
    registry.WriteString(list + u"\\test"_s, u"Server"_s, u"b"_s);
    registry.WriteString(list + u"\\test\\deeper"_s, u"X"_s, u"c"_s);
    // The name of this sibling key begins with the list key's name. It shows that listing and
    // deleting stop at the backslash boundary.
    registry.WriteString(u"Software\\Bramlock\\OracleListOther"_s, u"Y"_s, u"d"_s);

    // Only direct children are listed, so test\deeper does not appear.
    EXPECT_EQ(registry.GetKeyNames(list), (QStringList{u"prod//db"_s, u"test"_s}));
    EXPECT_EQ(registry.GetValueNames(list + u"\\TEST"_s), QStringList{u"Server"_s});
    EXPECT_TRUE(registry.KeyExists(list));

    // Deleting a key removes its subkeys as well, but the sibling with the longer name survives.
    registry.DeleteKey(list + u"\\test"_s);
    EXPECT_EQ(registry.GetKeyNames(list), QStringList{u"prod//db"_s});
    EXPECT_FALSE(registry.KeyExists(list + u"\\test\\deeper"_s));
    EXPECT_TRUE(registry.KeyExists(u"Software\\Bramlock\\OracleListOther"_s));

    registry.DeleteValue(list + u"\\prod//db"_s, u"Server"_s);
    EXPECT_FALSE(registry.ValueExists(list + u"\\prod//db"_s, u"Server"_s));
}

TEST(RegStringTest, ReadingAMissingValueLeavesAnEmptyValueBehind) {
    const QString key = u"Software\\Bramlock\\Tarnwell"_s;
    SettingsStore user;
    EXPECT_FALSE(user.ValueExists(key, u"NeverWritten"_s));
    // Unlike the store's own reads, ReadRegString writes an empty value when none exists, so the
    // value is present afterwards.
    EXPECT_EQ(ReadRegString(key, u"NeverWritten"_s), QString());
    EXPECT_TRUE(user.ValueExists(key, u"NeverWritten"_s));

    WriteRegString(key, u"Written"_s, u"v"_s);
    EXPECT_EQ(ReadRegString(key, u"Written"_s), u"v"_s);
    // The store lives under the user's configuration folder and only its owner may read it.
    EXPECT_TRUE(user.FileName().startsWith(QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"))));
    // 0x0077 covers the group and other bits of QFileDevice::Permissions, so none of those bits
    // may be set on the settings file.
    EXPECT_EQ(QFileInfo(user.FileName()).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST(AppSettingsTest, ShowLaunchIsTheNegatedBooleanText) {
    const QString key = ProductRegistryKey();
    struct Case {
        const char* stored; // nullptr: no value at all
        bool showLaunch;
    };
    // Stored text that counts as true (-1, 1 or TRUE) hides the launch. The text 0, false, yes or
    // empty, or no value at all, leaves ShowLaunch on, so yes does not count as true.
    const Case cases[] = {{nullptr, true}, {"-1", false},   {"0", true},   {"1", false},
                          {"TRUE", false}, {"false", true}, {"yes", true}, {"", true}};
    for (const Case& c : cases) {
        // Each case starts with no stored value, so text from the previous case cannot carry over.
        SettingsStore().DeleteValue(key, u"NotShowLaunch"_s);
        if (c.stored != nullptr) {
            WriteRegString(key, u"NotShowLaunch"_s, QString::fromLatin1(c.stored));
        }
        AppSettings::Load();
        EXPECT_EQ(AppSettings::ShowLaunch(), c.showLaunch) << (c.stored ? c.stored : "<none>");
        // Load leaves a NotShowLaunch value behind even when none was stored before.
        EXPECT_TRUE(SettingsStore().ValueExists(key, u"NotShowLaunch"_s));
    }
    // The setter stores -1 to hide the launch and 0 to show it.
    AppSettings::SetShowLaunch(false);
    EXPECT_EQ(SettingsStore().ReadString(key, u"NotShowLaunch"_s), u"-1"_s);
    AppSettings::SetShowLaunch(true);
    EXPECT_EQ(SettingsStore().ReadString(key, u"NotShowLaunch"_s), u"0"_s);
}

TEST(AppSettingsTest, ReadBufferFallsBackAndIsBounded) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"config.ini"_s);
    struct Case {
        const char* content; // nullptr: no file
        int readBuffer;
    };
    // ReadBuffer defaults to 50 and falls back to 50 when the value is 0, above 65535, or not a
    // number. A [DBRead] value that is unusable or equal to 50 lets [Unload] decide: 50 with 300
    // gives 300, abc with 7 gives 7, but 100 with 300 gives 100.
    const Case cases[] = {
        {nullptr, 50},
        {"[DBRead]\r\nReadBuffer=200\r\n", 200},
        {"[DBRead]\r\nReadBuffer=0\r\n", 50},
        {"[DBRead]\r\nReadBuffer=70000\r\n", 50},
        {"[DBRead]\r\nReadBuffer=65535\r\n", 65535},
        {"[DBRead]\r\nReadBuffer=50\r\n[Unload]\r\nReadBuffer=300\r\n", 300},
        {"[Unload]\r\nReadBuffer=400\r\n", 400},
        {"[DBRead]\r\nReadBuffer=abc\r\n[Unload]\r\nReadBuffer=7\r\n", 7},
        {"[DBRead]\r\nReadBuffer=100\r\n[Unload]\r\nReadBuffer=300\r\n", 100},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        if (c.content != nullptr) {
            test::WriteBytes(file, c.content);
        }
        AppSettings::LoadConfig(file);
        EXPECT_EQ(AppSettings::ReadBuffer(), c.readBuffer) << (c.content ? c.content : "<none>");
    }
    // Section and key names match in any case, blanks around '=' are dropped, and the double
    // quotes around the value are removed.
    test::WriteBytes(file, "[dbimport]\r\ndefaultfieldtype = \"varchar(4000)\"\r\n");
    AppSettings::LoadConfig(file);
    EXPECT_EQ(AppSettings::DefaultFieldType(), u"varchar(4000)"_s);
}

TEST(AppSettingsTest, CommitRowsDefaultsToAThousandAndRefusesLessThanOne) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"config.ini"_s);
    // CommitRows is read only from [DBWrite], in any case and with blanks allowed around '='. A
    // value below 1 or not numeric gives 1000, and the same key in [DBRead] is ignored.
    const struct {
        const char* content; // nullptr: no file
        int commitRows;
    } cases[] = {
        {nullptr, 1000},
        {"[DBWrite]\r\nCommitRows=5000\r\n", 5000},
        {"[dbwrite]\r\ncommitrows = 1\r\n", 1},
        {"[DBWrite]\r\nCommitRows=0\r\n", 1000},
        {"[DBWrite]\r\nCommitRows=-5\r\n", 1000},
        {"[DBWrite]\r\nCommitRows=abc\r\n", 1000},
        {"[DBRead]\r\nCommitRows=7\r\n", 1000},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        if (c.content != nullptr) {
            test::WriteBytes(file, c.content);
        }
        AppSettings::LoadConfig(file);
        EXPECT_EQ(AppSettings::CommitRows(), c.commitRows) << (c.content ? c.content : "<none>");
    }
    // Loading a file that does not exist gives the defaults again, so later tests do not see the
    // last case's settings.
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));
}

TEST(AppSettingsTest, ParallelDefaultsToOneAndIsBounded) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"config.ini"_s);
    // Parallel is read only from [DBWrite]. A value below 1 or not numeric gives 1, and a value
    // above 64 is capped, so 1000 gives 64.
    const struct {
        const char* content; // nullptr: no file
        int parallel;
    } cases[] = {
        {nullptr, 1},
        {"[DBWrite]\r\nParallel=4\r\n", 4},
        {"[dbwrite]\r\nparallel = 2\r\n", 2},
        {"[DBWrite]\r\nParallel=0\r\n", 1},
        {"[DBWrite]\r\nParallel=-3\r\n", 1},
        {"[DBWrite]\r\nParallel=1000\r\n", 64},
        {"[DBWrite]\r\nParallel=many\r\n", 1},
        {"[DBRead]\r\nParallel=3\r\n", 1},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        if (c.content != nullptr) {
            test::WriteBytes(file, c.content);
        }
        AppSettings::LoadConfig(file);
        EXPECT_EQ(AppSettings::Parallel(), c.parallel) << (c.content ? c.content : "<none>");
    }
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));
}

TEST(AppSettingsTest, SqliteBusyTimeoutDefaultsToThirtySeconds) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"config.ini"_s);
    // BusyTimeout in [SQLite] may be 0, unlike CommitRows and Parallel. A negative or non-numeric
    // value gives 30, and a large value is capped, so 99999999 gives 2000000.
    const struct {
        const char* content; // nullptr: no file
        int seconds;
    } cases[] = {
        {nullptr, 30},
        {"[SQLite]\r\nBusyTimeout=5\r\n", 5},
        {"[sqlite]\r\nbusytimeout = 0\r\n", 0},
        {"[SQLite]\r\nBusyTimeout=-1\r\n", 30},
        {"[SQLite]\r\nBusyTimeout=soon\r\n", 30},
        {"[SQLite]\r\nBusyTimeout=99999999\r\n", 2000000},
        {"[DBWrite]\r\nBusyTimeout=7\r\n", 30},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        if (c.content != nullptr) {
            test::WriteBytes(file, c.content);
        }
        AppSettings::LoadConfig(file);
        EXPECT_EQ(AppSettings::SqliteBusyTimeoutSeconds(), c.seconds)
            << (c.content ? c.content : "<none>");
    }
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));
}

TEST(AppPathsTest, AppDataFolderIsCreatedAndEndsWithSeparator) {
    // The folder is created when asked for and returned with a trailing slash, so a file name can
    // be appended directly, as the exception log path shows.
    const QString folder = GetAppDataFolder(u"Tarnwell"_s);
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(GetExceptionLogFile(u"Other"_s), GetAppDataFolder(u"Other"_s) + u"exception.log"_s);
    // The documents folder, unlike the data folder, comes back without a trailing slash.
    EXPECT_FALSE(GetMyDocumentsFolder().endsWith(u'/'));
}

TEST(AppPathsTest, FolderThatCannotBeCreatedIsNamedInQuotes) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(u"plainfile"_s);
    test::WriteBytes(blocker, "x");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Pointing the data home at a regular file makes the folder impossible to create. The old
    // value is put back after the check.
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    try {
        GetAppDataFolder(u"Tarnwell"_s);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // The message quotes the full path it tried: the data home followed by the folder name
        // passed in.
        EXPECT_EQ(e.Message(), u"Cannot create \""_s + blocker + u"/Tarnwell\""_s);
    }
    qputenv("XDG_DATA_HOME", saved);
}

TEST(AppPathsTest, AppNameDropsOnlyTheFirstLowerCaseExe) {
    // The directory part is dropped, and then the first lower-case .exe is removed wherever it
    // occurs. For example, my.exemplar becomes mymplar, a.exe.exe becomes a.exe, and UPPER.EXE
    // stays as it is.
    const std::pair<QString, QString> cases[] = {
        {u"/usr/bin/tarnwell"_s, u"tarnwell"_s}, {u"/opt/Other.exe"_s, u"Other"_s},
        {u"UPPER.EXE"_s, u"UPPER.EXE"_s},        {u"a.exe.exe"_s, u"a.exe"_s},
        {u"my.exemplar"_s, u"mymplar"_s},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(AppNameFromPath(path), name) << path.toStdString();
    }
}

} // namespace
} // namespace tarnwell

/*
 * Tests ParseTnsNames, which takes the entry names from the text of a tnsnames.ora file, and
 * OracleClient, which finds that file and fills an alias list from it. The tests also cover
 * finding client install folders by wildcard patterns and checking for the loader program. Example
 * files come from the logon folder of the test data. Environment variables are changed through
 * TScopedEnv objects, each of which holds its change only for its own scope, so the tests can nest
 * them.
 */
#include "db/TnsNames.h"

#include "db/LogonTestSupport.h"
#include "db/OracleClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::TScopedEnv;

QByteArray Fixture(const char* name) {
    return test::ReadBytes(QStringLiteral(TARNWELL_TEST_DATA) + u"/logon/"_s + QLatin1String(name));
}

TEST(TnsNamesTest, NamesOfTheExampleFile) {
    const QByteArray text = Fixture("tnsnames.ora");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(ParseTnsNames(QString::fromUtf8(text)),
              (QStringList{u"ORCL"_s, u"PROD.SALES"_s, u"MY-DB"_s}));
}

TEST(TnsNamesTest, CommentedOutFileHasNoNames) {
    const QByteArray text = Fixture("tnsnames_commented.ora");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(ParseTnsNames(QString::fromUtf8(text)), QStringList());
    EXPECT_EQ(ParseTnsNames(QString()), QStringList());
}

TEST(TnsNamesTest, TokeniserRules) {
    struct Case {
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        // Only depth 0 names entries; nested "NAME =" pairs are settings.
        {u"A=(DESCRIPTION=(X=(Y=1)))\nB=(Z=2)"_s, {u"A"_s, u"B"_s}},
        // ".WORLD" in any case is dropped, other domains kept, numbers and "-" joined.
        {u"a.world=(x)\nDB1.Example.World=(x)\nDB-2.NET=(x)\n10G=(x)"_s,
         {u"a"_s, u"DB1.Example"_s, u"DB-2.NET"_s, u"10G"_s}},
        // WORLD on its own is a name like any other.
        {u"WORLD=(x)"_s, {u"WORLD"_s}},
        // Blanks and line breaks between the parts of a name do not matter.
        {u"  PROD .\r\n SALES\r\n =\r\n (x)"_s, {u"PROD.SALES"_s}},
        // A "#" line in the middle is skipped; an unbalanced ")" leaves later entries nested.
        {u"A=(x)\n  #B=(x)\nC=(x))\nD=(x)"_s, {u"A"_s, u"C"_s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTnsNames(c.text), c.names) << c.text.toStdString();
    }
}

// Each test gets a fresh temporary folder for its homes and TNS folders. SetUp stops the test
// early when that folder could not be made.
class OracleClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // mkpath creates every missing parent, so deep paths such as "home/network/admin" need no
    // earlier calls.
    QString MakeFolder(const QString& relative) const {
        const QString path = dir_.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void PutTnsNames(const QString& folder, const QByteArray& text) const {
        test::WriteBytes(QDir(folder).filePath(u"tnsnames.ora"_s), text);
    }

    QTemporaryDir dir_;
};

// This test sets up three places that hold the file and removes them one by one. The lookup order
// it expects is TNS_ADMIN, then the home's network/admin, then the home's net80/admin.
TEST_F(OracleClientTest, AliasesFromTheHomeOrTheTnsFolder) {
    const QString home = MakeFolder(u"home"_s);
    PutTnsNames(MakeFolder(u"home/network/admin"_s), Fixture("tnsnames.ora"));
    PutTnsNames(MakeFolder(u"home/net80/admin"_s), "OLD80=(x)");
    const QString tnsAdmin = MakeFolder(u"tns"_s);
    PutTnsNames(tnsAdmin, "FROMTNS=(x)");

    const TScopedEnv homeEnv("ORACLE_HOME", home);
    // The list starts with an entry that matches no file, so each check also shows that
    // GetOCIAliases replaces the list rather than appending to it.
    QStringList aliases{u"stale"_s};
    {
        const TScopedEnv tnsEnv("TNS_ADMIN", tnsAdmin);
        EXPECT_EQ(OracleClient::TnsAdmin(), tnsAdmin);
        OracleClient::GetOCIAliases(aliases);
        EXPECT_EQ(aliases, QStringList{u"FROMTNS"_s});
    }
    {
        // A TNS folder without the file gives way to the home.
        const TScopedEnv tnsEnv("TNS_ADMIN", MakeFolder(u"empty"_s));
        OracleClient::GetOCIAliases(aliases);
        EXPECT_EQ(aliases, (QStringList{u"ORCL"_s, u"PROD.SALES"_s, u"MY-DB"_s}));
    }
    // A nullopt value unsets TNS_ADMIN for the rest of the test, which leaves only the home to
    // search.
    const TScopedEnv noTns("TNS_ADMIN", std::nullopt);
    ASSERT_TRUE(QFile::remove(home + u"/network/admin/tnsnames.ora"_s));
    OracleClient::GetOCIAliases(aliases);
    EXPECT_EQ(aliases, QStringList{u"OLD80"_s});
    // A client without the file: the list is emptied.
    ASSERT_TRUE(QFile::remove(home + u"/net80/admin/tnsnames.ora"_s));
    OracleClient::GetOCIAliases(aliases);
    EXPECT_EQ(aliases, QStringList());
}

TEST_F(OracleClientTest, NoClientLeavesTheListAlone) {
    // The test only holds when no install folder matches the default patterns, so on a machine
    // with a client it is skipped, not failed.
    if (!OracleClient::FindInstallFolder(OracleClient::InstallFolderPatterns()).isEmpty()) {
        GTEST_SKIP() << "an Oracle client is installed on this machine";
    }
    const TScopedEnv noHome("ORACLE_HOME", std::nullopt);
    const TScopedEnv noTns("TNS_ADMIN", std::nullopt);
    QStringList aliases{u"kept"_s};
    OracleClient::GetOCIAliases(aliases);
    EXPECT_EQ(aliases, QStringList{u"kept"_s});
    EXPECT_FALSE(OracleClient::LoaderPresent());
}

TEST_F(OracleClientTest, UnreadableFileLeavesTheListAlone) {
    const QString tnsAdmin = MakeFolder(u"tns"_s);
    PutTnsNames(tnsAdmin, "A=(x)");
    const QString file = QDir(tnsAdmin).filePath(u"tnsnames.ora"_s);
    // With every permission taken away, opening the file fails unless the user is exempt from
    // permissions. The skip on the next line handles that case.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
    if (QFile(file).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "file permissions do not apply to this user";
    }
    const TScopedEnv tnsEnv("TNS_ADMIN", tnsAdmin);
    QStringList aliases{u"kept"_s};
    OracleClient::GetOCIAliases(aliases);
    EXPECT_EQ(aliases, QStringList{u"kept"_s});
}

TEST_F(OracleClientTest, InstallFoldersAndLoader) {
    MakeFolder(u"oracle/product/12.2.0/dbhome_1"_s);
    const QString newest = MakeFolder(u"oracle/product/19.0.0/dbhome_1"_s);
    MakeFolder(u"instant/notaclient"_s);
    const QStringList patterns{dir_.filePath(u"missing/*"_s),
                               dir_.filePath(u"oracle/product/*/*"_s),
                               dir_.filePath(u"instant/instantclient*"_s)};
    EXPECT_EQ(OracleClient::FindInstallFolder(patterns), newest);
    // When every pattern matches nothing, the result is an empty string.
    EXPECT_EQ(OracleClient::FindInstallFolder({patterns[0], patterns[2]}), QString());

    const QString home = MakeFolder(u"home"_s);
    const TScopedEnv homeEnv("ORACLE_HOME", home);
    EXPECT_EQ(OracleClient::OracleHome(), home);
    EXPECT_FALSE(OracleClient::LoaderPresent());
    // After home/bin/sqlldr exists, the loader counts as present. The test never sets execute
    // permission on the file.
    test::WriteBytes(MakeFolder(u"home/bin"_s) + u"/sqlldr"_s, "#!/bin/sh\n");
    EXPECT_TRUE(OracleClient::LoaderPresent());
}

} // namespace
} // namespace tarnwell

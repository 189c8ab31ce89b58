/*
 * Tests for the file handling of the base session class and for the recent-file list.
 * TOneValueSession writes a single byte string, so the tests can see what the base class's
 * SaveToFile and LoadFromFile do around it: the backup copy, the remembered file name and the
 * recent list. The RecentFileList test checks ordering, the limit of ten entries, moving an entry
 * to the front, removal, and the stored order string.
 */
#include "session/TaskSession.h"

#include "base/SettingsStore.h"
#include "session/RecentFileList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A session with one value, enough to see what the base class does around writing.
class TOneValueSession : public TTaskSession {
public:
    void SaveToFile(const QString& fileName) override {
        // The base call comes first, so whatever it does with the existing file happens before the
        // new bytes are written. The .bak holding "second" after the third save depends on this
        // order.
        TTaskSession::SaveToFile(fileName);
        WriteToFile(fileName);
    }
    void WriteToFile(const QString& fileName) override { test::WriteBytes(fileName, value); }
    // Returns false for every session it is given.
    bool SameAs(const TTaskSession&) const override { return false; }
    bool IsEmpty() const override { return value.isEmpty(); }
    std::unique_ptr<TTaskSession> NewOfSameKind() const override {
        return std::make_unique<TOneValueSession>();
    }
    QString Describe() const override { return u"one value"_s; }

    QByteArray value;
};

// The fields are the recent-list name, the file filter, the default extension and the section.
const TSessionFileSetting kSetting{u"TableSessions"_s, u"Table Session (*.uld)|*.uld"_s, u"uld"_s,
                                   u"Load"_s};

TEST(TaskSessionTest, SavingOverAFileKeepsTheOldContentAsBackup) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.uld"_s);
    TOneValueSession session;
    session.SetFileSetting(kSetting);
    EXPECT_EQ(session.Section(), u"Load"_s);
    EXPECT_EQ(session.DefaultExt(), u"uld"_s);

    session.value = "first";
    session.SaveToFile(file);
    // The first save goes onto a file that did not exist, so no backup is made.
    EXPECT_FALSE(QFile::exists(file + u".bak"_s));
    session.value = "second";
    session.SaveToFile(file);
    session.value = "third";
    session.SaveToFile(file);
    EXPECT_EQ(test::ReadBytes(file), "third");
    EXPECT_EQ(test::ReadBytes(file + u".bak"_s), "second");
    EXPECT_EQ(session.FileName(), file);
    // The registry key ends with the setting's first field.
    EXPECT_EQ(session.RecentList().RegistryKey(), u"Software\\Bramlock\\Tarnwell\\TableSessions"_s);
    EXPECT_EQ(session.RecentList().Items(), QStringList{file});
}

// Loading puts the file on the recent list unless the session keeps none (unattended runs).
TEST(TaskSessionTest, LoadingListsTheFileOnlyWhenTheSessionKeepsARecentList) {
    QTemporaryDir dir;
    for (const bool keeps : {true, false}) {
        const QString file = dir.filePath(keeps ? u"listed.uld"_s : u"unlisted.uld"_s);
        TOneValueSession session;
        session.SetFileSetting(
            {u"KeepsRecentTestSessions"_s, u"Table Session (*.uld)|*.uld"_s, u"uld"_s, u"Load"_s});
        session.SetKeepsRecentList(keeps);
        // The file is never written. Loading still records its name, and adds it to the recent
        // list only when keeps is true.
        session.LoadFromFile(file);
        EXPECT_EQ(session.FileName(), file);
        EXPECT_EQ(session.RecentList().Items().contains(file), keeps) << keeps;
    }
}

TEST(TaskSessionTest, SectionDefaultsToConvert) {
    TOneValueSession session;
    // An empty section gives "Convert".
    session.SetFileSetting({u"X"_s, QString(), u"x"_s, QString()});
    EXPECT_EQ(session.Section(), u"Convert"_s);
}

TEST(RecentFileListTest, MostRecentFirstAtMostTenMovedToFront) {
    RecentFileList list(u"Software\\Bramlock\\Tarnwell\\QuerySessions"_s);
    for (int i = 1; i <= 11; ++i) {
        // Eleven adds: only the ten newest are kept, newest first.
        list.Add(u"/s/%1.ulq"_s.arg(i));
    }
    QStringList expected;
    for (int i = 11; i >= 2; --i) {
        expected.append(u"/s/%1.ulq"_s.arg(i));
    }
    EXPECT_EQ(list.Items(), expected); // the eleventh dropped the oldest

    // Adding an entry that is already listed moves it to the front instead of adding a copy.
    list.Add(u"/s/5.ulq"_s);
    EXPECT_EQ(list.Items().first(), u"/s/5.ulq"_s);
    EXPECT_EQ(list.Items().size(), 10);
    EXPECT_EQ(list.Items().count(u"/s/5.ulq"_s), 1);

    // Kinds keep separate lists; the stored form is letters plus their order.
    RecentFileList other(u"Software\\Bramlock\\Tarnwell\\AllSessions"_s);
    EXPECT_TRUE(other.Items().isEmpty());
    const SettingsStore registry;
    // The stored order string has ten characters for ten entries.
    EXPECT_EQ(registry.ReadString(list.RegistryKey(), u"MRUList"_s).size(), 10);

    list.Remove(u"/s/5.ulq"_s);
    EXPECT_EQ(list.Items().size(), 9);
    EXPECT_FALSE(list.Items().contains(u"/s/5.ulq"_s));
}

} // namespace
} // namespace tarnwell

#include "engine/BadFileCreator.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/FileError.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "io/DataReader.h"
#include "support/FakeDataReader.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A reader over a fixed table of texts. A value equal to FailValue raises when it is read.
using TFakeReader = test::TFakeDataReader;

const QByteArray Bom = "\xEF\xBB\xBF";

// Runs one item: every row of the reader is rejected, except those numbered in keep (1-based).
void RunItem(TBadFileCreator& creator, TFakeReader& reader, const QList<int>& keep = {}) {
    reader.Open();
    creator.Setup(reader);
    creator.StartCreate();
    for (reader.GotoIndex(1); reader.HasNext(); reader.Next()) {
        if (!keep.contains(reader.GetIndex())) {
            creator.WriteRow();
        }
    }
    creator.Finish();
    reader.Close();
}

// Records what the global logger writes while it lives.
class TLogCapture : public TLogAppender {
public:
    TLogCapture() { TLog::GetLogger().AddAppender(this); }
    void Append(const QString& text) override { lines_.append(text); }
    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
};

class BadFileCreatorTest : public ::testing::Test {
protected:
    QString FallbackFolder() const { return GetMyDocumentsFolder() + u"/"_s + ProductFolderName(); }
    void TearDown() override { QDir(FallbackFolder()).removeRecursively(); }

    QTemporaryDir dir_;
    const QStringList names_{u"ID"_s, u"NAME"_s, u"NOTE"_s};
};

TEST_F(BadFileCreatorTest, RejectedRowsAreWrittenQuotedAndFlattenedFromTheFirstOne) {
    const QString name = dir_.filePath(u"orders_bad.csv"_s);
    TFakeReader reader(names_, {{u"1"_s, u"a\"b,c"_s, u"x\r\ny"_s}, {u"2"_s, u""_s, u"z"_s}}, name);
    reader.Open();
    TBadFileCreator creator;
    creator.Setup(reader);
    creator.StartCreate();
    EXPECT_EQ(creator.FileName(), name);
    EXPECT_EQ(creator.ColumnCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_FALSE(creator.Written());

    creator.WriteRow();
    EXPECT_TRUE(creator.IsOpen());
    EXPECT_TRUE(creator.Written());
    reader.Next();
    creator.WriteRow();
    creator.Finish();

    EXPECT_FALSE(creator.IsOpen());
    EXPECT_TRUE(creator.Written());
    EXPECT_EQ(test::ReadBytes(name), Bom + "\"1\",\"a\"\"b,c\",\"x y\"\r\n\"2\",\"\",\"z\"\r\n");
}

TEST_F(BadFileCreatorTest, SecondRunKeepsTheFirstRunsRowsInTheBackup) {
    const QString name = dir_.filePath(u"t_bad.csv"_s);
    TBadFileCreator creator;
    TFakeReader first(names_, {{u"1"_s, u"a"_s, u""_s}}, name);
    RunItem(creator, first);
    TFakeReader second(names_, {{u"2"_s, u"b"_s, u""_s}}, name);
    RunItem(creator, second);

    EXPECT_EQ(test::ReadBytes(name), Bom + "\"2\",\"b\",\"\"\r\n");
    EXPECT_EQ(test::ReadBytes(name + u".bak"_s), Bom + "\"1\",\"a\",\"\"\r\n");
}

TEST_F(BadFileCreatorTest, RunWithoutRejectedRowsDeletesTheFileAndKeepsTheBackup) {
    const QString name = dir_.filePath(u"t_bad.csv"_s);
    test::WriteBytes(name, "previous run");
    test::WriteBytes(name + u".bak"_s, "older run");
    test::WriteBytes(dir_.filePath(u"other_bad.csv"_s), "other item");
    TBadFileCreator creator;
    TFakeReader reader(names_, {{u"1"_s, u"a"_s, u""_s}}, name);
    RunItem(creator, reader, {1});

    EXPECT_FALSE(creator.Written());
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(test::ReadBytes(name + u".bak"_s), QByteArray("older run"));
    EXPECT_EQ(test::ReadBytes(dir_.filePath(u"other_bad.csv"_s)), QByteArray("other item"));
}

TEST_F(BadFileCreatorTest, UnusablePathFallsBackToTheDocumentsFolder) {
    test::WriteBytes(dir_.filePath(u"plain"_s), "a file, not a folder");
    TBadFileCreator creator;
    TFakeReader reader(names_, {{u"1"_s, u"a"_s, u""_s}}, dir_.filePath(u"plain/sub/t_bad.csv"_s));
    TLogCapture log;
    reader.Open();
    creator.Setup(reader);
    creator.StartCreate();
    creator.WriteRow();
    const QString fallback = FallbackFolder() + u"/t_bad.csv"_s;
    EXPECT_EQ(creator.FileName(), fallback);
    creator.Finish();

    EXPECT_TRUE(creator.Written());
    EXPECT_EQ(test::ReadBytes(fallback), Bom + "\"1\",\"a\",\"\"\r\n");
    EXPECT_EQ(test::ReadBytes(dir_.filePath(u"plain"_s)), QByteArray("a file, not a folder"));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'\n').toStdString();
}

// A row that cannot be kept in the file is a lost row: the first failure of the item is an
// error that names the file, and Failed tells the item.
TEST_F(BadFileCreatorTest, FailuresAreLoggedAndNeverRaised) {
    struct Case {
        const char* label;
        QList<QStringList> rows;
        // Both the reader's path and the fallback folder are blocked by plain files.
        bool blockPaths;
        // Limits file sizes so that the buffered rows fail when the file is closed.
        bool limitFileSize;
        QStringList log;
        bool written;
    };
    const QString readFailure = u"[debug]\tWrite bad file error: cannot read"_s;
    // %1: the file the case writes.
    const QString cannot = u"[error]\tCannot write the bad-row file \"%1\": "_s;
    const Case cases[] = {
        {"create",
         {{u"1"_s, u"a"_s, u""_s}, {u"2"_s, u"b"_s, u""_s}},
         true,
         false,
         {u"[debug]\tCreate bad file error: I/O error %1"_s.arg(ENOTDIR),
          cannot + SystemErrorText(ENOTDIR),
          u"[debug]\tCreate bad file error: I/O error %1"_s.arg(ENOTDIR)},
         false},
        {"write",
         {{u"1"_s, TFakeReader::FailValue, u""_s}, {u"2"_s, u"b"_s, u""_s}},
         false,
         false,
         {readFailure, cannot + u"cannot read"_s},
         true},
        {"close",
         {{u"1"_s, u"a"_s, u""_s}},
         false,
         true,
         {u"[debug]\tClose bad file error: I/O error %1"_s.arg(EFBIG),
          cannot + SystemErrorText(EFBIG)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        QString name = dir.filePath(u"t_bad.csv"_s);
        if (c.blockPaths) {
            test::WriteBytes(dir.filePath(u"plain"_s), "x");
            name = dir.filePath(u"plain/t_bad.csv"_s);
            ASSERT_TRUE(QDir().mkpath(GetMyDocumentsFolder()));
            test::WriteBytes(FallbackFolder(), "x");
        }
        TBadFileCreator creator;
        TFakeReader reader(names_, c.rows, name);
        TLogCapture log;
        {
            // Set only around the run, so that nothing else fails by it.
            std::optional<test::TFileSizeLimit> limit;
            if (c.limitFileSize) {
                limit.emplace(2);
            }
            EXPECT_NO_THROW(RunItem(creator, reader));
        }
        QStringList expected = c.log;
        for (QString& line : expected) {
            if (line.contains(u"%1"_s)) {
                line = line.arg(c.blockPaths ? FallbackFolder() + u"/t_bad.csv"_s : name);
            }
        }
        EXPECT_EQ(log.Lines(), expected);
        EXPECT_EQ(creator.Written(), c.written);
        EXPECT_TRUE(creator.Failed());
        EXPECT_FALSE(creator.IsOpen());
        QFile::remove(FallbackFolder());
    }
}

TEST_F(BadFileCreatorTest, RowThatFailsToBeReadIsLeftOutOfTheFile) {
    const QString name = dir_.filePath(u"t_bad.csv"_s);
    TBadFileCreator creator;
    TFakeReader reader(names_, {{u"1"_s, TFakeReader::FailValue, u""_s}, {u"2"_s, u"b"_s, u"c"_s}},
                       name);
    RunItem(creator, reader);
    EXPECT_EQ(test::ReadBytes(name), Bom + "\"2\",\"b\",\"c\"\r\n");
}

// A reader of one table, told apart from others by its description.
class TNamedReader : public TFakeReader {
public:
    TNamedReader(const QString& table, const QStringList& names, const QString& badFileName)
        : TFakeReader(names, {{u"1"_s, u"a"_s, u""_s}}, badFileName), table_(table) {}
    QString GetDesc() const override { return u"From Table: "_s + table_; }

private:
    QString table_;
};

// Tables whose names differ only where a file name cannot (a/b and a\b, A and a) would write
// over each other's file within one run: the second gets a name of its own, every run the same.
TEST_F(BadFileCreatorTest, ItemsOfOneRunNeverShareAFile) {
    const QString shared = dir_.filePath(u"a_b_bad.csv"_s);
    for (int run = 0; run < 2; ++run) {
        TBadFileCreator creator;
        creator.StartRun();
        TNamedReader first(u"a/b"_s, names_, shared);
        RunItem(creator, first);
        TNamedReader second(u"a\\b"_s, names_, shared);
        RunItem(creator, second);
        TNamedReader again(u"a/b"_s, names_, shared);
        again.Open();
        creator.Setup(again);

        EXPECT_EQ(QFileInfo(creator.FileName()).fileName(), u"a_b_bad.csv"_s)
            << "an item keeps the name its table had before";
        ASSERT_TRUE(QFileInfo::exists(shared));
        const QStringList files =
            QDir(dir_.path()).entryList({u"a_b-*_bad.csv"_s}, QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        EXPECT_TRUE(QRegularExpression(u"^a_b-[0-9a-f]{8}_bad\\.csv$"_s).match(files[0]).hasMatch())
            << files[0].toStdString();
        EXPECT_EQ(test::ReadBytes(shared), Bom + "\"1\",\"a\",\"\"\r\n");
        EXPECT_EQ(test::ReadBytes(dir_.filePath(files[0])), Bom + "\"1\",\"a\",\"\"\r\n");
    }
}

// A table name of 250 characters makes a file name beyond the file system's 255 bytes: it is
// shortened and given a hash, so the file can be written and two such tables stay apart.
TEST_F(BadFileCreatorTest, ALongTableNameIsShortenedWithAHash) {
    const QString longA = QString(250, u'x') + u"a"_s;
    const QString longB = QString(250, u'x') + u"b"_s;
    QStringList written;
    for (const QString& table : {longA, longB}) {
        TBadFileCreator creator;
        TNamedReader reader(table, names_, dir_.filePath(table + u"_bad.csv"_s));
        RunItem(creator, reader);
        EXPECT_TRUE(creator.Written());
        EXPECT_FALSE(creator.Failed()) << creator.Failure().toStdString();
        const QString name = QFileInfo(creator.FileName()).fileName();
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_TRUE(name.endsWith(u"_bad.csv"_s)) << name.toStdString();
        EXPECT_EQ(test::ReadBytes(creator.FileName()), Bom + "\"1\",\"a\",\"\"\r\n");
        written.append(name);
    }
    EXPECT_NE(written[0], written[1]);
    EXPECT_EQ(TBadFileCreator::FitFileName(dir_.filePath(u"t_bad.csv"_s)),
              dir_.filePath(u"t_bad.csv"_s));
}

} // namespace
} // namespace tarnwell

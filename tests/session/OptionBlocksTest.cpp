/*
 * Tests the three session option blocks (convert type, rows select, misc) against ini-style
 * session files written by hand into the fixture's scratch folder. Each test writes raw bytes,
 * loads one or more blocks from a named section, and checks the fields, the Describe text, SameAs,
 * or the exact bytes a save produces. Blocks saved to the same section add their keys in the order
 * the saves run. ConvertTypeOptions also gets checks on its static helpers that derive kinds and
 * nouns from a ConvertType name, and on TryLoad, which gives null when a file lacks what it needs.
 */
#include "base/Exception.h"
#include "base/MyIniFile.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionFileFixture.h"
#include "session/SessionFileFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using OptionBlocksTest = test::SessionFileFixture;

TEST_F(OptionBlocksTest, HandWrittenWindowsFileLoadsIntoTheBlocks) {
    const QString file = Write("[Load]\r\n"
                               "ConvertType=TableToTable\r\n"
                               "sourcetype = 'Table'\r\n"
                               "DESTTYPE=\"Table\"\r\n"
                               "SourceStoreType=\r\n"
                               "LoadRowsType=PART\r\n"
                               "LoadRows=25\r\n"
                               "SkipRows=abc\r\n"
                               "LogFile=C:\\logs\\run.log\r\n");
    TConvertTypeOptions type;
    type.LoadFromFile(file, u"load"_s);
    EXPECT_EQ(
        type.Describe(),
        u"ConvertType: TableToTable, SourceType: Table, DestType: Table, SourceStoreType: "_s);

    TConvertRowsSelectOptions rows;
    rows.LoadFromFile(file, u"Load"_s);
    EXPECT_TRUE(rows.IsPart());
    EXPECT_EQ(rows.LoadRows, 25);
    EXPECT_EQ(rows.SkipRows, 0); // not an integer: the default

    TConvertMiscOptions misc;
    // A new block starts at 0, yet loading a file without the key gives 50, so a missing key takes
    // the load default rather than keeping the current value.
    EXPECT_EQ(misc.ErrorsToAllow, 0);
    misc.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(misc.ErrorsToAllow, 50); // missing key
    EXPECT_EQ(misc.LogFile, u"C:\\logs\\run.log"_s);
}

TEST_F(OptionBlocksTest, SaveAndLoadRoundTripAndSameAs) {
    const QString file = Write("\r\n");
    TConvertRowsSelectOptions rows;
    rows.LoadRowsType = u"All"_s;
    rows.LoadRows = 7;
    rows.SkipRows = 3;
    TConvertMiscOptions misc;
    misc.ErrorsToAllow = 0;
    misc.LogFile = u"/tmp/a b.log"_s;
    // Both blocks share one section, and the rows keys come before the misc keys because that is
    // the order of the saves.
    rows.SaveToFile(file, LoadSectionName);
    misc.SaveToFile(file, LoadSectionName);

    TConvertRowsSelectOptions rowsBack;
    TConvertMiscOptions miscBack;
    rowsBack.LoadFromFile(file, LoadSectionName);
    miscBack.LoadFromFile(file, LoadSectionName);
    EXPECT_TRUE(rowsBack.SameAs(rows));
    EXPECT_TRUE(miscBack.SameAs(misc));
    // LoadRowsType "All" is not part, so IsPart is false after the round trip.
    EXPECT_FALSE(rowsBack.IsPart());
    EXPECT_EQ(test::ReadBytes(file),
              "\r\n[Load]\r\nLoadRowsType=All\r\nLoadRows=7\r\nSkipRows=3\r\nErrorsToAllow=0\r\n"
              "LogFile=/tmp/a b.log\r\n");

    miscBack.LogFile = u"/TMP/a b.log"_s;
    EXPECT_FALSE(miscBack.SameAs(misc)); // texts compare with case
    // Comparing blocks of different classes throws rather than returning false.
    EXPECT_THROW(misc.SameAs(rows), InvalidCastError);
}

// The verification switch is stored only when it is on, so that a session without it saves as
// it always did; absent, it reads as off.
TEST_F(OptionBlocksTest, VerifyIsStoredOnlyWhenOn) {
    TConvertMiscOptions misc;
    misc.LoadFromFile(Write("[Load]\r\nErrorsToAllow=3\r\n"), LoadSectionName);
    EXPECT_FALSE(misc.Verify);
    misc.Verify = true;
    const QString file = Write("\r\n");
    misc.SaveToFile(file, LoadSectionName);
    // An empty LogFile is still written as "LogFile=", while Verify comes last and only because it
    // is on.
    EXPECT_EQ(test::ReadBytes(file), "\r\n[Load]\r\nErrorsToAllow=3\r\nLogFile=\r\nVerify=1\r\n");
    TConvertMiscOptions back;
    back.LoadFromFile(file, LoadSectionName);
    EXPECT_TRUE(back.Verify);
    EXPECT_TRUE(back.SameAs(misc));
    back.Verify = false;
    EXPECT_FALSE(back.SameAs(misc));
}

TEST_F(OptionBlocksTest, RowsSelectReadsWithTheShortReaderOthersWithTheLongOne) {
    // 3000 characters is more than the rows block reads: LoadRowsType comes back cut to 2047,
    // while the misc block keeps all 3000 of LogFile.
    const QByteArray longText(3000, 'x');
    const QString file =
        Write("[Load]\r\nLoadRowsType=" + longText + "\r\nLogFile=" + longText + "\r\n");
    TConvertRowsSelectOptions rows;
    rows.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(rows.LoadRowsType.size(), 2047);
    TConvertMiscOptions misc;
    misc.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(misc.LogFile.size(), 3000);
}

TEST_F(OptionBlocksTest, RelativeFileNamesLoadByTheirFullPath) {
    Write("[Load]\r\nLogFile=x\r\n");
    // "s.uld" is relative, so it is resolved against the current directory when it is loaded; the
    // directory is put back before the check so that a failed expectation does not leave it
    // changed for later tests.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TConvertMiscOptions misc;
    misc.LoadFromFile(u"s.uld"_s, u"Load"_s);
    QDir::setCurrent(saved);
    EXPECT_EQ(misc.LogFile, u"x"_s);
}

TEST(ConvertTypeOptionsTest, KindsFromTheConvertType) {
    struct Case {
        QString convertType, source, dest;
        bool oneToOne, nToOne, nToN;
    };
    // Table and Query count as one item and TableSet as many, so a single-to-single type is
    // one-to-one, TableSetToTable is N-to-one and TableSetToTableSet is N-to-N.
    const Case cases[] = {
        {u"TableToTable"_s, u"Table"_s, u"Table"_s, true, false, false},
        {u"QueryToTable"_s, u"Query"_s, u"Table"_s, true, false, false},
        {u"TableSetToTable"_s, u"TableSet"_s, u"Table"_s, false, true, false},
        {u"TableSetToTableSet"_s, u"TableSet"_s, u"TableSet"_s, false, false, true},
    };
    for (const Case& c : cases) {
        const auto block = TConvertTypeOptions::CreateFromConvertType(c.convertType);
        EXPECT_EQ(block->SourceType, c.source);
        EXPECT_EQ(block->DestType, c.dest);
        EXPECT_TRUE(block->SourceStoreType.isEmpty());
        EXPECT_EQ(block->IsOneToOne(), c.oneToOne) << c.convertType.toStdString();
        EXPECT_EQ(block->IsNToOne(), c.nToOne) << c.convertType.toStdString();
        EXPECT_EQ(block->IsNToN(), c.nToN) << c.convertType.toStdString();
    }
    // TableSet gives Table, while Query, which has no set form, stays Query.
    EXPECT_EQ(TConvertTypeOptions::BaseType(u"TableSet"_s), u"Table"_s);
    EXPECT_EQ(TConvertTypeOptions::BaseType(u"Query"_s), u"Query"_s);
    EXPECT_EQ(TConvertTypeOptions::ItemNoun(u"TableSet"_s), u"tables"_s);
    EXPECT_EQ(TConvertTypeOptions::ItemNoun(u"MongoCollectionSet"_s), u"collections"_s);
    // A kind that is not a set gets "files".
    EXPECT_EQ(TConvertTypeOptions::ItemNoun(u"Table"_s), u"files"_s);

    TConvertTypeOptions partial;
    partial.ConvertType = u"TableSetToTable"_s;
    partial.DestType = u"Custom"_s;
    // The source kind was left empty and is filled from ConvertType, TableSet, while the DestType
    // that was set, "Custom", is kept rather than replaced by Table.
    const auto clone = TConvertTypeOptions::Clone(partial);
    EXPECT_EQ(clone->SourceType, u"TableSet"_s);
    EXPECT_EQ(clone->DestType, u"Custom"_s);
}

TEST(ConvertTypeOptionsTest, TryLoadNeedsASectionAndBothKinds) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"x.ulq"_s);
    struct Case {
        const char* content;
        bool loads;
    };
    // Loading needs a Load or Convert section holding all three keys: without DestType, or under
    // [Other], TryLoad gives null.
    const Case cases[] = {
        {"[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n", true},
        {"[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\n", false},
        {"[Other]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n", false},
        {"[Convert]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n", true},
    };
    for (const Case& c : cases) {
        test::WriteBytes(file, c.content);
        const auto block = TConvertTypeOptions::TryLoad(file);
        EXPECT_EQ(block != nullptr, c.loads) << c.content;
    }
    // A file that does not exist also gives null rather than throwing.
    EXPECT_EQ(TConvertTypeOptions::TryLoad(dir.filePath(u"missing.uld"_s)), nullptr);
}

} // namespace
} // namespace tarnwell

/*
 * Tests OptionFields, the table of fields an OptionBlock subclass builds once in a static
 * Fields(), which drives how the block loads, saves, compares and describes itself. Two blocks
 * serve as samples: SchemaPart, which is owned, and SampleOptions, which has a field of every
 * kind. Modifiers such as Legacy, WriteIf, NotStored, NotCompared and NotDescribed apply to the
 * field declared just before them. The tests load hand-written files, check the saved bytes and
 * their order, check which fields SameAs and Describe take part in, check that blocks can share
 * one parse of the file, and check how SplitStoredList splits a stored list.
 */
#include "session/OptionFields.h"

#include "base/Exception.h"
#include "base/MyIniFile.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionFileFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// An owned block whose keys go between those of its owner.
class SchemaPart : public OptionBlock<SchemaPart> {
public:
    QString ClassName() const override { return u"SchemaPart"_s; }
    QString Schema;
    bool ShowViews = false;

    static const OptionFields<SchemaPart>& Fields() {
        static const auto fields = OptionFields<SchemaPart>()
                                       .Text(u"SourceSchema"_s, &SchemaPart::Schema)
                                       .Legacy(u"Schema"_s)
                                       .Bool(u"ShowViews"_s, &SchemaPart::ShowViews);
        return fields;
    }
};

// A block with a field of every kind the session blocks need.
class SampleOptions : public OptionBlock<SampleOptions> {
public:
    QString ClassName() const override { return u"SampleOptions"_s; }

    QStringList Columns;
    bool MapColumns = false;
    // The owned block exists from construction so its fields can be loaded in place. Its keys are
    // saved between MapColumns and SourceTable, where Part is declared.
    std::unique_ptr<SchemaPart> Part = std::make_unique<SchemaPart>();
    QString Table;
    QString Sql;
    int LoadType = 0;
    QString UpdateKey;
    bool Included = false;
    QStringList Items;
    QString Encoding; // compared, never stored
    QString Title;    // stored, never compared

    static const OptionFields<SampleOptions>& Fields() {
        // LoadType defaults to 1 when its value is missing or not an integer. WriteIf makes saving
        // UpdateKey depend on LoadType being 2 or more, and Included is stored as -1 for true.
        // Encoding is compared but never read or written, and Title is stored but ignored by
        // SameAs; neither shows in Describe.
        static const auto fields =
            OptionFields<SampleOptions>()
                .List(u"Columns"_s, &SampleOptions::Columns)
                .Bool(u"MapColumns"_s, &SampleOptions::MapColumns)
                .Part(&SampleOptions::Part)
                .Text(u"SourceTable"_s, &SampleOptions::Table)
                .Legacy(u"Table"_s)
                .Legacy(u"TableName"_s)
                .MultiLineText(u"Sql"_s, &SampleOptions::Sql)
                .Integer(u"LoadType"_s, &SampleOptions::LoadType, 1)
                .Text(u"UpdateKey"_s, &SampleOptions::UpdateKey)
                .WriteIf([](const SampleOptions& b) { return b.LoadType >= 2; })
                .Bool(u"Included"_s, &SampleOptions::Included, false, BoolForm::MinusOneZero)
                .CommaList(u"SelectedItems"_s, &SampleOptions::Items)
                .Text(u"Encoding"_s, &SampleOptions::Encoding)
                .NotStored()
                .NotDescribed()
                .Text(u"Title"_s, &SampleOptions::Title)
                .NotCompared()
                .NotDescribed();
        return fields;
    }
};

using OptionFieldsTest = test::SessionFileFixture;

TEST_F(OptionFieldsTest, HandWrittenFileLoadsEveryKindOfField) {
    // The text starts with a UTF-8 byte order mark, uses a lowercase section and key, pads the
    // list with spaces, and leaves SourceSchema empty so that the legacy Schema is used. It also
    // encodes a line break and has non-numeric and non-boolean values.
    const QString file = Write("\xEF\xBB\xBF[load]\r\n"
                               "columns= 3|1||2 \r\n"
                               "MapColumns=-1\r\n"
                               "SourceSchema=\r\n"
                               "Schema='HR'\r\n"
                               "ShowViews=True\r\n"
                               "Table=EMP\r\n"
                               "TableName=IGNORED\r\n"
                               "Sql=select *{<br>}from emp\r\n"
                               "LoadType=x\r\n"
                               "UpdateKey=ID\r\n"
                               "Included=abc\r\n"
                               "SelectedItems=\"A B\",C D\r\n"
                               "Encoding=UTF-8\r\n"
                               "Title=t\r\n");
    // ParseCount counts whole-file parses. The owned part reads from the same parse as its owner,
    // so the difference is one.
    const quint64 before = TMyIniFile::ParseCount();
    SampleOptions block;
    block.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(TMyIniFile::ParseCount() - before, 1U);

    // The padding around the whole value is trimmed, and the empty piece between the two bars is
    // kept as an empty entry.
    EXPECT_EQ(block.Columns, (QStringList{u"3"_s, u"1"_s, QString(), u"2"_s}));
    EXPECT_TRUE(block.MapColumns);
    EXPECT_EQ(block.Part->Schema, u"HR"_s); // the legacy key, as the new one is empty
    EXPECT_TRUE(block.Part->ShowViews);
    EXPECT_EQ(block.Table, u"EMP"_s); // the first legacy key that has a value
    EXPECT_EQ(block.Sql, u"select *\r\nfrom emp"_s);
    EXPECT_EQ(block.LoadType, 1);        // not an integer: the default
    EXPECT_EQ(block.UpdateKey, u"ID"_s); // read whatever the write condition says
    EXPECT_FALSE(block.Included);        // not a boolean: the default
    // "A B" is quoted and stays one entry, while the unquoted "C D" splits at its space into two.
    EXPECT_EQ(block.Items, (QStringList{u"A B"_s, u"C"_s, u"D"_s}));
    EXPECT_TRUE(block.Encoding.isEmpty()); // never read
    EXPECT_EQ(block.Title, u"t"_s);
}

TEST_F(OptionFieldsTest, NewKeysWinOverLegacyOnesAndEmptyListsKeepTheirEntries) {
    const QString file =
        Write("[Load]\r\nSourceSchema=NEW\r\nSchema=OLD\r\nSourceTable=T1\r\nTable=T0\r\n"
              "Columns=  \r\nMapColumns=0\r\nIncluded=-1\r\n");
    SampleOptions block;
    // The preset list checks that a value of only spaces leaves the current entries alone, unlike
    // LoadType, which is missing and takes its default.
    block.Columns = QStringList{u"0"_s};
    block.MapColumns = true;
    block.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(block.Part->Schema, u"NEW"_s);
    EXPECT_EQ(block.Table, u"T1"_s);
    EXPECT_EQ(block.Columns, QStringList{u"0"_s});
    EXPECT_FALSE(block.MapColumns);
    EXPECT_TRUE(block.Included);
    EXPECT_EQ(block.LoadType, 1); // missing: the default
}

TEST_F(OptionFieldsTest, SavesInDeclarationOrderWithTheOwnedBlockInPlace) {
    // Encoding is not written (NotStored), and UpdateKey is not written because LoadType 1 fails
    // the WriteIf condition.
    const QString file = Write("\r\n");
    SampleOptions block;
    block.Columns = QStringList{u"2"_s, u"1"_s};
    block.Part->Schema = u"HR"_s;
    block.Table = u"EMP"_s;
    block.Sql = u"select 1\r\nfrom dual"_s;
    block.LoadType = 1;
    block.UpdateKey = u"ID"_s;
    block.Included = true;
    block.Items = QStringList{u"A B"_s, u"C"_s};
    block.Encoding = u"UTF-8"_s;
    block.Title = u"t"_s;
    block.SaveToFile(file, u"Load"_s);
    EXPECT_EQ(test::ReadBytes(file), "\r\n[Load]\r\nColumns=2|1\r\nMapColumns=0\r\n"
                                     "SourceSchema=HR\r\nShowViews=0\r\nSourceTable=EMP\r\n"
                                     "Sql=select 1{<br>}from dual\r\nLoadType=1\r\nIncluded=-1\r\n"
                                     "SelectedItems=\"A B\",C\r\nTitle=t\r\n");

    // The written key comes when its condition holds, and stays where it was when it no longer
    // does (keys are updated in place).
    block.LoadType = 3;
    // LoadType 3 meets the condition, so UpdateKey=ID is written here; with LoadType 0 the next
    // save skips the key, and the ID written earlier stays in the file.
    block.SaveToFile(file, u"Load"_s);
    block.LoadType = 0;
    block.UpdateKey = u"OTHER"_s;
    block.SaveToFile(file, u"Load"_s);
    EXPECT_EQ(TMyIniFile(file).ReadString(u"Load"_s, u"UpdateKey"_s, QString()), u"ID"_s);
}

TEST_F(OptionFieldsTest, SameAsFollowsTheTable) {
    const QString file = Write("\r\n");
    SampleOptions block;
    block.Columns = QStringList{u"1"_s};
    block.Part->Schema = u"HR"_s;
    block.Sql = u"select 1\r\nfrom dual"_s;
    block.Title = u"a"_s;
    block.SaveToFile(file, u"Load"_s);
    SampleOptions back;
    back.LoadFromFile(file, u"Load"_s);
    // What was saved loads back equal, Title included even though Title is not compared.
    EXPECT_TRUE(back.SameAs(block));

    struct Case {
        const char* what;
        std::function<void(SampleOptions&)> change;
        bool same;
    };
    // Changing case in the owned block's Schema counts as a difference, and Encoding is compared
    // even though it is never stored.
    const Case cases[] = {
        {"list entry", [](SampleOptions& b) { b.Columns[0] = u"2"_s; }, false},
        {"owned block", [](SampleOptions& b) { b.Part->Schema = u"hr"_s; }, false},
        {"multi-line text", [](SampleOptions& b) { b.Sql += u" "_s; }, false},
        {"not stored but compared", [](SampleOptions& b) { b.Encoding = u"x"_s; }, false},
        {"stored but not compared", [](SampleOptions& b) { b.Title = u"b"_s; }, true},
    };
    for (const Case& c : cases) {
        SampleOptions changed;
        changed.LoadFromFile(file, u"Load"_s);
        c.change(changed);
        EXPECT_EQ(changed.SameAs(block), c.same) << c.what;
    }
    // SchemaPart is a different class from SampleOptions, so the comparison throws.
    EXPECT_THROW(block.SameAs(*block.Part), InvalidCastError);
}

TEST_F(OptionFieldsTest, DescribeListsTheDescribedFields) {
    SampleOptions block;
    block.Columns = QStringList{u"2"_s, u"1"_s};
    block.MapColumns = true;
    block.Table = u"EMP"_s;
    block.LoadType = 2;
    block.Items = QStringList{u"A B"_s};
    // Only the owner's described fields are listed, as "Key: value" pairs joined by ", ". The
    // owned part's keys are left out, and so are Encoding and Title. True shows as -1 and false as
    // 0, and lists use their stored forms.
    EXPECT_EQ(block.Describe(),
              u"DataConvertModel class SampleOptions\r\nColumns: 2|1, MapColumns: -1, "
              "SourceTable: EMP, Sql: , LoadType: 2, UpdateKey: , Included: 0, "
              "SelectedItems: \"A B\""_s);
    // Keys lists the owner's current key names in declaration order, including Encoding and Title,
    // but neither the legacy names nor the owned block's keys.
    EXPECT_EQ(SampleOptions::Fields().Keys(),
              (QStringList{u"Columns"_s, u"MapColumns"_s, u"SourceTable"_s, u"Sql"_s, u"LoadType"_s,
                           u"UpdateKey"_s, u"Included"_s, u"SelectedItems"_s, u"Encoding"_s,
                           u"Title"_s}));
}

TEST_F(OptionFieldsTest, BlocksOfOneSessionShareOneReadOfTheFile) {
    const QString file = Write("[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\n"
                               "DestType=Table\r\nLoadRowsType=part\r\nLoadRows=5\r\n"
                               "ErrorsToAllow=3\r\n");
    const quint64 before = TMyIniFile::ParseCount();
    // Handing one parsed TMyIniFile to each LoadFromIni lets three blocks load from a single
    // parse.
    const TMyIniFile ini(file);
    TConvertTypeOptions type;
    TConvertRowsSelectOptions rows;
    TConvertMiscOptions misc;
    type.LoadFromIni(ini, u"Load"_s);
    rows.LoadFromIni(ini, u"Load"_s);
    misc.LoadFromIni(ini, u"Load"_s);
    EXPECT_EQ(TMyIniFile::ParseCount() - before, 1U);
    EXPECT_TRUE(type.IsOneToOne());
    // "part" in lowercase still counts as part.
    EXPECT_TRUE(rows.IsPart());
    EXPECT_EQ(rows.LoadRows, 5);
    EXPECT_EQ(misc.ErrorsToAllow, 3);
}

TEST(SplitStoredListTest, TrimsTheWholeValueButNotThePieces) {
    struct Case {
        QString value;
        QStringList entries;
    };
    // Only the whole value is trimmed, so " a | b " keeps the inner spaces. Empty pieces are kept,
    // so "|" gives two empty entries and "a||" gives three entries.
    const Case cases[] = {
        {u"a"_s, {u"a"_s}},
        {u" a | b "_s, {u"a "_s, u" b"_s}},
        {u"a||"_s, {u"a"_s, QString(), QString()}},
        {u"|"_s, {QString(), QString()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitStoredList(c.value, u'|'), c.entries) << c.value.toStdString();
    }
}

} // namespace
} // namespace tarnwell

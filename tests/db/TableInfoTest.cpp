/*
 * Tests TTableInfo, which describes a table as a column list plus case-insensitive name-value
 * lists for types, not-null, primary key, identity, defaults, index columns and index kinds, and
 * TFieldInfo, which gathers one column's entries from those lists. The flag lists take any boolean
 * text when read and are written as -1 and 0. An empty default removes its entry, and index
 * columns added under one index name are joined with commas.
 */
#include "db/TableInfo.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(TableInfoTest, NewDescriptionsAreEmpty) {
    const TTableInfo info(u"S"_s, u"T"_s);
    EXPECT_EQ(info.Schema(), u"S"_s);
    EXPECT_EQ(info.TableName(), u"T"_s);
    EXPECT_TRUE(info.Columns().isEmpty());
    for (const NameValueList* list :
         {&info.Types(), &info.NotNull(), &info.PrimaryKey(), &info.Identity(), &info.Defaults(),
          &info.IndexColumns(), &info.IndexKinds()}) {
        EXPECT_EQ(list->Count(), 0);
    }
    const TFieldInfo field;
    EXPECT_EQ(field.Name(), QString());
    EXPECT_EQ(field.Type(), QString());
    EXPECT_FALSE(field.NotNull() || field.PrimaryKey() || field.Identity());
    EXPECT_EQ(field.DefaultValue(), QString());
}

TEST(TableInfoTest, FlagsReadAnyBooleanText) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"-1", true}, {"1", true},      {"True", true},   {"true", true},
                          {"0", false}, {"false", false}, {"False", false}, {"No", false}};
    for (const Case& c : cases) {
        TTableInfo info;
        // Each text is stored under "A" and then read back through "a" on the next line, so the
        // same case also checks that flag lookups ignore case.
        info.NotNull().SetValue(u"A"_s, QLatin1String(c.text));
        info.PrimaryKey().SetValue(u"A"_s, QLatin1String(c.text));
        info.Identity().SetValue(u"A"_s, QLatin1String(c.text));
        EXPECT_EQ(info.IsNotNull(u"a"_s), c.expected) << c.text;
        EXPECT_EQ(info.IsPrimaryKey(u"A"_s), c.expected) << c.text;
        EXPECT_EQ(info.IsIdentity(u"A"_s), c.expected) << c.text;
    }
    // A column with no entry reads as not set.
    const TTableInfo empty;
    EXPECT_FALSE(empty.IsNotNull(u"A"_s));
    EXPECT_FALSE(empty.IsPrimaryKey(u"A"_s));
}

TEST(TableInfoTest, FlagsAreWrittenMinusOneAndZero) {
    TTableInfo info;
    info.SetNotNull(u"A"_s, true);
    info.SetNotNull(u"B"_s, false);
    info.SetPrimaryKey(u"A"_s, true);
    info.SetIdentity(u"B"_s, false);
    EXPECT_EQ(info.NotNull().ToText(), u"A=-1\r\nB=0\r\n"_s);
    EXPECT_EQ(info.PrimaryKey().ToText(), u"A=-1\r\n"_s);
    EXPECT_EQ(info.Identity().ToText(), u"B=0\r\n"_s);
    // The write finds the existing "A" entry and changes its value in place, keeping the first
    // spelling and the order: "A=-1" becomes "A=0".
    info.SetNotNull(u"a"_s, false); // same entry, other case
    EXPECT_EQ(info.NotNull().ToText(), u"A=0\r\nB=0\r\n"_s);
}

TEST(TableInfoTest, EmptyDefaultRemovesTheEntry) {
    TTableInfo info;
    info.SetDefault(u"A"_s, u"0"_s);
    info.SetDefault(u"B"_s, u"'x'"_s);
    EXPECT_EQ(info.DefaultOf(u"b"_s), u"'x'"_s);
    info.SetDefault(u"a"_s, QString());
    EXPECT_FALSE(info.Defaults().Contains(u"A"_s));
    EXPECT_EQ(info.Defaults().ToText(), u"B='x'\r\n"_s);
}

TEST(TableInfoTest, LookupsIgnoreCase) {
    TTableInfo info;
    info.Columns() = {u"Id"_s, u"Name"_s};
    info.Types().SetValue(u"Name"_s, u"varchar(50)"_s);
    EXPECT_EQ(info.TypeOf(u"NAME"_s), u"varchar(50)"_s);
    EXPECT_EQ(info.Types().Value(u"name"_s), u"varchar(50)"_s);
    EXPECT_EQ(info.IndexOfColumn(u"NAME"_s), 1);
    EXPECT_EQ(info.IndexOfColumn(u"other"_s), -1);
}

TEST(TableInfoTest, IndexColumnsAreJoinedWithCommas) {
    TTableInfo info;
    info.AddIndexColumn(u"IX"_s, u"A"_s);
    info.AddIndexColumn(u"UK"_s, u"C"_s);
    // "ix" lands on the existing "IX" entry: B is appended after A with a comma, and "UK" stays a
    // line of its own.
    info.AddIndexColumn(u"ix"_s, u"B"_s);
    EXPECT_EQ(info.IndexColumns().ToText(), u"IX=A,B\r\nUK=C\r\n"_s);
}

TEST(TableInfoTest, FieldInfoGathersAColumn) {
    TTableInfo info;
    info.Columns() = {u"ID"_s};
    info.Types().SetValue(u"ID"_s, u"integer"_s);
    info.NotNull().SetValue(u"ID"_s, u"True"_s);
    info.PrimaryKey().SetValue(u"ID"_s, u"-1"_s);
    info.Identity().SetValue(u"ID"_s, u"false"_s);
    // The stored default keeps its blanks and line break; FieldInfo hands it back trimmed as "0".
    info.SetDefault(u"ID"_s, u" 0 \r\n"_s);
    TFieldInfo field = info.FieldInfo(u"id"_s);
    // The field takes the name as asked for, "id", not the stored "ID".
    EXPECT_EQ(field.Name(), u"id"_s);
    EXPECT_EQ(field.Type(), u"integer"_s);
    EXPECT_TRUE(field.NotNull());
    EXPECT_TRUE(field.PrimaryKey());
    EXPECT_FALSE(field.Identity());
    EXPECT_EQ(field.DefaultValue(), u"0"_s);
    // After Clear, the field compares equal to a default-constructed TFieldInfo.
    field.Clear();
    EXPECT_EQ(field, TFieldInfo());
}

} // namespace
} // namespace tarnwell

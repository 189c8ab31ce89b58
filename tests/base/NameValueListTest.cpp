/*
 * Tests NameValueList, an ordered list of name/value entries whose names match without regard to
 * case. SetValue has three outcomes: it replaces the value of an entry that already exists and
 * keeps its place, it appends a new entry, or it removes the entry when the value is an empty
 * QString. FromText and ToText convert the list to and from name=value lines. Two lists are equal
 * only when their order, names and values all match.
 */
#include "base/NameValueList.h"

#include <gtest/gtest.h>

// Lets gtest print a QString in failure messages as its UTF-8 text.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(NameValueListTest, SetValueUpdatesInPlaceAppendsAndRemoves) {
    NameValueList list;
    list.SetValue(u"Server"_s, u"db1"_s);
    list.SetValue(u"User"_s, u"scott"_s);
    list.SetValue(u"Port"_s, u"1521"_s);
    // USER matches the existing User entry, so its value is replaced at index 1 and the name keeps
    // the spelling it was first given.
    list.SetValue(u"USER"_s, u"tiger"_s);
    EXPECT_EQ(list.Names(), (QStringList{u"Server"_s, u"User"_s, u"Port"_s}));
    EXPECT_EQ(list.ValueAt(1), u"tiger"_s);

    // An empty value removes the entry that server matches. The entries after it move up, so User
    // is now at index 0.
    list.SetValue(u"server"_s, QString());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Contains(u"Server"_s));
    EXPECT_EQ(list.Name(0), u"User"_s);

    // Removing a name that is not there changes nothing.
    list.SetValue(u"Missing"_s, QString());
    EXPECT_EQ(list.Count(), 2);
}

TEST(NameValueListTest, LooksUpNamesWithoutRegardToCase) {
    NameValueList list;
    list.SetValue(u"DBType"_s, u"Oracle"_s);
    list.SetValue(u"Direct"_s, u"True"_s);
    const struct {
        QString name;
        qsizetype index;
        QString value;
    } cases[] = {
        {u"DBType"_s, 0, u"Oracle"_s}, {u"dbtype"_s, 0, u"Oracle"_s}, {u"DIRECT"_s, 1, u"True"_s},
        {u"Direc"_s, -1, QString()},   {QString(), -1, QString()},
    };
    // Contains must agree with IndexOfName, where -1 means absent. A prefix such as Direc is
    // absent, and so is an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name.toStdString();
        EXPECT_EQ(list.Contains(c.name), c.index >= 0);
        EXPECT_EQ(list.Value(c.name), c.value);
    }
}

TEST(NameValueListTest, TextRoundTrip) {
    NameValueList list;
    list.SetValue(u"Sql"_s, u"select a=b from t"_s);
    list.SetValue(u"Name"_s, u" spaced "_s);
    // Each entry becomes name=value followed by CR LF. Only the first '=' separates name from
    // value, so the '=' inside the SQL and the spaces around spaced stay in the value.
    EXPECT_EQ(list.ToText(), u"Sql=select a=b from t\r\nName= spaced \r\n"_s);
    EXPECT_EQ(NameValueList::FromText(list.ToText()), list);
    EXPECT_EQ(NameValueList().ToText(), QString());
}

TEST(NameValueListTest, FromTextKeepsFirstEntryOfANameAndSkipsLinesWithoutOne) {
    // A line may end with LF, CR LF or CR. A line without '=' or with an empty name is skipped,
    // Empty= is not kept, and server=db2 loses to the earlier Server entry.
    const NameValueList list = NameValueList::FromText(
        u"Server=db1\nno separator\r\n=no name\rEmpty=\r\nserver=db2\nPort=1521"_s);
    EXPECT_EQ(list.Names(), (QStringList{u"Server"_s, u"Port"_s}));
    EXPECT_EQ(list.Value(u"SERVER"_s), u"db1"_s);
    EXPECT_EQ(list.Value(u"Port"_s), u"1521"_s);
    EXPECT_FALSE(list.Contains(u"Empty"_s));
    EXPECT_FALSE(list.Contains(u"no separator"_s));
}

TEST(NameValueListTest, EqualityComparesOrderNamesAndValues) {
    NameValueList a;
    a.SetValue(u"A"_s, u"1"_s);
    a.SetValue(u"B"_s, u"2"_s);
    NameValueList sameEntries = a;
    EXPECT_EQ(a, sameEntries);

    NameValueList otherOrder;
    otherOrder.SetValue(u"B"_s, u"2"_s);
    otherOrder.SetValue(u"A"_s, u"1"_s);
    EXPECT_NE(a, otherOrder);

    NameValueList otherValue = a;
    // The lower-case b finds B and sets its value to 3, so the copy differs from a in that one
    // value only.
    otherValue.SetValue(u"b"_s, u"3"_s);
    EXPECT_NE(a, otherValue);

    sameEntries.Clear();
    EXPECT_EQ(sameEntries.Count(), 0);
    EXPECT_EQ(sameEntries, NameValueList());
}

} // namespace
} // namespace tarnwell

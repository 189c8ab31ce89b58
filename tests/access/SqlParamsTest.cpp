/*
 * Tests access::SqlParams, which rewrites named ":name" parameters into "?" markers and finds and
 * expands "&name" macros, leaving quoted text and comments untouched. Parse returns the rewritten
 * SQL, MarkerNames with one entry per marker in order, and Names with each name once. MacroNames
 * and ExpandMacros take the same kind of text, and ExpandMacros also takes a name-to-value map.
 * All cases are table-driven, converted from UTF-8 and traced by their SQL.
 */
#include "access/SqlParams.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// Markers holds one name per "?" in order, repeats included; Names holds each parameter once.
struct TParamCase {
    const char* Sql;
    const char* Expected;
    std::vector<const char*> Markers;
    std::vector<const char*> Names;
};

// Turns a table's C strings into a QStringList for comparison.
QStringList List(const std::vector<const char*>& items) {
    QStringList list;
    for (const char* item : items) {
        list.append(QString::fromUtf8(item));
    }
    return list;
}

TEST(SqlParamsTest, NamedParametersBecomePositionalMarkers) {
    // Names are matched without regard to case, keeping the first spelling: ":A, :a" gives two
    // markers but only "A" in Names. The "::" cast, ":=" assignment and a colon followed by a
    // space are not parameters. Digits and non-ASCII letters may form a name, q'[...]' is honoured
    // as a quote, and an unterminated quote leaves the rest of the text as written.
    const TParamCase cases[] = {
        {"select * from t where a = :a", "select * from t where a = ?", {"a"}, {"a"}},
        {"insert into t values (:id, :name, :name)",
         "insert into t values (?, ?, ?)",
         {"id", "name", "name"},
         {"id", "name"}},
        {"select :A, :a from t", "select ?, ? from t", {"A", "a"}, {"A"}},
        {"select ':x', \":y\" from t where c = :z",
         "select ':x', \":y\" from t where c = ?",
         {"z"},
         {"z"}},
        {"select 'it''s :no' from t where c=:yes",
         "select 'it''s :no' from t where c=?",
         {"yes"},
         {"yes"}},
        {"select a::int from t where b = :b", "select a::int from t where b = ?", {"b"}, {"b"}},
        {"begin x := :v; end;", "begin x := ?; end;", {"v"}, {"v"}},
        {"select 1 -- :commented\nfrom t where a=:a",
         "select 1 -- :commented\nfrom t where a=?",
         {"a"},
         {"a"}},
        {"select /* :c1 \n :c2 */ :p1 from dual",
         "select /* :c1 \n :c2 */ ? from dual",
         {"p1"},
         {"p1"}},
        {"select : a from t", "select : a from t", {}, {}},
        {"values (:p_n\u00e4me_0, :1)",
         "values (?, ?)",
         {"p_n\u00e4me_0", "1"},
         {"p_n\u00e4me_0", "1"}},
        {"select q'[:no]' from dual where x = :x",
         "select q'[:no]' from dual where x = ?",
         {"x"},
         {"x"}},
        {"select ':unterminated", "select ':unterminated", {}, {}},
    };
    for (const TParamCase& entry : cases) {
        SCOPED_TRACE(entry.Sql);
        const access::SqlParamText parsed = access::SqlParams::Parse(QString::fromUtf8(entry.Sql));
        EXPECT_EQ(parsed.Sql, QString::fromUtf8(entry.Expected));
        EXPECT_EQ(parsed.MarkerNames, List(entry.Markers));
        EXPECT_EQ(parsed.Names, List(entry.Names));
    }
}

TEST(SqlParamsTest, MacrosAreFoundAndExpandedOutsideQuotes) {
    const QString sql = QStringLiteral("select * from &owner.emp where d = '&quoted' and "
                                       "x = &&defined and y = &Owner -- &comment");
    // Macro names are matched without regard to case and listed once, in the first spelling found.
    // "&&defined", the quoted "&quoted" and the commented "&comment" are not macros.
    EXPECT_EQ(access::SqlParams::MacroNames(sql), QStringList{QStringLiteral("owner")});
    // Both "&owner" and "&Owner" take the value given under "OWNER". A dot after the name is kept,
    // so "&owner.emp" becomes "HR.emp".
    EXPECT_EQ(
        access::SqlParams::ExpandMacros(sql, {{QStringLiteral("OWNER"), QStringLiteral("HR")}}),
        QStringLiteral("select * from HR.emp where d = '&quoted' and x = &&defined and "
                       "y = HR -- &comment"));
}

TEST(SqlParamsTest, TextWithoutAMacroValueStaysAsWritten) {
    struct TMacroCase {
        const char* Sql;
        std::vector<const char*> Names;
        const char* Expanded; // with the value "V" for the name "b"
    };
    // "&" followed by a digit, a space or nothing is no macro, and neither is "&&". A macro with
    // no value in the map stays as written, such as "&unset.x", while "&B.y" takes the value of
    // "b".
    const TMacroCase cases[] = {
        {"delete from f where flags&4;", {}, "delete from f where flags&4;"},
        {"select a&b from t", {"b"}, "select aV from t"},
        {"select a&c from t", {"c"}, "select a&c from t"},
        {"select a & 4, a &4, a& b from t", {}, "select a & 4, a &4, a& b from t"},
        {"select 'x&y', \"p&q\" from t", {}, "select 'x&y', \"p&q\" from t"},
        {"select &&b, &&name from t", {}, "select &&b, &&name from t"},
        {"select &unset.x, &B.y from t", {"unset", "B"}, "select &unset.x, V.y from t"},
        {"select 1 -- &b\nfrom t /* &b */", {}, "select 1 -- &b\nfrom t /* &b */"},
        {"select a&", {}, "select a&"},
    };
    for (const TMacroCase& entry : cases) {
        SCOPED_TRACE(entry.Sql);
        const QString sql = QString::fromUtf8(entry.Sql);
        EXPECT_EQ(access::SqlParams::MacroNames(sql), List(entry.Names));
        // With an empty map the text must come back unchanged.
        EXPECT_EQ(access::SqlParams::ExpandMacros(sql, {}), sql);
        EXPECT_EQ(
            access::SqlParams::ExpandMacros(sql, {{QStringLiteral("b"), QStringLiteral("V")}}),
            QString::fromUtf8(entry.Expanded));
    }
}

} // namespace
} // namespace tarnwell

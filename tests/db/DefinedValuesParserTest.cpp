/*
 * Checks TDefinedValuesParser. Collect reads the upper-case DEFINE lines of a script into named
 * values, Substitute replaces &&name references with those values, and WithoutDefinitionLines
 * empties the DEFINE lines of a script.
 */
#include "db/DefinedValuesParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(DefinedValuesParserTest, DefinitionsReplaceTheirReferencesOnly) {
    struct TCase {
        QString script;
        QString substituted;
    };
    const TCase cases[] = {
        {u"DEFINE owner = \"HR\"\nselect * from &&owner.emp"_s,
         u"DEFINE owner = \"HR\"\nselect * from HR.emp"_s},
        // Names ignore case; several words define several values; any blanks around "=".
        {u"  DEFINE a  =  1 b=\"two words\"\nselect &&A, '&&b', &&B2 from t"_s,
         u"  DEFINE a  =  1 b=\"two words\"\nselect 1, 'two words', &&B2 from t"_s},
        // A reference without a definition and a definition without a reference change nothing.
        {u"DEFINE x=1\nselect &&y from t"_s, u"DEFINE x=1\nselect &&y from t"_s},
        {u"select &&y from t"_s, u"select &&y from t"_s},
        // Lower-case "define" is no definition.
        {u"define x=1\nselect &&x"_s, u"define x=1\nselect &&x"_s},
    };
    // One parser serves every case, and Collect replaces earlier definitions rather than adding to
    // them. The x defined in one case does not change &&x in the last case, and after the final
    // Collect only owner and n are named.
    TDefinedValuesParser parser;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        parser.Collect(c.script.split(u'\n'));
        EXPECT_EQ(parser.Substitute(c.script), c.substituted);
    }
    parser.Collect({u"DEFINE owner = \"HR\" n=5"_s});
    EXPECT_EQ(parser.Definitions().Names(), (QStringList{u"owner"_s, u"n"_s}));
    // Lookup ignores case, and the value comes back without its quotes.
    EXPECT_EQ(parser.Definitions().Value(u"OWNER"_s), u"HR"_s);
}

TEST(DefinedValuesParserTest, DefinitionLinesAreLeftEmpty) {
    // Lines starting with DEFINE, even after blanks, become empty while their line breaks stay.
    // DEFINED_X and a quoted 'DEFINE' inside a statement are kept.
    EXPECT_EQ(TDefinedValuesParser::WithoutDefinitionLines(
                  u"DEFINE a=1\r\n  DEFINE b=2\r\nselect 'DEFINE' from t\r\nDEFINED_X\r\nDEFINE"_s),
              u"\r\n\r\nselect 'DEFINE' from t\r\nDEFINED_X\r\n"_s);
}

} // namespace
} // namespace tarnwell

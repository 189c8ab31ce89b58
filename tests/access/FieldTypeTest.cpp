/*
 * Pins down the TFieldType enumeration. It checks fixed ordinals and names for a sample of types,
 * a distinct ft-prefixed name for every ordinal below FieldTypeCount that reads back through
 * FieldTypeFromName, and case-insensitive reverse lookup. It also checks the grouping predicates
 * for binary, text, large-object, date-time and number types.
 */
#include "access/FieldType.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace tarnwell {
namespace {

struct TNamedType {
    TFieldType Type;
    int Ordinal;
    const char* Name;
};

// Ordinals and names are stored in settings and descriptions: they must never move.
const TNamedType namedTypes[] = {
    {ftUnknown, 0, "ftUnknown"},
    {ftString, 1, "ftString"},
    {ftSmallint, 2, "ftSmallint"},
    {ftBoolean, 5, "ftBoolean"},
    {ftBCD, 8, "ftBCD"},
    {ftDateTime, 11, "ftDateTime"},
    {ftVarBytes, 13, "ftVarBytes"},
    {ftMemo, 16, "ftMemo"},
    {ftFixedChar, 23, "ftFixedChar"},
    {ftWideString, 24, "ftWideString"},
    {ftLargeint, 25, "ftLargeint"},
    {ftOraClob, 31, "ftOraClob"},
    {ftGuid, 35, "ftGuid"},
    {ftTimeStamp, 36, "ftTimeStamp"},
    {ftFMTBcd, 37, "ftFMTBcd"},
    {ftFixedWideChar, 38, "ftFixedWideChar"},
    {ftWideMemo, 39, "ftWideMemo"},
    {ftLongWord, 42, "ftLongWord"},
    {ftExtended, 45, "ftExtended"},
    {ftTimeStampOffset, 49, "ftTimeStampOffset"},
    {ftObject, 50, "ftObject"},
    {ftSingle, 51, "ftSingle"},
};

TEST(FieldTypeTest, OrdinalsAndNamesAreFixed) {
    for (const TNamedType& entry : namedTypes) {
        SCOPED_TRACE(entry.Name);
        // The ordinal, the name and the reverse lookup are checked together, so renaming or moving
        // any listed type fails here.
        EXPECT_EQ(static_cast<int>(entry.Type), entry.Ordinal);
        EXPECT_EQ(FieldTypeName(entry.Type), QLatin1String(entry.Name));
        EXPECT_EQ(FieldTypeFromName(QLatin1String(entry.Name)), entry.Type);
    }
}

TEST(FieldTypeTest, EveryOrdinalHasADistinctNameThatReadsBack) {
    QStringList seen;
    // Every ordinal from 0 to FieldTypeCount - 1 must be a type with a name.
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal) {
        const auto type = static_cast<TFieldType>(ordinal);
        const QString name = FieldTypeName(type);
        ASSERT_TRUE(name.startsWith(QLatin1String("ft"))) << ordinal;
        // Each name must differ from all earlier ones.
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.append(name);
        EXPECT_EQ(FieldTypeFromName(name), type);
    }
}

TEST(FieldTypeTest, ReverseLookupIgnoresCaseAndRejectsUnknownNames) {
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("FTWIDEMEMO")), ftWideMemo);
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("ftstring")), ftString);
    // The ft prefix is required, so a bare type name is not found, and neither is an empty name.
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("string")), std::nullopt);
    EXPECT_EQ(FieldTypeFromName(QString()), std::nullopt);
    // An ordinal with no type gets an empty name.
    EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(52)), QString());
}

TEST(FieldTypeTest, TypeGroups) {
    for (TFieldType t : {ftVarBytes, ftBlob, ftGraphic, ftOraBlob}) {
        EXPECT_TRUE(IsBinaryLobType(t) && IsBinaryType(t) && IsLobType(t) && !IsTextLobType(t))
            << t;
    }
    // ftBytes is binary but not a large object, unlike ftVarBytes in the loop above.
    EXPECT_TRUE(IsBinaryType(ftBytes) && !IsBinaryLobType(ftBytes) && !IsLobType(ftBytes));
    for (TFieldType t : {ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}) {
        EXPECT_TRUE(IsTextLobType(t) && IsCharacterType(t) && IsLobType(t) && !IsBinaryLobType(t))
            << t;
    }
    for (TFieldType t : {ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset}) {
        EXPECT_TRUE(IsDateTimeType(t)) << t;
    }
    // ftOraTimeStamp falls outside the date-time group.
    EXPECT_FALSE(IsDateTimeType(ftOraTimeStamp));
    for (TFieldType t : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc,
                         ftLargeint, ftShortint}) {
        EXPECT_TRUE(IsNumberType(t)) << t;
    }
    // IsNumberType counts none of these, although most of them hold numbers.
    for (TFieldType t : {ftFMTBcd, ftLongWord, ftByte, ftExtended, ftSingle, ftString}) {
        EXPECT_FALSE(IsNumberType(t)) << t;
    }
}

} // namespace
} // namespace tarnwell

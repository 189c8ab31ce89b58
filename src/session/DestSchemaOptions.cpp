/*
 * Stores the destination schema and table blocks in a session file through OptionFields lists, and
 * raises the shared refusal for an unknown stored load type. The table block writes its load type
 * as a number, reads it back strictly, writes the update key only when the load type needs one,
 * and compares blocks by load type.
 */
#include "session/DestSchemaOptions.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"

namespace tarnwell {

void TDestTableOptions::RefuseLoadType(const QString& stored, const QString& validValues) {
    // Throwing stops a bad value from being read as a default; the message quotes the stored text
    // and the list the caller passes.
    throw Exception(QStringLiteral("LoadType=") + stored +
                    QStringLiteral(" is not a load type; valid values: ") + validValues +
                    QLatin1Char('.'));
}

const OptionFields<TDestSchemaOptions>& TDestSchemaOptions::Fields() {
    // Older sessions stored the schema under "Schema".
    static const auto fields =
        OptionFields<TDestSchemaOptions>()
            .Text(QStringLiteral("DestSchema"), &TDestSchemaOptions::SchemaName)
            .Legacy(QStringLiteral("Schema"));
    return fields;
}

bool TDestTableOptions::NeedsUpdateKey() const {
    // An unchosen load type needs no key, so UpdateKey is not written then.
    return Load && tarnwell::NeedsUpdateKey(*Load);
}

const OptionFields<TDestTableOptions>& TDestTableOptions::Fields() {
    // The load type is stored as its number. "Struct Only" is stored too (as 4), so that it
    // survives a save and load. A missing number reads as "Append"; any other text or number
    // refuses the session.
    static const auto fields =
        OptionFields<TDestTableOptions>()
            .Text(QStringLiteral("DestTable"), &TDestTableOptions::TableName)
            .Legacy(QStringLiteral("Table"))
            .Custom(
                QStringLiteral("LoadType"),
                [](const TDestTableOptions& b) {
                    // The block is const here; Load is mutable so that saving can fill in Replace.
                    if (!b.Load) {
                        b.Load = LoadType::Replace;
                    }
                    return QString::number(LoadTypeNumber(*b.Load));
                },
                [](TDestTableOptions& b, const OptionFields<TDestTableOptions>::Stored& s) {
                    const QString stored = s.value_or(QString()).trimmed();
                    // Empty text gives no number, reads as LoadTypeOfNumber(0) and passes; "abc"
                    // gives no number while text is present and is refused; a number with no load
                    // type is refused too.
                    const std::optional<int> number = ReadIntegerText(stored);
                    const std::optional<LoadType> loadType = LoadTypeOfNumber(number.value_or(0));
                    if (!loadType || (!number && !stored.isEmpty())) {
                        RefuseLoadType(stored, QStringLiteral("0 (Append), 1 (Replace), 2 "
                                                              "(Update), 3 (Upsert), 4 (Struct "
                                                              "Only)"));
                    }
                    b.Load = loadType;
                },
                [](const TDestTableOptions& a, const TDestTableOptions& b) {
                    // Blocks are equal only when both load types are unchosen or both hold the
                    // same type.
                    return a.Load == b.Load;
                })
            .Short()
            .Text(QStringLiteral("UpdateKey"), &TDestTableOptions::UpdateKey)
            .WriteIf([](const TDestTableOptions& b) { return b.NeedsUpdateKey(); })
            .Text(QStringLiteral("SaveToSqlFile"), &TDestTableOptions::SqlFileName)
            .Text(QStringLiteral("SqlToSqlEncoding"), &TDestTableOptions::SqlFileEncoding);
    return fields;
}

} // namespace tarnwell

#include "session/DestSchemaOptions.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"

namespace tarnwell {

namespace {

// Stored numbers of the load types, in the order of their numbers.
QStringList LoadTypesByNumber() {
    return {TDestTableOptions::Append(), TDestTableOptions::Replace(), TDestTableOptions::Update(),
            TDestTableOptions::Upsert(), TDestTableOptions::StructOnly()};
}

} // namespace

void TDestTableOptions::RefuseLoadType(const QString& stored, const QString& validValues) {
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

int TDestTableOptions::LoadTypeNumber(const QString& loadType) {
    const QStringList types = LoadTypesByNumber();
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (types[i].compare(loadType, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString TDestTableOptions::LoadTypeOfNumber(int number) {
    const QStringList types = LoadTypesByNumber();
    return number >= 0 && number < types.size() ? types[number] : QString();
}

bool TDestTableOptions::NeedsUpdateKey() const {
    const int number = LoadTypeNumber(LoadType);
    return number == 2 || number == 3;
}

const OptionFields<TDestTableOptions>& TDestTableOptions::Fields() {
    // The load type is stored as its number. "Struct Only" is stored too (as 4), so that it
    // survives a save and load; a load type without a number is not written. A missing number
    // reads as "Append"; any other text or number refuses the session.
    static const auto fields =
        OptionFields<TDestTableOptions>()
            .Text(QStringLiteral("DestTable"), &TDestTableOptions::TableName)
            .Legacy(QStringLiteral("Table"))
            .Custom(
                QStringLiteral("LoadType"),
                [](const TDestTableOptions& b) {
                    if (b.LoadType.isEmpty()) {
                        b.LoadType = Replace();
                    }
                    return QString::number(LoadTypeNumber(b.LoadType));
                },
                [](TDestTableOptions& b, const OptionFields<TDestTableOptions>::Stored& s) {
                    const QString stored = s.value_or(QString()).trimmed();
                    const std::optional<int> number = ReadIntegerText(stored);
                    const QString loadType = LoadTypeOfNumber(number.value_or(0));
                    if (loadType.isEmpty() || (!number && !stored.isEmpty())) {
                        RefuseLoadType(stored, QStringLiteral("0 (Append), 1 (Replace), 2 "
                                                              "(Update), 3 (Upsert), 4 (Struct "
                                                              "Only)"));
                    }
                    b.LoadType = loadType;
                },
                [](const TDestTableOptions& a, const TDestTableOptions& b) {
                    return a.LoadType == b.LoadType;
                })
            .Short()
            .WriteIf([](const TDestTableOptions& b) {
                return b.LoadType.isEmpty() || LoadTypeNumber(b.LoadType) >= 0;
            })
            .Text(QStringLiteral("UpdateKey"), &TDestTableOptions::UpdateKey)
            .WriteIf([](const TDestTableOptions& b) { return b.NeedsUpdateKey(); })
            .Text(QStringLiteral("SaveToSqlFile"), &TDestTableOptions::SqlFileName)
            .Text(QStringLiteral("SqlToSqlEncoding"), &TDestTableOptions::SqlFileEncoding);
    return fields;
}

} // namespace tarnwell

#include "schema/SqliteTableCreator.h"

#include "db/SqliteDBHelper.h"

namespace tarnwell {

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateDialect() const {
    return std::make_unique<TSqliteDBHelper>();
}

QString TSqliteTableCreator::GetDefaultClause() const {
    const QString type = FieldInfo().Type().trimmed().toLower();
    const QString value = FieldInfo().DefaultValue();
    switch (CurrentValueOf(value)) {
    case CurrentValue::Timestamp:
        return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
    case CurrentValue::Date:
        return QStringLiteral(" DEFAULT CURRENT_DATE ");
    case CurrentValue::Time:
        return QStringLiteral(" DEFAULT CURRENT_TIME ");
    case CurrentValue::None:
        break;
    }
    if (type.contains(QLatin1String("bool"))) {
        if (value.toLower() == QLatin1String("false")) {
            return QStringLiteral(" DEFAULT 0 ");
        }
        if (value.toLower() == QLatin1String("true")) {
            return QStringLiteral(" DEFAULT 1 ");
        }
    }
    return LiteralDefault(value);
}

void TSqliteTableCreator::FillTypeList() {
    typeList_ = {QStringLiteral("integer"),      QStringLiteral("bigint"),
                 QStringLiteral("smallint"),     QStringLiteral("real"),
                 QStringLiteral("double"),       QStringLiteral("text"),
                 QStringLiteral("varchar(255)"), QStringLiteral("nvarchar(255)"),
                 QStringLiteral("char(255)"),    QStringLiteral("blob"),
                 QStringLiteral("boolean"),      QStringLiteral("date"),
                 QStringLiteral("time"),         QStringLiteral("datetime"),
                 QStringLiteral("timestamp"),    QStringLiteral("timestamp(9)")};
    defaultType_ = QStringLiteral("varchar(255)");
}

void TSqliteTableCreator::FillLobTypeList() {
    lobTypes_ = {QStringLiteral("blob"), QStringLiteral("text"), QStringLiteral("clob")};
}

} // namespace tarnwell

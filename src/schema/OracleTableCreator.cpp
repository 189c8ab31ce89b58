#include "schema/OracleTableCreator.h"

#include "db/OracleDBHelper.h"

namespace tarnwell {

std::unique_ptr<TDBHelper> TOracleTableCreator::CreateDialect() const {
    return std::make_unique<TOracleDBHelper>();
}

QString TOracleTableCreator::GetDefaultClause() const {
    const QString type = FieldInfo().Type().trimmed().toLower();
    const QString value = FieldInfo().DefaultValue();
    if (CurrentValueOf(value) != CurrentValue::None) {
        if (type == QLatin1String("date")) {
            return QStringLiteral(" DEFAULT sysdate ");
        }
        if (type.contains(QLatin1String("timestamp"))) {
            return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
        }
        return QString(); // no current date or time fits any other type
    }
    if (type == QLatin1String("number(1)")) {
        if (value.toLower() == QLatin1String("false")) {
            return QStringLiteral(" DEFAULT 0 ");
        }
        if (value.toLower() == QLatin1String("true")) {
            return QStringLiteral(" DEFAULT 1 ");
        }
    }
    if ((type.startsWith(QLatin1String("number")) || type.startsWith(QLatin1String("binary_"))) &&
        IsNumberText(value)) {
        return QStringLiteral(" DEFAULT ") + value + QLatin1Char(' ');
    }
    return LiteralDefault(value);
}

void TOracleTableCreator::FillTypeList() {
    typeList_ = {QStringLiteral("binary_double"),
                 QStringLiteral("binary_float"),
                 QStringLiteral("blob"),
                 QStringLiteral("clob"),
                 QStringLiteral("char(255)"),
                 QStringLiteral("date"),
                 QStringLiteral("long"),
                 QStringLiteral("long raw"),
                 QStringLiteral("nclob"),
                 QStringLiteral("number"),
                 QStringLiteral("nvarchar2(255)"),
                 QStringLiteral("raw(2000)"),
                 QStringLiteral("timestamp"),
                 QStringLiteral("timestamp with local time zone"),
                 QStringLiteral("timestamp with time zone"),
                 QStringLiteral("varchar2(255)")};
    defaultType_ = QStringLiteral("nvarchar2(255)");
}

void TOracleTableCreator::FillLobTypeList() {
    lobTypes_ = {QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("long"),
                 QStringLiteral("long raw"), QStringLiteral("nclob")};
}

} // namespace tarnwell

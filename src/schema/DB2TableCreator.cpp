#include "schema/DB2TableCreator.h"

#include "db/DB2DBHelper.h"

namespace tarnwell {

namespace {

bool IsNumericType(const QString& type) {
    static const char* const prefixes[] = {"smallint", "integer",  "int",  "bigint", "decimal",
                                           "numeric",  "decfloat", "real", "double", "float"};
    for (const char* prefix : prefixes) {
        if (type.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<TDBHelper> TDB2TableCreator::CreateDialect() const {
    return std::make_unique<TDB2DBHelper>();
}

QString TDB2TableCreator::GetDefaultClause() const {
    const QString type = FieldInfo().Type().trimmed().toLower();
    const QString value = FieldInfo().DefaultValue();
    if (CurrentValueOf(value) != CurrentValue::None) {
        if (type.startsWith(QLatin1String("timestamp"))) {
            return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
        }
        if (type == QLatin1String("date")) {
            return QStringLiteral(" DEFAULT CURRENT_DATE ");
        }
        if (type == QLatin1String("time")) {
            return QStringLiteral(" DEFAULT CURRENT_TIME ");
        }
        return QString(); // no current date or time fits any other type
    }
    if (type == QLatin1String("smallint")) {
        if (value.toLower() == QLatin1String("false")) {
            return QStringLiteral(" DEFAULT 0 ");
        }
        if (value.toLower() == QLatin1String("true")) {
            return QStringLiteral(" DEFAULT 1 ");
        }
    }
    if (IsNumericType(type) && IsNumberText(value)) {
        return QStringLiteral(" DEFAULT ") + value + QLatin1Char(' ');
    }
    return LiteralDefault(value);
}

void TDB2TableCreator::FillTypeList() {
    typeList_ = {QStringLiteral("smallint"),       QStringLiteral("integer"),
                 QStringLiteral("bigint"),         QStringLiteral("decimal(18, 2)"),
                 QStringLiteral("real"),           QStringLiteral("double"),
                 QStringLiteral("char(254)"),      QStringLiteral("varchar(255)"),
                 QStringLiteral("graphic(127)"),   QStringLiteral("vargraphic(1024)"),
                 QStringLiteral("date"),           QStringLiteral("time"),
                 QStringLiteral("timestamp"),      QStringLiteral("blob"),
                 QStringLiteral("clob"),           QStringLiteral("nclob"),
                 QStringLiteral("dbclob"),         QStringLiteral("long varchar"),
                 QStringLiteral("long vargraphic")};
    defaultType_ = QStringLiteral("varchar(255)");
}

void TDB2TableCreator::FillLobTypeList() {
    lobTypes_ = {QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("dbclob"),
                 QStringLiteral("long varchar"), QStringLiteral("long vargraphic")};
}

} // namespace tarnwell

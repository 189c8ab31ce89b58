#include "schema/DB2TableCreator.h"

#include "db/DB2DBHelper.h"

namespace tarnwell {

std::unique_ptr<TDBHelper> TDB2TableCreator::CreateDialect() const {
    return std::make_unique<TDB2DBHelper>();
}

QString TDB2TableCreator::CurrentValueExpression(const QString& type,
                                                 CurrentValue /*which*/) const {
    if (type.startsWith(QLatin1String("timestamp"))) {
        return QStringLiteral("CURRENT_TIMESTAMP");
    }
    if (type == QLatin1String("date")) {
        return QStringLiteral("CURRENT_DATE");
    }
    if (type == QLatin1String("time")) {
        return QStringLiteral("CURRENT_TIME");
    }
    return QString();
}

bool TDB2TableCreator::IsNumericType(const QString& type) const {
    return StartsWithAny(type, {"smallint", "integer", "int", "bigint", "decimal", "numeric",
                                "decfloat", "real", "double", "float"});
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

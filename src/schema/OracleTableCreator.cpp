/*
 * Supplies the Oracle choices for the shared table builder: the Oracle dialect, defaults for the
 * current date or time, which types count as numeric, and the lists of offered and large-object
 * types. The base class Init calls these while the creator is being built.
 */
#include "schema/OracleTableCreator.h"

#include "db/OracleDBHelper.h"

namespace tarnwell {

std::unique_ptr<TDBHelper> TOracleTableCreator::CreateDialect() const {
    return std::make_unique<TOracleDBHelper>();
}

QString TOracleTableCreator::CurrentValueExpression(const QString& type,
                                                    CurrentValue /*which*/) const {
    if (type == QLatin1String("date")) {
        return QStringLiteral("sysdate");
    }
    if (type.contains(QLatin1String("timestamp"))) {
        return QStringLiteral("CURRENT_TIMESTAMP");
    }
    return QString();
}

bool TOracleTableCreator::IsNumericType(const QString& type) const {
    // Numeric types take number defaults unquoted, for example number(10,2) or binary_double.
    return StartsWithAny(type, {"number", "binary_"});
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

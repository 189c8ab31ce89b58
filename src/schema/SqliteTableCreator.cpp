/*
 * Supplies the SQLite choices for the shared table builder: the SQLite dialect, the defaults for
 * current values, and the offered and large-object type lists. Init reads these while the creator
 * is being built.
 */
#include "schema/SqliteTableCreator.h"

#include "db/SqliteDBHelper.h"

namespace tarnwell {

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateDialect() const {
    return std::make_unique<TSqliteDBHelper>();
}

QString TSqliteTableCreator::CurrentValueExpression(const QString& /*type*/,
                                                    CurrentValue which) const {
    // The column type plays no part. Each of the three current values maps to the keyword of the
    // same name, so even a text column can take CURRENT_DATE. None gives an empty text.
    switch (which) {
    case CurrentValue::Timestamp:
        return QStringLiteral("CURRENT_TIMESTAMP");
    case CurrentValue::Date:
        return QStringLiteral("CURRENT_DATE");
    case CurrentValue::Time:
        return QStringLiteral("CURRENT_TIME");
    case CurrentValue::None:
        break;
    }
    return QString();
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
    // This is the kind's default for untyped columns. Init records it among the text types first,
    // and only then replaces it with a non-empty DefaultFieldType setting.
    defaultType_ = QStringLiteral("varchar(255)");
}

void TSqliteTableCreator::FillLobTypeList() {
    lobTypes_ = {QStringLiteral("blob"), QStringLiteral("text"), QStringLiteral("clob")};
}

} // namespace tarnwell

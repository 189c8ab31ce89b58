/*
 * Holds the query text of a query source, compares two blocks by their trimmed text, and derives
 * the SQL the reader runs and a short title.
 */
#include "session/SourceQueryOptions.h"

namespace tarnwell {

const OptionFields<TSourceQueryOptions>& TSourceQueryOptions::Fields() {
    // Blanks around the query do not make another session.
    static const auto fields =
        OptionFields<TSourceQueryOptions>()
            .MultiLineText(QStringLiteral("Sql"), &TSourceQueryOptions::Sql)
            .SameBy([](const TSourceQueryOptions& a, const TSourceQueryOptions& b) {
                return a.Sql.trimmed() == b.Sql.trimmed();
            });
    return fields;
}

QString TSourceQueryOptions::RunnableSql() const {
    QString sql = Sql.trimmed();
    // "select 1;\r\n" trims to "select 1;" and becomes "select 1"; "x;;" keeps one ";".
    if (sql.endsWith(u';')) {
        sql.chop(1);
    }
    return sql;
}

QString TSourceQueryOptions::Title() const {
    constexpr qsizetype kLongest = 84;
    constexpr qsizetype kKept = 80;
    // 84 characters come back whole; 85 become the first 80 plus " ...", so no title exceeds 84.
    return Sql.size() <= kLongest ? Sql : Sql.left(kKept) + QStringLiteral(" ...");
}

} // namespace tarnwell

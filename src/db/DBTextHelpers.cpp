/*
 * Stateless helpers: field type groups built on one another, checks on type texts and empty
 * values, a parameter name builder, date placeholders, and elapsed and remaining time texts.
 */
#include "db/DBTextHelpers.h"

#include <cmath>
#include <QDateTime>

namespace tarnwell {

bool IsBinaryLobType(TFieldType type) {
    return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

// ftBytes counts as binary but not as a large object, so IsBinaryLobType and IsLobType leave it
// out.
bool IsBinaryType(TFieldType type) {
    return type == ftBytes || IsBinaryLobType(type);
}

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

bool IsTextLobType(TFieldType type) {
    return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

bool IsCharacterType(TFieldType type) {
    return type == ftString || type == ftWideString || type == ftFixedChar ||
           type == ftFixedWideChar || IsTextLobType(type);
}

bool IsLobType(TFieldType type) {
    return IsBinaryLobType(type) || IsTextLobType(type);
}

bool IsDateTimeType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftTimeStampOffset;
}

bool IsNumberType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

// Plain case-sensitive containment: "VARCHAR(10)" gives false, and the order of the parentheses is
// not checked.
bool IsVarcharTypeText(const QString& typeText) {
    return typeText.contains(QStringLiteral("varchar")) && typeText.contains(QLatin1Char('(')) &&
           typeText.contains(QLatin1Char(')'));
}

bool IsNullWord(const QString& text) {
    return text == QStringLiteral("null") || text == QStringLiteral("(null)");
}

// Only "N/A" ignores case. The null words are not treated as empty here.
bool IsEmptyToken(const QString& text) {
    return text.isEmpty() || text == QStringLiteral("-") || text == QStringLiteral("--") ||
           text.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0;
}

// Example: "Order No./x" becomes "Order_No_/x" and is cut at the slash to "Order_No_", giving
// "p_Order_No__0". The slash is not replaced, so it survives to be cut. Results are at most 30
// characters.
QString ColumnParamName(const QString& column) {
    static const QString replaced = QStringLiteral(" .-:\"\\?|`~!@#$%^&*()[]<>'");
    QString name;
    name.reserve(column.size());
    for (const QChar c : column) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            continue;
        }
        name += replaced.contains(c) ? QLatin1Char('_') : c;
    }
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        name.truncate(slash);
    }
    return (QStringLiteral("p_") + name).left(28) + QStringLiteral("_0");
}

QString ReplaceDatePlaceholders(const QString& text) {
    if (!text.contains(QLatin1Char('#'))) {
        return text;
    }
    // One snapshot serves every field, so they agree. "#mm#" is the month and "#mi#" the minute.
    const QDateTime now = QDateTime::currentDateTime();
    const auto two = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    QString result = text;
    result.replace(QStringLiteral("#yyyy#"),
                   QStringLiteral("%1").arg(now.date().year(), 4, 10, QLatin1Char('0')),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("#mm#"), two(now.date().month()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#dd#"), two(now.date().day()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#hh#"), two(now.time().hour()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#mi#"), two(now.time().minute()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#ss#"), two(now.time().second()), Qt::CaseInsensitive);
    return result;
}

QString ElapsedTimeText(qint64 milliseconds) {
    // Example: 3725600 ms gives 1 hour and 2 minutes, and 5.6 s rounds to 6, so "01:02:06". 59600
    // ms gives "00:00:60", and hours above 99 take more digits.
    const qint64 hours = milliseconds / 3600000;
    const qint64 minutes = (milliseconds % 3600000) / 60000;
    const auto seconds =
        static_cast<qint64>(std::llround(static_cast<double>(milliseconds % 60000) / 1000.0));
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

double RemainingTimeEstimate(double elapsed, double done, double total) {
    // Guards the division by zero. Example: 30 s elapsed at 25 of 100 gives 30 / 0.25 - 30 = 90 s
    // left.
    if (done == 0.0 || total == 0.0) {
        return 0.0;
    }
    return elapsed / (done / total) - elapsed;
}

QString LongKindName(const QString& shortName) {
    static const std::pair<const char*, const char*> names[] = {{"My", "Mysql"},
                                                                {"Ora", "Oracle"},
                                                                {"PG", "Postgres"},
                                                                {"Sql", "MsSql"},
                                                                {"Mdb", "Access"}};
    // Exact, case-sensitive match; any other text is returned unchanged, so "pg" stays "pg".
    for (const auto& [from, to] : names) {
        if (shortName == QLatin1String(from)) {
            return QLatin1String(to);
        }
    }
    return shortName;
}

} // namespace tarnwell

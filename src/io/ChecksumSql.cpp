#include "io/ChecksumSql.h"

#include "base/Exception.h"
#include "db/DB2DBHelper.h"
#include "db/OracleDBHelper.h"
#include "io/ValueChecksum.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

enum class Kind { Oracle, Db2 };

bool IsWideText(TFieldType type) {
    return type == ftWideString || type == ftFixedWideChar;
}

// The canonical text of a column's value as an SQL expression of that kind; nothing where the
// kind's SQL cannot write it.
std::optional<QString> CanonicalExpression(Kind kind, const QString& column, TFieldType type) {
    if (IsLobType(type)) {
        return std::nullopt;
    }
    const bool oracle = kind == Kind::Oracle;
    switch (CanonicalKindOf(type)) {
    case CanonicalKind::Text:
        if (type != ftString && !IsWideText(type)) {
            return std::nullopt;
        }
        return IsWideText(type) ? (oracle ? u"to_char("_s : u"varchar("_s) + column + u')' : column;
    case CanonicalKind::FixedText:
        return u"rtrim("_s +
               (IsWideText(type) ? (oracle ? u"to_char("_s : u"varchar("_s) + column + u')'
                                 : column) +
               u')';
    case CanonicalKind::Binary:
        return (oracle ? u"rawtohex("_s : u"hex("_s) + column + u')';
    case CanonicalKind::Exact: {
        if (oracle) {
            // The shortest decimal text; a fraction below 1 gets its leading zero.
            return u"regexp_replace(to_char("_s + column +
                   u", 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''), '^(-?)\\.', '\\10.')"_s;
        }
        if (IsIntegerType(type) || type == ftLargeint) {
            return u"varchar("_s + column + u')';
        }
        // A fraction below 1 gets its leading zero, then the fraction loses its trailing
        // zeros and a point left alone.
        const QString text = u"varchar("_s + column + u", '.')"_s;
        const QString led = u"case when "_s + text + u" like '-.%' then '-0' || substr("_s + text +
                            u", 2) when "_s + text + u" like '.%' then '0' || "_s + text +
                            u" else "_s + text + u" end"_s;
        return u"case when locate('.', "_s + led + u") = 0 then "_s + led +
               u" else rtrim(rtrim("_s + led + u", '0'), '.') end"_s;
    }
    case CanonicalKind::Date:
        return oracle ? u"to_char("_s + column + u", 'YYYY-MM-DD')"_s
                      : u"char("_s + column + u", iso)"_s;
    case CanonicalKind::Time:
        if (oracle) {
            return std::nullopt;
        }
        return u"char("_s + column + u", jis)"_s;
    case CanonicalKind::DateTime:
        if (type == ftTimeStampOffset) {
            return std::nullopt;
        }
        // Seconds, then the fraction without its trailing zeros (nothing for a whole second).
        if (oracle) {
            return u"to_char("_s + column +
                   u", 'YYYY-MM-DD HH24:MI:SS') || rtrim(rtrim(to_char(cast("_s + column +
                   u" as timestamp(9)), '.FF9'), '0'), '.')"_s;
        }
        return u"varchar_format("_s + column + u", 'YYYY-MM-DD HH24:MI:SS') || "_s +
               u"rtrim(rtrim(varchar_format("_s + column + u", '.FF12'), '0'), '.')"_s;
    case CanonicalKind::Float:
    case CanonicalKind::Boolean:
        break;
    }
    return std::nullopt;
}

// The value of 8 hexadecimal digits from position `from` of the text on, as an integer: one term
// per digit, whose value is its place in the digits after 0 (0 where it is none of them).
QString HexDigitsValue(const QString& hex, int from) {
    QStringList terms;
    for (int i = 0; i < 8; ++i) {
        terms.append(u"locate(substr("_s + hex + u", "_s + QString::number(from + i) +
                     u", 1), '123456789ABCDEF') * "_s + QString::number(1ULL << (4 * (7 - i))));
    }
    return terms.join(u" + "_s);
}

std::optional<Kind> KindOf(const TDBHelper& dialect) {
    if (dynamic_cast<const TDB2DBHelper*>(&dialect) != nullptr) {
        return Kind::Db2;
    }
    if (dynamic_cast<const TOracleDBHelper*>(&dialect) != nullptr) {
        return Kind::Oracle;
    }
    return std::nullopt;
}

} // namespace

bool TChecksumSql::HasStatement(const TDBHelper& dialect) {
    return KindOf(dialect).has_value();
}

std::optional<QString> TChecksumSql::Statement(const TDBHelper& dialect, const QString& table,
                                               const QStringList& names,
                                               const std::vector<TFieldType>& types) {
    const std::optional<Kind> found = KindOf(dialect);
    if (!found) {
        return std::nullopt;
    }
    const Kind kind = *found;
    const quint64 nullHash = ValueHash(ChecksumHash::Md5, std::nullopt);
    QStringList sums;
    QStringList hashes;
    for (int i = 0; i < names.size(); ++i) {
        const QString column = dialect.QuoteName(names[i]);
        const std::optional<QString> canonical =
            CanonicalExpression(kind, column, types[static_cast<std::size_t>(i)]);
        if (!canonical) {
            return std::nullopt;
        }
        const QString tagged = u"chr(1) || "_s + *canonical;
        if (kind == Kind::Oracle) {
            sums.append(u"to_char(sum(case when "_s + column + u" is null then "_s +
                        QString::number(nullHash) +
                        u" else to_number(substr(rawtohex(standard_hash("_s + tagged +
                        u", 'MD5')), 1, 16), 'XXXXXXXXXXXXXXXX') end))"_s);
            continue;
        }
        // DB2 reads no hexadecimal number: the digest's first 8 bytes as hexadecimal digits
        // (a derived column), summed as two 32-bit halves.
        const QString hex = u"h"_s + QString::number(i + 1);
        hashes.append(u"case when "_s + column + u" is null then '"_s +
                      QString::number(nullHash, 16).rightJustified(16, u'0').toUpper() +
                      u"' else hex(substr(hash("_s + tagged + u", 0), 1, 8)) end as "_s + hex);
        sums.append(u"varchar(decimal(sum("_s + HexDigitsValue(hex, 1) +
                    u"), 31, 0) * 4294967296 + sum("_s + HexDigitsValue(hex, 9) + u"))"_s);
    }
    if (kind == Kind::Oracle) {
        return u"select count(*), "_s + sums.join(u", "_s) + u" from "_s + table;
    }
    return u"select count(*), "_s + sums.join(u", "_s) + u" from (select "_s +
           hashes.join(u", "_s) + u" from "_s + table + u") as hashes"_s;
}

quint64 TChecksumSql::ReadSum(const QString& text) {
    // Modulo 2^64 digit by digit: the wrapping arithmetic of unsigned numbers is that modulus.
    // A whole number may be written with a point and zeros after it.
    quint64 sum = 0;
    const QString digits = text.trimmed();
    qsizetype i = 0;
    for (; i < digits.size() && digits[i].isDigit(); ++i) {
        sum = sum * 10 + static_cast<quint64>(digits[i].digitValue());
    }
    if (i < digits.size() && digits[i] == u'.') {
        ++i;
        while (i < digits.size() && digits[i] == u'0') {
            ++i;
        }
    }
    if (i < digits.size()) {
        throw Exception(u"The checksum \""_s + digits + u"\" is no whole number"_s);
    }
    return sum;
}

} // namespace tarnwell

/*
 * Rewrites a table description read from the source database so that the destination kind can
 * create it. Defaults are classified and restated, types are converted and adjusted, and indexes
 * the destination cannot build are dropped. Map copies the source dictionary's description,
 * renames it to the destination schema and table, and hands it to MapDescription. MapDescription
 * sets the source and destination kinds that the later steps share. The steps run in a fixed
 * order: source-side defaults are read while the column types are still the source's, the types
 * are then converted, and the destination's default and index rules see the converted types.
 */
#include "schema/TableInfoMapper.h"

#include "base/Logger.h"
#include "base/TextHelpers.h"
#include "db/DBDictionary.h"
#include "schema/TableCreator.h"

#include <optional>
#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace tarnwell {

namespace {

// Kind keys compared with sourceKind_ and destKind_, which TDBFieldTypeMap::KindKey yields from
// the database types.
const QString kDB2 = QStringLiteral("db2");
const QString kOracle = QStringLiteral("oracle");
const QString kMsSql = QStringLiteral("mssql");
const QString kMysql = QStringLiteral("mysql");
const QString kPostgres = QStringLiteral("postgres");
const QString kSqlite = QStringLiteral("sqlite");

void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

// The whole text matches the pattern, letter case ignored. The pattern is grouped, so that each
// of its alternatives has to match all of the text.
QRegularExpression WholeText(const QString& pattern) {
    return QRegularExpression(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"),
                              QRegularExpression::CaseInsensitiveOption);
}

bool Matches(const QRegularExpression& expression, const QString& text) {
    return expression.match(text).hasMatch();
}

// The text up to the apostrophe that closes the one it starts with, doubled apostrophes made
// single; what follows the closing apostrophe is dropped.
QString Unquote(const QString& value) {
    // The first character is skipped unread, so the text must start with an apostrophe. Example:
    // 'it''s' x gives it's; with no closing apostrophe the rest of the text is returned.
    QString result;
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\'')) {
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('\'')) {
                result += QLatin1Char('\'');
                ++i;
                continue;
            }
            return result;
        }
        result += value[i];
    }
    return result;
}

void WarnDefaultLeftOut(const QString& column, const QString& value, const QString& reason) {
    TLog::GetLogger().Warn(QStringLiteral("Default ") + value.trimmed() +
                           QStringLiteral(" of column ") + column +
                           QStringLiteral(" is left out: ") + reason);
}

// Upper-case abbreviations, matched against the upper-cased date text; the position plus one is
// the month.
const QStringList& EnglishMonths() {
    static const QStringList months = {
        QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
        QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
        QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    return months;
}

// Reads up to width digits of text at pos.
std::optional<int> ReadDigits(const QString& text, qsizetype& pos, int width) {
    // pos moves past the digits read, so consecutive calls walk the text; no digit at pos gives
    // nothing and leaves pos where it was. Example: "2001-01-01" at 0 with width 4 gives 2001 and
    // pos 4.
    const qsizetype start = pos;
    while (pos < text.size() && pos - start < width && text[pos].isDigit()) {
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    return text.mid(start, pos - start).toInt();
}

// The text of an Oracle date literal read by its TO_DATE format as ISO text: "yyyy-mm-dd", and
// " hh:mi:ss" after it when the format reads a time. The elements YYYY, RRRR, MM, MON, DD, HH24,
// MI and SS are read (MON in English, as the catalog stores the default); any other element, or
// a text that does not fit, gives nothing.
std::optional<QString> ReadOracleDate(const QString& text, const QString& format) {
    // Both are upper-cased so elements and month names match in any case; only the text is
    // trimmed.
    const QString f = format.toUpper();
    const QString t = text.trimmed().toUpper();
    // Elements the format lacks keep these values, so a date-only format reads midnight and adds
    // no time part.
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool hasTime = false;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < f.size();) {
        const QStringView rest = QStringView(f).mid(i);
        std::optional<int> read;
        // Four-letter elements are tested before the two-letter ones, and MON before MM.
        if (rest.startsWith(u"YYYY") || rest.startsWith(u"RRRR")) {
            read = ReadDigits(t, pos, 4);
            year = read.value_or(0);
            i += 4;
        } else if (rest.startsWith(u"HH24")) {
            read = ReadDigits(t, pos, 2);
            hour = read.value_or(0);
            hasTime = true;
            i += 4;
        } else if (rest.startsWith(u"MON")) {
            const qsizetype at = EnglishMonths().indexOf(t.mid(pos, 3));
            if (at >= 0) {
                // An abbreviation not in the list leaves read empty, which ends the reading below.
                read = month = static_cast<int>(at) + 1;
                pos += 3;
            }
            i += 3;
        } else if (rest.startsWith(u"MM") || rest.startsWith(u"DD") || rest.startsWith(u"MI") ||
                   rest.startsWith(u"SS")) {
            read = ReadDigits(t, pos, 2);
            const int value = read.value_or(0);
            (rest.startsWith(u"MM")   ? month
             : rest.startsWith(u"DD") ? day
             : rest.startsWith(u"MI") ? minute
                                      : second) = value;
            // Only HH24, MI and SS add the time part; MM and DD set the date alone.
            hasTime = hasTime || rest.startsWith(u"MI") || rest.startsWith(u"SS");
            i += 2;
        } else if (f[i].isLetterOrNumber()) {
            return std::nullopt; // an element this reading does not know
        } else {
            // Any non-alphanumeric format character is a separator that matches any one
            // non-alphanumeric character of the text, so "YYYY-MM-DD" also reads "2001/01/31".
            if (pos >= t.size() || t[pos].isLetterOrNumber()) {
                return std::nullopt;
            }
            ++pos;
            ++i;
            continue;
        }
        // An element whose digits or month name are missing fails the whole reading rather than
        // taking a default.
        if (!read) {
            return std::nullopt;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Text left after the last element, or a date Qt rejects such as February 31, gives nothing.
    // Example: "01-JAN-2001" with "DD-MON-YYYY" gives "2001-01-01".
    if (pos != t.size() || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (hasTime) {
        iso += time.toString(QStringLiteral(" HH:mm:ss"));
    }
    return iso;
}

// An Oracle TO_DATE or TO_TIMESTAMP call on literals: its text and format (empty when none).
std::optional<std::pair<QString, QString>> OracleDateCall(const QString& value) {
    // Both arguments must be plain quoted literals without apostrophes inside; anything computed
    // means the value is no such call.
    static const QRegularExpression call = WholeText(QStringLiteral(
        "\\s*to_(?:date|timestamp)\\s*\\(\\s*'([^']*)'\\s*(?:,\\s*'([^']*)'\\s*)?\\)\\s*"));
    const auto match = call.match(value);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // captured(2) is empty when the format argument is absent, which the caller takes to mean ISO
    // text.
    return std::make_pair(match.captured(1), match.captured(2));
}

// A date, time or time stamp as ISO text: "yyyy-mm-dd", "hh:mi:ss" or both with a blank.
bool IsIsoDateText(const QString& value) {
    // Only the shape is checked; a fraction of up to twelve digits may follow the time of a time
    // stamp, not a time alone.
    static const QRegularExpression iso = WholeText(QStringLiteral(
        "\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d{1,12})?)?|\\d{2}:\\d{2}:\\d{2}"));
    return Matches(iso, value);
}

} // namespace

// The tests run in order and the first match decides, so literals are caught before the
// current-value words: "date '2001-01-01'" is a Literal although it begins with date.
DefaultKind ClassifyDefault(const QString& value) {
    // Built once: defaults are classified column by column.
    static const QRegularExpression national = WholeText(QStringLiteral("n'.*"));
    // Accepts wrapping parentheses such as SQL Server's "((0))", and an exponent in either letter
    // case.
    static const QRegularExpression number =
        WholeText(QStringLiteral("\\(*\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([e][+-]?\\d+)?\\s*\\)*"));
    static const QRegularExpression boolean = WholeText(QStringLiteral("true|false"));
    // A literal wrapped in a conversion: to_date('2001-01-01','yyyy-mm-dd'), date '...'.
    static const QRegularExpression converted =
        WholeText(QStringLiteral("(to_date|to_timestamp|to_timestamp_tz|date|timestamp|time)\\s*"
                                 "\\(?\\s*'.*"));
    // An optional precision, empty or numeric, so "current_timestamp(3)" and "getdate()" both
    // match.
    static const QString precision = QStringLiteral("(\\s*\\(\\s*\\d*\\s*\\))?");
    static const QRegularExpression timestamp =
        WholeText(QStringLiteral("(sysdate|systimestamp|current[_ ]timestamp|localtimestamp|now|"
                                 "getdate|sysdatetime)") +
                  precision);
    static const QRegularExpression timestampNow =
        WholeText(QStringLiteral("datetime\\s*\\(\\s*'now'.*\\)"));
    static const QRegularExpression date =
        WholeText(QStringLiteral("current[_ ]date|trunc\\s*\\(\\s*sysdate\\s*\\)|"
                                 "date\\s*\\(\\s*'now'.*\\)"));
    static const QRegularExpression time = WholeText(QStringLiteral("current[_ ]time") + precision);

    const QString v = value.trimmed();
    // An explicit NULL default means no default at all.
    if (v.isEmpty() || v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        return DefaultKind::None;
    }
    if (v.startsWith(QLatin1Char('\'')) || Matches(national, v) || Matches(number, v) ||
        Matches(boolean, v) || Matches(converted, v)) {
        return DefaultKind::Literal;
    }
    if (Matches(timestamp, v) || Matches(timestampNow, v)) {
        return DefaultKind::CurrentTimestamp;
    }
    if (Matches(date, v)) {
        return DefaultKind::CurrentDate;
    }
    if (Matches(time, v)) {
        return DefaultKind::CurrentTime;
    }
    // Whatever is left, such as a function call or a sequence, is an expression only the source
    // understands.
    return DefaultKind::Expression;
}

// Peels one value out of a default written with wrappers. Example: "((0))" keeps "(0" between the
// first "(" and the next ")", then drops up to the remaining "(", giving "0". "('abc'::text)"
// gives "'abc'::text" from the parentheses, "'abc'" after the cast is cut, then abc once unquoted.
QString TTableInfoMapper::SimplifyDefaultValue(const QString& value) {
    QString v = value.trimmed();
    // Quoted text is taken as written: parentheses and "::" inside it are part of the value.
    if (!v.startsWith(QLatin1Char('\''))) {
        const qsizetype dateWord = v.indexOf(QLatin1Char('\''));
        static const QRegularExpression dateWordLiteral =
            WholeText(QStringLiteral("(date|timestamp|time)\\s+'.*"));
        // "date '2001-01-01'" keeps only the part from its first apostrophe.
        if (Matches(dateWordLiteral, v)) {
            v = v.mid(dateWord);
        }
        // An empty "()" anywhere leaves the value whole, so a call such as "now()" is not emptied.
        if (v.contains(QLatin1Char('(')) && v.contains(QLatin1Char(')')) &&
            !v.contains(QLatin1String("()"))) {
            const qsizetype open = v.indexOf(QLatin1Char('('));
            const qsizetype close = v.indexOf(QLatin1Char(')'), open + 1);
            if (close > open) {
                v = v.mid(open + 1, close - open - 1);
            }
        }
        if (v.contains(QLatin1Char('('))) {
            v = v.mid(v.indexOf(QLatin1Char('(')) + 1);
        }
        if (v.contains(QLatin1String("::"))) {
            // A cast whose text contains "seq" gives no default; any other cast keeps the text
            // before "::".
            v = v.contains(QLatin1String("seq")) ? QString()
                                                 : v.left(v.indexOf(QLatin1String("::")));
        }
        // The national-text prefix is cut at the first N in the value.
        if (v.contains(QLatin1String("N'"))) {
            v = v.mid(v.indexOf(QLatin1Char('N')) + 1);
        } else if (v.startsWith(QLatin1String("n'"))) {
            v = v.mid(1);
        }
        v = v.trimmed();
    }
    if (v.startsWith(QLatin1Char('\''))) {
        v = Unquote(v);
    }
    Debug(QStringLiteral("TTableInfoMapper.SimplifyDefaultValue: ") + value +
          QStringLiteral(" => ") + v);
    return v;
}

std::unique_ptr<TTableInfo>
TTableInfoMapper::Map(const QString& sourceDBType, const QString& sourceSchema,
                      const QString& destTable, const QString& destSchema,
                      const QString& destDBType, const QString& sourceTable) {
    Debug(QStringLiteral("TTableInfoMapper.Map: ") + sourceDBType + QLatin1Char(' ') +
          sourceSchema + QLatin1Char('.') + sourceTable + QStringLiteral(" to ") + destDBType +
          QLatin1Char(' ') + destSchema + QLatin1Char('.') + destTable);
    // Without a source dictionary there is nothing to read; the error is raised before any state
    // changes.
    if (sourceDictionary_ == nullptr) {
        throw Exception(QStringLiteral("TTableInfoMapper.Map: no source dictionary"));
    }
    // The mapped description is a new object owned by the caller; only its schema and name change
    // before the mapping steps.
    auto info =
        std::make_unique<TTableInfo>(sourceDictionary_->GetTableInfo(sourceSchema, sourceTable));
    info->SetSchema(destSchema);
    info->SetTableName(destTable);
    MapDescription(*info, sourceDBType, destDBType);
    return info;
}

void TTableInfoMapper::MapDescription(TTableInfo& info, const QString& sourceDBType,
                                      const QString& destDBType) {
    // The later steps read these fields, so they must be set before any conversion runs.
    sourceDBType_ = sourceDBType;
    destDBType_ = destDBType;
    sourceKind_ = TDBFieldTypeMap::KindKey(sourceDBType);
    destKind_ = TDBFieldTypeMap::KindKey(destDBType);
    // Source defaults are classified before ConvertTypes, so the type checks inside that step
    // still see the source's types, such as MySQL's bit.
    ConvertDefaultValuesBySourceDBType(info);
    ConvertTypes(info);
    AdjustTypes(info);
    ConvertDefaultValuesByDestDBType(info);
    AdjustIndexes(info);
}

void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& info) const {
    NameValueList& defaults = info.Defaults();
    // Walks the defaults from the last entry to the first, reading each one by position and
    // writing it back by column name.
    for (qsizetype i = defaults.Count() - 1; i >= 0; --i) {
        const QString column = defaults.Name(i);
        const QString old = defaults.ValueAt(i);
        QString value;
        // Only a value written out goes on as text; the source's current date or time becomes
        // the destination's, and any other expression of the source (a sequence, sys_guid(),
        // user) has no meaning elsewhere and is dropped rather than quoted into a literal.
        switch (ClassifyDefault(old)) {
        // None, including an explicit "null", leaves value empty, so the default is removed.
        case DefaultKind::None:
            break;
        // value stays empty, so the expression is removed whether or not the kinds differ; only a
        // change of kind adds the warning.
        case DefaultKind::Expression:
            if (!SameKind()) {
                WarnDefaultLeftOut(column, old,
                                   QStringLiteral("the expression has no equivalent on ") +
                                       destDBType_);
            }
            break;
        case DefaultKind::Literal:
            // Example: to_date('01-JAN-2001','DD-MON-YYYY') becomes "2001-01-01"; without a format
            // the text is kept only when it is already ISO text.
            if (const auto call = OracleDateCall(old)) {
                // The literal read by its own format: a date in the destination's form, never
                // the text as the source's session would have shown it.
                const auto iso = call->second.isEmpty() ? (IsIsoDateText(call->first)
                                                               ? std::optional<QString>(call->first)
                                                               : std::nullopt)
                                                        : ReadOracleDate(call->first, call->second);
                if (iso) {
                    value = *iso;
                } else if (!SameKind()) {
                    WarnDefaultLeftOut(column, old,
                                       QStringLiteral("its date cannot be read by its format"));
                }
                // For to_date('x','y') the simplification keeps what lies between the parentheses
                // and unquotes it to x.
                if (!iso && SameKind()) {
                    value = SimplifyDefaultValue(old);
                }
                break;
            }
            value = SimplifyDefaultValue(old);
            break;
        case DefaultKind::CurrentTimestamp:
            // The same word is used whatever the source wrote: sysdate and getdate() both become
            // CURRENT_TIMESTAMP.
            value = QStringLiteral("CURRENT_TIMESTAMP");
            break;
        case DefaultKind::CurrentDate:
            value = QStringLiteral("CURRENT_DATE");
            break;
        case DefaultKind::CurrentTime:
            value = QStringLiteral("CURRENT_TIME");
            break;
        }
        // These fixes use the column's source type, since types are not yet converted; they apply
        // only between different kinds and to a value that survived the classification.
        if (!SameKind() && !value.isEmpty()) {
            const QString type = info.TypeOf(column).toLower();
            if (sourceKind_ == kMysql && type.startsWith(QLatin1String("bit"))) {
                // A MySQL bit default containing a 1 anywhere gives 1; any other gives 0.
                value =
                    value.contains(QLatin1Char('1')) ? QStringLiteral("1") : QStringLiteral("0");
            } else if (sourceKind_ == kMysql && type.contains(QLatin1String("int")) &&
                       value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                       value.endsWith(QLatin1Char('"'))) {
                // A double-quoted value for a MySQL integer column loses its quotes.
                value = value.mid(1, value.size() - 2);
            } else if (sourceKind_ == kPostgres && type.contains(QLatin1String("int")) &&
                       value.contains(QLatin1String("seq"))) {
                value.clear();
            } else if (sourceKind_ == kSqlite && type.contains(QLatin1String("bool"))) {
                // SQLite booleans: a value containing t, as in true, becomes 1; any other becomes
                // 0.
                value = value.toLower().contains(QLatin1Char('t')) ? QStringLiteral("1")
                                                                   : QStringLiteral("0");
            }
        }
        // Written back only on a change, so the log shows only real rewrites.
        if (value != old) {
            defaults.SetValue(column, value);
            Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: ") + old +
                  QStringLiteral(" => ") + value);
        }
    }
}

void TTableInfoMapper::ConvertTypes(TTableInfo& info) {
    // When no destination dictionary is set, the type map is told the destination does not size
    // text in characters.
    fieldTypeMap_.SetSourceDBType(sourceDBType_);
    fieldTypeMap_.SetDestDBType(destDBType_);
    fieldTypeMap_.SetDestCharacterUnits(destDictionary_ != nullptr &&
                                        destDictionary_->SizesTextInCharacters());
    // All column types are converted in one call, and the whole list is replaced.
    info.Types() = fieldTypeMap_.ConvertTypes(info.Types());
}

void TTableInfoMapper::AdjustTypes(TTableInfo& info) const {
    if (SameKind()) {
        return;
    }
    for (const QString& column : info.Columns()) {
        const QString type = info.TypeOf(column);
        QString adjusted = type;
        // Only this exact spelling on an identity column is changed, and only between different
        // kinds.
        if (info.IsIdentity(column) && adjusted == QLatin1String("numeric(18,0)")) {
            adjusted = QStringLiteral("bigint");
        }
        if (adjusted != type) {
            info.Types().SetValue(column, adjusted);
        }
    }
}

void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
    if (SameKind()) {
        return;
    }
    NameValueList& defaults = info.Defaults();
    for (qsizetype i = defaults.Count() - 1; i >= 0; --i) {
        const QString column = defaults.Name(i);
        const QString old = defaults.ValueAt(i);
        // This runs after ConvertTypes, so type is the destination's type.
        const QString type = info.TypeOf(column);
        QString value = old;
        // MySQL: defaults of text and datetime columns are removed.
        if (destKind_ == kMysql &&
            (type.contains(QLatin1String("text")) || type == QLatin1String("datetime"))) {
            value.clear();
        } else if (destKind_ == kMsSql &&
                   info.PrimaryKey().Value(column).toLower() == QLatin1String("true")) {
            // SQL Server: a default on a column marked "true" in the primary key list is removed.
            value.clear();
        } else if (destKind_ == kDB2) {
            // The type is trimmed and lower-cased so that the lookups compare it with lower-case
            // names.
            value = Db2DefaultValue(column, type.trimmed().toLower(), value);
        }
        if (value != old) {
            defaults.SetValue(column, value);
            Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesByDestDBType: ") + old +
                  QStringLiteral(" => ") + value);
        }
    }
    // When a MySQL table would have two or more columns typed exactly timestamp, all of them lose
    // their defaults; a single one keeps its default.
    if (destKind_ == kMysql) {
        QStringList stamps;
        for (const QString& column : info.Columns()) {
            if (info.TypeOf(column) == QLatin1String("timestamp")) {
                stamps.append(column);
            }
        }
        if (stamps.size() > 1) {
            for (const QString& column : stamps) {
                info.SetDefault(column, QString());
            }
        }
    }
}

QString TTableInfoMapper::Db2DefaultValue(const QString& column, const QString& type,
                                          const QString& value) {
    // An empty value and a current date or time pass through untouched; only values written out
    // are checked.
    if (value.isEmpty() || CurrentValueOf(value) != CurrentValue::None) {
        return value;
    }
    // The type without its length: "decimal(10,2)" gives "decimal"; with no parenthesis indexOf
    // gives -1 and left returns the whole type.
    const QString base = type.left(type.indexOf(QLatin1Char('('))).trimmed();
    // Db2 for LUW 11.5 SQL reference, CREATE TABLE, default-clause: a constant must be
    // assignable to the column: a number to a numeric column, a valid string representation of a
    // date, time or time stamp to those columns.
    static const QStringList numeric = {QStringLiteral("smallint"), QStringLiteral("integer"),
                                        QStringLiteral("int"),      QStringLiteral("bigint"),
                                        QStringLiteral("decimal"),  QStringLiteral("numeric"),
                                        QStringLiteral("decfloat"), QStringLiteral("real"),
                                        QStringLiteral("double"),   QStringLiteral("float")};
    if (numeric.contains(base)) {
        static const QRegularExpression number = WholeText(
            QStringLiteral("\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([e][+-]?\\d+)?\\s*|true|false"));
        // An accepted value is returned trimmed; true and false are also let through for a numeric
        // column.
        if (Matches(number, value)) {
            return value.trimmed();
        }
        WarnDefaultLeftOut(column, value,
                           QStringLiteral("it is no number for a ") + type +
                               QStringLiteral(" column"));
        return QString();
    }
    if (base == QLatin1String("date") || base == QLatin1String("time") ||
        base == QLatin1String("timestamp")) {
        if (!IsIsoDateText(value)) {
            WarnDefaultLeftOut(column, value,
                               QStringLiteral("it is no date or time for a ") + type +
                                   QStringLiteral(" column"));
            return QString();
        }
        // Example: "2001-01-01" for a timestamp column becomes "2001-01-01 00:00:00".
        if (base == QLatin1String("timestamp") && value.size() == 10) {
            return value + QStringLiteral(" 00:00:00"); // a date alone: its midnight
        }
        // A time stamp for a date column keeps its date only when the time is exactly "00:00:00"
        // with no fraction: "2001-01-01 00:00:00" gives "2001-01-01".
        if (base == QLatin1String("date") && value.size() > 10) {
            if (value.mid(11) == QLatin1String("00:00:00")) {
                return value.left(10);
            }
            WarnDefaultLeftOut(column, value, QStringLiteral("a date column has no time of day"));
            return QString();
        }
    }
    // Other types, and a time column with any ISO text, take the value as it stands.
    return value;
}

void TTableInfoMapper::AdjustIndexes(TTableInfo& info) const {
    NameValueList& kinds = info.IndexKinds();
    // Walks the index entries from the last to the first.
    for (qsizetype i = kinds.Count() - 1; i >= 0; --i) {
        const QString index = kinds.Name(i);
        const QString columns = info.IndexColumns().Value(index);
        if (columns.isEmpty()) {
            continue; // a column's "No" entry, no index
        }
        // Only a single-column index is judged by its column's type; a multi-column index gets an
        // empty type, which none of the checks below drops.
        const QString type = columns.contains(QLatin1Char(',')) ? QString() : info.TypeOf(columns);
        const QString lower = type.toLower();
        bool drop = false;
        if (destKind_ == kDB2) {
            if (type.contains(QLatin1String("varchar")) && type.contains(QLatin1Char('(')) &&
                type.contains(QLatin1Char(')'))) {
                const qsizetype open = type.indexOf(QLatin1Char('('));
                const qsizetype close = type.indexOf(QLatin1Char(')'), open);
                // Db2 drops an index on a varchar longer than 1022: "varchar(2000)" is dropped and
                // "varchar(1000)" is kept.
                drop = type.mid(open + 1, close - open - 1).trimmed().toInt() > 1022;
            } else {
                static const QStringList lobs = {
                    QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("dbclob"),
                    QStringLiteral("long varchar"), QStringLiteral("long vargraphic")};
                // A large object of any declared length ("clob(2G)").
                drop = lobs.contains(type.left(type.indexOf(QLatin1Char('('))).trimmed());
            }
        } else if (destKind_ == kOracle) {
            // The comparison is exact and case-sensitive, so only the bare lower-case names match.
            drop = type == QLatin1String("blob") || type == QLatin1String("clob") ||
                   type == QLatin1String("nclob");
        } else if (destKind_ == kMsSql) {
            // SQL Server: any type with (max), e.g. nvarchar(max).
            drop = lower.contains(QLatin1String("(max)"));
        } else if (destKind_ == kMysql) {
            drop = lower.contains(QLatin1String("blob")) || lower.contains(QLatin1String("text"));
        }
        // A dropped index is emptied in both lists rather than removed, and each of its columns is
        // marked "false" in the primary key list.
        if (drop) {
            kinds.SetValue(index, QString());
            info.IndexColumns().SetValue(index, QString());
            for (const QString& column : columns.split(QLatin1Char(','))) {
                info.PrimaryKey().SetValue(column, QStringLiteral("false"));
            }
        } else if (sourceKind_ == kSqlite &&
                   index.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive)) {
            // SQLite's own index of a UNIQUE constraint: its name is reserved there, so the
            // index is created under the name without the reserved prefix.
            const QString renamed = index.mid(7);
            // mid(7) cuts the seven characters of "sqlite_": "sqlite_autoindex_t_1" becomes
            // "autoindex_t_1", with the same kind and columns.
            const QString kind = kinds.ValueAt(i);
            kinds.SetValue(index, QString());
            info.IndexColumns().SetValue(index, QString());
            kinds.SetValue(renamed, kind);
            info.IndexColumns().SetValue(renamed, columns);
        }
    }
    // Identity columns end with "-1" in the primary key list, replacing any "false" an index drop
    // set above.
    for (const QString& column : info.Columns()) {
        if (info.IsIdentity(column)) {
            info.PrimaryKey().SetValue(column, QStringLiteral("-1"));
        }
    }
}

} // namespace tarnwell

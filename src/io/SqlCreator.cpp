#include "io/SqlCreator.h"

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "formats/ValueTextHelpers.h"
#include "io/TableStruct.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarnwell {

namespace {

const QString kNull = QStringLiteral("null");

bool IsParamNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString ParamBaseName(const QString& column) {
    QString name;
    name.reserve(column.size() + 4);
    for (const QChar c : column) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            continue;
        }
        // Every character that cannot stand in a parameter name (blanks, punctuation, quotes,
        // also "," "+" "=" and the like) becomes "_"; "/" ends the name below.
        name.append(IsParamNameChar(c) || c == QLatin1Char('/') ? c : QLatin1Char('_'));
    }
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        name.truncate(slash);
    }
    return (QStringLiteral("p_") + name).left(28) + QStringLiteral("_0");
}

// The next candidate for a parameter name that is taken.
QString NextParamName(const QString& name) {
    const QString head = name.left(26);
    int counter = 1;
    if (name.size() > 26 && name.at(26) == QLatin1Char('_')) {
        qsizetype end = 27;
        while (end < name.size() && name.at(end).isDigit()) {
            ++end;
        }
        bool ok = false;
        const int number = name.mid(27, end - 27).toInt(&ok);
        if (ok) {
            counter = number + 1;
        }
    }
    QString out = head + QLatin1Char('_');
    AppendPadded(out, counter, 3);
    return out;
}

bool ContainsCaseless(const QStringList& list, const QString& name) {
    return list.contains(name, Qt::CaseInsensitive);
}

// "'&" was written to keep a script runner from expanding "&name"; values carry "&" alone.
QString FlattenedValue(const QString& value) {
    QString w = value;
    w.replace(QStringLiteral("'&"), QStringLiteral("&"));
    w.replace(QLatin1Char('\r'), QLatin1Char(' '));
    w.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return w;
}

bool IsNullText(const QString& nullText, const QString& value) {
    return !nullText.isEmpty() && nullText.compare(value, Qt::CaseInsensitive) == 0;
}

QString Quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

TSqlCreator::TSqlCreator() = default;

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* structure) {
    struct_ = structure;
    dialect_ = TDBObjectFactory::CreateDBHelper(structure->DBType());
}

void TSqlCreator::Prepare() {
    struct_->DateParser().ResetCaches();
    BuildParamNames();
    BuildGroups();
    numberFormats_.assign(paramNames_.size(), TNumberFormat::nfUndefined);
    nullTexts_.clear();
    dateFormats_.clear();
    for (const QString& column : struct_->FieldNames()) {
        nullTexts_.append(struct_->NullTexts().Value(column));
        dateFormats_.append(struct_->DateFormats().Value(column));
    }
    offsetWarned_.assign(paramNames_.size(), 0);
    decimalDigits_.clear();
    for (const QString& column : struct_->FieldNames()) {
        decimalDigits_.push_back(dialect_->DecimalDigitsKept(struct_->DBTypes().Value(column)));
    }
    currentDate_ = dialect_->GetCurrentDateFunction().toLower();
    postgresBooleans_ = struct_->DBType().toLower().contains(QStringLiteral("postgres"));
    BuildExpressions();
}

void TSqlCreator::BuildParamNames() {
    paramNames_.clear();
    // Names are looked up without regard to case everywhere (types, formats, the key), so two
    // columns that differ only in case would be mixed up: refused.
    const QStringList& columns = struct_->FieldNames();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (qsizetype j = i + 1; j < columns.size(); ++j) {
            if (columns[i].compare(columns[j], Qt::CaseInsensitive) == 0) {
                throw Exception(QStringLiteral("Columns \"%1\" and \"%2\" of %3 differ only in "
                                               "letter case and cannot be told apart.")
                                    .arg(columns[i], columns[j], GetQualifiedTableName()));
            }
        }
    }
    for (const QString& column : struct_->FieldNames()) {
        QString name = ParamBaseName(column);
        while (ContainsCaseless(paramNames_, name)) {
            name = NextParamName(name);
        }
        paramNames_.append(name);
    }
}

void TSqlCreator::BuildGroups() {
    dateColumns_.clear();
    numericColumns_.clear();
    lobColumns_.clear();
    binaryLob_ = false;
    groups_.clear();
    fieldTypes_.clear();
    const bool typed = struct_->HasFieldTypes();
    const QStringList& numeric =
        explicitNumeric_.isEmpty() ? struct_->NumericBySample() : explicitNumeric_;
    for (const QString& column : struct_->FieldNames()) {
        Group group = Group::Text;
        if (!typed) {
            if (struct_->DateFormats().Contains(column)) {
                group = Group::Date;
            } else if (ContainsCaseless(numeric, column)) {
                group = Group::Numeric;
            }
        } else {
            const TFieldType type = struct_->FieldType(column);
            switch (type) {
            case ftVarBytes:
            case ftBlob:
            case ftGraphic:
            case ftOraBlob:
                binaryLob_ = true;
                group = Group::Lob;
                break;
            case ftMemo:
            case ftFmtMemo:
            case ftOraClob:
            case ftWideMemo:
                group = Group::Lob;
                break;
            case ftBoolean:
                group = Group::Boolean;
                break;
            default:
                // Exact decimals are numbers too, written as the database writer binds them.
                group = IsDateTimeType(type)                     ? Group::Date
                        : IsNumberType(type) || type == ftFMTBcd ? Group::Numeric
                                                                 : Group::Text;
                break;
            }
        }
        groups_.push_back(group);
        fieldTypes_.push_back(struct_->FieldType(column));
        if (group == Group::Date) {
            dateColumns_.append(column);
        } else if (group == Group::Numeric) {
            numericColumns_.append(column);
        } else if (group == Group::Lob) {
            lobColumns_.append(column);
        }
    }
}

void TSqlCreator::BuildExpressions() {
    QStringList params;
    params.reserve(paramNames_.size());
    for (const QString& name : paramNames_) {
        params.append(QLatin1Char(':') + name);
    }
    expressions_ = ValueExpressions(params);
}

QStringList TSqlCreator::ValueExpressions(const QStringList& params) const {
    QStringList expressions;
    const QStringList& columns = struct_->FieldNames();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& param = params[i];
        if (groups_[i] != Group::Date || !dialect_->NeedStringToDateFunction()) {
            expressions.append(param);
            continue;
        }
        const TFieldType type =
            struct_->HasFieldTypes() ? struct_->FieldType(columns[i]) : ftDateTime;
        const QString format = struct_->DateFormats().Value(columns[i]);
        QString expression = struct_->DateParser().GetDateExpression(format, type);
        const QString trimmed = expression.trimmed();
        if (trimmed.isEmpty() ||
            trimmed.compare(QStringLiteral("auto detect"), Qt::CaseInsensitive) == 0) {
            expressions.append(param);
        } else if (const qsizetype at = expression.indexOf(QStringLiteral("ParamName")); at >= 0) {
            expressions.append(expression.replace(at, 9, param));
        } else {
            // The format is written into a string literal: its apostrophes are doubled.
            expressions.append(dialect_->ToColumnDateType(
                dialect_->GetStringToDateFunction(type) + QStringLiteral("(") + param +
                    QLatin1Char(',') + Quoted(expression) + QLatin1Char(')'),
                type));
        }
    }
    return expressions;
}

QString TSqlCreator::BuildMultiRowInsert(int rows) const {
    QString values;
    const int columns = ColumnCount();
    QStringList params;
    for (int r = 0; r < rows; ++r) {
        params.clear();
        for (int i = 0; i < columns; ++i) {
            params.append(QStringLiteral(":r%1c%2").arg(r).arg(i));
        }
        values += (r == 0 ? QStringLiteral("(") : QStringLiteral(",(")) +
                  ValueExpressions(params).join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return InsertOfRows(values);
}

QString TSqlCreator::GetQualifiedTableName() const {
    return dialect_->QualifiedName(struct_->Schema(), struct_->Table());
}

QString TSqlCreator::BuildTruncate() const {
    return QStringLiteral("truncate table ") + GetQualifiedTableName();
}

QString TSqlCreator::BuildDelete() const {
    return QStringLiteral("delete from ") + GetQualifiedTableName();
}

QString TSqlCreator::InsertStatement(const QStringList& values) const {
    return InsertOfRows(QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString TSqlCreator::InsertOfRows(const QString& rows) const {
    return QStringLiteral("insert into ") + GetQualifiedTableName() + QStringLiteral(" (") +
           dialect_->QuotedNameList(struct_->FieldNames()) + QStringLiteral(") \r\n  values ") +
           rows + QLatin1Char(' ');
}

QList<int> TSqlCreator::KeyColumns() const {
    const QString& key = struct_->UpdateKey();
    const auto refuse = [&](const QString& name) {
        throw Exception(QStringLiteral("The update key \"") + name +
                        QStringLiteral("\" is not a column of ") + GetQualifiedTableName() +
                        QStringLiteral(": load type ") + LoadTypeName(struct_->LoadType()) +
                        QStringLiteral(" needs a key column."));
    };
    const QStringList names = struct_->UpdateKeyNames();
    if (names.isEmpty()) {
        refuse(key);
    }
    QList<int> indexes;
    for (const QString& name : names) {
        const int index = struct_->IndexOfField(name);
        if (index < 0) {
            refuse(name);
        }
        if (!indexes.contains(index)) {
            indexes.append(index);
        }
    }
    return indexes;
}

QList<int> TSqlCreator::KeyColumnsOfLoad() const {
    if (!NeedsUpdateKey(struct_->LoadType())) {
        return {};
    }
    return KeyColumns();
}

void TSqlCreator::RefuseNullKey(const QString& column) {
    throw Exception(QStringLiteral("The key column \"") + column +
                    QStringLiteral("\" is NULL: the row cannot be matched."));
}

QString TSqlCreator::UpdateStatement() const {
    const QList<int> keys = KeyColumns();
    const QStringList& columns = struct_->FieldNames();
    QStringList sets;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!keys.contains(static_cast<int>(i))) {
            sets.append(dialect_->QuoteName(columns[i]) + QLatin1Char('=') + expressions_[i]);
        }
    }
    if (sets.isEmpty()) {
        throw Exception(QStringLiteral("Load type ") + LoadTypeName(struct_->LoadType()) +
                        QStringLiteral(" of ") + GetQualifiedTableName() +
                        QStringLiteral(" has no column to update besides the key."));
    }
    QStringList matches;
    for (const int key : keys) {
        matches.append(dialect_->QuoteName(columns[key]) + QLatin1Char('=') + expressions_[key]);
    }
    return QStringLiteral("update ") + GetQualifiedTableName() + QStringLiteral(" set ") +
           sets.join(QLatin1Char(',')) + QStringLiteral("\r\nwhere ") +
           matches.join(QStringLiteral(" and ")) + QLatin1Char(' ');
}

QString TSqlCreator::BuildStatement() {
    Prepare();
    const LoadType loadType = struct_->LoadType();
    if (loadType == LoadType::Update) {
        return UpdateStatement();
    }
    if (loadType == LoadType::Upsert) {
        const QStringList& columns = struct_->FieldNames();
        QStringList keys;
        for (const int key : KeyColumns()) {
            keys.append(columns[key]);
        }
        QStringList types;
        types.reserve(columns.size());
        for (const QString& column : columns) {
            types.append(struct_->DBTypes().Value(column));
        }
        return dialect_->GetUpsertSql(struct_->Schema(), struct_->Table(), expressions_, columns,
                                      keys, types);
    }
    return InsertStatement(expressions_);
}

QString TSqlCreator::BuildInsertWithParams() {
    Prepare();
    QStringList params;
    params.reserve(paramNames_.size());
    for (const QString& name : paramNames_) {
        params.append(QLatin1Char(':') + name);
    }
    return InsertStatement(params);
}

TFieldType TSqlCreator::GetFieldType(int column) const {
    return struct_->FieldType(struct_->FieldNames()[column]);
}

bool TSqlCreator::HasDestType(const QString& typeName) const {
    const NameValueList& types = struct_->DBTypes();
    for (qsizetype i = 0; i < types.Count(); ++i) {
        if (types.ValueAt(i) == typeName) {
            return true;
        }
    }
    return false;
}

bool TSqlCreator::MatchesNullText(const QString& column, const QString& value) const {
    return IsNullText(struct_->NullTexts().Value(column), value);
}

bool TSqlCreator::IsDateNullToken(const QString& text) {
    static const QStringList tokens = {
        QString(),
        QStringLiteral("-"),
        QStringLiteral("--"),
        QStringLiteral("null"),
        QStringLiteral("1899-12-31"),
        QStringLiteral("1899-12-31 00:00:00"),
        QStringLiteral("1900-01-01"),
        QStringLiteral("1900-01-01 00:00:00"),
        QStringLiteral("0000-00-00 00:00:00.0"),
        QStringLiteral("00-00-0000"),
        QStringLiteral("0/0/0 0:0:0.0"),
    };
    return tokens.contains(text) || text.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::MatchesNullText(int column, const QString& value) const {
    return IsNullText(nullTexts_[column], value);
}

namespace {

// "infinity", "-infinity" (any case) or an ISO date followed by " BC": dates some databases keep
// and the others cannot.
bool IsInfiniteOrBcDate(QStringView value) {
    const QStringView word =
        value.startsWith(u'-') || value.startsWith(u'+') ? value.sliced(1) : value;
    return word.compare(u"infinity", Qt::CaseInsensitive) == 0 ||
           (value.size() > 3 && value.endsWith(u" BC", Qt::CaseInsensitive));
}

// "inf", "infinity" or "nan" (any case, with a sign) as a double.
std::optional<double> SpecialFloat(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView word = negative || text.startsWith(u'+') ? text.sliced(1) : text;
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 ||
        word.compare(u"infinity", Qt::CaseInsensitive) == 0) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

// The offset "+hh:mm" or "-hh:mm" of an ISO value ("Z" as "+00:00") and the length of the text
// that writes it; nothing when the value has none.
struct IsoOffsetText {
    QString Offset;
    qsizetype Length = 0;
};

std::optional<IsoOffsetText> IsoOffset(QStringView value) {
    // A quick look first: an offset or "Z" ends a text longer than a date and a time.
    if (value.size() < 17) {
        return std::nullopt;
    }
    const QStringView tail = value.sliced(std::max<qsizetype>(16, value.size() - 6));
    if (!value.endsWith(u'Z') && !tail.contains(u'+') && !tail.contains(u'-')) {
        return std::nullopt;
    }
    bool hasOffset = false;
    const auto stamp = access::ParseSqlTimeStamp(value, &hasOffset);
    if (!stamp || !hasOffset) {
        return std::nullopt;
    }
    IsoOffsetText out;
    const bool negative = stamp->TimeZoneHour < 0 || stamp->TimeZoneMinute < 0;
    out.Offset += negative ? u'-' : u'+';
    AppendPadded(out.Offset, std::abs(stamp->TimeZoneHour), 2);
    out.Offset += u':';
    AppendPadded(out.Offset, std::abs(stamp->TimeZoneMinute), 2);
    // The offset begins at its sign or "Z" (a blank before it goes with it).
    qsizetype at = value.size() - 1;
    while (at > 0 && value[at] != u'+' && value[at] != u'-' && value[at] != u'Z') {
        --at;
    }
    if (at > 0 && value[at - 1] == u' ') {
        --at;
    }
    out.Length = value.size() - at;
    return out;
}

// An ISO date, time or time stamp in the readers' form, without its offset; nothing for a text
// that is none.
std::optional<QString> IsoText(QStringView value) {
    const auto stamp = access::ParseSqlTimeStamp(value);
    if (!stamp) {
        return std::nullopt;
    }
    access::CellView cell;
    cell.Stamp = *stamp;
    cell.Stamp.TimeZoneHour = 0;
    cell.Stamp.TimeZoneMinute = 0;
    using Kind = access::CellView::Kind;
    cell.CellKind = stamp->Year == 0     ? Kind::Time
                    : value.size() == 10 ? Kind::Date
                                         : Kind::TimeStamp;
    return cell.ToText();
}

} // namespace

QString TSqlCreator::ConvertDateValue(int column, const QString& value) {
    if (IsInfiniteOrBcDate(value)) {
        if (!dialect_->HoldsInfiniteAndBcDates()) {
            throw Exception(QLatin1Char('\'') + value +
                            QStringLiteral("' is a date this database cannot hold"));
        }
        return value;
    }
    // The date parser keeps the wall-clock time and leaves an offset out.
    QString converted;
    try {
        converted = struct_->DateParser().ConvertValue(value, dateFormats_[column]);
    } catch (const Exception&) {
        // An ISO 8601 text reads as itself whatever the column's format: a column of texts may
        // hold dates with and without a time or fraction.
        const std::optional<QString> iso = IsoText(TrimBlanksAndControls(value));
        if (!iso) {
            throw;
        }
        converted = *iso;
    }
    const auto offset = IsoOffset(TrimBlanksAndControls(value));
    return CutFraction(offset ? ApplyOffset(column, value, converted, offset->Offset) : converted);
}

QString TSqlCreator::ConvertTypedDateValue(int column, const QString& isoValue) {
    if (IsInfiniteOrBcDate(isoValue)) {
        return ConvertDateValue(column, isoValue);
    }
    const auto offset = IsoOffset(isoValue);
    if (!offset) {
        return CutFraction(isoValue);
    }
    return CutFraction(ApplyOffset(
        column, isoValue, isoValue.left(isoValue.size() - offset->Length), offset->Offset));
}

QString TSqlCreator::ApplyOffset(int column, const QString& original, const QString& wallClock,
                                 const QString& offset) {
    // A column that keeps a zone (or, as SQLite, the text) keeps the instant.
    if (fieldTypes_[column] == ftTimeStampOffset || dialect_->DatesKeepOffsets()) {
        return wallClock + offset;
    }
    // The wall-clock time stays only where the column's format names a zone element, whose
    // offset the database's own conversion would drop alike; otherwise the row is refused,
    // never moved by hours.
    // Every zone element (TZR, TZH, TZM, a "Z") has a Z, which no other element has.
    if (!dateFormats_[column].contains(u'Z', Qt::CaseInsensitive)) {
        throw Exception(QLatin1Char('\'') + original +
                        QStringLiteral("' carries a time-zone offset that column ") +
                        struct_->FieldNames()[column] +
                        QStringLiteral(" cannot keep and no date format accounts for"));
    }
    if (offsetWarned_[column] == 0) {
        offsetWarned_[column] = 1;
        TLog::GetLogger().Warn(QStringLiteral("Column ") + struct_->FieldNames()[column] +
                               QStringLiteral(" keeps no time zone: values with an offset "
                                              "are loaded with their wall-clock time, the "
                                              "offset dropped."));
    }
    return wallClock;
}

QString TSqlCreator::CutFraction(QString iso) const {
    const int kept = dialect_->FractionDigitsKept();
    // hh:mm:ss.f... : the point stands after the seconds, two characters after the last ':'.
    const qsizetype colon = iso.lastIndexOf(u':');
    if (colon < 0 || colon + 3 >= iso.size() || iso[colon + 3] != u'.') {
        return iso;
    }
    qsizetype end = colon + 4;
    while (end < iso.size() && iso[end].isDigit()) {
        ++end;
    }
    const qsizetype digits = end - (colon + 4);
    if (digits > kept) {
        // Cut, never rounded: 23:59:59.9999999 must not become the next day.
        iso.remove(colon + 4 + kept, digits - kept);
        if (kept == 0) {
            iso.remove(colon + 3, 1);
        }
    }
    return iso;
}

void TSqlCreator::CheckText(QStringView text) const {
    if (!dialect_->HoldsNulInText() && text.contains(QChar(u'\0'))) {
        throw Exception(QStringLiteral("The text holds the character U+0000, which this database "
                                       "cannot keep in a text"));
    }
    // Refused by the script alike, so that both give the same outcome.
    if (!dialect_->KeepsLeadingFeff() && text.startsWith(QChar(0xFEFF))) {
        throw Exception(QStringLiteral("The text begins with the character U+FEFF, which the "
                                       "database's driver would drop"));
    }
}

void TSqlCreator::CheckBytesInText() const {
    if (!dialect_->HoldsBytesInText()) {
        throw Exception(QStringLiteral("The text is no valid UTF-8, which this database cannot "
                                       "keep in a text"));
    }
}

double TSqlCreator::ReadFloat(const QString& text) const {
    // "." whatever the locale. Plain ASCII numbers (all the number parser writes) are read with
    // from_chars, an order of magnitude faster than the Qt reader, without allocating.
    std::array<char, 64> buffer{};
    qsizetype length = 0;
    bool ascii = text.size() < qsizetype(buffer.size());
    for (qsizetype i = 0; ascii && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        ascii = c > 0x20 && c < 0x7F;
        if (ascii && !(i == 0 && c == u'+')) { // from_chars takes no plus sign
            buffer[length++] = static_cast<char>(c);
        }
    }
    if (ascii && length > 0) {
        double value = 0;
        const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + length, value);
        if (error == std::errc() && end == buffer.data() + length && std::isfinite(value)) {
            return value;
        }
    }
    if (const std::optional<double> special = SpecialFloat(TrimBlanksAndControls(text))) {
        const bool held = std::isnan(*special) ? dialect_->HoldsNaN() : dialect_->HoldsInfinity();
        if (!held) {
            throw Exception(QLatin1Char('\'') + text +
                            QStringLiteral("' is a floating point value this database cannot "
                                           "hold"));
        }
        return *special;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A number beyond the double's range is no infinity that was written.
    if (!ok || !std::isfinite(value)) {
        throw Exception(QLatin1Char('\'') + text +
                        QStringLiteral("' is not a valid floating point value"));
    }
    return value;
}

QString TSqlCreator::ExactDecimal(int column, const QString& number) const {
    const int kept = decimalDigits_[column];
    const bool exponent = number.contains(u'e') || number.contains(u'E');
    if (!exponent && (kept == 0 || number.size() <= kept)) {
        return number; // the usual case, checked where it is bound
    }
    const std::optional<QString> plain = DecimalWithoutExponent(number);
    if (!plain) {
        throw Exception(QLatin1Char('\'') + number +
                        QStringLiteral("' is not a valid decimal number"));
    }
    if (kept > 0 && plain->size() > kept) {
        // An integer of 64 bits is kept as one; other numbers as a double.
        bool integer = false;
        plain->toLongLong(&integer);
        if (!integer && !DoubleKeepsDecimal(*plain)) {
            throw Exception(QLatin1Char('\'') + number +
                            QStringLiteral("' has more digits than this database keeps in a "
                                           "decimal column (%1)")
                                .arg(kept));
        }
    }
    return *plain;
}

namespace {

// Optional sign, digits, optionally a point and more digits: a text the number parser would call
// nfNormal (no comma, no trailing minus, no letter, so neither hexadecimal nor a word) and leave
// as it is for a parameter (no comma to drop, no quotes, no blanks).
bool IsPlainFixedNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        ++i;
    }
    qsizetype digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

} // namespace

bool TSqlCreator::NotePlainNumber(int column) {
    TNumberFormat& format = numberFormats_[column];
    if (format == TNumberFormat::nfUndefined) {
        format = TNumberFormat::nfNormal;
        TLog::GetLogger().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") +
                                struct_->FieldNames()[column] + QStringLiteral(" => ") +
                                NumberFormatName(format));
    }
    return format == TNumberFormat::nfNormal;
}

QString TSqlCreator::ParseNumber(int column, const QString& value, const QString& target) {
    TNumberFormat& format = numberFormats_[column];
    // The usual case, a plain number in a column of plain numbers, needs neither the detection
    // nor the rewriting.
    if (format == TNumberFormat::nfNormal && target == QStringLiteral("DB") &&
        IsPlainFixedNumber(value)) {
        return value;
    }
    const TNumberFormat own = numberParser_.DetectFormat(value);
    if (format == TNumberFormat::nfUndefined) {
        format = own;
        TLog::GetLogger().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") +
                                struct_->FieldNames()[column] + QStringLiteral(" => ") +
                                NumberFormatName(format));
    }
    QString number = numberParser_.FormatNumber(value, format, target);
    // The column's format comes from its first value. A later value that on its own reads as a
    // different number (1234.56 after 1,5 would become 123456) is refused, never silently
    // rewritten; what is no number either way goes on and fails where it is used.
    if (own != format) {
        const QString alone = numberParser_.FormatNumber(value, own, target);
        if (alone == number || !IsPlainDecimalNumber(alone.trimmed())) {
            return number;
        }
        throw Exception(QLatin1Char('\'') + value +
                        QStringLiteral("' does not fit the number format %1 of column %2")
                            .arg(NumberFormatName(format), struct_->FieldNames()[column]));
    }
    return number;
}

SqlLiteral TSqlCreator::LiteralOf(int column, const std::optional<QString>& value) {
    if (!value) {
        return {kNull, true};
    }
    const QString w = MatchesNullText(column, *value) ? kNull : *value;
    if (groups_[column] == Group::Date) {
        const QString flat = FlattenedValue(w);
        const QString t = flat.trimmed().toLower();
        if (IsDateNullToken(t)) {
            return {kNull, true};
        }
        if (!currentDate_.isEmpty() && t == currentDate_) {
            return {t, true};
        }
        return {Quoted(ConvertDateValue(column, flat)), false};
    }
    if (groups_[column] == Group::Boolean) {
        // The same reading as the database writer's, so both load the same value.
        const std::optional<bool> flag = ReadBoolean(w);
        if (!flag) {
            return {kNull, false};
        }
        if (postgresBooleans_) {
            return {*flag ? QStringLiteral("True") : QStringLiteral("False"), false};
        }
        return {*flag ? QStringLiteral("1") : QStringLiteral("0"), false};
    }
    if (groups_[column] == Group::Numeric) {
        QString flat = FlattenedValue(w);
        const TFieldType type = fieldTypes_[column];
        if (type == ftFloat && SpecialFloat(TrimBlanksAndControls(flat))) {
            // Infinities and NaN in the destination's own form, or refused where it has none.
            return {dialect_->SpecialFloatLiteral(ReadFloat(flat)), false};
        }
        const QString t = flat.toLower().trimmed();
        if (t.contains(QLatin1Char('('))) {
            flat = InsideParentheses(t);
        }
        static const QStringList nullWords = {kNull, QStringLiteral("n/a"), QStringLiteral("na"),
                                              QStringLiteral("nan")};
        if (nullWords.contains(t) || t.isEmpty() || t == QStringLiteral("-") ||
            t == QStringLiteral("--")) {
            return {kNull, false};
        }
        QString number = ParseNumber(column, flat, QStringLiteral("SQL")).trimmed();
        if (IsPlainDecimalNumber(number) &&
            (type == ftBCD || type == ftFMTBcd || type == ftCurrency)) {
            // As the database writer binds it: every digit, refused where they are not kept.
            number = ExactDecimal(column, number);
            if (dialect_->QuotesLongDecimals() && !DoubleKeepsDecimal(number)) {
                return {Quoted(number), false};
            }
        }
        // Anything but a plain number goes in quotes, so it can only ever be a rejected value,
        // never a piece of SQL.
        return {IsPlainDecimalNumber(number) ? number : Quoted(number), false};
    }
    if (w == kNull) {
        return {kNull, false};
    }
    if (groups_[column] == Group::Lob && IsBinaryType(fieldTypes_[column])) {
        // Readers hand binary values out as hexadecimal digits: the bytes, as the database
        // writer loads them, in the dialect's binary literal.
        const std::optional<QByteArray> bytes = DecodeHexText(w);
        return {dialect_->BinaryLiteral(bytes ? *bytes : w.toUtf8()), false};
    }
    // The text as it is: every character is data, "'&" included.
    CheckText(w);
    if (dialect_->HoldsNulInText() && w.contains(QChar(u'\0'))) {
        // A NUL inside a literal would end the statement for the script's reader; the only
        // dialect that keeps it (SQLite) writes it as a function between the pieces.
        QStringList pieces = w.split(QChar(u'\0'));
        for (QString& piece : pieces) {
            piece = Quoted(piece);
        }
        return {QLatin1Char('(') + pieces.join(QStringLiteral("||char(0)||")) + QLatin1Char(')'),
                false};
    }
    return {Quoted(w), false};
}

QString TSqlCreator::SetValue(const QString& statement, int column, const QString& value) {
    return Template(*this, statement).FillOne(column, LiteralOf(column, value));
}

TSqlCreator::Template::Template(const TSqlCreator& creator, const QString& statement)
    : text_(statement) {
    for (qsizetype at = 0; at < text_.size(); ++at) {
        const QChar c = text_.at(at);
        // Quoted names and string literals are skipped whole: a ":p_…" inside a column name,
        // a format or a value already put in is text, never a parameter.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = text_.indexOf(c, at + 1);
            at = close < 0 ? text_.size() : close; // a doubled quote reopens at the next step
            continue;
        }
        if (c != QLatin1Char(':')) {
            continue;
        }
        qsizetype end = at + 1;
        while (end < text_.size() && IsParamNameChar(text_.at(end))) {
            ++end;
        }
        const QStringView name = QStringView(text_).mid(at + 1, end - at - 1);
        const auto found = std::find(creator.paramNames_.begin(), creator.paramNames_.end(), name);
        if (name.isEmpty() || found == creator.paramNames_.end()) {
            continue;
        }
        const int column = static_cast<int>(found - creator.paramNames_.begin());
        Marker marker{column, at, end, at, end};
        // Where the column's expression wraps the parameter, note the expression's bounds.
        const QString& expression = creator.expressions_[column];
        const qsizetype offset = expression.indexOf(QLatin1Char(':') + *found);
        const qsizetype start = at - offset;
        if (offset >= 0 && start >= 0 && QStringView(text_).mid(start).startsWith(expression)) {
            marker.ExprStart = start;
            marker.ExprEnd = start + expression.size();
        }
        markers_.push_back(marker);
        at = end - 1;
    }
}

template <class TLiteralFor>
QString TSqlCreator::Template::Substitute(TLiteralFor literalFor) const {
    QString out;
    out.reserve(text_.size() + 64);
    qsizetype copied = 0;
    for (const Marker& marker : markers_) {
        const std::optional<SqlLiteral> literal = literalFor(marker.Column);
        if (!literal) {
            continue;
        }
        const qsizetype start = literal->WholeExpression ? marker.ExprStart : marker.Start;
        const qsizetype end = literal->WholeExpression ? marker.ExprEnd : marker.End;
        if (start < copied) {
            continue; // inside an expression already replaced as a whole
        }
        out.append(QStringView(text_).mid(copied, start - copied));
        out.append(literal->Text);
        copied = end;
    }
    out.append(QStringView(text_).mid(copied));
    return out;
}

QString TSqlCreator::Template::Fill(const QList<SqlLiteral>& literals) const {
    return Substitute([&](int column) -> std::optional<SqlLiteral> {
        return column < literals.size() ? literals[column] : SqlLiteral{kNull, true};
    });
}

QString TSqlCreator::Template::FillOne(int column, const SqlLiteral& literal) const {
    return Substitute([&](int markerColumn) -> std::optional<SqlLiteral> {
        return markerColumn == column ? std::optional<SqlLiteral>(literal) : std::nullopt;
    });
}

} // namespace tarnwell

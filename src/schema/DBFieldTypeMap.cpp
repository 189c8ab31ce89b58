/*
 * Translates column type declarations from one database kind's dialect into another's in two
 * lookups. A per-kind source table turns the base type name into a neutral name, and a per-kind
 * destination table turns that neutral name into the destination's spelling. Code around the
 * lookups handles Oracle NUMBER, TIMESTAMP and FLOAT, a few other kinds' special spellings, and
 * length or precision suffixes. TDBFieldTypeMap keeps the chosen kinds and pointers into the
 * shared static tables, so SetSourceDBType and SetDestDBType must run before ConvertType or
 * ConvertTypes. Converted types then pass through ApplyLengthRules, ConvertTypes hands the whole
 * list to the destination's helper object, and when both kinds are equal only a few spellings are
 * normalised.
 */
#include "schema/DBFieldTypeMap.h"

#include "base/ClassRegistry.h"
#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"

#include <initializer_list>
#include <optional>
#include <QRegularExpression>
#include <utility>

namespace tarnwell {

namespace {

using TypeTable = QHash<QString, QString>;
using Rows = std::initializer_list<std::pair<const char*, const char*>>;

// Builds one lookup table from literal pairs. Keys are lowered so that ConvertKnown, which looks
// up a lowercased base name, finds them whatever case the literal used. Values keep their case:
// "nvarchar(MAX)" as a key becomes "nvarchar(max)", while a value such as "varchar(MAX)" stays as
// written.
TypeTable MakeTable(Rows rows) {
    TypeTable table;
    for (const auto& [key, value] : rows) {
        // QHash::insert replaces an existing key, so a repeated key keeps the value of the last
        // pair given.
        table.insert(QString::fromLatin1(key).toLower(), QString::fromLatin1(value));
    }
    return table;
}

// Neutral names beyond the shared vocabulary: "decfloat" is an exact decimal whose precision
// the source leaves open (NUMBER without precision), "timestamptz" a time stamp that carries its
// offset. Both need a destination type that keeps every value they can hold.
struct Tables {
    // Per kind, keyed by the lowercased name KindKey yields, the map from that kind's base type
    // names to neutral names.
    QHash<QString, TypeTable> source;
    // Per kind, the map from neutral names to the type as spelled in that kind's DDL. Every
    // destination table defines "other", which ConvertKnown falls back to when the neutral name
    // has no entry.
    QHash<QString, TypeTable> dest;
};

// Returns the tables, built on the first call. A function-local static is initialised exactly
// once, even under concurrent first calls, and lives until program exit, so the pointers that
// SetSourceDBType and SetDestDBType store into it stay valid.
const Tables& AllTables() {
    static const Tables tables = [] {
        Tables t;
        // Oracle's NUMBER, TIMESTAMP and FLOAT get their own handling in ConvertKnown. Their
        // entries must still be here, because those branches run only for a base name the table
        // contains.
        t.source.insert(QStringLiteral("oracle"),
                        MakeTable({{"binary_double", "double"},
                                   {"binary_float", "float"},
                                   {"long", "clob"},
                                   {"long raw", "blob"},
                                   {"blob", "blob"},
                                   {"clob", "clob"},
                                   {"nclob", "nclob"},
                                   {"char", "char"},
                                   {"nchar", "nchar"},
                                   {"varchar2", "varchar"},
                                   {"nvarchar2", "nvarchar"},
                                   {"date", "datetime"},
                                   {"timestamp", "timestamp"},
                                   {"number", "decimal"},
                                   {"raw", "raw"},
                                   {"float", "double"},
                                   // An XML document is as long as a large object.
                                   {"xmltype", "xml"}}));
        // smallint and integer share the neutral int. DB2's character, graphic and long text types
        // land on the shared char, nvarchar and nclob names.
        t.source.insert(QStringLiteral("db2"), MakeTable({{"smallint", "int"},
                                                          {"integer", "int"},
                                                          {"bigint", "bigint"},
                                                          {"decimal", "decimal"},
                                                          {"real", "real"},
                                                          {"double", "double"},
                                                          {"varchar", "varchar"},
                                                          {"date", "date"},
                                                          {"time", "time"},
                                                          {"timestamp", "timestamp"},
                                                          {"blob", "blob"},
                                                          {"clob", "clob"},
                                                          {"character", "char"},
                                                          {"graphic", "nvarchar"},
                                                          {"vargraphic", "nvarchar"},
                                                          {"dbclob", "nclob"},
                                                          {"long varchar", "nclob"},
                                                          {"long vargraphic", "nclob"},
                                                          {"decfloat", "decfloat"}}));
        // guid maps to char without a length. Where the destination spells char as a bare text
        // name, ApplyLengthRules later gives it the 255 default, e.g. "char(255)" for MySQL.
        t.source.insert(QStringLiteral("access"), MakeTable({{"varchar", "varchar"},
                                                             {"longchar", "clob"},
                                                             {"byte", "int"},
                                                             {"integer", "int"},
                                                             {"counter", "int"},
                                                             {"real", "real"},
                                                             {"double", "double"},
                                                             {"numeric", "decimal"},
                                                             {"currency", "money"},
                                                             {"guid", "char"},
                                                             {"datetime", "datetime"},
                                                             {"date", "date"},
                                                             {"time", "time"},
                                                             {"timestamp", "timestamp"},
                                                             {"bit", "bit"},
                                                             {"longbinary", "blob"},
                                                             {"binary", "raw"}}));
        // The "(MAX)" keys match because ConvertKnown keeps a "(max)" suffix in the base name. So
        // "varchar(max)" maps to clob, while "varchar(50)" is cut to "varchar" and maps to
        // varchar.
        t.source.insert(QStringLiteral("mssql"), MakeTable({{"bigint", "bigint"},
                                                            {"binary", "raw"},
                                                            {"bit", "bit"},
                                                            {"char", "char"},
                                                            {"date", "date"},
                                                            {"datetime", "datetime"},
                                                            {"decimal", "decimal"},
                                                            {"float", "double"},
                                                            {"image", "blob"},
                                                            {"int", "int"},
                                                            {"money", "money"},
                                                            {"nchar", "nchar"},
                                                            {"ntext", "nclob"},
                                                            {"numeric", "numeric"},
                                                            {"nvarchar", "nvarchar"},
                                                            {"nvarchar(MAX)", "nclob"},
                                                            {"real", "real"},
                                                            {"smalldatetime", "datetime"},
                                                            {"smallint", "int"},
                                                            {"smallmoney", "money"},
                                                            {"sql_variant", "other"},
                                                            {"text", "clob"},
                                                            {"timestamp", "raw"},
                                                            {"tinyint", "int"},
                                                            {"uniqueidentifier", "char"},
                                                            {"varbinary", "raw"},
                                                            {"varbinary(MAX)", "blob"},
                                                            {"varchar", "varchar"},
                                                            {"varchar(MAX)", "clob"},
                                                            {"xml", "xml"}}));
        t.source.insert(QStringLiteral("mysql"),
                        MakeTable({{"bigint", "bigint"},     {"binary", "raw"},
                                   {"bit", "bit"},           {"blob", "blob"},
                                   {"char", "char"},         {"date", "date"},
                                   {"datetime", "datetime"}, {"decimal", "decimal"},
                                   {"double", "double"},     {"enum", "varchar"},
                                   {"float", "float"},       {"int", "int"},
                                   {"integer", "int"},       {"json", "clob"},
                                   {"longblob", "blob"},     {"longtext", "clob"},
                                   {"mediumblob", "blob"},   {"mediumint", "int"},
                                   {"mediumtext", "clob"},   {"numeric", "numeric"},
                                   {"real", "double"},       {"set", "varchar"},
                                   {"smallint", "int"},      {"text", "clob"},
                                   {"time", "time"},         {"timestamp", "timestamp"},
                                   {"tinyblob", "blob"},     {"tinyint", "int"},
                                   {"tinytext", "clob"},     {"varbinary", "raw"},
                                   {"varchar", "varchar"},   {"year", "int"}}));
        t.source.insert(QStringLiteral("postgres"),
                        MakeTable({{"smallint", "int"},
                                   {"integer", "int"},
                                   {"bigint", "bigint"},
                                   {"decimal", "decimal"},
                                   {"numeric", "numeric"},
                                   {"real", "float"},
                                   {"double precision", "double"},
                                   {"smallserial", "int"},
                                   {"serial", "int"},
                                   {"bigserial", "bigint"},
                                   {"money", "money"},
                                   {"character varying", "varchar"},
                                   {"varchar", "varchar"},
                                   {"character", "char"},
                                   {"char", "char"},
                                   {"text", "clob"},
                                   {"bytea", "blob"},
                                   {"timestamp", "timestamp"},
                                   {"timestamp without time zone", "timestamp"},
                                   {"timestamp with time zone", "timestamptz"},
                                   {"date", "date"},
                                   {"time", "time"},
                                   {"time without time zone", "time"},
                                   {"boolean", "bit"},
                                   {"uuid", "char"},
                                   {"xml", "xml"},
                                   {"json", "clob"},
                                   {"inet", "varchar"},
                                   {"macaddr", "varchar"}}));
        // SQLite's INTEGER and REAL are 64 bits wide whatever the declared name.
        const Rows sqliteSource = {
            {"integer", "bigint"},      {"int", "bigint"},       {"bigint", "bigint"},
            {"tinyint", "int"},         {"smallint", "int"},     {"numeric", "decimal"},
            {"real", "double"},         {"float ", "double"},    {"float", "double"},
            {"double", "double"},       {"decimal ", "decimal"}, {"decimal", "decimal"},
            {"nvarchar", "nvarchar"},   {"nchar", "nchar"},      {"varchar", "varchar"},
            {"char", "char"},           {"date", "date"},        {"datetime", "datetime"},
            {"timestamp", "timestamp"}, {"time", "time"},        {"text", "clob"},
            {"ntext", "nclob"},         {"clob", "clob"},        {"blob", "blob"},
            {"boolean", "bit"},         {"bit", "bit"}};
        // dbf reads with the same rows as sqlite, but ConvertKnown's varchar-length branch tests
        // for the "sqlite" kind alone.
        t.source.insert(QStringLiteral("sqlite"), MakeTable(sqliteSource));
        t.source.insert(QStringLiteral("dbf"), MakeTable(sqliteSource));

        // Db2 for LUW 11.5 SQL reference, CREATE TABLE: a LOB column declared without a length
        // holds at most 1M; the largest lengths are 2G for BLOB and CLOB and 1G characters for
        // DBCLOB. National text is sized in bytes of UTF-8 (a graphic type needs a Unicode
        // database to hold any character).
        t.dest.insert(QStringLiteral("db2"),
                      MakeTable({{"char", "character"},
                                 {"nchar", "character"},
                                 {"varchar", "varchar"},
                                 {"nvarchar", "varchar"},
                                 {"blob", "blob(2G)"},
                                 {"clob", "clob(2G)"},
                                 {"nclob", "dbclob(1G)"},
                                 {"raw", "blob(2G)"},
                                 {"bigint", "bigint"},
                                 {"int", "integer"},
                                 {"bit", "smallint"},
                                 {"xml", "clob(2G)"},
                                 {"date", "date"},
                                 {"time", "time"},
                                 {"datetime", "timestamp"},
                                 {"timestamp", "timestamp"},
                                 {"real", "real"},
                                 {"double", "double"},
                                 {"decimal", "decimal"},
                                 {"float", "real"},
                                 {"numeric", "decimal"},
                                 {"money", "decimal"},
                                 {"other", "varchar"},
                                 {"decfloat", "decfloat(34)"},
                                 // The offset has no place in a DB2 time stamp: kept as text.
                                 {"timestamptz", "varchar(40)"}}));
        // Every numeric neutral name collapses to unsized "number", so a carried suffix supplies
        // the precision. Traced: a Postgres "numeric(20,2)" gives neutral numeric with suffix
        // "(20,2)", which becomes "number(20,2)".
        t.dest.insert(QStringLiteral("oracle"),
                      MakeTable({{"char", "char"},
                                 {"nchar", "nchar"},
                                 {"blob", "blob"},
                                 {"clob", "clob"},
                                 {"nclob", "nclob"},
                                 {"raw", "raw"},
                                 {"date", "date"},
                                 {"timestamp", "timestamp"},
                                 {"varchar", "varchar2"},
                                 {"nvarchar", "nvarchar2"},
                                 {"bigint", "number"},
                                 {"int", "number"},
                                 {"real", "number"},
                                 {"double", "number"},
                                 {"decimal", "number"},
                                 {"float", "number"},
                                 {"numeric", "number"},
                                 {"money", "number"},
                                 {"bit", "number(1)"},
                                 {"xml", "nclob"},
                                 {"time", "date"},
                                 {"datetime", "date"},
                                 {"other", "varchar2"},
                                 {"decfloat", "number"},
                                 {"timestamptz", "timestamp with time zone"}}));
        // Exact decimals go into columns of text affinity: a NUMERIC column would keep only 15
        // significant digits and rewrite -0.000000001 as -1e-09.
        const Rows sqliteDest = {{"char", "char"},
                                 {"nchar", "nchar"},
                                 {"varchar", "varchar"},
                                 {"nvarchar", "nvarchar"},
                                 {"blob", "blob"},
                                 {"clob", "text"},
                                 {"nclob", "text"},
                                 {"raw", "blob"},
                                 {"bigint", "bigint"},
                                 {"int", "integer"},
                                 {"bit", "boolean"},
                                 {"xml", "text"},
                                 {"date", "date"},
                                 {"time", "time"},
                                 {"datetime", "datetime"},
                                 {"timestamp", "timestamp"},
                                 {"real", "real"},
                                 {"double", "double"},
                                 {"decimal", "text"},
                                 {"float", "real"},
                                 {"numeric", "text"},
                                 {"money", "text"},
                                 {"other", "varchar"},
                                 {"decfloat", "text"},
                                 {"timestamptz", "varchar(40)"}};
        // The same destination rows serve sqlite and dbf, and ApplyLengthRules treats both kinds
        // alike.
        t.dest.insert(QStringLiteral("sqlite"), MakeTable(sqliteDest));
        t.dest.insert(QStringLiteral("dbf"), MakeTable(sqliteDest));
        t.dest.insert(QStringLiteral("postgres"),
                      MakeTable({{"char", "character"},
                                 {"nchar", "character"},
                                 {"varchar", "varchar"},
                                 {"nvarchar", "varchar"},
                                 {"blob", "bytea"},
                                 {"clob", "text"},
                                 {"nclob", "text"},
                                 {"raw", "bytea"},
                                 {"bigint", "bigint"},
                                 {"int", "integer"},
                                 {"bit", "boolean"},
                                 {"xml", "xml"},
                                 {"date", "date"},
                                 {"time", "time"},
                                 {"datetime", "timestamp"},
                                 {"timestamp", "timestamp"},
                                 {"real", "real"},
                                 {"double", "double precision"},
                                 {"decimal", "numeric"},
                                 {"float", "real"},
                                 {"numeric", "numeric"},
                                 {"money", "numeric"},
                                 {"other", "varchar"},
                                 {"decfloat", "numeric"},
                                 {"timestamptz", "timestamp with time zone"}}));
        // blob, clob and nclob map to "(MAX)" spellings. These contain a parenthesis, so
        // ConvertKnown uses them as they are, without appending the source's length.
        t.dest.insert(QStringLiteral("mssql"), MakeTable({{"char", "char"},
                                                          {"nchar", "nchar"},
                                                          {"varchar", "varchar"},
                                                          {"nvarchar", "nvarchar"},
                                                          {"blob", "varbinary(MAX)"},
                                                          {"clob", "varchar(MAX)"},
                                                          {"nclob", "nvarchar(MAX)"},
                                                          {"raw", "varbinary"},
                                                          {"bigint", "bigint"},
                                                          {"int", "int"},
                                                          {"bit", "bit"},
                                                          {"xml", "xml"},
                                                          {"date", "date"},
                                                          {"time", "time"},
                                                          {"datetime", "datetime2"},
                                                          {"timestamp", "datetime2"},
                                                          {"real", "real"},
                                                          {"double", "float"},
                                                          {"decimal", "decimal"},
                                                          {"float", "real"},
                                                          {"numeric", "numeric"},
                                                          {"money", "money"},
                                                          {"other", "nvarchar"},
                                                          {"decfloat", "varchar(64)"},
                                                          {"timestamptz", "datetimeoffset"}}));
        // bit becomes "tinyint(1)", which carries its own size. ApplyLengthRules turns varchars
        // longer than 21845 into text for this kind.
        t.dest.insert(QStringLiteral("mysql"), MakeTable({{"char", "char"},
                                                          {"nchar", "char"},
                                                          {"varchar", "varchar"},
                                                          {"nvarchar", "varchar"},
                                                          {"blob", "longblob"},
                                                          {"clob", "longtext"},
                                                          {"nclob", "longtext"},
                                                          {"raw", "varbinary"},
                                                          {"bigint", "bigint"},
                                                          {"int", "int"},
                                                          {"bit", "tinyint(1)"},
                                                          {"xml", "longtext"},
                                                          {"date", "date"},
                                                          {"time", "time"},
                                                          {"datetime", "datetime"},
                                                          {"timestamp", "datetime"},
                                                          {"real", "float"},
                                                          {"double", "double"},
                                                          {"decimal", "decimal"},
                                                          {"float", "float"},
                                                          {"numeric", "decimal"},
                                                          {"money", "decimal"},
                                                          {"other", "varchar"},
                                                          {"decfloat", "varchar(64)"},
                                                          {"timestamptz", "varchar(40)"}}));
        // bigint, decimal and numeric all become "numeric". ApplyLengthRules then drops any
        // precision from a result containing "numeric".
        t.dest.insert(QStringLiteral("access"), MakeTable({{"char", "char"},
                                                           {"nchar", "char"},
                                                           {"varchar", "varchar"},
                                                           {"nvarchar", "varchar"},
                                                           {"blob", "longbinary"},
                                                           {"clob", "longchar"},
                                                           {"nclob", "longchar"},
                                                           {"raw", "binary"},
                                                           {"bigint", "numeric"},
                                                           {"int", "integer"},
                                                           {"bit", "bit"},
                                                           {"xml", "longchar"},
                                                           {"date", "datetime"},
                                                           {"time", "datetime"},
                                                           {"datetime", "datetime"},
                                                           {"timestamp", "datetime"},
                                                           {"real", "real"},
                                                           {"double", "double"},
                                                           {"decimal", "numeric"},
                                                           {"float", "real"},
                                                           {"numeric", "numeric"},
                                                           {"money", "currency"},
                                                           {"other", "varchar"},
                                                           {"decfloat", "longchar"},
                                                           {"timestamptz", "varchar(40)"}}));
        return t;
    }();
    return tables;
}

// Kind names compared against sourceKind_ and destKind_, which KindKey lowercases. They equal the
// table keys; "dbf" is compared as a literal instead.
const QString kOracle = QStringLiteral("oracle");
const QString kDB2 = QStringLiteral("db2");
const QString kSqlite = QStringLiteral("sqlite");
const QString kPostgres = QStringLiteral("postgres");
const QString kMsSql = QStringLiteral("mssql");
const QString kMysql = QStringLiteral("mysql");
const QString kAccess = QStringLiteral("access");

// Exact integers up to 18 digits always fit a 64-bit integer.
constexpr int kMaxBigintDigits = 18;
// Oracle's NUMBER holds up to 38 digits when no precision is declared.
constexpr int kOracleMaxDigits = 38;
// Precision above which ApplyLengthRules turns a DB2 decimal or numeric into decfloat(34).
constexpr int kDB2MaxDecimalDigits = 31;
// Longest DB2 character(n) that ApplyLengthRules lets through; a longer one becomes varchar(n). It
// also yields the 63-unit limit below.
constexpr int kDB2MaxCharLength = 254;
// A VARCHAR longer than this becomes a CLOB of its length, so that rows fit the 4 KB page.
constexpr int kDB2MaxVarcharLength = 4000;
// Binary digits of a double's mantissa.
constexpr int kDoubleBits = 53;
// Most bytes one character takes in UTF-8. It turns an Oracle character count into a DB2 byte
// length.
constexpr int kUtf8MaxBytes = 4;
// Db2 for LUW 11.5 SQL reference, data types: CHAR holds 63 CODEUNITS32 at most (254 bytes).
constexpr int kDB2MaxCharCodeUnits32 = kDB2MaxCharLength / kUtf8MaxBytes;

// The numbers of "(p,s)", "(p)", "(,s)", "(,)": each empty when not given.
struct PrecisionScale {
    // Also empty when the text in that position is not an integer, e.g. the "*" in "(*,2)".
    std::optional<int> precision;
    std::optional<int> scale;
};

// Parses the whole trimmed text as an integer. Empty text, "*" or a trailing word as in "20 char"
// gives nothing, since toInt fails unless the entire string is a number.
std::optional<int> NumberIn(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Reads only the first parenthesised group and ignores any parts beyond the second. Examples:
// "(10,2)" gives 10 and 2, "(10)" gives 10 and no scale, "(,)" gives neither, and text lacking
// either parenthesis gives neither.
PrecisionScale ParsePrecisionScale(const QString& suffix) {
    PrecisionScale result;
    const qsizetype open = suffix.indexOf(QLatin1Char('('));
    const qsizetype close = suffix.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0) {
        return result;
    }
    const QStringList parts = suffix.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    result.precision = NumberIn(parts.value(0));
    if (parts.size() > 1) {
        result.scale = NumberIn(parts.value(1));
    }
    return result;
}

// An Oracle NUMBER as a neutral name and suffix that hold every value it can: an integer of up to
// 18 digits as bigint, a wider one or one with a fraction as a decimal of enough digits, and one
// without precision and scale as an exact decimal of open precision.
std::pair<QString, QString> OracleNumber(const QString& suffix) {
    const PrecisionScale ps = ParsePrecisionScale(suffix);
    // An absent suffix, "(,)" and "(*)" all land here, since none yields a number in either
    // position.
    if (!ps.precision && !ps.scale) {
        return {QStringLiteral("decfloat"), QString()};
    }
    // A missing precision with a given scale, as in "(*,2)", means the full 38 digits. A missing
    // scale means 0.
    int digits = ps.precision.value_or(kOracleMaxDigits);
    const int scale = ps.scale.value_or(0);
    if (scale <= 0) {
        // A negative scale rounds to tens, hundreds...: the integer gets that many digits more.
        digits -= scale;
        // Traced: "(10)" has 10 digits and becomes bigint. "(18,-1)" needs 19 digits and becomes
        // decimal "(19,0)". "(20,-2)" becomes decimal "(22,0)".
        if (digits <= kMaxBigintDigits) {
            return {QStringLiteral("bigint"), QString()};
        }
        return {QStringLiteral("decimal"), QStringLiteral("(%1,0)").arg(digits)};
    }
    // NUMBER(3,5) holds 0.00123: the precision must cover the scale.
    digits = std::max(digits, scale);
    // Traced: "(10,2)" stays decimal "(10,2)". "(3,5)" becomes "(5,5)". "(*,2)" becomes "(38,2)".
    return {QStringLiteral("decimal"), QStringLiteral("(%1,%2)").arg(digits).arg(scale)};
}

// Fractional digits of "timestamp(p)..." (6 when not given) and whether the type keeps an
// offset ("with time zone", not "with local time zone", whose values are in the session's zone).
std::pair<QString, QString> OracleTimestamp(const QString& type) {
    // Parses the whole declaration, so "timestamp(9) with time zone" yields precision 9 from its
    // only parenthesis. The zone words are dropped from the returned suffix because the neutral
    // name now carries them.
    const PrecisionScale ps = ParsePrecisionScale(type);
    // Traced: "TIMESTAMP WITH TIME ZONE" gives timestamptz, while "TIMESTAMP WITH LOCAL TIME ZONE"
    // and "TIMESTAMP" give timestamp.
    const bool zoned = type.contains(QLatin1String("time zone"), Qt::CaseInsensitive) &&
                       !type.contains(QLatin1String("local"), Qt::CaseInsensitive);
    const QString suffix = ps.precision ? QStringLiteral("(%1)").arg(*ps.precision) : QString();
    return {zoned ? QStringLiteral("timestamptz") : QStringLiteral("timestamp"), suffix};
}

bool IsLengthSuffix(const QString& suffix) {
    // Accepts only a single integer in parentheses with optional spaces. "(20)" and "( 20 )"
    // match; "(20,2)", "(20 char)" and "" do not.
    static const QRegularExpression length(QStringLiteral("^\\(\\s*\\d+\\s*\\)$"));
    return length.match(suffix.trimmed()).hasMatch();
}

// The number of characters an Oracle character type declares: "(n char)" of VARCHAR2 and CHAR,
// any length of the national types (which always count characters); nothing for a length in
// bytes.
std::optional<int> OracleCharacterLength(const QString& base, const QString& suffix) {
    // Captures the count only in "(n char)". "(n byte)" and a bare "(n)" of VARCHAR2 or CHAR give
    // nothing, which leaves the suffix as a byte length.
    static const QRegularExpression characters(QStringLiteral("^\\(\\s*(\\d+)\\s+char\\s*\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The national types' length is read as a plain precision, so "(100)" gives 100 and a
    // non-numeric length gives nothing.
    if (base == QLatin1String("nvarchar2") || base == QLatin1String("nchar")) {
        return ParsePrecisionScale(suffix).precision;
    }
    if (base == QLatin1String("varchar2") || base == QLatin1String("char")) {
        const auto match = characters.match(suffix.trimmed());
        if (match.hasMatch()) {
            return match.captured(1).toInt();
        }
    }
    return std::nullopt;
}

// "(4000 char)" and "(4000 byte)" give "(4000)": the catalog's length semantics word is no part
// of the destination's syntax.
QString WithoutLengthSemantics(const QString& suffix) {
    static const QRegularExpression semantics(
        QStringLiteral("^\\(\\s*(\\d+)\\s+(char|byte)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Any other suffix, such as a bare "(n)" or a precision pair, comes back unchanged.
    const auto match = semantics.match(suffix.trimmed());
    return match.hasMatch() ? QStringLiteral("(%1)").arg(match.captured(1)) : suffix;
}

} // namespace

TDBFieldTypeMap::TDBFieldTypeMap() = default;
TDBFieldTypeMap::~TDBFieldTypeMap() = default;

// The lowercased kind is the key into both AllTables maps and the value every kind comparison in
// this class tests.
QString TDBFieldTypeMap::KindKey(const QString& dbType) {
    return ClassKindOf(dbType).toLower();
}

// Records the kind and points sourceTable_ at that kind's rows. An unknown kind leaves the pointer
// null, after which ConvertType returns an empty string for every type.
void TDBFieldTypeMap::SetSourceDBType(const QString& dbType) {
    sourceDBType_ = dbType;
    sourceKind_ = KindKey(dbType);
    const auto& tables = AllTables().source;
    const auto found = tables.constFind(sourceKind_);
    sourceTable_ = found == tables.cend() ? nullptr : &found.value();
}

// Does the same table lookup as SetSourceDBType for the destination, and also prepares the helper
// object that ConvertTypes hands the finished list to.
void TDBFieldTypeMap::SetDestDBType(const QString& dbType) {
    destDBType_ = dbType;
    destKind_ = KindKey(dbType);
    const auto& tables = AllTables().dest;
    const auto found = tables.constFind(destKind_);
    destTable_ = found == tables.cend() ? nullptr : &found.value();
    const QString dialectName = KindClassName(dbType, QStringLiteral("DBHelper"));
    // Cleared first, so switching to a kind with no registered helper does not keep the previous
    // kind's helper.
    destDialect_.reset();
    // The factory is called only when a class named by KindClassName is registered. A kind without
    // one leaves destDialect_ empty, and ConvertTypes then skips the adjustment.
    if (ClassRegistry::IsRegistered(dialectName)) {
        destDialect_ = TDBObjectFactory::CreateDBHelper(dbType);
    }
}

// Converts one type declaration once both setters have found a table. Traced Oracle to Postgres:
// "NUMBER(10)" becomes bigint with no suffix, the destination spells it "bigint", and that is
// logged and returned.
QString TDBFieldTypeMap::ConvertType(const QString& type) const {
    // Without a table on either side no mapping is known, so the empty result returns before any
    // log line.
    if (sourceTable_ == nullptr || destTable_ == nullptr) {
        return QString();
    }
    const QString result = ConvertKnown(type);
    TLog::GetLogger().Info(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + sourceDBType_ +
                           QLatin1Char(' ') + type + QStringLiteral(" => ") + destDBType_ +
                           QLatin1Char(' ') + result);
    return result;
}

// Works in four stages. It splits the declaration into a lowercased base name and the suffix after
// it. It turns the base into a neutral name, where special cases may also rewrite the suffix. It
// looks the neutral name up in the destination table, then joins name and suffix and applies the
// length rules. Traced Oracle to DB2 without character units: "VARCHAR2(20 CHAR)" gives base
// "varchar2", suffix "(20 CHAR)", neutral varchar, suffix "(80)", and finally "varchar(80)".
QString TDBFieldTypeMap::ConvertKnown(const QString& type) const {
    const QString trimmed = type.trimmed();
    QString base = trimmed.toLower();
    // A "(max)" suffix stays in the base so the "(MAX)" keys of the SQL Server table match. Any
    // other parenthesis ends the base: "numeric(10,2)" gives "numeric".
    if (base.contains(QLatin1Char('(')) && !base.contains(QLatin1String("(max)"))) {
        base = base.left(base.indexOf(QLatin1Char('('))).trimmed();
    }
    // The suffix is whatever follows the base name in the original text, keeping its case.
    // "TIMESTAMP(6) WITH TIME ZONE" gives "(6) WITH TIME ZONE", and a "(max)" base leaves no
    // suffix.
    const qsizetype at = trimmed.indexOf(base, 0, Qt::CaseInsensitive);
    QString suffix = at < 0 ? QString() : trimmed.mid(at + base.size()).trimmed();

    QString neutral;
    // Every special case below runs only for a base the source table knows. An unknown base
    // becomes "other" and later takes the destination's "other" type.
    if (!sourceTable_->contains(base)) {
        neutral = QStringLiteral("other");
        // A length may carry over into the default varchar; anything else ("(2) to month" of
        // an interval) would make the type invalid.
        if (!IsLengthSuffix(suffix)) {
            suffix.clear();
        }
    } else if (sourceKind_ == kOracle && base == QLatin1String("number")) {
        // OracleNumber replaces both the neutral name and the suffix, so "(10)" is not carried on
        // as a length.
        std::tie(neutral, suffix) = OracleNumber(suffix);
    } else if (sourceKind_ == kOracle && base == QLatin1String("timestamp")) {
        // The whole declaration is passed because the zone words come after the parenthesis.
        std::tie(neutral, suffix) = OracleTimestamp(trimmed);
    } else if (sourceKind_ == kOracle && base == QLatin1String("float")) {
        // FLOAT(p) counts binary digits (126 when not given): up to 53 a double holds every
        // value; beyond, the value is a decimal of up to 38 digits.
        const std::optional<int> bits = ParsePrecisionScale(suffix).precision;
        // A precision that is missing or fails to parse counts as absent and gives decfloat.
        neutral =
            bits && *bits <= kDoubleBits ? QStringLiteral("double") : QStringLiteral("decfloat");
        suffix.clear();
    } else if (sourceKind_ == kPostgres && trimmed.toLower() == QLatin1String("numeric(,)")) {
        // Only the exact spelling "numeric(,)" reaches this branch. Its empty precision pair is
        // dropped, so the destination type stays unsized.
        neutral = QStringLiteral("numeric");
        suffix.clear();
    } else if (sourceKind_ == kPostgres && base == QLatin1String("uuid")) {
        // A uuid's text is always 36 characters: 32 hexadecimal digits and four hyphens.
        neutral = QStringLiteral("char");
        // The fixed length replaces any suffix the declaration had.
        suffix = QStringLiteral("(36)");
    } else if (sourceKind_ == kMsSql && trimmed.toLower() == QLatin1String("decimal(18,0)")) {
        // Only this exact spelling matches, compared lowercased. A value with 18 digits and no
        // fraction fits a 64-bit integer, as kMaxBigintDigits states.
        neutral = QStringLiteral("bigint");
        suffix.clear();
    } else if (sourceKind_ == kSqlite &&
               trimmed.contains(QLatin1String("varchar"), Qt::CaseInsensitive)) {
        // Only a length above 255 changes the neutral name: "varchar(1000)" becomes clob with no
        // suffix. Because the test uses contains, "nvarchar" declarations enter here too.
        const std::optional<int> length = ParsePrecisionScale(suffix).precision;
        if (length && *length > 255) {
            neutral = QStringLiteral("clob");
            suffix.clear();
        }
    } else {
        // The plain case takes the table's neutral name and leaves the suffix as parsed.
        neutral = sourceTable_->value(base);
    }
    // Oracle character lengths are converted only for DB2, in code units or in bytes depending on
    // destCharacterUnits_.
    if (sourceKind_ == kOracle && destKind_ == kDB2) {
        const std::optional<int> characters = OracleCharacterLength(base, suffix);
        // With destCharacterUnits_ set, the type is built directly and returned, skipping the rest
        // of this method and ApplyLengthRules.
        if (characters && destCharacterUnits_) {
            return Db2CharacterUnitsType(base, *characters);
        }
        if (characters) {
            // Db2 counts string lengths in bytes: n characters take up to 4 bytes each in UTF-8.
            const int bytes = *characters * kUtf8MaxBytes;
            // Traced: "VARCHAR2(1500 CHAR)" needs 6000 bytes. ApplyLengthRules later turns the
            // resulting varchar into clob(6000) because it exceeds 4000.
            suffix = QStringLiteral("(%1)").arg(bytes);
            TLog::GetLogger().Info(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + trimmed +
                                   QStringLiteral(" holds %1 characters: %2 bytes of UTF-8")
                                       .arg(*characters)
                                       .arg(bytes));
        }
    }
    // Runs for every source kind, so a "char" or "byte" length word never reaches the destination.
    suffix = WithoutLengthSemantics(suffix);

    // A neutral name missing from the destination table falls back to that destination's "other"
    // type, which every destination table defines.
    QString dest = destTable_->value(neutral);
    if (dest.isEmpty()) {
        dest = destTable_->value(QStringLiteral("other"));
    }
    // An empty precision pair means unsized. A zero length becomes 255, the same default
    // ApplyLengthRules gives a bare text type.
    if (suffix == QLatin1String("(,)")) {
        suffix.clear();
    } else if (suffix == QLatin1String("(0)")) {
        suffix = QStringLiteral("(255)");
    }

    QString result;
    // Traced: a source "raw(16)" bound for DB2 gives "varchar(16) for bit data", which
    // ApplyLengthRules keeps since 16 is within the varchar limit. An unsized raw instead falls to
    // the "blob(2G)" entry.
    if (neutral == QLatin1String("raw") && destKind_ == kDB2 && IsLengthSuffix(suffix)) {
        // Binary of a bounded length stays a short binary string, which DB2 can index and key.
        result = QStringLiteral("varchar") + suffix + QStringLiteral(" for bit data");
    } else if (dest.contains(QLatin1Char('('))) {
        // A destination type with its own size ("decfloat(34)", "number(1)") takes no suffix.
        result = dest;
    } else if (dest.startsWith(QLatin1String("timestamp")) && !suffix.isEmpty()) {
        // The fractional digits stand right after the word: "timestamp(9) with time zone".
        result = QStringLiteral("timestamp") + suffix + dest.mid(9);
    } else {
        // Plain join: "varchar" and "(30)" give "varchar(30)". A precision pair such as "(10,2)"
        // carries over unchanged.
        result = (dest + suffix).trimmed();
    }
    // Every path except the DB2 code-unit one ends with the per-destination length rules.
    return ApplyLengthRules(result);
}

// Db2 for LUW 11.5 SQL reference, CREATE TABLE and string units: in a Unicode database
// "VARCHAR(n CODEUNITS32)" holds n characters whatever their bytes. Fixed texts of more than 63
// such units become varying ones; varying ones longer than a 4 KB page's share become a CLOB of
// the same characters, as byte lengths do.
QString TDBFieldTypeMap::Db2CharacterUnitsType(const QString& base, int characters) {
    // Traced: ("char", 50) gives character(50 codeunits32). ("char", 100) exceeds 63 units but
    // fits in 400 bytes, so it gives varchar(100 codeunits32). ("varchar2", 1200) needs 4800
    // bytes, over 4000, so it gives clob(1200 codeunits32).
    const bool fixed = base == QLatin1String("char") || base == QLatin1String("nchar");
    QString type;
    if (fixed && characters <= kDB2MaxCharCodeUnits32) {
        type = QStringLiteral("character");
    } else if (characters * kUtf8MaxBytes <= kDB2MaxVarcharLength) {
        // The varying-length test assumes the same four-bytes-per-character worst case as the
        // byte-length path, so both paths switch to clob at the same character count.
        type = QStringLiteral("varchar");
    } else {
        type = QStringLiteral("clob");
    }
    return type + QStringLiteral("(%1 codeunits32)").arg(characters);
}

// Applies per-destination fix-ups to a finished type string; the DB2 code-unit result never comes
// here. Varying text over a destination's limit becomes that destination's large-object type.
// Sizes a destination cannot take are replaced or dropped.
QString TDBFieldTypeMap::ApplyLengthRules(const QString& type) const {
    QString result = type;
    static const QStringList bareText = {QStringLiteral("varchar"),   QStringLiteral("varchar2"),
                                         QStringLiteral("nvarchar"),  QStringLiteral("nvarchar2"),
                                         QStringLiteral("char"),      QStringLiteral("nchar"),
                                         QStringLiteral("character"), QStringLiteral("vargraphic")};
    // An exact bare name gets the default length 255: "varchar" becomes "varchar(255)".
    // "varchar(10)" is not an exact match and is left alone.
    if (bareText.contains(result)) {
        result += QStringLiteral("(255)");
    }
    // Reads the first parenthesised length. "max" counts as 0, so "varchar(MAX)" never exceeds any
    // limit below.
    const auto lengthOf = [](const QString& text) -> std::optional<int> {
        const qsizetype open = text.indexOf(QLatin1Char('('));
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        if (open < 0 || close < 0) {
            return std::nullopt;
        }
        const QString inner = text.mid(open + 1, close - open - 1).trimmed();
        if (inner.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0) {
            return 0;
        }
        return NumberIn(inner);
    };
    const qsizetype open = result.indexOf(QLatin1Char('('));
    // The name before the first parenthesis, e.g. "nvarchar" of "nvarchar(9000)". The whole string
    // is used when there is no parenthesis.
    const QString base = open < 0 ? result : result.left(open);
    // Any type whose text contains "varchar" and a parenthesised length takes the varying-text
    // limits below. That includes "varchar2", "nvarchar" and "varchar(16) for bit data".
    if (result.contains(QLatin1String("varchar")) && open >= 0 &&
        result.contains(QLatin1Char(')'))) {
        const std::optional<int> length = lengthOf(result);
        // A length that is not a number is replaced by the 255 default, keeping the base name.
        if (!length) {
            return base + QStringLiteral("(255)");
        }
        const int n = *length;
        // Each kind has its own ceiling. varchar(5000) becomes clob(5000) for DB2, nvarchar(5000)
        // becomes nvarchar(MAX) for SQL Server, and varchar2(3000) becomes clob for Oracle.
        if (destKind_ == kDB2 && n > kDB2MaxVarcharLength) {
            return QStringLiteral("clob(%1)").arg(n);
        }
        // For Oracle a national type stays national: nvarchar2 becomes nclob, and any other
        // varchar becomes clob.
        if (destKind_ == kOracle && n > 2000) {
            return result.contains(QLatin1String("nvarchar2")) ? QStringLiteral("nclob")
                                                               : QStringLiteral("clob");
        }
        if (destKind_ == kMsSql && n > 4000) {
            return base + QStringLiteral("(MAX)");
        }
        // MySQL and Access drop the length along with the type change: varchar(30000) becomes
        // text, and an Access varchar(300) becomes longchar.
        if (destKind_ == kMysql && n > 21845) {
            return QStringLiteral("text");
        }
        if (destKind_ == kAccess && n > 255) {
            return QStringLiteral("longchar");
        }
        return result;
    }
    // Handles types without a varying-text length. DB2 caps fixed strings and decimals, Access
    // drops numeric precision, Postgres drops any bytea length, and SQLite and dbf drop text and
    // blob sizes.
    if (destKind_ == kDB2) {
        const std::optional<int> n = lengthOf(result);
        // DB2 keeps at most 254 characters in a fixed-length string and 31 digits in a decimal.
        if (base == QLatin1String("character") && n && *n > kDB2MaxCharLength) {
            // character(300) becomes varchar(300), keeping its length.
            return QStringLiteral("varchar(%1)").arg(*n);
        }
        const std::optional<int> digits = ParsePrecisionScale(result).precision;
        if ((base == QLatin1String("decimal") || base == QLatin1String("numeric")) && digits &&
            *digits > kDB2MaxDecimalDigits) {
            // A fixed decfloat(34) replaces both the declared precision and scale, e.g. of
            // decimal(38,2).
            return QStringLiteral("decfloat(34)");
        }
    } else if (destKind_ == kAccess && result.contains(QLatin1String("numeric"))) {
        // Any type containing "numeric" comes back bare, so "numeric(20,2)" loses its precision
        // and scale.
        return QStringLiteral("numeric");
    } else if (destKind_ == kPostgres && result.contains(QLatin1String("bytea"))) {
        // "bytea(16)", as produced from a bounded raw, becomes "bytea".
        return QStringLiteral("bytea");
    } else if ((destKind_ == kSqlite || destKind_ == QLatin1String("dbf")) &&
               (base == QLatin1String("text") || base == QLatin1String("blob"))) {
        // Neither holds a size in SQLite; a size only clutters the declaration.
        return base;
    }
    return result;
}

// Used instead of the full conversion when source and destination kinds are equal. A few spellings
// are rewritten; every other type comes back untouched, keeping its case and spacing.
QString TDBFieldTypeMap::SameKindType(const QString& type) const {
    const QString lower = type.trimmed().toLower();
    // Compared after trimming and lowering, so "NUMBER(,)" also matches. The result is the
    // lowercase form.
    if (sourceKind_ == kOracle && lower == QLatin1String("number(,)")) {
        return QStringLiteral("number");
    }
    if (sourceKind_ == kPostgres) {
        if (lower == QLatin1String("numeric(,)")) {
            return QStringLiteral("numeric");
        }
        // An empty length gets the 255 default, and a bare "character" also gets an explicit 255.
        if (lower == QLatin1String("character varying()")) {
            return QStringLiteral("character varying(255)");
        }
        if (lower == QLatin1String("character")) {
            return QStringLiteral("character(255)");
        }
    }
    // Replaces every "enum" in the original text, ignoring case. The rest of the declaration is
    // kept as written.
    if (sourceKind_ == kMysql && lower.contains(QLatin1String("enum"))) {
        QString replaced = type;
        return replaced.replace(QLatin1String("enum"), QLatin1String("varchar"),
                                Qt::CaseInsensitive);
    }
    return type;
}

// Entries are "column=type", split at the first '=', so a column name must not contain '='. An
// entry without '=' counts as a column with an empty type. Every output entry has '=' after the
// column name.
QStringList TDBFieldTypeMap::ConvertTypes(const QStringList& columnTypes) const {
    QStringList result;
    result.reserve(columnTypes.size());
    // Computed once for the list. With equal kinds, ConvertType's tables and logging are skipped
    // for every entry.
    const bool sameKind = sourceKind_ == destKind_;
    for (const QString& entry : columnTypes) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString column = eq < 0 ? entry : entry.left(eq);
        const QString type = eq < 0 ? QString() : entry.mid(eq + 1);
        result.append(column + QLatin1Char('=') +
                      (sameKind ? SameKindType(type) : ConvertType(type)));
    }
    // The destination's helper receives the whole list only after every entry is converted, and
    // only when the kinds differ.
    if (!sameKind && destDialect_) {
        destDialect_->AdjustColumnTypes(result);
    }
    return result;
}

// Flattens the NameValueList into "name=value" entries, converts them with the list overload and
// splits them back at the first '='. The list overload always writes a '=', so eq is found in
// every entry here.
NameValueList TDBFieldTypeMap::ConvertTypes(const NameValueList& columnTypes) const {
    QStringList entries;
    for (qsizetype i = 0; i < columnTypes.Count(); ++i) {
        entries.append(columnTypes.Name(i) + QLatin1Char('=') + columnTypes.ValueAt(i));
    }
    NameValueList result;
    for (const QString& entry : ConvertTypes(entries)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // Names come back as the text before the first '=', taken in the converted list's order.
        result.SetValue(entry.left(eq), entry.mid(eq + 1));
    }
    return result;
}

} // namespace tarnwell

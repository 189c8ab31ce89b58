/*
 * Supplies the Db2 specifics of table creation: the type list and default type, current-value
 * default expressions, the unique-index form for nulls and the index name length. The server
 * version is read from the executor's connection in SetExecutor, so that call must come before
 * those that depend on the version. Row width is estimated by summing byte counts read from each
 * column's type text. A row wider than the smallest page either goes to the configured wide-row
 * table space or produces a warning note.
 */
#include "schema/DB2TableCreator.h"

#include "access/Connection.h"
#include "base/AppSettings.h"
#include "base/Logger.h"
#include "db/DB2DBHelper.h"
#include "db/UniSqlExecutor.h"

#include <algorithm>
#include <optional>
#include <QRegularExpression>
#include <utility>

namespace tarnwell {

namespace {

// The largest length of a large object whose descriptor takes the bytes beside it (Db2 for LUW
// 11.5 SQL reference, CREATE TABLE, byte counts of columns by data type).
constexpr std::pair<qint64, int> kLobDescriptorBytes[] = {
    {1024, 72},       {8192, 96},       {65536, 120},      {524000, 144},     {4190000, 168},
    {134000000, 200}, {536000000, 224}, {1070000000, 256}, {1470000000, 280}, {2147483647, 316},
};

// A length with its optional K, M or G multiplier; a LOB without one holds 1M.
qint64 LobLength(const QString& length) {
    // Accepts digits with an optional unit letter, blanks allowed around them; "2K" gives 2 << 10
    // = 2048, and "5 G" gives 5 << 30, which the cap below brings down to 2147483647.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*([kmg]?)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(length);
    if (!match.hasMatch()) {
        // An empty or unreadable length, as in a plain "blob", counts as 1 << 20 = 1048576.
        return qint64{1} << 20;
    }
    qint64 value = match.captured(1).toLongLong();
    const QString unit = match.captured(2).toLower();
    value <<= unit == QLatin1String("k")   ? 10
              : unit == QLatin1String("m") ? 20
              : unit == QLatin1String("g") ? 30
                                           : 0;
    return std::min<qint64>(value, 2147483647);
}

// The version "MM.mm.uuuu" of a Db2 for LUW server as MM * 100 + mm; nothing for another text.
std::optional<int> LuwVersion(const QString& version) {
    // Only the two leading numbers matter: "11.05.0000" gives 11 * 100 + 5 = 1105, while a text
    // starting with letters gives nothing.
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const auto match = form.match(version.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt() * 100 + match.captured(2).toInt();
}

} // namespace

std::unique_ptr<TDBHelper> TDB2TableCreator::CreateDialect() const {
    return std::make_unique<TDB2DBHelper>();
}

// The limit comes from the dialect for the server version that SetExecutor read.
int TDB2TableCreator::MaxIndexNameBytes() const {
    return Dialect().MaxNameBytes(serverVersion_);
}

// Db2 for LUW 11.5 SQL reference, CREATE TABLE, default-clause: CURRENT TIMESTAMP for a
// TIMESTAMP column, CURRENT DATE for a DATE column, CURRENT TIME for a TIME column. A current
// date (midnight) has no default on a time stamp column: CURRENT TIMESTAMP would add the time.
QString TDB2TableCreator::CurrentValueExpression(const QString& type, CurrentValue which) const {
    // The prefix test also covers sized types such as "timestamp(6)".
    if (type.startsWith(QLatin1String("timestamp"))) {
        return which == CurrentValue::Timestamp ? QStringLiteral("CURRENT_TIMESTAMP") : QString();
    }
    // A date column takes CURRENT_DATE for both a date and a time stamp request; only a time
    // request gets nothing.
    if (type == QLatin1String("date") && which != CurrentValue::Time) {
        return QStringLiteral("CURRENT_DATE");
    }
    // Likewise, a time column takes CURRENT_TIME unless only a date was asked for.
    if (type == QLatin1String("time") && which != CurrentValue::Date) {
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
    // Columns without a type in the table description get this type, and RowBytes counts them as
    // this type too.
    defaultType_ = QStringLiteral("varchar(255)");
}

void TDB2TableCreator::SetExecutor(TSqlExecutor* executor) {
    TTableCreator::SetExecutor(executor);
    const auto* uni = dynamic_cast<const TUniSqlExecutor*>(executor);
    // Without a connected connection the previous version is kept, and UniqueIndexNulls and
    // MaxIndexNameBytes go on using it.
    if (uni != nullptr && uni->Connection() != nullptr && uni->Connection()->Connected()) {
        serverVersion_ = uni->Connection()->ServerVersion();
    }
}

TTableCreator::UniqueNulls TDB2TableCreator::UniqueIndexNulls() const {
    // Db2 for LUW 10.5 added EXCLUDE NULL KEYS; servers of other platforms name their version
    // differently ("DSN...") and have no such clause.
    if (serverVersion_.trimmed().isEmpty()) {
        return UniqueNulls::ExcludeNullKeys;
    }
    const std::optional<int> version = LuwVersion(serverVersion_);
    // "10.05" gives 1005 and qualifies; "9.07" gives 907, and an unreadable version gives nothing,
    // so both fall back to a non-unique index.
    return version && *version >= 1005 ? UniqueNulls::ExcludeNullKeys : UniqueNulls::NonUnique;
}

QString TDB2TableCreator::IndexQualifiedName(const QString& name) const {
    return Dialect().QualifiedName(TableInfo()->Schema(), name);
}

int TDB2TableCreator::ColumnBytes(const QString& type, bool nullable) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([a-z ]+?)\\s*(?:\\(([^)]*)\\))?\\s*(for bit data)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A length in string units: CODEUNITS32 takes 4 bytes a unit, CODEUNITS16 2, OCTETS 1.
    static const QRegularExpression units(
        QStringLiteral("^\\s*(\\d+\\s*[kmg]?)\\s+(codeunits32|codeunits16|octets)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern splits a type into its base words, the text in parentheses and a "for bit data"
    // suffix; a type it cannot read counts no bytes.
    const auto match = form.match(type);
    if (!match.hasMatch()) {
        return 0;
    }
    const QString base = match.captured(1).toLower();
    QString length = match.captured(2);
    int unitBytes = 1;
    // For "varchar(100 codeunits32)" the length becomes "100" with 4 bytes a unit, so the column
    // counts 400 + 4 bytes.
    if (const auto unit = units.match(length); unit.hasMatch()) {
        length = unit.captured(1);
        const QString name = unit.captured(2).toLower();
        unitBytes = name == QLatin1String("codeunits32")   ? 4
                    : name == QLatin1String("codeunits16") ? 2
                                                           : 1;
        // A graphic type counts two bytes a unit of its own.
        if (base.contains(QLatin1String("graphic")) || base == QLatin1String("dbclob")) {
            // For "vargraphic(10 codeunits32)" this gives 2 bytes a unit, so n is 20 and the
            // column takes 2 * 20 + 4 = 44 bytes.
            unitBytes /= 2;
        }
    }
    const QStringList args = length.split(QLatin1Char(','));
    // The first argument is the precision or length, scaled by the unit; for "decimal(18, 2)" n is
    // 18.
    const int n = args.value(0).trimmed().toInt() * unitBytes;
    int bytes = 0;
    if (base == QLatin1String("smallint")) {
        bytes = 2;
    } else if (base == QLatin1String("integer") || base == QLatin1String("int") ||
               base == QLatin1String("real") || base == QLatin1String("date")) {
        bytes = 4;
    } else if (base == QLatin1String("bigint") || base == QLatin1String("double") ||
               base == QLatin1String("float")) {
        bytes = 8;
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        // 18 digits take 18 / 2 + 1 = 10 bytes; without a precision 5 digits are assumed, which
        // gives 3.
        bytes = (match.captured(2).isEmpty() ? 5 : n) / 2 + 1;
    } else if (base == QLatin1String("decfloat")) {
        // A decfloat of 16 digits takes 8 bytes; any other precision, or none, takes 16.
        bytes = n == 16 ? 8 : 16;
    } else if (base == QLatin1String("character") || base == QLatin1String("char")) {
        bytes = match.captured(2).isEmpty() ? 1 : n;
    } else if (base == QLatin1String("varchar")) {
        bytes = n + 4;
    } else if (base == QLatin1String("graphic")) {
        bytes = 2 * n;
    } else if (base == QLatin1String("vargraphic")) {
        bytes = 2 * n + 4;
    } else if (base == QLatin1String("time")) {
        bytes = 3;
    } else if (base == QLatin1String("timestamp")) {
        // A plain timestamp assumes 6 fraction digits and takes 7 + 7 / 2 = 10 bytes;
        // timestamp(12) takes 7 + 13 / 2 = 13.
        bytes = 7 + ((match.captured(2).isEmpty() ? 6 : n) + 1) / 2;
    } else if (base == QLatin1String("blob") || base == QLatin1String("clob") ||
               base == QLatin1String("dbclob")) {
        // The length text is read with its multiplier and scaled by the unit bytes; a clob(2M)
        // counts 2097152 bytes.
        qint64 lobBytes = std::min<qint64>(LobLength(length) * unitBytes, 2147483647);
        if (base == QLatin1String("dbclob")) {
            // A dbclob's length is doubled into bytes, again capped at 2147483647.
            lobBytes = std::min<qint64>(lobBytes * 2, 2147483647);
        }
        // The first row whose largest length is not below the LOB's bytes gives its descriptor
        // size: 2097152 bytes fall in the 4190000 row.
        for (const auto& [largest, descriptor] : kLobDescriptorBytes) {
            if (lobBytes <= largest) {
                bytes = descriptor;
                break;
            }
        }
    } else {
        // Types outside this list, such as "long varchar", count no bytes.
        return 0;
    }
    return bytes + (nullable ? 1 : 0);
}

int TDB2TableCreator::RowBytes() const {
    const TTableInfo* info = TableInfo();
    if (info == nullptr) {
        return 0;
    }
    int total = 0;
    for (const QString& column : info->Columns()) {
        QString type = info->TypeOf(column).trimmed();
        // A column with no type is counted as the default type.
        if (type.isEmpty()) {
            type = DefaultType();
        }
        total += ColumnBytes(type, !info->IsNotNull(column));
    }
    return total;
}

QString TDB2TableCreator::WideRowTableSpace() const {
    // When the configured wide-row table space is empty, no table space is named, even for a wide
    // row.
    return RowBytes() > kSmallestPageRowBytes ? AppSettings::Db2WideRowTableSpace() : QString();
}

QString TDB2TableCreator::GetTableSuffix() const {
    const QString tableSpace = WideRowTableSpace();
    // An empty table space leaves the statement without an "in" clause.
    return tableSpace.isEmpty() ? QString()
                                : QStringLiteral(" in ") + Dialect().QuoteName(tableSpace);
}

QString TDB2TableCreator::RowSizeNote() const {
    const int bytes = RowBytes();
    if (bytes <= kSmallestPageRowBytes) {
        return QString();
    }
    const QString tableSpace = WideRowTableSpace();
    if (!tableSpace.isEmpty()) {
        return QStringLiteral("A row of table %1 needs %2 bytes, more than the 4005 bytes of a "
                              "4 KB page: it is created in table space %3 (WideRowTableSpace of "
                              "DB2 in config.ini).")
            .arg(GetQualifiedTableName())
            .arg(bytes)
            .arg(tableSpace);
    }
    // Db2 for LUW 11.5, table page sizes: rows of 4005, 8101, 16293 and 32677 bytes at most in
    // pages of 4, 8, 16 and 32 KB; wider rows need extended row size.
    return QStringLiteral("A row of table %1 needs %2 bytes, more than the 4005 bytes of a 4 KB "
                          "page: it needs a table space of 8 KB (8101 bytes), 16 KB (16293) or "
                          "32 KB (32677) pages, or extended row size.")
        .arg(GetQualifiedTableName())
        .arg(bytes);
}

// Logs the row-size note, if there is one, as a warning; nothing here stops the execution.
void TDB2TableCreator::BeforeExecute() {
    const QString note = RowSizeNote();
    if (!note.isEmpty()) {
        TLog::GetLogger().Warn(note);
    }
}

QString TDB2TableCreator::CreateTableNote() const {
    return RowSizeNote();
}

void TDB2TableCreator::FillLobTypeList() {
    lobTypes_ = {QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("dbclob"),
                 QStringLiteral("long varchar"), QStringLiteral("long vargraphic")};
}

} // namespace tarnwell

/*
 * Builds a create-table statement and its create-index statements from a table description, then
 * runs them through the executor. Subclasses fill in the per-kind details: the dialect, type
 * lists, name lengths, default expressions, identity clause and index-name rules. Each subclass
 * constructor must call Init so these overrides are used. BuildStatements fills sql_, indexSqls_,
 * indexNames_ and columnNames_ together. Execute and GetSql both rebuild them before use.
 */
#include "schema/TableCreator.h"

#include "access/DbError.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/TextHelpers.h"
#include "db/DBHelper.h"
#include "db/SqlExecutor.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tarnwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDefault = QStringLiteral(" DEFAULT ");

} // namespace

CurrentValue CurrentValueOf(const QString& defaultValue) {
    // Case and spacing are folded, so " current date " becomes CURRENT_DATE and gives Date. Any
    // other text gives None and is treated as an ordinary value.
    const QString v = defaultValue.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (v == QLatin1String("CURRENT_TIMESTAMP")) {
        return CurrentValue::Timestamp;
    }
    if (v == QLatin1String("CURRENT_DATE")) {
        return CurrentValue::Date;
    }
    if (v == QLatin1String("CURRENT_TIME")) {
        return CurrentValue::Time;
    }
    return CurrentValue::None;
}

TTableCreator::TTableCreator() = default;
TTableCreator::~TTableCreator() = default;

// The order matters. The type lists come first and the dialect next. textTypes_ is taken from the
// kind's own default type before a non-empty DefaultFieldType setting replaces that default.
void TTableCreator::Init() {
    typeList_.clear();
    lobTypes_.clear();
    FillTypeList();
    FillLobTypeList();
    quoteChars_ = {QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]")};
    invalidChars_ = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"),
                     QStringLiteral("#"), QStringLiteral("$")};
    separatorChars_ = {QStringLiteral(" "), QStringLiteral("\t"),    QStringLiteral("|"),
                       QStringLiteral("/"), QStringLiteral("."),     QStringLiteral(","),
                       QStringLiteral(";"), QStringLiteral(":"),     QStringLiteral("-"),
                       QStringLiteral("+"), QStringLiteral("<br/>"), QStringLiteral("<br>")};
    // The full-width parentheses are replaced by underscores in CleanName, like the separators.
    wideParens_ = {QString(QChar(0xFF08)), QString(QChar(0xFF09))};
    dialect_ = CreateDialect();
    textTypes_ = {defaultType_.toLower(), dialect_->GetClobTypeName().toLower()};
    if (!AppSettings::DefaultFieldType().isEmpty()) {
        defaultType_ = AppSettings::DefaultFieldType();
    }
}

QString TTableCreator::GetQualifiedTableName() const {
    return dialect_->QualifiedName(tableInfo_->Schema(), tableInfo_->TableName());
}

// Reads fieldInfo_, so it is only meaningful while BuildStatements is on a column. The checks run
// in order: current-value keywords, flag literals, plain numbers for numeric types, and finally a
// quoted string. For example, on Oracle "true" in a number(1) column gives " DEFAULT 1 ", and
// "abc" gives " DEFAULT 'abc' ".
QString TTableCreator::GetDefaultClause() const {
    const QString type = fieldInfo_.Type().trimmed().toLower();
    const QString value = fieldInfo_.DefaultValue();
    if (const CurrentValue which = CurrentValueOf(value); which != CurrentValue::None) {
        const QString expression = CurrentValueExpression(type, which);
        if (expression.isEmpty()) {
            TLog::GetLogger().Warn(QStringLiteral("Default ") + value +
                                   QStringLiteral(" of column ") + fieldInfo_.Name() +
                                   QStringLiteral(" is left out: a ") + type +
                                   QStringLiteral(" column takes no such default"));
            return QString();
        }
        return kDefault + expression + QLatin1Char(' ');
    }
    // A flag value other than true or false falls through. On Oracle, "1" in number(1) still comes
    // out unquoted, because that type is also numeric.
    if (IsFlagType(type)) {
        if (const std::optional<QString> flag = FlagLiteral(value)) {
            return kDefault + *flag + QLatin1Char(' ');
        }
    }
    // A decimal number as written ("12", "-0.5", "1e3").
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (IsNumericType(type) && number.match(value).hasMatch()) {
        return kDefault + value + QLatin1Char(' ');
    }
    return kDefault + QLatin1Char('\'') + dialect_->EscapeString(value) + QStringLiteral("' ");
}

std::optional<QString> TTableCreator::FlagLiteral(const QString& value) const {
    // Only true and false match, in any case.
    const QString lower = value.toLower();
    if (lower == QLatin1String("false")) {
        return QStringLiteral("0");
    }
    if (lower == QLatin1String("true")) {
        return QStringLiteral("1");
    }
    return std::nullopt;
}

bool TTableCreator::StartsWithAny(const QString& type,
                                  std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes) {
        // The comparison is case-sensitive. GetDefaultClause passes types already trimmed and
        // lower-cased.
        if (type.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

void TTableCreator::BuildStatements() {
    if (tableInfo_ == nullptr) {
        throw Exception(QStringLiteral("TTableCreator.BuildStatements: no table description"));
    }
    TTableInfo& info = *tableInfo_;

    // Only key columns are created not null: they must be, whatever the description says.
    info.NotNull().Clear();
    for (const QString& column : info.Columns()) {
        if (info.IsPrimaryKey(column)) {
            info.SetNotNull(column, true);
        }
    }
    // This runs only for kinds whose unique indexes need not-null columns. A single-column unique
    // index makes its column not null. A multi-column one (its column list holds a comma) is left
    // alone.
    for (qsizetype i = 0;
         i < info.IndexKinds().Count() && UniqueIndexNulls() == UniqueNulls::NotNullColumns; ++i) {
        const QString columns = info.IndexColumns().Value(info.IndexKinds().Name(i));
        if (info.IndexKinds().ValueAt(i) == QLatin1String("UNIQUE") && !columns.isEmpty() &&
            !columns.contains(QLatin1Char(','))) {
            info.SetNotNull(columns, true);
        }
    }

    // Unique column names within the kind's length; each remembers the description's name, under
    // which its type, flags and default are found.
    const int maxField = MaxFieldNameLength();
    columnNames_.clear();
    QHash<QString, QString> uniqueOf;
    for (const QString& column : info.Columns()) {
        // A clash is compared case-insensitively and settled by ending the name with _2, _3 and so
        // on, within maxField. For example, with 30 as the limit, a second column whose first 30
        // characters repeat the first column's becomes its first 28 characters plus "_2".
        QString name = column.left(maxField);
        if (columnNames_.contains(name, Qt::CaseInsensitive)) {
            for (int n = 2;; ++n) {
                const QString tail = QStringLiteral("_%1").arg(n);
                const QString candidate = name.left(maxField - tail.size()) + tail;
                if (!columnNames_.contains(candidate, Qt::CaseInsensitive)) {
                    name = candidate;
                    break;
                }
            }
        }
        columnNames_.append(name);
        // Index column lists use the description's names. This map, keyed lower-case, turns them
        // into the names actually created.
        uniqueOf.insert(column.toLower(), name);
    }

    sql_ = QStringLiteral("create table ") + GetQualifiedTableName() + QStringLiteral(" (") + kCrLf;
    QStringList keys;
    for (qsizetype i = 0; i < info.Columns().size(); ++i) {
        fieldInfo_ = info.FieldInfo(info.Columns()[i]);
        // columnNames_ runs in step with info.Columns(), so index i names column i.
        fieldInfo_.SetName(columnNames_[i]);
        if (fieldInfo_.Type().trimmed().isEmpty()) {
            fieldInfo_.SetType(defaultType_);
        }
        QString line = dialect_->QuoteName(fieldInfo_.Name()) + QLatin1Char(' ') +
                       MapColumnType(fieldInfo_.Type());
        if (!fieldInfo_.DefaultValue().isEmpty()) {
            line += GetDefaultClause();
        }
        if (fieldInfo_.NotNull()) {
            line += QStringLiteral(" not null ");
        }
        if (fieldInfo_.Identity()) {
            line += GetIdentityClause();
        }
        // Every column line ends with a comma. With a key, the constraint follows it. Without one,
        // the text is trimmed so the trailing CRLF no longer hides the comma, and then the comma
        // is cut.
        sql_ += line + QLatin1Char(',') + kCrLf;
        if (fieldInfo_.PrimaryKey()) {
            keys.append(dialect_->QuoteName(fieldInfo_.Name()));
        }
    }
    if (!keys.isEmpty()) {
        QString name = QStringLiteral("pk_") + info.TableName();
        // The constraint name is built from the description's table name. For example, "Order
        // Lines" gives pk_OrderLines, cut to the field-name length.
        name.remove(QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char('_'));
        sql_ += QStringLiteral("CONSTRAINT ") + dialect_->QuoteName(name.left(maxField)) +
                QStringLiteral(" PRIMARY KEY(") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        sql_ = sql_.trimmed();
        if (sql_.endsWith(QLatin1Char(','))) {
            sql_.chop(1);
        }
    }
    sql_ += kCrLf + QLatin1Char(')') + GetTableSuffix();

    indexSqls_.clear();
    indexNames_.clear();
    for (qsizetype i = 0; i < info.IndexColumns().Count(); ++i) {
        const QString index = info.IndexColumns().Name(i);
        const QStringList columns = info.IndexColumns().ValueAt(i).split(QLatin1Char(','));
        bool coversKey = false;
        QStringList quoted;
        for (const QString& column : columns) {
            coversKey = coversKey || info.IsPrimaryKey(column);
            quoted.append(dialect_->QuoteName(uniqueOf.value(column.toLower(), column)));
        }
        // Any index that includes a primary-key column is skipped entirely, not only the key's own
        // index.
        if (coversKey) {
            continue;
        }
        // The name is made unique against the names given so far in this build.
        const QString name = IndexName(index, indexNames_);
        indexNames_.append(name);
        bool unique = info.IndexKinds().Value(index) == QLatin1String("UNIQUE");
        // Kinds marked NonUnique get a plain index with a warning. ExcludeNullKeys kinds keep the
        // unique index and add "exclude null keys".
        if (unique && UniqueIndexNulls() == UniqueNulls::NonUnique) {
            unique = false;
            TLog::GetLogger().Warn(QStringLiteral("Index ") + name +
                                   QStringLiteral(" is created non-unique: a unique index of "
                                                  "this database allows one NULL key only"));
        }
        QString statement = QStringLiteral("create ") +
                            (unique ? QStringLiteral("unique ") : QString()) +
                            QStringLiteral("index ") + IndexQualifiedName(name) +
                            QStringLiteral(" on ") + GetQualifiedTableName() +
                            QStringLiteral(" (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
        if (unique && UniqueIndexNulls() == UniqueNulls::ExcludeNullKeys) {
            statement += QStringLiteral(" exclude null keys");
        }
        indexSqls_.append(statement);
    }
}

// Where index names must be unique beyond one table, the table name is appended unless the name
// already ends with it. For example, "ix_name" on Orders becomes ix_name_Orders. The name is then
// cut to the field-name length, and the byte limit applies only when MaxIndexNameBytes is
// positive.
QString TTableCreator::IndexName(const QString& index, const QStringList& used) const {
    const QString table = tableInfo_->TableName();
    QString name = index;
    if (!IndexNamesPerTable() && !name.endsWith(table, Qt::CaseInsensitive)) {
        name += QLatin1Char('_') + table;
    }
    name.remove(QLatin1Char(' '));
    name = name.left(MaxFieldNameLength());
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    const int maxBytes = MaxIndexNameBytes();
    if (maxBytes > 0 && name.toUtf8().size() > maxBytes) {
        // Cut on a character, keeping room for "_" and eight hexadecimal digits of a hash of the
        // whole name, so that two long names sharing their beginning stay apart.
        const QString hash = ShortHash(name);
        name = CutToUtf8Bytes(name, maxBytes - 1 - hash.size()) + QLatin1Char('_') + hash;
    }
    // A name already used keeps all but its last three characters and gets "_" plus a random
    // number from 0 to 99, retried until unused. So the name never gets longer. For example,
    // "ix_a_Orders" may become "ix_a_Ord_42". Names of three characters or fewer are returned even
    // if already used.
    if (name.size() > 3) {
        const QString stem = name.left(name.size() - 3);
        while (used.contains(name, Qt::CaseInsensitive)) {
            name = stem + QStringLiteral("_%1").arg(QRandomGenerator::global()->bounded(100));
        }
    }
    return name;
}

// Gives the quoted name only, without a schema.
QString TTableCreator::IndexQualifiedName(const QString& name) const {
    return dialect_->QuoteName(name);
}

bool TTableCreator::Execute() {
    // Indexes are tried only when the table statement reports success. Index failures do not
    // change the result.
    const bool created = ExecuteTableOnly();
    if (created) {
        ExecuteIndexes();
    }
    return created;
}

bool TTableCreator::ExecuteTableOnly() {
    // Statements are rebuilt before every run. On an exception, AfterExecute is skipped. When the
    // kind has a note, the same error is thrown again with the note added to its message; with no
    // note, it is rethrown unchanged.
    BuildStatements();
    BeforeExecute();
    bool created = false;
    try {
        created = executor_->Execute(sql_);
    } catch (const std::exception& error) {
        const QString note = CreateTableNote();
        if (note.isEmpty()) {
            throw;
        }
        access::ThrowWithMessage(error, ExceptionMessage(error) + QLatin1Char(' ') + note);
    }
    AfterExecute();
    return created;
}

bool TTableCreator::ExecuteIndexes() {
    bool all = true;
    for (qsizetype i = 0; i < indexSqls_.size(); ++i) {
        try {
            // Execute comes first in the expression, so every index is still tried after an
            // earlier failure. Only Exception is caught and logged; other errors propagate.
            all = executor_->Execute(indexSqls_[i]) && all;
        } catch (const Exception& error) {
            all = false;
            TLog::GetLogger().Warn(QStringLiteral("Index ") + indexNames_[i] +
                                   QStringLiteral(" was not created: ") + error.Message());
        }
    }
    return all;
}

QString TTableCreator::GetSql() {
    // Without a description, the text of the last build, if any, is returned.
    if (tableInfo_ != nullptr) {
        BuildStatements();
    }
    QString text = sql_ + kCrLf;
    for (const QString& statement : indexSqls_) {
        text += statement + kCrLf;
    }
    return text;
}

QString TTableCreator::CleanName(const QString& name, int maxLength) const {
    // Quote and invalid characters are removed first; separators and wide parentheses then become
    // underscores, and only after that is the name cut and adjusted. For example, on Oracle "Order
    // Total ($)" gives ORDER_TOTAL_.
    QString result = name.trimmed();
    for (const QStringList* chars : {&quoteChars_, &invalidChars_}) {
        for (const QString& c : *chars) {
            result.remove(c);
        }
    }
    for (const QStringList* chars : {&separatorChars_, &wideParens_}) {
        for (const QString& c : *chars) {
            result.replace(c, QStringLiteral("_"));
        }
    }
    return AdjustName(result.left(maxLength));
}

QString TTableCreator::CleanTableName(const QString& name) const {
    return CleanName(name, MaxTableNameLength());
}

QString TTableCreator::CleanFieldName(const QString& name) const {
    return CleanName(name, MaxFieldNameLength());
}

QString TTableCreator::ValidateName(const QString& name, const QString& what, int maxLength) const {
    // Length is checked first. Otherwise every invalid or separator character present is listed in
    // the message. An empty result means the name passed; quote characters are not checked here.
    if (name.size() > maxLength) {
        return what + QStringLiteral(" length can not > ") + QString::number(maxLength) +
               QLatin1Char('.');
    }
    QString found;
    for (const QStringList* chars : {&invalidChars_, &separatorChars_}) {
        for (const QString& c : *chars) {
            if (name.contains(c)) {
                found += c + QLatin1Char(' ');
            }
        }
    }
    if (found.isEmpty()) {
        return QString();
    }
    return what + QStringLiteral(" can not contain char \" ") + found + QStringLiteral(" \".");
}

QString TTableCreator::ValidateTableName(const QString& name) const {
    return ValidateName(name, QStringLiteral("Table Name"), MaxTableNameLength());
}

QString TTableCreator::ValidateFieldName(const QString& name) const {
    return ValidateName(name, QStringLiteral("Field Name"), MaxFieldNameLength());
}

QString TTableCreator::ValidateIndexName(const QString& name) const {
    // Index names share the field-name length limit.
    return ValidateName(name, QStringLiteral("Index Name"), MaxFieldNameLength());
}

} // namespace tarnwell

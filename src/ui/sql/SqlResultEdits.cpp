/*
 * Decides whether a query result can be edited and turns grid edits into parameterized updates.
 * SingleSourceTable tokenizes the SQL and accepts only a select that reads one table.
 * FindEditTarget then maps the result columns onto the catalog's columns of that table and picks a
 * key. RowUpdateSql writes the update text with :p and :k placeholders, and BindGridValue fills
 * each placeholder from grid text, parsing the text of number columns. The type predicates decide
 * alignment, which cells can be edited and how an emptied cell is read.
 */
#include "ui/sql/SqlResultEdits.h"

#include "access/Param.h"
#include "access/SqlLexer.h"
#include "base/Exception.h"
#include "db/DBHelper.h"
#include "db/TableInfo.h"

#include <QRegularExpression>

namespace tarnwell {

namespace {

using access::SqlLexer;
using access::SqlToken;
using access::SqlTokenKind;

// Words that, outside brackets, make a result something other than rows of one table.
bool EndsSingleTable(const QString& word) {
    // Compared against Word(), which is lower-cased, so case is ignored. In the select list a
    // top-level "from" is caught by an earlier branch, so here "from" only rejects a second
    // top-level from after the table; "into" rejects "select ... into" before the from.
    static const QStringList words = {
        QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except"),
        QStringLiteral("minus"), QStringLiteral("group"),     QStringLiteral("having"),
        QStringLiteral("join"),  QStringLiteral("connect"),   QStringLiteral("model"),
        QStringLiteral("pivot"), QStringLiteral("unpivot"),   QStringLiteral("from"),
        QStringLiteral("into")};
    return words.contains(word);
}

// Words that may follow the table (and its alias) of a single-table select.
bool FollowsTable(const QString& word) {
    static const QStringList words = {QStringLiteral("where"),  QStringLiteral("order"),
                                      QStringLiteral("fetch"),  QStringLiteral("limit"),
                                      QStringLiteral("offset"), QStringLiteral("for")};
    return words.contains(word);
}

// A cursor over the lexer's tokens. sql_ is a reference, so a reader must not outlive the string
// it was built from. Current and Text need a token to be present; the other accessors check AtEnd
// themselves.
class TokenReader {
public:
    explicit TokenReader(const QString& sql) : sql_(sql), tokens_(SqlLexer::Tokenize(sql, true)) {}

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const SqlToken& Current() const { return tokens_[pos_]; }
    void Advance() { ++pos_; }
    QString Text() const { return sql_.mid(Current().Start, Current().Length); }
    QString Word() const {
        // Symbols, quoted names and the end all give an empty string, which matches no keyword, so
        // a quoted "from" is never taken for the keyword.
        return !AtEnd() && Current().Kind == SqlTokenKind::Identifier ? Text().toLower()
                                                                      : QString();
    }
    bool IsSymbol(QChar symbol) const {
        return !AtEnd() && Current().Kind == SqlTokenKind::Symbol && Text() == symbol;
    }
    // A name as the database stores it when written in quotes, else as written.
    std::optional<QString> Name() const {
        if (AtEnd()) {
            return std::nullopt;
        }
        if (Current().Kind == SqlTokenKind::Identifier) {
            return Text();
        }
        if (Current().Kind == SqlTokenKind::QuotedName) {
            const QString text = Text();
            // Strips the outer quotes and halves doubled ones: the token "a""b" gives a"b.
            return text.mid(1, text.size() - 2)
                .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
        return std::nullopt;
    }

private:
    const QString& sql_;
    QList<SqlToken> tokens_;
    qsizetype pos_ = 0;
};

} // namespace

// Integer, floating and decimal kinds; the model right-aligns these columns and BindGridValue
// parses their text.
bool IsGridNumberType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftFloat:
    case ftExtended:
    case ftSingle:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// Values of these types are read as bytes; IsEditableType keeps them out of editing.
bool IsGridBinaryType(TFieldType type) {
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
        return true;
    default:
        return false;
    }
}

// Needs select first, skips the select list up to a top-level from, reads [schema.]table, skips an
// optional alias, then allows only a following clause or ";". Example: "select a from s.t x where
// b in (select c from u)" gives schema s and table t, since the inner from stands at depth 1.
std::optional<SqlSourceTable> SingleSourceTable(const QString& sql) {
    TokenReader reader(sql);
    // An empty statement has no first token, so Word is empty and the check fails here.
    if (reader.Word() != QLatin1String("select")) {
        return std::nullopt;
    }
    int depth = 0;
    // The select list, up to the "from" outside brackets.
    for (reader.Advance(); !reader.AtEnd(); reader.Advance()) {
        if (reader.IsSymbol(QLatin1Char('('))) {
            ++depth;
        } else if (reader.IsSymbol(QLatin1Char(')'))) {
            --depth;
        } else if (depth == 0 && reader.Word() == QLatin1String("from")) {
            break;
        } else if (depth == 0 && EndsSingleTable(reader.Word())) {
            return std::nullopt;
        }
    }
    // No top-level from, as in a select of constants: there is no table to write to.
    if (reader.AtEnd()) {
        return std::nullopt;
    }
    reader.Advance();
    SqlSourceTable source;
    // Name fails on a bracket, so a sub-query in the from part ends here.
    const std::optional<QString> first = reader.Name();
    if (!first) {
        return std::nullopt;
    }
    reader.Advance();
    source.Table = *first;
    // With a dot the first name was the schema and the second is the table.
    if (reader.IsSymbol(QLatin1Char('.'))) {
        reader.Advance();
        const std::optional<QString> table = reader.Name();
        if (!table) {
            return std::nullopt;
        }
        reader.Advance();
        source.Schema = *first;
        source.Table = *table;
    }
    // An alias, with or without "as".
    if (reader.Word() == QLatin1String("as")) {
        reader.Advance();
    }
    // One more name that is no clause keyword is the alias: in "from t x where ...", x is skipped.
    // A join keyword is not taken as an alias and so reaches the check below.
    if (!reader.AtEnd() && !FollowsTable(reader.Word()) && reader.Name() &&
        !EndsSingleTable(reader.Word())) {
        reader.Advance();
    }
    // Only a following clause or ";" may come next; a comma, as in "from a, b", gives nothing.
    if (!reader.AtEnd() && !FollowsTable(reader.Word()) && !reader.IsSymbol(QLatin1Char(';'))) {
        return std::nullopt;
    }
    // The rest of the statement may still hold a top-level grouping or set operator, which also
    // makes the rows not those of one table.
    for (depth = 0; !reader.AtEnd(); reader.Advance()) {
        if (reader.IsSymbol(QLatin1Char('('))) {
            ++depth;
        } else if (reader.IsSymbol(QLatin1Char(')'))) {
            --depth;
        } else if (reader.IsSymbol(QLatin1Char(';'))) {
            // A second statement after the first is not this result's.
            reader.Advance();
            // Only a trailing ";" with nothing after it keeps the result: "select * from t; delete
            // from t" gives nothing.
            return reader.AtEnd() ? std::optional(source) : std::nullopt;
        } else if (depth == 0 && EndsSingleTable(reader.Word())) {
            return std::nullopt;
        }
    }
    return source;
}

// Exactly one of Target and Reason is filled: Reason stays empty whenever a Target is returned. An
// empty column list in info means the catalog did not find the table.
SqlEditTargetOrReason FindEditTarget(const SqlSourceTable& source, const QStringList& resultColumns,
                                     const TTableInfo& info, const QStringList& uniqueColumns) {
    SqlEditTargetOrReason outcome;
    if (info.Columns().isEmpty()) {
        outcome.Reason = QStringLiteral("Read only: table ") + source.Table +
                         QStringLiteral(" was not found in the catalog.");
        return outcome;
    }
    SqlEditTarget target;
    target.Schema = info.Schema();
    target.Table = info.TableName();
    for (const QString& column : resultColumns) {
        const qsizetype at = info.IndexOfColumn(column);
        // A result column that matches no table column, or one already taken by an earlier result
        // column (the same column selected twice), makes the result read-only.
        if (at < 0 || target.TableColumns.contains(info.Columns()[at])) {
            outcome.Reason = QStringLiteral("Read only: column ") + column +
                             QStringLiteral(" is not a column of ") + target.Table +
                             QStringLiteral(".");
            return outcome;
        }
        // The catalog's spelling is kept, so the update names each column as it is stored.
        target.TableColumns.append(info.Columns()[at]);
    }
    QStringList key;
    for (const QString& column : info.Columns()) {
        // Primary-key columns, in the table's column order.
        if (info.IsPrimaryKey(column)) {
            key.append(column);
        }
    }
    if (key.isEmpty() && !uniqueColumns.isEmpty()) {
        // Only the first entry of uniqueColumns is taken, as a one-column key.
        key.append(uniqueColumns.constFirst());
    }
    if (key.isEmpty()) {
        outcome.Reason = QStringLiteral("Read only: ") + target.Table +
                         QStringLiteral(" has no primary key or unique index.");
        return outcome;
    }
    for (const QString& column : key) {
        // KeyColumns holds result-column positions: a result (name, id) with key id gives
        // KeyColumns {1}.
        const qsizetype at = target.TableColumns.indexOf(column);
        if (at < 0) {
            outcome.Reason = QStringLiteral("Read only: the key column ") + column +
                             QStringLiteral(" is not in the result.");
            return outcome;
        }
        target.KeyColumns.append(static_cast<int>(at));
    }
    outcome.Target = std::move(target);
    return outcome;
}

// Changed is a std::map, so columns come in ascending result-column order, and ApplyEdits binds
// p0, p1 ... in that same order. Example: changes at columns 2 and 0 with key column 1 give
// "update T set c0 = :p0, c2 = :p1 where c1 = :k0", with the names quoted. ApplyEdits skips edits
// with no change, so the set list is never empty there.
QString RowUpdateSql(const TDBHelper& helper, const SqlEditTarget& target, const SqlRowEdit& edit) {
    QString sql = QStringLiteral("update ") + helper.QualifiedName(target.Schema, target.Table) +
                  QStringLiteral(" set ");
    int index = 0;
    for (const auto& [column, value] : edit.Changed) {
        if (index > 0) {
            sql += QStringLiteral(", ");
        }
        sql += helper.QuoteName(target.TableColumns.at(column)) + QStringLiteral(" = :p") +
               QString::number(index++);
    }
    sql += QStringLiteral(" where ");
    for (int i = 0; i < target.KeyColumns.size(); ++i) {
        if (i > 0) {
            sql += QStringLiteral(" and ");
        }
        sql += helper.QuoteName(target.TableColumns.at(target.KeyColumns[i])) +
               QStringLiteral(" = :k") + QString::number(i);
    }
    return sql;
}

bool IsEditableType(TFieldType type) {
    // Every known type that is not binary, so numbers and dates are edited as their text too.
    return type != ftUnknown && !IsGridBinaryType(type);
}

// For these an emptied cell stays the empty text; for other columns setData turns it into NULL.
bool IsTextType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}

void BindGridValue(access::Param& param, TFieldType type, const QVariant& value,
                   const QString& column) {
    // Starts from a cleared parameter; a null value only sets the column's type and gives no
    // value.
    param.Clear();
    if (value.isNull()) {
        param.SetDataType(type);
        return;
    }
    const QString text = value.toString();
    // Each type that is not a number, dates included, is bound as its text.
    if (!IsGridNumberType(type)) {
        param.SetAsWideString(text);
        return;
    }
    // Surrounding blanks are ignored, so " 12 " is accepted.
    const QString number = text.trimmed();
    // Optional sign, then digits with an optional point and fraction or a point with digits, then
    // an optional exponent: "12", "-3.", ".5" and "1e-3" pass, while "1,5", "0x1F" and the empty
    // text fail.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(number).hasMatch()) {
        throw Exception(QStringLiteral("Invalid number \"") + text +
                        QStringLiteral("\" for column ") + column);
    }
    bool ok = false;
    // A whole number that fits in 64 bits is bound as an integer even for a float column; "12.0"
    // or "1e3" fail toLongLong and go on below.
    const qint64 integer = number.toLongLong(&ok);
    if (ok) {
        param.SetAsLargeInt(integer);
    } else if (type == ftFloat || type == ftSingle || type == ftExtended) {
        param.SetAsFloat(number.toDouble());
    } else {
        // Exact decimal text: a long number never passes through a double.
        param.SetAsDecimal(number);
    }
}

} // namespace tarnwell

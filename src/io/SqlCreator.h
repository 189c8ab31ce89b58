#pragma once

#include "access/FieldType.h"
#include "base/ClassRegistry.h"
#include "formats/NumberFormatParser.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class TDBHelper;
class TTableStruct;

// The SQL text that stands for one column's value in a script statement.
struct SqlLiteral {
    QString Text;
    // Text replaces the column's whole value expression (a date conversion around the
    // parameter), not only the parameter.
    bool WholeExpression = false;
};

// Turns a destination table structure into the statements that load one row (insert, update by
// key, upsert, plus truncate and delete), names one parameter per column and decides how each
// column's value enters the statement. For scripts it also renders values as SQL literals.
class TSqlCreator : public TObject {
public:
    TSqlCreator();
    ~TSqlCreator() override;

    // Keeps the structure (not owned) and takes the dialect of its database kind.
    void SetTableStruct(TTableStruct* structure);
    TTableStruct* TableStruct() const { return struct_; }
    const TDBHelper& Dialect() const { return *dialect_; }
    // Columns given as numeric by the source (script output of untyped destinations).
    void SetExplicitNumericFields(const QStringList& names) { explicitNumeric_ = names; }

    // Parameter names, column groups, number-format cache and value expressions, in this order.
    void Prepare();
    // Prepare, then the statement of the load type: update, upsert or insert.
    QString BuildStatement();
    QString BuildInsertWithParams();
    // After Prepare: one insert of `rows` rows whose parameters are named by row and column
    // (":r<row>c<column>"), so that parameter r * ColumnCount() + i is column i of row r.
    QString BuildMultiRowInsert(int rows) const;
    QString BuildTruncate() const;
    QString BuildDelete() const;
    QString GetQualifiedTableName() const;

    int ColumnCount() const { return static_cast<int>(paramNames_.size()); }
    const QString& ParamNameOf(int column) const { return paramNames_[column]; }
    TFieldType GetFieldType(int column) const;
    bool HasLobFields() const { return !lobColumns_.isEmpty(); }
    bool HasBinaryLob() const { return binaryLob_; }
    bool HasDestType(const QString& typeName) const;
    // Indexes of the update key's columns among the columns, in key order; raises when the key
    // is empty or one of its names is no column, since an update without its key would rewrite
    // every row of the table.
    QList<int> KeyColumns() const;
    // Key columns of an update or upsert (none for an insert), after the same checks.
    QList<int> KeyColumnsOfLoad() const;
    // A row whose key column is NULL matches no row: it is refused with this reason.
    static void RefuseNullKey(const QString& column);
    // The column has a null text and the value equals it (case ignored).
    bool MatchesNullText(const QString& column, const QString& value) const;
    // The same for column i, from the texts Prepare noted (no lookup by name per value).
    bool MatchesNullText(int column, const QString& value) const;
    bool HasNullText(int column) const { return !nullTexts_[column].isEmpty(); }
    // Texts that stand for no date: empty, "-", "--", "null", "N/A" (any case), the zero dates.
    static bool IsDateNullToken(const QString& text);
    // The value converted by the date parser with column i's date format, in the form the
    // destination keeps exactly: an offset kept where the column keeps one (or refused where no
    // format accounts for it), a fraction cut to the digits the destination keeps, "infinity",
    // "-infinity" and BC dates passed on where the destination holds them. Raises for a value
    // the column cannot keep.
    QString ConvertDateValue(int column, const QString& value);
    // The same for a value the source held as a date or time (a typed column), already in ISO
    // form: no date format is needed to read it.
    QString ConvertTypedDateValue(int column, const QString& isoValue);

    // Value rules of the destination, alike for the database writer and the script.
    // Raises for a text value the destination cannot keep (U+0000 where texts cannot hold it).
    void CheckText(QStringView text) const;
    // Raises unless the destination keeps, in a text column, bytes that are no UTF-8.
    void CheckBytesInText() const;
    // The double of a floating-point number text; "inf", "infinity" and "nan" (any case, with a
    // sign) give the infinities and NaN. Raises for a text that is no number and for a value the
    // destination cannot keep.
    double ReadFloat(const QString& number) const;
    // A plain decimal number text with any exponent written out ("1.5e3" gives "1500"). Raises
    // where the destination keeps fewer digits than the number needs.
    QString ExactDecimal(int column, const QString& number) const;
    // The number text by the column's number format, detected from its first value.
    QString ParseNumber(int column, const QString& value, const QString& target);
    // A value of column i arrived as a number, not as text: a column whose format is not known
    // yet takes the plain format its text would have given it. False when the column has
    // another format, by which the value's text is to be read.
    bool NotePlainNumber(int column);
    // The value of a boolean column, read alike by every writer (see
    // TNumberFormatParser::ReadBoolean): nothing for NULL.
    std::optional<bool> ReadBoolean(const QString& value) const {
        return numberParser_.ReadBoolean(value);
    }

    // The SQL literal of a value of a column; NULL when value is nothing.
    SqlLiteral LiteralOf(int column, const std::optional<QString>& value);
    // Replaces the parameter of column in the statement by the literal of value.
    virtual QString SetValue(const QString& statement, int column, const QString& value);

    // A statement whose parameters are replaced by literals in one pass, so that a value holding
    // another parameter's name stays inside its own quotes.
    class Template {
    public:
        Template() = default;
        Template(const TSqlCreator& creator, const QString& statement);
        // literals[i] for column i; a column without a literal becomes null.
        QString Fill(const QList<SqlLiteral>& literals) const;
        // Only the listed column replaced, every other marker kept.
        QString FillOne(int column, const SqlLiteral& literal) const;

    private:
        struct Marker {
            int Column;
            qsizetype Start;     // ':' of the parameter
            qsizetype End;       // after the parameter name
            qsizetype ExprStart; // the whole value expression, when it surrounds the marker
            qsizetype ExprEnd;
        };
        // literalFor(column) gives the literal of a column, or nothing to keep its marker.
        template <class TLiteralFor> QString Substitute(TLiteralFor literalFor) const;

        QString text_;
        std::vector<Marker> markers_;
    };

private:
    // Boolean columns are text columns that SetValue recognises by their type.
    enum class Group { Text, Boolean, Date, Numeric, Lob };

    void BuildParamNames();
    void BuildGroups();
    void BuildExpressions();
    // The value expression of each column around the given parameter references.
    QStringList ValueExpressions(const QStringList& params) const;
    QString InsertStatement(const QStringList& values) const;
    // The insert of the given row list, "(...),(...)".
    QString InsertOfRows(const QString& rows) const;
    QString UpdateStatement() const;

    TTableStruct* struct_ = nullptr;
    std::unique_ptr<TDBHelper> dialect_;
    TNumberFormatParser numberParser_;
    QStringList explicitNumeric_;
    QStringList paramNames_;
    QStringList dateColumns_;
    QStringList numericColumns_;
    QStringList lobColumns_;
    std::vector<Group> groups_;
    // Each column's field type, read once: the values of every row look at it.
    std::vector<TFieldType> fieldTypes_;
    QStringList expressions_;
    std::vector<TNumberFormat> numberFormats_;
    // Per column, noted by Prepare: its null text and its date format.
    QStringList nullTexts_;
    QStringList dateFormats_;
    // Also noted by Prepare: the dialect's current-date function in lower case, and whether
    // booleans are written as True/False (PostgreSQL) rather than 1/0.
    QString currentDate_;
    bool postgresBooleans_ = false;
    bool binaryLob_ = false;
    // Columns whose dropped offsets were already reported in the log.
    std::vector<char> offsetWarned_;
    // Per column: the digits of a decimal it keeps (see TDBHelper::DecimalDigitsKept).
    std::vector<int> decimalDigits_;
    // The value of a column given its wall-clock time and the offset it was written with.
    QString ApplyOffset(int column, const QString& original, const QString& wallClock,
                        const QString& offset);
    // The fraction cut to the digits the destination keeps.
    QString CutFraction(QString iso) const;
};

} // namespace tarnwell

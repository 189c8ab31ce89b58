#pragma once

#include "access/FieldType.h"
#include "base/AppSettings.h"
#include "base/ClassRegistry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access

// The SQL dialect of a database kind: quoting, escaping, upserts, date functions, row limits
// and the alive check. Dialect objects have no state. The base holds neutral answers.
class TDBHelper : public TObject {
public:
    virtual QString ClassName() const { return QStringLiteral("TDBHelper"); }

    virtual QString QuoteName(const QString& name) const { return name; }
    virtual QString EscapeString(const QString& text) const;
    virtual bool UseTransaction() const { return true; }
    // Rows per commit: the "CommitRows" setting, 1000 unless config.ini says otherwise.
    virtual int GetCommitInterval() const { return AppSettings::CommitRows(); }
    // The parameters one insert statement of several rows may carry, for a database whose driver
    // runs an array of parameter rows as one round trip per row; 0 where arrays are sent whole.
    virtual int MultiRowInsertParams() const { return 0; }
    // Whether inserts of rows go through the database's bulk copy (a link of its own beside the
    // connection) where the values allow it.
    virtual bool LoadsByCopy() const { return false; }
    // values[i] is the SQL value text (a literal or a parameter marker) of columns[i] and
    // types[i] its destination type text (types may be empty where a dialect needs none); every
    // key column must be one of the columns, and together they name the rows a row replaces.
    virtual QString GetUpsertSql(const QString& schema, const QString& table,
                                 const QStringList& values, const QStringList& columns,
                                 const QStringList& keyColumns, const QStringList& types) const = 0;
    // Whether the upsert names a primary key or unique index of exactly the key columns, which
    // the table must then have.
    virtual bool UpsertNeedsUniqueKey() const { return false; }
    virtual QString GetParamName(const QString& name) const { return QLatin1Char(':') + name; }
    virtual QString GetParamRef(const QString& name) const { return QLatin1Char(':') + name; }
    virtual QString GetCurrentDateFunction() const { return QString(); }
    virtual bool NeedStringToDateFunction() const = 0;
    virtual QString GetStringToDateFunction(TFieldType fieldType) const;
    // The string-to-date conversion (function, text and format) made a value of the column's
    // type, where the function's result is of another type; unchanged by default.
    virtual QString ToColumnDateType(const QString& conversion, TFieldType /*fieldType*/) const {
        return conversion;
    }
    virtual QString GetTestQuery() const { return QString(); }
    // A select text (a query of the user, or any statement that returns rows) limited to its
    // first rows.
    virtual QString LimitRows(const QString& selectText, int /*rows*/) const { return selectText; }
    // All columns of the table, limited to its first rows: the table's name decides the text, not
    // what its letters spell. By default LimitRows of "select * from " and the qualified name.
    virtual QString LimitTableRows(const QString& schema, const QString& table, int rows) const;
    virtual QString GetDateToCharExpr(const QString& column, const QString& format) const;
    virtual QString GetNumberToCharExpr(const QString& column, const QString& format) const;
    virtual QString GetBlobTypeName() const { return QStringLiteral("BLOB"); }
    virtual QString GetClobTypeName() const { return QStringLiteral("CLOB"); }
    virtual bool CanUseLoader(const access::Connection& connection) const;
    virtual bool CanUseRecordCount(const access::Connection& connection,
                                   const QString& selectText) const;
    // name=type pairs a dialect may adjust before a table is created.
    virtual void AdjustColumnTypes(QStringList& /*columnTypes*/) const {}
    // The most UTF-8 bytes of a table or column name that a server of the version (its version
    // text) keeps; 0 when the kind sets no limit. A longer name is cut or refused by the server.
    virtual int MaxNameBytes(const QString& /*serverVersion*/) const { return 0; }

    // Why a name cannot be given to the server as it is ("The destination table name ... is 70
    // bytes long; ..."), empty when it can.
    QString NameLengthError(const QString& what, const QString& name,
                            const QString& serverVersion) const;

    // The values the database's columns keep beyond the plain ones. A value the database would
    // cut, round or turn into another is refused with its row instead; the answers hold for the
    // columns as loaded by parameters and by script alike.
    // A text column keeps the character U+0000.
    virtual bool HoldsNulInText() const { return false; }
    // A text loaded by parameters keeps a leading U+FEFF (a driver may take it for a byte-order
    // mark and drop it).
    virtual bool KeepsLeadingFeff() const { return true; }
    // A text column keeps bytes that are no UTF-8 as they are.
    virtual bool HoldsBytesInText() const { return false; }
    // A floating-point column keeps positive and negative infinity, and NaN.
    virtual bool HoldsInfinity() const { return false; }
    virtual bool HoldsNaN() const { return false; }
    // A date or time-stamp column keeps "infinity", "-infinity" and dates before the year 1
    // ("... BC").
    virtual bool HoldsInfiniteAndBcDates() const { return false; }
    // A date column keeps the offset of a value written with one (dates are kept as text).
    virtual bool DatesKeepOffsets() const { return false; }
    // The SQL literal of an infinity or NaN in a floating-point column; empty where none.
    virtual QString SpecialFloatLiteral(double /*value*/) const { return QString(); }
    // The significant digits a column of the declared type keeps of a decimal number whatever
    // it declares; 0 when it keeps what it declares (the database then refuses a number beyond
    // that itself).
    virtual int DecimalDigitsKept(const QString& /*declaredType*/) const { return 0; }
    // A decimal literal with more digits than a double keeps is written as a text in a script,
    // because the database would read the bare number as a double whatever the column.
    virtual bool QuotesLongDecimals() const { return false; }
    // Digits of a second's fraction a time-stamp column keeps at most; the database would round
    // more into the next second (and day), so they are cut to this many before.
    virtual int FractionDigitsKept() const { return 9; }
    // The SQL literal of a binary value in a script: hexadecimal digits in the database's own
    // binary form.
    virtual QString BinaryLiteral(const QByteArray& bytes) const;

    // Where the kind's driver turns dates it has no form for into other dates (PostgreSQL's
    // "infinity", "-infinity" and BC dates become today's or AD dates, even when asked for
    // text) and writes a uuid in capitals, a reader asks the server for the text of its date
    // and uuid columns. A select (one statement)
    // that returns the columns of selectText and no row; empty where the driver keeps every date.
    virtual QString ColumnsOnlySelect(const QString& /*selectText*/) const { return QString(); }
    // selectText's columns under their own names (names, in order), those whose serverText is
    // true as the text the server writes of their value.
    virtual QString SelectWithServerText(const QString& selectText, const QStringList& /*names*/,
                                         const QList<bool>& /*serverText*/) const {
        return selectText;
    }

    // The quoted table, preceded by the quoted schema and "." when the schema is not empty.
    QString QualifiedName(const QString& schema, const QString& table) const;
    // QuoteName of each name, joined with "," and no blanks.
    QString QuotedNameList(const QStringList& names) const;

protected:
    // The indexes of the upsert key columns among the columns, in key order (each an exact
    // match first, then one without regard to case); raises when there is no key, a key is not
    // a column or is named twice, or the lists differ in length, so that no statement is built
    // around a missing key.
    static QList<qsizetype> UpsertKeyIndexes(const QStringList& values, const QStringList& columns,
                                             const QStringList& keyColumns);
    // INSERT ... ON CONFLICT (keys) DO UPDATE SET c=<excluded>.c for every other column, or DO
    // NOTHING when the keys are the only columns; excluded names the row that was refused.
    QString OnConflictUpsertSql(const QString& schema, const QString& table,
                                const QStringList& values, const QStringList& columns,
                                const QStringList& keyColumns, const QString& excluded) const;
};

// Encloses a name in double quotes with inner double quotes doubled; a name that already is
// exactly one well-formed quoted identifier is kept as it is.
QString QuoteIdentifier(const QString& name);

} // namespace tarnwell

#pragma once

#include "access/DbValue.h"
#include "access/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <variant>

namespace tarnwell::access {

// One named parameter of a query. Setting a value also sets the data type that goes with it;
// setting only the data type leaves the value NULL of that type, which is how a typed NULL is
// bound.
class Param {
public:
    // A decimal number kept as its exact text ("-12345678901234567.89"): it never passes through
    // a double.
    struct Decimal {
        QString Text;
        int Precision = 0; // number of digits
        int Scale = 0;     // digits after the point
    };
    using TValue = std::variant<std::monostate, QString, qint32, qint64, double, bool, Decimal,
                                SqlTimeStamp, QByteArray>;

    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    const TValue& Value() const { return value_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

    // NULL; the data type stays.
    void Clear() { value_ = std::monostate(); }
    // The data type and value of another parameter; the name stays.
    void AssignValue(const Param& other) {
        dataType_ = other.dataType_;
        value_ = other.value_;
    }
    // NULL of this type.
    void SetDataType(TFieldType type);

    void SetAsString(const QString& value);     // ftString
    void SetAsWideString(const QString& value); // ftWideString
    void SetAsInteger(qint32 value);            // ftInteger
    void SetAsLargeInt(qint64 value);           // ftLargeint
    void SetAsFloat(double value);              // ftFloat
    // ftFMTBcd; the text is an optional sign, digits and an optional point with digits. Any other
    // text raises "'<text>' is not a valid decimal number".
    void SetAsDecimal(const QString& value);
    void SetAsBoolean(bool value);                     // ftBoolean
    void SetAsDateTime(const QDateTime& value);        // ftDateTime, wall clock, milliseconds kept
    void SetAsSqlTimeStamp(const SqlTimeStamp& value); // ftTimeStamp, nanoseconds kept
    // A large object of the given type: binary for ftBlob, ftGraphic, ftOraBlob, ftVarBytes and
    // ftBytes; text for ftMemo, ftFmtMemo and ftOraClob (bytes in UTF-8, the system code page)
    // and for ftWideMemo (bytes in UTF-16 little-endian).
    void LoadFromBytes(const QByteArray& bytes, TFieldType lobType);

    // The value as text for transports that bind a type as text (decimal, wide memo, ...).
    QString TextValue() const;

private:
    QString name_;
    TFieldType dataType_ = ftUnknown;
    TValue value_;
};

} // namespace tarnwell::access

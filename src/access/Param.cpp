/*
 * Stores a query parameter's value together with its field type: each setter writes the matching
 * TFieldType and one alternative of the value variant, and TextValue turns whichever alternative
 * is held back into text. SetAsDecimal checks the text and counts its digits first, so a stored
 * ftFMTBcd value always has a precision of at least one. For byte values the stored data type
 * picks the decoding.
 */
#include "access/Param.h"

#include "base/Exception.h"

#include <QStringDecoder>

namespace tarnwell::access {

void Param::SetDataType(TFieldType type) {
    dataType_ = type;
    // The old value is dropped so the parameter binds as a NULL of the new type.
    value_ = std::monostate();
}

void Param::SetAsString(const QString& value) {
    dataType_ = ftString;
    value_ = value;
}

void Param::SetAsWideString(const QString& value) {
    dataType_ = ftWideString;
    value_ = value;
}

void Param::SetAsInteger(qint32 value) {
    dataType_ = ftInteger;
    value_ = value;
}

void Param::SetAsLargeInt(qint64 value) {
    dataType_ = ftLargeint;
    value_ = value;
}

void Param::SetAsFloat(double value) {
    dataType_ = ftFloat;
    value_ = value;
}

void Param::SetAsDecimal(const QString& value) {
    Decimal decimal;
    const QString text = value.trimmed();
    qsizetype pos = 0;
    // Example: " -12.50" trims to "-12.50"; the sign is skipped, the four digits give Precision 4
    // and the two after the point give Scale 2.
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        ++pos;
    }
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            ++decimal.Precision;
            decimal.Scale += point ? 1 : 0;
        } else {
            // A second point, a letter or a sign after the start zeroes Precision, which leads to
            // the exception below; text with no digits at all ("", "-", ".") also ends at zero.
            decimal.Precision = 0;
            break;
        }
    }
    if (decimal.Precision == 0) {
        throw Exception(QStringLiteral("'%1' is not a valid decimal number").arg(value));
    }
    // The trimmed text is kept, sign included, so TextValue returns it digit for digit.
    decimal.Text = text;
    dataType_ = ftFMTBcd;
    value_ = std::move(decimal);
}

void Param::SetAsBoolean(bool value) {
    dataType_ = ftBoolean;
    value_ = value;
}

void Param::SetAsDateTime(const QDateTime& value) {
    dataType_ = ftDateTime;
    value_ = SqlTimeStamp::FromDateTime(value);
}

void Param::SetAsSqlTimeStamp(const SqlTimeStamp& value) {
    dataType_ = ftTimeStamp;
    value_ = value;
}

void Param::LoadFromBytes(const QByteArray& bytes, TFieldType lobType) {
    dataType_ = lobType;
    value_ = bytes;
}

QString Param::TextValue() const {
    struct Visitor {
        TFieldType type;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& value) const { return value; }
        QString operator()(qint32 value) const { return QString::number(value); }
        QString operator()(qint64 value) const { return QString::number(value); }
        QString operator()(double value) const {
            CellView cell;
            cell.CellKind = CellView::Kind::Float;
            cell.Float = value;
            return cell.ToText();
        }
        QString operator()(bool value) const {
            return value ? QStringLiteral("1") : QStringLiteral("0");
        }
        QString operator()(const Decimal& value) const { return value.Text; }
        QString operator()(const SqlTimeStamp& value) const { return value.ToText(); }
        QString operator()(const QByteArray& value) const {
            // A QByteArray alone cannot tell wide memo from other bytes, so the visitor carries
            // the data type: UTF-16 little-endian for ftWideMemo, UTF-8 for every other type.
            if (type == ftWideMemo) {
                QStringDecoder decoder(QStringConverter::Utf16LE);
                return decoder.decode(value);
            }
            return QString::fromUtf8(value);
        }
    };
    return std::visit(Visitor{dataType_}, value_);
}

} // namespace tarnwell::access

#pragma once

#include "access/FieldType.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tarnwell::access {

// A date and time as the database holds it, without time zone. Fractions are nanoseconds
// (0..999,999,999), so every fractional precision up to 9 digits survives exactly. A time of day
// alone has Year, Month and Day 0; the all-zero value stands for an SQL NULL.
struct SqlTimeStamp {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Fractions = 0;

    bool operator==(const SqlTimeStamp&) const = default;

    // A wall-clock date-time; milliseconds and below become Fractions.
    static SqlTimeStamp FromDateTime(const QDateTime& value);
    // The same wall-clock value held as UTC, so no daylight-saving gap can move it. A value
    // without a date (time only, or the all-zero NULL) lies on 1899-12-30, the zero date-time.
    QDateTime ToDateTime() const;
    // "yyyy-mm-dd hh:mm:ss", then "." and the fraction digits without trailing zeros when the
    // fraction is not 0.
    QString ToText() const;
    // Number of fraction digits needed to write Fractions exactly (0, 3, 6 or 9).
    int FractionDigits() const;
};

// A time stamp with the offset from UTC at which it was taken. Both offset fields carry the sign
// of the offset: -05:30 is TimeZoneHour -5, TimeZoneMinute -30.
struct SqlTimeStampOffset : SqlTimeStamp {
    int TimeZoneHour = 0;
    int TimeZoneMinute = 0;

    bool operator==(const SqlTimeStampOffset&) const = default;

    // The time stamp text followed by "+hh:mm" or "-hh:mm".
    QString ToText() const;
};

// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.fffffffff]]" ("T" may stand for the blank), or
// "hh:mm[:ss[.f]]", each optionally followed by "Z" or an offset "+hh", "+hhmm" or "+hh:mm".
// Nothing when the text is none of these. hasOffset tells whether an offset was written.
std::optional<SqlTimeStampOffset> ParseSqlTimeStamp(QStringView text, bool* hasOffset = nullptr);

// One value of the current row, as a transport hands it out: a view into the transport's own
// buffers (valid until the cursor moves), so reading a row allocates nothing until a caller
// asks for a text or bytes. All conversions of values live here, so every transport renders
// alike.
struct CellView {
    enum class Kind {
        Null,
        Integer,
        Float,
        Boolean,
        Text,
        Utf8,
        Bytes,
        Date,
        Time,
        TimeStamp,
        TimeStampOffset
    };

    Kind CellKind = Kind::Null;
    qint64 Integer = 0;
    double Float = 0;
    QStringView Text;     // Kind::Text
    QByteArrayView Bytes; // Kind::Utf8 (UTF-8 text) and Kind::Bytes
    SqlTimeStampOffset Stamp;

    bool IsNull() const { return CellKind == Kind::Null; }

    // The empty text for NULL; integers in decimal; floating-point numbers in the shortest form
    // that reads back to the same double, without exponent below 1e21; booleans "True"/"False";
    // bytes as UTF-8; dates "yyyy-mm-dd", times "hh:mm:ss", time stamps as SqlTimeStamp::ToText.
    QString ToText() const;
    // NULL gives 0; a floating-point value is rounded; a text must hold a number.
    std::optional<qint64> ToInt64() const;
    std::optional<double> ToDouble() const;
    // A text is "true"/"false" in any case or a number (non-zero is true).
    std::optional<bool> ToBoolean() const;
    // Bytes as they are; any other value as the UTF-8 of its text.
    QByteArray ToBytes() const;
    // NULL gives the all-zero value; a text must hold a date, a time or a time stamp.
    std::optional<SqlTimeStampOffset> ToTimeStamp() const;
};

// The value of a date or time column (type ftDate, ftTime, ftTimeStampOffset, or a time stamp
// for the others) given as text: a cell of the type's kind when the text is an ISO value, else a
// text cell ("infinity", a BC date), which the caller judges as a text.
CellView DateCellOfText(QStringView text, TFieldType type);

} // namespace tarnwell::access

#pragma once

#include <optional>
#include <QString>
#include <QStringView>
#include <vector>

namespace tarnwell {

// A date format compiled once into the elements a value is read by, so that each value is read
// without looking at the format text again. Formats are the vocabulary's names or Oracle/DB2
// format strings, letters in any case: YYYY, YY (RRRR, RR), MONTH, MON, MM, DD, DY, DAY, HH24,
// HH12, HH, MI, SS, runs of F (fff, FF3), AM/PM (A.M./P.M.), TZR, TZH:TZM, TZH, TZM, T, Z, GMT,
// UTC, quoted literals, blanks and punctuation. Punctuation stands for any punctuation, as in the
// databases' own conversion functions.
class DateLayout {
public:
    explicit DateLayout(QStringView format);

    // False when the format holds a letter that is no element.
    bool IsValid() const { return valid_; }

    // The value as ISO text: "yyyy-mm-dd hh:mm:ss" followed by "." and the fraction digits the
    // value had, "yyyy-mm-dd" without time elements, "hh:mm:ss" without date elements. The
    // wall-clock time is kept and an offset left out; two-digit years are taken within 50 years
    // of the current year. Nothing when the value does not fit the layout or is no valid date.
    std::optional<QString> ToIsoText(QStringView value) const;

private:
    enum class ElementKind : unsigned char {
        Spaces,
        Literal,
        Year4,
        Year2,
        MonthName,
        Month,
        Day,
        DayName,
        Hour,
        Minute,
        Second,
        Fraction,
        Meridiem,
        Offset,
        OffsetHour,
        OffsetMinute,
        IsoSeparator,
        OptionalZ,
        Punctuation,
        Digit,
    };
    struct Element {
        ElementKind Kind;
        QString Text; // Literal: the text; Digit: the digit
    };

    std::vector<Element> elements_;
    bool valid_ = true;
};

} // namespace tarnwell

/*
 * Compiles a date format into a list of elements once, in the DateLayout constructor, and then
 * reads each value against that list with ToIsoText. A TextCursor walks the value and consumes one
 * element at a time, filling a DateFields record. IsoTextOf then checks the collected fields for
 * range and validity and writes them out as ISO text. If the format holds an unknown letter, the
 * constructor sets valid_ to false, and every later call to ToIsoText returns nothing.
 */
#include "formats/DateLayout.h"

#include "formats/ValueTextHelpers.h"

#include <array>
#include <QDate>
#include <string_view>

namespace tarnwell {

namespace {

// Each entry is matched both whole and by its first three letters.
constexpr std::array<std::u16string_view, 12> kMonthNames = {
    u"january", u"february", u"march",     u"april",   u"may",      u"june",
    u"july",    u"august",   u"september", u"october", u"november", u"december"};

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsLetter(QChar c) {
    return c.isLetter();
}

// Dots count as designator characters, so "A.M." is read as one run. Any letters or punctuation
// that follow without a blank become part of the same run.
bool IsDesignatorChar(QChar c) {
    return !IsAsciiDigit(c) && !IsBlankOrControlChar(c);
}

// The month of an English name: the three-letter abbreviation, the full name or "sept".
int MonthOfName(QStringView name) {
    // "sep" matches through the abbreviation. Anything unmatched, including an empty run, returns
    // 0, and ToIsoText treats 0 as a failure.
    for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        const QStringView full(kMonthNames[m].data(),
                               static_cast<qsizetype>(kMonthNames[m].size()));
        if (name.compare(full.first(3), Qt::CaseInsensitive) == 0 ||
            name.compare(full, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(m) + 1;
        }
    }
    return name.compare(u"sept", Qt::CaseInsensitive) == 0 ? 9 : 0;
}

// A year of two digits: the one within 50 years of the current year.
int FullYear(int twoDigits) {
    // Suppose the current year ends in 30. Then 95 goes to the previous century, because it would
    // be more than 50 years ahead. Exactly 50 years ahead is kept. Suppose instead the current
    // year ends in 70. Then 10 goes to the next century, because it would be 50 or more years
    // behind.
    const int current = QDate::currentDate().year();
    int year = current - current % 100 + twoDigits;
    if (year > current + 50) {
        year -= 100;
    } else if (year <= current - 50) {
        year += 100;
    }
    return year;
}

// The fields read from one value; -1 where the value had none.
struct DateFields {
    int Year = -1;
    int Month = -1;
    int Day = -1;
    int Hour = -1;
    int Minute = -1;
    int Second = -1;
    // 0 means the value had no designator.
    int Meridiem = 0; // 1 AM, 2 PM
    bool TwoDigitYear = false;
    // Points into the value given to ToIsoText and is only valid during that call. IsoTextOf
    // copies it into the result.
    QStringView Fraction;
};

// Walks a value from left to right.
class TextCursor {
public:
    explicit TextCursor(QStringView value) : value_(value) {}

    bool AtEnd() const { return at_ >= value_.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : value_[at_]; }
    void Skip() { ++at_; }

    void SkipSpaces() {
        while (!AtEnd() && IsBlankOrControlChar(value_[at_])) {
            ++at_;
        }
    }

    // Reads greedily up to `most` digits, so "123" with most 2 yields 12 and leaves "3". With
    // fewer than `least` digits the cursor does not move. When no digit is read, `out` is left
    // unchanged, so the field keeps -1.
    bool Digits(qsizetype least, qsizetype most, int& out) {
        qsizetype n = 0;
        int number = 0;
        while (n < most && at_ + n < value_.size() && IsAsciiDigit(value_[at_ + n])) {
            number = number * 10 + (value_[at_ + n].unicode() - u'0');
            ++n;
        }
        if (n < least) {
            return false;
        }
        at_ += n;
        if (n > 0) {
            out = number;
        }
        return true;
    }

    // May return an empty view when the current character does not belong.
    QStringView Run(bool (*belongs)(QChar)) {
        const qsizetype start = at_;
        while (!AtEnd() && belongs(value_[at_])) {
            ++at_;
        }
        return value_.sliced(start, at_ - start);
    }

    bool Literal(QStringView text) {
        if (!value_.sliced(at_).startsWith(text, Qt::CaseInsensitive)) {
            return false;
        }
        at_ += text.size();
        return true;
    }

    // [+|-]hh[[:]mm]
    bool Offset(bool withMinutes) {
        if (Peek() == u'+' || Peek() == u'-') {
            Skip();
        }
        int ignored = 0;
        if (!Digits(1, 2, ignored)) {
            return false;
        }
        if (withMinutes) {
            if (Peek() == u':') {
                Skip();
            }
            // The result is ignored because a minimum of zero digits always succeeds.
            Digits(0, 2, ignored);
        }
        return true;
    }

private:
    QStringView value_;
    qsizetype at_ = 0;
};

std::optional<QString> IsoTextOf(const DateFields& f) {
    const bool hasDate = f.Year >= 0 || f.Month >= 0 || f.Day >= 0;
    const bool hasTime = f.Hour >= 0 || f.Minute >= 0 || f.Second >= 0 || !f.Fraction.isEmpty();
    // Date fields without a year are refused, as with "dd-mm". A missing month or day defaults to
    // 1.
    if ((hasDate && f.Year < 0) || (!hasDate && !hasTime)) {
        return std::nullopt;
    }
    QString out;
    out.reserve(20 + f.Fraction.size());
    if (hasDate) {
        const int year = f.TwoDigitYear ? FullYear(f.Year) : f.Year;
        const int month = f.Month < 0 ? 1 : f.Month;
        const int day = f.Day < 0 ? 1 : f.Day;
        // QDate::isValid rejects impossible days, such as February 30 or February 29 outside a
        // leap year.
        if (year < 1 || year > 9999 || !QDate::isValid(year, month, day)) {
            return std::nullopt;
        }
        AppendPadded(out, year, 4);
        out += u'-';
        AppendPadded(out, month, 2);
        out += u'-';
        AppendPadded(out, day, 2);
    }
    if (hasTime) {
        int hour = f.Hour < 0 ? 0 : f.Hour;
        // 12 AM becomes 0, 12 PM stays 12, and 7 PM becomes 19. An hour above 12 ignores the
        // designator and is then checked against 23.
        if (f.Meridiem != 0 && hour <= 12) {
            hour = hour % 12 + (f.Meridiem == 2 ? 12 : 0);
        }
        const int minute = f.Minute < 0 ? 0 : f.Minute;
        const int second = f.Second < 0 ? 0 : f.Second;
        // A leap second of 60 is refused.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        if (hasDate) {
            out += u' ';
        }
        AppendPadded(out, hour, 2);
        out += u':';
        AppendPadded(out, minute, 2);
        out += u':';
        AppendPadded(out, second, 2);
        // The fraction digits are copied exactly as written, without padding or rounding.
        if (!f.Fraction.isEmpty()) {
            out += u'.';
            out += f.Fraction;
        }
    }
    return out;
}

} // namespace

DateLayout::DateLayout(QStringView format) {
    qsizetype i = 0;
    // Matches the token case-insensitively at position i and moves past it only on a match.
    const auto take = [&](QStringView token) {
        if (!format.sliced(i).startsWith(token, Qt::CaseInsensitive)) {
            return false;
        }
        i += token.size();
        return true;
    };
    const auto add = [this](ElementKind kind, QString text = QString()) {
        elements_.push_back({kind, std::move(text)});
    };
    // Stops at the first unknown letter. Elements already added stay in the list, but ToIsoText
    // refuses every value.
    while (i < format.size() && valid_) {
        const QChar c = format[i];
        // A run of blanks becomes a single Spaces element, which matches zero or more blanks in
        // the value.
        if (IsBlankOrControlChar(c)) {
            while (i < format.size() && IsBlankOrControlChar(format[i])) {
                ++i;
            }
            add(ElementKind::Spaces);
        } else if (c == u'"') {
            // An unterminated quote takes the rest of the format as the literal.
            const qsizetype end = format.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            add(ElementKind::Literal, format.sliced(i + 1, stop - i - 1).toString());
            i = end < 0 ? format.size() : end + 1;
        } else if (take(u"YYYY") || take(u"RRRR")) {
            add(ElementKind::Year4);
        } else if (take(u"YY") || take(u"RR")) {
            add(ElementKind::Year2);
        } else if (take(u"MONTH") || take(u"MON")) {
            add(ElementKind::MonthName);
        } else if (take(u"MM")) {
            add(ElementKind::Month);
        } else if (take(u"MI")) {
            add(ElementKind::Minute);
        } else if (take(u"DAY") || take(u"DY")) {
            add(ElementKind::DayName);
        } else if (take(u"DD")) {
            add(ElementKind::Day);
        } else if (take(u"HH24") || take(u"HH12") || take(u"HH")) {
            add(ElementKind::Hour);
        } else if (take(u"SS")) {
            add(ElementKind::Second);
        } else if (c == u'f' || c == u'F') {
            // "fff" of the vocabulary or "FF3" of a database format.
            while (i < format.size() && (format[i] == u'f' || format[i] == u'F')) {
                ++i;
            }
            while (i < format.size() && IsAsciiDigit(format[i])) {
                ++i;
            }
            add(ElementKind::Fraction);
        } else if (take(u"A.M.") || take(u"P.M.") || take(u"AM") || take(u"PM")) {
            add(ElementKind::Meridiem);
        } else if (take(u"TZR") || take(u"TZH:TZM")) {
            add(ElementKind::Offset);
        } else if (take(u"TZH")) {
            add(ElementKind::OffsetHour);
        } else if (take(u"TZM")) {
            add(ElementKind::OffsetMinute);
        } else if (take(u"GMT") || take(u"UTC")) {
            // The zone name is copied from the format in whatever case it was written there.
            // ToIsoText matches it case-insensitively.
            add(ElementKind::Literal, format.sliced(i - 3, 3).toString());
        } else if (take(u"T")) {
            add(ElementKind::IsoSeparator);
        } else if (take(u"Z")) {
            add(ElementKind::OptionalZ);
        } else if (c.isLetter()) {
            valid_ = false;
        } else {
            ++i;
            // A digit in the format must appear exactly in the value. Every other character
            // becomes a punctuation wildcard.
            add(IsAsciiDigit(c) ? ElementKind::Digit : ElementKind::Punctuation, QString(c));
        }
    }
}

std::optional<QString> DateLayout::ToIsoText(QStringView value) const {
    if (!valid_) {
        return std::nullopt;
    }
    TextCursor cursor(value);
    cursor.SkipSpaces();
    DateFields f;
    int ignored = 0;
    for (const Element& element : elements_) {
        bool ok = true;
        switch (element.Kind) {
        case ElementKind::Spaces:
            cursor.SkipSpaces();
            break;
        case ElementKind::Literal:
            ok = cursor.Literal(element.Text);
            break;
        case ElementKind::Year4:
            ok = cursor.Digits(4, 4, f.Year);
            break;
        case ElementKind::Year2:
            // Set before reading, so IsoTextOf widens the year even though Year holds only two
            // digits.
            f.TwoDigitYear = true;
            ok = cursor.Digits(2, 2, f.Year);
            break;
        case ElementKind::MonthName:
            // Takes the whole run of letters, so "September" and "Sept" are each read in full.
            f.Month = MonthOfName(cursor.Run(IsLetter));
            ok = f.Month > 0;
            break;
        case ElementKind::Month:
            ok = cursor.Digits(1, 2, f.Month);
            break;
        case ElementKind::Day:
            ok = cursor.Digits(1, 2, f.Day);
            break;
        case ElementKind::DayName:
            // Any run of letters is accepted. It is not checked against the date.
            ok = !cursor.Run(IsLetter).isEmpty();
            break;
        case ElementKind::Hour:
            ok = cursor.Digits(1, 2, f.Hour);
            break;
        case ElementKind::Minute:
            ok = cursor.Digits(1, 2, f.Minute);
            break;
        case ElementKind::Second:
            ok = cursor.Digits(1, 2, f.Second);
            break;
        case ElementKind::Fraction:
            f.Fraction = cursor.Run(IsAsciiDigit);
            // More than 9 fraction digits are refused.
            ok = !f.Fraction.isEmpty() && f.Fraction.size() <= 9;
            break;
        case ElementKind::Meridiem: {
            // No designator at all is read as none.
            const QStringView designator = cursor.Run(IsDesignatorChar);
            if (designator.compare(u"AM", Qt::CaseInsensitive) == 0 ||
                designator.compare(u"A.M.", Qt::CaseInsensitive) == 0) {
                f.Meridiem = 1;
            } else if (designator.compare(u"PM", Qt::CaseInsensitive) == 0 ||
                       designator.compare(u"P.M.", Qt::CaseInsensitive) == 0) {
                f.Meridiem = 2;
            } else {
                ok = designator.isEmpty();
            }
            break;
        }
        case ElementKind::Offset:
            ok = cursor.Offset(true);
            break;
        case ElementKind::OffsetHour:
            ok = cursor.Offset(false);
            break;
        case ElementKind::OffsetMinute:
            ok = cursor.Digits(1, 2, ignored);
            break;
        case ElementKind::IsoSeparator:
            // Accepts "T" in either case, or one or more blanks. Reaching the end of the value
            // here is a failure.
            if (cursor.Peek() == u'T' || cursor.Peek() == u't') {
                cursor.Skip();
            } else {
                ok = IsBlankOrControlChar(cursor.Peek()) && !cursor.AtEnd();
                cursor.SkipSpaces();
            }
            break;
        case ElementKind::OptionalZ:
            if (cursor.Peek() == u'Z' || cursor.Peek() == u'z') {
                cursor.Skip();
            }
            break;
        case ElementKind::Punctuation: {
            const QChar actual = cursor.Peek();
            // Matches any single character that is not a letter, digit or blank. This includes
            // punctuation different from the one in the format, so "/" matches "-".
            ok = !cursor.AtEnd() && !actual.isLetterOrNumber() && !IsBlankOrControlChar(actual);
            cursor.Skip();
            break;
        }
        case ElementKind::Digit:
            // At the end of the value Peek returns a null QChar, which never equals the digit.
            ok = cursor.Peek() == element.Text.front();
            cursor.Skip();
            break;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Trailing blanks are allowed; any other text left over refuses the value.
    cursor.SkipSpaces();
    if (!cursor.AtEnd()) {
        return std::nullopt;
    }
    return IsoTextOf(f);
}

} // namespace tarnwell

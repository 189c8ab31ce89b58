/*
 * Collects the AM/PM texts, abbreviated month names and decimal separator of a Qt locale.
 */
#include "formats/LocaleNames.h"

#include <QDate>

namespace tarnwell {

LocaleNames LocaleNames::FromLocale(const QLocale& locale) {
    LocaleNames names;
    names.Am = locale.amText();
    names.Pm = locale.pmText();
    names.ShortMonths.reserve(12);
    for (int month = 1; month <= 12; ++month) {
        names.ShortMonths.append(locale.toString(QDate(2014, month, 1), u"MMM"));
    }
    const QString point = locale.decimalPoint();
    // Only the first character of the locale's decimal-point text is kept; an empty one gives '.'.
    names.DecimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.front();
    return names;
}

} // namespace tarnwell

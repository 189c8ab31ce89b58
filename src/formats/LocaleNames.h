#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarnwell {

// The locale texts that value parsing depends on: the AM/PM designators and abbreviated month
// names that dates may be written with, and the decimal separator of numbers. Taken from the
// user's locale in production; tests build their own.
struct LocaleNames {
    QString Am;              // the designator of 11:00
    QString Pm;              // the designator of 13:00
    QStringList ShortMonths; // twelve abbreviated month names, January first
    QChar DecimalSeparator = QLatin1Char('.');

    // The names of a locale: the months as the 1st of each month of 2014 formatted "MMM".
    static LocaleNames FromLocale(const QLocale& locale);
    // The names of the user's (default) locale.
    static LocaleNames System() { return FromLocale(QLocale()); }
};

} // namespace tarnwell

#pragma once

#include "formats/LocaleNames.h"

#include <QString>
#include <QStringList>

namespace tarnwell {

// Maps the month names and AM/PM designators of the user's locale to English, so that parsed
// texts and database expressions see one spelling. All tests and replacements are
// case-sensitive; a name the locale leaves empty is never looked for, since an empty text would
// "occur" in every value.
class TDateLocaleTranslator {
public:
    TDateLocaleTranslator() : TDateLocaleTranslator(LocaleNames::System()) {}
    explicit TDateLocaleTranslator(const LocaleNames& names);

    // The AM and the PM designator of the locale.
    const QStringList& LocalAmPm() const { return localAmPm_; }
    // The locale's twelve abbreviated month names, January first.
    const QStringList& LocalMonths() const { return localMonths_; }
    // "jan" ... "dec".
    static const QStringList& EnglishMonths();

    // True when text contains the local AM or the local PM designator.
    bool HasLocalAmPm(const QString& text) const;
    // The first local AM becomes "AM", then the first local PM becomes "PM".
    QString TranslateAmPm(const QString& text) const;
    // True when text contains one of the twelve local month names.
    bool HasLocalMonth(const QString& text) const;
    // For each month in turn, its first local name becomes the English one.
    QString TranslateMonth(const QString& text) const;
    // TranslateMonth, lower-cased, then for each month in turn the first English name becomes the
    // month's number ("jan" 1, "dec" 12).
    QString MonthToNumber(const QString& text) const;

private:
    QStringList localAmPm_;
    QStringList localMonths_;
    bool amPmIdentity_ = false; // the local designators already are "AM" and "PM"
};

} // namespace tarnwell

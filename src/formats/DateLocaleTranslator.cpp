/*
 * Rewrites the locale's AM/PM designators and abbreviated month names in a value text to English,
 * and can then turn the English month name into its number. The constructor fixes the names once.
 * TranslateMonth feeds MonthToNumber, which lower-cases only after translating, so local names are
 * matched in their own case while English ones match in any case.
 */
#include "formats/DateLocaleTranslator.h"

namespace tarnwell {

namespace {

const QString kAm = QStringLiteral("AM");
const QString kPm = QStringLiteral("PM");

bool ContainsName(const QString& text, const QString& name) {
    return !name.isEmpty() && text.contains(name);
}

// Replaces the first occurrence of from by to; returns whether there was one.
bool ReplaceFirst(QString& text, const QString& from, const QString& to) {
    if (from.isEmpty()) {
        return false;
    }
    const qsizetype at = text.indexOf(from);
    if (at < 0) {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

} // namespace

TDateLocaleTranslator::TDateLocaleTranslator(const LocaleNames& names)
    : localAmPm_{names.Am, names.Pm}, localMonths_(names.ShortMonths) {
    // A locale without month names gives empty ones, never looked for.
    localMonths_.resize(12);
    // Lets TranslateAmPm return the text untouched instead of searching for names that would only
    // replace themselves.
    amPmIdentity_ = names.Am == kAm && names.Pm == kPm;
}

const QStringList& TDateLocaleTranslator::EnglishMonths() {
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return months;
}

bool TDateLocaleTranslator::HasLocalAmPm(const QString& text) const {
    return ContainsName(text, localAmPm_[0]) || ContainsName(text, localAmPm_[1]);
}

QString TDateLocaleTranslator::TranslateAmPm(const QString& text) const {
    if (amPmIdentity_) {
        return text;
    }
    QString result = text;
    ReplaceFirst(result, localAmPm_[0], kAm);
    ReplaceFirst(result, localAmPm_[1], kPm);
    return result;
}

bool TDateLocaleTranslator::HasLocalMonth(const QString& text) const {
    for (const QString& month : localMonths_) {
        if (ContainsName(text, month)) {
            return true;
        }
    }
    return false;
}

QString TDateLocaleTranslator::TranslateMonth(const QString& text) const {
    QString result = text;
    const QStringList& english = EnglishMonths();
    for (qsizetype m = 0; m < 12; ++m) {
        // A local name equal to its English one is skipped, since replacing it would change
        // nothing. The test is case-sensitive, so a local "Jan" still becomes "jan".
        if (localMonths_[m] != english[m]) {
            ReplaceFirst(result, localMonths_[m], english[m]);
        }
    }
    return result;
}

QString TDateLocaleTranslator::MonthToNumber(const QString& text) const {
    // With local names Jan...Dec, "03-Feb-2021" becomes "03-feb-2021" and then "03-2-2021". An
    // untranslated "FEB" still becomes 2 after lower-casing.
    QString result = TranslateMonth(text).toLower();
    const QStringList& english = EnglishMonths();
    for (qsizetype m = 0; m < 12; ++m) {
        ReplaceFirst(result, english[m], QString::number(m + 1));
    }
    return result;
}

} // namespace tarnwell

#include "formats/SqliteDateFormatParser.h"

#include "base/Exception.h"
#include "formats/ValueTextHelpers.h"

#include <algorithm>

namespace tarnwell {

QString TSqliteDateFormatParser::ToDBFormat(const QString& format) const {
    return FractionRunsToFF(format).toUpper();
}

QString TSqliteDateFormatParser::GetDateExpression(const QString& /*format*/,
                                                   TFieldType /*fieldType*/) const {
    return QString();
}

void TSqliteDateFormatParser::FindIsoLikeLocalNames() {
    const auto isoLike = [](const QString& name) {
        for (const QChar c : name) {
            const bool iso = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('-') || c == QLatin1Char(':') ||
                             c == QLatin1Char('.') || IsBlankOrControlChar(c);
            if (!iso) {
                return false;
            }
        }
        return !name.isEmpty();
    };
    isoLikeLocalNames_ =
        std::any_of(Translator().LocalAmPm().begin(), Translator().LocalAmPm().end(), isoLike) ||
        std::any_of(Translator().LocalMonths().begin(), Translator().LocalMonths().end(), isoLike);
}

const DateLayout& TSqliteDateFormatParser::LayoutOf(const QString& format) {
    auto it = layouts_.constFind(format);
    if (it == layouts_.constEnd()) {
        it = layouts_.insert(format, DateLayout(format));
    }
    return *it;
}

void TSqliteDateFormatParser::NormalizeValue() {
    const QString original = CurrentValue();
    TranslateAmPmStep();
    TranslateMonthStep();
    ExtractIsoDateStep();
    QString& value = CurrentValue();
    QString layout = ResolvedFormat();
    // A serial already converted, the inner text of ISODate(...) and a column that was never
    // settled (or given no format) are read by the layout they show.
    if (ResolvedIsExcel() || ResolvedIsIsoDate() || layout.isEmpty() ||
        layout.compare(AutoDetect(), Qt::CaseInsensitive) == 0) {
        // An ISO text, the readers' own form, holds no local name to translate (unless the
        // locale has names made of digits and punctuation) and is recognised without the table.
        const QString* quick =
            isoLikeLocalNames_ ? nullptr : TDateFormatDetector::QuickFormat(value);
        if (quick != nullptr) {
            layout = *quick;
        } else {
            value = Translator().TranslateMonth(Translator().TranslateAmPm(value));
            layout = Detector().Detect(value);
        }
    }
    std::optional<QString> iso = LayoutOf(layout).ToIsoText(value);
    if (!iso) {
        throw Exception(QStringLiteral("'") + original +
                        QStringLiteral("' is not a valid date for the format '") + CurrentFormat() +
                        QStringLiteral("'"));
    }
    value = *iso;
}

} // namespace tarnwell

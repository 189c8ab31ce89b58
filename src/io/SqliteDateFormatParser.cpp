#include "io/SqliteDateFormatParser.h"

#include "base/Exception.h"
#include "io/ValueTextHelpers.h"

namespace tarnwell {

QString TSqliteDateFormatParser::ToDBFormat(const QString& format) const {
    return FractionRunsToFF(format).toUpper();
}

QString TSqliteDateFormatParser::GetDateExpression(const QString& /*format*/,
                                                   TFieldType /*fieldType*/) const {
    return QString();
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
        value = Translator().TranslateMonth(Translator().TranslateAmPm(value));
        layout = Detector().Detect(value);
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

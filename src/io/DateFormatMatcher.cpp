#include "io/DateFormatMatcher.h"

namespace tarnwell {

QString TDateFormatMatcher::DetectFromSamples(const TSampleRows& samples, qsizetype column) const {
    TDateFormatParser* parser = DateFormatParser();
    return parser ? parser->DetectFromSamples(samples, column) : QString();
}

QString TDateFormatMatcher::Match(const QString& columnName, qsizetype columnIndex,
                                  const TSampleRows& samples) const {
    if (IsMatchEnabled() && IsDateField(columnName) && DateFormatParser()) {
        return DetectFromSamples(samples, columnIndex);
    }
    return QString();
}

} // namespace tarnwell

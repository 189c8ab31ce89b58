/*
 * Proposes a date format for one column: Match requires matching on, a date column and a parser,
 * and only then lets the parser read the samples.
 */
#include "io/DateFormatMatcher.h"

#include "io/TableStruct.h"

namespace tarnwell {

QString TDateFormatMatcher::DetectFromSamples(const SampleRows& samples, qsizetype column) const {
    TDateFormatParser* parser = DateFormatParser();
    // Without a parser, no format is proposed and the result is the empty text.
    return parser ? parser->DetectFromSamples(samples, column) : QString();
}

QString TDateFormatMatcher::Match(const QString& columnName, qsizetype columnIndex,
                                  const SampleRows& samples) const {
    if (IsMatchEnabled() && IsDateField(columnName) && DateFormatParser()) {
        return DetectFromSamples(samples, columnIndex);
    }
    return QString();
}

TDateFormatParser* TTableDateFormatMatcher::DateFormatParser() const {
    return &struct_->DateParser();
}

bool TTableDateFormatMatcher::IsDateField(const QString& columnName) const {
    return struct_->IsDateField(columnName);
}

} // namespace tarnwell

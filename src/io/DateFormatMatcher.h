#pragma once

#include "base/ClassRegistry.h"
#include "formats/DateFormatParser.h"

#include <QString>

namespace tarnwell {

// Proposes a date format for one column of the field-mapping page. The base proposes nothing;
// a subclass tells which columns are date columns and which parser decides.
class TDateFormatMatcher : public TObject {
public:
    virtual TDateFormatParser* DateFormatParser() const { return nullptr; }
    virtual QString DetectFromSamples(const SampleRows& samples, qsizetype column) const;
    virtual bool IsMatchEnabled() const { return false; }
    virtual bool IsDateField(const QString& /*columnName*/) const { return false; }

    // The format detected from the samples when matching is enabled, the column is a date
    // column and there is a parser; otherwise the empty text.
    QString Match(const QString& columnName, qsizetype columnIndex,
                  const SampleRows& samples) const;
};

class TTableStruct;

// Matches the date columns of a table structure (by field type) with the structure's parser.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    explicit TTableDateFormatMatcher(const TTableStruct* structure) : struct_(structure) {}
    TDateFormatParser* DateFormatParser() const override;
    bool IsMatchEnabled() const override { return true; }
    bool IsDateField(const QString& columnName) const override;

private:
    const TTableStruct* struct_;
};

} // namespace tarnwell

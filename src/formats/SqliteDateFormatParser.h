#pragma once

#include "formats/DateFormatParser.h"
#include "formats/DateLayout.h"

#include <QHash>

namespace tarnwell {

// The embedded kind keeps dates as ISO text (see DateLayout) and has no conversion function,
// so the parser itself reads each value by its format and writes that text. Formats are written
// as for DB2. A value that does not fit its format raises, since no database function would
// reject it.
class TSqliteDateFormatParser : public TDateFormatParser {
public:
    TSqliteDateFormatParser() : TSqliteDateFormatParser(LocaleNames::System()) {}
    explicit TSqliteDateFormatParser(const LocaleNames& names)
        : TDateFormatParser(names, DeferredInit{}) {
        Initialize();
        FindIsoLikeLocalNames();
    }

    QString ClassName() const override { return QStringLiteral("TSqliteDateFormatParser"); }

    QString ToDBFormat(const QString& format) const override;
    // Empty: the converted value itself is bound or quoted, without a conversion function.
    QString GetDateExpression(const QString& format, TFieldType fieldType) const override;

protected:
    void NormalizeValue() override;

private:
    // The compiled layout of a format, made once per format.
    const DateLayout& LayoutOf(const QString& format);
    // Whether some local month name or AM/PM designator is made only of the characters of an
    // ISO date text, so that translating could change such a text.
    void FindIsoLikeLocalNames();

    bool isoLikeLocalNames_ = true;

    QHash<QString, DateLayout> layouts_;
};

} // namespace tarnwell

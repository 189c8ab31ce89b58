#pragma once

#include "formats/DateFormatParser.h"

namespace tarnwell {

// DB2's formats for TIMESTAMP_FORMAT: fraction runs as FFn, upper case. Values lose what the
// function cannot read: time-zone suffixes, the ISO "T" and a trailing "Z".
class TDB2DateFormatParser final : public TDateFormatParser {
public:
    TDB2DateFormatParser() : TDB2DateFormatParser(LocaleNames::System()) {}
    explicit TDB2DateFormatParser(const LocaleNames& names)
        : TDateFormatParser(names, DeferredInit{}) {
        Initialize();
    }

    QString ClassName() const override { return QStringLiteral("TDB2DateFormatParser"); }

    QString ToDBFormat(const QString& format) const override;
    // A bare format for TIMESTAMP_FORMAT (the dialect wraps it for DATE and TIME columns) made
    // of elements and separators the function knows; the field type does not matter. Notes in
    // the log which elements depend on the server (two-digit years, names of the locale).
    QString GetDateExpression(const QString& format, TFieldType fieldType) const override;

protected:
    void NormalizeValue() override;

private:
    static void NoteLocaleElements(const QString& format);
};

} // namespace tarnwell

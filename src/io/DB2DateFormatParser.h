#pragma once

#include "io/DateFormatParser.h"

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
    // A bare format for TIMESTAMP_FORMAT; the field type does not matter.
    QString GetDateExpression(const QString& format, TFieldType fieldType) const override;

protected:
    void NormalizeValue() override;
};

} // namespace tarnwell

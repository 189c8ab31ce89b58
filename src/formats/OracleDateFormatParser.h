#pragma once

#include "formats/DateFormatParser.h"

namespace tarnwell {

// Oracle's formats for TO_DATE, TO_TIMESTAMP and TO_TIMESTAMP_TZ: fraction runs as FFn, TZR as
// TZH:TZM, the ISO "T" and a final "Z" as quoted literals, upper case.
class TOracleDateFormatParser final : public TDateFormatParser {
public:
    TOracleDateFormatParser() : TOracleDateFormatParser(LocaleNames::System()) {}
    explicit TOracleDateFormatParser(const LocaleNames& names)
        : TDateFormatParser(names, DeferredInit{}) {
        Initialize();
    }

    QString ClassName() const override { return QStringLiteral("TOracleDateFormatParser"); }

    QString ToDBFormat(const QString& format) const override;
    // A bare format for the field type's conversion function, or, where a fraction or a time
    // zone must be read first, a nested expression around ParamName.
    QString GetDateExpression(const QString& format, TFieldType fieldType) const override;

protected:
    void InitSpecialFormats() override;
    void AdjustSpecialValue() override;
    void NormalizeValue() override;
};

} // namespace tarnwell

/*
 * Declares the stored keys of the miscellaneous run options and how each is read and written.
 */
#include "session/ConvertMiscOptions.h"

namespace tarnwell {

const OptionFields<TConvertMiscOptions>& TConvertMiscOptions::Fields() {
    // The table is built once, on the first call. A missing ErrorsToAllow reads as 50, and the
    // WriteIf condition stores Verify only when it is on.
    static const auto fields =
        OptionFields<TConvertMiscOptions>()
            .Integer(QStringLiteral("ErrorsToAllow"), &TConvertMiscOptions::ErrorsToAllow,
                     kDefaultErrorsToAllow)
            .Text(QStringLiteral("LogFile"), &TConvertMiscOptions::LogFile)
            .Bool(QStringLiteral("Verify"), &TConvertMiscOptions::Verify)
            .WriteIf([](const TConvertMiscOptions& b) { return b.Verify; });
    return fields;
}

} // namespace tarnwell

#include "session/ConvertRowsSelectOptions.h"

namespace tarnwell {

const OptionFields<TConvertRowsSelectOptions>& TConvertRowsSelectOptions::Fields() {
    // The row type is read with the platform's own reader, as it always was.
    static const auto fields =
        OptionFields<TConvertRowsSelectOptions>()
            .Text(QStringLiteral("LoadRowsType"), &TConvertRowsSelectOptions::LoadRowsType)
            .Short()
            .Integer(QStringLiteral("LoadRows"), &TConvertRowsSelectOptions::LoadRows)
            .Integer(QStringLiteral("SkipRows"), &TConvertRowsSelectOptions::SkipRows);
    return fields;
}

} // namespace tarnwell

#pragma once

#include "session/OptionFields.h"

namespace tarnwell {

// Which rows of the source to load: skip some, then load a number of them.
class TConvertRowsSelectOptions : public OptionBlock<TConvertRowsSelectOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectOptions"); }

    // "part" (without regard to case) restricts the rows; anything else loads all rows.
    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;

    bool IsPart() const {
        return LoadRowsType.compare(QStringLiteral("part"), Qt::CaseInsensitive) == 0;
    }

    static const OptionFields<TConvertRowsSelectOptions>& Fields();
};

} // namespace tarnwell

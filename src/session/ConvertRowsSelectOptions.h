#pragma once

#include "session/DataConvertModel.h"

namespace tarnwell {

// Which rows of the source to load: skip some, then load a number of them.
class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectOptions"); }

    // "part" (without regard to case) restricts the rows; anything else loads all rows.
    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;

    bool IsPart() const {
        return LoadRowsType.compare(QStringLiteral("part"), Qt::CaseInsensitive) == 0;
    }

    void SaveToFile(const QString& fileName, const QString& section) const override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString Describe() const override;
};

} // namespace tarnwell

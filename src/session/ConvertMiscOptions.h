#pragma once

#include "session/DataConvertModel.h"

namespace tarnwell {

// The error tolerance and the log file of a run started from the window.
class TConvertMiscOptions : public TDataConvertModel {
public:
    QString ClassName() const override { return QStringLiteral("TConvertMiscOptions"); }

    // Failing rows tolerated per item; 50 when the key is missing from a file.
    int ErrorsToAllow = 0;
    QString LogFile;

    static constexpr int kDefaultErrorsToAllow = 50;

    void SaveToFile(const QString& fileName, const QString& section) const override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString Describe() const override;
};

} // namespace tarnwell

#pragma once

#include "session/OptionFields.h"

namespace tarnwell {

// The error tolerance and the log file of a run started from the window.
class TConvertMiscOptions : public OptionBlock<TConvertMiscOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TConvertMiscOptions"); }

    // Failing rows tolerated per item; 50 when the key is missing from a file.
    int ErrorsToAllow = 0;
    QString LogFile;
    // Each item's destination is compared with its source after its load; stored only when on,
    // so the files of sessions without it stay as they were.
    bool Verify = false;

    static constexpr int kDefaultErrorsToAllow = 50;

    static const OptionFields<TConvertMiscOptions>& Fields();
};

} // namespace tarnwell

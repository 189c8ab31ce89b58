#pragma once

#include "formats/SqliteDateFormatParser.h"

namespace tarnwell {

// PostgreSQL reads ISO date texts by itself into a date, time or timestamp column whatever its
// DateStyle, so, as for the embedded kind, each value is read by its format here and bound as
// that text, without a conversion function. A value that does not fit its format raises before
// it reaches the server.
class TPostgresDateFormatParser final : public TSqliteDateFormatParser {
public:
    TPostgresDateFormatParser() = default;
    explicit TPostgresDateFormatParser(const LocaleNames& names) : TSqliteDateFormatParser(names) {}

    QString ClassName() const override { return QStringLiteral("TPostgresDateFormatParser"); }
};

} // namespace tarnwell

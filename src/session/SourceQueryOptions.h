#pragma once

#include "session/OptionFields.h"

namespace tarnwell {

// The query text of a query source, with its line breaks as CR LF.
class TSourceQueryOptions : public OptionBlock<TSourceQueryOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TSourceQueryOptions"); }

    QString Sql;

    // The text the reader runs: trimmed, and one ";" at its end removed.
    QString RunnableSql() const;
    // The query text when shorter than 85 characters, else its first 80 and " ...".
    QString Title() const;

    static const OptionFields<TSourceQueryOptions>& Fields();
};

} // namespace tarnwell

#pragma once

#include <ostream>
#include <QString>
#include <QStringList>

// Readable gtest failure messages for Qt texts (found by argument-dependent lookup, so they
// live in the global namespace like QString itself).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    }
    *out << '}';
}

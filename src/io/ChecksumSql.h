#pragma once

#include "access/FieldType.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class TDBHelper;

// The statement that counts a destination table's rows and sums its columns' hashes inside
// Oracle or DB2, without reading a catalog: per value the canonical text (as CanonicalText
// gives it for the column's type) is built in SQL, hashed by the database's MD5 after the tag
// byte 1 (a NULL is the hash of the tag byte 0 alone, written as a number), and the digest's
// first 8 bytes are summed as an unsigned number, exactly. The statement's row holds the count
// and one decimal sum per column as text (exact, whatever the driver does with large numbers),
// which ReadSum reduces modulo 2^64. The texts are hashed in
// the database's character set, which must be UTF-8 for the sums to match the client's.
class TChecksumSql {
public:
    // Whether the dialect's kind has such a statement.
    static bool HasStatement(const TDBHelper& dialect);
    // Nothing for another kind, or where a column's type has no canonical text in that SQL
    // (floating-point numbers, large objects, booleans, time stamps with a zone).
    static std::optional<QString> Statement(const TDBHelper& dialect, const QString& table,
                                            const QStringList& names,
                                            const std::vector<TFieldType>& types);
    // A sum column's text (empty for the NULL of an empty table) modulo 2^64.
    static quint64 ReadSum(const QString& text);
};

} // namespace tarnwell

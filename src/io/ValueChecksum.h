#pragma once

#include "access/FieldType.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace tarnwell {

class TDataReader;
class TSqlCreator;

// The 64-bit hash of a value's canonical text: its length, then its UTF-16 code units four at a
// time, each word folded in by a multiply and a shift, from a seed other than NULL's, so NULL
// and '' never hash alike; then a mixing step so that the sum of many hashes spreads over all 64
// bits. Both sides of a comparison hash in the same process, so the words' byte order is one.
quint64 ValueHash(const std::optional<QString>& canonical);
// The mixing step of ValueHash: spreads every bit of value over all 64.
quint64 MixBits(quint64 value);

// The hash a comparison sums: ValueHash where the client or SQLite hashes; where Oracle or DB2
// hash inside the database, which have no such function, MD5: the first 8 bytes of the digest,
// read big-endian, of a tag byte (0 for NULL, 1 before a value) and the value's UTF-8 bytes. Both
// sides of one comparison use one.
enum class ChecksumHash { Own, Md5 };
quint64 ValueHash(ChecksumHash kind, const std::optional<QString>& canonical);

// How a destination column's values are compared: each kind has one canonical text per value.
enum class CanonicalKind { Text, FixedText, Binary, Exact, Float, Boolean, Date, Time, DateTime };
CanonicalKind CanonicalKindOf(TFieldType destinationType);

// The canonical text of a value read back from a destination column of that kind: numbers
// without redundant signs and zeros (an exponent written out), doubles in their 17-digit form,
// binary values as upper-case hexadecimal, date-times without trailing fraction zeros and those
// with an offset moved to UTC, fixed-width texts without their padding. A text that is none of
// what its kind expects stays as it is, so that it compares unequal rather than equal.
QString CanonicalText(CanonicalKind kind, const QString& text);

// Per column of a copy, the values' hashes summed modulo 2^64 over the rows: the sums of two
// sides are equal when the rows hold the same values, whatever their order.
class TColumnChecksums {
public:
    explicit TColumnChecksums(int columns = 0) : sums_(static_cast<std::size_t>(columns), 0) {}
    void Add(int column, const std::optional<QString>& canonical) {
        AddHash(column, ValueHash(canonical));
    }
    // A value whose hash is known already.
    void AddHash(int column, quint64 hash) { sums_[static_cast<std::size_t>(column)] += hash; }
    quint64 Sum(int column) const { return sums_[static_cast<std::size_t>(column)]; }
    int Columns() const { return static_cast<int>(sums_.size()); }

private:
    std::vector<quint64> sums_;
};

// The canonical values of a destination's columns as the writer sends them (from the source
// reader's current row, through the writer's own value rules: its NULL texts, number formats,
// date formats, booleans) and as they come back from the destination.
class TValueCanonicaliser {
public:
    // The creator must be prepared; columns are the destination's first `columns` columns.
    TValueCanonicaliser(TSqlCreator& creator, int columns);

    // The value the writer sends for column of the source's current row; nothing for NULL.
    // Raises where the writer refuses the value.
    std::optional<QString> FromSource(int column, const TDataReader& source) const;
    // The value read back from the destination's current row; nothing for NULL.
    std::optional<QString> FromTarget(int column, const TDataReader& target) const;
    // The value of a column as the destination's reader gives it (not NULL).
    QString TargetText(int column, const QString& text) const;

private:
    std::optional<QString> SourceText(int column, const QString& text) const;

    TSqlCreator* creator_;
    std::vector<TFieldType> types_;
    std::vector<CanonicalKind> kinds_;
};

} // namespace tarnwell

#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TConvertItem;

// What the comparison of an item's source and destination came to: the line for the log.
struct TVerification {
    enum class Result { Verified, Failed, NotVerified };
    Result Outcome = Result::NotVerified;
    QString Text;
};

// Proves a copy: the rows of the item's source selection (rows selection applied) against the
// rows of its destination table, by their count and, per column, the sum modulo 2^64 of the
// hashes of each value in the destination's canonical form (see TValueCanonicaliser). Both
// sides are read through the item's own reader and a reader of the destination, one row at a
// time, so memory stays flat whatever the table's size. An Update or an Upsert is compared by
// its key: the source's rows against the destination's rows of the same keys (for an Update,
// only the source's rows whose key the destination holds); that keeps 9 bytes per source row.
class TCopyVerifier {
public:
    explicit TCopyVerifier(TConvertItem& item) : item_(&item) {}

    // Before the item's load (after the session configured it): the rows an Append's table
    // holds, which decide whether the load can be verified.
    void BeforeLoad();
    // After a load that read its source to the end: rows loaded and rows refused.
    TVerification AfterLoad(int loaded, int refused);
    // Without a load: the destination as it stands against the source.
    TVerification Only();

private:
    // Why this item's destination cannot be compared with its source; empty when it can.
    QString Refusal(bool afterLoad) const;
    TVerification Compare(std::optional<int> loaded, int refused);
    // The positions of the destination's primary key columns among the compared columns; none
    // when the table has no key or it cannot be read.
    QList<int> KeyColumns(const QStringList& names) const;

    TConvertItem* item_;
    // The destination's rows before an Append; nothing when they could not be counted.
    std::optional<qint64> rowsBefore_;
    bool counted_ = false;
};

} // namespace tarnwell

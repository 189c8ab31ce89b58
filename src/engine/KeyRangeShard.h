#pragma once

#include "engine/RunSplit.h"

#include <optional>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace tarnwell {

class TConvertSession;

// The rows of one table that shard i of n copies: the range i of n of the table's integer key,
// between the key's least and greatest values on the source. The ranges are [b(i), b(i+1)),
// the first open below and the last open above, so the n ranges hold every row exactly once
// whatever the values; a row whose key is NULL goes to shard 0.
class KeyRangeShard {
public:
    // The n - 1 bounds b(1) .. b(n-1) that split [least, greatest] into n ranges of sizes that
    // differ by one at most (some empty when there are fewer values than ranges).
    static std::vector<qint64> Bounds(qint64 least, qint64 greatest, int count);
    // The SQL condition of the shard on the quoted key, with the bounds written as numbers; empty
    // for all rows. Without least and greatest (no key value at all) shard 0 takes every row.
    static QString Condition(const QString& quotedKey, std::optional<qint64> least,
                             std::optional<qint64> greatest, RunShard shard);

    // Restricts the session's current item (one table of the source) to the shard. Raises when
    // the source is no table with an integer primary key of one column, or when the item would
    // replace its destination's rows: the other shards' rows would go. Returns the condition.
    static QString Apply(TConvertSession& session, RunShard shard);
};

} // namespace tarnwell

#pragma once

#include "base/AppSettings.h"

#include <QString>

namespace tarnwell {

// The part of a run that one of n processes copies ("shard=i/n", i from 0): the items at the
// positions i, i + n, i + 2n, ... of a session of several items (positions from 0), or the key
// range i of n of a single table. The n parts together are the whole run, each row once.
struct RunShard {
    int Index = 0;
    int Count = 1;

    // "i/n"; raises "Invalid value of shard: <text> (valid: i/n with n from 1 to 1000000 and i
    // from 0 to n-1)" for anything else.
    static RunShard Parse(const QString& text);
    bool Whole() const { return Count == 1; }
    bool TakesPosition(int position) const { return position % Count == Index; }
    // "i/n".
    QString Text() const;
};

// How many items run at a time: "parallel=K"; raises "Invalid value of parallel: <text> (valid:
// a whole number from 1 to 64)" for anything else.
int ParallelLanesOf(const QString& text);

inline constexpr int kMaxShards = 1000000;

} // namespace tarnwell

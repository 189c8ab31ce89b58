/*
 * Checks how KeyRangeShard splits an integer key range into shards and turns a shard into an SQL
 * condition, then runs those conditions against SQLite. Bounds yields the split points between
 * shards, and Condition builds a half-open range for one shard. Shard 0 has no lower bound and
 * also takes NULL keys, and the last shard has no upper bound. The last test checks how shard and
 * parallel texts are parsed or refused.
 */
#include "engine/KeyRangeShard.h"

#include "access/Connection.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The extremes check that splitting the full 64-bit span does not overflow.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The bounds split the key's values into ranges whose sizes differ by one at most, also when
// the values span the whole 64-bit range or are fewer than the shards.
TEST(KeyRangeShardTest, BoundsSplitTheValuesEvenly) {
    struct Case {
        qint64 least;
        qint64 greatest;
        int count;
        std::vector<qint64> bounds;
    };
    // 1..100 in 4 shards gives 25 values each, so the later ranges start at 26, 51 and 76. For
    // 1..3 in 4, the first shard, below 1, gets no values.
    const Case cases[] = {
        {1, 100, 4, {26, 51, 76}},
        {-3, 997, 4, {247, 497, 747}},
        {1, 3, 4, {1, 2, 3}},
        {5, 5, 2, {5}},
        {0, 9, 1, {}},
        {kMin, kMax, 4, {kMin / 2, 0, kMax / 2 + 1}},
        {kMax - 1, kMax, 2, {kMax}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyRangeShard::Bounds(c.least, c.greatest, c.count), c.bounds)
            << c.least << ".." << c.greatest << " in " << c.count;
    }
}

TEST(KeyRangeShardTest, ConditionsAreTheRangesWithNullKeysInTheFirst) {
    struct Case {
        std::optional<qint64> least;
        std::optional<qint64> greatest;
        RunShard shard;
        QString condition;
    };
    // Without known bounds, shard 0 gets no condition and takes every row, while any other shard
    // gets 1 = 0 and takes none. A single shard always gets an empty condition.
    const Case cases[] = {
        {1, 100, {0, 4}, u"(\"id\" < 26 or \"id\" is null)"_s},
        {1, 100, {1, 4}, u"\"id\" >= 26 and \"id\" < 51"_s},
        {1, 100, {3, 4}, u"\"id\" >= 76"_s},
        {1, 100, {0, 1}, QString()},
        {std::nullopt, std::nullopt, {0, 3}, QString()},
        {std::nullopt, std::nullopt, {2, 3}, u"1 = 0"_s},
        {kMin, kMax, {1, 2}, u"\"id\" >= 0"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyRangeShard::Condition(u"\"id\""_s, c.least, c.greatest, c.shard), c.condition)
            << c.shard.Text().toStdString();
    }
}

// Run by SQLite on keys with gaps, negatives and NULLs: the shards' conditions together take
// every row exactly once, for several shard counts.
TEST(KeyRangeShardTest, TheShardsTakeEveryRowOnce) {
    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(u":memory:"_s);
    connection.Open();
    connection.ExecSql(u"create table t (id int primary key, v text)"_s);
    // Keys are multiples of 3 from -120 to 600, skipping every i divisible by 7, which leaves gaps
    // and negatives; one row with a NULL key is added next.
    connection.ExecSql(u"with recursive n(i) as (select -40 union all select i + 1 from n "
                       "where i < 200) insert into t select i * 3, 'v' from n where i % 7 <> 0"_s);
    connection.ExecSql(u"insert into t values (null, 'no key')"_s);
    const QString total = QueryRows(connection, u"select count(*) from t"_s).value(0).value(0);
    const QStringList bounds = QueryRows(connection, u"select min(id), max(id) from t"_s).value(0);
    ASSERT_EQ(bounds.size(), 2);
    connection.ExecSql(u"create table taken (id int)"_s);
    // 1000 shards exceed the distinct keys in the range, so many of them select nothing.
    for (const int count : {1, 2, 3, 4, 7, 1000}) {
        connection.ExecSql(u"delete from taken"_s);
        for (int i = 0; i < count; ++i) {
            const QString condition = KeyRangeShard::Condition(
                u"id"_s, bounds[0].toLongLong(), bounds[1].toLongLong(), RunShard{i, count});
            connection.ExecSql(u"insert into taken select id from t"_s +
                               (condition.isEmpty() ? QString() : u" where "_s + condition));
        }
        EXPECT_EQ(QueryRows(connection, u"select count(*) from taken"_s),
                  (QList<QStringList>{{total}}))
            << count << " shards";
        // In SQLite, `is` treats NULL as equal to NULL, so the NULL-key row must also be found in
        // taken.
        EXPECT_EQ(QueryRows(connection, u"select count(*) from t where not exists "
                                        "(select 1 from taken where taken.id is t.id)"_s),
                  (QList<QStringList>{{u"0"_s}}))
            << count << " shards";
    }
}

TEST(RunSplitTest, ShardAndParallelValuesAreReadOrRefusedWithTheirMessages) {
    const RunShard shard = RunShard::Parse(u"2/4"_s);
    EXPECT_EQ(shard.Index, 2);
    EXPECT_EQ(shard.Count, 4);
    // Shard 2/4 takes positions with remainder 2 when divided by 4: 6 but not 5.
    EXPECT_TRUE(shard.TakesPosition(6));
    EXPECT_FALSE(shard.TakesPosition(5));
    EXPECT_TRUE(RunShard::Parse(u"0/1"_s).Whole());
    EXPECT_EQ(ParallelLanesOf(u"64"_s), 64);
    // Each refused text gets the same message with the text echoed back. Leading spaces, extra
    // parts and counts above 1000000 are all refused.
    for (const QString& text :
         {u"4/4"_s, u"-1/4"_s, u"1/0"_s, u"1"_s, u"a/b"_s, u"1/2/3"_s, u" 1/2"_s, u"0/1000001"_s}) {
        EXPECT_EQ(test::ErrorOf([&] { RunShard::Parse(text); }),
                  u"Invalid value of shard: "_s + text +
                      u" (valid: i/n with n from 1 to 1000000 and i from 0 to n-1)"_s);
    }
    // Parallel accepts only whole numbers from 1 to 64; empty text is refused too.
    for (const QString& text : {u"0"_s, u"65"_s, u"2x"_s, u"-2"_s, QString()}) {
        EXPECT_EQ(test::ErrorOf([&] { ParallelLanesOf(text); }),
                  u"Invalid value of parallel: "_s + text +
                      u" (valid: a whole number from 1 to 64)"_s);
    }
}

} // namespace
} // namespace tarnwell

/*
 * Turns the texts of the shard and parallel settings into numbers, and raises an Exception quoting
 * the text and the valid range for anything else. Both go through WholeNumber, which admits only
 * an unsigned run of digits no larger than a given limit.
 */
#include "engine/RunSplit.h"

#include "base/Exception.h"

#include <optional>
#include <QRegularExpression>

namespace tarnwell {

namespace {

// A whole number of plain digits up to the limit; nothing for a sign, blanks or more.
std::optional<int> WholeNumber(const QString& text, int limit) {
    // Nine digits at most (999999999) keep toInt inside int's range, so the limit test never sees
    // an overflowed value.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    const int value = text.toInt();
    return value <= limit ? std::optional<int>(value) : std::nullopt;
}

} // namespace

RunShard RunShard::Parse(const QString& text) {
    // Only the first slash splits. For "1/2/3" the count text is "2/3", which fails WholeNumber.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const std::optional<int> index =
        slash < 0 ? std::nullopt : WholeNumber(text.left(slash), kMaxShards);
    const std::optional<int> count =
        slash < 0 ? std::nullopt : WholeNumber(text.mid(slash + 1), kMaxShards);
    // For example, "2/4" passes, "4/4" fails because i >= n, "0/0" fails because n < 1, and "3"
    // fails because it has no slash.
    if (!index || !count || *count < 1 || *index >= *count) {
        throw Exception(QStringLiteral("Invalid value of shard: ") + text +
                        QStringLiteral(" (valid: i/n with n from 1 to ") +
                        QString::number(kMaxShards) + QStringLiteral(" and i from 0 to n-1)"));
    }
    return RunShard{.Index = *index, .Count = *count};
}

QString RunShard::Text() const {
    return QString::number(Index) + QLatin1Char('/') + QString::number(Count);
}

int ParallelLanesOf(const QString& text) {
    const std::optional<int> lanes = WholeNumber(text, AppSettings::kMaxParallel);
    if (!lanes || *lanes < 1) {
        throw Exception(QStringLiteral("Invalid value of parallel: ") + text +
                        QStringLiteral(" (valid: a whole number from 1 to ") +
                        QString::number(AppSettings::kMaxParallel) + QLatin1Char(')'));
    }
    return *lanes;
}

} // namespace tarnwell

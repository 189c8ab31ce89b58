/*
 * Turns a run's per-item results into the one sentence the convert step shows. PlainError cuts an
 * engine error text down to its last non-blank line. RunOutcomeText chooses one form: a failure
 * before any item, a stopped run, a single failed item, a clean finish, or a finish with errors.
 * The last two forms first add up the counts of all items.
 */
#include "ui/wizard/RunOutcome.h"

#include <QStringList>

namespace tarnwell {

namespace {

// Only a count of exactly 1 is singular: 1 gives "1 row" and 0 gives "0 rows".
QString Rows(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
}

// Items are scanned in order, so the summary reports the earliest item that has an error.
QString FirstError(const QList<RunItemResult>& items) {
    for (const RunItemResult& item : items) {
        if (!item.FirstError.isEmpty()) {
            return PlainError(item.FirstError);
        }
    }
    return QString();
}

} // namespace

QString PlainError(const QString& error) {
    const QStringList lines = error.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // SkipEmptyParts removes empty lines but keeps lines made only of spaces, so the loop trims
    // and walks back from the end. For example, "at row 5\nvalue too long\n   " gives "value too
    // long".
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty()) {
            return line;
        }
    }
    return QString();
}

QString RunOutcomeText(const QList<RunItemResult>& items, bool stopped, const QString& failure) {
    // When there are no items, failure takes precedence over stopped, and a run that neither
    // failed nor stopped gives an empty string.
    if (items.isEmpty()) {
        if (!failure.isEmpty()) {
            return QStringLiteral("Failed: ") + PlainError(failure);
        }
        return stopped ? QStringLiteral("Stopped: no rows were written.") : QString();
    }
    if (stopped) {
        const RunItemResult& last = items.last();
        // A stopped run whose last item did not fail reports only that item's rows; a failed last
        // item falls through to the full summary.
        if (last.State != QLatin1String("Failed")) {
            return QStringLiteral("Stopped: ") + Rows(last.Loaded) + QStringLiteral(" kept in ") +
                   last.Dest;
        }
    }
    int loaded = 0;
    int refused = 0;
    int skipped = 0;
    int failed = 0;
    for (const RunItemResult& item : items) {
        // A failed item adds nothing to loaded, because its Loaded is not known, but its refused
        // and skipped rows still count.
        loaded += item.State == QLatin1String("Failed") ? 0 : item.Loaded;
        refused += item.Refused;
        skipped += item.Skipped;
        failed += item.State == QLatin1String("Failed") ? 1 : 0;
    }
    // Similar tables all go into one table.
    QStringList dests;
    for (const RunItemResult& item : items) {
        if (!item.Dest.isEmpty() && !dests.contains(item.Dest)) {
            dests.append(item.Dest);
        }
    }
    // A single distinct destination is named; for example, items into "A", "A" and "B" give "2
    // tables". Empty Dest values are ignored.
    const QString into = dests.size() == 1
                             ? dests.first()
                             : QString::number(dests.size()) + QStringLiteral(" tables");
    const QString error = FirstError(items);
    if (items.size() == 1 && failed == 1) {
        // If the item has no error of its own, the run's failure supplies the text.
        QString text = QStringLiteral("Failed: ") + (error.isEmpty() ? PlainError(failure) : error);
        if (!items.first().Note.isEmpty()) {
            text += QStringLiteral(" (") + items.first().Note.trimmed() + QLatin1Char(')');
        }
        return text;
    }
    // Rows the rows selection left out are no error, but the counts must add up to the source.
    const QString skippedText =
        skipped > 0 ? QStringLiteral(", ") + Rows(skipped) + QStringLiteral(" skipped") : QString();
    if (failed == 0 && refused == 0 && failure.isEmpty()) {
        return QStringLiteral("Finished: ") + Rows(loaded) + QStringLiteral(" loaded into ") +
               into + skippedText + QLatin1Char('.');
    }
    QString text = QStringLiteral("Finished with errors: ") + Rows(loaded) +
                   QStringLiteral(" loaded into ") + into + QStringLiteral(", ") + Rows(refused) +
                   QStringLiteral(" refused") + skippedText;
    if (failed > 0) {
        text += QStringLiteral(", ") + QString::number(failed) +
                (failed == 1 ? QStringLiteral(" table failed") : QStringLiteral(" tables failed"));
    }
    text += QLatin1Char('.');
    // What a failed item left behind is its own engine's word ("N rows committed.").
    for (const RunItemResult& item : items) {
        if (item.State == QLatin1String("Failed") && !item.Note.trimmed().isEmpty()) {
            text += QLatin1Char(' ') + item.Source + QStringLiteral(": ") + item.Note.trimmed();
        }
    }
    if (!error.isEmpty()) {
        text += QStringLiteral(" First error: ") + error;
    } else if (!failure.isEmpty()) {
        text += QStringLiteral(" ") + PlainError(failure);
    }
    return text;
}

} // namespace tarnwell

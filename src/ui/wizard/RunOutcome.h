#pragma once

#include <QList>
#include <QString>

namespace tarnwell {

// What one item of a run did, as the convert step shows it.
struct RunItemResult {
    // The item's position in its run; a later result of the same position replaces it.
    int Index = -1;
    QString Source;
    QString Dest;
    // "Success", "Partly" or "Failed".
    QString State;
    // Rows in the destination; not known for a failed item.
    int Loaded = 0;
    // Rows the destination or the values refused.
    int Refused = 0;
    // Source rows the rows selection skipped.
    int Skipped = 0;
    // The first error of the item, as the engine worded it.
    QString FirstError;
    // The bad-row file, when rows went into it.
    QString BadFile;
    // Why the item ended early, when it did ("Maxinum error count ...", "N rows committed.").
    QString Note;
    // The comparison of the item's destination with its source, when the run verified:
    // "Verified: ...", "Verification failed: ..." or "not verified: ...".
    QString Verification;
};

// The last line of an engine error text: the database's or the value's own words, without the
// position and the row dump that come before it.
QString PlainError(const QString& error);

// The run in one sentence: how many rows went where, what was refused and the first error; a
// stopped run tells how many rows were kept. failure is an error that ended the run before or
// between its items.
QString RunOutcomeText(const QList<RunItemResult>& items, bool stopped, const QString& failure);

} // namespace tarnwell

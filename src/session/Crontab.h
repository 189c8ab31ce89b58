#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

namespace tarnwell {

// The user's crontab as the place where batch files are scheduled. It is read and written
// through the crontab program ("-l" lists, "-" replaces from standard input); the program is a
// setting so that tests and unusual systems name their own. Tarnwell's lines end with a comment
// tag, by which they are listed and removed; every other line is kept as it is.
class Crontab {
public:
    // Program: the TARNWELL_CRONTAB environment variable when set, otherwise "crontab".
    Crontab();
    explicit Crontab(QString program) : program_(std::move(program)) {}

    const QString& Program() const { return program_; }
    static QString DefaultProgram();
    // The comment that ends Tarnwell's lines: "# Tarnwell".
    static QString Tag();

    // A line that runs the batch file every day at the time, or once a week on the day
    // (1 Monday ... 7 Sunday, as Qt counts) when dayOfWeek is not 0. "%" is escaped, since cron
    // reads it as a line break. Raises for a file name with a line break, which no line holds.
    static QString MakeLine(const QString& batchFile, QTime at, int dayOfWeek = 0);

    // Tarnwell's lines, in crontab order.
    QStringList Tasks() const;
    void Add(const QString& line) const;
    // Removes every line equal to the given one; true when one was there.
    bool Remove(const QString& line) const;

    // The whole crontab text; empty when the user has none. Raises "Can not read the crontab: "
    // + the program's message.
    QString Read() const;
    // Replaces the whole crontab. Raises "Can not write the crontab: " + the program's message.
    void Write(const QString& text) const;

private:
    QString program_;
};

} // namespace tarnwell

/*
 * Lists, adds and removes scheduled batch lines by running the crontab program as a child process.
 * Each run is waited on for at most 30 seconds. Tasks, Add and Remove each read the whole text
 * first, and Add and Remove then replace all of it through Write. MakeLine builds the lines that
 * Tasks picks out by their trailing tag.
 */
#include "session/Crontab.h"

#include "base/Exception.h"
#include "session/BatchOptions.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tarnwell {

namespace {

constexpr int kWaitMs = 30000;

// Standard error comes first. When it is empty, an unknown error means the program ran and failed,
// so the exit code is reported, e.g. "exit code 1".
QString ProcessMessage(QProcess& process) {
    QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (message.isEmpty()) {
        message = process.error() == QProcess::UnknownError
                      ? QStringLiteral("exit code %1").arg(process.exitCode())
                      : process.errorString();
    }
    return message;
}

// True only for a normal exit with code 0. A program still running after the wait is killed and
// waited on again before false is returned.
bool Finished(QProcess& process) {
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

Crontab::Crontab() : program_(DefaultProgram()) {}

QString Crontab::DefaultProgram() {
    const QString program =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("TARNWELL_CRONTAB"));
    return program.isEmpty() ? QStringLiteral("crontab") : program;
}

QString Crontab::Tag() {
    return QStringLiteral("# Tarnwell");
}

QString Crontab::MakeLine(const QString& batchFile, QTime at, int dayOfWeek) {
    // A line break would split the entry into two crontab lines.
    if (batchFile.contains(QLatin1Char('\n')) || batchFile.contains(QLatin1Char('\r'))) {
        throw Exception(
            QStringLiteral("A batch file name with a line break can not be scheduled."));
    }
    QString command = ShellQuote(batchFile);
    command.replace(QLatin1Char('%'), QLatin1String("\\%"));
    // cron counts Sunday as 0.
    const QString day = dayOfWeek == 0 ? QStringLiteral("*") : QString::number(dayOfWeek % 7);
    return QStringLiteral("%1 %2 * * %3 %4 %5")
        .arg(at.minute())
        .arg(at.hour())
        .arg(day, command, Tag());
}

QString Crontab::Read() const {
    QProcess process;
    process.start(program_, {QStringLiteral("-l")});
    // "-l" reads no input; closing the channel keeps the program from waiting for any.
    process.closeWriteChannel();
    if (Finished(process)) {
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    const QString message = ProcessMessage(process);
    // A user without a crontab has an empty one.
    if (process.exitStatus() == QProcess::NormalExit &&
        message.contains(QLatin1String("no crontab"), Qt::CaseInsensitive)) {
        return QString();
    }
    throw Exception(QStringLiteral("Can not read the crontab: ") + message);
}

void Crontab::Write(const QString& text) const {
    QProcess process;
    process.start(program_, {QStringLiteral("-")});
    // If the program never starts, nothing is written, Finished returns false and the write error
    // is raised.
    if (process.waitForStarted(kWaitMs)) {
        process.write(text.toLocal8Bit());
    }
    process.closeWriteChannel();
    if (!Finished(process)) {
        throw Exception(QStringLiteral("Can not write the crontab: ") + ProcessMessage(process));
    }
}

QStringList Crontab::Tasks() const {
    QStringList tasks;
    const QStringList lines = Read().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Matched by a space plus the tag at the very end, as MakeLine writes it; the tag anywhere
        // else does not make a task.
        if (line.endsWith(QLatin1Char(' ') + Tag())) {
            tasks.append(line);
        }
    }
    return tasks;
}

void Crontab::Add(const QString& line) const {
    QString text = Read();
    // Keeps the last existing line from running into the new one.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) {
        text += QLatin1Char('\n');
    }
    Write(text + line + QLatin1Char('\n'));
}

bool Crontab::Remove(const QString& line) const {
    QStringList lines = Read().split(QLatin1Char('\n'));
    // Only exact whole-line matches go. Splitting and joining on "\n" keeps a trailing newline as
    // an empty last element, and the text is written back only when something was removed.
    const qsizetype removed = lines.removeAll(line);
    if (removed > 0) {
        Write(lines.join(QLatin1Char('\n')));
    }
    return removed > 0;
}

} // namespace tarnwell

/*
 * Checks and writes the batch file for a session. TBatchOptions holds the session, log and batch
 * file names. Its Validate refuses empty names, and refuses a batch or log file that resolves to
 * the session file. WriteScript writes a shell script that execs the program with the absolute
 * session and log paths. TLogonBatchOptions checks its logon options before the names, and in
 * CreateBatchFile saves them into the session file before writing the script. CreateBatchFile does
 * not call Validate itself.
 */
#include "session/BatchOptions.h"

#include "base/Exception.h"
#include "db/LogonOption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwell {

namespace {

// Two names match when they lead to the same file. An existing file resolves through links to its
// canonical path. A file not yet created has an empty canonical path, so it falls back to its
// cleaned absolute path, and "a/./b.log" still matches "a/b.log".
QString SameFileKey(const QString& file) {
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString ReplaceFinalExtension(const QString& file, const QString& extension) {
    if (file.trimmed().isEmpty()) {
        return QString();
    }
    const QFileInfo info(file);
    const QString name = info.fileName();
    // The dot is searched in the file name only. "/s/job.ini" with "log" gives "/s/job.log",
    // "/s/job" gives "/s/job.log", and "/s/.ini" (dot at 0) gives "/s/.ini.log".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the file name's own extension; a dot in a folder name or a leading dot is no
    // extension.
    const QString base = dot > 0 ? file.left(file.size() - (name.size() - dot)) : file;
    QString result = base + QLatin1Char('.') + extension;
    // "/s/job.log" with "log" would give the same file back, so it becomes "/s/job.log.log"
    // instead.
    if (SameFileKey(result) == SameFileKey(file)) {
        result = file + QLatin1Char('.') + extension;
    }
    return result;
}

} // namespace

// Without a QCoreApplication instance the executable stays empty until SetExecutable sets it.
TBatchOptions::TBatchOptions()
    : paramName_(QStringLiteral("session")),
      executable_(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QString()) {}

TBatchOptions::~TBatchOptions() = default;

bool TBatchOptions::Fail(const QString& message) {
    errorMessage_ = message;
    return false;
}

// The checks stop at the first failure and keep its message. Only a full pass clears a message
// left by an earlier call.
bool TBatchOptions::Validate() {
    if (sessionFile_.trimmed().isEmpty()) {
        return Fail(QStringLiteral("Please enter sessoin file name."));
    }
    if (logFile_.trimmed().isEmpty()) {
        return Fail(QStringLiteral("Please enter log file name."));
    }
    if (batchFile_.trimmed().isEmpty()) {
        return Fail(QStringLiteral("Please enter batch file name."));
    }
    // Writing either over the session would destroy it.
    const QString session = SameFileKey(sessionFile_);
    if (SameFileKey(batchFile_) == session) {
        return Fail(QStringLiteral("The batch file must not be the session file."));
    }
    if (SameFileKey(logFile_) == session) {
        return Fail(QStringLiteral("The log file must not be the session file."));
    }
    errorMessage_.clear();
    return true;
}

QString TBatchOptions::LogFileOf(const QString& sessionFile) {
    return ReplaceFinalExtension(sessionFile, QStringLiteral("log"));
}

QString TBatchOptions::BatchFileOf(const QString& sessionFile) {
    return ReplaceFinalExtension(sessionFile, BatchFileExtension());
}

QString TBatchOptions::ScriptText() const {
    // Absolute paths let the script run from any working directory.
    const QString session = QFileInfo(sessionFile_).absoluteFilePath();
    const QString log = QFileInfo(logFile_).absoluteFilePath();
    // Line feeds only: a carriage return would end up inside the last argument.
    return QStringLiteral("#!/bin/sh\nexec ") + ShellQuote(executable_) + QLatin1Char(' ') +
           ShellQuote(paramName_ + QLatin1Char('=') + session) + QLatin1Char(' ') +
           ShellQuote(QStringLiteral("logfile=") + log) + QLatin1Char('\n');
}

void TBatchOptions::WriteScript() const {
    QFile file(batchFile_);
    // A failed open, write or flush raises the same error, carrying the device's own error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ScriptText().toUtf8()) < 0 || !file.flush()) {
        throw Exception(
            QStringLiteral("Can not create file \"%1\": %2").arg(batchFile_, file.errorString()));
    }
    file.close();
    // The permissions are changed only after the file is closed. Execute is always added for the
    // owner, and for group and others only where they may already read, so rw-r----- becomes
    // rwxr-x---.
    QFile::Permissions permissions = file.permissions();
    permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (permissions & QFile::ReadGroup) {
        permissions |= QFile::ExeGroup;
    }
    if (permissions & QFile::ReadOther) {
        permissions |= QFile::ExeOther;
    }
    if (!file.setPermissions(permissions)) {
        throw Exception(
            QStringLiteral("Can not create file \"%1\": %2").arg(batchFile_, file.errorString()));
    }
}

bool TLogonBatchOptions::Validate() {
    // A null option is skipped. The first failing option's message becomes this object's message,
    // and the file names then go unchecked.
    for (TLogonOption* option : {source_, target_}) {
        if (option != nullptr && !option->Validate()) {
            return Fail(option->ErrorMessage());
        }
    }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
    // The logon sections are written into the session file first, and the script last.
    if (source_ != nullptr) {
        source_->SaveToIni(SessionFile(), QStringLiteral("SourceDB"));
    }
    if (target_ != nullptr) {
        target_->SaveToIni(SessionFile(), QStringLiteral("TargetDB"));
    }
    WriteScript();
}

QString ShellQuote(const QString& text) {
    // it's becomes 'it'\''s': the quote closes, an escaped quote follows, and a new quoted run
    // opens.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString MaskedParamText(TLogonOption* option) {
    if (option == nullptr) {
        return QString();
    }
    const QString password = option->Password();
    // Without a password there is nothing to mask, so the option is left as it is.
    if (password.isEmpty()) {
        return option->GetCmdLineText();
    }
    // The option writes the mask in the password's place itself, so no character of the
    // password can move where the mask ends.
    struct Restore {
        TLogonOption* option;
        const QString& password;
        ~Restore() { option->SetPassword(password); }
    } restore{option, password};
    // Restore's destructor puts the real password back after the returned text has been built, and
    // also when GetCmdLineText throws.
    option->SetPassword(QStringLiteral("******"));
    return option->GetCmdLineText();
}

} // namespace tarnwell

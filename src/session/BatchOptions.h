#pragma once

#include <QString>

namespace tarnwell {

class TLogonOption;

// What a batch file runs: the session file, the log file and the batch file itself. On this
// platform a batch file is a shell script that starts the program with the session and the log
// file on its command line.
class TBatchOptions {
public:
    TBatchOptions();
    virtual ~TBatchOptions();
    TBatchOptions(const TBatchOptions&) = delete;
    TBatchOptions& operator=(const TBatchOptions&) = delete;

    // On failure ErrorMessage says why.
    virtual bool Validate();
    virtual void CreateBatchFile() = 0;

    // The parameter that names the session file: "session".
    const QString& ParamName() const { return paramName_; }
    const QString& SessionFile() const { return sessionFile_; }
    void SetSessionFile(const QString& file) { sessionFile_ = file; }
    const QString& LogFile() const { return logFile_; }
    void SetLogFile(const QString& file) { logFile_ = file; }
    const QString& BatchFile() const { return batchFile_; }
    void SetBatchFile(const QString& file) { batchFile_ = file; }
    const QString& ErrorMessage() const { return errorMessage_; }
    // The program the batch file starts; the running one by default.
    const QString& Executable() const { return executable_; }
    void SetExecutable(const QString& file) { executable_ = file; }

    // The extension of batch files on this platform, without the dot.
    static QString BatchFileExtension() { return QStringLiteral("sh"); }
    // The session file with its final extension replaced by ".log" or ".sh" (appended when it
    // has none). Folder names are never touched, and a name that would be the session file
    // itself gets the extension appended instead, so the session is never overwritten.
    static QString LogFileOf(const QString& sessionFile);
    static QString BatchFileOf(const QString& sessionFile);

    // The script: "#!/bin/sh" and one exec line, every argument shell-quoted. It passes no
    // password: the command line logs on from the session file's logon sections.
    QString ScriptText() const;
    // Writes ScriptText to BatchFile (an existing file is overwritten) and makes it executable.
    // Raises "Can not create file \"<name>\": <cause>" when it cannot be written.
    void WriteScript() const;

protected:
    bool Fail(const QString& message);

private:
    QString paramName_;
    QString sessionFile_;
    QString logFile_;
    QString batchFile_;
    QString errorMessage_;
    QString executable_;
};

// A batch file for the current logons: the source and target logon settings (passwords
// enciphered) go into the session file's "SourceDB" and "TargetDB" sections, so that the command
// line logs on without parameters.
class TLogonBatchOptions : public TBatchOptions {
public:
    TLogonBatchOptions(TLogonOption* source, TLogonOption* target)
        : source_(source), target_(target) {}

    // Each logon option's Validate first, then the file names.
    bool Validate() override;
    void CreateBatchFile() override;

    TLogonOption* SourceLogonOption() const { return source_; }
    TLogonOption* TargetLogonOption() const { return target_; }

private:
    TLogonOption* source_; // not owned; may be null
    TLogonOption* target_; // not owned; may be null
};

// A text as one shell word in single quotes; a single quote inside becomes '\''.
QString ShellQuote(const QString& text);

// The logon's command-line parameters for the eye: the password parameter shows "******",
// whatever characters the password holds. Empty without an option.
QString MaskedParamText(TLogonOption* option);

} // namespace tarnwell

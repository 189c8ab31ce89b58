#pragma once

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBObjectFactory;
class TDBConvertObjectFactory;
class TFileLogAppender;
class TSessionObjectFactory;
enum class LogonSide;

// The one application object of the process. It chooses window or command-line mode, owns
// the long-lived factories, and wires the logger's appenders for the mode.
class TApp {
public:
    virtual ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // The one application object; raises "TApp not create." when none exists.
    static TApp& Instance();
    static bool Exists() { return instance_ != nullptr; }

    // True when the process was started with parameters, except a lone session file (see
    // TConvertApp::SessionFileToOpen), which opens in the window.
    virtual bool IsCmdLineMode() const { return !arguments_.isEmpty(); }
    // The start-up sequence; true when the run ended without a reported failure.
    virtual bool Run();
    virtual bool RunCmdLine() { return false; }
    virtual bool RunGUI() = 0;
    virtual QString GetSystemInfo() const;

    // An exception nobody handled: logged at error on "Global", shown in window mode, and the
    // exception statistics cleared.
    void HandleException(const QString& message);

    bool GUIMode() const { return guiMode_; }
    const QString& AppName() const { return appName_; }
    // The parameters without the program name.
    const QStringList& Arguments() const { return arguments_; }
    int& Argc() { return argc_; }
    char** Argv() { return argv_; }

protected:
    TApp(int& argc, char** argv);
    void Publish();

private:
    static TApp* instance_;

    bool guiMode_ = false;
    QString appName_;
    int& argc_;
    char** argv_;
    QStringList arguments_;
    std::unique_ptr<TFileLogAppender> exceptionLogAppender_;
};

class TConvertApp : public TApp {
public:
    ~TConvertApp() override;

    // The application object as a TConvertApp; "TConvertApp not create." when none exists.
    static TConvertApp& Instance();

    // The start-up steps after construction. They call virtual operations, which a C++
    // constructor would not dispatch to the subclasses.
    void Initialize();

    virtual void CreateDBObjects() = 0;
    virtual void FreeDBObjects() = 0;
    virtual void CreateSessionObjectFactory() = 0;
    virtual bool IsDBTransfer() const { return false; }

    bool IsCmdLineMode() const override;
    // The session file of a start with one session file as the only parameter, as a desktop
    // entry or file manager passes it; empty otherwise (see the free function below).
    QString SessionFileToOpen() const;
    // The conversion type of that file, from its extension.
    QString SessionFileConvertType() const;

    TSessionObjectFactory* SessionObjectFactory() const { return sessionObjectFactory_.get(); }

protected:
    using TApp::TApp;

    std::unique_ptr<TSessionObjectFactory> sessionObjectFactory_;
};

class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;

    // The application object as a TDBConvertApp; "TDBConvertApp not create." when none exists.
    static TDBConvertApp& Instance();

    // The kinds a side has when neither the command line nor the session file names one.
    static QString DefaultSourceDBType() { return QStringLiteral("Oracle"); }
    static QString DefaultTargetDBType() { return QStringLiteral("DB2"); }

    virtual void InitSourceDBType();
    virtual void InitTargetDBType();
    // When true the target side is the source side's factory.
    virtual bool IsSameDB() const { return false; }

    bool RunCmdLine() override;
    QString GetSystemInfo() const override;
    // The product's session object factory, so that every mode, with or without a window,
    // knows the session files.
    void CreateSessionObjectFactory() override;
    void CreateDBObjects() override;
    void FreeDBObjects() override;
    // Gives a side another database kind (the window's logon dialog lets the user choose one):
    // the side's factory is made anew for the kind. The side must not be connected.
    void ChangeDBType(LogonSide side, const QString& dbType);

    // "DB Type: " + kind + CR LF + "Version: " + server version when the side's connection is
    // open; otherwise empty.
    QString GetSourceDBInfo() const;
    QString GetTargetDBInfo() const;

    const QString& SourceDBType() const { return sourceDBType_; }
    const QString& TargetDBType() const { return targetDBType_; }
    TDBObjectFactory* SourceDBObjectFactory() const { return sourceDBObjectFactory_.get(); }
    TDBObjectFactory* TargetDBObjectFactory() const;
    TDBConvertObjectFactory* SourceConvertObjectFactory() const {
        return sourceConvertObjectFactory_.get();
    }
    TDBConvertObjectFactory* TargetConvertObjectFactory() const {
        return targetConvertObjectFactory_.get();
    }

protected:
    using TConvertApp::TConvertApp;

    QString sourceDBType_;
    QString targetDBType_;

private:
    // Roles and the convert object factories' connections, after the sides' factories were
    // made.
    void WireDBObjects();

    std::unique_ptr<TDBObjectFactory> sourceDBObjectFactory_;
    std::unique_ptr<TDBObjectFactory> targetDBObjectFactory_;
    std::unique_ptr<TDBConvertObjectFactory> sourceConvertObjectFactory_;
    std::unique_ptr<TDBConvertObjectFactory> targetConvertObjectFactory_;
};

// The session file to open in the window when the only parameter names one: a name with a session
// extension of the factory, given without "=" (or naming an existing file whose path holds a
// "="); returned as an absolute path. Empty for anything else, which runs on the command line.
QString SessionFileToOpen(const QStringList& arguments, const TSessionObjectFactory& factory);
// The conversion type of a session file by its extension ("TableToTable" for ".uld"); empty when
// the factory knows no such extension.
QString ConvertTypeOfSessionFile(const QString& fileName, const TSessionObjectFactory& factory);

// True when the application object exists and runs in window mode.
bool IsGUIMode();

// "DB Type: " + the side's kind + CR LF + "Version: " + the server's version, when the side's
// connection is open; empty otherwise.
QString DBInfoOf(const TDBObjectFactory* factory);

} // namespace tarnwell

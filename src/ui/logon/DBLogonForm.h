#pragma once

#include <atomic>
#include <memory>
#include <QDialog>
#include <QString>
#include <thread>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnwell {

class TDBLogon;
class TDBLogonOption;
struct SshServerKey;

// How a logon form is used.
enum class TFormUseMode {
    fumConfig,      // tests a setting: "Test Connection", "Successful!"
    fumSingleLogon, // a dialog of its own that closes after a successful connection
    fumMultiLogon,  // a page of the two-page logon dialog
    fumSwitchLogon, // settings only: no Connect or Help button, no status
};

// The logon form of one database side, over the side's logon service: the remembered logons,
// the kind's fields (subclasses), the SSH tunnel settings, the Connect button and the status.
// Connecting runs on a worker thread, so the window stays responsive; meanwhile the form's
// controls are disabled and the form cannot be closed.
class TDBLogonForm : public QDialog {
    Q_OBJECT

public:
    // The logon service must outlive the form.
    TDBLogonForm(TDBLogon& logon, QWidget* parent = nullptr);
    ~TDBLogonForm() override;

    // Makes the form for the side's kind; nullptr for a kind without a form.
    static std::unique_ptr<TDBLogonForm> Create(TDBLogon& logon, QWidget* parent = nullptr);

    TFormUseMode UseMode() const { return useMode_; }
    void SetUseMode(TFormUseMode mode);
    TDBLogon& Logon() const { return logon_; }

    // Fills the kind's lists and the remembered logons. Run once after construction.
    void InitForm();
    // "Connected." ("Successful!" when testing) when the side is connected, else the
    // not-connected text.
    void ShowState();
    // The Connect button: validates (showing the first failure), then connects off the window
    // thread. False when the input was refused or a connection is already being made.
    bool Connect();
    // Closes the side's connection (the button reads "Disconnect" while it is open).
    void Disconnect();
    bool Connecting() const { return worker_.joinable(); }
    // Waits for a connection attempt to end, handling its result; returns at once when none runs.
    void WaitForConnect();

Q_SIGNALS:
    // A connection attempt ended; connected tells whether the side is now connected.
    void ConnectFinished(bool connected);
    void BusyChanged(bool busy);

protected:
    // The kind's lists; the remembered logons are loaded after it.
    virtual void FillLists() {}
    // Checks the controls; on the first failure shows its message, focuses the control and
    // returns false.
    virtual bool ValidateInput() = 0;
    virtual void BeforeConnect() {}
    // Text added to a connection error's message.
    virtual QString GetErrorHint() const { return QString(); }
    virtual void OptionToForm(const TDBLogonOption& option) = 0;
    virtual void FormToOption(TDBLogonOption& option) const = 0;
    // The help page of the kind, e.g. "logon.html#oracle".
    virtual QString HelpPage() const;

    // The rows of the kind's fields, between the remembered logons and the SSH settings.
    QFormLayout* Fields() const { return fields_; }
    // Shows message and focuses control when failed; returns !failed.
    bool Check(bool failed, QWidget* control, const QString& message);
    // A line edit for a port number.
    static QLineEdit* NewPortEdit(const QString& name, const QString& text, QWidget* parent);
    // The "Username", "Password" and "Save Password" rows of a kind that logs on with them,
    // added to the kind's fields here; they go in and out of the option with the kind's fields.
    void AddCredentialRows();
    // Checks the two with the kind's messages.
    bool CheckCredentials(const QString& noUsername, const QString& noPassword);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadRecentLogons();
    void LoadRecentLogon(const QString& name);
    // The SSH settings and the kind's fields, in and out of the option.
    void SshToForm(const TDBLogonOption& option);
    void FormToSsh(TDBLogonOption& option) const;
    bool ValidateSsh();
    void SetStatus(const QString& text, const QColor& color);
    void SetBusy(bool busy);
    void FinishConnect(const QString& error);
    // Asked on the worker thread; the question is put to the user on the window thread.
    bool AskServerKeyFromWorker(const SshServerKey& key);
    bool AskServerKey(const SshServerKey& key);

    TDBLogon& logon_;
    TFormUseMode useMode_ = TFormUseMode::fumMultiLogon;
    bool filling_ = false;
    QComboBox* recent_;
    QFormLayout* fields_;
    QCheckBox* useSsh_;
    QWidget* sshBox_;
    QLineEdit* sshHost_;
    QLineEdit* sshPort_;
    QLineEdit* sshUser_;
    QLineEdit* sshPassword_;
    QCheckBox* sshSavePassword_;
    // None for a kind without a logon name.
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* savePassword_ = nullptr;
    QLabel* status_;
    QPushButton* help_;
    QPushButton* connect_;
    std::thread worker_;
    std::atomic<bool> abandoned_{false};
    QString workerError_;
};

} // namespace tarnwell

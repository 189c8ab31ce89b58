/*
 * Implements the shared logon form. The constructor lays out the remembered logons, the kind's
 * field rows, the SSH block and the status, Help and Connect bar; Create builds the kind's
 * subclass from the form registry and runs InitForm. A recent logon loads an option from storage
 * and pushes it into the controls through SshToForm and the subclass's OptionToForm; Connect goes
 * the other way, through FormToOption and FormToSsh, then opens the connection on worker_. The
 * worker posts its outcome back as a queued FinishConnect. While it runs, Connecting() is true,
 * which blocks Connect, Disconnect, reject and closing. A server-key question from the worker is
 * passed to the window thread through a promise that the worker polls, so the destructor can stop
 * the wait by setting abandoned_.
 */
#include "ui/logon/DBLogonForm.h"

#include "base/Exception.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "db/SSHKnownHosts.h"
#include "ui/ErrorBox.h"
#include "ui/HelpPages.h"
#include "ui/logon/LogonFormKinds.h"

#include <chrono>
#include <future>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

// kSuccessful is shown after a test in config mode and kConnected otherwise; kNotConnected is
// shown only outside config mode.
const QString kConnected = QStringLiteral("Connected.");
const QString kSuccessful = QStringLiteral("Successful!");
const QString kNotConnected = QStringLiteral("Not Connected.");

} // namespace

TDBLogonForm::TDBLogonForm(TDBLogon& logon, QWidget* parent) : QDialog(parent), logon_(logon) {
    setWindowTitle(QStringLiteral("Logon - Tarnwell"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    recent_ = new QComboBox(this);
    recent_->setObjectName(QStringLiteral("cbbRecentDatabases"));
    recent_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    recent_->setMinimumContentsLength(24);
    top->addRow(QStringLiteral("&Recent Databases:"), recent_);
    layout->addLayout(top);

    fields_ = new QFormLayout;
    layout->addLayout(fields_);

    useSsh_ = new QCheckBox(QStringLiteral("Use SS&H Tunnel"), this);
    useSsh_->setObjectName(QStringLiteral("chkUseSSH"));
    layout->addWidget(useSsh_);
    sshBox_ = new QWidget(this);
    auto* ssh = new QFormLayout(sshBox_);
    // The left margin indents the SSH rows under their check box.
    ssh->setContentsMargins(18, 0, 0, 0);
    sshHost_ = new QLineEdit(sshBox_);
    sshHost_->setObjectName(QStringLiteral("edtSSHHost"));
    sshPort_ = NewPortEdit(QStringLiteral("edtSSHPort"), QStringLiteral("22"), sshBox_);
    sshUser_ = new QLineEdit(sshBox_);
    sshUser_->setObjectName(QStringLiteral("edtSSHUserName"));
    sshPassword_ = new QLineEdit(sshBox_);
    sshPassword_->setObjectName(QStringLiteral("edtSSHPassword"));
    sshPassword_->setEchoMode(QLineEdit::Password);
    sshSavePassword_ = new QCheckBox(QStringLiteral("Save SSH Password"), sshBox_);
    sshSavePassword_->setObjectName(QStringLiteral("chkSSHSavePassword"));
    ssh->addRow(QStringLiteral("SSH Host:"), sshHost_);
    ssh->addRow(QStringLiteral("SSH Port:"), sshPort_);
    ssh->addRow(QStringLiteral("SSH User Name:"), sshUser_);
    ssh->addRow(QStringLiteral("SSH Password:"), sshPassword_);
    ssh->addRow(QString(), sshSavePassword_);
    // The SSH block starts disabled and then follows the check box through the toggled connection.
    sshBox_->setEnabled(false);
    layout->addWidget(sshBox_);
    connect(useSsh_, &QCheckBox::toggled, sshBox_, &QWidget::setEnabled);

    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(kNotConnected, this);
    status_->setObjectName(QStringLiteral("lblConnect"));
    help_ = new QPushButton(QStringLiteral("Help"), this);
    help_->setObjectName(QStringLiteral("btnHelp"));
    // Neither button is auto-default, so Enter in a field presses neither Connect nor Help.
    help_->setAutoDefault(false);
    connect_ = new QPushButton(QStringLiteral("&Connect"), this);
    connect_->setObjectName(QStringLiteral("btnConnect"));
    connect_->setAutoDefault(false);
    bottom->addWidget(status_, 1);
    bottom->addWidget(help_);
    bottom->addWidget(connect_);
    layout->addLayout(bottom);

    connect(connect_, &QPushButton::clicked, this, [this] {
        // In config mode the button always tests the connection; in the other modes it disconnects
        // a side that is connected.
        if (useMode_ != TFormUseMode::fumConfig && logon_.IsConnected()) {
            Disconnect();
        } else {
            Connect();
        }
    });
    connect(help_, &QPushButton::clicked, this, [this] { OpenHelpPage(HelpPage(), this); });
    connect(recent_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // filling_ suppresses loads while the list is refilled, and clearing the list produces
        // index -1.
        if (!filling_ && index >= 0) {
            LoadRecentLogon(recent_->itemText(index));
        }
    });
}

TDBLogonForm::~TDBLogonForm() {
    // A connection attempt is still running. abandoned_ makes a pending server-key question return
    // false so the worker can finish; then the wait cursor that Connect set is removed.
    if (worker_.joinable()) {
        // The worker may wait for an answer about a server key that nobody will give now.
        abandoned_ = true;
        worker_.join();
        QApplication::restoreOverrideCursor();
    }
    // The callback captures this, so it is taken off the logon service, which outlives the form.
    logon_.SetServerKeyConfirm(nullptr);
}

std::unique_ptr<TDBLogonForm> TDBLogonForm::Create(TDBLogon& logon, QWidget* parent) {
    const LogonFormKinds::Entry* entry = LogonFormKinds::Find(logon.DBType());
    if (entry == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TDBLogonForm> form = entry->create(logon, parent);
    // InitForm runs here, after the subclass is fully built. FillLists and OptionToForm are
    // virtual, and a base constructor would not reach the subclass's overrides.
    form->InitForm();
    return form;
}

void TDBLogonForm::SetUseMode(TFormUseMode mode) {
    useMode_ = mode;
    const bool config = mode == TFormUseMode::fumConfig;
    connect_->setText(config ? QStringLiteral("&Test Connection") : QStringLiteral("&Connect"));
    // Reset first, so that the widening applies only in config mode, where the longer "Test
    // Connection" text sets the width plus 16 pixels.
    connect_->setMinimumWidth(0);
    if (config) {
        connect_->setMinimumWidth(connect_->sizeHint().width() + 16);
    }
    const bool buttons = mode != TFormUseMode::fumSwitchLogon;
    connect_->setVisible(buttons);
    help_->setVisible(buttons);
    status_->setVisible(buttons);
    // Only single-logon mode sets the title; the other modes keep the title they already have.
    if (mode == TFormUseMode::fumSingleLogon) {
        setWindowTitle(QStringLiteral("Logon - Tarnwell"));
    }
    ShowState();
}

void TDBLogonForm::InitForm() {
    FillLists();
    LoadRecentLogons();
    ShowState();
}

QString TDBLogonForm::HelpPage() const {
    // The anchor is the lowercased provider name of the side's DB type.
    return QStringLiteral("logon.html#") + ProviderNameOf(logon_.DBType()).toLower();
}

void TDBLogonForm::LoadRecentLogons() {
    const TDBLogonOption& option = logon_.GetLogonOption();
    // filling_ stays set while the list is cleared, filled and positioned, so the index signal
    // does not load a logon halfway through.
    filling_ = true;
    recent_->clear();
    const QStringList names = option.GetRecentLogons();
    recent_->addItems(names);
    if (names.isEmpty()) {
        filling_ = false;
        return;
    }
    // Each side starts from its own last logon; one the other side made is offered in the list
    // but never filled in, so that the source is not taken for the target by accident.
    const qsizetype last = names.indexOf(option.ReadLastLogon(logon_.Role()));
    // A last logon that is not in the list gives -1, which leaves the combo with no selection.
    recent_->setCurrentIndex(static_cast<int>(last));
    filling_ = false;
    if (last >= 0) {
        // Loaded explicitly because the index change above was suppressed.
        LoadRecentLogon(names.at(last));
    }
}

void TDBLogonForm::LoadRecentLogon(const QString& name) {
    TDBLogonOption& option = logon_.GetLogonOption();
    try {
        // On a load error the message is shown, and the controls keep their previous values.
        option.LoadFromRegistry(name);
    } catch (const std::exception& e) {
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
        return;
    }
    SshToForm(option);
    // Only kinds that called AddCredentialRows have these controls.
    if (username_ != nullptr) {
        username_->setText(option.Username());
        password_->setText(option.Password());
        savePassword_->setChecked(option.SavePassword());
    }
    OptionToForm(option);
}

void TDBLogonForm::SshToForm(const TDBLogonOption& option) {
    useSsh_->setChecked(option.UseSSH());
    const TSSHConnectionOption& ssh = option.SSHOption();
    sshHost_->setText(ssh.Host());
    sshPort_->setText(QString::number(ssh.Port()));
    sshUser_->setText(ssh.UserName());
    sshPassword_->setText(ssh.Password());
    sshSavePassword_->setChecked(ssh.SavePassword());
}

void TDBLogonForm::FormToSsh(TDBLogonOption& option) const {
    option.SetUseSSH(useSsh_->isChecked());
    TSSHConnectionOption& ssh = option.SSHOption();
    ssh.SetHost(sshHost_->text().trimmed());
    // An empty port becomes 0 through toInt; ValidateSsh refuses an empty port only while the
    // tunnel is on.
    ssh.SetPort(sshPort_->text().trimmed().toInt());
    ssh.SetUserName(sshUser_->text().trimmed());
    // The password is kept untrimmed, unlike the host and the user name.
    ssh.SetPassword(sshPassword_->text());
    ssh.SetSavePassword(sshSavePassword_->isChecked());
}

bool TDBLogonForm::Check(bool failed, QWidget* control, const QString& message) {
    if (!failed) {
        return true;
    }
    control->setFocus(Qt::OtherFocusReason);
    OpenMessageBox(this, QMessageBox::Warning, message);
    return false;
}

QLineEdit* TDBLogonForm::NewPortEdit(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // The validator caps the value at 65535 but still accepts empty text, which the callers' empty
    // checks cover.
    edit->setValidator(new QIntValidator(0, 65535, edit));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    return edit;
}

void TDBLogonForm::AddCredentialRows() {
    username_ = new QLineEdit(this);
    username_->setObjectName(QStringLiteral("edtUsername"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edtPassword"));
    password_->setEchoMode(QLineEdit::Password);
    savePassword_ = new QCheckBox(QStringLiteral("Save Password"), this);
    savePassword_->setObjectName(QStringLiteral("chkSavePassword"));
    fields_->addRow(QStringLiteral("&Username:"), username_);
    fields_->addRow(QStringLiteral("&Password:"), password_);
    fields_->addRow(QString(), savePassword_);
}

bool TDBLogonForm::CheckCredentials(const QString& noUsername, const QString& noPassword) {
    return Check(username_->text().trimmed().isEmpty(), username_, noUsername) &&
           Check(password_->text().isEmpty(), password_, noPassword);
}

bool TDBLogonForm::ValidateSsh() {
    // Without the tunnel nothing is checked. With it, host, port and user are required, but the
    // SSH password is not.
    if (!useSsh_->isChecked()) {
        return true;
    }
    return Check(sshHost_->text().trimmed().isEmpty(), sshHost_,
                 QStringLiteral("Please input SSH Host.")) &&
           Check(sshPort_->text().trimmed().isEmpty(), sshPort_,
                 QStringLiteral("Please input SSH Port.")) &&
           Check(sshUser_->text().trimmed().isEmpty(), sshUser_,
                 QStringLiteral("Please input SSH User Name."));
}

void TDBLogonForm::Disconnect() {
    // Does nothing while an attempt runs or when no connection is open.
    if (Connecting() || !logon_.IsConnected()) {
        return;
    }
    logon_.LogOff();
    ShowState();
    Q_EMIT ConnectFinished(logon_.IsConnected());
}

void TDBLogonForm::ShowState() {
    // A connected side is disconnected by the same button, to choose another database.
    if (useMode_ != TFormUseMode::fumConfig) {
        connect_->setText(logon_.IsConnected() ? QStringLiteral("&Disconnect")
                                               : QStringLiteral("&Connect"));
    }
    if (logon_.IsConnected()) {
        SetStatus(useMode_ == TFormUseMode::fumConfig ? kSuccessful : kConnected,
                  QColor(0, 128, 0));
    } else {
        SetStatus(useMode_ == TFormUseMode::fumConfig ? QString() : kNotConnected,
                  palette().color(QPalette::WindowText));
    }
}

void TDBLogonForm::SetStatus(const QString& text, const QColor& color) {
    status_->setText(text);
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, color);
    status_->setPalette(palette);
}

void TDBLogonForm::SetBusy(bool busy) {
    // status_ stays enabled while the other direct child widgets are disabled, so the progress
    // text stays readable.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != status_) {
            child->setEnabled(!busy);
        }
    }
    if (!busy) {
        // Re-enabling every child also turned sshBox_ on, so it is set back to follow the SSH
        // check box.
        sshBox_->setEnabled(useSsh_->isChecked());
    }
    Q_EMIT BusyChanged(busy);
}

bool TDBLogonForm::Connect() {
    // The && chain stops at the first refusal, so the kind's fields are checked before the SSH
    // fields.
    if (Connecting() || !ValidateInput() || !ValidateSsh()) {
        return false;
    }
    SetStatus(QStringLiteral("Connecting ..."), palette().color(QPalette::WindowText));
    // repaint draws the status at once, before the steps below run on the window thread.
    status_->repaint();
    BeforeConnect();
    // The option is filled from the controls here, on the window thread; the worker reads only the
    // option and the hint.
    TDBLogonOption& option = logon_.GetLogonOption();
    if (username_ != nullptr) {
        option.SetUsername(username_->text().trimmed());
        option.SetPassword(password_->text());
        option.SetSavePassword(savePassword_->isChecked());
    }
    FormToOption(option);
    FormToSsh(option);
    const QString hint = GetErrorHint();
    logon_.SetServerKeyConfirm(
        [this](const SshServerKey& key) { return AskServerKeyFromWorker(key); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusy(true);
    abandoned_ = false;
    worker_ = std::thread([this, hint] {
        QString error;
        try {
            logon_.OpenFromOption(hint);
        } catch (const std::exception& e) {
            error = ExceptionMessage(e);
        } catch (...) {
            error = QStringLiteral("Unknown error while connecting.");
        }
        // An open that neither threw nor connected still reports an error.
        if (error.isEmpty() && !logon_.IsConnected()) {
            error = QStringLiteral("Cannot Connect.");
        }
        // The result is queued to the window thread, where FinishConnect handles it; the worker
        // touches no widget.
        QMetaObject::invokeMethod(
            this, [this, error] { FinishConnect(error); }, Qt::QueuedConnection);
    });
    return true;
}

void TDBLogonForm::WaitForConnect() {
    if (!worker_.joinable()) {
        return;
    }
    // Blocks the window thread until the worker has posted its result.
    worker_.join();
    // The queued result is still to come; handle it now.
    QCoreApplication::sendPostedEvents(this);
}

void TDBLogonForm::FinishConnect(const QString& error) {
    // Joined first, so that Connecting() is false before the controls are enabled again; the
    // worker has already posted and is ending.
    if (worker_.joinable()) {
        worker_.join();
    }
    QApplication::restoreOverrideCursor();
    SetBusy(false);
    QString message = error;
    if (message.isEmpty()) {
        try {
            // The logon is remembered only after a connection made without error.
            logon_.RememberLogon();
        } catch (const std::exception& e) {
            // The connection is open; only remembering it failed.
            message = ExceptionMessage(e);
        }
    }
    const bool connected = logon_.IsConnected();
    if (connected) {
        ShowState();
    } else {
        SetStatus(QStringLiteral("Cannot Connect."), QColor(192, 0, 0));
    }
    // Emitted before the message box, so listeners see the outcome while the box is shown.
    Q_EMIT ConnectFinished(connected);
    if (!message.isEmpty()) {
        OpenMessageBox(this, QMessageBox::Critical, message);
    } else if (connected && useMode_ == TFormUseMode::fumSingleLogon) {
        // A single-logon dialog closes only on a connection that has no message to show.
        accept();
    }
}

bool TDBLogonForm::AskServerKeyFromWorker(const SshServerKey& key) {
    // Shared, so the queued call can still set the value after the worker has stopped waiting.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> future = answer->get_future();
    QMetaObject::invokeMethod(
        this, [this, key, answer] { answer->set_value(AskServerKey(key)); }, Qt::QueuedConnection);
    // Polls every 100 ms, so abandoned_ set by the destructor ends the wait with a refusal.
    while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (abandoned_) {
            return false;
        }
    }
    return future.get();
}

bool TDBLogonForm::AskServerKey(const SshServerKey& key) {
    // The arrow cursor overrides the wait cursor while the question is open.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Tarnwell"),
        QString(ServerKeyQuestion(key)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    // Cancel is the default, so Enter refuses the key.
    box.setDefaultButton(QMessageBox::Cancel);
    const bool accepted = box.exec() == QMessageBox::Ok;
    QApplication::restoreOverrideCursor();
    return accepted;
}

void TDBLogonForm::reject() {
    // Escape is ignored while a connection attempt runs.
    if (!Connecting()) {
        QDialog::reject();
    }
}

void TDBLogonForm::closeEvent(QCloseEvent* event) {
    if (Connecting()) {
        // Closing the window is refused while connecting.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tarnwell

/*
 * Implements the DB2 logon form and the CLI driver folder dialog. The form adds a protocol choice,
 * a host and port shown only for TCP/IP, the database, the shared credential rows, a Unicode flag
 * and a link that opens TConfigCliDlg. ValidateInput, OptionToForm and FormToOption move these
 * values between the controls and a TDB2DBLogonOption. TConfigCliDlg stores the driver folder only
 * when OK is pressed and the store succeeds.
 */
#include "ui/logon/DB2LogonForm.h"

#include "base/Exception.h"
#include "db/DB2DBLogonOption.h"
#include "ui/ErrorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

TDB2LogonForm::TDB2LogonForm(TDBLogon& logon, QWidget* parent) : TDBLogonForm(logon, parent) {
    auto* protocol = new QGroupBox(this);
    protocol->setObjectName(QStringLiteral("rgProtocol"));
    auto* protocolLayout = new QHBoxLayout(protocol);
    tcp_ = new QRadioButton(TDB2DBLogonOption::TcpIp(), protocol);
    standard_ = new QRadioButton(TDB2DBLogonOption::Standard(), protocol);
    // TCP/IP is the default, which matches the host and port rows being visible at first.
    tcp_->setChecked(true);
    protocolLayout->addWidget(tcp_);
    protocolLayout->addWidget(standard_);
    protocolLayout->addStretch(1);

    hostname_ = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    hostname_->setObjectName(QStringLiteral("edtHostname"));
    port_ = NewPortEdit(QStringLiteral("edtPort"), QStringLiteral("50000"), this);
    server_ = new QComboBox(this);
    server_->setObjectName(QStringLiteral("edtServer"));
    server_->setEditable(true);
    server_->setCurrentText(QStringLiteral("sample"));
    useUnicode_ = new QCheckBox(QStringLiteral("Use Unicode"), this);
    useUnicode_->setObjectName(QStringLiteral("chkUseUnicode"));
    useUnicode_->setChecked(true);
    auto* configure =
        new QLabel(QStringLiteral("<a href=\"configure\">Configure DB2 CLI Driver</a>"), this);
    configure->setObjectName(QStringLiteral("lblConfigCli"));
    configure->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Runs the folder dialog modally on the stack. Its result is not read here, because the dialog
    // stores the folder itself.
    connect(configure, &QLabel::linkActivated, this, [this] { TConfigCliDlg(this).exec(); });

    QFormLayout* fields = Fields();
    fields->addRow(QStringLiteral("Protocol:"), protocol);
    fields->addRow(QStringLiteral("&Hostname:"), hostname_);
    fields->addRow(QStringLiteral("P&ort:"), port_);
    fields->addRow(QStringLiteral("&Database:"), server_);
    AddCredentialRows();
    fields->addRow(QString(), useUnicode_);
    fields->addRow(QString(), configure);
    // Only tcp_ is watched: the two buttons are exclusive, so any switch toggles it. ShowProtocol
    // then hides the host and port rows for Standard.
    connect(tcp_, &QRadioButton::toggled, this, [this] { ShowProtocol(); });
}

bool TDB2LogonForm::IsTcp() const {
    return tcp_->isChecked();
}

void TDB2LogonForm::ShowProtocol() {
    Fields()->setRowVisible(hostname_, IsTcp());
    Fields()->setRowVisible(port_, IsTcp());
}

bool TDB2LogonForm::ValidateInput() {
    // Host and port are required only for TCP/IP. The && chain stops at the first failed Check, so
    // only one message is shown.
    if (IsTcp() &&
        (!Check(hostname_->text().trimmed().isEmpty(), hostname_,
                QStringLiteral("Please input Hostname.")) ||
         !Check(port_->text().trimmed().isEmpty(), port_, QStringLiteral("Please input Port.")))) {
        return false;
    }
    return Check(server_->currentText().trimmed().isEmpty(), server_,
                 QStringLiteral("Please input Database.")) &&
           CheckCredentials(QStringLiteral("Please input Username."),
                            QStringLiteral("Please input Password"));
}

void TDB2LogonForm::OptionToForm(const TDBLogonOption& base) {
    // A dynamic_cast to a reference throws std::bad_cast when the option is not the DB2 kind.
    const auto& option = dynamic_cast<const TDB2DBLogonOption&>(base);
    server_->setCurrentText(option.Database());
    (option.Protocol().contains(QLatin1String("TCP")) ? tcp_ : standard_)->setChecked(true);
    hostname_->setText(option.Hostname());
    try {
        // If PortNumber throws, the port edit keeps its old text and the error is shown. The
        // Unicode box is still loaded afterwards.
        port_->setText(QString::number(option.PortNumber()));
    } catch (const std::exception& e) {
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
    }
    // Only "true", in any letter case, checks the box.
    useUnicode_->setChecked(
        option.UseUnicode().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
}

void TDB2LogonForm::FormToOption(TDBLogonOption& base) const {
    auto& option = dynamic_cast<TDB2DBLogonOption&>(base);
    option.SetDatabase(server_->currentText().trimmed());
    option.SetProtocol(IsTcp() ? TDB2DBLogonOption::TcpIp() : TDB2DBLogonOption::Standard());
    option.SetHostname(hostname_->text().trimmed());
    // toInt normalises the text: "050000" is stored as "50000", and an empty or non-numeric port
    // as "0".
    option.SetPort(QString::number(port_->text().trimmed().toInt()));
    // Written as "True" or "False", which OptionToForm reads back case-insensitively.
    option.SetUseUnicode(useUnicode_->isChecked() ? QStringLiteral("True")
                                                  : QStringLiteral("False"));
}

TConfigCliDlg::TConfigCliDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConfigCliDlg"));
    setWindowTitle(QStringLiteral("Configure DB2 CLI Driver"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("DB2 CLI Driver &Folder"), this);
    folder_ = new QLineEdit(TDB2DBLogonOption::CLIDriverFolder(), this);
    folder_->setObjectName(QStringLiteral("edtCliFolder"));
    folder_->setMinimumWidth(360);
    label->setBuddy(folder_);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose the folder"));
    connect(browse, &QToolButton::clicked, this, [this] {
        // A cancelled folder dialog returns an empty string, which leaves the edit unchanged.
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("DB2 CLI Driver Folder"), folder_->text());
        if (!folder.isEmpty()) {
            folder_->setText(folder);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TConfigCliDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TConfigCliDlg::reject);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void TConfigCliDlg::accept() {
    // An empty folder is refused; the dialog stays open with the edit focused.
    if (folder_->text().trimmed().isEmpty()) {
        folder_->setFocus(Qt::OtherFocusReason);
        OpenMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("Please enter DB2 CLI driver folder."));
        return;
    }
    try {
        // If storing the folder throws, the error is shown and the dialog stays open for another
        // try.
        TDB2DBLogonOption::SetCLIDriverFolder(folder_->text().trimmed());
    } catch (const std::exception& e) {
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
        return;
    }
    QDialog::accept();
}

} // namespace tarnwell

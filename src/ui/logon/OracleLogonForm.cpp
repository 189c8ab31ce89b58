/*
 * Builds the Oracle logon form's fields on the shared form base and moves values between them and
 * a TOracleDBLogonOption. The protocol radio pair decides which rows show: server, port and SID
 * edits for TCP/IP, or an editable alias combo for OCI. The same choice decides which fields
 * validation checks and which field becomes the option's database. Aliases are reloaded from
 * OracleClient when the base asks for its lists and each time OCI is picked again.
 */
#include "ui/logon/OracleLogonForm.h"

#include "db/OracleClient.h"
#include "db/OracleDBLogonOption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace tarnwell {

TOracleLogonForm::TOracleLogonForm(TDBLogon& logon, QWidget* parent) : TDBLogonForm(logon, parent) {
    auto* protocol = new QGroupBox(this);
    protocol->setObjectName(QStringLiteral("rgProtocol"));
    protocol->setToolTip(QStringLiteral("OCI Connect: needs an installed Oracle client\n"
                                        "TCP/IP Connect: needs no Oracle client"));
    auto* protocolLayout = new QHBoxLayout(protocol);
    oci_ = new QRadioButton(TOracleDBLogonOption::OciConnect(), protocol);
    tcp_ = new QRadioButton(TOracleDBLogonOption::TcpIpConnect(), protocol);
    // OCI is the protocol shown until an option is loaded.
    oci_->setChecked(true);
    protocolLayout->addWidget(oci_);
    protocolLayout->addWidget(tcp_);
    protocolLayout->addStretch(1);

    server_ = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    server_->setObjectName(QStringLiteral("edtServer"));
    server_->setToolTip(QStringLiteral("Server hostname or IP"));
    port_ = NewPortEdit(QStringLiteral("edtPort"), QStringLiteral("1521"), this);
    database_ = new QLineEdit(this);
    database_->setObjectName(QStringLiteral("edtDatabase"));
    database_->setToolTip(QStringLiteral("SID"));
    aliases_ = new QComboBox(this);
    aliases_->setObjectName(QStringLiteral("cbbAliases"));
    aliases_->setEditable(true);
    connectAs_ = new QComboBox(this);
    connectAs_->setObjectName(QStringLiteral("cbbConnectAs"));
    connectAs_->addItems(
        {QStringLiteral("Normal"), QStringLiteral("SYSDBA"), QStringLiteral("SYSOPER")});
    useUnicode_ = new QCheckBox(QStringLiteral("Use Unicode"), this);
    useUnicode_->setObjectName(QStringLiteral("chkUseUnicode"));
    useUnicode_->setChecked(true);

    QFormLayout* fields = Fields();
    fields->addRow(QStringLiteral("Protocol:"), protocol);
    fields->addRow(QStringLiteral("&Server:"), server_);
    fields->addRow(QStringLiteral("P&ort:"), port_);
    fields->addRow(QStringLiteral("&Database:"), database_);
    // Both database rows carry the same label; ShowProtocol keeps only one of them visible at a
    // time.
    fields->addRow(QStringLiteral("&Database:"), aliases_);
    AddCredentialRows();
    fields->addRow(QStringLiteral("Connect &As:"), connectAs_);
    fields->addRow(QString(), useUnicode_);
    // Applies the initial OCI choice, hiding the server, port and SID rows before any toggle
    // happens.
    ShowProtocol();
    // The radio buttons share a parent and so are auto-exclusive, which makes tcp_ toggle on every
    // protocol change; this one connection covers both directions. Aliases are reloaded only when
    // the switch is to OCI.
    connect(tcp_, &QRadioButton::toggled, this, [this] {
        ShowProtocol();
        if (!IsTcp()) {
            LoadAliases();
        }
    });
}

bool TOracleLogonForm::IsTcp() const {
    return tcp_->isChecked();
}

void TOracleLogonForm::ShowProtocol() {
    const bool tcp = IsTcp();
    Fields()->setRowVisible(server_, tcp);
    Fields()->setRowVisible(port_, tcp);
    Fields()->setRowVisible(database_, tcp);
    Fields()->setRowVisible(aliases_, !tcp);
}

void TOracleLogonForm::LoadAliases() {
    // The typed text is saved because clear() drops it, and it is restored afterwards even if it
    // is not among the items. The current items are handed to GetOCIAliases, which works on that
    // list.
    const QString text = aliases_->currentText();
    QStringList aliases;
    for (int i = 0; i < aliases_->count(); ++i) {
        aliases.append(aliases_->itemText(i));
    }
    OracleClient::GetOCIAliases(aliases);
    aliases_->clear();
    aliases_->addItems(aliases);
    aliases_->setCurrentText(text);
}

void TOracleLogonForm::FillLists() {
    LoadAliases();
}

bool TOracleLogonForm::ValidateInput() {
    // Credentials are checked first, then only the fields of the chosen protocol. Each Check gets
    // the failure condition, and the && chain stops at the first Check that returns false.
    if (!CheckCredentials(QStringLiteral("Please input Username"),
                          QStringLiteral("Please input Password"))) {
        return false;
    }
    if (IsTcp()) {
        return Check(server_->text().trimmed().isEmpty(), server_,
                     QStringLiteral("Please input Server IP")) &&
               Check(port_->text().trimmed().isEmpty(), port_,
                     QStringLiteral("Please input Port")) &&
               Check(database_->text().trimmed().isEmpty(), database_,
                     QStringLiteral("Please input Database"));
    }
    return Check(aliases_->currentText().trimmed().isEmpty(), aliases_,
                 QStringLiteral("Please select or input Database"));
}

QString TOracleLogonForm::GetErrorHint() const {
    // The hint depends on the chosen protocol, not on the protocol of the loaded option.
    return OracleClient::ConnectErrorHint(IsTcp() ? TOracleDBLogonOption::TcpIpConnect()
                                                  : TOracleDBLogonOption::OciConnect());
}

void TOracleLogonForm::OptionToForm(const TDBLogonOption& base) {
    // A reference dynamic_cast throws std::bad_cast if the option is not an Oracle one.
    const auto& option = dynamic_cast<const TOracleDBLogonOption&>(base);
    const bool tcp = option.Protocol() == TOracleDBLogonOption::TcpIpConnect();
    (tcp ? tcp_ : oci_)->setChecked(true);
    server_->setText(option.Server());
    bool numeric = false;
    // Port text " 1522 " trims and parses to 1522; an empty or non-numeric port such as "abc"
    // fails toInt, so 1521 is shown instead.
    const int port = option.Port().trimmed().toInt(&numeric);
    port_->setText(QString::number(numeric ? port : 1521));
    // The stored database fills only the field of the stored protocol; the other field keeps its
    // text.
    if (tcp) {
        database_->setText(option.Database());
    } else {
        aliases_->setCurrentText(option.Database());
    }
    // MatchFixedString matches regardless of case, so "sysdba" selects "SYSDBA". A mode not in the
    // list falls back to index 0, "Normal".
    const int mode = connectAs_->findText(option.Mode(), Qt::MatchFixedString);
    connectAs_->setCurrentIndex(mode < 0 ? 0 : mode);
    // Only "true" in any letter case checks the box; any other text, including empty, clears it.
    useUnicode_->setChecked(
        option.UseUnicode().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
}

void TOracleLogonForm::FormToOption(TDBLogonOption& base) const {
    auto& option = dynamic_cast<TOracleDBLogonOption&>(base);
    option.SetProtocol(IsTcp() ? TOracleDBLogonOption::TcpIpConnect()
                               : TOracleDBLogonOption::OciConnect());
    // Server and port are saved even when OCI is chosen, so switching back to TCP/IP later finds
    // them.
    option.SetServer(server_->text().trimmed());
    option.SetPort(port_->text().trimmed());
    option.SetDatabase(IsTcp() ? database_->text().trimmed() : aliases_->currentText().trimmed());
    option.SetMode(connectAs_->currentText());
    // Writes "True" or "False", which OptionToForm reads back regardless of case.
    option.SetUseUnicode(useUnicode_->isChecked() ? QStringLiteral("True")
                                                  : QStringLiteral("False"));
}

} // namespace tarnwell

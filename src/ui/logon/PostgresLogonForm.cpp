/*
 * Builds the PostgreSQL logon form's fields on the shared form base and copies them to and from a
 * TPostgresDBLogonOption. Text fields are trimmed when saved. When loading, an empty port is
 * replaced by the option's default port, and an SSL mode not in the list is replaced by "prefer".
 */
#include "ui/logon/PostgresLogonForm.h"

#include "db/PostgresDBLogonOption.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tarnwell {

TPostgresLogonForm::TPostgresLogonForm(TDBLogon& logon, QWidget* parent)
    : TDBLogonForm(logon, parent) {
    hostname_ = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    hostname_->setObjectName(QStringLiteral("edtHostname"));
    hostname_->setToolTip(QStringLiteral("Server hostname or IP"));
    // The same default-port constant is used again when a loaded option has no port.
    port_ = NewPortEdit(QStringLiteral("edtPort"),
                        QLatin1String(TPostgresDBLogonOption::kDefaultPort), this);
    database_ = new QLineEdit(this);
    database_->setObjectName(QStringLiteral("edtDatabase"));
    sslMode_ = new QComboBox(this);
    sslMode_->setObjectName(QStringLiteral("cbbSSLMode"));
    // The server's own default, "prefer", is what an empty setting meant: it is shown as such.
    sslMode_->addItems(TPostgresDBLogonOption::SslModes());
    sslMode_->setCurrentText(QStringLiteral("prefer"));

    QFormLayout* fields = Fields();
    fields->addRow(QStringLiteral("&Hostname:"), hostname_);
    fields->addRow(QStringLiteral("P&ort:"), port_);
    fields->addRow(QStringLiteral("&Database:"), database_);
    AddCredentialRows();
    fields->addRow(QStringLiteral("SS&L Mode:"), sslMode_);
}

bool TPostgresLogonForm::ValidateInput() {
    // Checks run in this order: credentials, then hostname, port and database. The first failing
    // Check stops the chain.
    return CheckCredentials(QStringLiteral("Please enter Username."),
                            QStringLiteral("Please enter Password.")) &&
           Check(hostname_->text().trimmed().isEmpty(), hostname_,
                 QStringLiteral("Please enter Hostname.")) &&
           Check(port_->text().trimmed().isEmpty(), port_, QStringLiteral("Please enter Port.")) &&
           Check(database_->text().trimmed().isEmpty(), database_,
                 QStringLiteral("Please enter Database."));
}

void TPostgresLogonForm::OptionToForm(const TDBLogonOption& base) {
    const auto& option = dynamic_cast<const TPostgresDBLogonOption&>(base);
    hostname_->setText(option.Hostname());
    // Only an empty port is replaced; any other text is shown as it stands.
    port_->setText(option.Port().isEmpty() ? QLatin1String(TPostgresDBLogonOption::kDefaultPort)
                                           : option.Port());
    database_->setText(option.Database());
    // The stored mode is matched regardless of case; text not found in the list falls back to the
    // "prefer" entry.
    const int mode = sslMode_->findText(option.SslMode(), Qt::MatchFixedString);
    sslMode_->setCurrentIndex(mode < 0 ? sslMode_->findText(QStringLiteral("prefer")) : mode);
}

void TPostgresLogonForm::FormToOption(TDBLogonOption& base) const {
    auto& option = dynamic_cast<TPostgresDBLogonOption&>(base);
    option.SetHostname(hostname_->text().trimmed());
    option.SetPort(port_->text().trimmed());
    option.SetDatabase(database_->text().trimmed());
    // The mode is stored exactly as listed in the combo, which is never empty once SslModes has
    // entries.
    option.SetSslMode(sslMode_->currentText());
}

} // namespace tarnwell

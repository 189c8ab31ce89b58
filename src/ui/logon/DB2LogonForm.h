#pragma once

#include "ui/logon/DBLogonForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tarnwell {

// The DB2 logon through the CLI driver: a database on a TCP/IP host and port ("TCPIP"), or one
// catalogued on the client ("Standard").
class TDB2LogonForm : public TDBLogonForm {
    Q_OBJECT

public:
    TDB2LogonForm(TDBLogon& logon, QWidget* parent = nullptr);

protected:
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) const override;

private:
    bool IsTcp() const;
    void ShowProtocol();

    QRadioButton* tcp_;
    QRadioButton* standard_;
    QLineEdit* hostname_;
    QLineEdit* port_;
    QComboBox* server_;
    QCheckBox* useUnicode_;
};

// Where the DB2 CLI driver is installed: the folder whose lib/ holds the driver library.
class TConfigCliDlg : public QDialog {
    Q_OBJECT

public:
    explicit TConfigCliDlg(QWidget* parent = nullptr);

    void accept() override;

private:
    QLineEdit* folder_;
};

} // namespace tarnwell

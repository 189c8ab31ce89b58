#pragma once

#include "ui/logon/DBLogonForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tarnwell {

// The Oracle logon: through an installed client and a net service name of its tnsnames.ora
// ("OCI Connect"), or directly to host, port and SID or service name ("TCP/IP Connect").
class TOracleLogonForm : public TDBLogonForm {
    Q_OBJECT

public:
    TOracleLogonForm(TDBLogon& logon, QWidget* parent = nullptr);

protected:
    void FillLists() override;
    bool ValidateInput() override;
    QString GetErrorHint() const override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) const override;

private:
    bool IsTcp() const;
    void ShowProtocol();
    void LoadAliases();

    QRadioButton* oci_;
    QRadioButton* tcp_;
    QLineEdit* server_;
    QLineEdit* port_;
    QLineEdit* database_;
    QComboBox* aliases_;
    QComboBox* connectAs_;
    QCheckBox* useUnicode_;
};

} // namespace tarnwell

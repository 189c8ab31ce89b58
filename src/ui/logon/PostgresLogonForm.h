#pragma once

#include "ui/logon/DBLogonForm.h"

class QComboBox;
class QLineEdit;

namespace tarnwell {

// The PostgreSQL logon: host, port, database, user, password and SSL mode.
class TPostgresLogonForm : public TDBLogonForm {
    Q_OBJECT

public:
    TPostgresLogonForm(TDBLogon& logon, QWidget* parent = nullptr);

protected:
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) const override;

private:
    QLineEdit* hostname_;
    QLineEdit* port_;
    QLineEdit* database_;
    QComboBox* sslMode_;
};

} // namespace tarnwell

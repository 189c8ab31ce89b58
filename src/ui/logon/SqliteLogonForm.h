#pragma once

#include "ui/logon/DBLogonForm.h"

class QLineEdit;

namespace tarnwell {

// The SQLite logon: a database file, typed or chosen.
class TSqliteLogonForm : public TDBLogonForm {
    Q_OBJECT

public:
    TSqliteLogonForm(TDBLogon& logon, QWidget* parent = nullptr);

protected:
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) const override;

private:
    void ChooseFile();

    QLineEdit* database_;
};

} // namespace tarnwell

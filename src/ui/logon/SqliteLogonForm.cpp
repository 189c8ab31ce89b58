/*
 * Builds a one-row SQLite logon form with a file path edit and a browse button, and copies the
 * path to and from a TSqliteDBLogonOption. No credential rows are added, and validation only
 * requires a non-empty path.
 */
#include "ui/logon/SqliteLogonForm.h"

#include "db/SqliteDBLogonOption.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarnwell {

TSqliteLogonForm::TSqliteLogonForm(TDBLogon& logon, QWidget* parent) : TDBLogonForm(logon, parent) {
    database_ = new QLineEdit(this);
    database_->setObjectName(QStringLiteral("edtDatabase"));
    database_->setToolTip(QStringLiteral("The database file"));
    database_->setMinimumWidth(280);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose the database file"));
    connect(browse, &QToolButton::clicked, this, &TSqliteLogonForm::ChooseFile);
    auto* row = new QHBoxLayout;
    row->addWidget(database_, 1);
    row->addWidget(browse);
    auto* label = new QLabel(QStringLiteral("&Database File:"), this);
    // The row is a layout rather than a widget, so the label needs an explicit buddy for its &D
    // mnemonic to focus the edit.
    label->setBuddy(database_);
    Fields()->addRow(label, row);
}

void TSqliteLogonForm::ChooseFile() {
    // The dialog opens in the current file's folder, so "/data/a.db" starts it in "/data". A
    // relative path is resolved against the working directory, and an empty edit leaves the start
    // folder to the dialog.
    const QString start = database_->text().trimmed();
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("SQLite Database"),
        start.isEmpty() ? QString() : QFileInfo(start).absolutePath(),
        QStringLiteral("SQLite Database (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)"));
    // A cancelled dialog returns an empty name, which leaves the edit unchanged.
    if (!file.isEmpty()) {
        database_->setText(file);
    }
}

bool TSqliteLogonForm::ValidateInput() {
    return Check(database_->text().trimmed().isEmpty(), database_,
                 QStringLiteral("Please enter Database."));
}

void TSqliteLogonForm::OptionToForm(const TDBLogonOption& base) {
    // A reference dynamic_cast throws std::bad_cast if the option is not an SQLite one.
    database_->setText(dynamic_cast<const TSqliteDBLogonOption&>(base).Database());
}

void TSqliteLogonForm::FormToOption(TDBLogonOption& base) const {
    auto& option = dynamic_cast<TSqliteDBLogonOption&>(base);
    option.SetDatabase(database_->text().trimmed());
    // A file has no user or password to remember.
    option.SetSavePassword(false);
}

} // namespace tarnwell

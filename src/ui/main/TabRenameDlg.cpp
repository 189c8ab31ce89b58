/*
 * Shows the current tab caption above a line edit that starts with the same caption fully
 * selected, so typing replaces the whole name. OK accepts and Cancel rejects. NewName returns the
 * edit's text however the dialog was closed.
 */
#include "ui/main/TabRenameDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarnwell {

TTabRenameDlg::TTabRenameDlg(const QString& currentName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TabRenameDlg"));
    setWindowTitle(QStringLiteral("Rename Tab Name"));
    auto* layout = new QVBoxLayout(this);
    auto* current = new QLabel(QStringLiteral("Current Tab name: ") + currentName, this);
    current->setObjectName(QStringLiteral("lblCurrentName"));
    // Plain text, so a caption that looks like markup is shown as typed rather than rendered.
    current->setTextFormat(Qt::PlainText);
    newName_ = new QLineEdit(currentName, this);
    newName_->setObjectName(QStringLiteral("edtNewName"));
    newName_->setMinimumWidth(320);
    newName_->selectAll();
    // The ampersand makes Alt+N a mnemonic, and the buddy link moves focus from the label to the
    // name edit.
    auto* label = new QLabel(QStringLiteral("&New Tab name:"), this);
    label->setBuddy(newName_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(current);
    layout->addWidget(label);
    layout->addWidget(newName_);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

QString TTabRenameDlg::NewName() const {
    return newName_->text();
}

} // namespace tarnwell

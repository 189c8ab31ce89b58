#pragma once

#include <QDialog>

class QLineEdit;

namespace tarnwell {

// Asks for a new caption of a child window's tab.
class TTabRenameDlg : public QDialog {
    Q_OBJECT

public:
    TTabRenameDlg(const QString& currentName, QWidget* parent = nullptr);

    QString NewName() const;

private:
    QLineEdit* newName_;
};

} // namespace tarnwell

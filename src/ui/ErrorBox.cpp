#include "ui/ErrorBox.h"

namespace tarnwell {

std::unique_ptr<QMessageBox> CreateErrorBox(const QString& message, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Tarnwell"),
                                             message, QMessageBox::Ok, parent);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

void ShowErrorBox(const QString& message) {
    CreateErrorBox(message)->exec();
}

} // namespace tarnwell

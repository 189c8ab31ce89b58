/*
 * Builds the window mode's message boxes, all under the same title. The boxes made here by hand
 * let the user select the text. ShowErrorBox and ShowError wait in the box's own event loop, while
 * OpenMessageBox returns at once.
 */
#include "ui/ErrorBox.h"

#include "base/Exception.h"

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

void ShowError(QWidget* parent, const std::exception& e) {
    QMessageBox::critical(parent, QStringLiteral("Tarnwell"), ExceptionMessage(e));
}

QMessageBox* OpenMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& message) {
    auto* box = new QMessageBox(icon, QStringLiteral("Tarnwell"), message, QMessageBox::Ok, parent);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Qt deletes the box when it closes, so the returned pointer is only good until then.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace tarnwell

#pragma once

#include <memory>
#include <QMessageBox>
#include <QString>

namespace tarnwell {

// The window mode's error message: a critical box whose text can be selected and copied, since
// no error report is sent anywhere.
std::unique_ptr<QMessageBox> CreateErrorBox(const QString& message, QWidget* parent = nullptr);

// Shows the error box and waits until the user closes it.
void ShowErrorBox(const QString& message);

// Shows a message box over parent's window without waiting for it (no event loop of its own):
// it blocks input to that window until the user closes it, and frees itself then.
QMessageBox* OpenMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& message);

} // namespace tarnwell

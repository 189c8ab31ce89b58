#pragma once

#include <exception>
#include <memory>
#include <QMessageBox>
#include <QString>

namespace tarnwell {

// The window mode's error message: a critical box whose text can be selected and copied, since
// no error report is sent anywhere.
std::unique_ptr<QMessageBox> CreateErrorBox(const QString& message, QWidget* parent = nullptr);

// Shows the error box and waits until the user closes it.
void ShowErrorBox(const QString& message);

// The exception's message in a critical box over parent's window, waiting for the user.
void ShowError(QWidget* parent, const std::exception& e);

// Shows a message box over parent's window without waiting for it (no event loop of its own):
// it blocks input to that window until the user closes it, and frees itself then.
QMessageBox* OpenMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& message);

} // namespace tarnwell

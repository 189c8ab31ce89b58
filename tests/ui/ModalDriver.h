#pragma once

#include <functional>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace tarnwell::test {

// Answers the modal dialogs that open while an action runs, one handler per dialog in the
// order they appear, as a user at the screen would. Handlers close their dialog.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget* dialog)>;

    explicit ModalDriver(std::vector<Handler> handlers) : handlers_(std::move(handlers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    // Handlers not used yet.
    std::size_t Left() const { return handlers_.size() - next_; }

    // The text of a message box, for handlers that check it.
    static QString MessageText(QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        return box != nullptr ? box->text() : QString();
    }
    // Closes a message box with its default answer, or any dialog by rejecting it.
    static void Dismiss(QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            QAbstractButton* button = box->defaultButton();
            if (button == nullptr && !box->buttons().isEmpty()) {
                button = box->buttons().constFirst();
            }
            if (button != nullptr) {
                button->click();
                return;
            }
        }
        dialog->close();
    }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || next_ >= handlers_.size()) {
            return;
        }
        for (const QPointer<QWidget>& done : handled_) {
            if (done == modal) {
                return;
            }
        }
        handled_.emplace_back(modal);
        handlers_[next_++](modal);
    }

    std::vector<Handler> handlers_;
    std::size_t next_ = 0;
    std::vector<QPointer<QWidget>> handled_;
    QTimer timer_;
};

} // namespace tarnwell::test

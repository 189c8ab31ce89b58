#pragma once

#include <QMainWindow>

namespace tarnwell {

// The main window of the window mode.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
};

} // namespace tarnwell

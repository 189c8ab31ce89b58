#pragma once

#include <QDialog>

namespace tarnwell {

// "Log": the text of the in-memory log, read only.
class TLogViewerForm : public QDialog {
    Q_OBJECT

public:
    TLogViewerForm(const QString& text, QWidget* parent = nullptr);
};

} // namespace tarnwell

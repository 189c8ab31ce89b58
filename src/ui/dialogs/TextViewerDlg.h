#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnwell {

// Shows a text read-only: a long field value of the grid, or a batch file just written.
class TTextViewerDlg : public QDialog {
    Q_OBJECT

public:
    explicit TTextViewerDlg(QWidget* parent = nullptr);

    void SetText(const QString& caption, const QString& text);
    QString Text() const;
    // Long lines wrap at the window's edge (the default) or scroll sideways, as a script
    // whose line breaks matter wants.
    void SetWrap(bool wrap);

private:
    QPlainTextEdit* edit_;
};

} // namespace tarnwell

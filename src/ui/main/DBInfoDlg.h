#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnwell {

// "Database Information": the kind and server version of each side that is connected, to read
// or copy.
class TDBInfoDlg : public QDialog {
    Q_OBJECT

public:
    // Each text as the application gives it for its side; an empty one (not connected) is left
    // out.
    TDBInfoDlg(const QString& sourceInfo, const QString& targetInfo, QWidget* parent = nullptr);

    // "[Source DB]", its text and an empty line, then the same for the target.
    static QString InfoText(const QString& sourceInfo, const QString& targetInfo);

private:
    QPlainTextEdit* info_;
};

} // namespace tarnwell

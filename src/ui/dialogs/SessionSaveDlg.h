#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnwell {

// "Save Session": the session's description and its file name. "OK" and "Save && Make Batch
// File" complete the name (a bare name goes to the documents folder's "Tarnwell" folder with
// blanks as "_", the default extension is appended) and make sure the file can be written
// before the dialog closes.
class TSessionSaveDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSessionSaveDlg(QWidget* parent = nullptr);

    void SetDescription(const QString& text);
    void SetFileName(const QString& fileName);
    QString FileName() const;
    // A file dialog filter in the "Text|*.ext|..." form of the session kinds.
    void SetFilter(const QString& filter) { filter_ = filter; }
    void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }
    // The dialog was closed by "Save && Make Batch File".
    bool MakeBatchFile() const { return makeBatchFile_; }

private:
    void Confirm(bool makeBatchFile);
    void Browse();

    QLabel* description_;
    QLineEdit* fileName_;
    QString filter_;
    QString defaultExt_;
    bool makeBatchFile_ = false;
};

// "Text|*.ext|Other|*.x" as a Qt file dialog filter.
QString QtFileFilter(const QString& filter);

} // namespace tarnwell

#pragma once

#include <QDialog>

namespace tarnwell {

// "About Tarnwell": the version and the libraries the program is built on with their licences.
class TAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    // The libraries' table as HTML: name, version in use, licence.
    static QString LibrariesHtml();
};

} // namespace tarnwell

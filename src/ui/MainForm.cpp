/*
 * Sets up a 1024 by 700 main window whose central widget is a multiple-document area for child
 * windows.
 */
#include "ui/MainForm.h"

#include <QMdiArea>

namespace tarnwell {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tarnwell"));
    auto* area = new QMdiArea(this); // owned by the window
    area->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(area);
    resize(1024, 700);
}

} // namespace tarnwell

/*
 * Builds the "Map Fields" dialog, with a fields grid above a row of Select All, Select None, OK
 * and Cancel buttons, and lets the Accepting callback decide whether OK closes it. The constructor
 * wires only OK and Cancel. The grid and the two select buttons carry object names so other code
 * can find them.
 */
#include "ui/wizard/MapFieldsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

QPushButton* Button(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // Auto-default is off on every button and only OK is made default, so Enter goes to OK rather
    // than to whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent) {
    auto* grid = new QTableWidget;
    setObjectName(QStringLiteral("MapFieldsDlg"));
    setWindowTitle(QStringLiteral("Map Fields"));
    grid->setObjectName(QStringLiteral("grdFields"));
    grid->setMinimumSize(560, 260);
    QPushButton* all = Button(QStringLiteral("Select All"), "btnSelectAll");
    QPushButton* none = Button(QStringLiteral("Select None"), "btnSelectNone");
    QPushButton* ok = Button(QStringLiteral("OK"), "btnOK");
    ok->setDefault(true);
    QPushButton* cancel = Button(QStringLiteral("Cancel"), "btnCancel");
    connect(ok, &QPushButton::clicked, this, &TMapFieldsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TMapFieldsDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(680, 400);
}

void TMapFieldsDlg::accept() {
    // If no Accepting callback is set, OK closes the dialog as usual; if one is set and returns
    // false, the dialog stays open.
    if (Accepting && !Accepting()) {
        return;
    }
    QDialog::accept();
}

} // namespace tarnwell

/*
 * Builds the start dialog: for each entry of StartTaskKinds, a wizard link and a session button
 * whose drop-down lists that kind's recent sessions. Every choice goes through Choose, which
 * stores a StartTask and accepts the dialog. Close rejects it, leaving Task() at Kind::None. The
 * "Do not show on start" box writes the setting at the moment it is clicked, not when the dialog
 * closes.
 */
#include "ui/dialogs/StartTaskDlg.h"

#include "base/AppSettings.h"
#include "base/SettingsStore.h"
#include "session/RecentFileList.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

const QList<StartTaskKind>& StartTaskKinds() {
    // Built once on the first call. The list's order is the order of the links and buttons.
    static const QList<StartTaskKind> kinds = {
        {QStringLiteral("Import From Table"), QStringLiteral("TableToTable"),
         QStringLiteral("TableSessions")},
        {QStringLiteral("Import From Query"), QStringLiteral("QueryToTable"),
         QStringLiteral("QuerySessions")},
        {QStringLiteral("Import All Tables"), QStringLiteral("TableSetToTableSet"),
         QStringLiteral("AllSessions")},
        {QStringLiteral("Import Similar Tables"), QStringLiteral("TableSetToTable"),
         QStringLiteral("SimilarTablesSessions")},
    };
    return kinds;
}

TStartTaskDlg::TStartTaskDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StartTaskDlg"));
    setWindowTitle(QStringLiteral("Start a task - Tarnwell"));
    auto* layout = new QVBoxLayout(this);

    auto* wizards = new QGroupBox(QStringLiteral("Wizard"), this);
    wizards->setObjectName(QStringLiteral("grpWizard"));
    auto* wizardLayout = new QGridLayout(wizards);
    auto* sessions = new QGroupBox(QStringLiteral("Open Saved Session"), this);
    sessions->setObjectName(QStringLiteral("grpOpenSession"));
    auto* sessionLayout = new QVBoxLayout(sessions);

    int row = 0;
    for (const StartTaskKind& kind : StartTaskKinds()) {
        auto* wizard = new QCommandLinkButton(kind.caption, wizards);
        wizard->setObjectName(QStringLiteral("lnkWizard") + kind.convertType);
        // row counts the kinds and puts two wizard links on each grid row. For example, the third
        // kind (row 2) goes to grid row 1, column 0.
        wizardLayout->addWidget(wizard, row / 2, row % 2);
        connect(wizard, &QCommandLinkButton::clicked, this,
                [this, type = kind.convertType] { Choose(StartTask::Kind::Wizard, type); });

        // The button opens a session file; its arrow drops down the recent sessions.
        auto* session = new QToolButton(sessions);
        session->setObjectName(QStringLiteral("lnkSession") + kind.convertType);
        session->setText(kind.caption);
        session->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
        session->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // MenuButtonPopup splits the button: its main part emits clicked (choose a session file of
        // the kind), and its arrow opens the recent menu.
        session->setPopupMode(QToolButton::MenuButtonPopup);
        session->setAutoRaise(true);
        session->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* recent = new QMenu(session);
        recent->setObjectName(QStringLiteral("mnuRecent") + kind.convertType);
        // Each kind keeps its own recent list under the product key, e.g. the key ending in
        // "\TableSessions" for Import From Table.
        const QStringList files =
            RecentFileList(ProductRegistryKey() + QLatin1Char('\\') + kind.recentKey).Items();
        for (const QString& file : files) {
            QAction* entry = recent->addAction(QDir::toNativeSeparators(file));
            // A recent entry passes the stored path unchanged; only its menu text uses native
            // separators.
            connect(entry, &QAction::triggered, this, [this, type = kind.convertType, file] {
                Choose(StartTask::Kind::SessionFile, type, file);
            });
        }
        // A disabled placeholder keeps the drop-down from opening empty.
        if (files.isEmpty()) {
            recent->addAction(QStringLiteral("(no recent sessions)"))->setEnabled(false);
        }
        session->setMenu(recent);
        connect(session, &QToolButton::clicked, this,
                [this, type = kind.convertType] { Choose(StartTask::Kind::OpenSession, type); });
        sessionLayout->addWidget(session);
        ++row;
    }
    layout->addWidget(wizards);
    layout->addWidget(sessions);

    auto* bottom = new QHBoxLayout;
    notShow_ = new QCheckBox(QStringLiteral("&Do not show on start"), this);
    notShow_->setObjectName(QStringLiteral("chkNotShowLaunch"));
    // The box shows the inverse of ShowLaunch, and a click stores the inverse back.
    notShow_->setChecked(!AppSettings::ShowLaunch());
    connect(notShow_, &QCheckBox::clicked, this,
            [](bool checked) { AppSettings::SetShowLaunch(!checked); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(notShow_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

void TStartTaskDlg::Choose(StartTask::Kind kind, const QString& convertType, const QString& file) {
    // task_ is set before accept, so the caller can read it from Task() once exec returns.
    task_ = StartTask{kind, convertType, file};
    accept();
}

} // namespace tarnwell

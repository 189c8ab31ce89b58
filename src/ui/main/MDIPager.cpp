/*
 * Keeps a tab bar and an MDI area in step. Each added child window gets a tab whose data holds the
 * window's address, and a change on either side makes the other follow. The syncing_ flag is set
 * around every change the pager itself makes, so the bar's currentChanged and the area's
 * subWindowActivated do not feed back into each other. A child is closed through its own close();
 * only an accepted close emits Closed, which removes the tab, hides the bar when it is empty and
 * activates a neighbouring tab.
 */
#include "ui/main/MDIPager.h"

#include "base/Exception.h"
#include "ui/ErrorBox.h"
#include "ui/main/TabRenameDlg.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>

namespace tarnwell {

void TChildWindow::closeEvent(QCloseEvent* event) {
    // The base class asks the child's widget first. Only an event that is still accepted
    // afterwards counts as a real close.
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT Closed(this);
    }
}

TMDIPager::TMDIPager(QTabBar* tabs, QMdiArea* area, QObject* parent)
    : QObject(parent), tabs_(tabs), area_(area) {
    tabs_->setVisible(false);
    tabs_->setTabsClosable(true);
    tabs_->setExpanding(false);
    tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A tab click by the user activates its window. Index changes made by the pager itself are
    // skipped through syncing_.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!syncing_) {
            ActivateTab(index);
        }
    });
    connect(tabs_, &QTabBar::tabCloseRequested, this, [this](int index) { CloseChild(index); });
    connect(tabs_, &QTabBar::customContextMenuRequested, this, &TMDIPager::ShowTabMenu);
    // Activation from the area, for example a click into a tiled child, selects that child's tab.
    // A window without a tab (index -1) is ignored.
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        const int index = IndexOf(window);
        if (index >= 0 && !syncing_) {
            syncing_ = true;
            tabs_->setCurrentIndex(index);
            syncing_ = false;
        }
    });
}

TChildWindow* TMDIPager::AddChild(const std::function<QWidget*()>& create, const QString& caption) {
    QWidget* widget = nullptr;
    // Any std::exception thrown by create() is reported and swallowed here. Exceptions of other
    // types pass through to the caller.
    try {
        widget = create();
    } catch (const std::exception& e) {
        QMessageBox* box =
            OpenMessageBox(area_, QMessageBox::Critical,
                           QStringLiteral("The form could not be created: ") + ExceptionMessage(e));
        box->setWindowTitle(QStringLiteral("System Error"));
        return nullptr;
    }
    auto* window = new TChildWindow(area_);
    // The tab strip is the child's frame: without one of its own, the maximised child puts no
    // second set of window buttons and no toolkit icon into the main window's menu bar.
    window->setWindowFlags(Qt::FramelessWindowHint);
    // A closed window deletes itself; its tab is removed earlier, in ChildClosed, through the
    // Closed signal.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWidget(widget);
    window->setWindowTitle(caption);
    area_->addSubWindow(window);
    connect(window, &TChildWindow::Closed, this, &TMDIPager::ChildClosed);
    // Adding a tab to an empty bar already changes the current index. syncing_ stops that change,
    // and the setCurrentIndex below, from activating a tab whose data is not yet set.
    syncing_ = true;
    const int index = tabs_->addTab(caption);
    // The window's address is stored as an integer. IndexOf and Child use it to map between a tab
    // and its window.
    tabs_->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
    tabs_->setTabToolTip(index, caption);
    tabs_->setCurrentIndex(index);
    syncing_ = false;
    tabs_->setVisible(true);
    window->showMaximized();
    area_->setActiveSubWindow(window);
    widget->setFocus(Qt::OtherFocusReason);
    return window;
}

int TMDIPager::TabCount() const {
    return tabs_->count();
}

// A linear search by address. It returns -1 for nullptr or for any window without a tab.
int TMDIPager::IndexOf(const QMdiSubWindow* window) const {
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(window)) {
            return i;
        }
    }
    return -1;
}

TChildWindow* TMDIPager::Child(int index) const {
    if (index < 0 || index >= tabs_->count()) {
        return nullptr;
    }
    // Only windows of this pager are in the tabs' data, and a closed one leaves its tab.
    return reinterpret_cast<TChildWindow*>(tabs_->tabData(index).value<quintptr>());
}

QString TMDIPager::Caption(int index) const {
    return tabs_->tabText(index);
}

void TMDIPager::ActivateTab(int index) {
    TChildWindow* window = Child(index);
    if (window == nullptr) {
        return;
    }
    syncing_ = true;
    tabs_->setCurrentIndex(index);
    syncing_ = false;
    // A minimized child comes back maximized, which is the pager's usual layout.
    if (window->isMinimized()) {
        window->showMaximized();
    }
    area_->setActiveSubWindow(window);
    window->raise();
}

bool TMDIPager::CloseChild(int index) {
    TChildWindow* window = Child(index);
    // An index without a tab counts as closed, so CloseAll does not stop at it.
    return window == nullptr || window->close();
}

bool TMDIPager::CloseAll() {
    // The walk runs from the last tab down, so a tab removed by a close does not shift the tabs
    // still to be visited.
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        if (!CloseChild(i)) {
            // The refusing child is brought to the front, so the user sees what is holding up the
            // close.
            ActivateTab(i);
            return false;
        }
    }
    return true;
}

void TMDIPager::ChildClosed(TChildWindow* window) {
    const int index = IndexOf(window);
    if (index < 0) {
        return;
    }
    // The removal runs under syncing_, so the bar's own index change does not activate a window.
    // The next tab is then chosen explicitly below.
    syncing_ = true;
    tabs_->removeTab(index);
    syncing_ = false;
    // When no tab is left, the bar is hidden. Otherwise, closing index 2 of four tabs activates
    // index 1, and closing index 0 of three activates index 1, which is now the last.
    if (tabs_->count() == 0) {
        tabs_->setVisible(false);
        return;
    }
    // The tab before the closed one, or the last when the first was closed.
    ActivateTab(index > 0 ? index - 1 : tabs_->count() - 1);
}

void TMDIPager::SetCaption(int index, const QString& caption) {
    // Child() also serves as the range check, so an index without a tab changes nothing.
    if (TChildWindow* window = Child(index)) {
        tabs_->setTabText(index, caption);
        tabs_->setTabToolTip(index, caption);
        window->setWindowTitle(caption);
    }
}

void TMDIPager::RenameTab(int index) {
    if (Child(index) == nullptr) {
        return;
    }
    // A modal dialog on the tab bar's top-level window, preset with the current caption.
    TTabRenameDlg dialog(tabs_->tabText(index), tabs_->window());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.NewName().trimmed();
    // A blank or all-space name keeps the old caption.
    if (!name.isEmpty()) {
        SetCaption(index, name);
    }
}

void TMDIPager::ShowTabMenu(const QPoint& position) {
    // A right-click outside any tab (index -1) shows no menu.
    const int index = tabs_->tabAt(position);
    if (index < 0) {
        return;
    }
    ActivateTab(index);
    QMenu menu(tabs_);
    QAction* close = menu.addAction(QStringLiteral("Close"));
    QAction* rename = menu.addAction(QStringLiteral("Rename"));
    // The window is found again by its tab, which may have moved while the menu was open.
    TChildWindow* window = Child(index);
    QAction* chosen = menu.exec(tabs_->mapToGlobal(position));
    // -1 means the window closed while the menu was open, and neither command is run then.
    const int now = IndexOf(window);
    if (now < 0) {
        return;
    }
    if (chosen == close) {
        CloseChild(now);
    } else if (chosen == rename) {
        RenameTab(now);
    }
}

} // namespace tarnwell

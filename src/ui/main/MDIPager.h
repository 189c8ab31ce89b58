#pragma once

#include <functional>
#include <QMdiSubWindow>
#include <QObject>

class QMdiArea;
class QTabBar;

namespace tarnwell {

// A child window of the main window; tells when it really closed (its widget may refuse).
class TChildWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    using QMdiSubWindow::QMdiSubWindow;

Q_SIGNALS:
    void Closed(TChildWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The child windows of the main window and the tab strip above them: one tab per child, the
// child maximized; a tab's pop-up menu closes or renames it. The strip is hidden while there is
// no child.
class TMDIPager : public QObject {
    Q_OBJECT

public:
    TMDIPager(QTabBar* tabs, QMdiArea* area, QObject* parent = nullptr);

    // Makes a child window around the widget create() returns and adds its tab. When create()
    // fails, a "System Error" box says so and nothing is added; returns nullptr then.
    TChildWindow* AddChild(const std::function<QWidget*()>& create, const QString& caption);
    int TabCount() const;
    void ActivateTab(int index);
    TChildWindow* Child(int index) const;
    QString Caption(int index) const;
    // Closes one child: false when it refused.
    bool CloseChild(int index);
    // Closes every child, the last first; stops at the first that refuses and returns false.
    bool CloseAll();
    // The "Rename" of the tab's pop-up menu: the rename dialog, then the new caption unless it
    // is blank.
    void RenameTab(int index);
    void SetCaption(int index, const QString& caption);

private:
    int IndexOf(const QMdiSubWindow* window) const;
    void ChildClosed(TChildWindow* window);
    void ShowTabMenu(const QPoint& position);

    QTabBar* tabs_;
    QMdiArea* area_;
    bool syncing_ = false;
};

} // namespace tarnwell

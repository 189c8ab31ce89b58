#pragma once

#include "ui/logon/DBLogonForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace tarnwell::test {

// A control of a window by its object name; fails the test when it is missing.
template <class T> T* Control(const QObject* window, const QString& name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// Brings the page that holds the widget to front in every tab widget around it, as a user
// would before using it.
inline void ShowPageOf(QWidget* widget) {
    for (QWidget* outer = widget->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(outer)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(widget)) {
                    tabs->setCurrentIndex(i);
                }
            }
        }
    }
}

// Clicks a check box on its box, which is where a click counts.
inline void Tick(QAbstractButton* box) {
    ShowPageOf(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Types a value into a line edit or an editable combo box as a user would, or ticks the radio
// button whose caption is the value.
inline void Enter(QWidget* form, const QString& name, const QString& value) {
    ShowPageOf(form);
    if (name == QLatin1String("rgProtocol")) {
        for (QRadioButton* radio : form->findChildren<QRadioButton*>()) {
            if (radio->text() == value) {
                QTest::mouseClick(radio, Qt::LeftButton);
            }
        }
        return;
    }
    QWidget* control = Control<QWidget>(form, name);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        edit = combo->lineEdit();
    }
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, value);
}

// The message box a window opened and has not closed yet; closes it and returns its text.
inline QString TakeMessage(QWidget* window) {
    QString text;
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        if (box->isVisible()) {
            text = box->text();
            box->close();
        }
    }
    QApplication::processEvents();
    return text;
}

// Presses Connect and waits for the attempt to end; returns whether the side is connected.
inline bool ClickConnect(TDBLogonForm* form) {
    ShowPageOf(form);
    QSignalSpy finished(form, &TDBLogonForm::ConnectFinished);
    QTest::mouseClick(Control<QPushButton>(form, QStringLiteral("btnConnect")), Qt::LeftButton);
    if (finished.isEmpty() && !finished.wait(30000)) {
        ADD_FAILURE() << "the connection attempt did not end";
        return false;
    }
    return finished.constFirst().constFirst().toBool();
}

// An SQLite database file with one table, made in folder.
QString MakeSqliteFile(const QTemporaryDir& folder, const QString& name);

} // namespace tarnwell::test

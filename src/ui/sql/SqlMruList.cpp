/*
 * Builds the recent-SQL-files menu from a RecentFileList kept under the product's settings key
 * plus "SqlFileList". Each entry's action first adds its file again, which moves it to the top,
 * and then hands the file to the open callback.
 */
#include "ui/sql/SqlMruList.h"

#include "base/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace tarnwell {

TSqlMruList::TSqlMruList() : list_(ProductRegistryKey() + QStringLiteral("\\SqlFileList")) {}

void TSqlMruList::FillMenu(QMenu* menu, const std::function<void(const QString&)>& open) {
    menu->clear();
    const QStringList items = Items();
    if (items.isEmpty()) {
        menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString& file : items) {
        QString text = QDir::toNativeSeparators(file);
        // A single & would mark a keyboard mnemonic, so it is doubled to show as itself.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Only the first nine entries get the &1 to &9 shortcuts.
        QAction* action =
            menu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(text) : text);
        ++number;
        // A list of its own: the menu outlives the list that filled it.
        QObject::connect(action, &QAction::triggered, menu, [file, open] {
            TSqlMruList().Add(file);
            open(file);
        });
    }
}

} // namespace tarnwell

#include "session/RecentFileList.h"

#include "base/Registry.h"

namespace tarnwell {

namespace {

const QString kOrderValue = QStringLiteral("MRUList");

QString EntryName(int index) {
    return QString(QChar(u'a' + index));
}

} // namespace

QStringList TRecentFileList::Items() const {
    QStringList items;
    if (registryKey_.isEmpty()) {
        return items;
    }
    const TRegistry registry;
    const QString order = registry.ReadString(registryKey_, kOrderValue);
    for (const QChar letter : order) {
        const QString path = registry.ReadString(registryKey_, QString(letter));
        if (!path.isEmpty() && !items.contains(path) && items.size() < kMaxEntries) {
            items.append(path);
        }
    }
    return items;
}

void TRecentFileList::Add(const QString& path) {
    if (registryKey_.isEmpty() || path.isEmpty()) {
        return;
    }
    QStringList items = Items();
    items.removeAll(path);
    items.prepend(path);
    while (items.size() > kMaxEntries) {
        items.removeLast();
    }
    Store(items);
}

void TRecentFileList::Remove(const QString& path) {
    if (registryKey_.isEmpty()) {
        return;
    }
    QStringList items = Items();
    if (items.removeAll(path) > 0) {
        Store(items);
    }
}

void TRecentFileList::Store(const QStringList& items) {
    TRegistry registry;
    QString order;
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < items.size()) {
            registry.WriteString(registryKey_, EntryName(i), items[i]);
            order += EntryName(i);
        } else if (registry.ValueExists(registryKey_, EntryName(i))) {
            registry.DeleteValue(registryKey_, EntryName(i));
        }
    }
    registry.WriteString(registryKey_, kOrderValue, order);
}

} // namespace tarnwell

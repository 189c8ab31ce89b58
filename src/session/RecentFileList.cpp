/*
 * Keeps an MRU list in the settings store under one key. Items reads the order string and then the
 * value named by each of its letters. Add and Remove read the current list, edit it, and hand it
 * to Store, which rewrites the entries as "a", "b", ... in list order and writes the new order
 * string.
 */
#include "session/RecentFileList.h"

#include "base/SettingsStore.h"

namespace tarnwell {

namespace {

const QString kOrderValue = QStringLiteral("MRUList");

// Index 0 gives "a" and index 9 gives "j".
QString EntryName(int index) {
    return QString(QChar(u'a' + index));
}

} // namespace

QStringList RecentFileList::Items() const {
    QStringList items;
    if (registryKey_.isEmpty()) {
        return items;
    }
    const SettingsStore registry;
    // Letters follow MRUList order. A letter with an empty value is skipped, a repeated path is
    // kept once, and reading stops adding at ten.
    const QString order = registry.ReadString(registryKey_, kOrderValue);
    for (const QChar letter : order) {
        const QString path = registry.ReadString(registryKey_, QString(letter));
        if (!path.isEmpty() && !items.contains(path) && items.size() < kMaxEntries) {
            items.append(path);
        }
    }
    return items;
}

void RecentFileList::Add(const QString& path) {
    if (registryKey_.isEmpty() || path.isEmpty()) {
        return;
    }
    QStringList items = Items();
    // An existing path moves to the front: [x, y, z] with y added becomes [y, x, z].
    items.removeAll(path);
    items.prepend(path);
    while (items.size() > kMaxEntries) {
        items.removeLast();
    }
    Store(items);
}

void RecentFileList::Remove(const QString& path) {
    if (registryKey_.isEmpty()) {
        return;
    }
    QStringList items = Items();
    // Settings are rewritten only when the path was actually listed.
    if (items.removeAll(path) > 0) {
        Store(items);
    }
}

void RecentFileList::Store(const QStringList& items) {
    SettingsStore registry;
    QString order;
    // Item i always lands under letter i. Letters "a" to "j" left over from a longer list are
    // deleted, so no stale path outlives the new order string.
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

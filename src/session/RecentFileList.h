#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

// A most-recently-used list of files kept in the user's settings under a key: at most 10
// paths, most recent first. Entries are string values named "a", "b", ... and "MRUList" holds
// their letters in most-recent-first order.
class RecentFileList {
public:
    static constexpr int kMaxEntries = 10;

    RecentFileList() = default;
    explicit RecentFileList(QString registryKey) : registryKey_(std::move(registryKey)) {}

    const QString& RegistryKey() const { return registryKey_; }
    void SetRegistryKey(const QString& key) { registryKey_ = key; }

    // The paths, most recent first.
    QStringList Items() const;
    // Puts the path at the front; a path already listed moves there, the oldest beyond ten
    // is dropped. Does nothing without a key or with an empty path.
    void Add(const QString& path);
    void Remove(const QString& path);

private:
    void Store(const QStringList& items);

    QString registryKey_;
};

} // namespace tarnwell

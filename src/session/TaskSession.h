#pragma once

#include "base/ClassRegistry.h"
#include "session/RecentFileList.h"

#include <memory>
#include <QString>

namespace tarnwell {

// How the sessions of one conversion kind are stored.
struct TSessionFileSetting {
    // Subkey of the product key holding the kind's recent list.
    QString RegistryKey;
    // File dialog filter.
    QString Filter;
    // Extension without the dot.
    QString DefaultExt;
    // The session file's section.
    QString Section;
};

// The base of a session: its file, its kind's file setting and its recent list.
class TTaskSession : public TObject {
public:
    TTaskSession() = default;

    // Copies the setting and points the recent list at the product key + "\" + RegistryKey.
    void SetFileSetting(const TSessionFileSetting& setting);
    // Whether loading a file puts it on the recent list (yes by default); unattended runs
    // leave the window's lists alone.
    void SetKeepsRecentList(bool keeps) { keepsRecentList_ = keeps; }

    // Sets FileName; an existing file is first copied to the same name + ".bak" (an older
    // backup is replaced); then the file goes to the front of the recent list. Subclasses
    // call this first and then write their blocks.
    virtual void SaveToFile(const QString& fileName);
    // Sets FileName and puts the file at the front of the recent list (when it keeps one);
    // subclasses then read their blocks.
    virtual void LoadFromFile(const QString& fileName);
    virtual bool SameAs(const TTaskSession& other) const = 0;
    virtual void WriteToFile(const QString& fileName) = 0;
    virtual bool IsEmpty() const = 0;
    virtual std::unique_ptr<TTaskSession> NewOfSameKind() const = 0;
    virtual QString Describe() const = 0;

    // True without a file name; otherwise a new session of the same kind loads the file (with
    // every effect of loading) and is compared with this one.
    bool IsChanged() const;

    const QString& FileName() const { return fileName_; }
    const QString& Filter() const { return filter_; }
    const QString& DefaultExt() const { return defaultExt_; }
    // The section the blocks write into; "Convert" when the kind names none.
    QString Section() const;
    const RecentFileList& RecentList() const { return recentList_; }

private:
    RecentFileList recentList_;
    QString filter_;
    QString defaultExt_;
    QString section_;
    QString fileName_;
    bool keepsRecentList_ = true;
};

} // namespace tarnwell

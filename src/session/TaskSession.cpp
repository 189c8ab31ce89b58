/*
 * Keeps the state every session kind shares: its file name, the kind's dialog filter, extension
 * and section, and a recent-file list stored under a key that SetFileSetting derives. SaveToFile
 * and LoadFromFile only record the name and update the recent list, so subclasses call them before
 * writing or reading their own blocks. IsChanged loads a fresh copy of the same kind and compares
 * it with this one.
 */
#include "session/TaskSession.h"

#include "base/Exception.h"
#include "base/SettingsStore.h"
#include "session/SessionFileFrame.h"

#include <QFile>
#include <QFileInfo>

namespace tarnwell {

void TTaskSession::SetFileSetting(const TSessionFileSetting& setting) {
    filter_ = setting.Filter;
    defaultExt_ = setting.DefaultExt;
    section_ = setting.Section;
    recentList_.SetRegistryKey(ProductRegistryKey() + QLatin1Char('\\') + setting.RegistryKey);
}

QString TTaskSession::Section() const {
    // A setting with an empty Section falls back to ConvertSectionName.
    return section_.isEmpty() ? ConvertSectionName : section_;
}

void TTaskSession::SaveToFile(const QString& fileName) {
    fileName_ = fileName;
    if (QFileInfo(fileName).isFile()) {
        const QString backup = fileName + QStringLiteral(".bak");
        // The previous content must be safe before the file is written over.
        if ((QFile::exists(backup) && !QFile::remove(backup)) || !QFile::copy(fileName, backup)) {
            // When this throws, fileName_ already holds the new name but the recent list is left
            // as it was.
            throw Exception(QStringLiteral("Unable to write to %1").arg(backup));
        }
    }
    recentList_.Add(fileName);
}

bool TTaskSession::IsChanged() const {
    if (fileName_.isEmpty()) {
        return true;
    }
    const std::unique_ptr<TTaskSession> saved = NewOfSameKind();
    saved->LoadFromFile(fileName_);
    return !saved->SameAs(*this);
}

void TTaskSession::LoadFromFile(const QString& fileName) {
    fileName_ = fileName;
    if (keepsRecentList_) {
        recentList_.Add(fileName);
    }
}

} // namespace tarnwell

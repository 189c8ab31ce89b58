#pragma once

#include "base/ClassRegistry.h"
#include "base/Exception.h"

#include <QString>

namespace tarnwell {

class TMyIniFile;

// An option block: one part of what describes a conversion. Every block saves itself into a
// section of a session file, loads itself from it, compares itself with a block of its class,
// finishes its setup after loading and describes itself for the log.
class TDataConvertModel : public TObject {
public:
    virtual QString ClassName() const = 0;

    // Open the file and hand it to SaveToIni or LoadFromIni.
    virtual void SaveToFile(const QString& fileName, const QString& section) const;
    virtual void LoadFromFile(const QString& fileName, const QString& section);
    // True when every persisted value is equal; a block of another class is an invalid cast.
    virtual bool SameAs(const TDataConvertModel& other) const = 0;
    virtual void AfterLoad() {}
    // "DataConvertModel class " + the class name; subclasses append details after CR LF.
    virtual QString Describe() const;

    // The same on a file that is already open, so that the blocks of one session share one
    // parse of the file.
    virtual void SaveToIni(TMyIniFile& ini, const QString& section) const = 0;
    virtual void LoadFromIni(const TMyIniFile& ini, const QString& section) = 0;

    // Loading names the file by its full path.
    static QString LoadPath(const QString& fileName);

protected:
    // The other block as this block's class, or InvalidCastError.
    template <class T> static const T& SameClass(const TDataConvertModel& other) {
        const auto* typed = dynamic_cast<const T*>(&other);
        if (typed == nullptr) {
            throw InvalidCastError();
        }
        return *typed;
    }
};

} // namespace tarnwell

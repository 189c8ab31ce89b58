#pragma once

#include "session/KindClassTable.h"
#include "session/SessionObjectFactory.h"
#include "session/SessionSides.h"
#include "session/TaskSession.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QString>

namespace tarnwell {

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

// What a class of the floors above, made by the factory by name, is given at creation: the
// convert type options of a session, the log file of a log outputer, the factory that makes a
// session's blocks and the database sides they are made for.
struct TSessionClassArgs {
    const TConvertTypeOptions* Options = nullptr;
    QString FileName;
    TConvertSessionObjectFactory* Factory = nullptr;
    SessionSides Sides;
};

// The session object factory of a family of conversion kinds: it makes sessions and their
// option blocks. The kinds and the option classes of each role are rows of tables that a
// product's subclass fills; a block is made for the database sides it is given. The session,
// executor and log outputer are classes of the floors above, made through creators registered
// by name (the options they are given live only during the creation: a class that keeps them
// takes a copy). A class that is named but not built into this program is reported with the
// factory's lookup error, never made up. The window objects of each kind are the window's own
// factory's business.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    using TArgsCreator = std::function<std::unique_ptr<TObject>(const TSessionClassArgs&)>;

    ~TConvertSessionObjectFactory() override;
    TConvertSessionObjectFactory(const TConvertSessionObjectFactory&) = delete;
    TConvertSessionObjectFactory& operator=(const TConvertSessionObjectFactory&) = delete;

    bool IsSessionFile(const QString& fileName) const override;
    // The session of the file's kind, its blocks made for the sides and loaded from the file.
    virtual std::unique_ptr<TTaskSession> LoadSession(const QString& fileName,
                                                      const SessionSides& sides);
    // A new session executor; the file name is not used.
    virtual std::unique_ptr<TObject> NewExecutor(const QString& fileName);
    // A new log outputer writing to the log file.
    virtual std::unique_ptr<TObject> NewLogOutputer(const QString& sessionFile,
                                                    const QString& logFile);
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnOptions(const QString& kind) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnOptions(const QString& kind) = 0;
    virtual bool ShowAllFieldMapColumns() const { return true; }

    // The class name of the row of an option role ("SourceOptions", "SourceSetChoiceOptions";
    // "DestOptions", "DestSetContainOptions"); "Csv" and "Tsv" are looked up as "Txt". Raise
    // the lookup errors when there is no row or its class name is empty.
    QString GetSourceClassName(const QString& kind, const QString& role) const;
    QString GetDestClassName(const QString& kind, const QString& role) const;
    // The kind's file setting, or an empty one.
    TSessionFileSetting GetFileSetting(const QString& convertType) const;
    // The convert type of the extension (with the dot, compared with case), or empty.
    QString GetConvertTypeByExt(const QString& extension) const;
    // "U" + name + ".T" + name.
    static QString QualifiedClassName(const QString& name);

    // Sessions made from now on put a loaded file on their kind's recent list, or (unattended
    // runs) leave the window's lists alone.
    void SetKeepsRecentLists(bool keeps) { keepsRecentLists_ = keeps; }

    // A new empty session of the kind, given the kind's file setting, its blocks made for the
    // sides.
    std::unique_ptr<TTaskSession> NewSession(const TConvertTypeOptions& options,
                                             const SessionSides& sides);

    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& kind,
                                                     const SessionSides& sides) const;
    std::unique_ptr<TSourceSetChoiceOptions>
    NewSourceSetChoiceOptions(const QString& kind, const SessionSides& sides) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& kind,
                                                 const SessionSides& sides) const;
    std::unique_ptr<TDestSetContainOptions>
    NewDestSetContainOptions(const QString& kind, const SessionSides& sides) const;

    // By the shape of the conversion (1 to 1, N to 1, N to N); any other shape raises
    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " + the options'
    // description.
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options,
                                                           const SessionSides& sides) const;
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options,
                                                       const SessionSides& sides) const;
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options,
                                                       const SessionSides& sides) const;

    // Creators of the classes of the floors above, by class name ("TConvertSession").
    static void RegisterClassWithArgs(const QString& className, TArgsCreator creator);
    // A new object of the class made with the arguments; raises
    // "TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: " + the class
    // name when the program has no such class.
    static std::unique_ptr<TObject> CreateClassWithArgs(const QString& className,
                                                        const TSessionClassArgs& args);

protected:
    // Calls the Register operations in order; a subclass calls Initialize from its own
    // constructor, where its overrides are reached.
    TConvertSessionObjectFactory();
    void Initialize();

    virtual void RegisterExtensions() = 0;
    virtual void RegisterFileSettings() = 0;
    virtual void RegisterClasses() = 0;

    QHash<QString, QString>& ExtensionMap() { return extensionMap_; }
    QHash<QString, TSessionFileSetting>& FileSettings() { return fileSettings_; }

    // The option roles' tables; each creator is given the kind and the sides.
    template <class T> using TOptionTable = KindClassTable<T, const SessionSides&>;
    TOptionTable<TSourceOptions>& SourceOptionsTable() { return sourceOptions_; }
    TOptionTable<TSourceSetChoiceOptions>& SourceSetChoiceTable() { return sourceSetChoice_; }
    TOptionTable<TDestOptions>& DestOptionsTable() { return destOptions_; }
    TOptionTable<TDestSetContainOptions>& DestSetContainTable() { return destSetContain_; }

private:
    QHash<QString, QString> extensionMap_;
    QHash<QString, TSessionFileSetting> fileSettings_;
    TOptionTable<TSourceOptions> sourceOptions_;
    TOptionTable<TSourceSetChoiceOptions> sourceSetChoice_;
    TOptionTable<TDestOptions> destOptions_;
    TOptionTable<TDestSetContainOptions> destSetContain_;
    bool keepsRecentLists_ = true;
};

} // namespace tarnwell

#pragma once

#include "session/SessionObjectFactory.h"
#include "session/TaskSession.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QString>

namespace tarnwell {

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestOptions;
class TDestSetContainOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;

// What a class made by the factory is given at creation: the item kind it serves, the set type
// of an N-item source set, the convert type options, or the log file of a log outputer. A set
// block made by the shape of the conversion is also given the factory, which makes the blocks it
// holds by their roles.
struct TSessionClassArgs {
    QString Kind;
    QString SetType;
    const TConvertTypeOptions* Options = nullptr;
    QString FileName;
    TConvertSessionObjectFactory* Factory = nullptr;
};

// The session object factory of a family of conversion kinds. The kinds and the classes of
// each role are rows of tables that a product's subclass fills; classes of the role tables are
// made by their qualified names through the class registry, the classes chosen by the shape of
// a conversion through creators registered with their arguments (the options they are given
// live only during the creation: a class that keeps them takes a copy). A class that is named but
// not built into this program is reported with the factory's lookup error, never made up.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    using TArgsCreator = std::function<std::unique_ptr<TObject>(const TSessionClassArgs&)>;

    ~TConvertSessionObjectFactory() override;

    bool IsSessionFile(const QString& fileName) const override;
    // The session of the file's kind with its blocks loaded from the file.
    virtual std::unique_ptr<TTaskSession> LoadSession(const QString& fileName);
    // A new session executor; the file name is not used.
    virtual std::unique_ptr<TObject> NewExecutor(const QString& fileName);
    // A new log outputer writing to the log file.
    virtual std::unique_ptr<TObject> NewLogOutputer(const QString& sessionFile,
                                                    const QString& logFile);
    virtual std::unique_ptr<TObject> NewDialog(const QString& itemKind, const QString& dlgKind);
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnOptions(const QString& kind) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnOptions(const QString& kind) = 0;
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnController(const QString& kind) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnController(const QString& kind) = 0;
    virtual std::unique_ptr<TObject>
    NewItemMapFieldsConfigColumnController(const QString& kind) = 0;
    virtual std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions& options);
    virtual bool ShowAllFieldMapColumns() const { return true; }

    // Table rows; a role's kind list is made on first use.
    void AddSourceClass(const QString& kind, const QString& role, const QString& className);
    void AddDestClass(const QString& kind, const QString& role, const QString& className);
    // The class name of the row; "Csv" and "Tsv" are looked up as "Txt". Raise the lookup
    // errors when there is no row or its class name is empty.
    QString GetSourceClassName(const QString& kind, const QString& role) const;
    QString GetDestClassName(const QString& kind, const QString& role) const;
    // The kind's file setting, or an empty one.
    TSessionFileSetting GetFileSetting(const QString& convertType) const;
    // The convert type of the extension (with the dot, compared with case), or empty.
    QString GetConvertTypeByExt(const QString& extension) const;
    // "U" + name + ".T" + name.
    static QString QualifiedClassName(const QString& name);

    // A new empty session of the kind, given the kind's file setting.
    std::unique_ptr<TTaskSession> NewSession(const TConvertTypeOptions& options);

    std::unique_ptr<TObject> NewSourceUIPackage(const QString& kind);
    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& kind);
    std::unique_ptr<TObject> NewSourceController(const QString& kind);
    std::unique_ptr<TObject> NewSourceSetChoiceUIPackage(const QString& kind);
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const QString& kind);
    std::unique_ptr<TObject> NewSourceSetChoiceController(const QString& kind);
    std::unique_ptr<TObject> NewDestUIPackage(const QString& kind);
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& kind);
    std::unique_ptr<TObject> NewDestController(const QString& kind);
    std::unique_ptr<TObject> NewDestSetContainUIPackage(const QString& kind);
    std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const QString& kind);
    std::unique_ptr<TObject> NewDestSetContainController(const QString& kind);

    // By the shape of the conversion (1 to 1, N to 1, N to N); any other shape raises
    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " + the options'
    // description.
    std::unique_ptr<TObject> NewSourceAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TDataConvertModel> NewSourceSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TDataConvertModel> NewDestSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewSourceSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExecuteUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExecuteController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewItemMapUIPackage(const TConvertTypeOptions& options);
    // Nothing for a conversion of none of the three shapes.
    std::unique_ptr<TObject> NewItemMapController(const TConvertTypeOptions& options);
    std::unique_ptr<TDataConvertModel> NewItemMapOptions(const TConvertTypeOptions& options);
    // By the destination kind.
    std::unique_ptr<TObject> NewPreviewUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewPreviewController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewFieldMapUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewConvertUIPackage(const TConvertTypeOptions& options);

    // Creators of the classes that take arguments, by class name ("T1ItemSourceSetOptions").
    static void RegisterClassWithArgs(const QString& className, TArgsCreator creator);
    // A new object of the class made with the arguments; raises
    // "TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: " + the class
    // name when the program has no such class.
    static std::unique_ptr<TObject> CreateClassWithArgs(const QString& className,
                                                        const TSessionClassArgs& args);

protected:
    // Calls the Register operations in order; a subclass calls Initialize from its own
    // constructor, where its overrides are reached.
    TConvertSessionObjectFactory() = default;
    void Initialize();

    virtual void RegisterExtensions() = 0;
    virtual void RegisterFileSettings() = 0;
    virtual void RegisterFormClasses() = 0;
    virtual void RegisterClasses() = 0;

    QHash<QString, QString>& ExtensionMap() { return extensionMap_; }
    QHash<QString, TSessionFileSetting>& FileSettings() { return fileSettings_; }

private:
    using TRoleTable = QHash<QString, QHash<QString, QString>>;

    // The row's class name; the messages name the operation, the side ("Source"/"Dest") and the
    // kind and role.
    static QString ClassOfRow(const TRoleTable& table, const QString& side, const QString& kind,
                              const QString& role);
    // A new object of the row's class, made by its qualified name through the class registry,
    // which checks it to be a T.
    template <class T>
    static std::unique_ptr<T> CreateRole(const TRoleTable& table, const QString& side,
                                         const QString& kind, const QString& role,
                                         const QString& expected);
    template <class T>
    std::unique_ptr<T> CreateSourceRole(const QString& kind, const QString& role,
                                        const QString& expected);
    template <class T>
    std::unique_ptr<T> CreateDestRole(const QString& kind, const QString& role,
                                      const QString& expected);
    // The source UI roles: "ShowDataSource..." wraps the pages of kind + "_Origin".
    std::unique_ptr<TObject> CreateSourceView(const QString& kind, const QString& role);

    struct TShapeChoice {
        QString ClassName;
        TSessionClassArgs Args;
    };
    // The choice for the options' shape, which must be a T; raises the operation's shape error
    // for none.
    template <class T = TObject>
    std::unique_ptr<T> CreateByShape(const TConvertTypeOptions& options, const QString& operation,
                                     const TShapeChoice& oneToOne, const TShapeChoice& nToOne,
                                     const TShapeChoice& nToN,
                                     const QString& expected = QStringLiteral("TObject"));

    QHash<QString, QString> extensionMap_;
    QHash<QString, TSessionFileSetting> fileSettings_;
    TRoleTable sourceClasses_;
    TRoleTable destClasses_;
};

} // namespace tarnwell

#include "session/ConvertSessionObjectFactory.h"

#include "base/ClassRegistry.h"
#include "base/Exception.h"
#include "session/ConvertTypeOptions.h"
#include "session/DataConvertModel.h"
#include "session/DestSetOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

QHash<QString, TConvertSessionObjectFactory::TArgsCreator>& ArgsCreators() {
    static QHash<QString, TConvertSessionObjectFactory::TArgsCreator> creators;
    return creators;
}

// "Csv" and "Tsv" sources share the rows of "Txt".
QString LookupKind(const QString& kind) {
    return kind == u"Csv"_s || kind == u"Tsv"_s ? u"Txt"_s : kind;
}

const QString kFactory = u"TConvertSessionObjectFactory."_s;

QString ShapeError(const QString& operation, const TConvertTypeOptions& options) {
    return kFactory + operation + u" Error ConvertTypeOptions: "_s + options.Describe();
}

// The object made by a creator with arguments as a T, or the registry's cast error naming the
// expected class and the class made.
template <class T>
std::unique_ptr<T> As(std::unique_ptr<TObject> object, const QString& expected,
                      const QString& className) {
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    throw InternalError(u"Cast Error: TObject to "_s + expected + u", Real type: "_s + className);
}

// "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error
// SourceType/ClassType: Table/SourceOptions" and its kin.
QString RowLookupError(const QString& side, const QString& failure, const QString& kind,
                       const QString& role) {
    return kFactory + u"Get"_s + side + u"TypeClass "_s + failure + u" Error "_s + side +
           u"Type/ClassType: "_s + kind + u'/' + role;
}

} // namespace

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

void TConvertSessionObjectFactory::Initialize() {
    RegisterExtensions();
    RegisterFileSettings();
    RegisterFormClasses();
    RegisterClasses();
}

void TConvertSessionObjectFactory::RegisterClassWithArgs(const QString& className,
                                                         TArgsCreator creator) {
    ArgsCreators().insert(className, std::move(creator));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::CreateClassWithArgs(const QString& className,
                                                  const TSessionClassArgs& args) {
    const auto found = ArgsCreators().constFind(className);
    if (found == ArgsCreators().constEnd()) {
        throw Exception(kFactory + u"GetClass TryGetValue False Error ClassType: "_s + className);
    }
    return found.value()(args);
}

bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) const {
    const QString suffix = QFileInfo(fileName).suffix();
    return !suffix.isEmpty() && extensionMap_.contains(u'.' + suffix);
}

QString TConvertSessionObjectFactory::GetConvertTypeByExt(const QString& extension) const {
    return extensionMap_.value(extension);
}

TSessionFileSetting TConvertSessionObjectFactory::GetFileSetting(const QString& convertType) const {
    return fileSettings_.value(convertType);
}

QString TConvertSessionObjectFactory::QualifiedClassName(const QString& name) {
    return u"U"_s + name + u".T"_s + name;
}

void TConvertSessionObjectFactory::AddSourceClass(const QString& kind, const QString& role,
                                                  const QString& className) {
    sourceClasses_[role].insert(kind, className);
}

void TConvertSessionObjectFactory::AddDestClass(const QString& kind, const QString& role,
                                                const QString& className) {
    destClasses_[role].insert(kind, className);
}

QString TConvertSessionObjectFactory::ClassOfRow(const TRoleTable& table, const QString& side,
                                                 const QString& kind, const QString& role) {
    const auto kinds = table.constFind(role);
    if (kinds == table.constEnd() || !kinds->contains(LookupKind(kind))) {
        throw Exception(RowLookupError(side, u"TryGetValue False"_s, kind, role));
    }
    const QString className = kinds->value(LookupKind(kind));
    if (className.isEmpty()) {
        throw Exception(RowLookupError(side, u"Result Empty"_s, kind, role));
    }
    return className;
}

QString TConvertSessionObjectFactory::GetSourceClassName(const QString& kind,
                                                         const QString& role) const {
    return ClassOfRow(sourceClasses_, u"Source"_s, kind, role);
}

QString TConvertSessionObjectFactory::GetDestClassName(const QString& kind,
                                                       const QString& role) const {
    return ClassOfRow(destClasses_, u"Dest"_s, kind, role);
}

template <class T>
std::unique_ptr<T>
TConvertSessionObjectFactory::CreateRole(const TRoleTable& table, const QString& side,
                                         const QString& kind, const QString& role,
                                         const QString& expected) {
    const QString qualified = QualifiedClassName(ClassOfRow(table, side, kind, role));
    // A class of the table that this program does not build (yet) is a failed lookup of the
    // row's class, reported as such.
    if (!ClassRegistry::IsRegistered(qualified)) {
        throw Exception(RowLookupError(side, u"TryGetValue False"_s, kind, role));
    }
    return ClassRegistry::Create<T>(qualified, expected);
}

template <class T>
std::unique_ptr<T> TConvertSessionObjectFactory::CreateSourceRole(const QString& kind,
                                                                  const QString& role,
                                                                  const QString& expected) {
    return CreateRole<T>(sourceClasses_, u"Source"_s, kind, role, expected);
}

template <class T>
std::unique_ptr<T> TConvertSessionObjectFactory::CreateDestRole(const QString& kind,
                                                                const QString& role,
                                                                const QString& expected) {
    return CreateRole<T>(destClasses_, u"Dest"_s, kind, role, expected);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::CreateSourceView(const QString& kind,
                                                                        const QString& role) {
    const QString className = GetSourceClassName(kind, role);
    if (className == u"ShowDataSourceUIPackage"_s || className == u"ShowDataSourceController"_s) {
        // The wrapper shows the pages of the plain kind and adds a data preview.
        TSessionClassArgs args;
        args.Kind = kind + u"_Origin"_s;
        return CreateClassWithArgs(u"T"_s + className, args);
    }
    return CreateSourceRole<TObject>(kind, role, u"TObject"_s);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceUIPackage(const QString& kind) {
    return CreateSourceView(kind, u"SourceUIPackage"_s);
}

std::unique_ptr<TSourceOptions>
TConvertSessionObjectFactory::NewSourceOptions(const QString& kind) {
    return CreateSourceRole<TSourceOptions>(kind, u"SourceOptions"_s, u"TSourceOptions"_s);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceController(const QString& kind) {
    return CreateSourceView(kind, u"SourceController"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceSetChoiceUIPackage(const QString& kind) {
    return CreateSourceRole<TObject>(kind, u"SourceSetChoiceUIPackage"_s, u"TObject"_s);
}

std::unique_ptr<TSourceSetChoiceOptions>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& kind) {
    return CreateSourceRole<TSourceSetChoiceOptions>(kind, u"SourceSetChoiceOptions"_s,
                                                     u"TSourceSetChoiceOptions"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceSetChoiceController(const QString& kind) {
    return CreateSourceRole<TObject>(kind, u"SourceSetChoiceController"_s, u"TObject"_s);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestUIPackage(const QString& kind) {
    return CreateDestRole<TObject>(kind, u"DestUIPackage"_s, u"TObject"_s);
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const QString& kind) {
    return CreateDestRole<TDestOptions>(kind, u"DestOptions"_s, u"TDestOptions"_s);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestController(const QString& kind) {
    return CreateDestRole<TObject>(kind, u"DestController"_s, u"TObject"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestSetContainUIPackage(const QString& kind) {
    return CreateDestRole<TObject>(kind, u"DestSetContainUIPackage"_s, u"TObject"_s);
}

std::unique_ptr<TDestSetContainOptions>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& kind) {
    return CreateDestRole<TDestSetContainOptions>(kind, u"DestSetContainOptions"_s,
                                                  u"TDestSetContainOptions"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestSetContainController(const QString& kind) {
    return CreateDestRole<TObject>(kind, u"DestSetContainController"_s, u"TObject"_s);
}

template <class T>
std::unique_ptr<T> TConvertSessionObjectFactory::CreateByShape(
    const TConvertTypeOptions& options, const QString& operation, const TShapeChoice& oneToOne,
    const TShapeChoice& nToOne, const TShapeChoice& nToN, const QString& expected) {
    const TShapeChoice* choice = nullptr;
    if (options.IsOneToOne()) {
        choice = &oneToOne;
    } else if (options.IsNToOne()) {
        choice = &nToOne;
    } else if (options.IsNToN()) {
        choice = &nToN;
    } else {
        throw Exception(ShapeError(operation, options));
    }
    TSessionClassArgs args = choice->Args;
    args.Options = &options;
    args.Factory = this;
    return As<T>(CreateClassWithArgs(choice->ClassName, args), expected, choice->ClassName);
}

namespace {

using Args = TSessionClassArgs;

Args Kind(const QString& kind, const QString& setType = QString()) {
    Args args;
    args.Kind = kind;
    args.SetType = setType;
    return args;
}

const QString kNTo1 = u"SetTypeNTo1"_s;
const QString kNToN = u"SetTypeNToN"_s;

} // namespace

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceAreaUIPackage(const TConvertTypeOptions& options) {
    if (options.IsOneToOne()) {
        return NewSourceUIPackage(options.SourceType);
    }
    const QString base = TConvertTypeOptions::BaseType(options.SourceType);
    return CreateByShape(options, u"NewSourceAreaUIPackage"_s, {},
                         {u"TNItemSourceSetUIPackage"_s, Kind(base, kNTo1)},
                         {u"TNItemSourceSetUIPackage"_s, Kind(base, kNToN)});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestAreaUIPackage(const TConvertTypeOptions& options) {
    if (options.IsOneToOne() || options.IsNToOne()) {
        return NewDestUIPackage(options.DestType);
    }
    return CreateByShape(
        options, u"NewDestAreaUIPackage"_s, {}, {},
        {u"TNItemDestSetUIPackage"_s, Kind(TConvertTypeOptions::BaseType(options.DestType))});
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) {
    const QString base = TConvertTypeOptions::BaseType(options.SourceType);
    return CreateByShape<TDataConvertModel>(
        options, u"NewSourceSetOptions"_s, {u"T1ItemSourceSetOptions"_s, Kind(options.SourceType)},
        {u"TNItemSourceSetOptions"_s, Kind(base, kNTo1)},
        {u"TNItemSourceSetOptions"_s, Kind(base, kNToN)}, u"TDataConvertModel"_s);
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) {
    return CreateByShape<TDataConvertModel>(
        options, u"NewDestSetOptions"_s, {u"T1ItemDestSetOptions"_s, Kind(options.DestType)},
        {u"T1ItemDestSetOptions"_s, Kind(options.DestType)},
        {u"TNItemDestSetOptions"_s, Kind(TConvertTypeOptions::BaseType(options.DestType))},
        u"TDataConvertModel"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceSetController(const TConvertTypeOptions& options) {
    const QString base = TConvertTypeOptions::BaseType(options.SourceType);
    return CreateByShape(options, u"NewSourceSetController"_s,
                         {u"T1ItemSourceSetController"_s, Kind(options.SourceType)},
                         {u"TNItemSourceSetController"_s, Kind(base, kNTo1)},
                         {u"TNItemSourceSetController"_s, Kind(base, kNToN)});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestSetController(const TConvertTypeOptions& options) {
    return CreateByShape(
        options, u"NewDestSetController"_s, {u"T1ItemDestSetController"_s, Kind(options.DestType)},
        {u"T1ItemDestSetController"_s, Kind(options.DestType)},
        {u"TNItemDestSetController"_s, Kind(TConvertTypeOptions::BaseType(options.DestType))});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewExecuteUIPackage(const TConvertTypeOptions& options) {
    return CreateByShape(options, u"NewExecuteUIPackage"_s, {u"TConvertExecuteUIPackage"_s, {}},
                         {u"TNItemConvertExecuteUIPackage"_s, {}},
                         {u"TNItemConvertExecuteUIPackage"_s, {}});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewExecuteController(const TConvertTypeOptions& options) {
    // The operation's name in its message is written as the product has always written it.
    return CreateByShape(options, u"NewExcuteController"_s,
                         {u"TConvertSessionExecuteController"_s, {}},
                         {u"TNItemConvertSessionExecuteController"_s, {}},
                         {u"TNItemConvertSessionExecuteController"_s, {}});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewItemMapUIPackage(const TConvertTypeOptions& options) {
    return CreateByShape(options, u"NewItemMapUIPackage"_s, {u"TNullItemMapUIPackage"_s, {}},
                         {u"TNullItemMapUIPackage"_s, {}}, {u"TItemMapUIPackage"_s, {}});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewItemMapController(const TConvertTypeOptions& options) {
    if (!options.IsOneToOne() && !options.IsNToOne() && !options.IsNToN()) {
        return nullptr;
    }
    return CreateByShape(options, u"NewItemMapController"_s, {u"TNullItemMapController"_s, {}},
                         {u"TNullItemMapController"_s, {}}, {u"TNToNItemMapController"_s, {}});
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) {
    return CreateByShape<TDataConvertModel>(
        options, u"NewItemMapOptions"_s, {u"T1To1ItemMapOptions"_s, {}},
        {u"TNTo1ItemMapOptions"_s, {}}, {u"TNToNItemMapOptions"_s, {}}, u"TDataConvertModel"_s);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewPreviewUIPackage(const TConvertTypeOptions& options) {
    return CreateClassWithArgs(options.DestType == u"Table"_s ? u"TGridPreviewUIPackage"_s
                                                              : u"TPartUIPackage"_s,
                               Kind(options.DestType));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewPreviewController(const TConvertTypeOptions& options) {
    return CreateClassWithArgs(options.DestType == u"Table"_s ? u"TGridPreviewController"_s
                                                              : u"TNullPreviewController"_s,
                               Kind(options.DestType));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewFieldMapUIPackage(const TConvertTypeOptions& options) {
    const bool set =
        options.DestType == u"TableSet"_s || options.DestType == u"MongoCollectionSet"_s;
    return CreateClassWithArgs(set ? u"TPartUIPackage"_s : u"TFieldMapUIPackage"_s,
                               Kind(options.DestType));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions& options) {
    if (options.DestType == u"Table"_s) {
        return CreateClassWithArgs(u"TTableFieldMapController"_s, Kind(options.DestType));
    }
    if (options.DestType == u"TableSet"_s || options.DestType == u"MongoCollectionSet"_s) {
        return CreateClassWithArgs(u"TNullFieldMapController"_s, Kind(options.DestType));
    }
    throw Exception(ShapeError(u"NewFieldMapController"_s, options));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewConvertUIPackage(const TConvertTypeOptions& options) {
    TSessionClassArgs args;
    args.Options = &options;
    return CreateClassWithArgs(
        options.IsNToN() ? u"TBatchConvertUIPackage"_s : u"TConvertUIPackage"_s, args);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDialog(const QString& itemKind,
                                                                 const QString& dlgKind) {
    struct Row {
        QString dlgKind, itemKind, className;
    };
    static const Row rows[] = {
        {u"Source"_s, u"Table"_s, u"TOpenTableDlg"_s},
        {u"Source"_s, u"Query"_s, u"TOpenQueryDlg"_s},
        {u"SourceSet"_s, u"TableSet"_s, u"TSelectSourceDBSchemaDlg"_s},
        {u"Dest"_s, u"Table"_s, u"TSetTableDlg"_s},
        {u"DestSet"_s, u"TableSet"_s, u"TSelectDestDBSchemaDlg"_s},
        {u"Summary"_s, u"Table"_s, u"TPreviewSummaryDlg"_s},
    };
    QString className;
    for (const Row& row : rows) {
        if (row.dlgKind == dlgKind && row.itemKind == itemKind) {
            className = row.className;
            break;
        }
    }
    // The rows shared by every product come after the product's own.
    if (className.isEmpty() && dlgKind == u"Summary"_s) {
        className = u"TSimpleSummaryDlg"_s;
    }
    if (className.isEmpty() && dlgKind == u"Convert"_s) {
        className = itemKind.contains(u"Set"_s) ? u"TOutputAllDlg"_s : u"TOutputDlg"_s;
    }
    if (className.isEmpty()) {
        throw Exception(u"Error ItemType/DlgType: "_s + itemKind + u'/' + dlgKind);
    }
    return CreateClassWithArgs(className, Kind(itemKind));
}

std::unique_ptr<TTaskSession>
TConvertSessionObjectFactory::NewSession(const TConvertTypeOptions& options) {
    TSessionClassArgs args;
    args.Options = &options;
    std::unique_ptr<TTaskSession> session = As<TTaskSession>(
        CreateClassWithArgs(u"TConvertSession"_s, args), u"TTaskSession"_s, u"TConvertSession"_s);
    session->SetFileSetting(GetFileSetting(options.ConvertType));
    return session;
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::LoadSession(const QString& fileName) {
    std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::TryLoad(fileName);
    if (!options) {
        // A file whose section cannot be found takes its kind from its extension.
        const QString suffix = QFileInfo(fileName).suffix();
        options = TConvertTypeOptions::CreateFromConvertType(
            suffix.isEmpty() ? QString() : GetConvertTypeByExt(u'.' + suffix));
    }
    std::unique_ptr<TTaskSession> session = NewSession(*options);
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExecutor(const QString& /*fileName*/) {
    return CreateClassWithArgs(u"TConvertSessionExecutor"_s, {});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewLogOutputer(const QString& /*sessionFile*/,
                                             const QString& logFile) {
    TSessionClassArgs args;
    args.FileName = logFile;
    return CreateClassWithArgs(u"TLogConvertOutputer"_s, args);
}

} // namespace tarnwell

#include "session/PairlinkSessionObjectFactory.h"

#include "base/Exception.h"
#include "session/DestSetOptions.h"
#include "session/GlobalStore.h"
#include "session/ItemMapOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceOptionsItem.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

std::unique_ptr<TObject> OnlyTableSet(const QString& kind, const QString& className,
                                      const QString& message) {
    if (kind != u"TableSet"_s) {
        throw Exception(message + kind);
    }
    TSessionClassArgs args;
    args.Kind = kind;
    return TConvertSessionObjectFactory::CreateClassWithArgs(className, args);
}

// A set block is made by the shape of its conversion, which hands it the factory.
TConvertSessionObjectFactory& FactoryOf(const TSessionClassArgs& args) {
    if (args.Factory == nullptr) {
        throw Exception(u"A set block needs the session object factory that makes its blocks"_s);
    }
    return *args.Factory;
}

std::unique_ptr<ItemSource> SourceOf(const TSessionClassArgs& args, const QString& kind) {
    return std::make_unique<SourceOptionsItem>(FactoryOf(args).NewSourceOptions(kind));
}

template <class T>
void RegisterByName(const QString& name, std::function<std::unique_ptr<T>()> make) {
    ClassRegistry::Register(TConvertSessionObjectFactory::QualifiedClassName(name),
                            [make] { return std::unique_ptr<TObject>(make()); });
}

void RegisterSetBlocks() {
    // The set blocks hold the blocks of their kind, made by the same factory by their roles.
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"T1ItemSourceSetOptions"_s, [](const TSessionClassArgs& args) {
            return std::make_unique<T1ItemSourceSetOptions>(args.Kind, SourceOf(args, args.Kind));
        });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"TNItemSourceSetOptions"_s, [](const TSessionClassArgs& args) {
            return std::make_unique<TNItemSourceSetOptions>(
                args.Kind, args.SetType, SourceOf(args, args.Kind),
                FactoryOf(args).NewSourceSetChoiceOptions(args.Kind));
        });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"T1ItemDestSetOptions"_s, [](const TSessionClassArgs& args) {
            return std::make_unique<T1ItemDestSetOptions>(
                args.Kind, FactoryOf(args).NewDestOptions(args.Kind));
        });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"TNItemDestSetOptions"_s, [](const TSessionClassArgs& args) {
            return std::make_unique<TNItemDestSetOptions>(
                args.Kind, FactoryOf(args).NewDestOptions(args.Kind),
                FactoryOf(args).NewDestSetContainOptions(args.Kind));
        });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"T1To1ItemMapOptions"_s,
        [](const TSessionClassArgs&) { return std::make_unique<T1To1ItemMapOptions>(); });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"TNTo1ItemMapOptions"_s,
        [](const TSessionClassArgs&) { return std::make_unique<TNTo1ItemMapOptions>(); });
    TConvertSessionObjectFactory::RegisterClassWithArgs(
        u"TNToNItemMapOptions"_s, [](const TSessionClassArgs&) {
            auto map = std::make_unique<TNToNItemMapOptions>();
            // Missing destination tables are created on the target side.
            if (TDBObjectFactory* target = GlobalStore().TargetDBObjectFactory) {
                map->DestSide().Bind(target);
            }
            return map;
        });
}

} // namespace

void RegisterSessionClasses() {
    static const bool registered = [] {
        // The one place where the session model's classes become known by name. Classes of
        // the tables that are not listed here (windows, the executor and outputers) raise the
        // factory's lookup error until their registration is added here, or, for classes above
        // this floor, where the application starts. Blocks made by name find their database
        // sides in the global store, as the source options do.
        RegisterClass<TTableSourceOptions>(
            TConvertSessionObjectFactory::QualifiedClassName(u"TableSourceOptions"_s));
        RegisterClass<TQuerySourceOptions>(
            TConvertSessionObjectFactory::QualifiedClassName(u"QuerySourceOptions"_s));
        RegisterByName<TSchemaChoiceOptions>(u"SchemaChoiceOptions"_s, [] {
            auto choice = std::make_unique<TSchemaChoiceOptions>();
            choice->Factory = GlobalStore().SourceDBObjectFactory;
            return choice;
        });
        RegisterByName<TTableDestOptions>(u"TableDestOptions"_s, [] {
            return std::make_unique<TTableDestOptions>(GlobalStore().TargetDBObjectFactory);
        });
        RegisterByName<TSchemaContainOptions>(u"SchemaContainOptions"_s, [] {
            return std::make_unique<TSchemaContainOptions>(GlobalStore().TargetDBObjectFactory);
        });
        RegisterSetBlocks();
        return true;
    }();
    (void)registered;
}

TPairlinkSessionObjectFactory::TPairlinkSessionObjectFactory() {
    RegisterSessionClasses();
    Initialize();
}

void TPairlinkSessionObjectFactory::RegisterExtensions() {
    ExtensionMap().insert(u".uld"_s, u"TableToTable"_s);
    ExtensionMap().insert(u".ulq"_s, u"QueryToTable"_s);
    ExtensionMap().insert(u".uls"_s, u"TableSetToTable"_s);
    ExtensionMap().insert(u".ula"_s, u"TableSetToTableSet"_s);
}

void TPairlinkSessionObjectFactory::RegisterFileSettings() {
    FileSettings().insert(
        u"TableToTable"_s,
        {u"TableSessions"_s, u"Import From Table Session(*.uld)|*.uld"_s, u"uld"_s, u"Load"_s});
    FileSettings().insert(
        u"QueryToTable"_s,
        {u"QuerySessions"_s, u"Import From Query Session(*.ulq)|*.ulq"_s, u"ulq"_s, u"Load"_s});
    FileSettings().insert(
        u"TableSetToTableSet"_s,
        {u"AllSessions"_s, u"Batch Table Import Session(*.ula)|*.ula"_s, u"ula"_s, u"Load"_s});
    FileSettings().insert(u"TableSetToTable"_s,
                          {u"SimilarTablesSessions"_s,
                           u"Similar Tables To 1 Table Import Session(*.uls)|*.uls"_s, u"uls"_s,
                           u"Load"_s});
}

void TPairlinkSessionObjectFactory::RegisterClasses() {
    struct SourceRow {
        QString kind, uiPackage, options, controller;
    };
    const SourceRow sources[] = {
        {u"Table_Origin"_s, u"TableSourceUIPackage"_s, u"TableSourceOptions"_s,
         u"TableSourceController"_s},
        {u"Query_Origin"_s, u"QuerySourceUIPackage"_s, u"QuerySourceOptions"_s,
         u"QuerySourceController"_s},
        {u"Table"_s, u"ShowDataSourceUIPackage"_s, u"TableSourceOptions"_s,
         u"ShowDataSourceController"_s},
        {u"Query"_s, u"ShowDataSourceUIPackage"_s, u"QuerySourceOptions"_s,
         u"ShowDataSourceController"_s},
    };
    for (const SourceRow& row : sources) {
        AddSourceClass(row.kind, u"SourceUIPackage"_s, row.uiPackage);
        AddSourceClass(row.kind, u"SourceOptions"_s, row.options);
        AddSourceClass(row.kind, u"SourceController"_s, row.controller);
    }
    AddSourceClass(u"Table"_s, u"SourceSetChoiceUIPackage"_s, u"SchemaChoiceUIPackage"_s);
    AddSourceClass(u"Table"_s, u"SourceSetChoiceOptions"_s, u"SchemaChoiceOptions"_s);
    AddSourceClass(u"Table"_s, u"SourceSetChoiceController"_s, u"SchemaChoiceController"_s);

    AddDestClass(u"Table"_s, u"DestUIPackage"_s, u"TableDestUIPackage"_s);
    AddDestClass(u"Table"_s, u"DestOptions"_s, u"TableDestOptions"_s);
    AddDestClass(u"Table"_s, u"DestController"_s, u"TableDestController"_s);
    AddDestClass(u"Table"_s, u"DestSetContainUIPackage"_s, u"SchemaContainUIPackage"_s);
    AddDestClass(u"Table"_s, u"DestSetContainOptions"_s, u"SchemaContainOptions"_s);
    AddDestClass(u"Table"_s, u"DestSetContainController"_s, u"SchemaContainController"_s);
}

std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapSourceColumnOptions"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: "_s);
}

std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapDestColumnOptions(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapDestColumnOptions"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: "_s);
}

std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapSourceColumnController(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapSourceColumnController"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: "_s);
}

std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapDestColumnController(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapDestColumnController"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapDestColumnController Error DestType: "_s);
}

std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapFieldsConfigColumnController(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapFiledsConfigColumnController"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapFiledsConfigColumnController Error DestType: "_s);
}

} // namespace tarnwell

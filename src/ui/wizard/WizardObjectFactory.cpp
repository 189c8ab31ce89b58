/*
 * Builds the wizard's UI packages, controllers and step dialogs from class names kept in tables.
 * Two layers of lookup are used: eight role tables, one per side and role, pair a kind with a
 * class name, and AddRoleClasses gives each name its creator; the shape tables and the
 * destination-kind rows pick a name that the ClassCreators tables (packages_, controllers_,
 * destSetControllers_, executeControllers_, dialogs_) turn into an object made from
 * WizardClassArgs. Several creators capture the factory and call back into it, so a set package is
 * built around a role-table package and a controller can be handed the factory to make more. Both
 * registration steps run in the constructor, before any New method is used.
 */
#include "ui/wizard/WizardObjectFactory.h"

#include "base/Exception.h"
#include "session/ConvertShape.h"
#include "session/ConvertTypeOptions.h"
#include "ui/wizard/DestControllers.h"
#include "ui/wizard/ExecuteControllers.h"
#include "ui/wizard/FieldMapController.h"
#include "ui/wizard/ItemMapController.h"
#include "ui/wizard/SetControllers.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardDlg.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// --- the tables ---

// The window classes of the source kinds, by role.
const struct SourceRow {
    // Each source kind has one row naming its class for both source roles; "Table" and "Query" use
    // the show-data wrappers, whose creators rebuild the same kind with "_Origin" appended, so the
    // two "_Origin" rows must stay mapped to classes that do not wrap again, or creation would
    // recurse without end.
    QString kind, package, controller;
} kSourceRows[] = {
    {u"Table_Origin"_s, u"TableSourceUIPackage"_s, u"TableSourceController"_s},
    {u"Query_Origin"_s, u"QuerySourceUIPackage"_s, u"QuerySourceController"_s},
    {u"Table"_s, u"ShowDataSourceUIPackage"_s, u"ShowDataSourceController"_s},
    {u"Query"_s, u"ShowDataSourceUIPackage"_s, u"ShowDataSourceController"_s},
};

// The kind whose sets choose their items from a schema, and whose sets of destinations are
// contained in one.
const QString kSetKind = u"Table"_s;

// The classes of each shape. An empty name: the area package of the side's kind, by its role.
struct ShapeRow {
    // Operation name handed to ShapeOf together with the options.
    QString operation;
    // Three class names, one per conversion shape, picked by ShapeChoice::Of.
    ShapeChoice classes;
};
// Only the first shape falls back to the source kind's own role-table package; the other two wrap
// a schema choice package in an N-item source set package.
const ShapeRow kSourceArea{
    u"NewSourceAreaUIPackage"_s,
    {QString(), u"TNItemSourceSetUIPackage"_s, u"TNItemSourceSetUIPackage"_s}};
// Only the third shape gets a set package here; with the first two, NewDestAreaUIPackage uses the
// destination kind's own package.
const ShapeRow kDestArea{u"NewDestAreaUIPackage"_s,
                         {QString(), QString(), u"TNItemDestSetUIPackage"_s}};
const ShapeRow kSourceSetController{u"NewSourceSetController"_s,
                                    {u"T1ItemSourceSetController"_s, u"TNItemSourceSetController"_s,
                                     u"TNItemSourceSetController"_s}};
const ShapeRow kDestSetController{
    u"NewDestSetController"_s,
    {u"T1ItemDestSetController"_s, u"T1ItemDestSetController"_s, u"TNItemDestSetController"_s}};
const ShapeRow kExecutePackage{u"NewExecuteUIPackage"_s,
                               {u"TConvertExecuteUIPackage"_s, u"TNItemConvertExecuteUIPackage"_s,
                                u"TNItemConvertExecuteUIPackage"_s}};
// The operation's name in its message is written as the product has always written it.
const ShapeRow kExecuteController{u"NewExcuteController"_s,
                                  {u"TConvertSessionExecuteController"_s,
                                   u"TNItemConvertSessionExecuteController"_s,
                                   u"TNItemConvertSessionExecuteController"_s}};
// Only the third shape gets a real item map; the names of the first two make placeholder objects,
// and TNullItemMapUIPackage is registered to make a TPartUIPackage.
const ShapeRow kItemMapPackage{
    u"NewItemMapUIPackage"_s,
    {u"TNullItemMapUIPackage"_s, u"TNullItemMapUIPackage"_s, u"TItemMapUIPackage"_s}};
const ShapeRow kItemMapController{
    u"NewItemMapController"_s,
    {u"TNullItemMapController"_s, u"TNullItemMapController"_s, u"TNToNItemMapController"_s}};

// The classes of a destination kind. A kind without a row takes the last one; an empty field
// map controller: the kind has none.
const struct DestKindRow {
    // destType is matched exactly against TConvertTypeOptions::DestType; the row with the empty
    // destType must stay last, since DestKindOf returns the last row when nothing matches.
    QString destType, previewPackage, previewController, fieldMapPackage, fieldMapController;
} kDestKindRows[] = {
    {u"Table"_s, u"TGridPreviewUIPackage"_s, u"TGridPreviewController"_s, u"TFieldMapUIPackage"_s,
     u"TTableFieldMapController"_s},
    {u"TableSet"_s, u"TPartUIPackage"_s, u"TNullPreviewController"_s, u"TPartUIPackage"_s,
     u"TNullFieldMapController"_s},
    {u"MongoCollectionSet"_s, u"TPartUIPackage"_s, u"TNullPreviewController"_s, u"TPartUIPackage"_s,
     u"TNullFieldMapController"_s},
    {QString(), u"TPartUIPackage"_s, u"TNullPreviewController"_s, u"TFieldMapUIPackage"_s,
     QString()},
};

// Linear scan for the first row whose destType equals DestType; for example "TableSet" gives
// TPartUIPackage and TNullPreviewController for the preview, while a kind with no row gets the
// last row.
const DestKindRow& DestKindOf(const TConvertTypeOptions& options) {
    for (const DestKindRow& row : kDestKindRows) {
        if (row.destType == options.DestType) {
            return row;
        }
    }
    // The array is never empty, so one step back from its end is the fallback row.
    return std::end(kDestKindRows)[-1];
}

// The step dialogs of the product's item kinds; the steps every product shares follow in
// NewDialog.
const struct DialogRow {
    // A step and item kind pair not listed falls to the shared rules in NewDialog; every class
    // named here also needs a creator in dialogs_.
    QString dlgKind, itemKind, className;
} kDialogRows[] = {
    {u"Source"_s, u"Table"_s, u"TOpenTableDlg"_s},
    {u"Source"_s, u"Query"_s, u"TOpenQueryDlg"_s},
    {u"SourceSet"_s, u"TableSet"_s, u"TSelectSourceDBSchemaDlg"_s},
    {u"Dest"_s, u"Table"_s, u"TSetTableDlg"_s},
    {u"DestSet"_s, u"TableSet"_s, u"TSelectDestDBSchemaDlg"_s},
    {u"Summary"_s, u"Table"_s, u"TPreviewSummaryDlg"_s},
};

// --- helpers ---

// A creator of a class made without arguments.
template <class T> auto Plain() {
    // The generic lambda takes and ignores any arguments, so the same creator fits both the
    // kind-string creators of the role tables and the WizardClassArgs creators of the shape
    // tables.
    return [](const auto&...) {
        return std::make_unique<T>();
    };
}

WizardClassArgs ArgsOf(const TConvertTypeOptions& options, const QString& sideType,
                       ConvertShape shape) {
    // Kind is the base type of the given side's type and SetType comes from the shape; Options
    // only points at the caller's options, so it is valid only while they live.
    WizardClassArgs args;
    args.Kind = TConvertTypeOptions::BaseType(sideType);
    args.SetType = SetTypeOf(shape);
    args.Options = &options;
    return args;
}

WizardClassArgs ArgsOf(const TConvertTypeOptions& options) {
    WizardClassArgs args;
    // For creators chosen by destination kind or by a shape that needs no side: Kind is the
    // destination type as it stands, not its base type, and SetType stays empty.
    args.Kind = options.DestType;
    args.Options = &options;
    return args;
}

// Throws message + kind for any kind but "TableSet"; for example kind "Table" with the source
// column message ends in "Error SourceType: Table".
void RequireTableSet(const QString& kind, const QString& message) {
    if (kind != u"TableSet"_s) {
        throw Exception(message + kind);
    }
}

} // namespace

// Each role table is named by its side and role; those role strings are what GetSourceClassName
// and GetDestClassName compare the caller's role against.
WizardObjectFactory::WizardObjectFactory()
    : sourcePackages_(u"Source"_s, u"SourceUIPackage"_s),
      sourceControllers_(u"Source"_s, u"SourceController"_s),
      choicePackages_(u"Source"_s, u"SourceSetChoiceUIPackage"_s),
      choiceControllers_(u"Source"_s, u"SourceSetChoiceController"_s),
      destPackages_(u"Dest"_s, u"DestUIPackage"_s),
      destControllers_(u"Dest"_s, u"DestController"_s),
      containPackages_(u"Dest"_s, u"DestSetContainUIPackage"_s),
      containControllers_(u"Dest"_s, u"DestSetContainController"_s) {
    // Both steps only register names and creators; the creators that call back through this
    // factory run later, when a New method is called.
    AddRoleClasses();
    AddShapeClasses();
}

WizardObjectFactory::~WizardObjectFactory() = default;

void WizardObjectFactory::AddRoleClasses() {
    // Rows pair a kind with a class name, and the AddClass calls below give each class name its
    // creator, so every class named in a row needs one here.
    for (const SourceRow& row : kSourceRows) {
        sourcePackages_.AddRow(row.kind, row.package);
        sourceControllers_.AddRow(row.kind, row.controller);
    }
    // Only kSetKind has rows in the choice, destination and contain tables, so a set side whose
    // base kind is not "Table" has no class in them.
    choicePackages_.AddRow(kSetKind, u"SchemaChoiceUIPackage"_s);
    choiceControllers_.AddRow(kSetKind, u"SchemaChoiceController"_s);
    destPackages_.AddRow(kSetKind, u"TableDestUIPackage"_s);
    destControllers_.AddRow(kSetKind, u"TableDestController"_s);
    containPackages_.AddRow(kSetKind, u"SchemaContainUIPackage"_s);
    containControllers_.AddRow(kSetKind, u"SchemaContainController"_s);

    sourcePackages_.AddClass(u"TableSourceUIPackage"_s, Plain<TTableSourceUIPackage>());
    sourcePackages_.AddClass(u"QuerySourceUIPackage"_s, Plain<TQuerySourceUIPackage>());
    // The wrapper shows the pages of the plain kind and adds a data preview.
    sourcePackages_.AddClass(u"ShowDataSourceUIPackage"_s, [this](const QString& kind) {
        // Trace: kind "Table" leads to the row ShowDataSourceUIPackage, whose creator asks for
        // "Table_Origin" and gets a TTableSourceUIPackage for the wrapper to hold.
        return std::make_unique<TShowDataSourceUIPackage>(NewSourceUIPackage(kind + u"_Origin"_s));
    });
    sourceControllers_.AddClass(u"TableSourceController"_s, Plain<TTableSourceController>());
    sourceControllers_.AddClass(u"QuerySourceController"_s, Plain<TQuerySourceController>());
    sourceControllers_.AddClass(u"ShowDataSourceController"_s, [this](const QString& kind) {
        // Unlike the package, the controller is handed the factory and the origin kind rather than
        // a ready inner controller.
        return std::make_unique<TShowDataSourceController>(*this, kind + u"_Origin"_s);
    });
    choicePackages_.AddClass(u"SchemaChoiceUIPackage"_s, Plain<TSchemaChoiceUIPackage>());
    choiceControllers_.AddClass(u"SchemaChoiceController"_s, Plain<TSchemaChoiceController>());
    destPackages_.AddClass(u"TableDestUIPackage"_s, Plain<TTableDestUIPackage>());
    destControllers_.AddClass(u"TableDestController"_s, Plain<TTableDestController>());
    containPackages_.AddClass(u"SchemaContainUIPackage"_s, Plain<TSchemaContainUIPackage>());
    containControllers_.AddClass(u"SchemaContainController"_s, Plain<TSchemaContainController>());
}

void WizardObjectFactory::AddShapeClasses() {
    using Args = WizardClassArgs;
    // The set package wraps the choice package of args.Kind, the side's base kind, so that kind
    // needs a row in the choice table.
    packages_.Add(u"TNItemSourceSetUIPackage"_s, [this](const Args& args) {
        return std::make_unique<TNItemSourceSetUIPackage>(NewSourceSetChoiceUIPackage(args.Kind),
                                                          args.SetType);
    });
    packages_.Add(u"TNItemDestSetUIPackage"_s, [this](const Args& args) {
        return std::make_unique<TNItemDestSetUIPackage>(NewDestSetContainUIPackage(args.Kind));
    });
    packages_.Add(u"TConvertExecuteUIPackage"_s, Plain<TConvertExecuteUIPackage>());
    packages_.Add(u"TNItemConvertExecuteUIPackage"_s, Plain<TNItemConvertExecuteUIPackage>());
    packages_.Add(u"TPartUIPackage"_s, Plain<TPartUIPackage>());
    // This name makes a TPartUIPackage; kItemMapPackage names it for the first two shapes.
    packages_.Add(u"TNullItemMapUIPackage"_s, Plain<TPartUIPackage>());
    packages_.Add(u"TItemMapUIPackage"_s, Plain<TItemMapUIPackage>());
    packages_.Add(u"TGridPreviewUIPackage"_s, Plain<TGridPreviewUIPackage>());
    packages_.Add(u"TFieldMapUIPackage"_s, Plain<TFieldMapUIPackage>());

    controllers_.Add(u"T1ItemSourceSetController"_s, [this](const Args& args) {
        return std::make_unique<T1ItemSourceSetController>(*this, args.Kind);
    });
    controllers_.Add(u"TNItemSourceSetController"_s, [this](const Args& args) {
        return std::make_unique<TNItemSourceSetController>(*this, args.Kind, args.SetType);
    });
    controllers_.Add(u"TNToNItemMapController"_s, [this](const Args&) {
        return std::make_unique<TNToNItemMapController>(*this);
    });
    // Each null name makes a TNullController that is given its own name; the lambda copies name
    // because the loop variable refers into a temporary initializer list that ends with the loop.
    for (const QString& name :
         {u"TNullPreviewController"_s, u"TNullItemMapController"_s, u"TNullFieldMapController"_s}) {
        controllers_.Add(name,
                         [name](const Args&) { return std::make_unique<TNullController>(name); });
    }
    controllers_.Add(u"TGridPreviewController"_s, Plain<TGridPreviewController>());
    controllers_.Add(u"TTableFieldMapController"_s, Plain<TTableFieldMapController>());

    destSetControllers_.Add(u"T1ItemDestSetController"_s, [this](const Args& args) {
        return std::make_unique<T1ItemDestSetController>(*this, args.Kind);
    });
    destSetControllers_.Add(u"TNItemDestSetController"_s, [this](const Args& args) {
        return std::make_unique<TNItemDestSetController>(*this, args.Kind);
    });
    executeControllers_.Add(u"TConvertSessionExecuteController"_s,
                            Plain<TConvertSessionExecuteController>());
    executeControllers_.Add(u"TNItemConvertSessionExecuteController"_s,
                            Plain<TNItemConvertSessionExecuteController>());

    // Every class named in kDialogRows or chosen by NewDialog's fallbacks needs a creator here.
    dialogs_.Add(u"TOpenTableDlg"_s, Plain<TOpenTableDlg>());
    dialogs_.Add(u"TOpenQueryDlg"_s, Plain<TOpenQueryDlg>());
    dialogs_.Add(u"TSelectSourceDBSchemaDlg"_s, Plain<TSelectSourceDBSchemaDlg>());
    dialogs_.Add(u"TSetTableDlg"_s, Plain<TSetTableDlg>());
    dialogs_.Add(u"TSelectDestDBSchemaDlg"_s, Plain<TSelectDestDBSchemaDlg>());
    dialogs_.Add(u"TPreviewSummaryDlg"_s, Plain<TPreviewSummaryDlg>());
    dialogs_.Add(u"TSimpleSummaryDlg"_s, Plain<TSimpleSummaryDlg>());
    dialogs_.Add(u"TOutputDlg"_s, Plain<TOutputDlg>());
    dialogs_.Add(u"TOutputAllDlg"_s, Plain<TOutputAllDlg>());
}

// Role strings are checked table by table; a role that matches none of the first three tests and
// is not the choice controller role goes to ThrowRowLookup with the side, a message, the kind and
// the role.
QString WizardObjectFactory::GetSourceClassName(const QString& kind, const QString& role) const {
    if (role == sourcePackages_.Role()) {
        return sourcePackages_.ClassName(kind);
    }
    if (role == sourceControllers_.Role()) {
        return sourceControllers_.ClassName(kind);
    }
    if (role == choicePackages_.Role()) {
        return choicePackages_.ClassName(kind);
    }
    if (role != choiceControllers_.Role()) {
        ThrowRowLookup(u"Source"_s, u"TryGetValue False"_s, kind, role);
    }
    return choiceControllers_.ClassName(kind);
}

// Same scheme over the destination's four tables.
QString WizardObjectFactory::GetDestClassName(const QString& kind, const QString& role) const {
    if (role == destPackages_.Role()) {
        return destPackages_.ClassName(kind);
    }
    if (role == destControllers_.Role()) {
        return destControllers_.ClassName(kind);
    }
    if (role == containPackages_.Role()) {
        return containPackages_.ClassName(kind);
    }
    if (role != containControllers_.Role()) {
        ThrowRowLookup(u"Dest"_s, u"TryGetValue False"_s, kind, role);
    }
    return containControllers_.ClassName(kind);
}

// These eight creators go straight to the role tables with the kind as given, not its base type.
std::unique_ptr<TSourceUIPackage>
WizardObjectFactory::NewSourceUIPackage(const QString& kind) const {
    return sourcePackages_.Create(kind);
}

std::unique_ptr<TSourceController>
WizardObjectFactory::NewSourceController(const QString& kind) const {
    return sourceControllers_.Create(kind);
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewSourceSetChoiceUIPackage(const QString& kind) const {
    return choicePackages_.Create(kind);
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewSourceSetChoiceController(const QString& kind) const {
    return choiceControllers_.Create(kind);
}

std::unique_ptr<TUIPackage> WizardObjectFactory::NewDestUIPackage(const QString& kind) const {
    return destPackages_.Create(kind);
}

std::unique_ptr<TDestController> WizardObjectFactory::NewDestController(const QString& kind) const {
    return destControllers_.Create(kind);
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewDestSetContainUIPackage(const QString& kind) const {
    return containPackages_.Create(kind);
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewDestSetContainController(const QString& kind) const {
    return containControllers_.Create(kind);
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewSourceAreaUIPackage(const TConvertTypeOptions& options) const {
    // ShapeOf gets the operation name for its error message; for the first shape the name is
    // empty, so SourceType "Table" yields the show-data wrapper around "Table_Origin".
    const ConvertShape shape = ShapeOf(options, kSourceArea.operation);
    const QString& name = kSourceArea.classes.Of(shape);
    if (name.isEmpty()) {
        return NewSourceUIPackage(options.SourceType);
    }
    // The other two shapes build TNItemSourceSetUIPackage from the base source type and the
    // shape's set type.
    return packages_.Create(name, ArgsOf(options, options.SourceType, shape));
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewDestAreaUIPackage(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kDestArea.operation);
    const QString& name = kDestArea.classes.Of(shape);
    // Empty for the first two shapes, which then use the role-table package of DestType itself.
    if (name.isEmpty()) {
        return NewDestUIPackage(options.DestType);
    }
    return packages_.Create(name, ArgsOf(options, options.DestType, shape));
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewSourceSetController(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kSourceSetController.operation);
    // No empty-name fallback here: every shape of kSourceSetController names a controller.
    return controllers_.Create(kSourceSetController.classes.Of(shape),
                               ArgsOf(options, options.SourceType, shape));
}

std::unique_ptr<TDestSetController>
WizardObjectFactory::NewDestSetController(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kDestSetController.operation);
    // A table of its own because the result type is TDestSetController.
    return destSetControllers_.Create(kDestSetController.classes.Of(shape),
                                      ArgsOf(options, options.DestType, shape));
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewExecuteUIPackage(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kExecutePackage.operation);
    // Execute classes need no side, so ArgsOf(options) is used; both execute creators ignore their
    // args anyway.
    return packages_.Create(kExecutePackage.classes.Of(shape), ArgsOf(options));
}

std::unique_ptr<TConvertSessionExecuteController>
WizardObjectFactory::NewExecuteController(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kExecuteController.operation);
    return executeControllers_.Create(kExecuteController.classes.Of(shape), ArgsOf(options));
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewItemMapUIPackage(const TConvertTypeOptions& options) const {
    const ConvertShape shape = ShapeOf(options, kItemMapPackage.operation);
    return packages_.Create(kItemMapPackage.classes.Of(shape), ArgsOf(options));
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewItemMapController(const TConvertTypeOptions& options) const {
    // TryShapeOf replaces ShapeOf here, so a conversion of no known shape yields null instead of
    // an exception, and callers must check the result.
    const std::optional<ConvertShape> shape = TryShapeOf(options);
    if (!shape) {
        return nullptr;
    }
    return controllers_.Create(kItemMapController.classes.Of(*shape), ArgsOf(options));
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewPreviewUIPackage(const TConvertTypeOptions& options) const {
    // Every destination row has a preview package and controller, so these lookups get a name for
    // any DestType.
    return packages_.Create(DestKindOf(options).previewPackage, ArgsOf(options));
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewPreviewController(const TConvertTypeOptions& options) const {
    return controllers_.Create(DestKindOf(options).previewController, ArgsOf(options));
}

std::unique_ptr<TUIPackage>
WizardObjectFactory::NewFieldMapUIPackage(const TConvertTypeOptions& options) const {
    return packages_.Create(DestKindOf(options).fieldMapPackage, ArgsOf(options));
}

std::unique_ptr<TDataConvertController>
WizardObjectFactory::NewFieldMapController(const TConvertTypeOptions& options) const {
    // Only the fallback row has an empty controller name, so a DestType with no row of its own
    // reaches this throw, with the options' description appended.
    const QString& name = DestKindOf(options).fieldMapController;
    if (name.isEmpty()) {
        throw Exception(u"TConvertSessionObjectFactory.NewFieldMapController Error "
                        u"ConvertTypeOptions: "_s +
                        options.Describe());
    }
    return controllers_.Create(name, ArgsOf(options));
}

std::unique_ptr<TConvertUIPackage>
WizardObjectFactory::NewConvertUIPackage(const TConvertTypeOptions& options) const {
    // The six parts are built in this order, so a failure in an earlier one is the error reported;
    // parts already made are freed by their unique_ptrs when a later call throws.
    auto source = NewSourceAreaUIPackage(options);
    auto dest = NewDestAreaUIPackage(options);
    auto itemMap = NewItemMapUIPackage(options);
    auto fieldMap = NewFieldMapUIPackage(options);
    auto preview = NewPreviewUIPackage(options);
    auto execute = NewExecuteUIPackage(options);
    // The same six parts go to the batch package when IsNToN is true.
    if (options.IsNToN()) {
        return std::make_unique<TBatchConvertUIPackage>(std::move(source), std::move(dest),
                                                        std::move(itemMap), std::move(fieldMap),
                                                        std::move(preview), std::move(execute));
    }
    return std::make_unique<TConvertUIPackage>(std::move(source), std::move(dest),
                                               std::move(itemMap), std::move(fieldMap),
                                               std::move(preview), std::move(execute));
}

std::unique_ptr<TWizardDlg> WizardObjectFactory::NewDialog(const QString& itemKind,
                                                           const QString& dlgKind) const {
    QString className;
    // The first row matching both step and item kind wins; for example "Table" with "Summary"
    // gives TPreviewSummaryDlg.
    for (const DialogRow& row : kDialogRows) {
        if (row.dlgKind == dlgKind && row.itemKind == itemKind) {
            className = row.className;
            break;
        }
    }
    // The rows shared by every product come after the product's own.
    if (className.isEmpty() && dlgKind == u"Summary"_s) {
        // The summary step of any other item kind, such as "Query", gets the plain summary.
        className = u"TSimpleSummaryDlg"_s;
    }
    if (className.isEmpty() && dlgKind == u"Convert"_s) {
        // The case-sensitive substring test sends "TableSet" to TOutputAllDlg and "Table" or
        // "Query" to TOutputDlg.
        className = itemKind.contains(u"Set"_s) ? u"TOutputAllDlg"_s : u"TOutputDlg"_s;
    }
    if (className.isEmpty()) {
        // Reached for a step with no row and no fallback; for example "TableSet" with "Source"
        // raises "Error ItemType/DlgType: TableSet/Source".
        throw Exception(u"Error ItemType/DlgType: "_s + itemKind + u'/' + dlgKind);
    }
    WizardClassArgs args;
    // Only Kind is set; all dialog creators are Plain and ignore it.
    args.Kind = itemKind;
    return dialogs_.Create(className, args);
}

std::unique_ptr<TTableItemMapSourceColumnController>
WizardObjectFactory::NewItemMapSourceColumnController(const QString& kind) const {
    // The kind is only checked; the column controller is made without it.
    RequireTableSet(
        kind,
        u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: "_s);
    return std::make_unique<TTableItemMapSourceColumnController>();
}

std::unique_ptr<TTableItemMapDestColumnController>
WizardObjectFactory::NewItemMapDestColumnController(const QString& kind) const {
    RequireTableSet(
        kind, u"TPairlinkSessionObjectFactory.NewItemMapDestColumnController Error DestType: "_s);
    return std::make_unique<TTableItemMapDestColumnController>();
}

std::unique_ptr<TTableItemMapFiledsConfigColumnController>
WizardObjectFactory::NewItemMapFieldsConfigColumnController(const QString& kind) const {
    RequireTableSet(kind, u"TPairlinkSessionObjectFactory.NewItemMapFiledsConfigColumnController "
                          u"Error DestType: "_s);
    return std::make_unique<TTableItemMapFiledsConfigColumnController>();
}

} // namespace tarnwell

/*
 * Registers, once per process, the creators that the convert session factory uses to make wizard
 * packages, controllers and step dialogs from class names. The engine and session classes are
 * registered first. After that, three helpers add entries. One registers by qualified name in the
 * class registry. One registers a creator that ignores its arguments. One registers a null
 * controller that keeps its own name. Some creators take the kind or set type from the arguments,
 * and some make nested packages by calling back into the wizard session factory, with each result
 * checked through MadeAs against the expected type name. A function-local static guards the whole
 * block, so later calls return at once.
 */
#include "base/ClassRegistry.h"
#include "base/Exception.h"
#include "engine/EngineClasses.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/ConvertTypeOptions.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "ui/ConvertWizard.h"
#include "ui/DestControllers.h"
#include "ui/ExecuteControllers.h"
#include "ui/FieldMapController.h"
#include "ui/ItemMapController.h"
#include "ui/SetControllers.h"
#include "ui/SourceControllers.h"
#include "ui/UIPackage.h"
#include "ui/WizardDlg.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

using Args = TSessionClassArgs;
using Factory = TConvertSessionObjectFactory;

// Registers under the factory's qualified form of the short name, in the class registry rather
// than in the factory's argument table; each call of the creator makes a new default-constructed
// T.
template <class T> void ByName(const QString& name) {
    ClassRegistry::Register(Factory::QualifiedClassName(name),
                            [] { return std::unique_ptr<TObject>(std::make_unique<T>()); });
}

// Registers in the factory's argument table a creator that ignores its arguments and
// default-constructs T.
template <class T> void WithArgs(const QString& className) {
    Factory::RegisterClassWithArgs(
        className, [](const Args&) -> std::unique_ptr<TObject> { return std::make_unique<T>(); });
}

// The name is captured by value, so each null controller is built with the name it was asked for,
// e.g. "TNullPreviewController" yields TNullController("TNullPreviewController").
void Null(const QString& className) {
    Factory::RegisterClassWithArgs(className, [className](const Args&) -> std::unique_ptr<TObject> {
        return std::make_unique<TNullController>(className);
    });
}

// Needs convert type options in the arguments and throws without them. It then asks the wizard
// session factory for six area packages, in the order source, destination, item map, field map,
// preview and execute, and checks each one through MadeAs as a TUIPackage. The flag chooses the
// batch or the single package class, and both take the six parts in that same order.
std::unique_ptr<TObject> ConvertPackage(const Args& args, bool batch) {
    if (args.Options == nullptr) {
        throw Exception(u"TConvertUIPackage: no convert type options"_s);
    }
    Factory& factory = WizardSessionFactory();
    const TConvertTypeOptions& options = *args.Options;
    auto source = MadeAs<TUIPackage>(factory.NewSourceAreaUIPackage(options), u"TUIPackage"_s);
    auto dest = MadeAs<TUIPackage>(factory.NewDestAreaUIPackage(options), u"TUIPackage"_s);
    auto itemMap = MadeAs<TUIPackage>(factory.NewItemMapUIPackage(options), u"TUIPackage"_s);
    auto fieldMap = MadeAs<TUIPackage>(factory.NewFieldMapUIPackage(options), u"TUIPackage"_s);
    auto preview = MadeAs<TUIPackage>(factory.NewPreviewUIPackage(options), u"TUIPackage"_s);
    auto execute = MadeAs<TUIPackage>(factory.NewExecuteUIPackage(options), u"TUIPackage"_s);
    if (batch) {
        return std::make_unique<TBatchConvertUIPackage>(std::move(source), std::move(dest),
                                                        std::move(itemMap), std::move(fieldMap),
                                                        std::move(preview), std::move(execute));
    }
    return std::make_unique<TConvertUIPackage>(std::move(source), std::move(dest),
                                               std::move(itemMap), std::move(fieldMap),
                                               std::move(preview), std::move(execute));
}

} // namespace

void RegisterWizardClasses() {
    // A function-local static is initialized only once, even under concurrent calls, so the
    // registrations below run a single time.
    static const bool registered = [] {
        RegisterEngineClasses();
        RegisterSessionClasses();
        // Classes of the factory's role tables, made by their qualified names.
        ByName<TTableSourceUIPackage>(u"TableSourceUIPackage"_s);
        ByName<TQuerySourceUIPackage>(u"QuerySourceUIPackage"_s);
        ByName<TTableSourceController>(u"TableSourceController"_s);
        ByName<TQuerySourceController>(u"QuerySourceController"_s);
        ByName<TTableDestUIPackage>(u"TableDestUIPackage"_s);
        ByName<TTableDestController>(u"TableDestController"_s);
        ByName<TSchemaChoiceUIPackage>(u"SchemaChoiceUIPackage"_s);
        ByName<TSchemaChoiceController>(u"SchemaChoiceController"_s);
        ByName<TSchemaContainUIPackage>(u"SchemaContainUIPackage"_s);
        ByName<TSchemaContainController>(u"SchemaContainController"_s);

        // Classes chosen by the shape of the conversion, made with their arguments.
        Factory::RegisterClassWithArgs(
            u"TShowDataSourceUIPackage"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                // The show-data package wraps a source package made for the same kind, which must
                // check out as a TSourceUIPackage.
                return std::make_unique<TShowDataSourceUIPackage>(MadeAs<TSourceUIPackage>(
                    WizardSessionFactory().NewSourceUIPackage(args.Kind), u"TSourceUIPackage"_s));
            });
        Factory::RegisterClassWithArgs(
            u"TShowDataSourceController"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<TShowDataSourceController>(args.Kind);
            });
        Factory::RegisterClassWithArgs(
            u"T1ItemSourceSetController"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<T1ItemSourceSetController>(args.Kind);
            });
        Factory::RegisterClassWithArgs(
            u"T1ItemDestSetController"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<T1ItemDestSetController>(args.Kind);
            });
        Factory::RegisterClassWithArgs(
            u"TNItemSourceSetUIPackage"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                // The set-choice package is made for the kind, and the set type from the arguments
                // is passed on beside it.
                return std::make_unique<TNItemSourceSetUIPackage>(
                    MadeAs<TUIPackage>(
                        WizardSessionFactory().NewSourceSetChoiceUIPackage(args.Kind),
                        u"TUIPackage"_s),
                    args.SetType);
            });
        Factory::RegisterClassWithArgs(
            u"TNItemDestSetUIPackage"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<TNItemDestSetUIPackage>(MadeAs<TUIPackage>(
                    WizardSessionFactory().NewDestSetContainUIPackage(args.Kind), u"TUIPackage"_s));
            });
        Factory::RegisterClassWithArgs(
            u"TNItemSourceSetController"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<TNItemSourceSetController>(args.Kind, args.SetType);
            });
        Factory::RegisterClassWithArgs(
            u"TNItemDestSetController"_s, [](const Args& args) -> std::unique_ptr<TObject> {
                return std::make_unique<TNItemDestSetController>(args.Kind);
            });
        WithArgs<TConvertExecuteUIPackage>(u"TConvertExecuteUIPackage"_s);
        WithArgs<TNItemConvertExecuteUIPackage>(u"TNItemConvertExecuteUIPackage"_s);
        WithArgs<TConvertSessionExecuteController>(u"TConvertSessionExecuteController"_s);
        WithArgs<TNItemConvertSessionExecuteController>(u"TNItemConvertSessionExecuteController"_s);
        WithArgs<TPartUIPackage>(u"TPartUIPackage"_s);
        // This name is served by the plain TPartUIPackage, not by a class of its own.
        WithArgs<TPartUIPackage>(u"TNullItemMapUIPackage"_s);
        WithArgs<TItemMapUIPackage>(u"TItemMapUIPackage"_s);
        WithArgs<TGridPreviewUIPackage>(u"TGridPreviewUIPackage"_s);
        WithArgs<TFieldMapUIPackage>(u"TFieldMapUIPackage"_s);
        WithArgs<TGridPreviewController>(u"TGridPreviewController"_s);
        Null(u"TNullPreviewController"_s);
        Null(u"TNullItemMapController"_s);
        Null(u"TNullFieldMapController"_s);
        WithArgs<TNToNItemMapController>(u"TNToNItemMapController"_s);
        WithArgs<TTableItemMapSourceColumnController>(u"TTableItemMapSourceColumnController"_s);
        WithArgs<TTableItemMapDestColumnController>(u"TTableItemMapDestColumnController"_s);
        WithArgs<TTableItemMapFiledsConfigColumnController>(
            u"TTableItemMapFiledsConfigColumnController"_s);
        WithArgs<TTableFieldMapController>(u"TTableFieldMapController"_s);
        // Both convert package names share one builder and differ only in the batch flag.
        Factory::RegisterClassWithArgs(
            u"TConvertUIPackage"_s, [](const Args& args) { return ConvertPackage(args, false); });
        Factory::RegisterClassWithArgs(u"TBatchConvertUIPackage"_s,
                                       [](const Args& args) { return ConvertPackage(args, true); });

        // The step dialogs.
        WithArgs<TOpenTableDlg>(u"TOpenTableDlg"_s);
        WithArgs<TOpenQueryDlg>(u"TOpenQueryDlg"_s);
        WithArgs<TSelectSourceDBSchemaDlg>(u"TSelectSourceDBSchemaDlg"_s);
        WithArgs<TSetTableDlg>(u"TSetTableDlg"_s);
        WithArgs<TSelectDestDBSchemaDlg>(u"TSelectDestDBSchemaDlg"_s);
        WithArgs<TPreviewSummaryDlg>(u"TPreviewSummaryDlg"_s);
        WithArgs<TSimpleSummaryDlg>(u"TSimpleSummaryDlg"_s);
        WithArgs<TOutputDlg>(u"TOutputDlg"_s);
        WithArgs<TOutputAllDlg>(u"TOutputAllDlg"_s);
        return true;
    }();
    (void)registered;
}

} // namespace tarnwell

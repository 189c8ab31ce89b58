#pragma once

#include "session/KindClassTable.h"

#include <memory>
#include <QString>

namespace tarnwell {

class TConvertSessionExecuteController;
class TConvertTypeOptions;
class TConvertUIPackage;
class TDataConvertController;
class TDestController;
class TDestSetController;
class TSourceController;
class TSourceUIPackage;
class TTableItemMapDestColumnController;
class TTableItemMapFiledsConfigColumnController;
class TTableItemMapSourceColumnController;
class TUIPackage;
class TWizardDlg;

// What a class chosen by the shape of a conversion or by a step is made with: the kind of its
// side (the base kind of a set), the set type of an N-item source set, and the convert type.
struct WizardClassArgs {
    QString Kind;
    QString SetType;
    const TConvertTypeOptions* Options = nullptr;
};

// The window's side of the conversion kinds: which UI packages, controllers and step dialogs
// serve each kind, shape and step, kept as tables of class names, and the typed objects made
// from them. A controller that makes controllers of its own is given this factory. The option
// blocks the controllers show come from the session object factory. Lookups fail with the
// session object factory's messages, which the users of both know.
class WizardObjectFactory {
public:
    WizardObjectFactory();
    ~WizardObjectFactory();
    WizardObjectFactory(const WizardObjectFactory&) = delete;
    WizardObjectFactory& operator=(const WizardObjectFactory&) = delete;

    // The class name of the row of a window role ("SourceUIPackage", "SourceController",
    // "SourceSetChoiceUIPackage", "SourceSetChoiceController"; "DestUIPackage" ...).
    QString GetSourceClassName(const QString& kind, const QString& role) const;
    QString GetDestClassName(const QString& kind, const QString& role) const;

    // By the role tables. A "ShowDataSource..." class wraps the pages of kind + "_Origin".
    std::unique_ptr<TSourceUIPackage> NewSourceUIPackage(const QString& kind) const;
    std::unique_ptr<TSourceController> NewSourceController(const QString& kind) const;
    std::unique_ptr<TUIPackage> NewSourceSetChoiceUIPackage(const QString& kind) const;
    std::unique_ptr<TDataConvertController> NewSourceSetChoiceController(const QString& kind) const;
    std::unique_ptr<TUIPackage> NewDestUIPackage(const QString& kind) const;
    std::unique_ptr<TDestController> NewDestController(const QString& kind) const;
    std::unique_ptr<TUIPackage> NewDestSetContainUIPackage(const QString& kind) const;
    std::unique_ptr<TDataConvertController> NewDestSetContainController(const QString& kind) const;

    // By the shape of the conversion (1 to 1, N to 1, N to N); any other shape raises
    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " + the options'
    // description.
    std::unique_ptr<TUIPackage> NewSourceAreaUIPackage(const TConvertTypeOptions& options) const;
    std::unique_ptr<TUIPackage> NewDestAreaUIPackage(const TConvertTypeOptions& options) const;
    std::unique_ptr<TDataConvertController>
    NewSourceSetController(const TConvertTypeOptions& options) const;
    std::unique_ptr<TDestSetController>
    NewDestSetController(const TConvertTypeOptions& options) const;
    std::unique_ptr<TUIPackage> NewExecuteUIPackage(const TConvertTypeOptions& options) const;
    std::unique_ptr<TConvertSessionExecuteController>
    NewExecuteController(const TConvertTypeOptions& options) const;
    std::unique_ptr<TUIPackage> NewItemMapUIPackage(const TConvertTypeOptions& options) const;
    // Nothing for a conversion of none of the three shapes.
    std::unique_ptr<TDataConvertController>
    NewItemMapController(const TConvertTypeOptions& options) const;

    // By the destination kind.
    std::unique_ptr<TUIPackage> NewPreviewUIPackage(const TConvertTypeOptions& options) const;
    std::unique_ptr<TDataConvertController>
    NewPreviewController(const TConvertTypeOptions& options) const;
    std::unique_ptr<TUIPackage> NewFieldMapUIPackage(const TConvertTypeOptions& options) const;
    // Raises "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: " +
    // the description for a destination kind without one.
    std::unique_ptr<TDataConvertController>
    NewFieldMapController(const TConvertTypeOptions& options) const;

    // The package of the whole wizard: a batch package when both sides are sets.
    std::unique_ptr<TConvertUIPackage>
    NewConvertUIPackage(const TConvertTypeOptions& options) const;
    // The dialog of a step ("Source", "SourceSet", "Dest", "DestSet", "Summary", "Convert") for
    // the item kind; raises "Error ItemType/DlgType: " + item kind + "/" + step for none.
    std::unique_ptr<TWizardDlg> NewDialog(const QString& itemKind, const QString& dlgKind) const;

    // The column controllers of the item map; only the kind "TableSet", any other raises the
    // operation's message followed by the kind.
    std::unique_ptr<TTableItemMapSourceColumnController>
    NewItemMapSourceColumnController(const QString& kind) const;
    std::unique_ptr<TTableItemMapDestColumnController>
    NewItemMapDestColumnController(const QString& kind) const;
    std::unique_ptr<TTableItemMapFiledsConfigColumnController>
    NewItemMapFieldsConfigColumnController(const QString& kind) const;

private:
    void AddRoleClasses();
    void AddShapeClasses();

    template <class T> using TRoleTable = KindClassTable<T>;
    template <class T> using TClasses = ClassCreators<T, const WizardClassArgs&>;

    TRoleTable<TSourceUIPackage> sourcePackages_;
    TRoleTable<TSourceController> sourceControllers_;
    TRoleTable<TUIPackage> choicePackages_;
    TRoleTable<TDataConvertController> choiceControllers_;
    TRoleTable<TUIPackage> destPackages_;
    TRoleTable<TDestController> destControllers_;
    TRoleTable<TUIPackage> containPackages_;
    TRoleTable<TDataConvertController> containControllers_;

    TClasses<TUIPackage> packages_;
    TClasses<TDataConvertController> controllers_;
    TClasses<TDestSetController> destSetControllers_;
    TClasses<TConvertSessionExecuteController> executeControllers_;
    TClasses<TWizardDlg> dialogs_;
};

} // namespace tarnwell

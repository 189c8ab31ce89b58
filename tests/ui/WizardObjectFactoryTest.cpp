/*
 * Checks the wizard's object factory on three levels. First, a kind and a role name map to a
 * class-name row, and the matching New method builds an object of that class. Second, a convert
 * type chooses the whole set of packages and controllers. Third, the dialog for each step depends
 * on its item kind. Kinds and shapes the factory has no row for must raise errors, and their exact
 * text is compared. Each test makes its own factory and compares class names as text, from
 * ClassName or, for dialogs, from the Qt meta-object.
 */
#include "ui/wizard/WizardObjectFactory.h"

#include "base/Exception.h"
#include "session/ConvertTypeOptions.h"
#include "support/TestSupport.h"
#include "ui/wizard/DestControllers.h"
#include "ui/wizard/ExecuteControllers.h"
#include "ui/wizard/ItemMapController.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::ErrorOf;

// Each case gives a kind, a role, the row the name lookup returns, and the class the New method
// builds, which is that row with a T in front: Table_Origin with SourceUIPackage gives
// TableSourceUIPackage and builds TTableSourceUIPackage.
TEST(WizardObjectFactoryTest, MakesThePagesOfEachKindByItsRoleRows) {
    const WizardObjectFactory windows;
    // Query and Query_Origin differ here: as a SourceController, Query gives
    // ShowDataSourceController, while the origin kind keeps QuerySourceController.
    const struct {
        QString kind, role, row, made;
        // The lambdas capture the factory by reference; it is a local of the same scope and
        // outlives the array.
        std::function<QString()> make;
    } cases[] = {
        {u"Table_Origin"_s, u"SourceUIPackage"_s, u"TableSourceUIPackage"_s,
         u"TTableSourceUIPackage"_s,
         [&] {
             return windows.NewSourceUIPackage(u"Table_Origin"_s)->ClassName();
         }},
        {u"Query_Origin"_s, u"SourceController"_s, u"QuerySourceController"_s,
         u"TQuerySourceController"_s,
         [&] {
             return windows.NewSourceController(u"Query_Origin"_s)->ClassName();
         }},
        {u"Query"_s, u"SourceController"_s, u"ShowDataSourceController"_s,
         u"TShowDataSourceController"_s,
         [&] {
             return windows.NewSourceController(u"Query"_s)->ClassName();
         }},
        {u"Table"_s, u"SourceSetChoiceUIPackage"_s, u"SchemaChoiceUIPackage"_s,
         u"TSchemaChoiceUIPackage"_s,
         [&] {
             return windows.NewSourceSetChoiceUIPackage(u"Table"_s)->ClassName();
         }},
        {u"Table"_s, u"SourceSetChoiceController"_s, u"SchemaChoiceController"_s,
         u"TSchemaChoiceController"_s,
         [&] {
             return windows.NewSourceSetChoiceController(u"Table"_s)->ClassName();
         }},
        {u"Table"_s, u"DestUIPackage"_s, u"TableDestUIPackage"_s, u"TTableDestUIPackage"_s,
         [&] {
             return windows.NewDestUIPackage(u"Table"_s)->ClassName();
         }},
        {u"Table"_s, u"DestController"_s, u"TableDestController"_s, u"TTableDestController"_s,
         [&] {
             return windows.NewDestController(u"Table"_s)->ClassName();
         }},
        {u"Table"_s, u"DestSetContainUIPackage"_s, u"SchemaContainUIPackage"_s,
         u"TSchemaContainUIPackage"_s,
         [&] {
             return windows.NewDestSetContainUIPackage(u"Table"_s)->ClassName();
         }},
        {u"Table"_s, u"DestSetContainController"_s, u"SchemaContainController"_s,
         u"TSchemaContainController"_s,
         [&] {
             return windows.NewDestSetContainController(u"Table"_s)->ClassName();
         }},
    };
    for (const auto& c : cases) {
        // The trace names kind and role, so a failing case can be told apart from the others.
        SCOPED_TRACE((c.kind + u'/' + c.role).toStdString());
        // The role's prefix picks the lookup: SourceSetChoiceController goes to the source table,
        // DestSetContainUIPackage to the dest one.
        const bool source = c.role.startsWith(u"Source"_s);
        EXPECT_EQ(source ? windows.GetSourceClassName(c.kind, c.role)
                         : windows.GetDestClassName(c.kind, c.role),
                  c.row);
        // Building is checked separately from the lookup, so a case can fail on its row while its
        // object still builds, or the other way round.
        EXPECT_EQ(c.make(), c.made);
    }
}

// "Table" and "Query" show the pages of their "_Origin" kind with a grid of sample rows.
TEST(WizardObjectFactoryTest, TheDataPreviewWrapsThePagesOfTheOriginKind) {
    const WizardObjectFactory windows;
    const struct {
        QString kind, origin;
    } cases[] = {
        {u"Table"_s, u"TTableSourceUIPackage"_s},
        {u"Query"_s, u"TQuerySourceUIPackage"_s},
    };
    for (const auto& c : cases) {
        // The data-preview package is checked with ASSERT, which ends the test on a mismatch, so
        // the static cast below only runs on a TShowDataSourceUIPackage.
        const auto package = windows.NewSourceUIPackage(c.kind);
        ASSERT_EQ(package->ClassName(), u"TShowDataSourceUIPackage"_s);
        // Origin gives the wrapped package, whose class is the one the origin kind builds on its
        // own.
        EXPECT_EQ(static_cast<TShowDataSourceUIPackage&>(*package).Origin().ClassName(), c.origin);
    }
}

// Thirteen New calls per convert type are gathered in a fixed order and compared as one list, so a
// class in the wrong slot fails even when every expected class is present.
TEST(WizardObjectFactoryTest, ChoosesThePackagesAndControllersOfEachKindByItsShape) {
    const WizardObjectFactory windows;
    // The two one-to-one types give the same list; TableSetToTable differs only where the source
    // is a set; TableSetToTableSet also takes the N-to-N item map and the null preview and field
    // map controllers, each shown through a TPartUIPackage.
    const struct {
        QString convertType;
        QStringList classes;
    } cases[] = {
        {u"TableToTable"_s,
         {u"TShowDataSourceUIPackage"_s, u"TTableDestUIPackage"_s, u"T1ItemSourceSetController"_s,
          u"T1ItemDestSetController"_s, u"TConvertExecuteUIPackage"_s,
          u"TConvertSessionExecuteController"_s, u"TPartUIPackage"_s, u"TNullItemMapController"_s,
          u"TGridPreviewUIPackage"_s, u"TGridPreviewController"_s, u"TFieldMapUIPackage"_s,
          u"TTableFieldMapController"_s, u"TConvertUIPackage"_s}},
        {u"QueryToTable"_s,
         {u"TShowDataSourceUIPackage"_s, u"TTableDestUIPackage"_s, u"T1ItemSourceSetController"_s,
          u"T1ItemDestSetController"_s, u"TConvertExecuteUIPackage"_s,
          u"TConvertSessionExecuteController"_s, u"TPartUIPackage"_s, u"TNullItemMapController"_s,
          u"TGridPreviewUIPackage"_s, u"TGridPreviewController"_s, u"TFieldMapUIPackage"_s,
          u"TTableFieldMapController"_s, u"TConvertUIPackage"_s}},
        {u"TableSetToTable"_s,
         {u"TNItemSourceSetUIPackage"_s, u"TTableDestUIPackage"_s, u"TNItemSourceSetController"_s,
          u"T1ItemDestSetController"_s, u"TNItemConvertExecuteUIPackage"_s,
          u"TNItemConvertSessionExecuteController"_s, u"TPartUIPackage"_s,
          u"TNullItemMapController"_s, u"TGridPreviewUIPackage"_s, u"TGridPreviewController"_s,
          u"TFieldMapUIPackage"_s, u"TTableFieldMapController"_s, u"TConvertUIPackage"_s}},
        {u"TableSetToTableSet"_s,
         {u"TNItemSourceSetUIPackage"_s, u"TNItemDestSetUIPackage"_s,
          u"TNItemSourceSetController"_s, u"TNItemDestSetController"_s,
          u"TNItemConvertExecuteUIPackage"_s, u"TNItemConvertSessionExecuteController"_s,
          u"TItemMapUIPackage"_s, u"TNToNItemMapController"_s, u"TPartUIPackage"_s,
          u"TNullPreviewController"_s, u"TPartUIPackage"_s, u"TNullFieldMapController"_s,
          u"TBatchConvertUIPackage"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.convertType.toStdString());
        // The options are built from the type name once and passed by reference to every New call
        // of the case.
        const auto options = TConvertTypeOptions::CreateFromConvertType(c.convertType);
        const QStringList made{
            windows.NewSourceAreaUIPackage(*options)->ClassName(),
            windows.NewDestAreaUIPackage(*options)->ClassName(),
            windows.NewSourceSetController(*options)->ClassName(),
            windows.NewDestSetController(*options)->ClassName(),
            windows.NewExecuteUIPackage(*options)->ClassName(),
            windows.NewExecuteController(*options)->ClassName(),
            windows.NewItemMapUIPackage(*options)->ClassName(),
            windows.NewItemMapController(*options)->ClassName(),
            windows.NewPreviewUIPackage(*options)->ClassName(),
            windows.NewPreviewController(*options)->ClassName(),
            windows.NewFieldMapUIPackage(*options)->ClassName(),
            windows.NewFieldMapController(*options)->ClassName(),
            windows.NewConvertUIPackage(*options)->ClassName(),
        };
        EXPECT_EQ(made, c.classes);
        // An N-item source area holds the choice of its base kind and knows its set type.
        if (!options->IsOneToOne()) {
            // A second source area is built here; the one in the list above was only read for its
            // class name.
            const auto area = windows.NewSourceAreaUIPackage(*options);
            // The set type follows the options: NToN gives SetTypeNToN, any other non-one-to-one
            // shape SetTypeNTo1, so TableSetToTable checks NTo1 and TableSetToTableSet checks
            // NToN.
            EXPECT_EQ(static_cast<TSourceUIPackage&>(*area).SetType,
                      options->IsNToN() ? u"SetTypeNToN"_s : u"SetTypeNTo1"_s);
            // The choice the area holds is the schema choice package for both set types.
            EXPECT_EQ(static_cast<TNItemSourceSetUIPackage&>(*area).Choice().ClassName(),
                      u"TSchemaChoiceUIPackage"_s);
        }
    }
}

// A set destination fed from a single table has no entry in the factory's shape table, so most
// shape-based New calls raise for it.
TEST(WizardObjectFactoryTest, ASetDestinationWithOneSourceHasNoShape) {
    const WizardObjectFactory windows;
    const auto options = TConvertTypeOptions::CreateFromConvertType(u"TableToTableSet"_s);
    const struct {
        std::function<void()> call;
        QString operation;
    } cases[] = {
        {[&] { windows.NewSourceAreaUIPackage(*options); }, u"NewSourceAreaUIPackage"_s},
        {[&] { windows.NewDestAreaUIPackage(*options); }, u"NewDestAreaUIPackage"_s},
        {[&] { windows.NewSourceSetController(*options); }, u"NewSourceSetController"_s},
        {[&] { windows.NewDestSetController(*options); }, u"NewDestSetController"_s},
        {[&] { windows.NewExecuteUIPackage(*options); }, u"NewExecuteUIPackage"_s},
        {[&] { windows.NewExecuteController(*options); }, u"NewExcuteController"_s},
        {[&] { windows.NewItemMapUIPackage(*options); }, u"NewItemMapUIPackage"_s},
    };
    for (const auto& c : cases) {
        // Each expected message joins the factory name, the operation and the options' own
        // description, so a change to Describe changes every one of these texts.
        EXPECT_EQ(ErrorOf(c.call), u"TConvertSessionObjectFactory."_s + c.operation +
                                       u" Error ConvertTypeOptions: "_s + options->Describe());
    }
    // Of the shape-based calls tried, the item map controller is the only one that yields null
    // here instead of raising.
    EXPECT_EQ(windows.NewItemMapController(*options), nullptr);
    // The field map controller is checked against another type, whose destination has none; its
    // message has the same form as those above.
    const auto mongo = TConvertTypeOptions::CreateFromConvertType(u"TableToMongo"_s);
    EXPECT_EQ(ErrorOf([&] { windows.NewFieldMapController(*mongo); }),
              u"TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: "_s +
                  mongo->Describe());
}

// A kind with no row for the role names the table (source or dest) and the kind/role pair; the
// item map column controllers name only the kind; NewDialog names the item and dialog kind.
TEST(WizardObjectFactoryTest, ReportsKindsWithoutRowsAndItemMapColumnsOfOtherKinds) {
    const WizardObjectFactory windows;
    const struct {
        std::function<void()> call;
        QString message;
    } cases[] = {
        {[&] { windows.NewSourceController(u"Csv"_s); },
         u"TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
         "SourceType/ClassType: Csv/SourceController"_s},
        {[&] { windows.NewDestUIPackage(u"Query"_s); },
         u"TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error "
         "DestType/ClassType: Query/DestUIPackage"_s},
        {[&] { windows.NewSourceSetChoiceController(u"Query"_s); },
         u"TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
         "SourceType/ClassType: Query/SourceSetChoiceController"_s},
        {[&] { windows.GetDestClassName(u"Table"_s, u"DestOptions"_s); },
         u"TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error "
         "DestType/ClassType: Table/DestOptions"_s},
        {[&] { windows.NewItemMapSourceColumnController(u"Table"_s); },
         u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: "
         "Table"_s},
        {[&] { windows.NewItemMapDestColumnController(u"Query"_s); },
         u"TPairlinkSessionObjectFactory.NewItemMapDestColumnController Error DestType: Query"_s},
        {[&] { windows.NewItemMapFieldsConfigColumnController(u"Query"_s); },
         u"TPairlinkSessionObjectFactory.NewItemMapFiledsConfigColumnController Error DestType: "
         "Query"_s},
        {[&] { windows.NewDialog(u"Query"_s, u"Dest"_s); },
         u"Error ItemType/DlgType: Query/Dest"_s},
        {[&] { windows.NewDialog(u"Table"_s, u"SourceSet"_s); },
         u"Error ItemType/DlgType: Table/SourceSet"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.message);
    }
    // TableSet is a kind the fields config column controller accepts, so the same call that raises
    // for Query builds an object for it.
    EXPECT_EQ(windows.NewItemMapFieldsConfigColumnController(u"TableSet"_s)->ClassName(),
              u"TTableItemMapFiledsConfigColumnController"_s);
}

// The product's steps first, then the summary and convert steps every product shares.
TEST(WizardObjectFactoryTest, ChoosesTheDialogOfEachStepByItsItemKind) {
    const WizardObjectFactory windows;
    const struct {
        // Summary and Convert show one step choosing its dialog by kind: Table gets the preview
        // summary and TableSet the simple one; TableSet converts with TOutputAllDlg and Query with
        // TOutputDlg.
        QString itemKind, dlgKind, dialog;
    } cases[] = {
        {u"Table"_s, u"Source"_s, u"TOpenTableDlg"_s},
        {u"Query"_s, u"Source"_s, u"TOpenQueryDlg"_s},
        {u"TableSet"_s, u"SourceSet"_s, u"TSelectSourceDBSchemaDlg"_s},
        {u"Table"_s, u"Dest"_s, u"TSetTableDlg"_s},
        {u"TableSet"_s, u"DestSet"_s, u"TSelectDestDBSchemaDlg"_s},
        {u"Table"_s, u"Summary"_s, u"TPreviewSummaryDlg"_s},
        {u"TableSet"_s, u"Summary"_s, u"TSimpleSummaryDlg"_s},
        {u"TableSet"_s, u"Convert"_s, u"TOutputAllDlg"_s},
        {u"Query"_s, u"Convert"_s, u"TOutputDlg"_s},
    };
    for (const auto& c : cases) {
        const auto dialog = windows.NewDialog(c.itemKind, c.dlgKind);
        // The Qt meta-object gives the class name with its namespace, hence the tarnwell:: prefix
        // on each expected name.
        EXPECT_EQ(QString::fromLatin1(dialog->metaObject()->className()),
                  u"tarnwell::"_s + c.dialog)
            << (c.itemKind + u'/' + c.dlgKind).toStdString();
    }
}

} // namespace
} // namespace tarnwell

/*
 * Builds and runs the step-dialog wizards for conversions. The base class creates its dialogs
 * through virtual hooks that each subclass fills in: source dialogs, an optional item map, the
 * step list and package binding. It then wires Next, Back and close handling. After that it
 * creates the UI package, the session and the controller configuration, in that order, because the
 * configuration needs both of the others. Moving between steps hides one dialog and shows another,
 * and every close path ends in CloseAll, which closes all dialogs once and emits Closed. The
 * factory function at the end picks the subclass from the convert type string.
 */
#include "ui/wizard/ConvertWizard.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/ConvertSession.h"
#include "engine/EngineClasses.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/ErrorBox.h"
#include "ui/wizard/ConvertRunner.h"
#include "ui/wizard/ConvertSessionViewConfiguration.h"
#include "ui/wizard/DestControllers.h"
#include "ui/wizard/ExecuteControllers.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// PreselectSource acts only for this source type.
const QString kTable = u"Table"_s;

// A dialog of the list (which owns it) as the class of its step.
template <class T> T* DialogAs(TWizardDlg* dialog, const QString& expected) {
    // A dialog of the wrong class throws a cast error naming the expected and actual classes
    // instead of returning null, so callers may dereference the result.
    auto* typed = dynamic_cast<T*>(dialog);
    if (typed == nullptr) {
        ThrowCastError(u"TWizardDlg"_s, expected,
                       QString::fromLatin1(dialog->metaObject()->className()));
    }
    return typed;
}

} // namespace

// --- the wizard ---

TConvertWizard::TConvertWizard(const QString& convertType, const WizardEnvironment& environment)
    : environment_(environment), options_(TConvertTypeOptions::CreateFromConvertType(convertType)) {
    // Checked up front because Build and the configuration dereference both pointers without
    // further checks.
    if (environment_.Sides.SessionFactory == nullptr || environment_.Sessions == nullptr) {
        throw Exception(u"A wizard needs the session object factory and the session manager"_s);
    }
}

TConvertWizard::~TConvertWizard() {
    // The run ends before anything it reads goes; then the controllers before the session and
    // the packages whose controls they use, and the dialogs last.
    if (config_) {
        if (config_->Execution().IsRunning()) {
            config_->Stop();
        }
        config_.reset();
    }
    session_.reset();
    package_.reset();
    for (TWizardDlg* dialog : dialogs_) {
        delete dialog;
    }
    dialogs_.clear();
}

void TConvertWizard::Build() {
    TConvertSessionObjectFactory& factory = *environment_.Sides.SessionFactory;
    const bool sets = options_->IsNToN();

    CreateSourceDialogs();
    // Dialogs are added in step order: source, target, the item map if there is one, summary, then
    // convert. Back, Start and the indices given to SetSteps all rely on this order.
    target_ = AddDialog(options_->DestType, sets ? u"DestSet"_s : u"Dest"_s);
    CreateItemMapDialog();
    summary_ = DialogAs<TSummaryDlg>(AddDialog(options_->DestType, u"Summary"_s), u"TSummaryDlg"_s);
    convert_ =
        DialogAs<TConvertDlg>(AddDialog(options_->SourceType, u"Convert"_s), u"TConvertDlg"_s);

    SetNext(target_, [this] { TargetNext(); });
    // The summary's Next is connected directly rather than through SetNext, so a failure there is
    // handled inside StartConversion and not by the SetNext error box.
    connect(summary_, &TWizardDlg::NextPressed, this, [this] {
        summary_->hide();
        convert_->show();
        convert_->raise();
        convert_->activateWindow();
        StartConversion();
    });
    for (TWizardDlg* dialog : dialogs_) {
        // Every dialog, the convert dialog included, gets Back and close wiring; closing any one
        // of them runs CloseAll for the whole wizard.
        connect(dialog, &TWizardDlg::BackPressed, this, [this, dialog] { Back(dialog); });
        connect(dialog, &TWizardDlg::FormClosed, this, [this] { CloseAll(); });
    }
    connect(convert_, &TConvertDlg::StopPressed, this, [this] { StopConversion(); });
    connect(convert_, &TConvertDlg::SaveSessionPressed, this, [this] {
        try {
            config_->SaveSession(convert_);
        } catch (const std::exception& e) {
            ShowError(convert_, e);
        }
    });
    // The convert dialog has its own close question, which deals with a running conversion; every
    // other step uses StepCloseQuery.
    convert_->CloseQuery = [this] {
        return ConvertCloseQuery();
    };
    for (TWizardDlg* dialog : dialogs_) {
        if (dialog != convert_) {
            dialog->CloseQuery = [this, dialog] {
                return StepCloseQuery(dialog);
            };
        }
    }
    connect(convert_, &TConvertDlg::ViewPressed, this, [this] {
        try {
            config_->DestSet().ViewDestination(convert_);
        } catch (const std::exception& e) {
            ShowError(convert_, e);
        }
    });

    // Order matters here. Packages must exist before BindPackages binds them to dialogs, the
    // session must exist before the configuration that reads it, and the step list comes last,
    // once every dialog is in the list.
    package_ = windows_.NewConvertUIPackage(*options_);
    AfterCreateUIPackage();
    BindPackages();
    session_ = MadeAs<TConvertSession>(
        std::unique_ptr<TObject>(
            factory.NewSession(*options_, environment_.Sides.Session).release()),
        u"TConvertSession"_s);
    AfterCreateSession();
    config_ = std::make_unique<TConvertSessionViewConfiguration>(
        *session_, *package_, windows_, environment_.Sides, *environment_.Sessions);
    // ConversionEnded runs first, so the dialog already shows the outcome when listeners of
    // ConvertFinished react.
    config_->Execution().OnFinished = [this](bool ok) {
        ConversionEnded();
        Q_EMIT ConvertFinished(ok);
    };
    // Each item the runner reports is added to the convert dialog's results; Qt drops this
    // connection when the convert dialog is destroyed.
    connect(&config_->Execution().Runner(), &ConvertRunner::ItemReported, convert_,
            &TConvertDlg::AddResult);
    // What the user does on the pages makes the wizard one to ask about before closing.
    config_->OnEdited = [this] {
        changed_ = true;
    };
    steps_ = FillStepList();
    // Every dialog gets the same list plus its own index. For example, in the N-to-N wizard the
    // target dialog gets index 1 and the item map gets 2, matching its five-entry list.
    for (int i = 0; i < static_cast<int>(dialogs_.size()); ++i) {
        dialogs_[i]->SetSteps(steps_, i);
    }
}

TWizardDlg* TConvertWizard::AddDialog(const QString& itemKind, const QString& dlgKind) {
    // The dialog list owns its dialogs.
    TWizardDlg* dialog = windows_.NewDialog(itemKind, dlgKind).release();
    AddDialog(dialog);
    return dialog;
}

void TConvertWizard::AddDialog(TWizardDlg* dialog) {
    if (environment_.Parent != nullptr) {
        dialog->setParent(environment_.Parent, dialog->windowFlags() | Qt::Dialog);
        // The main window waits while the wizard is open.
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    dialogs_.push_back(dialog);
}

void TConvertWizard::SetNext(TWizardDlg* dialog, std::function<void()> next) {
    // next is moved into the lambda, so it lives as long as the connection does.
    connect(dialog, &TWizardDlg::NextPressed, this, [this, dialog, next = std::move(next)] {
        // changed_ becomes true only once next has hidden the dialog. A step that fails validation
        // keeps its dialog visible and leaves changed_ as it was, and so does a step that throws,
        // whose error is then shown over the dialog.
        try {
            next();
            // A step left forward holds the user's choices.
            changed_ = changed_ || !dialog->isVisible();
        } catch (const std::exception& e) {
            ShowError(dialog, e);
        }
    });
}

void TConvertWizard::Start() {
    open_ = true;
    // The first dialog in step order is the source step.
    TWizardDlg* first = dialogs_.front();
    first->show();
    first->raise();
    first->activateWindow();
}

void TConvertWizard::LoadSessionFile(const QString& fileName) {
    TLog::GetLogger().Debug(u"Load session file: "_s + fileName);
    try {
        config_->LoadSessionFile(fileName);
    } catch (const std::exception& e) {
        // Any failure other than the generic message is logged. Then the generic message is
        // thrown, so callers see one text for every load failure.
        const QString message = ExceptionMessage(e);
        if (message != u"Can not load session"_s) {
            TLog::GetLogger().Error(message);
        }
        throw Exception(u"Can not load session"_s);
    }
    // Reached only after a successful load; a failed load leaves open_ as it was.
    open_ = true;
    AfterLoadSession();
}

void TConvertWizard::AfterLoadSession() {
    summary_->ShowSummary(*session_);
    summary_->show();
    summary_->raise();
    summary_->activateWindow();
}

void TConvertWizard::WaitClosed() {
    // Without this check, the loop would wait for a Closed signal that never comes.
    if (!open_) {
        return;
    }
    // This is a nested event loop: the caller blocks here while the dialogs keep handling events,
    // until CloseAll emits Closed.
    QEventLoop loop;
    connect(this, &TConvertWizard::Closed, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TConvertWizard::Close() {
    if (!open_) {
        return true;
    }
    // Only the first visible dialog is closed, and its close query may refuse. The result is true
    // only if that close led to CloseAll, which is what clears open_.
    for (TWizardDlg* dialog : dialogs_) {
        if (dialog->isVisible()) {
            dialog->close();
            return !open_;
        }
    }
    // With no dialog visible there is nothing to ask, so everything is closed at once.
    CloseAll();
    return true;
}

bool TConvertWizard::IsConverting() const {
    return config_ && config_->Execution().IsRunning();
}

void TConvertWizard::Go(TWizardDlg* from, TWizardDlg* to) {
    // The next step opens where the user had this one, at its size.
    if (from->isVisible()) {
        to->setGeometry(from->geometry());
    }
    to->show();
    to->raise();
    to->activateWindow();
    // The old dialog is hidden rather than closed, so no close query runs and it keeps its state
    // for Back.
    from->hide();
}

void TConvertWizard::Back(TWizardDlg* from) {
    const auto at = std::find(dialogs_.begin(), dialogs_.end(), from);
    // The first dialog, and a dialog not in the list, have no previous step, so Back does nothing
    // for them.
    if (at == dialogs_.begin() || at == dialogs_.end()) {
        return;
    }
    Go(from, *(at - 1));
}

void TConvertWizard::ShowSummaryStep(TWizardDlg* from) {
    // The summary is refilled from the session on every visit, so it shows what the previous step
    // saved.
    summary_->ShowSummary(*session_);
    Go(from, summary_);
}

void TConvertWizard::TargetNext() {
    // Both pages are validated before either is saved. A failed check therefore leaves the session
    // untouched and the target dialog open.
    if (!config_->DestSet().Validate() || !config_->FieldMap().Validate()) {
        return;
    }
    // What the page shows is what runs, also where the user left a control untouched.
    config_->DestSet().SaveSessionOptions();
    config_->FieldMap().SaveAndNotify();
    ShowSummaryStep(target_);
}

void TConvertWizard::CloseAll() {
    // Closing a dialog can re-enter here through its FormClosed connection. The flag makes those
    // nested calls return, and it makes both close queries accept without asking.
    if (closing_) {
        return;
    }
    closing_ = true;
    for (TWizardDlg* dialog : dialogs_) {
        dialog->close();
    }
    closing_ = false;
    open_ = false;
    // Ends any WaitClosed loop.
    Q_EMIT Closed();
}

bool TConvertWizard::StepCloseQuery(TWizardDlg* dialog) {
    // There is no question while the wizard is closing itself, or when nothing was changed or left
    // forward.
    if (closing_ || !changed_) {
        return true;
    }
    // No is the default button, so confirming with the keyboard keeps the wizard open.
    return QMessageBox::question(
               dialog, u"Tarnwell"_s, u"Close the wizard? The choices made in it are lost."_s,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool TConvertWizard::ConvertCloseQuery() {
    if (closing_) {
        return true;
    }
    // A stop that was already requested is not asked about again. Either way, the call blocks
    // until the run ends, and then the session save question follows.
    if (config_->Execution().IsRunning()) {
        if (!stopping_) {
            if (QMessageBox::question(convert_, u"Tarnwell"_s,
                                      u"The conversion is still running. Stop it?"_s,
                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
                return false;
            }
            StopConversion();
        }
        // Nothing goes before the run has ended.
        config_->Execution().Wait();
    }
    return config_->CloseQuery(convert_);
}

void TConvertWizard::StartConversion() {
    try {
        // The pages are written into the session before the run, so the run uses what the pages
        // show.
        config_->SaveAll();
        convert_->BeforeConvert();
        // stopping_ is reset for each run, so a Stop from an earlier run does not mark this run as
        // stopped.
        stopping_ = false;
        // When Execute returns false, the dialog is put back into its after-run state here.
        // Otherwise, ConversionEnded does that when OnFinished fires.
        if (!config_->Execute()) {
            convert_->AfterConvert();
        }
    } catch (const std::exception& e) {
        convert_->findChild<QPlainTextEdit*>(u"memOutput"_s)->appendPlainText(ExceptionMessage(e));
        ShowError(convert_, e);
        convert_->AfterConvert();
    }
}

void TConvertWizard::ConversionEnded() {
    const ConvertRunner& runner = config_->Execution().Runner();
    // The outcome counts as stopped when the user asked to stop or when the runner reports that it
    // stopped.
    convert_->ShowOutcome(runner.OutcomeText(), stopping_ || runner.Stopped(), runner.LogFile());
    stopping_ = false;
    convert_->AfterConvert();
    try {
        // A failure in the item map's after-run update is only logged, because the outcome has
        // already been shown.
        config_->ItemMap().AfterConvert();
    } catch (const std::exception& e) {
        TLog::GetLogger().Error(ExceptionMessage(e));
    }
}

void TConvertWizard::StopConversion() {
    // Repeated stop presses, and presses with no run going, are ignored.
    if (stopping_ || !config_->Execution().IsRunning()) {
        return;
    }
    stopping_ = true;
    config_->Stop();
    // Close is enabled while stopping. ConvertCloseQuery then skips its question, because
    // stopping_ is set, and waits for the run to end.
    convert_->findChild<QAbstractButton*>(u"btnClose"_s)->setEnabled(true);
}

// --- 1 to 1 ---

T1To1Wizard::T1To1Wizard(const QString& convertType, const WizardEnvironment& environment)
    : TConvertWizard(convertType, environment) {
    // Build is called from each concrete constructor rather than the base one, because it calls
    // virtual hooks that dispatch to the subclass only once the subclass constructor is running.
    Build();
    // The first dialog has no way back.
    source_->BackButton()->hide();
}

void T1To1Wizard::CreateSourceDialogs() {
    source_ = AddDialog(Options().SourceType, u"Source"_s);
    SetNext(source_, [this] {
        // The source is validated before it is saved, so an invalid source leaves the session as
        // it was and the dialog open.
        if (Configuration().SourceSet().Validate()) {
            Configuration().SourceSet().SaveSessionOptions();
            Go(source_, TargetDialog());
        }
    });
}

void T1To1Wizard::PreselectSource(const QString& schema, const QString& table) {
    auto* tables = source_->findChild<QComboBox*>(u"cbbSourceTable"_s);
    // Does nothing for an empty table name, a dialog without the table combo box, or any source
    // type other than Table.
    if (table.isEmpty() || tables == nullptr || Options().SourceType != kTable) {
        return;
    }
    auto* schemas = source_->findChild<QComboBox*>(u"cbbSourceSchema"_s);
    // The schema is chosen first, and only when its combo box is shown and has a match.
    // MatchFixedString compares case-insensitively, so "SALES" finds "sales".
    if (schemas != nullptr && !schema.isEmpty() && schemas->isVisibleTo(source_)) {
        const int at = schemas->findText(schema, Qt::MatchFixedString);
        if (at >= 0) {
            schemas->setCurrentIndex(at);
        }
    }
    const int at = tables->findText(table, Qt::MatchFixedString);
    // An unknown table leaves the dialog unchanged.
    if (at < 0) {
        return;
    }
    // Setting the index can run the page's change handlers, which may set changed_ through
    // OnEdited; the earlier value is put back afterwards.
    const bool changed = changed_;
    tables->setCurrentIndex(at);
    // Chosen for the user, not by the user: closing still asks nothing.
    changed_ = changed;
}

QList<QPair<QString, QString>> T1To1Wizard::FillStepList() const {
    // One entry per dialog in list order, each a short and a long title. The index each dialog got
    // from SetSteps points into this list.
    return {{u"Source"_s, u"Open Source"_s},
            {u"Target"_s, u"Set Target"_s},
            {u"Summary"_s, u"Summary"_s},
            {u"Convert"_s, u"Convert Data"_s}};
}

void T1To1Wizard::BindPackages() {
    // The target dialog carries both the destination and the field map controls, and the summary
    // carries rows, misc and preview.
    Package().Source().BindControls(source_);
    Package().Dest().BindControls(TargetDialog());
    Package().FieldMap().BindControls(TargetDialog());
    Package().RowsSelect().BindControls(SummaryDialog());
    Package().Misc().BindControls(SummaryDialog());
    Package().Preview().BindControls(SummaryDialog());
    Package().Execute().BindControls(ConvertDialog());
}

// --- N items ---

void TNItemWizard::CreateSourceDialogs() {
    sourceSet_ = AddDialog(Options().SourceType, u"SourceSet"_s);
    SetNext(sourceSet_, [this] { SourceSetNext(); });
}

void TNItemWizard::SourceSetNext() {
    TDataConvertController& set = Configuration().SourceSet();
    // Unlike the 1-to-1 source step, the options are saved before validation, so Validate sees the
    // page's values already in the session.
    set.SaveSessionOptions();
    if (!set.Validate()) {
        return;
    }
    // PrepareItem is called for item 0 before SaveAndNotify tells the later pages about the
    // source.
    Session().SourceSet().PrepareItem(0);
    set.SaveAndNotify();
    Go(sourceSet_, TargetDialog());
}

void TNItemWizard::BindPackages() {
    Package().Source().BindControls(sourceSet_);
    Package().Dest().BindControls(TargetDialog());
    Package().FieldMap().BindControls(TargetDialog());
    Package().RowsSelect().BindControls(SummaryDialog());
    Package().Misc().BindControls(SummaryDialog());
    Package().Preview().BindControls(SummaryDialog());
    Package().Execute().BindControls(ConvertDialog());
}

TNTo1Wizard::TNTo1Wizard(const QString& convertType, const WizardEnvironment& environment)
    : TNItemWizard(convertType, environment) {
    Build();
}

QList<QPair<QString, QString>> TNTo1Wizard::FillStepList() const {
    return {{u"Open Source"_s, u"Open Source Set"_s},
            {u"Target"_s, u"Set Target"_s},
            {u"Summary"_s, u"Summary"_s},
            {u"Convert"_s, u"Convert Data"_s}};
}

void TNTo1Wizard::AfterCreateSession() {
    // The single target of this wizard is marked InSet on the new session before the configuration
    // reads it.
    Session().DestSet().Dest().InSet = true;
}

TNToNWizard::TNToNWizard(const QString& convertType, const WizardEnvironment& environment)
    : TNItemWizard(convertType, environment) {
    Build();
}

void TNToNWizard::CreateItemMapDialog() {
    // This dialog is made directly rather than through the factory; the dialog list owns it like
    // every other dialog.
    itemMap_ = new TItemMapDlg;
    AddDialog(itemMap_);
    SetNext(itemMap_, [this] {
        if (Configuration().ItemMap().Validate()) {
            ShowSummaryStep(itemMap_);
        }
    });
}

QList<QPair<QString, QString>> TNToNWizard::FillStepList() const {
    return {{u"Open Source"_s, u"Open Source Set"_s},
            {u"Target"_s, u"Set Target Set"_s},
            {u"Map"_s, u"Map Items"_s},
            {u"Summary"_s, u"Summary"_s},
            {u"Convert"_s, u"Convert Data"_s}};
}

void TNToNWizard::BindPackages() {
    // Adds the item map dialog to the shared bindings.
    TNItemWizard::BindPackages();
    Package().ItemMap().BindControls(itemMap_);
}

void TNToNWizard::AfterCreateUIPackage() {
    // Only a TConvertExecuteUIPackage is bound here and has its view button relabelled.
    // BindPackages later binds the execute package to the same dialog again.
    if (auto* execute = dynamic_cast<TConvertExecuteUIPackage*>(&Package().Execute())) {
        execute->BindControls(ConvertDialog());
        execute->btnView->setText(u"View Last"_s);
    }
}

void TNToNWizard::TargetNext() {
    if (!Configuration().DestSet().Validate() || !Configuration().FieldMap().Validate()) {
        return;
    }
    Configuration().DestSet().SaveSessionOptions();
    Configuration().FieldMap().SaveAndNotify();
    // Unlike the base version, Next goes to the item map, not the summary; the summary is reached
    // from the item map's Next.
    Go(TargetDialog(), itemMap_);
}

std::unique_ptr<TConvertWizard> CreateConvertWizard(const QString& convertType,
                                                    const WizardEnvironment& environment) {
    // Engine classes are registered on every call, before any wizard is built.
    RegisterEngineClasses();
    // Two convert types share the 1-to-1 wizard; an unknown type throws.
    if (convertType == u"TableToTable"_s || convertType == u"QueryToTable"_s) {
        return std::make_unique<T1To1Wizard>(convertType, environment);
    }
    if (convertType == u"TableSetToTable"_s) {
        return std::make_unique<TNTo1Wizard>(convertType, environment);
    }
    if (convertType == u"TableSetToTableSet"_s) {
        return std::make_unique<TNToNWizard>(convertType, environment);
    }
    throw Exception(u"No wizard for the convert type "_s + convertType);
}

} // namespace tarnwell

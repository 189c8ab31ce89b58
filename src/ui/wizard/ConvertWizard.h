#pragma once

#include "ui/wizard/WizardObjectFactory.h"
#include "ui/wizard/WizardSides.h"

#include <functional>
#include <memory>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <vector>

class QWidget;

namespace tarnwell {

class TConvertDlg;
class TConvertSession;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TSessionManager;
class TSummaryDlg;
class TWizardDlg;

// What a wizard works with: the session object factory and both database sides, the session
// manager that saves its session, and the window its dialogs belong to (none for a wizard on
// its own, whose dialogs are then not modal).
struct WizardEnvironment {
    WizardSides Sides;
    TSessionManager* Sessions = nullptr;
    QWidget* Parent = nullptr;
};

// A conversion set up in a chain of step dialogs over one new session: source, target (and
// the item map of "Tables To Tables"), summary and convert. Next validates the step being left;
// the convert step runs the session on a worker thread. Closing any dialog closes them all,
// once; closing during a run asks whether to stop and waits for the run to end first.
class TConvertWizard : public QObject {
    Q_OBJECT

public:
    ~TConvertWizard() override;

    // Shows the first step and returns.
    void Start();
    // A new wizard starts from the table chosen in the source tree, where its source is one
    // table: the table is chosen as a user would, which also picks a target table of that name.
    virtual void PreselectSource(const QString& schema, const QString& table) {
        Q_UNUSED(schema);
        Q_UNUSED(table);
    }
    // Loads the session file and shows the summary step; raises "Can not load session".
    void LoadSessionFile(const QString& fileName);
    // Keeps the window's events flowing until the wizard has closed.
    void WaitClosed();
    bool IsOpen() const { return open_; }
    // Closes the dialog shown (with its close question); true when the wizard closed.
    bool Close();

    const std::vector<TWizardDlg*>& Dialogs() const { return dialogs_; }
    TWizardDlg* TargetDialog() const { return target_; }
    TSummaryDlg* SummaryDialog() const { return summary_; }
    TConvertDlg* ConvertDialog() const { return convert_; }
    TConvertSession& Session() const { return *session_; }
    TConvertSessionViewConfiguration& Configuration() const { return *config_; }
    const QList<QPair<QString, QString>>& Steps() const { return steps_; }
    bool IsConverting() const;

Q_SIGNALS:
    void Closed();
    void ConvertFinished(bool ok);

protected:
    TConvertWizard(const QString& convertType, const WizardEnvironment& environment);
    // The construction steps, which call the virtual operations below.
    void Build();

    virtual void CreateSourceDialogs() = 0;
    virtual void CreateItemMapDialog() {}
    virtual QList<QPair<QString, QString>> FillStepList() const = 0;
    virtual void BindPackages() = 0;
    virtual void AfterCreateSession() {}
    virtual void AfterCreateUIPackage() {}
    virtual void TargetNext();
    virtual void AfterLoadSession();

    // A new dialog of the step and kind, added to the dialog list in step order.
    TWizardDlg* AddDialog(const QString& itemKind, const QString& dlgKind);
    void AddDialog(TWizardDlg* dialog);
    // Hides the dialog and shows the next one in front.
    void Go(TWizardDlg* from, TWizardDlg* to);
    void ShowSummaryStep(TWizardDlg* from);

    const TConvertTypeOptions& Options() const { return *options_; }
    TConvertUIPackage& Package() const { return *package_; }
    const WizardEnvironment& Environment() const { return environment_; }
    // The dialog's Next runs the step; an error is shown over the dialog, which stays.
    void SetNext(TWizardDlg* dialog, std::function<void()> next);

private:
    void Back(TWizardDlg* from);
    void CloseAll();
    bool ConvertCloseQuery();
    // Closing a step before the convert step asks first when the user changed something.
    bool StepCloseQuery(TWizardDlg* dialog);
    void StartConversion();
    void ConversionEnded();
    void StopConversion();

    WizardEnvironment environment_;
    // Makes the packages, controllers and dialogs; it outlives every one of them.
    WizardObjectFactory windows_;
    std::unique_ptr<TConvertTypeOptions> options_;
    std::unique_ptr<TConvertSession> session_;
    std::unique_ptr<TConvertUIPackage> package_;
    std::unique_ptr<TConvertSessionViewConfiguration> config_;
    QList<QPair<QString, QString>> steps_;
    TWizardDlg* target_ = nullptr;
    TSummaryDlg* summary_ = nullptr;
    TConvertDlg* convert_ = nullptr;
    std::vector<TWizardDlg*> dialogs_;
    bool closing_ = false;
    bool open_ = false;
    bool stopping_ = false;

protected:
    // The user changed something on a page or left a step forward.
    bool changed_ = false;
};

// "Table To Table" and "Query To Table".
class T1To1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    T1To1Wizard(const QString& convertType, const WizardEnvironment& environment);
    TWizardDlg* SourceDialog() const { return source_; }
    void PreselectSource(const QString& schema, const QString& table) override;

protected:
    void CreateSourceDialogs() override;
    QList<QPair<QString, QString>> FillStepList() const override;
    void BindPackages() override;

private:
    TWizardDlg* source_ = nullptr;
};

// The set wizards: the tables of a source schema first.
class TNItemWizard : public TConvertWizard {
    Q_OBJECT
public:
    TWizardDlg* SourceSetDialog() const { return sourceSet_; }

protected:
    using TConvertWizard::TConvertWizard;
    void CreateSourceDialogs() override;
    void BindPackages() override;
    void SourceSetNext();

private:
    TWizardDlg* sourceSet_ = nullptr;
};

// "Similar Tables To 1 Table".
class TNTo1Wizard : public TNItemWizard {
    Q_OBJECT
public:
    TNTo1Wizard(const QString& convertType, const WizardEnvironment& environment);

protected:
    QList<QPair<QString, QString>> FillStepList() const override;
    void AfterCreateSession() override;
};

// "Tables To Tables": the target step leads to the item map.
class TNToNWizard : public TNItemWizard {
    Q_OBJECT
public:
    TNToNWizard(const QString& convertType, const WizardEnvironment& environment);
    TWizardDlg* ItemMapDialog() const { return itemMap_; }

protected:
    void CreateItemMapDialog() override;
    QList<QPair<QString, QString>> FillStepList() const override;
    void BindPackages() override;
    void AfterCreateUIPackage() override;
    void TargetNext() override;

private:
    TWizardDlg* itemMap_ = nullptr;
};

// The wizard of the conversion kind; raises for a kind without one.
std::unique_ptr<TConvertWizard> CreateConvertWizard(const QString& convertType,
                                                    const WizardEnvironment& environment);

} // namespace tarnwell

#pragma once

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/WizardSides.h"

#include <functional>
#include <memory>

class QLineEdit;
class QTableWidget;

namespace tarnwell {

class ConvertRunner;
class TConvertSession;
class TDestOptions;
class TSourceOptions;

// An area the convert type does not have: it keeps nothing and accepts everything.
class TNullController : public TDataConvertController {
public:
    explicit TNullController(QString className) : className_(std::move(className)) {}
    QString ClassName() const override { return className_; }

private:
    QString className_;
};

class TConvertRowsSelectView : public TDataConvertView {
public:
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);
    TConvertRowsSelectUIPackage& Package() const { return package_; }
    // The row controls show for any choice but the first.
    void ShowRowControls();

private:
    TConvertRowsSelectUIPackage& package_;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
};

// The errors to allow and the log file. The log file is chosen in a file dialog, never typed;
// a chosen name is created when missing and never emptied.
class TConvertMiscController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TConvertMiscController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

    // The data folder's file of today: "<data folder>/yyyymmdd.log".
    static QString DefaultLogFile();
    // Opens (creating) the file for appending; on failure tells the user and empties the name.
    static bool CheckLogFile(QWidget* parent, QLineEdit* edit);

private:
    TConvertMiscUIPackage* package_ = nullptr;
};

// The preview grid of a table destination: the source's sample rows under the destination
// field names, unchosen columns hidden.
class TGridPreviewController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TGridPreviewController"); }
    void SetBlocks(TSourceOptions* source, TDestOptions* dest);
    void InitUI() override;
    void LoadOptions() override;
    void SourceChanged() override { FillData(); }
    void FieldMapChanged() override;

private:
    void Reset();
    void FillData();
    void FillHeader();
    void HideColumns();
    void FitWidths();

    TSourceOptions* source_ = nullptr;
    TDestOptions* dest_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// Runs the session with the progress display of the convert step.
class TConvertSessionExecuteController : public TDataConvertController {
public:
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;
    QString ClassName() const override {
        return QStringLiteral("TConvertSessionExecuteController");
    }
    void SetSession(TConvertSession* session) { session_ = session; }
    // The sides whose connection settings the run copies.
    void SetSides(const WizardSides& sides) { sides_ = sides; }
    void InitUI() override;

    // Starts the run on its worker; Finished follows when it has ended. False when it could
    // not start.
    bool Execute();
    void Stop();
    bool IsRunning() const;
    // Waits (keeping the window alive) for a run to end.
    void Wait();
    ConvertRunner& Runner() const { return *runner_; }

    std::function<void(bool ok)> OnFinished;

protected:
    virtual bool IsBatch() const { return false; }
    virtual void BindBatch() {}

private:
    TConvertSession* session_ = nullptr;
    WizardSides sides_;
    std::unique_ptr<ConvertRunner> runner_;
};

// The run of a set session adds the item progress, or the item results in the item grid.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    QString ClassName() const override {
        return QStringLiteral("TNItemConvertSessionExecuteController");
    }

protected:
    bool IsBatch() const override { return true; }
    void BindBatch() override;
};

} // namespace tarnwell

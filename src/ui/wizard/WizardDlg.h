#pragma once

#include "base/ClassRegistry.h"
#include "ui/wizard/RunOutcome.h"

#include <functional>
#include <QDialog>
#include <QList>
#include <QPair>

class QAbstractButton;
class QBoxLayout;
class QGridLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace tarnwell {

class TTaskSession;

// One step of a conversion wizard: the list of steps on the left with its own highlighted, the
// step's page, and Back, Next and Cancel. Closing the dialog (Cancel, the window's close
// button, Escape) asks CloseQuery when set and then tells the wizard.
class TWizardDlg : public QDialog, public TObject {
    Q_OBJECT

public:
    explicit TWizardDlg(const QString& name, QWidget* parent = nullptr);

    // Step i of the list (name = comment) is this dialog's; its name becomes the caption. The
    // list shows one line per step, the comment as its tool tip, the steps before this one
    // marked as done (with a tick; true in the item's user data).
    void SetSteps(const QList<QPair<QString, QString>>& steps, int index);
    // The control that has the focus when the step opens: the first of them that is shown.
    void SetFirstInputs(const QList<QWidget*>& inputs) { firstInputs_ = inputs; }
    QWidget* FirstInput() const;
    QListWidget* StepList() const { return steps_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CancelButton() const { return cancel_; }

    std::function<bool()> CloseQuery;

    void reject() override;

Q_SIGNALS:
    void BackPressed();
    void NextPressed();
    void FormClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Never wider or higher than the screen's free area; the first input takes the focus.
    void showEvent(QShowEvent* event) override;
    // The page area for the subclasses' controls, and the row of buttons.
    QVBoxLayout* PageLayout() const { return page_; }
    // The "Select All" / "Select None" row under a list of check boxes.
    void AddSelectButtons();
    QBoxLayout* ButtonRow() const { return buttons_; }

private:
    QListWidget* steps_;
    QVBoxLayout* page_;
    QBoxLayout* buttons_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* cancel_;
    QList<QWidget*> firstInputs_;
};

// Source step of "Table To Table".
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenTableDlg(QWidget* parent = nullptr);
};

// Source step of "Query To Table".
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenQueryDlg(QWidget* parent = nullptr);
};

// Target step of the wizards with one destination table.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget* parent = nullptr);
    // Where the column map takes its place.
    QWidget* ColumnsMapArea() const { return columnsMap_; }

private:
    QWidget* columnsMap_;
};

// Source step of the set wizards: the tables of a source schema.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);
};

// Target step of "Tables To Tables": the destination schema and the load type of all tables.
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);
};

// The item map of "Tables To Tables".
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TItemMapDlg(QWidget* parent = nullptr);
};

// The summary step: the summary text, the row selection, the errors to allow and the log file.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSummaryDlg(const QString& name, QWidget* parent = nullptr);
    // "From : " + source title + line break + "To : " + destination title.
    void ShowSummary(const TTaskSession& session);
};

class TSimpleSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget* parent = nullptr);
};

// The summary with the preview grid of a table destination.
class TPreviewSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget* parent = nullptr);
};

// The convert step: progress, output, Stop, Close, Save Session and View.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TConvertDlg(const QString& name, QWidget* parent = nullptr);
    // Button states around a run.
    void BeforeConvert();
    void AfterConvert();
    // One row of the results grid per item that ended.
    void AddResult(const RunItemResult& result);
    // The run in one sentence under the results, "Open Log" for the log file and "Open Bad-Row
    // File" for the first item's rows that were refused; a stopped run greys the bar.
    void ShowOutcome(const QString& text, bool stopped, const QString& logFile);

Q_SIGNALS:
    void StopPressed();
    void SaveSessionPressed();
    void ViewPressed();

protected:
    QGridLayout* ProgressGrid() const { return progress_; }

private:
    QGridLayout* progress_;
    QString logFile_;
    QString badFile_;
};

class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget* parent = nullptr);
};

// The convert step of the set wizards, with the item progress.
class TOutputAllDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget* parent = nullptr);
};

} // namespace tarnwell

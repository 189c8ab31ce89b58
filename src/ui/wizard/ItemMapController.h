#pragma once

#include "ui/wizard/DataConvertController.h"

#include <functional>
#include <memory>
#include <QStringList>

class QTableWidget;

namespace tarnwell {

class WizardObjectFactory;

class TItemMapUIPackage;
class TMapFieldsDlg;
class TNItemDestSetOptions;
class TNItemSourceSetOptions;
class TNToNItemMapOptions;
class TSchemaContainOptions;
class TTableFieldMapController;
class TFieldMapUIPackage;

// The item grid of "Tables To Tables" as one column's view sees it: column 0 the include box,
// column 1 the source item. Each column's view adds the widgets of its own column.
class TItemGridView : public TDataConvertView {
public:
    enum Column { kInclude, kSource, kDest, kFields, kResult, kRows };

    explicit TItemGridView(TItemMapUIPackage& package);

    int RowCount() const;
    bool Included(int row) const;
    void SetIncluded(int row, bool included);
    QString SourceItem(int row) const;
    void Select(int row);

protected:
    QTableWidget* Grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

// The source column: one row per chosen source item, each with a "..." button showing its rows.
class TTableItemMapSourceColumnView : public TItemGridView {
public:
    explicit TTableItemMapSourceColumnView(TItemMapUIPackage& package);
    // One row per name, every row checked; the other columns' cells start empty.
    void SetItems(const QStringList& names);
    void CheckItems(const QStringList& names);
    QStringList CheckedItems() const;
    bool Validate() override;

    std::function<void(int row)> OnViewData;
};

// The destination column: a chooser per row among the destination's tables and "To Be
// Created". The run writes each item's table name into the cell beneath the chooser.
class TTableItemMapDestColumnView : public TItemGridView {
public:
    explicit TTableItemMapDestColumnView(TItemMapUIPackage& package);
    void SetDestItems(const QStringList& names);
    const QStringList& DestItems() const { return items_; }
    // Empty for a row without a chooser.
    QString DestItem(int row) const;
    // A name not among the items is added to them first.
    void SetDestItem(int row, const QString& name);
    // The table name the last run recorded for the row's item.
    QString RecordedDest(int row) const;
    bool Validate() override;

    std::function<void(int row)> OnViewData;
    // Called after the user chose another destination for a row.
    std::function<void(int row)> OnDestPicked;

private:
    void MakeChooser(int row);

    QStringList items_;
};

// The "Fields" column: a button per row opening the row's column map.
class TTableItemMapFieldsColumnView : public TItemGridView {
public:
    explicit TTableItemMapFieldsColumnView(TItemMapUIPackage& package);
    void MakeButtons();

    std::function<void(int row)> OnClicked;
};

// Shared by the three column controllers: the N-to-N item map block and the set blocks it
// points at.
class TItemMapColumnController : public TDataConvertController {
public:
    explicit TItemMapColumnController(QString className) : className_(std::move(className)) {}
    QString ClassName() const override { return className_; }

protected:
    TNToNItemMapOptions& ItemMap() const;
    TNItemSourceSetOptions& SourceSet() const;
    TNItemDestSetOptions& DestSet() const;
    TSchemaContainOptions& Contain() const;

private:
    QString className_;
};

class TTableItemMapSourceColumnController : public TItemMapColumnController {
public:
    TTableItemMapSourceColumnController()
        : TItemMapColumnController(QStringLiteral("TTableItemMapSourceColumnController")) {}
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    // One row per chosen source item, all checked.
    void FillRows();

private:
    TTableItemMapSourceColumnView* ColumnView() const;
};

class TTableItemMapDestColumnController : public TItemMapColumnController {
public:
    TTableItemMapDestColumnController()
        : TItemMapColumnController(QStringLiteral("TTableItemMapDestColumnController")) {}
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    // The destination schema's tables afresh, then "To Be Created".
    void ReloadItems();
    // Every row checked and paired with its table, or "To Be Created".
    void MatchItems();
    // Rows to be created take the names of the tables the run made.
    void AfterConvert();
    TTableItemMapDestColumnView* ColumnView() const;

private:
    QString MatchOf(const QString& sourceItem) const;
};

// The "Fields" column: the column map of each pair with an existing destination table, kept as
// mapping text under the source item.
class TTableItemMapFiledsConfigColumnController : public TItemMapColumnController {
public:
    TTableItemMapFiledsConfigColumnController();
    ~TTableItemMapFiledsConfigColumnController() override;
    void InitUI() override;
    void LoadOptions() override;
    bool CheckOptions() override;
    // The destination column whose choices this column maps.
    void SetDestColumn(TTableItemMapDestColumnController* dest) { dest_ = dest; }
    // Maps the fields of every row with an existing table afresh; with onlyMissing, only the
    // rows without a stored map.
    void AutoMapRows(bool onlyMissing);
    // Maps the row afresh after its destination changed.
    void AutoMapRow(int row);
    // Opens the "Map Fields" dialog of the row.
    void EditRow(int row);

private:
    bool HasTable(int row) const;
    // Returns whether the row's pair was applied to the blocks.
    bool MapRow(int row, bool onlyMissing);
    // Points the session's source and destination blocks at the row's pair.
    void ApplyRow(int row);
    // Points them back at the first item, as the source-set step left them.
    void RestoreFirstItem();
    TTableFieldMapController& Map();

    TTableItemMapDestColumnController* dest_ = nullptr;
    std::unique_ptr<TTableItemMapFieldsColumnView> buttons_;
    std::unique_ptr<TMapFieldsDlg> dialog_;
    std::unique_ptr<TFieldMapUIPackage> mapPackage_;
    std::unique_ptr<TTableFieldMapController> map_;
};

// The item-map step of "Tables To Tables": the source, destination and fields columns of grdTables.
class TNToNItemMapController : public TDataConvertController {
public:
    // The column controllers come from the window's factory.
    explicit TNToNItemMapController(const WizardObjectFactory& windows) : windows_(&windows) {}
    QString ClassName() const override { return QStringLiteral("TNToNItemMapController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void DestChanged() override;
    void AfterConvert() override;

private:
    const WizardObjectFactory* windows_;
    TTableItemMapSourceColumnController* source_ = nullptr;
    TTableItemMapDestColumnController* dest_ = nullptr;
    TTableItemMapFiledsConfigColumnController* fields_ = nullptr;
};

} // namespace tarnwell

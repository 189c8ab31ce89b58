#pragma once

#include "ui/wizard/DestControllers.h"

class QComboBox;
class QTableWidget;

namespace tarnwell {

class TFieldMapUIPackage;
class TTableDestOptions;

// The column map of the target step ("Columns Map"): one row per source column with its
// include box, the destination field it goes to, a date format and a NULLIF value. It maps by
// name when the source or the destination changes and writes the map into the source block's
// column choice and the destination block's field lists.
class TFieldMapView : public TDataConvertView {
public:
    enum Column { kInclude, kSource, kDest, kDateFormat, kNullIf };

    explicit TFieldMapView(TFieldMapUIPackage& package);

    int RowCount() const;
    void SetRowCount(int rows);
    bool Included(int row) const;
    void SetIncluded(int row, bool included);
    QString SourceName(int row) const;
    void SetSourceName(int row, const QString& name);
    // The destination field of a row; empty for none.
    QString DestField(int row) const;
    // Chooses the item of the name, found ignoring case; none when the list lacks it.
    void SetDestField(int row, const QString& name);
    QString DateFormat(int row) const;
    void SetDateFormat(int row, const QString& format);
    QString NullIf(int row) const;
    void SetNullIf(int row, const QString& value);
    void ClearRow(int row);

    // The destination's field names offered in every row.
    void SetDestItems(const QStringList& names);
    const QStringList& DestItems() const { return destItems_; }
    // The date format choices; none hides the column.
    void SetDateFormatNames(const QStringList& names);
    void SelectAll(bool included);
    // The headers of the "Map Fields" dialog, whose map keeps no NULLIF value.
    void UseMapFieldsHeaders();

    bool Validate() override;

    // Called after the user picked a destination in a row.
    std::function<void(int row)> OnDestPicked;

private:
    QComboBox* DestCombo(int row) const;
    QComboBox* FormatCombo(int row) const;
    void Select(int row);

    TFieldMapUIPackage& package_;
    QTableWidget* grid_;
    QStringList destItems_;
    QStringList formatNames_;
};

// The column map controller of a table destination.
class TTableFieldMapController : public TPlainFieldMapController {
public:
    TTableFieldMapController()
        : TPlainFieldMapController(QStringLiteral("TTableFieldMapController")) {}

    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    bool CheckOptions() override;
    void SourceChanged() override;
    void DestChanged() override;

    // The map as text, one entry per row joined by "|": included flag ";" source ";"
    // destination ";" date format ";" key flag, flags as -1 or 0.
    QString MappingText() const;
    // Fills the rows and the destination's fields afresh, then takes the rows of the text. An
    // entry whose flag is not a boolean raises the conversion error.
    void ApplyMappingText(const QString& text);

private:
    TFieldMapView* MapView() const;
    TTableDestOptions* Dest() const;
    void FillSourceRows();
    void FillDestItems();
    void AutoMapIfPossible();
    QString SuggestDateFormat(const QString& field, int row) const;
};

} // namespace tarnwell

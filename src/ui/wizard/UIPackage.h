#pragma once

#include "base/ClassRegistry.h"

#include <memory>
#include <QString>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace tarnwell {

// Finds the controls of one area of a wizard page on a dialog by their object names and keeps
// them. The names are the contract between the dialogs and the controllers.
class TUIPackage : public TObject {
public:
    virtual QString ClassName() const = 0;
    virtual void BindControls(QWidget* form) = 0;

protected:
    // The control of the name on the form, which must be a T. A required control that is absent
    // raises "Can not find '" + name + "' in '" + form name + "'"; an optional one gives none.
    template <class T> static T* Find(QWidget* form, const QString& name, bool required = true);
    static QWidget* FindWidget(QWidget* form, const QString& name, bool required,
                               const char* expectedClass);
};

// An area a convert type does not have: binds nothing.
class TPartUIPackage : public TUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TPartUIPackage"); }
    void BindControls(QWidget* /*form*/) override {}
};

// The base of the source area packages.
class TSourceUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSourceUIPackage"); }
    QString SetType = QStringLiteral("SetType1To1");
};

class TSourceSchemaUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSourceSchemaUIPackage"); }
    void BindControls(QWidget* form) override;
    QLabel* lblSourceSchema = nullptr;
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;
};

class TSourceTableUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSourceTableUIPackage"); }
    void BindControls(QWidget* form) override;
    QLabel* lblSourceTable = nullptr;
    QComboBox* cbbSourceTable = nullptr;
    QAbstractButton* btnShowSourceTableData = nullptr;
};

class TSourceQueryUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSourceQueryUIPackage"); }
    void BindControls(QWidget* form) override;
    QPlainTextEdit* edtSql = nullptr;
    QAbstractButton* btnGetFields = nullptr;
    QAbstractButton* btnRun = nullptr;
};

class TTableSourceUIPackage : public TSourceUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TTableSourceUIPackage"); }
    void BindControls(QWidget* form) override;
    TSourceSchemaUIPackage Schema;
    TSourceTableUIPackage Table;
};

class TQuerySourceUIPackage : public TSourceUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TQuerySourceUIPackage"); }
    void BindControls(QWidget* form) override { Query.BindControls(form); }
    TSourceQueryUIPackage Query;
};

// The area package of a source kind plus the grid of sample rows.
class TShowDataSourceUIPackage : public TSourceUIPackage {
public:
    explicit TShowDataSourceUIPackage(std::unique_ptr<TSourceUIPackage> origin)
        : origin_(std::move(origin)) {}
    QString ClassName() const override { return QStringLiteral("TShowDataSourceUIPackage"); }
    void BindControls(QWidget* form) override;
    TSourceUIPackage& Origin() const { return *origin_; }
    QTableWidget* grdData = nullptr;

private:
    std::unique_ptr<TSourceUIPackage> origin_;
};

class TDestSchemaUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TDestSchemaUIPackage"); }
    void BindControls(QWidget* form) override;
    QLabel* lblDestSchema = nullptr;
    QComboBox* cbbDestSchema = nullptr;
    QTableWidget* grdTableList = nullptr;
};

class TDestTableUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TDestTableUIPackage"); }
    void BindControls(QWidget* form) override;
    QComboBox* cbbDestTable = nullptr;
    QAbstractButton* btnNewTable = nullptr;
    QAbstractButton* btnRefreshTables = nullptr;
    QComboBox* cbbLoadType = nullptr;
    QLabel* lblUpdateKey = nullptr;
    QComboBox* cbbUpdateKey = nullptr;
    QAbstractButton* btnShowTableData = nullptr;
    QAbstractButton* btnShowTableCount = nullptr;
};

class TTableDestUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TTableDestUIPackage"); }
    void BindControls(QWidget* form) override;
    TDestSchemaUIPackage Schema;
    TDestTableUIPackage Table;
};

class TSourceItemsUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSourceItemsUIPackage"); }
    void BindControls(QWidget* form) override;
    QTableWidget* grdTableList = nullptr;
    QTableWidget* grdCollectionList = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

// The tables of one source schema.
class TSchemaChoiceUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSchemaChoiceUIPackage"); }
    void BindControls(QWidget* form) override;
    TSourceSchemaUIPackage Schema;
    TSourceItemsUIPackage Items;
};

// The source area of the set conversions: the choice package of the source kind.
class TNItemSourceSetUIPackage : public TSourceUIPackage {
public:
    TNItemSourceSetUIPackage(std::unique_ptr<TUIPackage> choice, const QString& setType)
        : choice_(std::move(choice)) {
        SetType = setType;
    }
    QString ClassName() const override { return QStringLiteral("TNItemSourceSetUIPackage"); }
    void BindControls(QWidget* form) override;
    TUIPackage& Choice() const { return *choice_; }

private:
    std::unique_ptr<TUIPackage> choice_;
};

class TDestBatchDBUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TDestBatchDBUIPackage"); }
    void BindControls(QWidget* form) override;
    QGroupBox* rgConvertType = nullptr;
};

// The tables of one destination schema and their load type.
class TSchemaContainUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TSchemaContainUIPackage"); }
    void BindControls(QWidget* form) override;
    TDestSchemaUIPackage Schema;
    TDestBatchDBUIPackage Batch;
};

// The destination area of "Tables To Tables": the contain package of the destination kind.
class TNItemDestSetUIPackage : public TPartUIPackage {
public:
    explicit TNItemDestSetUIPackage(std::unique_ptr<TUIPackage> contain)
        : contain_(std::move(contain)) {}
    QString ClassName() const override { return QStringLiteral("TNItemDestSetUIPackage"); }
    void BindControls(QWidget* form) override { contain_->BindControls(form); }
    TUIPackage& Contain() const { return *contain_; }

private:
    std::unique_ptr<TUIPackage> contain_;
};

// The column map of the target step; a dialog without the grid has no column map.
class TFieldMapUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TFieldMapUIPackage"); }
    void BindControls(QWidget* form) override;
    QCheckBox* cbMapColumns = nullptr;
    QTableWidget* grdFields = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

// The positions of the item grid's columns, which the execution page writes its results into.
struct TItemMapColumnConfig {
    int SourceColumn = 1;
    int DestColumn = 2;
    int ResultColumn = 4;
    int RowsColumn = 5;
};

// The item grid of "Tables To Tables".
class TItemMapUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TItemMapUIPackage"); }
    void BindControls(QWidget* form) override;
    QTableWidget* grdTables = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
    TItemMapColumnConfig ColumnConfig;
};

class TGridPreviewUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TGridPreviewUIPackage"); }
    void BindControls(QWidget* form) override;
    QTableWidget* grdPreview = nullptr;
};

class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectUIPackage"); }
    void BindControls(QWidget* form) override;
    QComboBox* cbbConvertRows = nullptr;
    QSpinBox* edtConvertRows = nullptr;
    QSpinBox* edtSkipRows = nullptr;
    QLabel* lblSkipRows = nullptr;
};

class TConvertMiscUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TConvertMiscUIPackage"); }
    void BindControls(QWidget* form) override;
    QSpinBox* edtErrorsToAllow = nullptr;
    QLineEdit* edtLogFile = nullptr;
    // "Verify the copy after loading"; a form without it leaves the setting as it is.
    QCheckBox* chkVerify = nullptr;
};

class TOutputUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TOutputUIPackage"); }
    void BindControls(QWidget* form) override;
    QProgressBar* pbConvert = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblNotify = nullptr;
    QLabel* lblPercent = nullptr;
    QPlainTextEdit* memOutput = nullptr;
};

class TProgressBatchOutputUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TProgressBatchOutputUIPackage"); }
    void BindControls(QWidget* form) override;
    QProgressBar* pbBatch = nullptr;
    QLabel* lblBatchMessage = nullptr;
    QLabel* lblBatchNotify = nullptr;
    QLabel* lblBatchPercent = nullptr;
};

class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TConvertExecuteUIPackage"); }
    void BindControls(QWidget* form) override;
    TOutputUIPackage Output;
    QAbstractButton* btnView = nullptr;
};

// The execute area of the set conversions: the item progress, or the item grid when the form
// has one.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    QString ClassName() const override { return QStringLiteral("TNItemConvertExecuteUIPackage"); }
    void BindControls(QWidget* form) override;
    TProgressBatchOutputUIPackage BatchProgress;
    QTableWidget* grdTables = nullptr;
    // The columns of grdTables when it is the item-map page's grid.
    TItemMapColumnConfig GridColumns;
};

// The area packages of one conversion, in order: source, destination, item map, field map,
// preview, rows selection, execute and miscellaneous.
class TConvertUIPackage : public TUIPackage {
public:
    TConvertUIPackage(std::unique_ptr<TUIPackage> source, std::unique_ptr<TUIPackage> dest,
                      std::unique_ptr<TUIPackage> itemMap, std::unique_ptr<TUIPackage> fieldMap,
                      std::unique_ptr<TUIPackage> preview, std::unique_ptr<TUIPackage> execute);
    QString ClassName() const override { return QStringLiteral("TConvertUIPackage"); }
    // Binds the eight parts on one form, in order.
    void BindControls(QWidget* form) override;

    TUIPackage& Source() const { return *source_; }
    TUIPackage& Dest() const { return *dest_; }
    TUIPackage& ItemMap() const { return *itemMap_; }
    TUIPackage& FieldMap() const { return *fieldMap_; }
    TUIPackage& Preview() const { return *preview_; }
    TConvertRowsSelectUIPackage& RowsSelect() { return rows_; }
    TUIPackage& Execute() const { return *execute_; }
    TConvertMiscUIPackage& Misc() { return misc_; }

private:
    std::unique_ptr<TUIPackage> source_;
    std::unique_ptr<TUIPackage> dest_;
    std::unique_ptr<TUIPackage> itemMap_;
    std::unique_ptr<TUIPackage> fieldMap_;
    std::unique_ptr<TUIPackage> preview_;
    TConvertRowsSelectUIPackage rows_;
    std::unique_ptr<TUIPackage> execute_;
    TConvertMiscUIPackage misc_;
};

// The same shape, made when both sides are sets.
class TBatchConvertUIPackage : public TConvertUIPackage {
public:
    using TConvertUIPackage::TConvertUIPackage;
    QString ClassName() const override { return QStringLiteral("TBatchConvertUIPackage"); }
};

template <class T> T* TUIPackage::Find(QWidget* form, const QString& name, bool required) {
    QWidget* widget = FindWidget(form, name, required, T::staticMetaObject.className());
    return static_cast<T*>(widget);
}

} // namespace tarnwell

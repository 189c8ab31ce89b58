#pragma once

#include <memory>
#include <optional>
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace tarnwell {

class TDBDictionary;
class TDBObjectFactory;
class TSqlMessageForm;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

// "Create Table": designs a table (name, schema, columns with type, default, not null, primary
// key and auto increment, and indexes), shows the SQL that will create it and creates it on one
// database side through the side's table creator. In view-only mode it shows an existing table
// and OK only closes it. All DDL, name rules and limits come from the table creator; the dialog
// edits a table description and hands it over.
class TCreateTableDlg : public QDialog {
    Q_OBJECT

public:
    // The columns of the columns grid, in order.
    enum ColumnsColumn { ColFieldName, ColDataType, ColDefault, ColNotNull, ColPK, ColAutoInc };
    // The columns of the indexes grid, in order.
    enum IndexesColumn { ColIndexName, ColIndexColumns, ColIndexType };

    explicit TCreateTableDlg(QWidget* parent = nullptr);
    ~TCreateTableDlg() override;

    // Fixed for the dialog's life: hides the insert and delete buttons, and OK only closes.
    void SetViewOnly();
    bool ViewOnly() const { return viewOnly_; }
    // The creator (not owned) whose type list, supported features, name rules and DDL the
    // dialog uses.
    void SetTableCreator(TTableCreator* creator);
    // The schema chooser, shown for the kinds that have schemas, with the dictionary's schemas
    // and the one chosen in the object tree (else the connection's current one) selected.
    void SetSchemas(TDBDictionary* dictionary);
    // Selects the chooser's item equal to the name; none when it is not there.
    void SelectSchema(const QString& name);
    void SetTableName(const QString& name);
    // The table name edit's text, untrimmed.
    QString GetTableName() const;
    // column=type entries for FillColumnsFromFields.
    void SetFields(const QStringList& fields) { fields_ = fields; }
    void FillColumnsFromFields();
    // Fills name, schema, columns and indexes from a description.
    void LoadTableInfo(const TTableInfo& info);
    // The design as a new description.
    std::unique_ptr<TTableInfo> CollectTableInfo() const;
    // The first message of the design's checks, with the offending control focused; empty when
    // the design can be created.
    QString Validate();
    // True when the last OK created the table.
    bool Created() const { return created_; }

    // "View SQL" and "View Form".
    void ShowSql();
    void ShowForm();

    // Insert and delete a row of the columns grid or the indexes grid, as the buttons do.
    void InsertRow(QTableWidget* grid);
    void DeleteRow(QTableWidget* grid);

    QTableWidget* ColumnsGrid() const { return grdColumns_; }
    QTableWidget* IndexesGrid() const { return grdIndexes_; }
    TSqlMessageForm& MessageForm() const { return *messageForm_; }

    // The unique-name rule of the grids: the head of the name within maxLength less the
    // suffix, "_" and a counter of at least three digits that follows the one the name ends in.
    static QString NextUniqueName(const QString& name, int maxLength);

    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void ClearGrids();
    void AddColumnRow(int row, const QString& name, const QString& type, const QString& value,
                      bool notNull, bool primaryKey, bool identity);
    void AddIndexRow(int row, const QString& name, const QString& columns, const QString& kind);
    // The cleaned name, made unique among the names already placed.
    QString UniqueFieldName(const QString& name, QStringList& placed) const;
    void ShowPages();
    void ColumnChanged(QTableWidgetItem* item);
    void FocusCell(QTableWidget* grid, int row, int column);
    QString CellText(const QTableWidget* grid, int row, int column) const;
    bool CellTicked(const QTableWidget* grid, int row, int column) const;
    bool CreateTable();
    void ShowMessage(const QString& text);

    bool viewOnly_ = false;
    bool created_ = false;
    TTableCreator* creator_ = nullptr;
    QStringList fields_;
    QStringList typeList_;
    std::unique_ptr<TSqlMessageForm> messageForm_;

    QWidget* pnlDesign_ = nullptr;
    QWidget* pnlSql_ = nullptr;
    QLabel* lblSchema_ = nullptr;
    QComboBox* cbbSchema_ = nullptr;
    QLineEdit* edtTableName_ = nullptr;
    QTabWidget* pcTable_ = nullptr;
    QWidget* tsColumns_ = nullptr;
    QWidget* tsIndexes_ = nullptr;
    QTableWidget* grdColumns_ = nullptr;
    QTableWidget* grdIndexes_ = nullptr;
    QList<QToolButton*> rowButtons_;
    QPlainTextEdit* synSql_ = nullptr;
    QToolButton* btnChangeView_ = nullptr;
    QPushButton* okBtn_ = nullptr;
};

// What a caller of the create-table dialog gets back: the table as it was created.
struct CreatedTable {
    QString Schema;
    QString TableName;
};

// Opens the create-table dialog over a side's table creator, prefilled from a mapped table
// description or from a column list, and reports what it created.
class TCreateTableCommand {
public:
    explicit TCreateTableCommand(QWidget* parent = nullptr);
    ~TCreateTableCommand();
    TCreateTableCommand(const TCreateTableCommand&) = delete;
    TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

    // The side's dictionary, for the schema chooser (not owned).
    void SetDictionary(TDBDictionary* dictionary) { dictionary_ = dictionary; }
    // The creator (not owned); also sets the dialog's type choices and visible columns.
    void SetCreator(TTableCreator* creator);
    // Table name, and the column=type list or bare column names of a query source (not owned).
    void SetColumnMapper(TTableCreateHelper* mapper) { mapper_ = mapper; }

    // Fills the dialog from the description and shows it modally; true when it created the
    // table. The chooser lists the dictionary's schemas, when one is set, with the
    // description's schema selected, so the table goes where the description says.
    bool ShowForTableInfo(const TTableInfo& info);
    // Fills the dialog from the column mapper (its types, or its names with the creator's
    // default type) and shows it modally; true when it created the table.
    bool ShowForColumns();
    // The table name the dialog ended with, trimmed.
    QString GetTableName() const;
    QString GetSchema() const;
    TCreateTableDlg& Dialog() const { return *dialog_; }

private:
    std::unique_ptr<TCreateTableDlg> dialog_;
    TDBDictionary* dictionary_ = nullptr;
    TTableCreator* creator_ = nullptr;
    TTableCreateHelper* mapper_ = nullptr;
};

// "Create Table" of the object tree: the dialog on the side's kind, executor and schemas with
// an empty design. Returns the created table, nothing when the user cancelled.
std::optional<CreatedTable> RunNewTableCreator(TDBObjectFactory& side, QWidget* parent);

// The destination step's new table, on the target side (its kind's table creator, its SQL
// executor and its schemas). From the description of a source table mapped to the destination
// (schema and table name already the destination's):
std::optional<CreatedTable> CreateTableFromDescription(TDBObjectFactory& side,
                                                       const TTableInfo& mapped, QWidget* parent);
// From a query source's columns: column=destination type entries, or bare column names (empty
// names become "Field_" + position, repeated ones get "_" + n) that take the default type.
std::optional<CreatedTable> CreateTableFromColumns(TDBObjectFactory& side, const QString& schema,
                                                   const QString& table, const QStringList& columns,
                                                   QWidget* parent);

} // namespace tarnwell

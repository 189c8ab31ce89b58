#pragma once

#include <functional>
#include <memory>
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeView;
class QWidget;

namespace tarnwell {

class TCreateTableDlg;
class TDBDictionary;
class TDBObjectFactory;
class TUniSqlExecutor;

// The nodes of one side's object tree: the root (the database, or the chosen schema), its two
// folders "Tables" and "Views", and one node per table or view. The names are held as lists and
// the view asks only for the rows it paints, so a schema of many thousand tables fills at once.
class DBObjectTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Detail: a line under a table, one per column ("name: type") and per index.
    enum class Node { None, Root, Tables, Views, Table, View, Detail };
    // The detail lines of a table, read when the user first opens the table's node.
    using DetailReader = std::function<QStringList(const QString& table)>;

    explicit DBObjectTreeModel(QObject* parent = nullptr);

    // A root with the caption and the two empty folders.
    void SetRoot(const QString& caption);
    void SetRootCaption(const QString& caption);
    // Puts the names under the folders, in the order given, as far as they pass the filter.
    void SetObjects(const QStringList& tables, const QStringList& views);
    // Only names containing the text (letter case ignored) show; the empty text shows all.
    void SetFilter(const QString& text);
    // No nodes at all.
    void Clear();
    // The images of the root, the two folders, a table and a view.
    void SetImages(const QList<QIcon>& images) { images_ = images; }
    void SetDetailReader(DetailReader reader) { detailReader_ = std::move(reader); }

    bool HasRoot() const { return hasRoot_; }
    Node NodeOf(const QModelIndex& index) const;
    QModelIndex RootIndex() const;
    QModelIndex FolderIndex(Node folder) const;
    // The node of the table or view of that exact name; invalid when there is none.
    QModelIndex ObjectIndex(Node kind, const QString& name) const;
    const QStringList& Tables() const { return tables_; }
    const QStringList& Views() const { return views_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool hasRoot_ = false;
    QString rootCaption_;
    void ApplyFilter();

    QStringList tables_;
    QStringList views_;
    QStringList allTables_;
    QStringList allViews_;
    QString filter_;
    QList<QIcon> images_;
    DetailReader detailReader_;
    // Detail lines of the tables opened so far, by table name.
    QHash<QString, QStringList> details_;
};

// One side's panel of the main window: the schema chooser above the tree of the chosen
// schema's tables and views, and the tree's pop-up menu with "Refresh", "Create Table", "Drop
// Table", "View Table Struct" and "View Table Data" above the wizard actions. Works on controls
// the main window owns; bound to the side at logon, cleared at logoff.
class TDBObjectView : public QObject {
    Q_OBJECT

public:
    // sideWord names the side in questions ("Source" or "Target").
    TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaChooser, QMenu* popupMenu,
                  const QString& sideWord, QObject* parent = nullptr);
    ~TDBObjectView() override;

    // Fills the chooser and the tree from the side's dictionary and enables the menu items.
    // Raises the catalog's error when the schemas or objects cannot be read.
    void Bind(TDBObjectFactory* factory);
    // No schemas, no nodes, the menu items disabled.
    void Clear();
    // Reads the tables and views of the chosen schema again.
    void Refresh();
    // Shows only the tables and views whose names contain the text.
    void SetFilter(const QString& text);

    // The chooser's text: empty when it is hidden or nothing is chosen.
    QString GetSelectedSchema() const;
    // The selected table; empty when no table is selected.
    QString GetSelectedTable() const;
    // The selected table or view; empty when neither is selected.
    QString GetSelectedObject() const;
    // Selects the table or view (kind Table or View) of that name; false when it is not there.
    bool SelectObject(DBObjectTreeModel::Node kind, const QString& name);

    // The menu actions, for the menu's owner and the tests: "Refresh", "Create Table", "Drop
    // Table", "View Table Struct", "View Table Data".
    QAction* RefreshAction() const { return actions_.value(0); }
    QAction* CreateTableAction() const { return actions_.value(1); }
    QAction* DropTableAction() const { return actions_.value(2); }
    QAction* ViewStructAction() const { return actions_.value(3); }
    QAction* ViewDataAction() const { return actions_.value(4); }

    DBObjectTreeModel* Model() const { return model_; }
    QTreeView* Tree() const { return tree_; }
    TCreateTableDlg& StructureDialog() const { return *structureDialog_; }

    // The menu's commands.
    void CreateTable();
    void DropTable();
    void ViewTableStruct();

Q_SIGNALS:
    // "View Table Data" from the menu, or a double click on a node.
    void ViewTableDataRequested();

private:
    void AddMenuItems();
    // Opens the root and the two folders.
    void ExpandFolders();
    // "name: type" per column of the table, then "Index name: columns" per index.
    QStringList TableDetails(const QString& table) const;
    void FillSchemas();
    void SchemaChanged();
    void SelectionChanged();
    void ShowError(const std::exception& e) const;
    void ShowInfo(const QString& text) const;
    QWidget* Window() const;

    QTreeView* tree_;
    QLabel* schemaLabel_;
    QComboBox* schemaChooser_;
    QMenu* popupMenu_;
    QString sideWord_;
    DBObjectTreeModel* model_;
    TDBObjectFactory* factory_ = nullptr;
    TDBDictionary* dictionary_ = nullptr;
    std::unique_ptr<TUniSqlExecutor> executor_;
    std::unique_ptr<TCreateTableDlg> structureDialog_;
    QList<QAction*> actions_;
};

} // namespace tarnwell

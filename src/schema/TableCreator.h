#pragma once

#include "base/ClassRegistry.h"
#include "db/TableInfo.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBHelper;
class TSqlExecutor;

// The current date or time named by a default value ("CURRENT_TIMESTAMP", "current date"...);
// any other default is a value written out.
enum class CurrentValue { None, Timestamp, Date, Time };
CurrentValue CurrentValueOf(const QString& defaultValue);

// Turns a table description into one CREATE TABLE statement and CREATE INDEX statements in the
// dialect of a database kind, runs them through the side's SQL executor, and holds the rules for
// table, column and index names. The kinds supply their limits, type lists and clauses.
class TTableCreator : public TObject {
public:
    TTableCreator();
    ~TTableCreator() override;
    TTableCreator(const TTableCreator&) = delete;
    TTableCreator& operator=(const TTableCreator&) = delete;

    // Fills the type lists, the dialect and the configured default type; the kinds' constructors
    // call it once they can answer the virtual operations.
    void Init();

    // Runs before the CREATE TABLE statement; a kind may check the statement's limits here.
    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual std::unique_ptr<TDBHelper> CreateDialect() const = 0;
    virtual QString GetQualifiedTableName() const;
    virtual QString MapColumnType(const QString& type) const { return type; }
    // The clause for FieldInfo's non-empty default: the current date or time becomes the kind's
    // expression where the column's type takes it (no clause where it takes none), a yes/no word
    // the kind's flag literal in its flag type, a number stays a number in a numeric column, and
    // any other value becomes a literal with its apostrophes doubled.
    QString GetDefaultClause() const;
    virtual QString GetIdentityClause() const = 0;
    virtual QString GetTableSuffix() const { return QString(); }
    virtual bool IndexNamesPerTable() const { return true; }
    virtual void FillTypeList() = 0;
    virtual void FillLobTypeList() = 0;
    virtual void SetExecutor(TSqlExecutor* executor) { executor_ = executor; }
    virtual int MaxTableNameLength() const { return 255; }
    virtual int MaxFieldNameLength() const { return 255; }
    virtual QString AdjustName(const QString& name) const { return name; }
    virtual bool SupportsIdentity() const { return false; }
    virtual bool SupportsDefaultValue() const { return true; }
    virtual bool SupportsNotNull() const { return true; }
    virtual bool SupportsIndexes() const { return true; }

    // How a unique index treats keys that are NULL. The source allows any number of rows whose
    // key is all NULL (as Oracle's unique indexes do); a kind whose unique index allows one NULL
    // at most either leaves NULL keys out of the index or creates the index non-unique, rather
    // than making the columns NOT NULL, which would refuse the rows.
    enum class UniqueNulls { NotNullColumns, ExcludeNullKeys, NonUnique };
    virtual UniqueNulls UniqueIndexNulls() const { return UniqueNulls::NotNullColumns; }
    // The index's name as CREATE INDEX takes it: quoted, and where the kind keeps indexes per
    // schema, qualified with the table's schema.
    virtual QString IndexQualifiedName(const QString& name) const;
    // The longest index name in bytes of UTF-8; 0 for no limit beyond MaxFieldNameLength.
    virtual int MaxIndexNameBytes() const { return 0; }

    // The description to build from (not owned); BuildStatements marks its key columns not null.
    void SetTableInfo(TTableInfo* info) { tableInfo_ = info; }
    TTableInfo* TableInfo() const { return tableInfo_; }

    // The table, then its indexes; returns whether the table was created. A failing CREATE
    // TABLE raises the database's error and no index is tried.
    bool Execute();
    // The table alone; its index statements wait for ExecuteIndexes.
    bool ExecuteTableOnly();
    // Every index statement in order. An index that fails is logged as a warning naming it and
    // the others are still created: the rows already loaded stay good. Returns whether all were
    // created.
    bool ExecuteIndexes();
    // The statements: the table, CR LF, then each index statement followed by CR LF.
    QString GetSql();
    void BuildStatements();

    const QString& Sql() const { return sql_; }
    const QStringList& IndexSqls() const { return indexSqls_; }
    const QString& DefaultType() const { return defaultType_; }
    const QStringList& TypeList() const { return typeList_; }
    const QStringList& LobTypes() const { return lobTypes_; }
    const QStringList& TextTypes() const { return textTypes_; }
    const TDBHelper& Dialect() const { return *dialect_; }

    QString CleanTableName(const QString& name) const;
    QString CleanFieldName(const QString& name) const;
    // The message for a name that cannot be used; empty when it can.
    QString ValidateTableName(const QString& name) const;
    QString ValidateFieldName(const QString& name) const;
    QString ValidateIndexName(const QString& name) const;

protected:
    // The kind's parts of a default clause; type is the column's type, trimmed, in lower case.
    // The expression of the current date or time for the type; empty when the type takes none.
    virtual QString CurrentValueExpression(const QString& type, CurrentValue which) const = 0;
    // The type stores yes/no values, whose default FlagLiteral writes.
    virtual bool IsFlagType(const QString& /*type*/) const { return false; }
    // The literal of a yes/no default: "0" for false and "1" for true (in any letter case);
    // nothing for any other value.
    virtual std::optional<QString> FlagLiteral(const QString& value) const;
    // The type takes a number as its default without quotes.
    virtual bool IsNumericType(const QString& /*type*/) const { return false; }
    // Text added to the error of a failing CREATE TABLE (a limit the statement exceeds); empty
    // when there is nothing to add.
    virtual QString CreateTableNote() const { return QString(); }

    const TFieldInfo& FieldInfo() const { return fieldInfo_; }
    // The type begins with one of the prefixes.
    static bool StartsWithAny(const QString& type, std::initializer_list<const char*> prefixes);

    QString defaultType_;
    QStringList typeList_;
    QStringList lobTypes_;

private:
    QString CleanName(const QString& name, int maxLength) const;
    QString ValidateName(const QString& name, const QString& what, int maxLength) const;
    QString IndexName(const QString& index, const QStringList& used) const;

    QString sql_;
    QStringList indexSqls_;
    // The name of each index statement, for the warning when it fails.
    QStringList indexNames_;
    QStringList quoteChars_;
    QStringList invalidChars_;
    QStringList separatorChars_;
    QStringList wideParens_;
    TTableInfo* tableInfo_ = nullptr;
    TFieldInfo fieldInfo_;
    TSqlExecutor* executor_ = nullptr;
    std::unique_ptr<TDBHelper> dialect_;
    QStringList columnNames_;
    QStringList textTypes_;
};

} // namespace tarnwell

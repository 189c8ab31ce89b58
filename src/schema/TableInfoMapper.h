#pragma once

#include "db/TableInfo.h"
#include "schema/DBFieldTypeMap.h"

#include <memory>
#include <QString>

namespace tarnwell {

class TDBDictionary;

// Rewrites a source table's description for a destination database: the destination's schema
// and table name, default values as literals or the destination's own expressions, column types
// of the destination, and no index the destination cannot build.
class TTableInfoMapper {
public:
    // The dictionary of the source side (not owned) reads the source description.
    explicit TTableInfoMapper(TDBDictionary* sourceDictionary = nullptr)
        : sourceDictionary_(sourceDictionary) {}
    void SetSourceDictionary(TDBDictionary* dictionary) { sourceDictionary_ = dictionary; }
    // The dictionary of the destination side (not owned), which tells how it sizes texts; none
    // sizes them as the destination's kind always does.
    void SetDestDictionary(TDBDictionary* dictionary) { destDictionary_ = dictionary; }

    // The source table's description, mapped; owned by the caller.
    std::unique_ptr<TTableInfo> Map(const QString& sourceDBType, const QString& sourceSchema,
                                    const QString& destTable, const QString& destSchema,
                                    const QString& destDBType, const QString& sourceTable);

    // Maps a description read elsewhere, in place (everything Map does after the read and the
    // renaming).
    void MapDescription(TTableInfo& info, const QString& sourceDBType, const QString& destDBType);

    // The catalog text of a literal default without its quotes and wrapping ("'abc'" gives abc,
    // "to_date('2001-01-01','yyyy-mm-dd')" 2001-01-01).
    static QString SimplifyDefaultValue(const QString& value);

private:
    void ConvertDefaultValuesBySourceDBType(TTableInfo& info) const;
    void ConvertTypes(TTableInfo& info);
    void AdjustTypes(TTableInfo& info) const;
    void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;
    void AdjustIndexes(TTableInfo& info) const;
    // A default value as a Db2 column of the type (lower case) takes it, or empty (with a
    // warning naming the column) where the value does not fit the type.
    static QString Db2DefaultValue(const QString& column, const QString& type,
                                   const QString& value);
    bool SameKind() const { return sourceKind_ == destKind_; }

    TDBDictionary* sourceDictionary_;
    TDBDictionary* destDictionary_ = nullptr;
    QString sourceDBType_;
    QString destDBType_;
    QString sourceKind_;
    QString destKind_;
    TDBFieldTypeMap fieldTypeMap_;
};

// How a catalog's default text reads: a value written out, the current date or time of the
// database, or an expression of the source database that no other database shares.
enum class DefaultKind { None, Literal, CurrentTimestamp, CurrentDate, CurrentTime, Expression };
DefaultKind ClassifyDefault(const QString& value);

} // namespace tarnwell

#pragma once

#include "base/NameValueList.h"

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBHelper;

// Turns column type texts read from a catalog ("number(10,2)", "varchar2(50)") into column types
// of another database kind: through a neutral type name by a table of the source kind, then into
// the destination's type by a table of the destination kind, carrying the length or precision
// across and applying the destination's length rules. Every kind has one source and one
// destination table, keyed by its lower-cased class kind.
class TDBFieldTypeMap {
public:
    TDBFieldTypeMap();
    ~TDBFieldTypeMap();
    TDBFieldTypeMap(const TDBFieldTypeMap&) = delete;
    TDBFieldTypeMap& operator=(const TDBFieldTypeMap&) = delete;

    void SetSourceDBType(const QString& dbType);
    void SetDestDBType(const QString& dbType);
    const QString& SourceDBType() const { return sourceDBType_; }
    const QString& DestDBType() const { return destDBType_; }
    // The destination sizes texts in characters (a Db2 Unicode database with string units):
    // a length the source declares in characters stays one in characters.
    void SetDestCharacterUnits(bool on) { destCharacterUnits_ = on; }

    // One type; empty when the source or destination kind has no table.
    QString ConvertType(const QString& type) const;
    // column=type entries, each type converted (or, between two databases of one kind, copied
    // with the kind's own fixes), then adjusted by the destination dialect.
    QStringList ConvertTypes(const QStringList& columnTypes) const;
    NameValueList ConvertTypes(const NameValueList& columnTypes) const;

    // The lower-cased class kind of a database kind ("Oracle" gives "oracle", "SQLite"
    // "sqlite", "PostgreSQL" "postgres").
    static QString KindKey(const QString& dbType);

private:
    QString ConvertKnown(const QString& type) const;
    QString SameKindType(const QString& type) const;
    QString ApplyLengthRules(const QString& type) const;
    // A Db2 type for an Oracle character type of that many characters, sized in characters.
    static QString Db2CharacterUnitsType(const QString& base, int characters);

    QString sourceDBType_;
    QString destDBType_;
    QString sourceKind_;
    QString destKind_;
    const QHash<QString, QString>* sourceTable_ = nullptr;
    const QHash<QString, QString>* destTable_ = nullptr;
    std::unique_ptr<TDBHelper> destDialect_;
    bool destCharacterUnits_ = false;
};

} // namespace tarnwell

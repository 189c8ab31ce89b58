#pragma once

#include "base/NameValueList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

class ItemSource;
class TDestOptions;

// One row of the item list of a "Tables To Tables" session.
struct TItemMapItem {
    bool Included = false;
    QString SourceItem;
    // A destination table name, or ToBeCreated().
    QString DestItem;

    static QString ToBeCreated() { return QStringLiteral("To Be Created"); }
    bool operator==(const TItemMapItem&) const = default;
};

// A flag inside a list entry: -1, 0, True or False in any letter case, or any number (non-zero
// is true). Any other text raises "'<text>' is not a valid boolean value".
bool ReadFlagText(const QString& text);

// An older list value without any ";" separated its parts by "#".
QString WithCurrentPartSeparator(const QString& value);

// "TableMaps": included flag ";" source item ";" destination item per entry, joined by "|".
QString WriteTableMapsText(const QList<TItemMapItem>& items);
QList<TItemMapItem> ReadTableMapsText(const QString& value);

// "FieldsMaps": source item "=" mapping text per entry, as comma text.
QString WriteFieldsMapsText(const NameValueList& maps);
NameValueList ReadFieldsMapsText(const QString& value);

// The column mapping of one item as text: one entry per source column in source order, joined
// by "|"; an entry is included flag ";" source column ";" destination field ";" date format ";"
// key flag. A column that is not included has no destination field or date format.
class TFieldsMapStringTranslator {
public:
    // The mapping of the source block's column choice onto the destination block's fields: the
    // k-th chosen column goes to the k-th destination field.
    QString MapText(const ItemSource& source, const TDestOptions& dest) const;
    // Replaces the source block's column choice and the destination block's fields by those of
    // the mapping text.
    void Apply(const QString& text, ItemSource& source, TDestOptions& dest) const;
};

} // namespace tarnwell

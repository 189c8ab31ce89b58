/*
 * Converts the item list and the per-item column mappings of a "Tables To Tables" session to and
 * from their stored texts. The readers first pass the value through WithCurrentPartSeparator so
 * that older "#"-separated values load too. MapText builds one item's mapping from the source
 * block's column choice and the destination block's fields, and Apply rebuilds both blocks from
 * such a text.
 */
#include "session/ItemMapText.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"
#include "session/DestOptions.h"
#include "session/ItemSource.h"
#include "session/OptionFields.h"

namespace tarnwell {

bool ReadFlagText(const QString& text) {
    // A text the boolean reader knows gives the same answer whatever its default.
    const bool flag = ReadBoolText(text, false);
    if (flag == ReadBoolText(text, true)) {
        return flag;
    }
    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    if (isNumber) {
        return number != 0.0;
    }
    throw Exception(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString WithCurrentPartSeparator(const QString& value) {
    // A value already holding ";" is in the current form and is left untouched; otherwise every
    // "#" becomes ";", e.g. "-1#Orders#Orders" gives "-1;Orders;Orders".
    if (value.contains(u';')) {
        return value;
    }
    QString converted = value;
    return converted.replace(u'#', u';');
}

QString WriteTableMapsText(const QList<TItemMapItem>& items) {
    QStringList entries;
    entries.reserve(items.size());
    for (const TItemMapItem& item : items) {
        entries.append(BoolFlagText(item.Included) + u';' + item.SourceItem + u';' + item.DestItem);
    }
    return entries.join(u'|');
}

QList<TItemMapItem> ReadTableMapsText(const QString& value) {
    QList<TItemMapItem> items;
    for (const QString& entry : SplitStoredList(WithCurrentPartSeparator(value), u'|')) {
        // Parts past the third are ignored, and a missing part reads as an empty string through
        // value().
        const QStringList parts = entry.split(u';');
        TItemMapItem item;
        item.Included = ReadFlagText(parts.value(0));
        item.SourceItem = parts.value(1);
        item.DestItem = parts.value(2);
        items.append(item);
    }
    return items;
}

QString WriteFieldsMapsText(const NameValueList& maps) {
    QStringList entries;
    for (qsizetype i = 0; i < maps.Count(); ++i) {
        entries.append(maps.Name(i) + u'=' + maps.ValueAt(i));
    }
    return ToCommaText(entries);
}

NameValueList ReadFieldsMapsText(const QString& value) {
    NameValueList maps;
    for (const QString& entry : FromCommaText(WithCurrentPartSeparator(value))) {
        // The name ends at the first "=", so a mapping text containing "=" is kept whole; an entry
        // with no "=" or an empty name is skipped.
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0) {
            maps.SetValue(entry.left(equals), entry.mid(equals + 1));
        }
    }
    return maps;
}

QString TFieldsMapStringTranslator::MapText(const ItemSource& source,
                                            const TDestOptions& dest) const {
    const QStringList origin = source.OriginColumnNames();
    const QStringList columns = source.Columns();
    QStringList entries;
    entries.reserve(origin.size());
    for (qsizetype j = 0; j < origin.size(); ++j) {
        // The field of a column is the one at the column's place in the choice, which is its
        // place among the source columns only when every column is chosen in order.
        const qsizetype k = columns.indexOf(QString::number(j));
        if (k < 0) {
            entries.append(BoolFlagText(false) + u';' + origin[j] + QStringLiteral(";;;") +
                           BoolFlagText(false));
            continue;
        }
        entries.append(BoolFlagText(true) + u';' + origin[j] + u';' + dest.FieldName(k) + u';' +
                       dest.DateFormat(k) + u';' + BoolFlagText(dest.IsKey(k)));
    }
    return entries.join(u'|');
}

void TFieldsMapStringTranslator::Apply(const QString& text, ItemSource& source,
                                       TDestOptions& dest) const {
    // Both blocks are emptied first, so the text fully replaces the choice, and excluded entries
    // add nothing.
    source.ClearColumns();
    dest.ClearFieldInfos();
    const QStringList entries = SplitStoredList(text, u'|');
    for (qsizetype j = 0; j < entries.size(); ++j) {
        const QStringList parts = entries[j].split(u';');
        if (!ReadFlagText(parts.value(0))) {
            continue;
        }
        // The entry position serves as the origin column index, since MapText writes one entry per
        // origin column in source order.
        source.AddColumn(static_cast<int>(j), parts.value(1));
        TDestItemInfo info;
        info.FieldName = parts.value(2);
        info.DateFormat = parts.value(3);
        // Older entries with only four parts load with the key flag off.
        info.IsKey = parts.size() >= 5 && ReadFlagText(parts[4]);
        dest.AddFieldInfo(info);
    }
}

} // namespace tarnwell

/*
 * Keeps an ordered name=value list with case-insensitive names: SetValue keeps names unique and
 * values non-empty, FromText builds a list under the same rules, and ToText writes one line per
 * entry.
 */
#include "base/NameValueList.h"

#include "base/TextFile.h"

namespace tarnwell {

void NameValueList::SetValue(const QString& name, const QString& value) {
    const qsizetype index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0) {
            entries_.removeAt(index);
        }
    } else if (index >= 0) {
        entries_[index].value = value;
    } else {
        entries_.append({name, value});
    }
}

QString NameValueList::Value(const QString& name) const {
    const qsizetype index = IndexOfName(name);
    return index >= 0 ? entries_.at(index).value : QString();
}

qsizetype NameValueList::IndexOfName(const QString& name) const {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QStringList NameValueList::Names() const {
    QStringList names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        names.append(entry.name);
    }
    return names;
}

QString NameValueList::ToText() const {
    QString text;
    for (const Entry& entry : entries_) {
        text += entry.name;
        text += u'=';
        text += entry.value;
        text += u"\r\n";
    }
    return text;
}

NameValueList NameValueList::FromText(const QString& text) {
    NameValueList list;
    for (const QString& line : SplitLines(text)) {
        const qsizetype separator = line.indexOf(u'=');
        // Skips a line with no '=' (-1), one starting with '=' (0) and one ending in it: "a=" and
        // "=b" are dropped, while "a=b=c" gives a with value b=c.
        if (separator <= 0 || separator == line.size() - 1) {
            continue;
        }
        const QString name = line.left(separator);
        // Names are not trimmed, and with "A=1" then "a=2" the first entry, value 1, is kept.
        if (!list.Contains(name)) {
            list.entries_.append({name, line.mid(separator + 1)});
        }
    }
    return list;
}

QString CmdLineParamValue(const QStringList& params, const QString& name) {
    for (const QString& param : params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        // Only the value is trimmed; the name must match the text before '=' exactly apart from
        // case, so "Mode = x" does not match Mode.
        if (eq >= 0 && QStringView(param).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            return param.mid(eq + 1).trimmed();
        }
    }
    return QString();
}

} // namespace tarnwell

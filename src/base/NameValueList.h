#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

// An ordered list of name=value entries, the form in which settings and descriptions travel.
// Names are looked up without regard to case; an entry never has an empty value, because setting
// an empty value removes the name.
class NameValueList {
public:
    // Empty value: removes the name. Otherwise updates the entry in place or appends one.
    void SetValue(const QString& name, const QString& value);

    // The value of the name, empty when the name is missing.
    QString Value(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOfName(name) >= 0; }
    qsizetype IndexOfName(const QString& name) const;

    qsizetype Count() const { return entries_.size(); }
    const QString& Name(qsizetype index) const { return entries_.at(index).name; }
    const QString& ValueAt(qsizetype index) const { return entries_.at(index).value; }
    QStringList Names() const;
    void Clear() { entries_.clear(); }

    // Each entry as "name=value" followed by CR LF.
    QString ToText() const;

    // Reads lines of the form name=value (split at the first '='). Lines without '=', with an
    // empty name or an empty value hold no entry and are skipped, as is a name that already came
    // earlier: lookups find the first entry of a name, so that is the one kept.
    static NameValueList FromText(const QString& text);

    // Same entries in the same order, names and values compared exactly.
    bool operator==(const NameValueList& other) const = default;

private:
    struct Entry {
        QString name;
        QString value;
        bool operator==(const Entry&) const = default;
    };
    QList<Entry> entries_;
};

// The trimmed value of the first name=value parameter of that name (without regard to
// case); empty when there is none.
QString CmdLineParamValue(const QStringList& params, const QString& name);

} // namespace tarnwell

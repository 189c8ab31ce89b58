#include "access/SqlParams.h"

#include "access/SqlLexer.h"

#include <QHash>

namespace tarnwell::access {

namespace {

// A reference made of a one-character symbol directly followed by a name: ":name" or "&name".
// Doubled symbols ("::", "&&") are not references.
struct Reference {
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Name;
};

// A macro's name is a name; "&4" or "& b" is the operator "&" and never a macro.
template <typename Visit> void ForEachReference(const QString& sql, QChar symbol, Visit visit) {
    const bool numbersAreNames = symbol == QLatin1Char(':');
    const QList<SqlToken> tokens = SqlLexer::Tokenize(sql, false, SqlQuotes::Oracle);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.Kind != SqlTokenKind::Symbol || sql[token.Start] != symbol) {
            continue;
        }
        const bool doubledBefore = i > 0 && tokens[i - 1].Kind == SqlTokenKind::Symbol &&
                                   sql[tokens[i - 1].Start] == symbol;
        if (doubledBefore || i + 1 >= tokens.size()) {
            continue;
        }
        const SqlToken& name = tokens[i + 1];
        if (name.Kind == SqlTokenKind::Symbol && sql[name.Start] == symbol) {
            ++i; // skip the second of a doubled symbol
            continue;
        }
        if (name.Kind != SqlTokenKind::Identifier &&
            !(numbersAreNames && name.Kind == SqlTokenKind::Number)) {
            continue;
        }
        visit(Reference{token.Start, name.End() - token.Start, sql.mid(name.Start, name.Length)});
        ++i;
    }
}

// The distinct names in order, found through a hash so that a statement of many thousand
// parameters (a multi-row insert) is read in linear time.
class NameSet {
public:
    explicit NameSet(QStringList& names) : names_(names) {}

    // The place of the name, added when new.
    int AddOnce(const QString& name) {
        const QString key = name.toCaseFolded();
        if (const auto at = places_.constFind(key); at != places_.cend()) {
            return *at;
        }
        const int place = static_cast<int>(names_.size());
        places_.insert(key, place);
        names_.append(name);
        return place;
    }

private:
    QStringList& names_;
    QHash<QString, int> places_;
};

} // namespace

SqlParamText SqlParams::Parse(const QString& sql) {
    SqlParamText result;
    NameSet names(result.Names);
    qsizetype copied = 0;
    ForEachReference(sql, QLatin1Char(':'), [&](const Reference& reference) {
        result.Sql += QStringView(sql).mid(copied, reference.Start - copied);
        result.Sql += QLatin1Char('?');
        copied = reference.Start + reference.Length;
        result.MarkerNames.append(reference.Name);
        result.MarkerIndexes.append(names.AddOnce(reference.Name));
    });
    result.Sql += QStringView(sql).mid(copied);
    return result;
}

QStringList SqlParams::MacroNames(const QString& sql) {
    QStringList names;
    NameSet found(names);
    ForEachReference(sql, QLatin1Char('&'),
                     [&](const Reference& reference) { found.AddOnce(reference.Name); });
    return names;
}

QString SqlParams::ExpandMacros(const QString& sql, const QList<QPair<QString, QString>>& values) {
    QString result;
    qsizetype copied = 0;
    ForEachReference(sql, QLatin1Char('&'), [&](const Reference& reference) {
        for (const auto& [name, value] : values) {
            if (name.compare(reference.Name, Qt::CaseInsensitive) == 0) {
                result += QStringView(sql).mid(copied, reference.Start - copied);
                result += value;
                copied = reference.Start + reference.Length;
                return;
            }
        }
        // No value was given: the text stays as written ("a&b" is an operator to the database).
    });
    result += QStringView(sql).mid(copied);
    return result;
}

} // namespace tarnwell::access

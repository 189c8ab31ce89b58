/*
 * Lists the aliases in a tnsnames.ora text by running the SQL lexer over it and tracking
 * parenthesis depth. Tokens at depth 0 build the current name, and an "=" at depth 0 closes it.
 */
#include "db/TnsNames.h"

#include "access/SqlLexer.h"
#include "base/TextFile.h"

namespace tarnwell {

QStringList ParseTnsNames(const QString& text) {
    QStringList lines = SplitLines(text);
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(u'#'); });
    const QString content = lines.join(u'\n');

    QStringList names;
    QString name;
    int depth = 0;
    QStringView previous;
    const QList<access::SqlToken> tokens = access::SqlLexer::Tokenize(content, true);
    for (const access::SqlToken& token : tokens) {
        const QStringView word = QStringView(content).mid(token.Start, token.Length);
        // The hyphen is matched by its text, so names like sales-db stay whole.
        const bool namePart = token.Kind == access::SqlTokenKind::Identifier ||
                              token.Kind == access::SqlTokenKind::Number || word == u"-";
        if (depth == 0 && namePart) {
            // For sales-db.example.com, the parts build "sales-db", then ".example" and ".com";
            // ORCL.WORLD gives ORCL.
            if (previous == u".") {
                // The default domain of old client configurations is not part of the alias.
                if (word.compare(u"WORLD", Qt::CaseInsensitive) != 0) {
                    name += u'.' + word.toString();
                }
            } else {
                name += word;
            }
        }
        if (word == u"(") {
            ++depth;
        } else if (word == u")") {
            --depth;
        } else if (word == u"=" && depth == 0) {
            // Only an "=" at depth 0 ends a name; those inside descriptors come at depth 1 or
            // more.
            names.append(name);
            name.clear();
        }
        previous = word;
    }
    return names;
}

} // namespace tarnwell

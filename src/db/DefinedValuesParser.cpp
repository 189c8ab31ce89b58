/*
 * Handles DEFINE lines in script text. Collect gathers name=value pairs from them, Substitute
 * replaces &&name references by the collected values, and WithoutDefinitionLines blanks the DEFINE
 * lines. Substitute returns text unchanged until Collect has found something.
 */
#include "db/DefinedValuesParser.h"

namespace tarnwell {

namespace {

// Words as a command line is split: blanks separate, double quotes group and are removed.
QStringList CommandLineWords(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : text) {
        // A quote toggles grouping and starts a word, so an empty pair of quotes gives an empty
        // word.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}

} // namespace

TDefinedValuesParser::TDefinedValuesParser()
    : definePattern_(QStringLiteral("DEFINE.*")),
      referencePattern_(QStringLiteral("&&([\\d|\\w]+)")) {}

void TDefinedValuesParser::Collect(const QStringList& lines) {
    // Each call replaces what an earlier call collected.
    definitions_.Clear();
    for (const QString& line : lines) {
        auto matches = definePattern_.globalMatch(line);
        while (matches.hasNext()) {
            QString text = matches.next().captured(0);
            // Any number of blanks around "=", so "a  =  b" is one word too.
            while (text.contains(QLatin1String(" =")) || text.contains(QLatin1String("= "))) {
                text.replace(QLatin1String(" ="), QLatin1String("="));
                text.replace(QLatin1String("= "), QLatin1String("="));
            }
            const QStringList words = CommandLineWords(text);
            // Word 0 is DEFINE itself, and a word with "=" at index 0 is skipped. Example: DEFINE
            // a = "x y" becomes DEFINE a="x y", which defines a as x y.
            for (qsizetype i = 1; i < words.size(); ++i) {
                const qsizetype equals = words[i].indexOf(QLatin1Char('='));
                if (equals > 0) {
                    definitions_.SetValue(words[i].left(equals), words[i].mid(equals + 1));
                }
            }
        }
    }
}

QString TDefinedValuesParser::Substitute(const QString& text) const {
    if (definitions_.Count() == 0) {
        return text;
    }
    QString result;
    qsizetype done = 0;
    auto matches = referencePattern_.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype index = definitions_.IndexOfName(match.captured(1));
        // An unknown name stays in place because done does not move, so its text is copied with
        // the next span. With a=1, "x&&a y&&b" gives "x1 y&&b".
        if (index < 0) {
            continue;
        }
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += definitions_.ValueAt(index);
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

QString TDefinedValuesParser::WithoutDefinitionLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        // "DEFINED" does not match. The line is emptied rather than removed, which keeps a
        // trailing "\r" and the line count.
        if (trimmed.startsWith(QLatin1String("DEFINE")) &&
            (trimmed.size() == 6 || trimmed.at(6).isSpace())) {
            line = line.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarnwell

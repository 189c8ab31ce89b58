#pragma once

#include "base/NameValueList.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tarnwell {

// The substitution variables of the SQL window: a line "DEFINE name = value" defines a value
// that every "&&name" of the script stands for.
class TDefinedValuesParser {
public:
    TDefinedValuesParser();

    // Every match of "DEFINE.*" (in upper case, anywhere in a line) gives name=value definitions:
    // blanks around "=" are removed, the text is split into words as a command line is (blanks
    // separate, double quotes group and are removed), and every word after the first is one
    // definition. Earlier definitions are forgotten.
    void Collect(const QStringList& lines);
    // Every "&&name" whose name is defined (case ignored) replaced by its value; other "&&"
    // references stay as they are.
    QString Substitute(const QString& text) const;
    // The text with every line that starts with "DEFINE" (after blanks) left empty, so the
    // definitions are not sent to the database and line numbers stay.
    static QString WithoutDefinitionLines(const QString& text);

    const NameValueList& Definitions() const { return definitions_; }

private:
    NameValueList definitions_;
    QRegularExpression definePattern_;
    QRegularExpression referencePattern_;
};

} // namespace tarnwell

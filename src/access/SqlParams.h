#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell::access {

// Statement text with named parameters ":name" turned into the positional markers "?" that
// drivers take. Quoted texts and names, comments, "::" casts and ":=" are left alone; a name may
// occur several times, each occurrence becomes a marker of its own.
struct SqlParamText {
    QString Sql;              // the text with every :name replaced by ?
    QStringList MarkerNames;  // the parameter of each marker, in marker order
    QStringList Names;        // each parameter once, in order of first occurrence (case ignored)
    QList<int> MarkerIndexes; // the place in Names of each marker's parameter
};

class SqlParams {
public:
    static SqlParamText Parse(const QString& sql);

    // Macros are "&name" outside quotes and comments, name starting with a letter or "_" ("&&"
    // and "&4" are not macros): the distinct names in order of first occurrence (case ignored),
    // and the text with each macro that has a value replaced by it. A macro without a value
    // stays as written, so "&" used as an operator reaches the database unchanged.
    static QStringList MacroNames(const QString& sql);
    static QString ExpandMacros(const QString& sql, const QList<QPair<QString, QString>>& values);
};

} // namespace tarnwell::access

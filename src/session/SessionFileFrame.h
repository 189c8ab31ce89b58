#pragma once

#include <QString>

namespace tarnwell {

// The section all option blocks of a session write into.
inline const QString LoadSectionName = QStringLiteral("Load");
// The section used when a session has no section name.
inline const QString ConvertSectionName = QStringLiteral("Convert");
// The sections holding the logon settings of the source and the target database.
inline const QString SourceDBSectionName = QStringLiteral("SourceDB");
inline const QString TargetDBSectionName = QStringLiteral("TargetDB");

// The section name of a session file: "Load", "Unload", "Import", "Export" or "Convert", the first
// whose bracketed name occurs anywhere in the file's text (in that order, without regard to case).
// Empty when none occurs or the file cannot be read.
QString DetectSection(const QString& fileName);

// Session-file values never hold line breaks: every CR LF pair is stored as "{<br>}".
QString EncodeLineBreaks(const QString& text);
QString DecodeLineBreaks(const QString& text);

} // namespace tarnwell

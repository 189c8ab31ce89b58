#pragma once

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarnwell::test {

// The entries of a log file with their "[yyyy-mm-dd hh:mm:ss:zzz] " heads removed. A line
// without a head continues the entry before it (joined with CR LF); a first line without one,
// or a last line without CR LF, is returned as "<malformed> " + the line, so a comparison
// shows it.
QStringList ReadLogLines(const QString& fileName);

QByteArray ReadBytes(const QString& fileName);

// A port of 127.0.0.1 nobody listens on right now (the system's choice for port 0); 0 when
// none could be had.
int FreeLoopbackPort();
void WriteBytes(const QString& fileName, const QByteArray& bytes);

// Runs the tarnwell executable as a scheduled job would: no display, settings and data in
// folders below home. Returns its exit code (-1 when it did not end within a minute, -2 when
// it crashed); its standard error goes to stdErr when given.
int RunTarnwell(const QStringList& args, const QString& home, QString* stdErr = nullptr);

} // namespace tarnwell::test

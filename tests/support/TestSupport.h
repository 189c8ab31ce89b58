#pragma once

#include "base/Exception.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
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
// it crashed); its standard error goes to stdErr and its standard output to stdOut when given.
int RunTarnwell(const QStringList& args, const QString& home, QString* stdErr = nullptr,
                QString* stdOut = nullptr);

// Whether a test that cannot have what it needs (a PostgreSQL or SSH server, a driver, free
// ports) may skip: only when the environment variable TARNWELL_ALLOW_SKIP is 1.
bool SkipAllowed();

// The message of the exception the call raises; empty when it raises none.
template <class F> QString ErrorOf(F&& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace tarnwell::test

// Ends the test for want of something it needs: a failure, so a suite never passes by skipping,
// or a skip when the developer asked for it by TARNWELL_ALLOW_SKIP=1. Stream the reason after
// it, as after GTEST_SKIP().
#define TARNWELL_SKIP_OR_FAIL()                                                                    \
    return ::testing::internal::AssertHelper(                                                      \
               ::tarnwell::test::SkipAllowed() ? ::testing::TestPartResult::kSkip                  \
                                               : ::testing::TestPartResult::kFatalFailure,         \
               __FILE__, __LINE__, "cannot run (TARNWELL_ALLOW_SKIP=1 lets it skip)") =            \
               ::testing::Message()

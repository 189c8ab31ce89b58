#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Runs the tarnwell executable as a scheduled job would: no display, private settings.
class CommandLineTest : public ::testing::Test {
protected:
    int Run(const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TARNWELL_EXE), args);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tarnwell did not end";
            return -1;
        }
        stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString stdErr;
};

TEST_F(CommandLineTest, LogFileOnlyReportsTheMissingLogonAndFails) {
    EXPECT_EQ(Run({u"logfile="_s + Path(u"x.log"_s)}), 1);
    const QByteArray bytes = test::ReadBytes(Path(u"x.log"_s));
    EXPECT_TRUE(
        QRegularExpression(
            u"^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] \\[error\\]\\tCan not "
            "logon Source DB, no cmd params, no ini values\\.\\r\\n$"_s)
            .match(QString::fromUtf8(bytes))
            .hasMatch())
        << bytes.toStdString();
}

TEST_F(CommandLineTest, AnyParameterTakesTheCommandLinePathWithoutADisplay) {
    // Without a display a window could not open; the run must end on its own.
    EXPECT_EQ(Run({u"not-a-known-key"_s}), 1);
    EXPECT_FALSE(stdErr.contains(u"display"_s, Qt::CaseInsensitive)) << stdErr.toStdString();
}

TEST_F(CommandLineTest, UnwritableLogFileIsReportedOnStandardError) {
    EXPECT_EQ(Run({u"logfile="_s + Path(u"missing/x.log"_s)}), 1);
    EXPECT_TRUE(stdErr.contains(u"I/O error 2"_s)) << stdErr.toStdString();
}

} // namespace
} // namespace tarnwell

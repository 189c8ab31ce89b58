#include <QCoreApplication>
#ifdef TARNWELL_TEST_GUI
#include <QApplication>
#endif
#include <cstdlib>
#include <gtest/gtest.h>
#include <QTemporaryDir>

// Every test process gets private settings and data folders, so no test reads or writes the
// user's own files and tests do not see each other's leftovers.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    const QByteArray root = home.path().toLocal8Bit();
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("HOME", root.constData(), 1);
    // No session bus: remembered passwords never reach the desktop's keyring of whoever runs the
    // tests. Tests of the keyring start buses of their own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").constData(), 1);
#ifdef TARNWELL_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

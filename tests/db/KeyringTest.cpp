#include "db/Keyring.h"

#include "base/MyIniFile.h"
#include "base/SettingsStore.h"
#include "db/LogonTestSupport.h"
#include "db/OracleDBLogonOption.h"
#include "db/PasswordCipher.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::FillCommonFields;
using test::LogonRegistryTest;
using test::TScopedEnv;

const QString kKey = u"Software\\Bramlock\\OracleList\\scott@dbhost"_s;

// Two session buses of this process's own: one with a Secret Service on it (a keyring unlocked
// with a fixed pass phrase, in a folder of the test's home) and one without. Started once, they
// end with the process: the shell that started them waits on its input, which only this process
// holds, and stops them when that closes. Stopping them earlier would end this process, since
// the keyring library's connection to its bus ends the process when the bus goes away.
struct TestBuses {
    QString withKeyring;
    QString withoutKeyring;
    QString error;
};

// The buses start nothing on demand, so a bus without a keyring stays without one.
const char* const kBusConfig = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

const char* const kBusScript = R"sh(set -eu
cd "$1"
dbus-daemon --config-file=bus.conf --fork --print-address=3 --print-pid=4 \
    3>bare.address 4>bare.pid </dev/null >/dev/null
dbus-daemon --config-file=bus.conf --fork --print-address=3 --print-pid=4 \
    3>keyring.address 4>keyring.pid </dev/null >/dev/null
# Read now: the test's home, this folder with it, is gone before the process ends.
pids="$(cat bare.pid keyring.pid)"
printf 'test' | DBUS_SESSION_BUS_ADDRESS="$(cat keyring.address)" XDG_DATA_HOME="$1/data" \
    XDG_RUNTIME_DIR="$1/run" gnome-keyring-daemon --unlock --components=secrets \
    >/dev/null 2>keyring.log
cat keyring.address bare.address
read -r _ || true
# The keyring daemon ends with its bus.
kill $pids
)sh";

const TestBuses& Buses() {
    static QProcess* shell = nullptr;
    static const TestBuses buses = [] {
        TestBuses started;
        const QString dir = QDir::home().filePath(u"buses"_s);
        QDir().mkpath(dir + u"/data"_s);
        QDir().mkpath(dir + u"/run"_s);
        QFile::setPermissions(dir + u"/run"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(dir + u"/bus.conf"_s);
        if (!config.open(QIODevice::WriteOnly) || config.write(kBusConfig) < 0) {
            started.error = u"cannot write "_s + config.fileName();
            return started;
        }
        config.close();
        shell = new QProcess;
        shell->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        shell->start(u"sh"_s, {u"-c"_s, QString::fromUtf8(kBusScript), u"sh"_s, dir});
        QStringList lines;
        while (lines.size() < 2 && (shell->canReadLine() || shell->waitForReadyRead(30000))) {
            while (lines.size() < 2 && shell->canReadLine()) {
                lines.append(QString::fromUtf8(shell->readLine()).trimmed());
            }
        }
        if (lines.size() < 2) {
            QFile log(dir + u"/keyring.log"_s);
            static_cast<void>(log.open(QIODevice::ReadOnly));
            started.error = u"the session buses did not start: "_s +
                            QString::fromUtf8(shell->readAllStandardError() + log.readAll());
            return started;
        }
        started.withKeyring = lines[0];
        started.withoutKeyring = lines[1];
        // The keyring daemon's parent returns before its name on the bus is surely taken.
        TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", started.withKeyring);
        const QDeadlineTimer deadline(30000);
        while (!Keyring::Available() && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        if (!Keyring::Available()) {
            started.error = u"no Secret Service on the test's bus"_s;
        }
        return started;
    }();
    return buses;
}

class KeyringTest : public LogonRegistryTest {
protected:
    static TOracleDBLogonOption Remembered(bool savePassword) {
        TOracleDBLogonOption option;
        FillCommonFields(option);
        option.SetSavePassword(savePassword);
        option.SSHOption().SetSavePassword(savePassword);
        option.SaveToRegistry(u"scott@dbhost"_s);
        return option;
    }

    static TOracleDBLogonOption Loaded() {
        TOracleDBLogonOption loaded;
        loaded.LoadFromRegistry(u"scott@dbhost"_s);
        return loaded;
    }
};

TEST_F(KeyringTest, WithoutSecretServicePasswordsAreEncipheredInTheSettings) {
    const TestBuses& buses = Buses();
    ASSERT_EQ(buses.error, QString());
    struct Case {
        const char* name;
        std::optional<QString> address;
    };
    const Case cases[] = {
        {"no bus named", std::nullopt},
        {"a bus that is not there", u"unix:path="_s + QDir::home().filePath(u"none"_s)},
        {"a bus without a Secret Service", buses.withoutKeyring},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", c.address);
        EXPECT_FALSE(Keyring::Available());
        const TOracleDBLogonOption option = Remembered(true);

        const SettingsStore registry;
        EXPECT_EQ(registry.ReadInteger(kKey, u"PasswordEncrypted"_s, -1), 1);
        EXPECT_EQ(registry.ReadString(kKey, u"Password"_s), EncryptPassword(option.Password()));
        EXPECT_EQ(registry.ReadString(kKey, u"SSHPassword"_s),
                  EncryptPassword(option.SSHOption().Password()));
        const TOracleDBLogonOption loaded = Loaded();
        EXPECT_EQ(loaded.Password(), option.Password());
        EXPECT_EQ(loaded.SSHOption().Password(), option.SSHOption().Password());
    }
}

TEST_F(KeyringTest, RunningSecretServiceKeepsRememberedPasswords) {
    const TestBuses& buses = Buses();
    ASSERT_EQ(buses.error, QString());
    TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", buses.withKeyring);
    const TOracleDBLogonOption option = Remembered(true);

    // The flags say "enciphered" as before; the values are empty, with no cipher text left.
    const SettingsStore registry;
    EXPECT_EQ(registry.ReadInteger(kKey, u"PasswordEncrypted"_s, -1), 1);
    EXPECT_EQ(registry.ReadString(kKey, u"Password"_s, u"missing"_s), QString());
    EXPECT_EQ(registry.ReadInteger(kKey, u"SSHPasswordEncrypted"_s, -1), 1);
    EXPECT_EQ(registry.ReadString(kKey, u"SSHPassword"_s, u"missing"_s), QString());
    EXPECT_EQ(Keyring::Read(kKey + u"\\Password"_s), option.Password());
    EXPECT_EQ(Keyring::Read(kKey + u"\\SSHPassword"_s), option.SSHOption().Password());
    TOracleDBLogonOption loaded = Loaded();
    EXPECT_EQ(loaded.Password(), option.Password());
    EXPECT_EQ(loaded.SSHOption().Password(), option.SSHOption().Password());

    // A session file is written as without a keyring.
    const QString file = QDir::home().filePath(u"keyring-session.ini"_s);
    loaded.SaveToIni(file, u"SourceDB"_s);
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString(u"SourceDB"_s, u"Password"_s, QString()),
              EncryptPassword(option.Password()));

    // A password no longer remembered leaves the keyring too.
    Remembered(false);
    EXPECT_EQ(Keyring::Read(kKey + u"\\Password"_s), std::nullopt);
    EXPECT_EQ(Keyring::Read(kKey + u"\\SSHPassword"_s), std::nullopt);
    EXPECT_EQ(Loaded().Password(), QString());
}

TEST_F(KeyringTest, CipherTextWrittenWithoutKeyringStillReadsWhenOneRuns) {
    const TestBuses& buses = Buses();
    ASSERT_EQ(buses.error, QString());
    const TOracleDBLogonOption option = Remembered(true);
    TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", buses.withKeyring);
    EXPECT_EQ(Loaded().Password(), option.Password());
    EXPECT_EQ(Keyring::Read(kKey + u"\\Password"_s), std::nullopt);
}

} // namespace
} // namespace tarnwell

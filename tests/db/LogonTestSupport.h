#pragma once

#include "base/SettingsStore.h"
#include "base/TextHelpers.h"
#include "db/LogonOption.h"

#include <gtest/gtest.h>
#include <optional>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tarnwell::test {

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::optional<QString>& value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt) {
        Set(value ? std::optional<QByteArray>(value->toLocal8Bit()) : std::nullopt);
    }
    ~TScopedEnv() { Set(old_); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }

    const char* name_;
    std::optional<QByteArray> old_;
};

// Tests that touch the remembered logons start and end with empty list keys.
class LogonRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() {
        SettingsStore registry;
        for (const char* key :
             {"Software\\Bramlock\\OracleList", "Software\\Bramlock\\DB2List",
              "Software\\Bramlock\\SqliteList", "Software\\Bramlock\\PostgresList"}) {
            registry.DeleteKey(QLatin1String(key));
        }
    }
};

// The fields every database logon option has, as name=value lines for readable comparisons.
inline QStringList CommonFields(const TDBLogonOption& option) {
    const TSSHConnectionOption& ssh = option.SSHOption();
    return {
        QStringLiteral("Username=") + option.Username(),
        QStringLiteral("Password=") + option.Password(),
        QStringLiteral("SavePassword=") + BoolText(option.SavePassword()),
        QStringLiteral("UseUnicode=") + option.UseUnicode(),
        QStringLiteral("UseSSH=") + BoolText(option.UseSSH()),
        QStringLiteral("SSHHost=") + ssh.Host(),
        QStringLiteral("SSHPort=") + QString::number(ssh.Port()),
        QStringLiteral("SSHUserName=") + ssh.UserName(),
        QStringLiteral("SSHSavePassword=") + BoolText(ssh.SavePassword()),
        QStringLiteral("SSHPassword=") + ssh.Password(),
    };
}

// The name=value parameters of a command-line text made of ' name="value"' items.
inline QStringList CmdLineParams(const QString& text) {
    static const QRegularExpression item(QStringLiteral(" (\\w+)=\"([^\"]*)\""));
    QStringList params;
    qsizetype consumed = 0;
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        EXPECT_EQ(match.capturedStart(), consumed) << text.toStdString();
        consumed = match.capturedEnd();
        params.append(match.captured(1) + QLatin1Char('=') + match.captured(2));
    }
    EXPECT_EQ(consumed, text.size()) << text.toStdString();
    return params;
}

// Loads a logon saved under the name back from the registry, saves that copy into a section of
// the file and loads it back from there: both copies must hold every field of the saved option.
template <class Option, class Fields>
void ExpectRegistryAndIniCopiesEqual(const Option& saved, const QString& name, const QString& file,
                                     const QString& section, Fields fields) {
    Option fromRegistry;
    fromRegistry.LoadFromRegistry(name);
    EXPECT_EQ(fields(fromRegistry), fields(saved));
    fromRegistry.SaveToIni(file, section);
    Option fromIni;
    fromIni.LoadFromIni(file, section);
    EXPECT_EQ(fields(fromIni), fields(saved));
}

// Fills the common fields with values that differ from every default.
inline void FillCommonFields(TDBLogonOption& option) {
    option.SetUsername(QStringLiteral("scott"));
    option.SetPassword(QStringLiteral("tiger 9 chars"));
    option.SetSavePassword(true);
    option.SetUseUnicode(QStringLiteral("True"));
    option.SetUseSSH(true);
    TSSHConnectionOption& ssh = option.SSHOption();
    ssh.SetHost(QStringLiteral("gateway.example.com"));
    ssh.SetPort(2222);
    ssh.SetUserName(QStringLiteral("tunnel"));
    ssh.SetSavePassword(true);
    ssh.SetPassword(QStringLiteral("ssh-secret"));
}

} // namespace tarnwell::test

#include "db/Keyring.h"

#include <atomic>
#include <memory>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#include <QTimer>

namespace tarnwell {

namespace {

const QString kService = QStringLiteral("Tarnwell");
const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");
// Long enough for an unlocked keyring on a busy machine, short enough for a logon to go on.
constexpr int kTimeoutMs = 5000;

// Only the first trouble of a run is logged: one cause is enough to know.
void WarnOnce(const QString& what) {
    static std::atomic<bool> warned = false;
    if (!warned.exchange(true)) {
        qWarning("Keyring: %s", qUtf8Printable(what));
    }
}

// The trouble of a keyring that did not take or give a password.
QString FallbackWarning(const QString& what) {
    return what + QStringLiteral("; passwords are kept enciphered in the settings instead");
}

// Runs the job to its end or the timeout. A job that is still running when the time is up is
// left to delete itself when it ends, since its keyring call may still answer into it.
bool Run(std::unique_ptr<QKeychain::Job>& job) {
    job->setAutoDelete(false);
    // The library's fallback writes the secret as plain text into a settings file.
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        job->disconnect(&loop);
        job->setAutoDelete(true);
        static_cast<void>(job.release());
        WarnOnce(FallbackWarning(QStringLiteral("no answer within %1 s").arg(kTimeoutMs / 1000)));
        return false;
    }
    return true;
}

} // namespace

bool Keyring::Available() {
    // A connection of its own to the bus the environment names now: the shared session bus
    // connection, like the D-Bus library's own record of the address, would keep the bus first
    // met, gone or not.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        return false;
    }
    const QString name = QStringLiteral("tarnwell_keyring_probe");
    bool running = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        running = bus.isConnected() && bus.interface() != nullptr &&
                  bus.interface()->isServiceRegistered(kSecretServiceName).value();
    }
    QDBusConnection::disconnectFromBus(name);
    return running;
}

std::optional<QString> Keyring::Read(const QString& key) {
    if (!Available()) {
        return std::nullopt;
    }
    auto* read = new QKeychain::ReadPasswordJob(kService);
    std::unique_ptr<QKeychain::Job> job(read);
    job->setKey(key);
    if (!Run(job)) {
        return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        if (job->error() != QKeychain::EntryNotFound) {
            WarnOnce(FallbackWarning(job->errorString()));
        }
        return std::nullopt;
    }
    return read->textData();
}

bool Keyring::Write(const QString& key, const QString& secret) {
    if (!Available()) {
        WarnOnce(FallbackWarning(QStringLiteral("no Secret Service runs on the session bus")));
        return false;
    }
    auto* write = new QKeychain::WritePasswordJob(kService);
    std::unique_ptr<QKeychain::Job> job(write);
    job->setKey(key);
    write->setTextData(secret);
    if (!Run(job)) {
        return false;
    }
    if (job->error() != QKeychain::NoError) {
        WarnOnce(FallbackWarning(job->errorString()));
        return false;
    }
    return true;
}

void Keyring::Remove(const QString& key) {
    if (!Available()) {
        return;
    }
    std::unique_ptr<QKeychain::Job> job(new QKeychain::DeletePasswordJob(kService));
    job->setKey(key);
    // A missing entry is what is wanted. Another failure leaves the entry, which a logon whose
    // password is no longer kept would still find, so it is not passed over in silence.
    if (Run(job) && job->error() != QKeychain::NoError &&
        job->error() != QKeychain::EntryNotFound) {
        WarnOnce(QStringLiteral("a password no longer remembered stays in the keyring: ") +
                 job->errorString());
    }
}

} // namespace tarnwell

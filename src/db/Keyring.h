#pragma once

#include <optional>
#include <QString>

namespace tarnwell {

// The desktop's keyring (a Secret Service on the session bus), where remembered passwords are
// kept when one is running. Every call waits for the keyring a bounded time, so a keyring that
// hangs makes a call fail instead of freezing a logon; a failure falls back to the caller's own
// store, and the first one is logged as a warning.
class Keyring {
public:
    // True when a Secret Service owns its name on the session bus. A service that the bus could
    // only start on demand does not count: it might wait on a prompt nobody answers.
    static bool Available();
    // The secret stored under the key, or nullopt when there is none or no keyring answers.
    static std::optional<QString> Read(const QString& key);
    // False when no keyring took the secret.
    static bool Write(const QString& key, const QString& secret);
    // Removes the key's secret, if a keyring runs and holds one.
    static void Remove(const QString& key);
};

} // namespace tarnwell

#pragma once

#include <functional>
#include <libssh/libssh.h>
#include <QString>

namespace tarnwell {

// What a server showed of itself when its key is not in the known-hosts file yet.
struct SshServerKey {
    QString KeyName;     // the name the key is stored under: the SSH host
    QString Fingerprint; // "SHA256:" and the digest in base64, as ssh-keygen -l shows it
    int Bits = 0;
    QString KnownHostsFile;
};

// Asked once per unknown server key; true accepts and stores the key.
using SshServerKeyConfirm = std::function<bool(const SshServerKey& key)>;

// The question the window asks about an unknown server key.
QString ServerKeyQuestion(const SshServerKey& key);

// The size of a key in bits: the modulus for RSA and DSA, the curve for the others.
int SSHKeyBits(ssh_key key);

// The accepted server keys, one known-hosts file in the application data folder. The system's
// and the user's OpenSSH files are not consulted: only keys accepted here are trusted.
class SshKnownHosts {
public:
    static QString FileName();

    // Points a session that is not connected yet at the file.
    static void UseFor(ssh_session session);

    // Checks the key of a connected session against the file. A known key passes; an unknown
    // key is offered to confirm (stored when it says yes); a changed key, an unknown key that
    // is not confirmed and an unknown key without anyone to ask all raise an error.
    static void Verify(ssh_session session, const QString& host,
                       const SshServerKeyConfirm& confirm);
};

} // namespace tarnwell

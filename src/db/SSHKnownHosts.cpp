/*
 * Checks an SSH server's host key against the application's own known-hosts file and describes an
 * unknown key so the user can judge it. UseFor points a session at that file before it connects.
 * Verify runs once the session is connected: it returns, stores a key that the confirm callback
 * accepts, or throws. To describe a key, DescribeServerKey takes its SHA-256 fingerprint from
 * libssh and its size from SSHKeyBits. For RSA and DSA keys, SSHKeyBits decodes the base64 public
 * key blob with KeyBlobReader and measures one mpint with MpintBits.
 */
#include "db/SSHKnownHosts.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "db/SSHHandles.h"

#include <QByteArray>
#include <QFile>

namespace tarnwell {

namespace {

// Reads the SSH wire format of a public key (RFC 4253): length-prefixed strings and mpints.
class KeyBlobReader {
public:
    // Owns its copy of the decoded blob; pos_ starts at the front and only ever moves forward.
    explicit KeyBlobReader(QByteArray blob) : blob_(std::move(blob)) {}

    // The next length-prefixed field; empty at the end or when the blob is short.
    QByteArray Next() {
        // Fewer than four bytes left cannot hold a length, so the reader jumps to the end, which
        // makes every later call return empty too.
        if (pos_ + 4 > blob_.size()) {
            pos_ = blob_.size();
            return {};
        }
        const auto* p = reinterpret_cast<const unsigned char*>(blob_.constData() + pos_);
        // The length is a big-endian 32-bit number: for a blob starting 00 00 00 07 "ssh-rsa", the
        // field is those seven bytes and pos_ ends at 11.
        const qsizetype length = (qsizetype(p[0]) << 24) | (qsizetype(p[1]) << 16) |
                                 (qsizetype(p[2]) << 8) | qsizetype(p[3]);
        pos_ += 4;
        // The length is compared with what remains rather than added to pos_, so a length claiming
        // more bytes than the blob holds stops the reader instead of reading past the end.
        if (length > blob_.size() - pos_) {
            pos_ = blob_.size();
            return {};
        }
        QByteArray field = blob_.mid(pos_, length);
        pos_ += length;
        return field;
    }

private:
    QByteArray blob_;
    qsizetype pos_ = 0;
};

// The bit length of a non-negative mpint (big-endian, possibly with leading zero bytes).
int MpintBits(const QByteArray& mpint) {
    // Leading zero bytes carry no bits; a positive mpint whose top bit is set gets one, as in 00
    // 80 ...
    qsizetype first = 0;
    while (first < mpint.size() && mpint[first] == 0) {
        ++first;
    }
    // An empty or all-zero field counts as 0 bits, and so does the empty field a short blob
    // yields.
    if (first == mpint.size()) {
        return 0;
    }
    // Every byte after the first counts 8 bits and the first counts up to its highest set bit: a
    // 257-byte modulus 00 80 ... gives (257-1-1)*8 = 2040, plus 8 for 0x80, which makes 2048.
    int bits = static_cast<int>(mpint.size() - first - 1) * 8;
    for (auto top = static_cast<unsigned char>(mpint[first]); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

// The bits of the n-th mpint after the key type name in the key's wire form.
int BlobMpintBits(ssh_key key, int index) {
    char* base64 = nullptr;
    // An export failure gives 0 bits, the same answer as an unknown key type.
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK) {
        return 0;
    }
    // libssh allocated the text; the holder frees it when the function returns, after the blob has
    // been copied out of it.
    const SshTextPtr owned(base64);
    KeyBlobReader reader(QByteArray::fromBase64(QByteArray(base64)));
    reader.Next(); // the key type name
    QByteArray field;
    // Reading index+1 fields keeps the last one: index 1 for RSA skips e and lands on n.
    for (int i = 0; i <= index; ++i) {
        field = reader.Next();
    }
    return MpintBits(field);
}

QString Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    // A failed hash leaves the fingerprint empty rather than stopping the check.
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) {
        return {};
    }
    const SshTextPtr text(ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length));
    // The raw hash is released as soon as its text form exists; only the text is kept.
    ssh_clean_pubkey_hash(&hash);
    return text ? QString::fromUtf8(text.get()) : QString();
}

SshServerKey DescribeServerKey(ssh_session session, const QString& host) {
    ssh_key received = nullptr;
    // Throws libssh's own message when it recorded one, otherwise the fallback.
    if (ssh_get_server_publickey(session, &received) != SSH_OK) {
        throw Exception(SSHErrorText(session, QStringLiteral("The SSH server sent no key.")));
    }
    // Owned from here, so the key is freed on every path, including an exception from a later
    // step.
    const SshKeyPtr key(received);
    SshServerKey result;
    result.KeyName = host;
    result.Fingerprint = Fingerprint(key.get());
    result.Bits = SSHKeyBits(key.get());
    result.KnownHostsFile = SshKnownHosts::FileName();
    return result;
}

// The line that would trust the session's server key, for the user to add by hand.
QString KnownHostsEntry(ssh_session session) {
    char* entry = nullptr;
    // An export failure gives an empty line, so the message that shows the line still goes out.
    if (ssh_session_export_known_hosts_entry(session, &entry) != SSH_OK) {
        return {};
    }
    const SshTextPtr owned(entry);
    // Trimmed so that no surrounding whitespace ends up inside the error message.
    return QString::fromUtf8(entry).trimmed();
}

} // namespace

// Lines are separated by CR LF; the fingerprint and the bit count come straight from the key
// description.
QString ServerKeyQuestion(const SshServerKey& key) {
    return QStringLiteral("The authenticity of server can not be verified.\r\nFingerprint for the "
                          "key received from server: ") +
           key.Fingerprint + QStringLiteral(".\r\n") + QStringLiteral("Key length: ") +
           QString::number(key.Bits) + QStringLiteral(" bits.\r\n") +
           QStringLiteral("Are you sure you want to continue connecting?");
}

int SSHKeyBits(ssh_key key) {
    // Elliptic-curve and Ed25519 sizes follow from the key type alone; only RSA and DSA need their
    // blob read.
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_RSA:
    case SSH_KEYTYPE_RSA1:
        return BlobMpintBits(key, 1); // e, then the modulus n
    case SSH_KEYTYPE_DSS:
        return BlobMpintBits(key, 0); // p, q, g, y
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ED25519_CERT01:
    case SSH_KEYTYPE_SK_ED25519:
    case SSH_KEYTYPE_SK_ED25519_CERT01:
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_ECDSA_P256_CERT01:
    case SSH_KEYTYPE_SK_ECDSA:
    case SSH_KEYTYPE_SK_ECDSA_CERT01:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
    case SSH_KEYTYPE_ECDSA_P384_CERT01:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
    case SSH_KEYTYPE_ECDSA_P521_CERT01:
        return 521;
    default:
        // Any other key type reports 0 bits.
        return 0;
    }
}

QString SshKnownHosts::FileName() {
    return GetAppDataFolder(ProductFolderName()) + QStringLiteral("ssh_known_hosts");
}

void SshKnownHosts::UseFor(ssh_session session) {
    // Converted with Qt's file name encoding, because libssh takes the path as a byte string.
    const QByteArray file = QFile::encodeName(FileName());
    // Both the user's and the global file name point at ours, so that no other file's keys
    // are trusted.
    if (ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, file.constData()) < 0 ||
        ssh_options_set(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, file.constData()) < 0) {
        throw Exception(SSHErrorText(session, QStringLiteral("Can not set the known hosts file.")));
    }
}

void SshKnownHosts::Verify(ssh_session session, const QString& host,
                           const SshServerKeyConfirm& confirm) {
    // The answer comes from the file names the session holds, so only the application's file
    // counts when UseFor ran before connecting.
    const ssh_known_hosts_e state = ssh_session_is_known_server(session);
    if (state == SSH_KNOWN_HOSTS_OK) {
        return;
    }
    if (state == SSH_KNOWN_HOSTS_ERROR) {
        throw Exception(SSHErrorText(
            session, QStringLiteral("Can not read the known hosts file %1.").arg(FileName())));
    }
    // The key is described before the branches below, so every refusal message and the confirm
    // callback show the same fingerprint; this throws when the server sent no key.
    const SshServerKey key = DescribeServerKey(session, host);
    if (state == SSH_KNOWN_HOSTS_CHANGED || state == SSH_KNOWN_HOSTS_OTHER) {
        // A different key under a known name may be an impostor: never asked, never replaced.
        throw Exception(
            QStringLiteral("The key received from SSH server %1 does not match the key stored for "
                           "it in %2. Fingerprint for the key received from server: %3. The "
                           "connection is refused. If the server's key was changed on purpose, "
                           "remove the server's line from that file and connect again.")
                .arg(host, key.KnownHostsFile, key.Fingerprint));
    }
    // With no callback to ask, the message carries the exact line to add to the file by hand.
    if (!confirm) {
        throw Exception(
            QStringLiteral("The authenticity of SSH server %1 can not be verified: its key is not "
                           "in %2 and there is no one to ask. Fingerprint for the key received "
                           "from server: %3. After checking the fingerprint, add this line to that "
                           "file to trust the key: %4")
                .arg(host, key.KnownHostsFile, key.Fingerprint, KnownHostsEntry(session)));
    }
    // A refusal throws, so the key is stored only after an explicit yes.
    if (!confirm(key)) {
        throw Exception(QStringLiteral("The key of SSH server %1 was not accepted. Fingerprint for "
                                       "the key received from server: %2.")
                            .arg(host, key.Fingerprint));
    }
    // Writes the accepted key into the file set by UseFor, so the next connection to this host
    // passes at the first check.
    if (ssh_session_update_known_hosts(session) != SSH_OK) {
        throw Exception(SSHErrorText(
            session, QStringLiteral("Can not write the known hosts file %1.").arg(FileName())));
    }
}

} // namespace tarnwell

/*
 * Turns passwords into the stored hexadecimal form and back. A pass phrase is digested with MD5
 * into key text, and the first eight characters of that text become the DES key. The password is
 * then enciphered block by block in ECB mode with NUL padding. Decrypting parses the hex,
 * deciphers whole blocks and strips trailing NULs, which is why encrypting refuses a text that
 * ends in one. The one-argument forms take the pass phrase from the settings.
 */
#include "db/PasswordCipher.h"

#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <nettle/des.h>
#include <nettle/md5.h>

namespace tarnwell {

namespace {

// DES works on 8-byte blocks; the same size chunks the password and sets the key length.
constexpr qsizetype kBlockSize = 8;

// Every call builds a fresh schedule: the block functions build one per block, the password
// functions one per password.
des_ctx KeySchedule(const DesBlock& key) {
    des_ctx context;
    // Nettle ignores the parity bits and still builds the schedule of a weak key; its result
    // only reports weakness, which the stored format does not care about.
    static_cast<void>(des_set_key(&context, key.data()));
    return context;
}

// Only the first 8 of the 32 key-text characters are used, each as its character code: key text
// beginning "A1" gives key bytes 0x41, 0x31, and so on, so the key bytes are always ASCII
// hexadecimal digits.
DesBlock KeyBlock(const QString& passPhrase) {
    const QString keyText = PasswordKeyText(passPhrase);
    DesBlock key{};
    for (qsizetype i = 0; i < kBlockSize && i < keyText.size(); ++i) {
        key[static_cast<size_t>(i)] = static_cast<quint8>(keyText[i].unicode() & 0xFF);
    }
    return key;
}

} // namespace

DesBlock DesEncryptBlock(const DesBlock& key, const DesBlock& block) {
    const des_ctx context = KeySchedule(key);
    DesBlock out{};
    des_encrypt(&context, out.size(), out.data(), block.data());
    return out;
}

DesBlock DesDecryptBlock(const DesBlock& key, const DesBlock& block) {
    const des_ctx context = KeySchedule(key);
    DesBlock out{};
    des_decrypt(&context, out.size(), out.data(), block.data());
    return out;
}

QString PasswordKeyText(const QString& passPhrase) {
    // Only n bytes of the 2n-byte UTF-16LE text are digested: that is how stored passwords were
    // always keyed, so it stays.
    QByteArray bytes(passPhrase.size() * 2, '\0');
    // Low byte first, then high byte, as UTF-16LE: "ab" becomes 61 00 62 00, and after the
    // truncation below only 61 00 is digested.
    for (qsizetype i = 0; i < passPhrase.size(); ++i) {
        const char16_t u = passPhrase[i].unicode();
        bytes[2 * i] = static_cast<char>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }
    bytes.truncate(passPhrase.size());

    md5_ctx context;
    md5_init(&context);
    md5_update(&context, static_cast<size_t>(bytes.size()),
               reinterpret_cast<const uint8_t*>(bytes.constData()));
    QByteArray digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    // The 16-byte digest becomes 32 uppercase hexadecimal digits.
    return QString::fromLatin1(digest.toHex().toUpper());
}

// Changing the settings pass phrase changes the key, so texts stored under the old phrase no
// longer decrypt to their passwords.
QString EncryptPassword(const QString& plainText) {
    return EncryptPassword(plainText, AppSettings::PassPhrase());
}

QString DecryptPassword(const QString& cipherText) {
    return DecryptPassword(cipherText, AppSettings::PassPhrase());
}

QString EncryptPassword(const QString& plainText, const QString& passPhrase) {
    // Decrypting strips every trailing NUL to undo the padding, so a password ending in U+0000
    // would come back shorter; it is refused instead.
    if (!plainText.isEmpty() && plainText.back() == QChar(u'\0')) {
        throw Exception(QStringLiteral("Error: the last char is NULL char."));
    }
    const des_ctx context = KeySchedule(KeyBlock(passPhrase));
    QByteArray cipher;
    // Room for whole blocks: 10 characters round up to 16 bytes, two blocks, which become 32 hex
    // digits.
    cipher.reserve((plainText.size() + kBlockSize - 1) / kBlockSize * kBlockSize);
    for (qsizetype start = 0; start < plainText.size(); start += kBlockSize) {
        // NUL padding fills the last block.
        DesBlock block{};
        // For 10 characters the second block starts at 8 and takes 2, leaving 6 NUL bytes of
        // padding.
        const qsizetype count = std::min(kBlockSize, plainText.size() - start);
        for (qsizetype i = 0; i < count; ++i) {
            block[static_cast<size_t>(i)] =
                static_cast<quint8>(plainText[start + i].unicode() & 0xFF);
        }
        DesBlock out{};
        des_encrypt(&context, out.size(), out.data(), block.data());
        cipher.append(reinterpret_cast<const char*>(out.data()), kBlockSize);
    }
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptPassword(const QString& cipherText, const QString& passPhrase) {
    QByteArray bytes;
    bytes.reserve(cipherText.size() / 2);
    // A trailing single digit does not make a byte and is ignored.
    for (qsizetype i = 0; i + 1 < cipherText.size(); i += 2) {
        const int high = HexDigitValue(cipherText[i]);
        const int low = HexDigitValue(cipherText[i + 1]);
        if (high < 0 || low < 0) {
            throw Exception(QStringLiteral("Error: not a Hex String"));
        }
        // Two digits make one byte: "4F" gives 4 * 16 + 15 = 79.
        bytes.append(static_cast<char>(high * 16 + low));
    }

    const des_ctx context = KeySchedule(KeyBlock(passPhrase));
    QString plain;
    plain.reserve(bytes.size());
    // A trailing incomplete block is ignored.
    for (qsizetype start = 0; start + kBlockSize <= bytes.size(); start += kBlockSize) {
        DesBlock out{};
        des_decrypt(&context, out.size(), out.data(),
                    reinterpret_cast<const uint8_t*>(bytes.constData() + start));
        for (const quint8 byte : out) {
            // Each byte becomes the character with that code, U+0000 to U+00FF, matching the low 8
            // bits kept by encryption.
            plain.append(QChar(static_cast<char16_t>(byte)));
        }
    }
    // Removes the NUL padding of the last block; a 16-character password had none.
    while (!plain.isEmpty() && plain.back() == QChar(u'\0')) {
        plain.chop(1);
    }
    return plain;
}

} // namespace tarnwell

#pragma once

#include <array>
#include <QString>
#include <QtGlobal>

namespace tarnwell {

// The stored-password format of remembered logons and session files: single DES (ECB) under a
// key derived from a pass phrase, written as uppercase hexadecimal text. Passwords are 8-bit
// text in this format: a character above U+00FF keeps only its low 8 bits.

using DesBlock = std::array<quint8, 8>;

// One block enciphered or deciphered with single DES. Every 8-byte key is used as DES uses it:
// parity bits are ignored and weak keys are not refused.
DesBlock DesEncryptBlock(const DesBlock& key, const DesBlock& block);
DesBlock DesDecryptBlock(const DesBlock& key, const DesBlock& block);

// The key text: MD5 of the first n bytes of the pass phrase in UTF-16LE (n = its length in
// characters), as 32 uppercase hexadecimal digits.
QString PasswordKeyText(const QString& passPhrase);

// Under the pass phrase of the settings (AppSettings::PassPhrase).
QString EncryptPassword(const QString& plainText);
QString DecryptPassword(const QString& cipherText);

// Under a given pass phrase. Encrypting fails with "Error: the last char is NULL char." for a
// text ending in U+0000; decrypting fails with "Error: not a Hex String" for a character that
// is no hexadecimal digit. The empty text gives the empty text both ways.
QString EncryptPassword(const QString& plainText, const QString& passPhrase);
QString DecryptPassword(const QString& cipherText, const QString& passPhrase);

} // namespace tarnwell

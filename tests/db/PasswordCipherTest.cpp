#include "db/PasswordCipher.h"

#include "base/AppSettings.h"
#include "base/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

DesBlock Block(const char* hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    DesBlock block{};
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<quint8>(bytes.at(static_cast<qsizetype>(i)));
    }
    return block;
}

QByteArray Hex(const DesBlock& block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()),
                      static_cast<qsizetype>(block.size()))
        .toHex()
        .toUpper();
}

// Published known-answer tests of single DES.
TEST(PasswordCipherTest, DesMatchesPublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        // FIPS 81, appendix B: "Now is t".
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        // The classic worked example of the algorithm.
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        // NIST SP 800-17, variable plaintext (under a weak key) and variable key tests.
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        // Parity bits are ignored: these keys differ from two above only in them.
        {"0000000000000000", "8000000000000000", "95F8A5E5DD31D900"},
        {"123556789ABDDEF0", "0123456789ABCDEF", "85E813540F0AB405"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(DesEncryptBlock(Block(c.key), Block(c.plain))), QByteArray(c.cipher))
            << c.key;
        EXPECT_EQ(Hex(DesDecryptBlock(Block(c.key), Block(c.cipher))), QByteArray(c.plain))
            << c.key;
    }
}

TEST(PasswordCipherTest, WeakKeyIsUsedAsItIs) {
    // Enciphering twice under a weak key gives the plain text back; a refused key would not.
    const DesBlock weak = Block("1F1F1F1F0E0E0E0E");
    const DesBlock plain = Block("0123456789ABCDEF");
    const DesBlock once = DesEncryptBlock(weak, plain);
    EXPECT_NE(once, plain);
    EXPECT_EQ(DesEncryptBlock(weak, once), plain);
}

TEST(PasswordCipherTest, KeyTextIsMd5OfTheFirstBytesOfThePassPhrase) {
    // MD5 of the bytes 34 00 30 00 37: only five of the ten UTF-16LE bytes of "40713".
    EXPECT_EQ(PasswordKeyText(u"40713"_s), u"B266E6A74AC1291D693530C438DA1EAA"_s);
    // RFC 1321 test suite: a one-character phrase digests its one low byte, so MD5("a"); the
    // empty phrase digests nothing.
    EXPECT_EQ(PasswordKeyText(u"a"_s), u"0CC175B9C0F1B6A831C399E269772661"_s);
    EXPECT_EQ(PasswordKeyText(QString()), u"D41D8CD98F00B204E9800998ECF8427E"_s);
}

// Cipher texts worked out independently (MD5 and DES of another implementation) under the
// default pass phrase.
TEST(PasswordCipherTest, EncryptsUnderTheDefaultPassPhrase) {
    struct Case {
        QString plain;
        QString cipher;
    };
    const Case cases[] = {
        {u"secret"_s, u"737C4A351700B9B0"_s},
        {u"12345678"_s, u"860C0F2AEE55AC62"_s},
        {u"123456789"_s, u"860C0F2AEE55AC6243FE6C5B62413F74"_s},
        {QStringLiteral("pa") + QChar(u'\0') + QStringLiteral("ss"), u"16E3466CC08546C1"_s},
        {u"\u00e9t\u00e9"_s, u"23B931D1583B67EF"_s},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncryptPassword(c.plain), c.cipher) << c.plain.toStdString();
        EXPECT_EQ(DecryptPassword(c.cipher), c.plain) << c.plain.toStdString();
    }
}

TEST(PasswordCipherTest, CipherLengthFollowsBlocksOfEight) {
    for (int length = 1; length <= 17; ++length) {
        const QString plain(length, u'x');
        const QString cipher = EncryptPassword(plain);
        EXPECT_EQ(cipher.size(), 16 * ((length + 7) / 8)) << length;
        EXPECT_EQ(cipher, cipher.toUpper());
        EXPECT_EQ(DecryptPassword(cipher), plain) << length;
    }
}

TEST(PasswordCipherTest, ReadsWhatOtherWritersMayLeave) {
    const QString cipher = EncryptPassword(u"123456789"_s);
    // Lowercase digits, a trailing odd digit and a trailing incomplete block are all read.
    EXPECT_EQ(DecryptPassword(cipher.toLower()), u"123456789"_s);
    EXPECT_EQ(DecryptPassword(cipher + u"7"_s), u"123456789"_s);
    EXPECT_EQ(DecryptPassword(cipher.left(16) + u"ABCD"_s), u"12345678"_s);
    // A character that is no hexadecimal digit, even in the last pair.
    for (const QString& bad : {cipher.left(30) + u"G0"_s, u"12 4"_s, u"0x12"_s}) {
        try {
            DecryptPassword(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Error: not a Hex String"_s);
        }
    }
}

TEST(PasswordCipherTest, NulCharacters) {
    const QString inside = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(DecryptPassword(EncryptPassword(inside)), inside);
    try {
        EncryptPassword(QStringLiteral("ab") + QChar(u'\0'));
        ADD_FAILURE() << "a trailing NUL was enciphered";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Error: the last char is NULL char."_s);
    }
}

TEST(PasswordCipherTest, CharactersAboveLatin1KeepTheirLowByte) {
    // U+0141 and U+2041 both end in 0x41, "A".
    EXPECT_EQ(DecryptPassword(EncryptPassword(u"\u0141x\u2041"_s)), u"AxA"_s);
    EXPECT_EQ(EncryptPassword(u"\u0141"_s), EncryptPassword(u"A"_s));
}

TEST(PasswordCipherTest, PassPhraseComesFromTheSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"config.ini"_s);
    test::WriteBytes(config, "[Security]\r\nPassPhrase=12345\r\n");

    const QString underDefault = EncryptPassword(u"secret"_s);
    AppSettings::LoadConfig(config);
    const QString underSetting = EncryptPassword(u"secret"_s);
    const QString back = DecryptPassword(underSetting);
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));

    EXPECT_EQ(underSetting, EncryptPassword(u"secret"_s, u"12345"_s));
    EXPECT_NE(underSetting, underDefault);
    EXPECT_EQ(back, u"secret"_s);
    EXPECT_NE(DecryptPassword(underSetting), u"secret"_s);
}

TEST(PasswordCipherTest, AnEmptyPassPhraseInTheSettingsMeansTheDefault) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"config.ini"_s);
    const QString underDefault =
        EncryptPassword(u"secret"_s, QLatin1String(AppSettings::kDefaultPassPhrase));
    const char* const contents[] = {
        "[Security]\r\nPassPhrase=\r\n",
        "[Security]\r\nPassPhrase=   \r\n",
        "[Security]\r\nPassPhrase=\"\"\r\n",
        "[Security]\r\n",
    };
    for (const char* content : contents) {
        test::WriteBytes(config, content);
        AppSettings::LoadConfig(config);
        EXPECT_EQ(AppSettings::PassPhrase(), QLatin1String(AppSettings::kDefaultPassPhrase))
            << content;
        EXPECT_EQ(EncryptPassword(u"secret"_s), underDefault) << content;
        EXPECT_EQ(DecryptPassword(underDefault), u"secret"_s) << content;
    }
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));
}

} // namespace
} // namespace tarnwell

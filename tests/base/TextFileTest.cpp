/*
 * Tests the text file functions. DecodeText picks the encoding from a byte-order mark or, without
 * one, from whether the bytes are valid UTF-8, and otherwise falls back to Windows-1252.
 * EncodeText writes text in a chosen encoding, adding that encoding's mark. ReadTextFile and
 * WriteTextFile apply these to files and report failures as InOutError carrying the errno value.
 * SplitLines splits at any line break, and ReadTextFileJoinedLines, which reads in pieces, must
 * match decoding the whole file, splitting it and joining the lines with CR LF.
 */
#include "base/TextFile.h"

#include "base/Exception.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {

// Prints an encoding by name in failure messages. The enum value is used as the array index, so
// the array order must follow the enumerators.
static void PrintTo(TextEncoding encoding, std::ostream* os) {
    static const char* const Names[] = {"Utf8", "Utf8Bom", "Utf16LE", "Utf16BE", "Windows1252"};
    *os << Names[static_cast<int>(encoding)];
}

namespace {

using test::ReadBytes;
using test::WriteBytes;

struct DecodeCase {
    const char* label;
    QByteArray bytes;
    QString text;
    TextEncoding encoding;
};

// Prints only the label, so a failing case is named without dumping its bytes or text.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.label;
}

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DetectsEncodingAndDecodes) {
    const DecodeCase& c = GetParam();
    // The starting value is one that only the Utf16BE case expects, so if DecodeText never set the
    // out parameter, every other case would fail.
    TextEncoding detected = TextEncoding::Utf16BE;
    EXPECT_EQ(DecodeText(c.bytes, &detected), c.text);
    EXPECT_EQ(detected, c.encoding);
}

// Empty input and plain ASCII both report Utf8. Overlong forms, a sequence cut off at the end and
// an encoded surrogate are not valid UTF-8, so those bytes decode as Windows-1252, and bytes with
// no Windows-1252 character keep their own code point. A UTF-16 file with an odd last byte ends in
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    ::testing::Values(
        DecodeCase{"Empty", QByteArray(), QString(), TextEncoding::Utf8},
        DecodeCase{"Ascii", QByteArrayLiteral("[Load]\r\n"), u"[Load]\r\n"_s, TextEncoding::Utf8},
        DecodeCase{"Utf8", QByteArrayLiteral("caf\xC3\xA9 \xE2\x82\xAC"), u"café €"_s,
                   TextEncoding::Utf8},
        DecodeCase{"Utf8Bom",
                   QByteArrayLiteral("\xEF\xBB\xBF"
                                     "caf\xC3\xA9"),
                   u"café"_s, TextEncoding::Utf8Bom},
        // A second mark after the first one is part of the text.
        DecodeCase{"Utf8DoubleBom", QByteArrayLiteral("\xEF\xBB\xBF\xEF\xBB\xBFx"), u"\uFEFFx"_s,
                   TextEncoding::Utf8Bom},
        DecodeCase{"Utf16LE", QByteArrayLiteral("\xFF\xFE[\x00\xE9\x00\xAC\x20"), u"[é€"_s,
                   TextEncoding::Utf16LE},
        DecodeCase{"Utf16BE", QByteArrayLiteral("\xFE\xFF\x00[\x00\xE9\x20\xAC"), u"[é€"_s,
                   TextEncoding::Utf16BE},
        DecodeCase{"Windows1252Letter", QByteArrayLiteral("caf\xE9"), u"café"_s,
                   TextEncoding::Windows1252},
        DecodeCase{"Windows1252Punctuation", QByteArrayLiteral("\x80 \x93q\x94 \x96\x97 \x85"),
                   u"€ “q” –— …"_s, TextEncoding::Windows1252},
        DecodeCase{"Windows1252Undefined", QByteArrayLiteral("\x81\x8D\x8F\x90\x9D\x9F"),
                   u"\u0081\u008D\u008F\u0090\u009D\u0178"_s, TextEncoding::Windows1252},
        DecodeCase{"OverlongUtf8", QByteArrayLiteral("\xC0\xAF"), u"À¯"_s,
                   TextEncoding::Windows1252},
        // A sequence cut off at the end of the file is not valid UTF-8 either.
        DecodeCase{"TruncatedUtf8", QByteArrayLiteral("ab\xC3"), u"abÃ"_s,
                   TextEncoding::Windows1252},
        DecodeCase{"EncodedSurrogate", QByteArrayLiteral("\xED\xA0\x80"), u"í\u00A0€"_s,
                   TextEncoding::Windows1252},
        DecodeCase{"Utf16OddLastByte",
                   QByteArrayLiteral("\xFF\xFE"
                                     "a\x00"
                                     "b"),
                   u"a\uFFFD"_s, TextEncoding::Utf16LE}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.label); });

TEST(TextFileTest, EveryWindows1252ByteSurvivesDecodeAndEncode) {
    QByteArray all;
    // All 256 byte values together are not valid UTF-8, so detection must choose Windows-1252.
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    TextEncoding detected = TextEncoding::Utf8;
    const QString text = DecodeText(all, &detected);
    ASSERT_EQ(detected, TextEncoding::Windows1252);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x8A), QChar(0x0160));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
    // Encoding gives back all 256 bytes, so decode and encode are inverses for every byte,
    // including the bytes that decoded to their own code point.
    EXPECT_EQ(EncodeText(text, TextEncoding::Windows1252), all);
}

struct EncodeCase {
    const char* label;
    QString text;
    TextEncoding encoding;
    QByteArray bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.label;
}

class EncodeTextTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTextTest, EncodesWithMarkAndSubstitutes) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(EncodeText(c.text, c.encoding), c.bytes);
}

// Every encoding except Utf8 begins with its mark, even for empty text. In Windows-1252, each
// character without a byte becomes one '?', and a surrogate pair counts as one character. U+0080
// also becomes '?' because byte 0x80 stands for the euro sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeTextTest,
    ::testing::Values(EncodeCase{"Utf8", u"é€"_s, TextEncoding::Utf8,
                                 QByteArrayLiteral("\xC3\xA9\xE2\x82\xAC")},
                      EncodeCase{"Utf8Bom", u"é"_s, TextEncoding::Utf8Bom,
                                 QByteArrayLiteral("\xEF\xBB\xBF\xC3\xA9")},
                      EncodeCase{"Utf16LE", u"a€"_s, TextEncoding::Utf16LE,
                                 QByteArrayLiteral("\xFF\xFE"
                                                   "a\x00\xAC\x20")},
                      EncodeCase{"Utf16BE", u"a€"_s, TextEncoding::Utf16BE,
                                 QByteArrayLiteral("\xFE\xFF\x00"
                                                   "a\x20\xAC")},
                      EncodeCase{"Windows1252", u"café € “x” ŸÿŽ"_s, TextEncoding::Windows1252,
                                 QByteArrayLiteral("caf\xE9 \x80 \x93x\x94 \x9F\xFF\x8E")},
                      // One '?' per character, also for a character outside the basic plane.
                      EncodeCase{"Windows1252Substitute", u"中x😀y\u0080"_s,
                                 TextEncoding::Windows1252, QByteArrayLiteral("?x?y?")},
                      EncodeCase{"EmptyUtf8Bom", QString(), TextEncoding::Utf8Bom,
                                 QByteArrayLiteral("\xEF\xBB\xBF")}),
    [](const ::testing::TestParamInfo<EncodeCase>& test) { return std::string(test.param.label); });

TEST(TextFileTest, WrittenFileReadsBackWithItsEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = u"[Load]\r\nDestTable=café €\r\n"_s;
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
          TextEncoding::Windows1252}) {
        // Each encoding gets its own file, named by the enum's number, so one case cannot
        // overwrite the file of another.
        const QString path = dir.filePath(QStringLiteral("file%1.txt").arg(int(encoding)));
        WriteTextFile(path, text, encoding);
        // The file must hold exactly the bytes EncodeText gives, mark included, and reading it
        // back must detect the same encoding.
        EXPECT_EQ(ReadBytes(path), EncodeText(text, encoding));
        const TextFileContent content = ReadTextFile(path);
        EXPECT_EQ(content.Text, text);
        EXPECT_EQ(content.Encoding, encoding);
    }
}

TEST(TextFileTest, ReadsFixtureWrittenOnWindows) {
    const TextFileContent content =
        ReadTextFile(QStringLiteral(TARNWELL_TEST_DATA "/ini/windows1252.ini"));
    // The fixture has no mark and must be detected as Windows-1252, with café and the euro sign
    // decoded.
    EXPECT_EQ(content.Encoding, TextEncoding::Windows1252);
    EXPECT_EQ(content.Text, u"[Load]\r\nDestTable=café\r\nPrice=€ 5\r\n"_s);
}

TEST(TextFileTest, ReadFailureCarriesTheErrorNumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QString path;
        int error;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.txt")), ENOENT},
        {dir.path(), EISDIR},
    };
    for (const auto& c : cases) {
        // Reading a folder must also fail, with EISDIR. The message carries only the error number.
        try {
            ReadTextFile(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const InOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.error) << c.path.toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("I/O error %1").arg(c.error));
        }
    }
}

TEST(TextFileTest, WriteFailureCarriesTheErrorNumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath(QStringLiteral("plain.txt"));
    WriteBytes(plainFile, "x");
    const struct {
        QString path;
        int error;
    } cases[] = {
        {dir.filePath(QStringLiteral("no/such/folder/a.txt")), ENOENT},
        {plainFile + QStringLiteral("/a.txt"), ENOTDIR},
    };
    for (const auto& c : cases) {
        // A missing parent folder gives ENOENT, and a path that goes through a regular file gives
        // ENOTDIR.
        try {
            WriteTextFile(c.path, QStringLiteral("text"), TextEncoding::Utf8);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const InOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.error) << c.path.toStdString();
        }
    }
    // A failed write leaves the plain file that blocked the path unchanged.
    EXPECT_EQ(ReadBytes(plainFile), QByteArray("x"));
}

TEST(TextFileTest, ReplacingAFileKeepsItsPermissionsAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("session.ini"));
    // The old content is longer than the new, so leftover bytes would show if the file were not
    // fully replaced.
    WriteBytes(path, "old content that is longer than the new one\r\n");
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));

    WriteTextFile(path, QStringLiteral("new\r\n"), TextEncoding::Utf8);

    EXPECT_EQ(ReadBytes(path), QByteArray("new\r\n"));
    // 0x7077 keeps the owner, group and other bits and drops Qt's user bits, which depend on who
    // runs the test. The mode set before the write must still be there after it.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, permissions & 0x7077);
    // Hidden files are listed too, so any temporary file left beside the target would appear here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("session.ini")});
}

struct SplitCase {
    const char* label;
    QString text;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.label;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, SplitsAtEveryKindOfLineBreak) {
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

// A final break adds no empty line, but a lone break gives one empty line. CR LF is one break
// while LF CR is two, and a CR just before CR LF adds an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{"Empty", QString(), {}},
                      SplitCase{"OneLineNoBreak", u"a"_s, {u"a"_s}},
                      SplitCase{"FinalBreakAddsNoLine", u"a\r\n"_s, {u"a"_s}},
                      SplitCase{"OnlyABreak", u"\r\n"_s, {QString()}},
                      SplitCase{"Mixed", u"a\r\nb\nc\rd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
                      SplitCase{"BlankLinesKept",
                                u"a\r\n\r\n\nb\r\r\n"_s,
                                {u"a"_s, QString(), QString(), u"b"_s, QString()}},
                      SplitCase{"LfCrIsTwoBreaks", u"a\n\rb"_s, {u"a"_s, QString(), u"b"_s}}),
    [](const ::testing::TestParamInfo<SplitCase>& test) { return std::string(test.param.label); });

// Read piece by piece, a file gives the text its whole decoding joins to: pieces are 1 MiB, so
// the long cases put breaks, multi-byte characters and a bad byte across piece borders.
TEST(TextFileTest, JoinedLinesReadInPiecesMatchTheWholeFile) {
    // 1 MiB, the piece size given in the comment above. The filler is one byte short of a piece,
    // so the byte after it is the last byte of the first piece.
    const qsizetype piece = qsizetype(1) << 20;
    const QByteArray filler(piece - 1, 'x');
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // After the filler, the CR of a CR LF or the first byte of a two-byte character lands at the
    // end of the first piece. A filler two bytes short splits a four-byte character two and two.
    // In the bad-byte case, the only byte that is not valid UTF-8 lies in the second piece, after
    // a first piece that is valid UTF-8.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"only a break", "\r\n"},
        {"mixed breaks", "a\r\nb\nc\rd\n\r\ne\r"},
        {"final break", "select 1;\n"},
        {"utf-8 with mark", "\xEF\xBB\xBF"
                            "caf\xC3\xA9\r\n\xEF\xBB\xBFx"},
        {"windows-1252", "caf\xE9\r\nna\xEFve"},
        {"utf-16 le", QByteArray("\xFF\xFE"
                                 "a\0\r\0\n\0b\0",
                                 10)},
        {"cr lf across pieces", filler + "\r\n" + "y\n"},
        {"cr at a piece end", filler + "\r" + "\r\ny"},
        {"two-byte character across pieces", filler + "\xC3\xA9" + "z"},
        {"four-byte character across pieces", QByteArray(piece - 2, 'x') + "\xF0\x9F\x98\x80\n"},
        {"bad byte after the first piece", filler + "ab\n\xE9t\r\n"},
        {"sequence cut at the end", "abc\xC3"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("script.sql"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // The expected text comes from reading the whole file: it is decoded, split at any break
        // and joined with CR LF, so a final break is dropped.
        const QString expected = SplitLines(ReadTextFile(path).Text).join(u"\r\n"_s);
        const QString joined = ReadTextFileJoinedLines(path);
        // The sizes are compared first, and operator== is used so that a mismatch prints only the
        // last 40 characters rather than megabytes of text.
        EXPECT_EQ(joined.size(), expected.size());
        EXPECT_TRUE(joined == expected) << joined.right(40).toStdString();
    }
    // A missing file makes the piece reader throw InOutError too.
    EXPECT_THROW(ReadTextFileJoinedLines(dir.filePath(QStringLiteral("missing.sql"))), InOutError);
}

} // namespace
} // namespace tarnwell

/*
 * Tests the session file framing helpers: the section name constants, DetectSection, which picks a
 * session's kind from its file text, and the {<br>} encoding that lets a multi-line value fit on
 * one ini line. Detection is checked across several text encodings, files that cannot be read, and
 * names found inside values. Line break encoding is checked both ways and together with
 * TMyIniFile.
 */
#include "session/SessionFileFrame.h"

#include "base/MyIniFile.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

// gtest uses this overload to print QString values readably in failure messages.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(SessionFileFrameTest, SectionNames) {
    EXPECT_EQ(LoadSectionName, u"Load"_s);
    EXPECT_EQ(ConvertSectionName, u"Convert"_s);
    EXPECT_EQ(SourceDBSectionName, u"SourceDB"_s);
    EXPECT_EQ(TargetDBSectionName, u"TargetDB"_s);
}

TEST(SessionFileFrameTest, DetectSectionFindsTheFirstKnownNameAnywhereInTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each text is written in the encoding given, and detection must read every one of them. A
    // match ignores case, [SourceDB] and "[ Load ]" match nothing, and an empty file gives an
    // empty name.
    const struct {
        QString text;
        TextEncoding encoding;
        QString section;
    } cases[] = {
        {u"[Load]\r\nConvertType=TableToTable\r\n"_s, TextEncoding::Utf8, u"Load"_s},
        {u"[LOAD]\r\n"_s, TextEncoding::Utf8Bom, u"Load"_s},
        {u"[SourceDB]\r\nDBType=Oracle\r\n[Unload]\r\n"_s, TextEncoding::Utf8, u"Unload"_s},
        {u"[Import]\r\n"_s, TextEncoding::Utf16LE, u"Import"_s},
        {u"[Export]\r\n"_s, TextEncoding::Utf16BE, u"Export"_s},
        {u"[Convert]\r\nLogFile=é\r\n"_s, TextEncoding::Windows1252, u"Convert"_s},
        // Inside a value counts, and the order of the checks decides, not the order in the file.
        {u"[Convert]\r\nSql=select '[load]' from dual\r\n"_s, TextEncoding::Utf8, u"Load"_s},
        {u"[Convert]\r\n[Export]\r\n"_s, TextEncoding::Utf8, u"Export"_s},
        {u"[Unload]\r\n[Import]\r\n"_s, TextEncoding::Utf8, u"Unload"_s},
        {u"[SourceDB]\r\nDBType=Oracle\r\n"_s, TextEncoding::Utf8, QString()},
        {u"[ Load ]\r\n"_s, TextEncoding::Utf8, QString()},
        {QString(), TextEncoding::Utf8, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own numbered file, so no text is left over from the case before it.
        const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(++n));
        WriteTextFile(path, c.text, c.encoding);
        EXPECT_EQ(DetectSection(path), c.section) << c.text.toStdString();
    }
}

TEST(SessionFileFrameTest, DetectSectionOfAFileThatCannotBeReadIsEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(DetectSection(dir.filePath(u"missing.ini"_s)), QString());
    // A directory cannot be read as a file, so it also gives an empty name.
    EXPECT_EQ(DetectSection(dir.path()), QString());
}

TEST(SessionFileFrameTest, DetectSectionOfAWindowsFixture) {
    // TARNWELL_TEST_DATA gives the folder of the checked-in test data files.
    EXPECT_EQ(DetectSection(QStringLiteral(TARNWELL_TEST_DATA "/ini/windows_session.ini")),
              u"Load"_s);
}

TEST(SessionFileFrameTest, LineBreaksInValues) {
    const struct {
        QString text;
        QString encoded;
    } cases[] = {
        {u"select *\r\nfrom t"_s, u"select *{<br>}from t"_s},
        {u"a\r\n\r\nb\r\n"_s, u"a{<br>}{<br>}b{<br>}"_s},
        {u"no break"_s, u"no break"_s},
        {QString(), QString()},
    };
    // Each pair is checked both ways, so encoding and then decoding gives back the original text.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeLineBreaks(c.text), c.encoded);
        EXPECT_EQ(DecodeLineBreaks(c.encoded), c.text);
    }
    // Only CR LF pairs are marked.
    EXPECT_EQ(EncodeLineBreaks(u"a\nb\rc"_s), u"a\nb\rc"_s);
}

TEST(SessionFileFrameTest, TwoLineQueryIsOneValueAndComesBackWithCrLf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"query.ini"_s);
    const QString sql = u"select a\r\nfrom t"_s;
    TMyIniFile ini(path);
    // The encoded value keeps the two-line query on one ini line; decoding what is read back
    // restores the CR LF between the lines.
    ini.WriteString(LoadSectionName, u"Sql"_s, EncodeLineBreaks(sql));
    EXPECT_EQ(ReadTextFile(path).Text, u"[Load]\r\nSql=select a{<br>}from t\r\n"_s);
    EXPECT_EQ(DecodeLineBreaks(ini.ReadString(LoadSectionName, u"Sql"_s, QString())), sql);
}

} // namespace
} // namespace tarnwell

/*
 * Tests TMyIniFile, which reads INI files with sections and keys matched case-insensitively and
 * writes changes back to disk. Reads use one parse made by each object, and values from it come
 * back unquoted, cut to a length limit, or parsed as integers and booleans, with a default for
 * anything missing. A write reads the file from disk again and changes only the lines it must. It
 * keeps the file's encoding, its byte order mark and its permissions and ends every line with CR
 * LF. Failed writes raise an Exception that names the path. Fixtures are read from the test data
 * folder; tests that write use copies or new files in a temporary folder.
 */
#include "base/MyIniFile.h"

#include "base/Exception.h"
#include "base/TextFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

QString Fixture(const QString& name) {
    // TARNWELL_TEST_DATA is a string macro joined at compile time with the "/ini/" literal.
    return QStringLiteral(TARNWELL_TEST_DATA "/ini/") + name;
}

using test::ReadBytes;
using test::WriteBytes;

// The bytes with the first occurrence of a line replaced; fails the test when it is missing.
QByteArray ReplaceLine(QByteArray bytes, const QByteArray& oldLine, const QByteArray& newLine) {
    // indexOf gives -1 when the line is absent; the failure is recorded and the bytes are returned
    // unchanged, so later checks still run.
    const qsizetype at = bytes.indexOf(oldLine);
    EXPECT_GE(at, 0) << oldLine.toStdString();
    return at < 0 ? bytes : bytes.replace(at, oldLine.size(), newLine);
}

class MyIniFileTest : public ::testing::Test {
protected:
    // Every test writes into this folder, so stop early if it could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // A writable copy of a fixture.
    QString CopyFixture(const QString& name) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QFile::copy(Fixture(name), path));
        // QFile::copy keeps the source permissions, which may be read-only; owner read and write
        // lets the tests write the copy.
        EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(MyIniFileTest, ReadsWindowsSessionFile) {
    const TMyIniFile ini(Fixture(u"windows_session.ini"_s));
    const struct {
        QString section;
        QString key;
        QString value;
    } cases[] = {
        {u"Load"_s, u"ConvertType"_s, u"TableToTable"_s}, // first of two [Load] sections
        {u"LOAD"_s, u"SourceType"_s, u"Table"_s},         // blanks and case
        {u"load"_s, u"DestType"_s, u"Table"_s},           // double quotes
        {u"Load"_s, u"LoadRowsType"_s, u"All"_s},         // single quotes
        {u"Load"_s, u"Sql"_s, u"select 1 from dual{<br>}where x = 'a'"_s},
        {u"Load"_s, u"UnknownKey"_s, u"kept   as is"_s},
        {u"Load"_s, u"Quoted"_s, u" spaced "_s},
        {u"Load"_s, u"OneQuote"_s, u"\"abc"_s},
        {u"Load"_s, u"Mixed"_s, u"'abc\""_s},
        {u"Load"_s, u"EmptyValue"_s, QString()},
        {u"sourcedb"_s, u"dbtype"_s, u"Oracle"_s},
        {u"Load"_s, u"Missing"_s, u"(default)"_s},
        {u"Load"_s, u"not a key line"_s, u"(default)"_s},
        {u"Load"_s, u"; indented comment"_s, u"(default)"_s},
        {u"Load"_s, u"Orphan"_s, u"(default)"_s}, // before any section
        {u"Load"_s, u"DBType"_s, u"(default)"_s}, // key of another section
        {u"Missing"_s, u"ConvertType"_s, u"(default)"_s},
    };
    // A missing key, section or line that is not a key gives the default; a key with an empty
    // value gives an empty string, not the default.
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, u"(default)"_s), c.value)
            << c.section.toStdString() << "/" << c.key.toStdString();
    }
}

// ReadInteger gives the default for text that is not a whole integer; a hex value such as "0x10"
// reads as 16.
TEST_F(MyIniFileTest, ReadsIntegersAndBooleans) {
    const TMyIniFile ini(Fixture(u"windows_session.ini"_s));
    const struct {
        QString key;
        int integer; // read with default 7
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {u"LoadRows"_s, 16, true, true},    // "0x10"
        {u"SkipRows"_s, 7, false, true},    // "12abc" is not an integer
        {u"Flag"_s, 1, true, true},         // "1"
        {u"NegFlag"_s, -1, true, true},     // "-1"
        {u"ConvertType"_s, 7, false, true}, // text
        {u"EmptyValue"_s, 7, false, true},  {u"Missing"_s, 7, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger(u"Load"_s, c.key, 7), c.integer) << c.key.toStdString();
        // ReadBool follows the integer: any nonzero value such as 16, 1 or -1 is true, and text
        // that is not an integer gives the default.
        EXPECT_EQ(ini.ReadBool(u"Load"_s, c.key, false), c.whenDefaultFalse) << c.key.toStdString();
        EXPECT_EQ(ini.ReadBool(u"Load"_s, c.key, true), c.whenDefaultTrue) << c.key.toStdString();
    }
}

// Sections are listed as spelled in the file, so "Load" and "load" both appear; keys come in file
// order with their own spelling, such as "sourcetype".
TEST_F(MyIniFileTest, ListsSectionsAndKeys) {
    const TMyIniFile ini(Fixture(u"windows_session.ini"_s));
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"Load"_s, u"SourceDB"_s, u"load"_s}));
    EXPECT_EQ(ini.ReadSection(u"LOAD"_s),
              (QStringList{u"ConvertType"_s, u"sourcetype"_s, u"DestType"_s, u"LoadRowsType"_s,
                           u"Sql"_s, u"UnknownKey"_s, u"EmptyValue"_s, u"Quoted"_s, u"OneQuote"_s,
                           u"Mixed"_s, u"LoadRows"_s, u"SkipRows"_s, u"Flag"_s, u"NegFlag"_s}));
    // A missing section lists no keys.
    EXPECT_EQ(ini.ReadSection(u"TargetDB"_s), QStringList());
    EXPECT_TRUE(ini.SectionExists(u"sourceDB"_s));
    EXPECT_FALSE(ini.SectionExists(u"TargetDB"_s));
    // A key with an empty value still exists; a key above the first section belongs to none.
    EXPECT_TRUE(ini.ValueExists(u"Load"_s, u"emptyvalue"_s));
    EXPECT_FALSE(ini.ValueExists(u"Load"_s, u"Orphan"_s));
    EXPECT_FALSE(ini.ValueExists(u"TargetDB"_s, u"DBType"_s));
}

// A missing file reads like an empty one.
TEST_F(MyIniFileTest, MissingFileReadsAsDefaultsAndIsNotCreated) {
    const QString path = dir_.filePath(u"none.ini"_s);
    const TMyIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"ConvertType"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(ini.ReadInteger(u"Load"_s, u"ErrorsToAllow"_s, 50), 50);
    EXPECT_TRUE(ini.ReadBool(u"Load"_s, u"Flag"_s, true));
    EXPECT_EQ(ini.ReadSections(), QStringList());
    EXPECT_FALSE(ini.SectionExists(u"Load"_s));
    TMyIniFile writable(path);
    // Removing from a missing file must not create it.
    writable.DeleteKey(u"Load"_s, u"ConvertType"_s);
    writable.EraseSection(u"Load"_s);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Each pass writes the same key, so the read shows that pass's value.
TEST_F(MyIniFileTest, LongValuesAreCutAtTheLimitOfEachReader) {
    const QString path = dir_.filePath(u"long.ini"_s);
    TMyIniFile ini(path);
    const struct {
        qsizetype length;
        qsizetype readLength;
    } cases[] = {
        {300000, 300000},
        {TMyIniFile::MaxValueLength, TMyIniFile::MaxValueLength},
        {TMyIniFile::MaxValueLength + 1, TMyIniFile::MaxValueLength},
        {400000, TMyIniFile::MaxValueLength},
    };
    for (const auto& c : cases) {
        QString value;
        value.reserve(c.length);
        for (qsizetype i = 0; i < c.length; ++i) {
            // The letters cycle a to z, so a cut at the wrong place fails the prefix check.
            value += QChar(u'a' + static_cast<char16_t>(i % 26));
        }
        ini.WriteString(u"Load"_s, u"Sql"_s, value);
        const QString read = ini.ReadString(u"Load"_s, u"Sql"_s, QString());
        EXPECT_EQ(read.size(), c.readLength);
        // ReadString cuts at MaxValueLength; 300000 characters come back whole and 400000 are cut.
        EXPECT_EQ(read, value.left(c.readLength));
        // ReadShortString always cuts at the smaller MaxShortValueLength.
        EXPECT_EQ(ini.ReadShortString(u"Load"_s, u"Sql"_s, QString()),
                  value.left(TMyIniFile::MaxShortValueLength));
    }
}

TEST_F(MyIniFileTest, UpdatesAKeyWhereItStandsAndKeepsEveryOtherByte) {
    const QString path = CopyFixture(u"windows_session.ini"_s);
    const QByteArray original = ReadBytes(path);
    TMyIniFile ini(path);

    // The key is matched ignoring case and rewritten with its spelling from the file; the blanks
    // around the key and the value are dropped.
    ini.WriteString(u"LOAD"_s, u"SOURCETYPE"_s, u"Query"_s);
    QByteArray expected =
        ReplaceLine(original, "  sourcetype  =  Table  \r\n", "sourcetype=Query\r\n");
    EXPECT_EQ(ReadBytes(path), expected);

    ini.WriteString(u"Load"_s, u"desttype"_s, u"'quoted'"_s);
    // The value begins and ends with a quote, so it is written inside double quotes and reads back
    // with its own quotes.
    expected = ReplaceLine(expected, "DestType=\"Table\"\r\n", "DestType=\"'quoted'\"\r\n");
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"DestType"_s, QString()), u"'quoted'"_s);

    // The key of the first [Load] section is the one written.
    ini.WriteInteger(u"Load"_s, u"ConvertType"_s, -5);
    expected = ReplaceLine(expected, "ConvertType=TableToTable\r\n", "ConvertType=-5\r\n");
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(MyIniFileTest, AddsAMissingKeyAfterTheLastKeyOfItsSection) {
    const QString path = CopyFixture(u"windows_session.ini"_s);
    const QByteArray original = ReadBytes(path);
    TMyIniFile ini(path);

    // A new key goes after the last key line of the first matching section; later new keys follow
    // in call order.
    ini.WriteString(u"load"_s, u"ErrorsToAllow"_s, u"50"_s);
    // Booleans are written as 1 or 0.
    ini.WriteBool(u"SOURCEDB"_s, u"Direct"_s, true);
    ini.WriteBool(u"SourceDB"_s, u"Pooled"_s, false);

    QByteArray expected =
        ReplaceLine(original, "NegFlag=-1\r\n", "NegFlag=-1\r\nErrorsToAllow=50\r\n");
    expected =
        ReplaceLine(expected, "DBType=Oracle\r\n", "DBType=Oracle\r\nDirect=1\r\nPooled=0\r\n");
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(ini.ReadInteger(u"Load"_s, u"ErrorsToAllow"_s, 0), 50);
    EXPECT_TRUE(ini.ReadBool(u"SourceDB"_s, u"Direct"_s, false));
    EXPECT_FALSE(ini.ReadBool(u"SourceDB"_s, u"Pooled"_s, true));
}

TEST_F(MyIniFileTest, AddsAKeyToASectionWithoutKeysRightAfterItsHeader) {
    const QString path = dir_.filePath(u"bare.ini"_s);
    // This [Load] has a comment and an empty line but no key.
    WriteBytes(path, "[Load]\r\n; note\r\n\r\n[Other]\r\nA=1\r\n");
    TMyIniFile(path).WriteString(u"Load"_s, u"K"_s, u"v"_s);
    // With no key line to follow, the key goes straight after the header, before the comment.
    EXPECT_EQ(ReadBytes(path), QByteArray("[Load]\r\nK=v\r\n; note\r\n\r\n[Other]\r\nA=1\r\n"));
}

TEST_F(MyIniFileTest, AppendsAMissingSectionAtTheEnd) {
    const QString path = CopyFixture(u"windows_session.ini"_s);
    const QByteArray original = ReadBytes(path);
    TMyIniFile(path).WriteString(u"TargetDB"_s, u"DBType"_s, u"DB2"_s);
    // A missing section is added at the end of the file as a header line and its key.
    EXPECT_EQ(ReadBytes(path), original + "[TargetDB]\r\nDBType=DB2\r\n");
}

TEST_F(MyIniFileTest, NewFileIsUtf8WithoutBomAndCrLf) {
    const QString path = dir_.filePath(u"new.ini"_s);
    TMyIniFile ini(path);
    ini.WriteString(u"Load"_s, u"DestTable"_s, u"café"_s);
    ini.WriteString(u"Load"_s, u"ConvertType"_s, u"TableToTable"_s);
    // A new file is UTF-8 without a BOM; the second key joins the section made by the first.
    EXPECT_EQ(ReadBytes(path),
              QByteArray("[Load]\r\nDestTable=caf\xC3\xA9\r\nConvertType=TableToTable\r\n"));
}

TEST_F(MyIniFileTest, FileMadeByTheSaveDialogGetsItsSectionAfterTheEmptyLine) {
    const QString path = dir_.filePath(u"dialog.ini"_s);
    // A file holding just one empty line, as a file saved from the dialog does.
    WriteBytes(path, "\r\n");
    TMyIniFile(path).WriteString(u"Load"_s, u"ConvertType"_s, u"QueryToTable"_s);
    // The empty line is kept and the new section follows it.
    EXPECT_EQ(ReadBytes(path), QByteArray("\r\n[Load]\r\nConvertType=QueryToTable\r\n"));
}

TEST_F(MyIniFileTest, WritingEndsEveryLineWithCrLf) {
    const QString path = dir_.filePath(u"unix.ini"_s);
    // A bare LF and a bare CR both end a line, and the last line has no line end.
    WriteBytes(path, "[Load]\nA=1\rB=2");
    TMyIniFile(path).WriteString(u"Load"_s, u"A"_s, u"3"_s);
    // After the write every line, the last one too, ends with CR LF.
    EXPECT_EQ(ReadBytes(path), QByteArray("[Load]\r\nA=3\r\nB=2\r\n"));
}

// Reading drops one pair of enclosing quotes, so a value that has its own is written with
// another pair; any other value is written as it is.
TEST_F(MyIniFileTest, AValueInQuotesReadsBackAsItWasWritten) {
    const QString path = dir_.filePath(u"quoted.ini"_s);
    const struct {
        QString value;
        QByteArray line;
    } cases[] = {
        {u"\"Order Lines\""_s, "V=\"\"Order Lines\"\""},
        {u"\"A B\",\"C D\""_s, "V=\"\"A B\",\"C D\"\""},
        {u"'x'"_s, "V=\"'x'\""},
        {u"\"A B\",C"_s, "V=\"A B\",C"},
        {u"\""_s, "V=\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // A new object each time, so the read below comes from a fresh parse of what was written.
        TMyIniFile(path).WriteString(u"Load"_s, u"V"_s, c.value);
        EXPECT_TRUE(ReadBytes(path).contains(c.line + "\r\n")) << ReadBytes(path).toStdString();
        EXPECT_EQ(TMyIniFile(path).ReadString(u"Load"_s, u"V"_s, QString()), c.value);
    }
}

TEST_F(MyIniFileTest, KeepsTheEncodingOfTheFile) {
    const QString bom = CopyFixture(u"utf8_bom.ini"_s);
    const QString cp1252 = CopyFixture(u"windows1252.ini"_s);
    const QString utf16 = dir_.filePath(u"utf16.ini"_s);
    WriteTextFile(utf16, u"[Load]\r\nDestTable=café\r\n"_s, TextEncoding::Utf16LE);

    // The byte order mark and the other lines keep their bytes; only the new line is added.
    TMyIniFile(bom).WriteString(u"Load"_s, u"DestTable"_s, u"naïve"_s);
    EXPECT_EQ(ReadBytes(bom), QByteArray("\xEF\xBB\xBF[Load]\r\nLogFile=/tmp/caf\xC3\xA9.log\r\n"
                                         "DestTable=na\xC3\xAFve\r\n"));

    // Every other byte stays; characters the code page lacks become '?'.
    TMyIniFile(cp1252).WriteString(u"Load"_s, u"Owner"_s, u"Zoë € 中"_s);
    EXPECT_EQ(ReadBytes(cp1252),
              QByteArray("[Load]\r\nDestTable=caf\xE9\r\nPrice=\x80 5\r\nOwner=Zo\xEB \x80 ?\r\n"));
    // Reads decode the code page, so the stored byte comes back as the euro sign.
    EXPECT_EQ(TMyIniFile(cp1252).ReadString(u"Load"_s, u"Price"_s, QString()), u"€ 5"_s);

    // A UTF-16LE file stays UTF-16LE after the write.
    TMyIniFile(utf16).WriteString(u"Load"_s, u"DestTable"_s, u"Zoë"_s);
    const TextFileContent content = ReadTextFile(utf16);
    EXPECT_EQ(content.Encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(content.Text, u"[Load]\r\nDestTable=Zoë\r\n"_s);
}

TEST_F(MyIniFileTest, ReadsEncodedFixtures) {
    // Reading detects the BOM and the code page on its own.
    EXPECT_EQ(TMyIniFile(Fixture(u"utf8_bom.ini"_s)).ReadString(u"load"_s, u"logfile"_s, {}),
              u"/tmp/café.log"_s);
    EXPECT_EQ(TMyIniFile(Fixture(u"windows1252.ini"_s)).ReadString(u"Load"_s, u"DestTable"_s, {}),
              u"café"_s);
}

TEST_F(MyIniFileTest, RefusedWriteRaisesUnableToWrite) {
    const QString plainFile = dir_.filePath(u"plain"_s);
    WriteBytes(plainFile, "not a folder");
    // A parent folder that is missing, a parent that is a file, and a path that is a folder.
    const QString paths[] = {
        dir_.filePath(u"no/such/folder/session.ini"_s), plainFile + u"/session.ini"_s,
        dir_.path(), // a folder where the file should be
    };
    for (const QString& path : paths) {
        TMyIniFile ini(path);
        try {
            ini.WriteString(u"Load"_s, u"ConvertType"_s, u"TableToTable"_s);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const Exception& e) {
            // The message is the same for each cause and names the path.
            EXPECT_EQ(e.Message(), u"Unable to write to "_s + path);
        }
    }
    // The failed write left the file in the path unchanged.
    EXPECT_EQ(ReadBytes(plainFile), QByteArray("not a folder"));
}

TEST_F(MyIniFileTest, ReadOnlyFileRaisesUnableToWriteAndStaysUnchanged) {
    // The superuser ignores permission bits, so the write would succeed.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write read-only files";
    }
    const QString path = CopyFixture(u"windows_session.ini"_s);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const QByteArray original = ReadBytes(path);
    TMyIniFile ini(path);
    try {
        ini.WriteString(u"Load"_s, u"ConvertType"_s, u"QueryToTable"_s);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Unable to write to "_s + path);
    }
    // A refused write leaves the file as it was.
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(MyIniFileTest, WriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    const QString path = CopyFixture(u"windows_session.ini"_s);
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    TMyIniFile(path).WriteString(u"Load"_s, u"ConvertType"_s, u"QueryToTable"_s);
    // The mask keeps the owner, group and other bits and drops the user bits, which depend on who
    // runs the test.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, permissions & 0x7077);
    // Hidden files are listed too, so a leftover temporary file of any name would show.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"windows_session.ini"_s});
}

TEST_F(MyIniFileTest, ReadsComeFromOneParseAndWritesStartFromTheFileOnDisk) {
    const QString path = dir_.filePath(u"live.ini"_s);
    WriteBytes(path, "[Load]\r\nA=1\r\nB=x\r\n[SourceDB]\r\nN=7\r\n");
    // ParseCount is a static counter of parses, so the difference measures this object only.
    const quint64 before = TMyIniFile::ParseCount();
    TMyIniFile ini(path);
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"A"_s, QString()), u"1"_s);
    EXPECT_EQ(ini.ReadInteger(u"SourceDB"_s, u"N"_s, 0), 7);
    EXPECT_TRUE(ini.ValueExists(u"load"_s, u"b"_s));
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"Load"_s, u"SourceDB"_s}));
    EXPECT_EQ(ini.ReadSection(u"Load"_s), (QStringList{u"A"_s, u"B"_s}));
    // Construction and five reads took one parse between them.
    EXPECT_EQ(TMyIniFile::ParseCount() - before, 1U);

    // A change made elsewhere after the parse: this object keeps its parse, a new one sees it.
    WriteBytes(path, "[Load]\r\nA=2\r\nB=x\r\n");
    // This object still answers from its first parse.
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"A"_s, QString()), u"1"_s);
    EXPECT_EQ(TMyIniFile(path).ReadString(u"Load"_s, u"A"_s, QString()), u"2"_s);

    // A write starts from the file on disk, so a line written elsewhere survives it, and the
    // reads after the write see the file as written.
    WriteBytes(path, "[Load]\r\nA=2\r\nB=y\r\n");
    // The write reads the file from disk again, so B=y from the outside write is kept.
    ini.WriteString(u"Load"_s, u"C"_s, u"3"_s);
    EXPECT_EQ(ReadBytes(path), QByteArray("[Load]\r\nA=2\r\nB=y\r\nC=3\r\n"));
    const quint64 afterWrite = TMyIniFile::ParseCount();
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"B"_s, QString()), u"y"_s);
    EXPECT_EQ(ini.ReadString(u"Load"_s, u"C"_s, QString()), u"3"_s);
    // Reads after the write use the written content and do not parse again.
    EXPECT_EQ(TMyIniFile::ParseCount(), afterWrite);

    // A missing file is not opened at all.
    const quint64 beforeMissing = TMyIniFile::ParseCount();
    EXPECT_EQ(TMyIniFile(dir_.filePath(u"none.ini"_s)).ReadString(u"Load"_s, u"A"_s, u"d"_s),
              u"d"_s);
    // A missing file is not parsed, so the counter does not move.
    EXPECT_EQ(TMyIniFile::ParseCount(), beforeMissing);
}

TEST_F(MyIniFileTest, DeleteKeyAndEraseSection) {
    const QString path = dir_.filePath(u"erase.ini"_s);
    WriteBytes(path, "; head\r\n[Load]\r\nA=1\r\nB=2\r\na=3\r\n\r\n[SourceDB]\r\nX=1\r\n"
                     "[load]\r\nA=4\r\n[TargetDB]\r\nY=2\r\n");
    TMyIniFile ini(path);

    // Both A=1 and a=3 go, matched without regard to case, but A=4 in the later [load] section
    // stays.
    ini.DeleteKey(u"LOAD"_s, u"a"_s);
    EXPECT_EQ(ReadBytes(path), QByteArray("; head\r\n[Load]\r\nB=2\r\n\r\n[SourceDB]\r\nX=1\r\n"
                                          "[load]\r\nA=4\r\n[TargetDB]\r\nY=2\r\n"));
    // The object sees its own write.
    EXPECT_FALSE(ini.ValueExists(u"Load"_s, u"A"_s));

    // Every section with this name goes, each with its lines up to the next header, including the
    // empty line.
    ini.EraseSection(u"load"_s);
    EXPECT_EQ(ReadBytes(path), QByteArray("; head\r\n[SourceDB]\r\nX=1\r\n[TargetDB]\r\nY=2\r\n"));
    EXPECT_FALSE(ini.SectionExists(u"Load"_s));

    // Nothing to remove: the file is left alone.
    const QByteArray before = ReadBytes(path);
    ini.DeleteKey(u"SourceDB"_s, u"Missing"_s);
    ini.EraseSection(u"Missing"_s);
    // When nothing matches, the file keeps every byte.
    EXPECT_EQ(ReadBytes(path), before);
}

} // namespace
} // namespace tarnwell

/*
 * Tests the file writer that script and text writers build on: text encodings and byte-order
 * marks, output larger than a buffer, date and time placeholders in file names, backup of an
 * existing file, creation of missing folders, error codes for bad paths and failed writes, and the
 * columns and quoting of the delimited text writer. Most tests go through a subclass that exposes
 * the protected open, write and close calls. Each test drives one open, write and close cycle and
 * then reads the file's bytes back. Writer failures arrive as InOutError carrying an errno value,
 * which the tests compare with the expected code.
 */
#include "io/FileWriter.h"

#include "base/Exception.h"
#include "io/TableStruct.h"
#include "io/TxtWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The file operations a script writer builds on, opened up for the tests.
class TPlainFileWriter : public TFlatFileWriter {
public:
    using TFlatFileWriter::CloseFile;
    using TFlatFileWriter::OpenFile;
    using TFlatFileWriter::WriteText;
};

// Hex with spaces between bytes, so a failed comparison shows which bytes differ instead of raw
// binary.
std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// Writes the pieces to fileName in the encoding and returns the file's bytes.
QByteArray WritePieces(const QString& fileName, const QString& encoding,
                       const QStringList& pieces) {
    TPlainFileWriter writer;
    writer.SetFileName(fileName);
    writer.SetEncoding(encoding);
    // Name and encoding are set before OpenFile, the order every test here follows.
    writer.OpenFile();
    for (const QString& piece : pieces) {
        // Each piece goes through its own WriteText call, so the file also shows how consecutive
        // writes are joined.
        writer.WriteText(piece);
    }
    writer.CloseFile();
    // The writer must be closed before the file is read back, so the bytes read are the whole
    // output.
    EXPECT_FALSE(writer.IsFileOpen());
    return test::ReadBytes(fileName);
}

// One parameter: the name handed to SetEncoding and the exact bytes the file must hold.
struct EncodingCase {
    QString name;
    QByteArray bytes;
};

class FileEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FileEncodingTest, WritesMarkAndTextInTheEncoding) {
    QTemporaryDir dir;
    // The text is split over two writes and mixes a plain letter, an accented letter, a currency
    // sign and a CR LF break, so each encoding's byte widths and mark show in the result.
    const QByteArray bytes =
        WritePieces(dir.filePath(u"out.txt"_s), GetParam().name, {u"a\u00e9"_s, u"\u20ac\r\n"_s});
    EXPECT_EQ(Hex(bytes), Hex(GetParam().bytes));
}

// Cases are named by index because the encoding names hold spaces and plus signs, which gtest does
// not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Names, FileEncodingTest,
    ::testing::Values(
        EncodingCase{u"ANSI"_s, QByteArray::fromHex("61 c3a9 e282ac 0d0a")},
        EncodingCase{u"UTF-8 + BOM"_s, QByteArray::fromHex("efbbbf 61 c3a9 e282ac 0d0a")},
        EncodingCase{u"UTF-8"_s, QByteArray::fromHex("61 c3a9 e282ac 0d0a")},
        EncodingCase{u"UTF-8 without BOM"_s, QByteArray::fromHex("61 c3a9 e282ac 0d0a")},
        EncodingCase{u"Unicode"_s, QByteArray::fromHex("fffe 6100 e900 ac20 0d00 0a00")},
        EncodingCase{u"Unicode Big Endian"_s, QByteArray::fromHex("feff 0061 00e9 20ac 000d 000a")},
        EncodingCase{QString(), QByteArray::fromHex("61 c3a9 e282ac 0d0a")},
        EncodingCase{u"Windows-1252"_s, QByteArray::fromHex("61 c3a9 e282ac 0d0a")}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(FileWriterTest, OutputLargerThanTheBufferIsWrittenWhole) {
    // Many small pieces, with characters outside the basic plane, and one piece larger than any
    // buffer: the file must hold exactly the encoded text.
    QStringList pieces;
    // 20000 short rows, each with a character outside the basic plane, plus one 100000-character
    // piece, push the output across buffer boundaries many times.
    for (int i = 0; i < 20000; ++i) {
        pieces.append(u"row %1 \u00e9\u20ac \U0001F600\r\n"_s.arg(i));
    }
    pieces.append(QString(100000, u'x'));
    pieces.append(u"end"_s);
    const QString whole = pieces.join(QString());
    QTemporaryDir dir;
    // The same file name is reused; the second run moves the first run's file to the backup, so
    // each comparison reads only that encoding's output.
    for (const TextEncoding encoding : {TextEncoding::Utf8Bom, TextEncoding::Utf16BE}) {
        const QString name =
            encoding == TextEncoding::Utf8Bom ? u"UTF-8 + BOM"_s : u"Unicode Big Endian"_s;
        const QByteArray bytes = WritePieces(dir.filePath(u"big.txt"_s), name, pieces);
        // EncodeText gives the reference bytes for the whole joined text; EXPECT_TRUE on == keeps
        // a failure from printing megabytes of bytes.
        EXPECT_TRUE(bytes == EncodeText(whole, encoding)) << name.toStdString();
    }
}

TEST(FileWriterTest, DatePlaceholdersAreExpandedInTheFileName) {
    QTemporaryDir dir;
    TPlainFileWriter writer;
    // The date is taken before and after SetFileName and either is accepted, so the test still
    // holds if midnight passes in between.
    const QString before = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    writer.SetFileName(dir.filePath(u"load_#YYYY#-#mm#-#Dd#.sql"_s));
    const QString after = QDate::currentDate().toString(u"yyyy-MM-dd"_s);

    // FileName keeps the pattern as given; only ExpandedFileName and the description carry the
    // date, and the mixed-case #Dd# is expanded like the other day placeholder.
    EXPECT_EQ(writer.FileName(), dir.filePath(u"load_#YYYY#-#mm#-#Dd#.sql"_s));
    const QString expanded = writer.ExpandedFileName();
    EXPECT_TRUE(expanded == dir.filePath(u"load_"_s + before + u".sql"_s) ||
                expanded == dir.filePath(u"load_"_s + after + u".sql"_s))
        << expanded.toStdString();
    EXPECT_EQ(writer.GetDesc(), u"To File: "_s + expanded);

    // The file is created under the expanded name, not under the pattern.
    writer.OpenFile();
    writer.WriteText(u"x"_s);
    writer.CloseFile();
    EXPECT_EQ(test::ReadBytes(expanded), QByteArray("x"));
}

TEST(FileWriterTest, TimePlaceholdersAndPlainNames) {
    EXPECT_EQ(ReplaceDatePlaceholders(u"plain.sql"_s), u"plain.sql"_s);
    // #YYYY##mm##dd# must become eight digits and #hh##MI##ss# six, and the year check ties the
    // first four digits to the current year.
    const QString replaced = ReplaceDatePlaceholders(u"out_#YYYY##mm##dd#_#hh##MI##ss#.sql"_s);
    EXPECT_TRUE(QRegularExpression(u"^out_\\d{8}_\\d{6}\\.sql$"_s).match(replaced).hasMatch())
        << replaced.toStdString();
    EXPECT_TRUE(replaced.startsWith(u"out_"_s + QString::number(QDate::currentDate().year())));
}

// The existing output is moved to name.bak before the new file is written, replacing any earlier
// .bak.
TEST(FileWriterTest, ExistingFileBecomesTheBackupAndAnOlderBackupIsReplaced) {
    QTemporaryDir dir;
    const QString name = dir.filePath(u"out.sql"_s);
    test::WriteBytes(name, "previous run");
    test::WriteBytes(name + u".bak"_s, "older run");

    EXPECT_EQ(WritePieces(name, u"ANSI"_s, {u"this run"_s}), QByteArray("this run"));
    EXPECT_EQ(test::ReadBytes(name + u".bak"_s), QByteArray("previous run"));
}

TEST(FileWriterTest, MissingFoldersAreCreatedLevelByLevel) {
    QTemporaryDir dir;
    const QString name = dir.filePath(u"a/b/c/out.txt"_s);
    EXPECT_EQ(WritePieces(name, u"ANSI"_s, {u"x"_s}), QByteArray("x"));
    // No backup is made when there was no earlier file.
    EXPECT_FALSE(QFileInfo::exists(name + u".bak"_s));
}

// A file standing where a folder is needed gives ENOTDIR, whether it is the direct parent or a
// level above; a name that is a folder gives EISDIR. Each time the writer stays closed, the
// blocking file and the folder's contents keep their bytes, and no backup of the folder appears.
TEST(FileWriterTest, PathsThatCannotHoldTheFileRaiseAndChangeNothing) {
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath(u"plain"_s), "keep");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    test::WriteBytes(dir.filePath(u"folder/inside"_s), "keep");
    struct Case {
        QString name;
        int error;
    };
    for (const Case& c : {Case{dir.filePath(u"plain/out.txt"_s), ENOTDIR},
                          Case{dir.filePath(u"plain/sub/out.txt"_s), ENOTDIR},
                          Case{dir.filePath(u"folder"_s), EISDIR}}) {
        TPlainFileWriter writer;
        writer.SetFileName(c.name);
        try {
            writer.OpenFile();
            // Reached only if OpenFile returns without raising.
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const InOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.error) << c.name.toStdString();
        }
        EXPECT_FALSE(writer.IsFileOpen());
    }
    EXPECT_EQ(test::ReadBytes(dir.filePath(u"plain"_s)), QByteArray("keep"));
    EXPECT_EQ(test::ReadBytes(dir.filePath(u"folder/inside"_s)), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"folder.bak"_s)));
}

TEST(FileWriterTest, WriteFailuresAreRaisedUpToTheClose) {
    QTemporaryDir dir;
    TPlainFileWriter writer;
    writer.SetFileName(dir.filePath(u"full.txt"_s));
    writer.OpenFile();
    // The size limit is set after OpenFile, so only the writes meet it; once the file passes 4096
    // bytes a write fails with EFBIG.
    const test::TFileSizeLimit limit(4096);
    const QString row(1000, u'r');
    std::optional<int> writeError;
    // The loop stops at the first failure; the bound of 1000 rows of 1000 characters keeps the
    // test finite if no write fails.
    for (int i = 0; i < 1000 && !writeError; ++i) {
        try {
            writer.WriteText(row);
        } catch (const InOutError& e) {
            writeError = e.ErrorCode();
        }
    }
    EXPECT_EQ(writeError, EFBIG);
    // The failure stays reported: the file cannot be closed as if all went well.
    try {
        // AfterWork closes the file; it must raise the earlier EFBIG again rather than report
        // success, and still leave the writer closed.
        writer.AfterWork();
        ADD_FAILURE() << "close reported success";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.ErrorCode(), EFBIG);
    }
    EXPECT_FALSE(writer.IsFileOpen());
}

// With no open file WriteText raises, while CloseFile has nothing to close and returns quietly;
// the path is never touched.
TEST(FileWriterTest, WritingWithoutAnOpenFileRaises) {
    TPlainFileWriter writer;
    writer.SetFileName(u"/nowhere/out.txt"_s);
    EXPECT_THROW(writer.WriteText(u"x"_s), Exception);
    EXPECT_NO_THROW(writer.CloseFile());
}

// The text writer keeps the source's table, names and types, answers ftUnknown for a column past
// the source's last one, and takes output names from a separate structure, holding that
// structure's address rather than a copy.
TEST(FileWriterTest, KeepsColumnsOfTheSourceAndOfTheStructure) {
    TTableStruct source;
    source.SetTable(u"ORDERS"_s);
    source.SetFieldNames({u"ID"_s, u"NAME"_s});
    source.SetFieldType(u"ID"_s, ftInteger);
    source.SetFieldType(u"NAME"_s, ftString);
    TTableStruct dest;
    dest.SetFieldNames({u"ORDER_ID"_s, u"ORDER_NAME"_s});

    TTxtWriter writer;
    // It asks for the source structure but needs no sample of source rows.
    EXPECT_TRUE(writer.NeedInitBySourceTableStruct());
    EXPECT_FALSE(writer.NeedReadSourceSample());
    writer.InitBySourceTableStruct(source);
    writer.SetFieldNamesFrom(dest);

    EXPECT_EQ(writer.SourceTable(), u"ORDERS"_s);
    EXPECT_EQ(writer.SourceNames(), (QStringList{u"ID"_s, u"NAME"_s}));
    EXPECT_EQ(writer.SourceFieldType(0), ftInteger);
    EXPECT_EQ(writer.SourceFieldType(1), ftString);
    EXPECT_EQ(writer.SourceFieldType(2), ftUnknown);
    EXPECT_EQ(writer.GetFieldNames(), (QStringList{u"ORDER_ID"_s, u"ORDER_NAME"_s}));
    EXPECT_EQ(writer.TableStruct(), &dest);
}

// A row value: a text, or NULL.
using TValue = std::optional<QString>;

// One delimited-text case: the writer's two constructor flags, delimiter, quote character, header
// switch, the rows with nullopt as NULL, and the exact expected file bytes.
struct TxtCase {
    const char* label;
    bool quoteEveryValue;
    bool replaceLineBreaks;
    QString delimiter;
    QChar quote;
    bool header;
    QList<QList<TValue>> rows;
    QByteArray bytes;
};

class TxtWriterTest : public ::testing::TestWithParam<TxtCase> {};

TEST_P(TxtWriterTest, WritesLines) {
    const TxtCase& c = GetParam();
    // Source column N is numeric, S is text.
    TTableStruct source;
    source.SetFieldNames({u"N"_s, u"S"_s});
    source.SetFieldType(u"N"_s, ftInteger);
    source.SetFieldType(u"S"_s, ftString);

    QTemporaryDir dir;
    const QString name = dir.filePath(u"rows.csv"_s);
    TTxtWriter writer(c.quoteEveryValue, c.replaceLineBreaks);
    writer.SetFileName(name);
    writer.SetEncoding(u"ANSI"_s);
    writer.SetFieldNames({u"N"_s, u"S"_s});
    // The source structure gives the column types, which decide whether a value is quoted when not
    // every value is.
    writer.InitBySourceTableStruct(source);
    writer.SetDelimiter(c.delimiter);
    writer.SetQuote(c.quote);
    writer.SetHeader(c.header);
    // Between BeforeWork and AfterWork each row is StartRecord, one SetValue or SetNull per
    // column, then Write.
    writer.BeforeWork();
    for (const QList<TValue>& row : c.rows) {
        writer.StartRecord();
        for (int i = 0; i < row.size(); ++i) {
            if (row.at(i)) {
                writer.SetValue(i, *row.at(i));
            } else {
                writer.SetNull(i);
            }
        }
        writer.Write();
    }
    writer.AfterWork();
    EXPECT_EQ(test::ReadBytes(name), c.bytes);
}

// Lets gtest print a failing case by its label instead of dumping the struct.
void PrintTo(const TxtCase& c, std::ostream* os) {
    *os << c.label;
}

// With both flags on, a quote inside a value is doubled, a comma stays inside the quotes and CR LF
// becomes a space; NULL and empty text both give an empty quoted value; the header line holds the
// field names; with both flags off, the numeric column is written bare while the text column is
// quoted and keeps its line break.
INSTANTIATE_TEST_SUITE_P(Cases, TxtWriterTest,
                         ::testing::Values(TxtCase{"EveryValueQuotedAndFlattened",
                                                   true,
                                                   true,
                                                   u","_s,
                                                   u'"',
                                                   false,
                                                   {{u"12"_s, u"a\"b,c"_s}, {u"x\r\ny"_s, u""_s}},
                                                   "\"12\",\"a\"\"b,c\"\r\n\"x y\",\"\"\r\n"},
                                           TxtCase{"NullIsAnEmptyQuotedValue",
                                                   true,
                                                   true,
                                                   u","_s,
                                                   u'"',
                                                   false,
                                                   {{std::nullopt, std::nullopt}},
                                                   "\"\",\"\"\r\n"},
                                           TxtCase{"HeaderLineFirst",
                                                   true,
                                                   true,
                                                   u";"_s,
                                                   u'"',
                                                   true,
                                                   {{u"1"_s, u"b"_s}},
                                                   "\"N\";\"S\"\r\n\"1\";\"b\"\r\n"},
                                           TxtCase{"NumericColumnBareWhenNotQuotingEveryValue",
                                                   false,
                                                   false,
                                                   u"|"_s,
                                                   u'"',
                                                   false,
                                                   {{u"-1.5"_s, u"2\r\n"_s}},
                                                   "-1.5|\"2\r\n\"\r\n"},
                                           TxtCase{"OtherQuoteDoesNotDoubleDoubleQuotes",
                                                   true,
                                                   true,
                                                   u"\t"_s,
                                                   u'\'',
                                                   false,
                                                   {{u"a\"b"_s, u"it's"_s}},
                                                   "'a\"b'\t'it's'\r\n"}),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace
} // namespace tarnwell

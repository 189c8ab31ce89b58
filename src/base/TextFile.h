#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarnwell {

// The encodings of text files Tarnwell reads and writes. Files it creates are UTF-8 without a
// byte-order mark; files made on Windows may carry a BOM or be in the Windows code page.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

struct TextFileContent {
    QString Text;
    TextEncoding Encoding = TextEncoding::Utf8;
};

// Decodes bytes: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the bytes
// are UTF-8 when they are valid UTF-8 and Windows-1252 otherwise.
QString DecodeText(const QByteArray& bytes, TextEncoding* detected = nullptr);

// Encodes text, with the byte-order mark of the BOM encodings. Characters Windows-1252 cannot
// hold become '?'.
QByteArray EncodeText(const QString& text, TextEncoding encoding);

// Reads a whole file; throws InOutError when it cannot be read.
TextFileContent ReadTextFile(const QString& path);

// Replaces a file's content. The new content goes to a temporary file in the same folder that is
// then renamed over the original (keeping its permissions), so a failure never leaves a
// half-written file. Throws InOutError when the file cannot be written.
void WriteTextFile(const QString& path, const QString& text, TextEncoding encoding);

// Splits text into lines at CR LF, LF or CR. A final line break ends the last line and does not
// start an empty one.
QStringList SplitLines(const QString& text);

// A file's lines joined with CR LF (as SplitLines of the decoded file joined with CR LF), read
// and decoded piece by piece so that a large file is held once, as the text returned. Throws
// InOutError when it cannot be read.
QString ReadTextFileJoinedLines(const QString& path);

} // namespace tarnwell

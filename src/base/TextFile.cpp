#include "base/TextFile.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwell {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Kept as a table because Qt's named codecs
// depend on how Qt was built, and its encoder substitutes 0x1A where Windows writes '?'. The five
// bytes Windows-1252 leaves undefined map to the C1 controls of the same number, so every byte
// survives a read and a write unchanged.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LEBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BEBom = QByteArrayLiteral("\xFE\xFF");

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(Windows1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char out = '?';
        for (std::size_t k = 0; k < Windows1252High.size(); ++k) {
            if (Windows1252High[k] == u) {
                out = static_cast<char>(0x80 + k);
                break;
            }
        }
        // A character outside the basic plane is one character, so it gives one '?'.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        bytes.append(out);
    }
    return bytes;
}

// The bytes are the whole text, so an incomplete sequence at the end is an error rather than
// something held back for more input. A mark at the start belongs to the text and is kept (the
// caller has taken off the byte-order mark already).
constexpr QStringConverter::Flags WholeTextFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QString DecodeUnicode(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, WholeTextFlags);
    return decoder.decode(bytes);
}

QByteArray EncodeUnicode(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// The error number of a failed call, never 0, so the message always names an error.
int LastError() {
    return errno != 0 ? errno : EIO;
}

FileDescriptor OpenToRead(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    FileDescriptor file(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        throw InOutError(LastError());
    }
    return file;
}

// The size of a regular file, 0 for anything else (a pipe, a device): room to reserve.
qsizetype RegularFileSize(const FileDescriptor& file) {
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
        return static_cast<qsizetype>(info.st_size);
    }
    return 0;
}

// The next bytes of the file into the buffer; 0 at its end.
qsizetype ReadSome(const FileDescriptor& file, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, size);
        if (count >= 0) {
            return static_cast<qsizetype>(count);
        }
        if (errno != EINTR) {
            throw InOutError(LastError());
        }
    }
}

} // namespace

QString DecodeText(const QByteArray& bytes, TextEncoding* detected) {
    TextEncoding encoding = TextEncoding::Utf8;
    QString text;
    if (bytes.startsWith(Utf8Bom)) {
        encoding = TextEncoding::Utf8Bom;
        text = DecodeUnicode(QByteArrayView(bytes).sliced(Utf8Bom.size()), QStringConverter::Utf8);
    } else if (bytes.startsWith(Utf16LEBom)) {
        encoding = TextEncoding::Utf16LE;
        text = DecodeUnicode(QByteArrayView(bytes).sliced(Utf16LEBom.size()),
                             QStringConverter::Utf16LE);
    } else if (bytes.startsWith(Utf16BEBom)) {
        encoding = TextEncoding::Utf16BE;
        text = DecodeUnicode(QByteArrayView(bytes).sliced(Utf16BEBom.size()),
                             QStringConverter::Utf16BE);
    } else {
        QStringDecoder decoder(QStringConverter::Utf8, WholeTextFlags);
        text = decoder.decode(bytes);
        if (decoder.hasError()) {
            encoding = TextEncoding::Windows1252;
            text = DecodeWindows1252(bytes);
        }
    }
    if (detected != nullptr) {
        *detected = encoding;
    }
    return text;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return EncodeUnicode(text, QStringConverter::Utf8);
    case TextEncoding::Utf8Bom:
        return Utf8Bom + EncodeUnicode(text, QStringConverter::Utf8);
    case TextEncoding::Utf16LE:
        return Utf16LEBom + EncodeUnicode(text, QStringConverter::Utf16LE);
    case TextEncoding::Utf16BE:
        return Utf16BEBom + EncodeUnicode(text, QStringConverter::Utf16BE);
    case TextEncoding::Windows1252:
        return EncodeWindows1252(text);
    }
    Q_UNREACHABLE();
    return {};
}

TextFileContent ReadTextFile(const QString& path) {
    const FileDescriptor file = OpenToRead(path);
    QByteArray bytes;
    bytes.reserve(RegularFileSize(file));
    char buffer[65536];
    while (const qsizetype count = ReadSome(file, buffer, sizeof buffer)) {
        bytes.append(buffer, count);
    }
    TextFileContent content;
    content.Text = DecodeText(bytes, &content.Encoding);
    return content;
}

void WriteTextFile(const QString& path, const QString& text, TextEncoding encoding) {
    const QByteArray bytes = EncodeText(text, encoding);
    // QSaveFile writes a temporary file next to the original and renames it over the original,
    // keeping the original's permissions. The error number is taken right after the failing call.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        throw InOutError(LastError());
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int error = LastError();
        file.cancelWriting();
        throw InOutError(error);
    }
    errno = 0;
    if (!file.commit()) {
        throw InOutError(LastError());
    }
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < size) {
        lines.append(text.mid(start));
    }
    return lines;
}

namespace {

// Appends decoded pieces with every line break made CR LF; a final break ends the last line.
class LineJoiner {
public:
    explicit LineJoiner(QString& text) : text_(text) {}

    void Add(QStringView piece) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece[i];
            if (pendingCr_ && c == u'\n') {
                pendingCr_ = false; // the LF of a CR LF
                start = i + 1;
                continue;
            }
            pendingCr_ = false;
            if (c == u'\r' || c == u'\n') {
                text_ += piece.mid(start, i - start);
                text_ += QLatin1String("\r\n");
                start = i + 1;
                pendingCr_ = c == u'\r';
            }
        }
        text_ += piece.mid(start);
        if (!piece.isEmpty()) {
            endsWithBreak_ = piece.back() == u'\r' || piece.back() == u'\n';
        }
    }

    void Reset() {
        text_.truncate(0); // keeps the room already taken
        pendingCr_ = false;
        endsWithBreak_ = false;
    }

    void Finish() {
        if (endsWithBreak_) {
            text_.chop(2);
        }
    }

private:
    QString& text_;
    bool pendingCr_ = false;
    bool endsWithBreak_ = false;
};

// The length of the longest start of bytes that does not end inside a UTF-8 sequence.
qsizetype CompleteUtf8Length(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) == 0x80) {
            continue;
        }
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return i + length > size ? i : size;
    }
    return size;
}

} // namespace

QString ReadTextFileJoinedLines(const QString& path) {
    const FileDescriptor file = OpenToRead(path);
    const qsizetype size = RegularFileSize(file);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    const auto readChunk = [&]() {
        return QByteArrayView(chunk.constData(),
                              ReadSome(file, chunk.data(), static_cast<std::size_t>(chunk.size())));
    };

    QString text;
    // UTF-8 gives at most one character per byte; a break may grow by one when it becomes CR LF.
    text.reserve(size + size / 16 + 16);
    enum class Mode { Utf8, Utf8Bom, Windows1252 } mode = Mode::Utf8;
    bool first = true;
    QByteArray carry;
    LineJoiner joiner(text);
    for (;;) {
        QByteArrayView bytes = readChunk();
        if (first) {
            first = false;
            if (bytes.startsWith(Utf16LEBom) || bytes.startsWith(Utf16BEBom)) {
                // Rare for scripts: decoded whole.
                return SplitLines(ReadTextFile(path).Text).join(QStringLiteral("\r\n"));
            }
            if (bytes.startsWith(Utf8Bom)) {
                mode = Mode::Utf8Bom;
                bytes = bytes.sliced(Utf8Bom.size());
            }
        }
        const bool atEnd = bytes.isEmpty();
        if (mode == Mode::Windows1252) {
            if (atEnd) {
                break;
            }
            joiner.Add(DecodeWindows1252(bytes));
            continue;
        }
        carry.append(bytes);
        const qsizetype complete = atEnd ? carry.size() : CompleteUtf8Length(carry);
        QStringDecoder decoder(QStringConverter::Utf8, WholeTextFlags);
        const QString piece = decoder.decode(QByteArrayView(carry).first(complete));
        if (decoder.hasError() && mode == Mode::Utf8) {
            // Not UTF-8 after all: the whole file is read again in the Windows code page.
            mode = Mode::Windows1252;
            joiner.Reset();
            carry.clear();
            if (::lseek(file.Get(), 0, SEEK_SET) != 0) {
                throw InOutError(LastError());
            }
            continue;
        }
        joiner.Add(piece);
        carry.remove(0, complete);
        if (atEnd) {
            break;
        }
    }
    joiner.Finish();
    return text;
}

} // namespace tarnwell

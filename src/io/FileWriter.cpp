/*
 * Writes conversion output to files. It expands date placeholders in the file name, creates
 * missing folders, moves an existing file to a .bak backup and opens the file anew.
 * TFlatFileWriter owns one FileOutputStream from OpenFile to CloseFile, and subclasses append row
 * text through WriteText in between. The stream encodes text into a 64 KiB buffer and keeps the
 * first I/O error, so every later call raises it. TFileWriter also keeps the source's column names
 * and their field types, and looks up each column's type by its position.
 */
#include "io/FileWriter.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "io/TableStruct.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwell {

QString ReplaceDatePlaceholders(const QString& text) {
    // Every placeholder contains '#', so a text without one needs no clock reading.
    if (!text.contains(QLatin1Char('#'))) {
        return text;
    }
    // The clock is read once, so all placeholders in one name come from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const auto two = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    QString result = text;
    // The year is padded to four digits and the other fields to two: year 987 gives 0987, and
    // month 7 gives 07.
    result.replace(QStringLiteral("#yyyy#"),
                   QStringLiteral("%1").arg(now.date().year(), 4, 10, QLatin1Char('0')),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("#mm#"), two(now.date().month()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#dd#"), two(now.date().day()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#hh#"), two(now.time().hour()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#mi#"), two(now.time().minute()), Qt::CaseInsensitive);
    result.replace(QStringLiteral("#ss#"), two(now.time().second()), Qt::CaseInsensitive);
    return result;
}

namespace {

// The error number of a failed call, never 0, so the message always names an error.
int LastError() {
    // A failed call that left errno at 0 reports EIO, so InOutError never carries 0; callers clear
    // errno before each call for this to hold.
    return errno != 0 ? errno : EIO;
}

QStringConverter::Encoding ConverterOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

// Moves an existing file out of the way: an older backup is deleted, then the file becomes the
// backup. A folder of that name is refused rather than moved.
void BackUpExistingFile(const QByteArray& path) {
    struct stat info {};
    // lstat examines a symbolic link itself, so a link is renamed rather than its target; a
    // missing file needs no backup.
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT) {
            return;
        }
        throw InOutError(LastError());
    }
    if (S_ISDIR(info.st_mode)) {
        throw InOutError(EISDIR);
    }
    const QByteArray backup = path + ".bak";
    errno = 0;
    // A missing older backup (ENOENT) is fine; any other failure stops before the existing file is
    // moved.
    if (::unlink(backup.constData()) != 0 && errno != ENOENT) {
        throw InOutError(LastError());
    }
    errno = 0;
    if (::rename(path.constData(), backup.constData()) != 0) {
        throw InOutError(LastError());
    }
}

} // namespace

// The open output file: text is encoded straight into a fixed buffer that is written out when
// full, so rows cost no allocation and memory does not grow with the file. The first write or
// close error is kept and raised again by every later call, so it cannot be lost.
class FileOutputStream {
public:
    // O_TRUNC empties a file that reappeared after the backup, and the 0666 mode is narrowed by
    // the process umask.
    FileOutputStream(const QByteArray& path, QStringConverter::Encoding encoding)
        : encoder_(encoding, QStringConverter::Flag::Default),
          buffer_(std::make_unique<char[]>(BufferSize)) {
        errno = 0;
        file_ = FileDescriptor(
            ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file_.Valid()) {
            throw InOutError(LastError());
        }
    }

    ~FileOutputStream() {
        // Only reached without Close after a failure elsewhere: keep what can still be kept.
        if (file_.Valid() && error_ == 0) {
            try {
                Flush();
            } catch (const Exception&) {
            }
        }
    }

    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    void WriteBytes(QByteArrayView bytes) {
        CheckError();
        // Flushes first when the bytes do not fit in the space left: with 60 KiB used, 8 KiB of
        // bytes flushes and is then copied into the emptied buffer.
        if (bytes.size() > BufferSize - used_) {
            Flush();
        }
        if (bytes.size() > BufferSize) {
            WriteAll(bytes.data(), bytes.size());
            return;
        }
        std::memcpy(buffer_.get() + used_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        used_ += bytes.size();
    }

    void Write(QStringView text) {
        CheckError();
        // requiredSpace is an upper bound on the encoded size, so appendToBuffer cannot overrun
        // the buffer; the real end pointer then sets used_.
        const qsizetype needed = encoder_.requiredSpace(text.size());
        if (needed > BufferSize - used_) {
            Flush();
        }
        if (needed > BufferSize) {
            WriteAll(QByteArray(encoder_.encode(text)));
            return;
        }
        char* end = encoder_.appendToBuffer(buffer_.get() + used_, text);
        used_ = end - buffer_.get();
    }

    // Writes the buffer and closes the file; the descriptor is given up even when this raises.
    void Close() {
        if (error_ == 0) {
            try {
                Flush();
            } catch (const InOutError&) {
                // kept in error_, raised below after closing
            }
        }
        errno = 0;
        // A close failure is recorded only when no earlier error exists, so the error raised is
        // always the first one.
        if (::close(file_.Release()) != 0 && error_ == 0) {
            error_ = LastError();
        }
        CheckError();
    }

private:
    static constexpr qsizetype BufferSize = 64 * 1024;

    void CheckError() const {
        if (error_ != 0) {
            throw InOutError(error_);
        }
    }

    void Flush() {
        const qsizetype size = used_;
        // used_ is reset before writing, so the bytes of a failed write are not sent again on a
        // later call.
        used_ = 0;
        WriteAll(buffer_.get(), size);
    }

    void WriteAll(const QByteArray& bytes) { WriteAll(bytes.constData(), bytes.size()); }

    void WriteAll(const char* data, qsizetype size) {
        while (size > 0) {
            errno = 0;
            const ssize_t written = ::write(file_.Get(), data, static_cast<std::size_t>(size));
            // A write interrupted by a signal is retried; a short write advances the pointer and
            // loops for the rest.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // A return of 0 with bytes left counts as a failure too, otherwise the loop could spin
            // forever.
            if (written <= 0) {
                error_ = LastError();
                CheckError();
            }
            data += written;
            size -= written;
        }
    }

    FileDescriptor file_;
    QStringEncoder encoder_;
    std::unique_ptr<char[]> buffer_;
    qsizetype used_ = 0;
    int error_ = 0;
};

TextEncoding FileEncodingFromName(const QString& name) {
    // The comparisons are exact and case-sensitive, so "unicode" yields UTF-8.
    if (name == u"UTF-8 + BOM") {
        return TextEncoding::Utf8Bom;
    }
    if (name == u"Unicode") {
        return TextEncoding::Utf16LE;
    }
    if (name == u"Unicode Big Endian") {
        return TextEncoding::Utf16BE;
    }
    return TextEncoding::Utf8;
}

void ForceFileFolders(const QString& fileName) {
    const QString folder = QFileInfo(fileName).absolutePath();
    // Each level is rebuilt from the root: /a/b gives /a, then /a/b.
    const QStringList levels = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& level : levels) {
        path += QLatin1Char('/') + level;
        const QByteArray native = QFile::encodeName(path);
        errno = 0;
        if (::mkdir(native.constData(), 0777) == 0) {
            continue;
        }
        // Only an already-existing level is examined further, and stat refuses a file where a
        // folder is needed.
        if (errno != EEXIST) {
            throw InOutError(LastError());
        }
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            throw InOutError(LastError());
        }
        if (!S_ISDIR(info.st_mode)) {
            throw InOutError(ENOTDIR);
        }
    }
}

QString TFileWriter::GetDesc() const {
    return QStringLiteral("To File: ") + expandedFileName_;
}

void TFileWriter::InitBySourceTableStruct(const TTableStruct& source) {
    sourceTable_ = source.Table();
    sourceNames_ = source.FieldNames();
    sourceTypes_.clear();
    for (const QString& name : sourceNames_) {
        // Keys are lower case, so names set later through SetSourceNames in another case still
        // find their types.
        sourceTypes_.insert(name.toLower(), source.FieldType(name));
    }
}

void TFileWriter::SetFieldNamesFrom(const TTableStruct& structure) {
    tableStruct_ = &structure;
    fieldNames_ = structure.FieldNames();
}

void TFileWriter::SetFileName(const QString& name) {
    fileName_ = name;
    expandedFileName_ = ReplaceDatePlaceholders(name);
}

TFieldType TFileWriter::SourceFieldType(int column) const {
    // A column beyond the name list gives ftUnknown instead of raising.
    if (column < 0 || column >= sourceNames_.size()) {
        return ftUnknown;
    }
    return sourceTypes_.value(sourceNames_.at(column).toLower(), ftUnknown);
}

TFlatFileWriter::TFlatFileWriter() = default;

TFlatFileWriter::~TFlatFileWriter() = default;

void TFlatFileWriter::OpenFile() {
    // Dropping a stream that is still open runs its destructor, which flushes without reporting,
    // before any file work starts.
    stream_.reset();
    const QString& name = ExpandedFileName();
    const QByteArray path = QFile::encodeName(name);
    ForceFileFolders(name);
    BackUpExistingFile(path);
    const TextEncoding encoding = FileEncodingFromName(Encoding());
    stream_ = std::make_unique<FileOutputStream>(path, ConverterOf(encoding));
    // The text of an empty string is the byte-order mark alone.
    stream_->WriteBytes(EncodeText(QString(), encoding));
}

void TFlatFileWriter::WriteText(QStringView text) {
    if (!stream_) {
        throw Exception(QStringLiteral("File is not open: ") + ExpandedFileName());
    }
    stream_->Write(text);
}

void TFlatFileWriter::CloseFile() {
    if (!stream_) {
        return;
    }
    // The stream is moved out first, so the writer counts as closed and the stream is destroyed
    // even when Close raises.
    const std::unique_ptr<FileOutputStream> stream = std::move(stream_);
    stream->Close();
}

} // namespace tarnwell

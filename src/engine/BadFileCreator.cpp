/*
 * Keeps the bad-row file of a convert item. Setup takes the column names and a file name that is
 * unique within the run; the first WriteRow opens the file, Close flushes it and Finish deletes it
 * when no row reached it. When the target path cannot be written, OpenFile falls back to the
 * product folder under the documents folder and stores the path actually used. Every failure goes
 * through Fail, which logs it at debug level and keeps only the first as the item's error. Names
 * stay within 255 UTF-8 bytes and are kept distinct through usedNames_, keyed in lower case.
 */
#include "engine/BadFileCreator.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileError.h"
#include "base/Logger.h"
#include "base/TextHelpers.h"
#include "io/DataReader.h"
#include "io/TxtWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

namespace tarnwell {

namespace {

// True when a file can be written at fileName, leaving an existing file as it is: an existing
// file is opened for appending and closed, a missing one is created and removed again.
bool CanWriteFile(const QString& fileName) {
    // Missing folders are created first; if that throws, the place counts as not writable.
    try {
        ForceFileFolders(fileName);
    } catch (const Exception&) {
        return false;
    }
    const QByteArray path = QFile::encodeName(fileName);
    // Opening without O_CREAT or O_TRUNC tests an existing file without changing its contents.
    if (FileDescriptor(::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC)).Valid()) {
        return true;
    }
    // Any error other than "does not exist", such as a refused permission, means not writable;
    // only a missing file goes on to the create test.
    if (errno != ENOENT) {
        return false;
    }
    // O_EXCL creates only a file that is still absent, so the unlink below removes only what this
    // test made.
    if (!FileDescriptor(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
             .Valid()) {
        return false;
    }
    ::unlink(path.constData());
    return true;
}

void LogError(const QString& what, const std::exception& e) {
    TLog::GetLogger().Debug(what + ExceptionMessage(e));
}

// The bytes a file system takes for one name.
constexpr qsizetype kMaxNameBytes = 255;

const QString kBadSuffix = QStringLiteral("_bad.csv");

// The name with a hash before its "_bad.csv" (or its extension).
QString WithHash(const QString& path, const QString& hash) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The hash goes before "_bad.csv", else before the last dot, else at the end. For example,
    // hash ab12 turns "orders_bad.csv" into "orders-ab12_bad.csv" and "report" into "report-ab12".
    const qsizetype cut = name.endsWith(kBadSuffix) ? name.size() - kBadSuffix.size()
                                                    : name.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = cut < 0 ? name.size() : cut;
    const QString tail = QLatin1Char('-') + hash + name.mid(at);
    // The stem gets whatever part of the 255 bytes the tail leaves, counted in UTF-8.
    const QString stem = CutToUtf8Bytes(name.left(at), kMaxNameBytes - tail.toUtf8().size());
    const QString folder = info.path();
    // The folder is added only when the path has a "/", since QFileInfo gives "." as the folder of
    // a bare name.
    return (path.contains(QLatin1Char('/')) ? folder + QLatin1Char('/') : QString()) + stem + tail;
}

} // namespace

QString TBadFileCreator::FitFileName(const QString& path) {
    // The limit is counted in UTF-8 bytes, not characters; a name of 255 bytes or fewer is
    // returned as it is.
    if (QFileInfo(path).fileName().toUtf8().size() <= kMaxNameBytes) {
        return path;
    }
    // The hash covers the whole original name, so two long names that share their first 255 bytes
    // still differ after cutting.
    return WithHash(path, ShortHash(QFileInfo(path).fileName()));
}

QString TBadFileCreator::UniqueFileName(const QString& name, const QString& owner) {
    QString fitted = FitFileName(name);
    // Keys are lower case, so names that differ only in case collide. The same owner asking again
    // keeps its name.
    const auto used = usedNames_.constFind(fitted.toLower());
    if (used != usedNames_.constEnd() && *used != owner) {
        // The later item is hashed with its own description; the hashed name is then recorded as
        // well.
        fitted = WithHash(fitted, ShortHash(owner));
    }
    usedNames_.insert(fitted.toLower(), owner);
    return fitted;
}

void TBadFileCreator::Fail(const QString& what, const std::exception& error) {
    LogError(what, error);
    if (!failure_.isEmpty()) {
        return; // one line an item: the rest would repeat it
    }
    // An InOutError carries a system error code, shown as the system's text; any other exception
    // gives its own message.
    const auto* io = dynamic_cast<const InOutError*>(&error);
    failure_ = QStringLiteral("Cannot write the bad-row file \"") + fileName_ +
               QStringLiteral("\": ") +
               (io != nullptr ? SystemErrorText(io->ErrorCode()) : ExceptionMessage(error));
    TLog::GetLogger().Error(failure_);
}

TBadFileCreator::TBadFileCreator() : writer_(std::make_unique<TTxtWriter>()) {
    writer_->SetEncoding(QStringLiteral("UTF-8 + BOM"));
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Setup(TDataReader& reader) {
    reader_ = &reader;
    failure_.clear();
    owner_ = reader.GetDesc();
    // Each item makes its name unique before its first row is written.
    fileName_ = UniqueFileName(reader.GetBadFileName(), owner_);
    columnCount_ = reader.GetFieldCount();
    QStringList names;
    names.reserve(columnCount_);
    for (int i = 0; i < columnCount_; ++i) {
        names.append(reader.GetFieldName(i));
    }
    writer_->SetFieldNames(names);
    writer_->SetDelimiter(QStringLiteral(","));
    writer_->SetQuote(QLatin1Char('"'));
    writer_->SetHeader(reader.HasHeader());
}

void TBadFileCreator::StartCreate() {
    written_ = false;
    failure_.clear();
}

// A value that cannot be read is logged and drops the whole row unwritten.
void TBadFileCreator::WriteRow() {
    QStringList values;
    values.reserve(columnCount_);
    for (int i = 0; i < columnCount_; ++i) {
        try {
            values.append(reader_->GetValue(i));
        } catch (const std::exception& e) {
            Fail(QStringLiteral("Write bad file error: "), e);
            return;
        }
    }
    WriteRow(values);
}

// Opening waits for the first refused row. After a failed open isOpen_ stays false, so each later
// row tries again, while Fail keeps only the first message.
void TBadFileCreator::WriteRow(const QStringList& values) {
    if (!isOpen_) {
        OpenFile();
        if (!isOpen_) {
            return;
        }
    }
    try {
        writer_->StartRecord();
        // Values beyond columnCount_ are ignored, and missing ones are left unset.
        for (int i = 0; i < columnCount_ && i < values.size(); ++i) {
            writer_->SetValue(i, values[i]);
        }
        writer_->Write();
        // written_ is set only once Write returns, so Finish keeps only a file that received a
        // row.
        written_ = true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Write bad file error: "), e);
    }
}

void TBadFileCreator::Close() {
    if (!isOpen_) {
        return;
    }
    // Cleared before AfterWork so that a close that throws is not tried again.
    isOpen_ = false;
    try {
        writer_->AfterWork();
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Close bad file error: "), e);
    }
}

void TBadFileCreator::Finish() {
    Close();
    // No name when the item ended before its reader could name the file.
    if (!written_ && !fileName_.isEmpty()) {
        QFile::remove(fileName_);
    }
}

void TBadFileCreator::OpenFile() {
    // A newly opened file has no rows yet.
    written_ = false;
    try {
        // FileName names the file actually written, so the final message and Finish agree with
        // it.
        writer_->SetFileName(fileName_);
        // Only the file name moves to the fallback folder, and that place is not tested; a failure
        // there surfaces when BeforeWork throws.
        if (!CanWriteFile(writer_->ExpandedFileName())) {
            writer_->SetFileName(GetMyDocumentsFolder() + QLatin1Char('/') + ProductFolderName() +
                                 QLatin1Char('/') +
                                 QFileInfo(writer_->ExpandedFileName()).fileName());
        }
        fileName_ = writer_->ExpandedFileName();
        writer_->BeforeWork();
        // Set only after BeforeWork returns, so a throwing open leaves the file closed.
        isOpen_ = true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Create bad file error: "), e);
    }
}

} // namespace tarnwell

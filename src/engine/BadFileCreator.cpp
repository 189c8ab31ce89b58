#include "engine/BadFileCreator.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/Logger.h"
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
    try {
        ForceFileFolders(fileName);
    } catch (const Exception&) {
        return false;
    }
    const QByteArray path = QFile::encodeName(fileName);
    if (FileDescriptor(::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC)).Valid()) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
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

} // namespace

TBadFileCreator::TBadFileCreator() : writer_(std::make_unique<TTxtWriter>()) {
    writer_->SetEncoding(QStringLiteral("UTF-8 + BOM"));
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Setup(TDataReader& reader) {
    reader_ = &reader;
    fileName_ = reader.GetBadFileName();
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
}

void TBadFileCreator::WriteRow() {
    QStringList values;
    values.reserve(columnCount_);
    for (int i = 0; i < columnCount_; ++i) {
        try {
            values.append(reader_->GetValue(i));
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Write bad file error: "), e);
            return;
        }
    }
    WriteRow(values);
}

void TBadFileCreator::WriteRow(const QStringList& values) {
    if (!isOpen_) {
        OpenFile();
        if (!isOpen_) {
            return;
        }
    }
    try {
        writer_->StartRecord();
        for (int i = 0; i < columnCount_ && i < values.size(); ++i) {
            writer_->SetValue(i, values[i]);
        }
        writer_->Write();
        written_ = true;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Write bad file error: "), e);
    }
}

void TBadFileCreator::Finish() {
    if (isOpen_) {
        try {
            writer_->AfterWork();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Close bad file error: "), e);
        }
        isOpen_ = false;
    }
    if (!written_) {
        QFile::remove(fileName_);
    }
}

void TBadFileCreator::OpenFile() {
    written_ = false;
    try {
        // FileName names the file actually written, so the final message and Finish agree with
        // it.
        writer_->SetFileName(fileName_);
        if (!CanWriteFile(writer_->ExpandedFileName())) {
            writer_->SetFileName(GetMyDocumentsFolder() + QLatin1Char('/') + ProductFolderName() +
                                 QLatin1Char('/') +
                                 QFileInfo(writer_->ExpandedFileName()).fileName());
        }
        fileName_ = writer_->ExpandedFileName();
        writer_->BeforeWork();
        isOpen_ = true;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Create bad file error: "), e);
    }
}

} // namespace tarnwell

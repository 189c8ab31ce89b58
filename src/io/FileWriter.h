#pragma once

#include "access/FieldType.h"
#include "base/TextFile.h"
#include "io/DataWriter.h"

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarnwell {

class TTableStruct;
class FileOutputStream;

// The encoding of a written file by its name: "UTF-8 + BOM" (EF BB BF, UTF-8), any other name
// containing "UTF-8" (UTF-8), "Unicode" (FF FE, UTF-16 LE), "Unicode Big Endian" (FE FF,
// UTF-16 BE). "ANSI" is the system code page, which is UTF-8 here, and every other name, the
// empty one included, is UTF-8 too, so the product can read its own files back.
TextEncoding FileEncodingFromName(const QString& name);

// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#", "#ss#" (any case) by the current date and
// time; a text without "#" is returned as it is.
QString ReplaceDatePlaceholders(const QString& text);

// Creates every missing folder of the path of fileName, level by level. Raises InOutError when
// a level cannot be created or exists as something other than a folder.
void ForceFileFolders(const QString& fileName);

// A writer whose rows go to a file: the file name (date placeholders expanded), the encoding,
// the columns to write and what it knows of the source's columns.
class TFileWriter : public TDataWriter {
public:
    QString ClassName() const override { return QStringLiteral("TFileWriter"); }

    QStringList GetFieldNames() const override { return fieldNames_; }
    // "To File: " + the expanded file name.
    QString GetDesc() const override;
    bool NeedInitBySourceTableStruct() const override { return true; }
    // Keeps the source table name, the source's columns (in reader column order) and their
    // field types.
    void InitBySourceTableStruct(const TTableStruct& source) override;
    // Keeps the structure (not owned) and writes its columns.
    virtual void SetFieldNamesFrom(const TTableStruct& structure);

    // Keeps name; "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any case) are replaced by
    // the current local date and time in the expanded name, which is the file actually written.
    void SetFileName(const QString& name);
    const QString& FileName() const { return fileName_; }
    const QString& ExpandedFileName() const { return expandedFileName_; }
    void SetEncoding(const QString& name) { encoding_ = name; }
    const QString& Encoding() const { return encoding_; }

    // The columns to write, in order.
    void SetFieldNames(const QStringList& names) { fieldNames_ = names; }
    const QStringList& FieldNames() const { return fieldNames_; }
    // The structure given to SetFieldNamesFrom; null before.
    const TTableStruct* TableStruct() const { return tableStruct_; }

    // The source's column names, in reader column order; column i of SetValue is source
    // column i.
    void SetSourceNames(const QStringList& names) { sourceNames_ = names; }
    const QStringList& SourceNames() const { return sourceNames_; }
    const QString& SourceTable() const { return sourceTable_; }
    // The field type of source column i; ftUnknown when the source did not give one.
    TFieldType SourceFieldType(int column) const;

private:
    QString fileName_;
    QString expandedFileName_;
    QString encoding_;
    QStringList fieldNames_;
    const TTableStruct* tableStruct_ = nullptr;
    QStringList sourceNames_;
    QHash<QString, TFieldType> sourceTypes_; // keys in lower case
    QString sourceTable_;
};

// A file writer that writes text to its file, open from BeforeWork to AfterWork. Subclasses
// open the file in BeforeWork and write through WriteText.
class TFlatFileWriter : public TFileWriter {
public:
    TFlatFileWriter();
    ~TFlatFileWriter() override;
    TFlatFileWriter(const TFlatFileWriter&) = delete;
    TFlatFileWriter& operator=(const TFlatFileWriter&) = delete;

    QString ClassName() const override { return QStringLiteral("TFlatFileWriter"); }

    // Closes the file; raises InOutError when buffered text cannot be written or the file
    // cannot be closed.
    void AfterWork() override { CloseFile(); }

    bool IsFileOpen() const { return stream_ != nullptr; }

protected:
    // Opens the expanded file name: creates missing folders, moves an existing file to the name
    // with ".bak" appended (deleting an older ".bak" first), creates the file anew and writes the
    // byte-order mark of the encoding. Raises InOutError on any failure. A file still open is
    // closed first, without reporting errors.
    void OpenFile();
    // Appends text in the file's encoding. Output is buffered; a failure to write raises
    // InOutError here or at a later WriteText or CloseFile, never goes unreported.
    void WriteText(QStringView text);
    // Writes what is buffered and closes the file; nothing when it is not open. The file is
    // closed even when this raises.
    void CloseFile();

    // The line or statement being built for the current row.
    QString& CurrentText() { return text_; }
    const QString& CurrentText() const { return text_; }

private:
    std::unique_ptr<FileOutputStream> stream_;
    QString text_;
};

} // namespace tarnwell

#pragma once

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDataReader;
class TTxtWriter;

// The bad-row file of a convert item: every source row the destination rejected, as the reader
// gives it, in a comma-separated UTF-8 file with a byte-order mark. The file is created at the
// first rejected row and deleted at Finish when no row reached it. Nothing that goes wrong with
// it stops a conversion, but a refused row that cannot be kept in the file is a lost row: the
// first failure of an item is logged at level error with the file's path, and Failed tells it.
//
// Within one run no two items share a file: a name another item of the run already used (two
// tables whose names differ only in case or in "/" and "\") gets a hash of the source's
// description; a name too long for the file system is shortened and given such a hash.
class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    // A new run: the names of the previous run's items are forgotten.
    void StartRun() { usedNames_.clear(); }
    // Takes the open reader (not owned; it must outlive the rows written), its bad-row file name,
    // column count and column names.
    void Setup(TDataReader& reader);
    // Called for every item before its rows are read.
    void StartCreate();
    // Writes the reader's current row, opening the file first when needed.
    void WriteRow();
    // The same for a row read earlier, from its values.
    void WriteRow(const QStringList& values);
    // Closes the file (a failure to write its last rows shows now).
    void Close();
    // Closes the file; deletes the file named FileName when no row was written.
    void Finish();

    // At least one row was written during the current item.
    bool Written() const { return written_; }
    // A row of the current item could not be kept in the file.
    bool Failed() const { return !failure_.isEmpty(); }
    // What went wrong, with the file's path and the system's message.
    const QString& Failure() const { return failure_; }
    // The file name of a table within a file system's limit of 255 bytes: a longer name is
    // shortened and given a hash of the whole name, so that names stay distinct.
    static QString FitFileName(const QString& path);
    bool IsOpen() const { return isOpen_; }
    // The file's full path; after opening, the file actually written.
    const QString& FileName() const { return fileName_; }
    int ColumnCount() const { return columnCount_; }

private:
    void OpenFile();
    void Fail(const QString& what, const std::exception& error);
    // The file name for this item: its own, or one with a hash when another item of the run
    // used it.
    QString UniqueFileName(const QString& name, const QString& owner);

    QString fileName_;
    QString owner_;
    QString failure_;
    // The file names given in this run (in lower case), each with the source that has it.
    QHash<QString, QString> usedNames_;
    TDataReader* reader_ = nullptr;
    int columnCount_ = 0;
    std::unique_ptr<TTxtWriter> writer_;
    bool isOpen_ = false;
    bool written_ = false;
};

} // namespace tarnwell

#pragma once

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDataReader;
class TTxtWriter;

// The bad-row file of a convert item: every source row the destination rejected, as the reader
// gives it, in a comma-separated UTF-8 file with a byte-order mark. The file is created at the
// first rejected row and deleted at Finish when no row reached it. Nothing that goes wrong with
// it stops a conversion: failures are logged at debug level on the global logger.
class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    // Takes the open reader (not owned; it must outlive the rows written), its bad-row file name,
    // column count and column names.
    void Setup(TDataReader& reader);
    // Called for every item before its rows are read.
    void StartCreate();
    // Writes the reader's current row, opening the file first when needed.
    void WriteRow();
    // The same for a row read earlier, from its values.
    void WriteRow(const QStringList& values);
    // Closes the file; deletes the file named FileName when no row was written.
    void Finish();

    // At least one row was written during the current item.
    bool Written() const { return written_; }
    bool IsOpen() const { return isOpen_; }
    // The file's full path; after opening, the file actually written.
    const QString& FileName() const { return fileName_; }
    int ColumnCount() const { return columnCount_; }

private:
    void OpenFile();

    QString fileName_;
    TDataReader* reader_ = nullptr;
    int columnCount_ = 0;
    std::unique_ptr<TTxtWriter> writer_;
    bool isOpen_ = false;
    bool written_ = false;
};

} // namespace tarnwell

#pragma once

#include "io/DataReader.h"

#include <memory>
#include <QString>

namespace tarnwell {

class TDbConnection;

// Makes the reader, writer and date parser of a conversion for one side's connection.
class TDBConvertObjectFactory {
public:
    void SetConnection(TDbConnection* connection) { connection_ = connection; }
    TDbConnection* Connection() const { return connection_; }

    // The class kind of the connection's provider name; empty without a connection.
    QString GetDBType() const;
    // Rows per fetch of the readers it makes: the read-buffer setting of "config.ini".
    static int ReadBuffer();

    // A reader of the connection's rows, fetching ReadBuffer rows at a time: a TDB2Reader for
    // the kind "DB2", a TUniDBReader for every other kind.
    std::unique_ptr<TDataReader> CreateReader() const;

private:
    TDbConnection* connection_ = nullptr;
};

} // namespace tarnwell

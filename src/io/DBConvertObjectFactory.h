#pragma once

#include "formats/DateFormatParser.h"
#include "io/DataReader.h"
#include "io/DBWriter.h"

#include <memory>
#include <QString>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access

// Makes the reader, writer and date parser of a conversion for one side's connection.
class TDBConvertObjectFactory {
public:
    void SetConnection(access::Connection* connection) { connection_ = connection; }
    access::Connection* Connection() const { return connection_; }

    // The class kind of the connection's provider name; empty without a connection.
    QString GetDBType() const;
    // Rows per fetch of the readers it makes: the read-buffer setting of "config.ini".
    static int ReadBuffer();

    // A reader of the connection's rows, fetching ReadBuffer rows at a time: the kind's own
    // reader class ("Reader" key; DB2 has one) where it has one, else a TUniDBReader.
    std::unique_ptr<TDataReader> CreateReader() const;
    // The writer class of the connection's kind ("Writer" key), bound to the connection.
    std::unique_ptr<TUniDBWriter> CreateWriter() const;
    // The date parser class of the kind ("DateFormatParser" key).
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const QString& dbType);

private:
    access::Connection* connection_ = nullptr;
};

} // namespace tarnwell

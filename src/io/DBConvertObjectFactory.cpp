/*
 * Turns one side's connection into the objects of a conversion: the class kind of the provider
 * name selects registered reader, writer and date-parser classes by key, and readers and writers
 * come back already bound to the connection.
 */
#include "io/DBConvertObjectFactory.h"

#include "access/Connection.h"
#include "base/AppSettings.h"
#include "db/DBObjectFactory.h"
#include "io/UniDBReader.h"

namespace tarnwell {

QString TDBConvertObjectFactory::GetDBType() const {
    return connection_ != nullptr ? ClassKindOf(connection_->ProviderName()) : QString();
}

int TDBConvertObjectFactory::ReadBuffer() {
    return AppSettings::ReadBuffer();
}

std::unique_ptr<TDataReader> TDBConvertObjectFactory::CreateReader() const {
    // Only a kind whose reading differs registers a reader of its own.
    const QString readerKey = QStringLiteral("Reader");
    std::unique_ptr<TUniDBReader> reader =
        ClassRegistry::IsRegistered(KindClassName(GetDBType(), readerKey))
            ? TDBObjectFactory::CreateByKey<TUniDBReader>(GetDBType(), readerKey,
                                                          QStringLiteral("TUniDBReader"))
            : std::make_unique<TUniDBReader>();
    // Each reader gets the connection and then the read-buffer setting as its rows per fetch; a
    // DB2 reader makes its record counter in SetConnection.
    reader->SetConnection(connection_);
    reader->SetFetchRows(ReadBuffer());
    return reader;
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter() const {
    std::unique_ptr<TUniDBWriter> writer = TDBObjectFactory::CreateByKey<TUniDBWriter>(
        GetDBType(), QStringLiteral("Writer"), QStringLiteral("TUniDBWriter"));
    writer->SetConnection(connection_);
    return writer;
}

std::unique_ptr<TDateFormatParser>
TDBConvertObjectFactory::CreateDateFormatParser(const QString& dbType) {
    // Static and keyed by a kind name alone, so a parser can be had without any connection.
    return TDBObjectFactory::CreateByKey<TDateFormatParser>(
        dbType, QStringLiteral("DateFormatParser"), QStringLiteral("TDateFormatParser"));
}

} // namespace tarnwell

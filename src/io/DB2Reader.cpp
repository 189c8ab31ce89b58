/*
 * Chooses how a DB2 source counts its rows: a record counter, made anew by the factory for each
 * connection, counts for version 6 servers and backs up the query's own count otherwise.
 */
#include "io/DB2Reader.h"

#include "access/Query.h"
#include "db/DB2RecordCounter.h"

namespace tarnwell {

TDB2Reader::TDB2Reader()
    : TDB2Reader([](access::Connection* connection) {
          return std::make_unique<TDB2RecordCounter>(connection);
      }) {}

TDB2Reader::TDB2Reader(TCounterFactory counterFactory)
    : counterFactory_(std::move(counterFactory)), counter_(counterFactory_(nullptr)) {}

TDB2Reader::~TDB2Reader() = default;

void TDB2Reader::SetConnection(access::Connection* connection) {
    TUniDBReader::SetConnection(connection);
    counter_ = counterFactory_(connection);
    // The query then skips its own count, which CalcRecordCount would not use.
    if (counter_->IsVersion6()) {
        Query().SetQueryRecCount(false);
    }
}

void TDB2Reader::CalcRecordCount() {
    if (counter_->IsVersion6()) {
        SetRecordCount(counter_->Count(SQL()));
        return;
    }
    const auto count = QueryRecordCount();
    SetRecordCount(count ? *count : counter_->Count(SQL()));
}

} // namespace tarnwell

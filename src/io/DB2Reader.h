#pragma once

#include "io/UniDBReader.h"

#include <functional>
#include <memory>

namespace tarnwell {

class TDB2RecordCounter;

// The reader of DB2 sources. Version 6 servers miscount result sets, so their rows are always
// counted with a count query of the record counter.
class TDB2Reader : public TUniDBReader {
public:
    // Makes the record counter of a connection (nullptr before SetConnection).
    using TCounterFactory = std::function<std::unique_ptr<TDB2RecordCounter>(access::Connection*)>;

    TDB2Reader();
    // Tests put a counter over a catalog of their own in place of the server's.
    explicit TDB2Reader(TCounterFactory counterFactory);
    ~TDB2Reader() override;

    QString ClassName() const override { return QStringLiteral("TDB2Reader"); }

    // Version 6: the counter's count (0 when it fails); otherwise the query's own count, and the
    // counter's when that fails.
    void CalcRecordCount() override;
    void SetConnection(access::Connection* connection) override;

private:
    TCounterFactory counterFactory_;
    std::unique_ptr<TDB2RecordCounter> counter_;
};

} // namespace tarnwell

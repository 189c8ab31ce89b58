#include "db/UniSqlExecutor.h"

#include "access/Connection.h"
#include "access/Script.h"
#include "base/Logger.h"

namespace tarnwell {

bool TUniSqlExecutor::Execute(const QString& sql) {
    TLog::GetLogger().Debug(sql);
    success_ = true;
    access::Script script(connection_);
    script.SetSQL(sql);
    script.SetInTransaction(inTransaction_);
    script.SetOnError([this](const access::StatementText&, const Exception&) {
        success_ = false;
        return access::Script::ErrorAction::Fail;
    });
    script.Execute();
    // A file database sees changes made by the script only after a reconnect.
    if (connection_->ProviderName() == QStringLiteral("DBF")) {
        connection_->Close();
        connection_->Open();
    }
    return success_;
}

} // namespace tarnwell

#include "db/UniSqlExecutor.h"

#include "base/Logger.h"
#include "db/access/Connection.h"
#include "db/access/Script.h"

namespace tarnwell {

bool TUniSqlExecutor::Execute(const QString& sql) {
    TLog::GetLogger().Debug(sql);
    success_ = true;
    TDbScript script(connection_);
    script.SetSQL(sql);
    script.SetOnError([this](const TSqlStatementText&, const Exception&) {
        success_ = false;
        return TDbScript::TErrorAction::Fail;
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

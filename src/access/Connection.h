#pragma once

#include "base/NameValueList.h"

#include <memory>
#include <mutex>
#include <QString>
#include <vector>

namespace tarnwell::access {

class Query;
class TransactionGuard;
class Transport;

// A connection to one database. The provider name is the database kind ("Oracle", "DB2",
// "SQLite", or any other name for a database reached through ODBC) and chooses the transport:
// SQLite runs in-process, every other kind goes through the ODBC driver manager. Nothing ever
// prompts for a login: the settings below are all there is.
//
// Provider options (names compared without regard to case):
//   "Transport"      "ODBC" or "SQLite": overrides the transport chosen by the kind, so that an
//                    SQLite database can also be reached through an ODBC driver.
//   "Driver"         ODBC driver: a name registered with the driver manager, or the path of a
//                    driver library. Without it the kind's name is taken, so an administrator
//                    registers the Oracle or DB2 driver under "Oracle" or "DB2".
//   "CreateDatabase" "True": SQLite creates a missing database file. Otherwise a missing file
//                    is an error, so that a mistyped path never leaves an empty database behind.
//   "UseUnicode", "Direct", "ConnectMode", "CharLength", "FetchAll": kept for the callers that
//                    read them back; the transports always talk Unicode.
//
// The ODBC connection string is built per kind from the fields (see OdbcConnectionString).
class Connection {
public:
    Connection();
    explicit Connection(QString providerName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Settings; a change takes effect at the next Open.
    const QString& ProviderName() const { return providerName_; }
    void SetProviderName(const QString& name) { providerName_ = name; }
    const QString& Server() const { return server_; }
    void SetServer(const QString& server) { server_ = server; }
    int Port() const { return port_; } // 0: the driver's default
    void SetPort(int port) { port_ = port; }
    const QString& Database() const { return database_; }
    void SetDatabase(const QString& database) { database_ = database; }
    const QString& Username() const { return username_; }
    void SetUsername(const QString& username) { username_ = username; }
    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }
    const NameValueList& SpecificOptions() const { return specificOptions_; }
    NameValueList& SpecificOptions() { return specificOptions_; }
    QString SpecificOption(const QString& name) const { return specificOptions_.Value(name); }
    // An empty value removes the option.
    void SetSpecificOption(const QString& name, const QString& value) {
        specificOptions_.SetValue(name, value);
    }

    // Takes every setting of the other connection (not its link), so that a second connection
    // reaches the same database, for work that runs beside the first one.
    void AssignSettings(const Connection& other);

    // True when the kind (or the "Transport" option) selects in-process SQLite.
    bool UsesSqliteTransport() const;

    // Opens with the current settings; a connection that is open already stays as it is. The
    // statement of the specific option "SessionSql", when set, runs right after connecting.
    void Open();
    // Ends every result set of the queries on this connection, rolls back an open transaction
    // and disconnects. Errors while disconnecting are not reported: the link is gone either way.
    void Close();
    bool Connected() const { return transport_ != nullptr; }

    // Name and version of the database system, as reported when connecting.
    QString DbmsName() const;
    QString ServerVersion() const;

    // Outside a transaction every statement commits by itself.
    void StartTransaction();
    // A database error while committing is raised as DbErrorKind::TransactionFailed (a lost
    // link stays ConnectionLost); the transaction is then still open and must be rolled back.
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    // Counts the ends of transactions, so queries know when prepared statements may be gone.
    quint64 TransactionEnds() const { return transactionEnds_; }

    // Ends the statement running on this connection now (see Transport::Cancel): it then fails
    // with the database's error. May be called from another thread while the connection's
    // thread runs a statement; does nothing when the connection is closed or nothing runs.
    void Cancel();

    // Runs one statement without parameters; returns the rows it changed (-1 when unknown).
    qint64 ExecSql(const QString& sql);

    // The open transport; raises "Connection is not open" when closed.
    access::Transport& Transport() const;

    // Another query of this connection has an open result (a reader's cursor): the connection
    // must not be used from a second thread meanwhile.
    bool HasOpenQueryBesides(const Query* query) const;

private:
    friend class Query;
    friend class TransactionGuard;
    void Attach(Query* query);
    void Detach(Query* query);
    void Attach(TransactionGuard* guard);
    void Detach(TransactionGuard* guard);

    QString providerName_;
    QString server_;
    int port_ = 0;
    QString database_;
    QString username_;
    QString password_;
    NameValueList specificOptions_;
    std::unique_ptr<access::Transport> transport_;
    // Guards transport_ against Cancel from another thread while Open or Close replace it.
    std::mutex cancelMutex_;
    bool inTransaction_ = false;
    quint64 transactionEnds_ = 0;
    std::vector<Query*> queries_;
    std::vector<TransactionGuard*> guards_;
};

} // namespace tarnwell::access

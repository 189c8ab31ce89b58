/*
 * Tests how database errors are classified and carried along. DbError maps a SQLSTATE to a
 * DbErrorKind, and ThrowWithMessage rethrows an error under a new message while keeping its kind,
 * state and native code. ScriptError wraps an error together with its statement and line. A
 * parameterised fixture then runs real statements over in-process SQLite, SQLite through ODBC and
 * PostgreSQL through ODBC. It checks that refused values, failed commits and unknown tables get
 * the right kind, that TransactionGuard rolls back whatever it owns and has not committed, and
 * that a Script run as one transaction leaves nothing behind when a statement fails.
 */
#include "access/DbError.h"

#include "access/Query.h"
#include "access/Script.h"
#include "access/TransactionGuard.h"
#include "support/PgTestServer.h"
#include "support/TransportTestBase.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using access::DbError;
using access::DbErrorKind;

// Most kinds follow the first two characters of the state: 22 and 23 are rejected values, 08 is a
// lost connection and 40 a failed transaction. Class 57 is split, with 57P01 a lost connection and
// 57014 Other, so within that class the kind depends on the full state.
TEST(DbErrorTest, KindFollowsTheSqlStateClass) {
    const struct {
        const char* State;
        DbErrorKind Kind;
    } cases[] = {
        {"23505", DbErrorKind::RejectedValue},
        {"23000", DbErrorKind::RejectedValue},
        {"22001", DbErrorKind::RejectedValue},
        {"22P02", DbErrorKind::RejectedValue},
        {"22003", DbErrorKind::RejectedValue},
        {"08S01", DbErrorKind::ConnectionLost},
        {"08001", DbErrorKind::ConnectionLost},
        {"57P01", DbErrorKind::ConnectionLost},
        {"40001", DbErrorKind::TransactionFailed},
        {"42S02", DbErrorKind::Other},
        {"HY000", DbErrorKind::Other},
        {"57014", DbErrorKind::Other},
        {"", DbErrorKind::Other},
    };
    for (const auto& c : cases) {
        // The message and native code stay fixed so that only the state varies, and the state is
        // streamed on failure to name the failing case.
        const DbError error(u"message"_s, QString::fromLatin1(c.State), 7);
        EXPECT_EQ(error.Kind(), c.Kind) << c.State;
    }
}

TEST(DbErrorTest, ContextInFrontKeepsKindStateAndNativeCode) {
    const DbError cause(u"duplicate key"_s, u"23505"_s, 7);
    try {
        // The checks sit in the catch block, which receives the rethrown error whose new text puts
        // the statement in front of the original message, separated by CRLF.
        access::ThrowWithMessage(cause, u"insert into t\r\nduplicate key"_s);
    } catch (const DbError& error) {
        EXPECT_EQ(error.Message(), u"insert into t\r\nduplicate key"_s);
        EXPECT_EQ(error.Kind(), DbErrorKind::RejectedValue);
        EXPECT_EQ(error.SqlState(), u"23505"_s);
        EXPECT_EQ(error.NativeError(), 7);
    }
    // Any other error stays a plain one with the new message.
    try {
        // A plain Exception must come back as a plain Exception, so the DbError handler must not
        // match it; ErrorKindOf still gives it a kind, Other.
        access::ThrowWithMessage(Exception(u"no number"_s), u"SetValue X\r\nno number"_s);
    } catch (const DbError&) {
        ADD_FAILURE() << "became a database error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"SetValue X\r\nno number"_s);
        EXPECT_EQ(access::ErrorKindOf(error), DbErrorKind::Other);
    }
    // A ScriptError built from a cause with state 08S01 reports a lost connection and keeps the
    // cause's message rather than the statement text.
    const access::ScriptError script(DbError(u"gone"_s, u"08S01"_s, 0), u"select 1"_s, 3);
    EXPECT_TRUE(script.IsConnectionLost());
    EXPECT_EQ(script.Message(), u"gone"_s);
}

// Errors of a live database, over SQLite in-process, the SQLite ODBC driver and PostgreSQL.
class DbErrorTransportTest : public TransportTestBase {
protected:
    // Only in-process SQLite gives the SQLite states listed in the cases; the SQLite ODBC driver
    // reports states of its own.
    bool IsSqliteInProcess() const { return GetParam() == TTransportKind::SqliteInProcess; }

    // The error a statement raises; fails the test when it raises none.
    std::optional<DbError> ErrorOf(const QString& sql) {
        // Only DbError is caught here and returned by value, so the caller can inspect it after
        // the handler ends; any other exception escapes and fails the test.
        try {
            connection_.ExecSql(sql);
        } catch (const DbError& error) {
            return error;
        }
        // The empty optional lets callers skip their checks instead of dereferencing a missing
        // error.
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return std::nullopt;
    }

    // A parent table and a child whose foreign key is checked only at commit.
    void CreateDeferredForeignKey() {
        if (!IsPostgres()) {
            connection_.ExecSql(u"pragma foreign_keys = on"_s);
        }
        connection_.ExecSql(u"create table parent (id integer primary key)"_s);
        // Because the key is deferred, an orphan insert succeeds and the check runs only at
        // commit.
        connection_.ExecSql(u"create table child (id integer primary key, parent_id integer "
                            u"references parent (id) deferrable initially deferred)"_s);
    }

    qint64 CommittedRows(const QString& table) {
        // Counts the rows the select returns; callers use it after a commit or rollback to see
        // what stayed.
        return Rows(u"select * from "_s + table, true).size();
    }
};

TEST_P(DbErrorTransportTest, RefusedValuesAreRejectedValuesWithTheirSqlState) {
    // SQLite checks lengths and types only where a table says so.
    connection_.ExecSql(IsPostgres() ? u"create table r (id integer primary key, code varchar(5), "
                                       u"n smallint)"_s
                                     : u"create table r (id integer primary key, code text check "
                                       u"(length(code) <= 5), n integer) strict"_s);
    // This is the one row that must survive, because every case below fails and the final count
    // checks that none of them added a row.
    connection_.ExecSql(u"insert into r values (1, 'a', 1)"_s);
    const struct {
        QString Sql;
        QString PostgresState;
        QString SqliteState; // in-process; the SQLite ODBC driver has states of its own
    } cases[] = {
        {u"insert into r values (1, 'b', 2)"_s, u"23505"_s, u"23000"_s},
        {u"insert into r values (2, null, 2), (2, null, 3)"_s, u"23505"_s, u"23000"_s},
        {u"insert into r values (3, 'toolong', 3)"_s, u"22001"_s, u"23000"_s},
        {u"insert into r values (4, 'd', 'abc')"_s, u"22P02"_s, u"22018"_s},
        {u"insert into r values (5, 'e', 99999)"_s, u"22003"_s, QString()},
    };
    for (const auto& c : cases) {
        // The 99999 case has no SQLite state, because SQLite's integer takes it, so it runs only
        // on PostgreSQL, where it overflows smallint.
        const bool refused = IsPostgres() || !c.SqliteState.isEmpty();
        if (!refused) {
            continue; // SQLite's integers take any size
        }
        // ErrorOf has already recorded a failure when nothing was raised.
        const std::optional<DbError> error = ErrorOf(c.Sql);
        if (!error) {
            continue;
        }
        EXPECT_EQ(error->Kind(), DbErrorKind::RejectedValue)
            << c.Sql.toStdString() << ": " << error->SqlState().toStdString() << " "
            << error->Message().toStdString();
        if (IsPostgres()) {
            EXPECT_EQ(error->SqlState(), c.PostgresState) << c.Sql.toStdString();
        } else if (IsSqliteInProcess()) {
            EXPECT_EQ(error->SqlState(), c.SqliteState) << c.Sql.toStdString();
        }
        // Every transport must give a five-character state, whatever its value.
        EXPECT_EQ(error->SqlState().size(), 5) << c.Sql.toStdString();
    }
    // Scalar returns text, so the count is compared as a string.
    EXPECT_EQ(Scalar(u"select count(*) from r"_s), u"1"_s);
}

TEST_P(DbErrorTransportTest, OtherErrorsAreNoRejectedValues) {
    const std::optional<DbError> error = ErrorOf(u"select * from missing_table_y"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), DbErrorKind::Other) << error->SqlState().toStdString();
}

TEST_P(DbErrorTransportTest, AFailedCommitIsATransactionFailureAndTheGuardRollsBack) {
    CreateDeferredForeignKey();
    {
        access::TransactionGuard transaction(connection_);
        // A guard on a connection without a transaction starts one and owns it.
        EXPECT_TRUE(transaction.OwnsTransaction());
        // The insert succeeds despite the missing parent because the key check waits for commit.
        connection_.ExecSql(u"insert into child values (1, 42)"_s); // no parent 42
        try {
            transaction.Commit();
            ADD_FAILURE() << "an orphan row was committed";
        } catch (const DbError& error) {
            EXPECT_EQ(error.Kind(), DbErrorKind::TransactionFailed)
                << error.SqlState().toStdString() << " " << error.Message().toStdString();
            EXPECT_FALSE(error.Message().isEmpty());
            // The SQLite ODBC driver is not required to give a class 23 state here.
            if (GetParam() != TTransportKind::SqliteOdbc) {
                EXPECT_TRUE(error.SqlState().startsWith(u"23")) << error.SqlState().toStdString();
            }
        }
        // A failed commit leaves the transaction open; only the guard's destructor at the closing
        // brace ends it.
        EXPECT_TRUE(connection_.InTransaction());
    }
    EXPECT_FALSE(connection_.InTransaction());
    // The orphan row was rolled back.
    EXPECT_EQ(CommittedRows(u"child"_s), 0);
    // The connection goes on working.
    connection_.ExecSql(u"insert into parent values (42)"_s);
    connection_.ExecSql(u"insert into child values (1, 42)"_s);
    EXPECT_EQ(CommittedRows(u"child"_s), 1);
}

TEST_P(DbErrorTransportTest, GuardRollsBackUnlessCommittedAndLeavesAJoinedTransactionToItsOwner) {
    connection_.ExecSql(u"create table g (a integer)"_s);
    // The exception unwinds the guard before it is committed, which rolls the insert back.
    try {
        access::TransactionGuard transaction(connection_);
        connection_.ExecSql(u"insert into g values (1)"_s);
        throw Exception(u"stopped between start and commit"_s);
    } catch (const Exception&) {
    }
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(CommittedRows(u"g"_s), 0);

    {
        access::TransactionGuard outer(connection_);
        {
            // A guard made inside an open transaction joins it, and its Commit leaves the
            // transaction running.
            access::TransactionGuard inner(connection_);
            EXPECT_FALSE(inner.OwnsTransaction());
            connection_.ExecSql(u"insert into g values (2)"_s);
            inner.Commit(); // the owner decides
            EXPECT_TRUE(connection_.InTransaction());
        }
        EXPECT_TRUE(outer.Active());
        connection_.ExecSql(u"insert into g values (3)"_s);
        // CommitAndContinue commits rows 2 and 3 and keeps the guard active with a transaction
        // still open, so row 4 is rolled back when outer is destroyed.
        outer.CommitAndContinue();
        EXPECT_TRUE(outer.Active());
        connection_.ExecSql(u"insert into g values (4)"_s);
        // Goes away with the row of 4 uncommitted.
    }
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(Rows(u"select a from g order by a"_s, true),
              (QList<QStringList>{{u"2"_s}, {u"3"_s}}));

    // A guard whose transaction the connection ended does nothing more; one outliving its
    // connection neither.
    {
        access::TransactionGuard transaction(connection_);
        // Closing the connection ends its transaction, so the guard turns inactive and its Commit
        // throws an Exception.
        connection_.Close();
        EXPECT_FALSE(transaction.Active());
        EXPECT_THROW(transaction.Commit(), Exception);
    }
    auto other = std::make_unique<access::Connection>();
    Configure(*other);
    other->Open();
    // The guard outlives the connection it was made on; it must report inactive, and resetting it
    // afterwards checks that its destructor copes without the connection.
    auto orphan = std::make_unique<access::TransactionGuard>(*other);
    other.reset();
    EXPECT_FALSE(orphan->Active());
    orphan.reset();
}

TEST_P(DbErrorTransportTest, AScriptAsOneTransactionLeavesNothingWhenAStatementFails) {
    connection_.ExecSql(u"create table s (a integer primary key)"_s);
    access::Script script(&connection_);
    // In this mode the whole script runs as one transaction when the connection has none open.
    script.SetInTransaction(true);
    script.SetSQL(
        u"insert into s values (1);\ninsert into s values (2);\ninsert into s values (1);"_s);
    try {
        script.Execute();
        ADD_FAILURE() << "the duplicate key went through";
    } catch (const access::ScriptError& error) {
        EXPECT_EQ(error.Kind(), DbErrorKind::RejectedValue) << error.SqlState().toStdString();
        // Lines count from 1 by the newlines in the script text.
        EXPECT_EQ(error.Line(), 3);
    }
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(CommittedRows(u"s"_s), 0);

    // A handler that goes on: the run reports the failure and still undoes everything.
    script.SetOnError([](const access::StatementText&, const Exception&) {
        return access::Script::ErrorAction::Continue;
    });
    // With Continue the run goes past the failing statement, but Execute returns false and
    // everything is still rolled back.
    EXPECT_FALSE(script.Execute());
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(CommittedRows(u"s"_s), 0);

    script.SetSQL(u"insert into s values (1);\ninsert into s values (2);"_s);
    // Without a failure the script commits its own transaction, so both rows are visible and no
    // transaction is left open.
    EXPECT_TRUE(script.Execute());
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(CommittedRows(u"s"_s), 2);

    // Inside the caller's transaction the script joins it and leaves the end to the caller.
    connection_.StartTransaction();
    // The connection already has a transaction, so the script joins it: the transaction stays open
    // afterwards and row 3 is not yet committed.
    script.SetSQL(u"insert into s values (3);"_s);
    EXPECT_TRUE(script.Execute());
    EXPECT_TRUE(connection_.InTransaction());
    EXPECT_EQ(CommittedRows(u"s"_s), 2);
    // The caller's rollback removes row 3 and leaves the two rows committed earlier.
    connection_.Rollback();
    EXPECT_EQ(CommittedRows(u"s"_s), 2);
}

// Each TEST_P runs once for each of the three transports, and TransportName names the instances.
INSTANTIATE_TEST_SUITE_P(Transports, DbErrorTransportTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell

/*
 * Checks how a database kind name becomes the names used to find its classes. It also checks that
 * TDBObjectFactory builds each kind's dialect helper and connection from the class registry, and
 * that it gives distinct errors for a name nobody registered and for a registered class of the
 * wrong type. UniSqlExecutorTest runs scripts of several statements against a fresh SQLite file
 * through TUniSqlExecutor, either one statement at a time or as one transaction.
 */
#include "db/DBObjectFactory.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "base/ClassRegistry.h"
#include "base/Exception.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "db/DB2DBHelper.h"
#include "db/OracleDBHelper.h"
#include "db/SqliteDBHelper.h"
#include "db/UniSqlExecutor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Each kind maps to a class kind, used in class names, and to a provider name, used by
// connections. "Microsoft SQL Server" and "dbf files" show that these need not match the kind or
// each other.
TEST(DBObjectFactoryTest, KindNormalisations) {
    struct Case {
        QString kind, classKind, provider;
    };
    const Case cases[] = {
        {u"Oracle"_s, u"Oracle"_s, u"Oracle"_s},
        {u"DB2"_s, u"DB2"_s, u"DB2"_s},
        {u"Microsoft SQL Server"_s, u"MsSql"_s, u"SQL Server"_s},
        {u"PostgreSQL"_s, u"Postgres"_s, u"PostgreSQL"_s},
        {u"MySQL"_s, u"Mysql"_s, u"MySQL"_s},
        {u"SQLite"_s, u"Sqlite"_s, u"SQLite"_s},
        {u"dbf files"_s, u"DBF"_s, u"DBF"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassKindOf(c.kind), c.classKind) << c.kind.toStdString();
        EXPECT_EQ(ProviderNameOf(c.kind), c.provider) << c.kind.toStdString();
    }
    // KindClassName builds "U<class kind><suffix>.T<class kind><suffix>". For example, SQLite with
    // Writer has class kind Sqlite, giving USqliteWriter.TSqliteWriter.
    EXPECT_EQ(KindClassName(u"Oracle"_s, u"DBHelper"_s), u"UOracleDBHelper.TOracleDBHelper"_s);
    EXPECT_EQ(KindClassName(u"SQLite"_s, u"Writer"_s), u"USqliteWriter.TSqliteWriter"_s);
}

TEST(DBObjectFactoryTest, EveryKindsDialectIsCreatedByName) {
    // Registers the kinds before the factory looks up class names, since this plain TEST has no
    // fixture to do it.
    RegisterDatabaseKinds();
    // The dynamic_cast checks the created object's real class, not just that something came back.
    EXPECT_NE(dynamic_cast<TOracleDBHelper*>(TDBObjectFactory::CreateDBHelper(u"Oracle"_s).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TDB2DBHelper*>(TDBObjectFactory::CreateDBHelper(u"DB2"_s).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TSqliteDBHelper*>(TDBObjectFactory::CreateDBHelper(u"SQLite"_s).get()),
              nullptr);
    EXPECT_EQ(TDBObjectFactory::CreateConnection(u"SQLite"_s)->ProviderName(), u"SQLite"_s);
}

// Registered below under a DBHelper class name, so the factory finds an object that is no
// TDBHelper.
class NotADialect : public TObject {};

TEST(DBObjectFactoryTest, MissingAndWrongClassesGiveTheirTexts) {
    // A memory appender on the global logger captures what the factory logs, so the error can be
    // checked in the log as well as in the exception.
    TLogger& global = TLog::GetLogger();
    TMemoryLogAppender log;
    global.AddAppender(&log);
    try {
        // Informix is not a registered kind, so the class name derived from it is looked up and
        // not found.
        TDBObjectFactory::CreateDBHelper(u"Informix"_s);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // A kind nobody registered can be a name the user gave: no such note.
        EXPECT_EQ(ExceptionMessage(e),
                  u"Can not find class type: UInformixDBHelper.TInformixDBHelper"_s);
    }
    // The same text must reach the log, tagged "[error]" and followed by a tab.
    EXPECT_TRUE(log.GetText().contains(
        u"[error]\tCan not find class type: UInformixDBHelper.TInformixDBHelper"_s));

    // Kind "Odd" derives exactly this class name, so the factory finds a NotADialect where it
    // needs a TDBHelper.
    RegisterClass<NotADialect>(u"UOddDBHelper.TOddDBHelper"_s);
    try {
        TDBObjectFactory::CreateDBHelper(u"Odd"_s);
        ADD_FAILURE() << "no error";
    } catch (const InternalError& e) {
        // A class of the wrong kind is the program's fault: its message says so.
        EXPECT_EQ(e.Message(), u"Cast Error: TObject to TDBHelper, Real type: TOddDBHelper"_s);
        // ExceptionMessage adds the internal-fault note only for an InternalError. e.Message()
        // alone lacks it, and the unregistered-class error above got no note.
        EXPECT_EQ(ExceptionMessage(e),
                  u"Cast Error: TObject to TDBHelper, Real type: TOddDBHelper (an internal fault "
                  u"of Tarnwell, not of the input: please report it)"_s);
    }
}

// Each test gets a new SQLite file t.db in its own temporary folder.
class UniSqlExecutorTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection.SetDatabase(dir.filePath(u"t.db"_s));
        // CreateDatabase=True lets Open create the file, which does not exist yet.
        connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection.Open();
    }
    // Runs select count(*) on table and returns the single value, read as text and converted to a
    // number.
    qint64 Count(const QString& table) {
        access::Query query(&connection);
        query.SetSQL(u"select count(*) from "_s + table);
        query.Open();
        return query.AsString(0).toLongLong();
    }

    QTemporaryDir dir;
    access::Connection connection{u"SQLite"_s};
};

// Statements are split at ";" with CRLF or LF line ends. A fully successful script returns true
// and leaves Success true.
TEST_F(UniSqlExecutorTest, RunsEveryStatementAndStopsAtTheFirstFailure) {
    TUniSqlExecutor executor(&connection);
    EXPECT_TRUE(executor.Execute(u"create table a(x int);\r\ninsert into a values(1);\r\n"
                                 "insert into a values(2);"_s));
    EXPECT_TRUE(executor.Success());
    EXPECT_EQ(Count(u"a"_s), 2);

    // The second statement fails, so the fourth value is never inserted. Row 3 went in before the
    // failure, which gives the 3 rows counted below.
    try {
        executor.Execute(u"insert into a values(3);\ninsert into missing values(1);\n"
                         "insert into a values(4);"_s);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(u"no such table: missing"_s)) << e.Message().toStdString();
    }
    EXPECT_FALSE(executor.Success());
    EXPECT_EQ(Count(u"a"_s), 3); // the statement before the failure stays done
}

// Under SetInTransaction(true), the third insert repeats key 1. The failure then undoes the first
// two inserts as well, closes the transaction and leaves the table empty.
TEST_F(UniSqlExecutorTest, AsOneTransactionAFailureUndoesTheWholeScript) {
    TUniSqlExecutor executor(&connection);
    // The table is created before transaction mode is switched on, so the rollback leaves it in
    // place.
    executor.Execute(u"create table a(x int primary key);"_s);
    executor.SetInTransaction(true);
    try {
        executor.Execute(u"insert into a values(1);\ninsert into a values(2);\n"
                         "insert into a values(1);"_s);
        ADD_FAILURE() << "no error";
    } catch (const access::DbError& e) {
        // A duplicate primary key must be classed as a rejected value, not as a connection fault.
        EXPECT_TRUE(e.IsRejectedValue()) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"UNIQUE constraint failed"_s))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(executor.Success());
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Count(u"a"_s), 0);
    // After the rollback the executor stays usable, and the same inserts without the duplicate
    // leave 2 rows.
    EXPECT_TRUE(executor.Execute(u"insert into a values(1);\ninsert into a values(2);"_s));
    EXPECT_EQ(Count(u"a"_s), 2);
}

} // namespace
} // namespace tarnwell

/*
 * Computes per-column checksums of a destination table in two ways that must agree. Streamed reads
 * every row through a TUniDBReader, canonicalises each value with the TValueCanonicaliser and adds
 * its hash. InDatabase pushes the work into the server. On SQLite it registers a temporary
 * aggregate whose step turns each stored value into the reader's text before hashing, so both
 * paths hash the same strings. On other kinds it runs the statement TChecksumSql builds and parses
 * its sums. The constructor fixes the select text and chooses MD5 when the dialect has such a
 * statement, and Streamed hashes with that same choice.
 */
#include "io/TableChecksum.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "access/SqliteTransport.h"
#include "base/Exception.h"
#include "db/DBHelper.h"
#include "io/ChecksumSql.h"
#include "io/SqlCreator.h"
#include "io/UniDBReader.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// The name the aggregate is registered under and called by in the statement InDatabase builds;
// both uses must spell it the same.
constexpr const char* kSqliteFunction = "tarnwell_checksum";

// The aggregate tarnwell_checksum(column, value) on an SQLite connection while it lives: the sum
// modulo 2^64 of the hashes of a column's values, each value in the text the destination's
// reader gives for a column of its type, canonicalised as the client does.
class TSqliteChecksumFunction {
public:
    // Registers the aggregate with this object as SQLite's user data, so Step can reach the types
    // and canonicaliser; the object must outlive every statement that calls the function. A failed
    // registration raises with SQLite's message.
    TSqliteChecksumFunction(sqlite3* db, const TValueCanonicaliser& values,
                            std::vector<TFieldType> types)
        : db_(db), values_(&values), types_(std::move(types)) {
        if (sqlite3_create_function_v2(db_, kSqliteFunction, 2, SQLITE_UTF8, this, nullptr, &Step,
                                       &Final, nullptr) != SQLITE_OK) {
            throw Exception(u"The checksum function cannot be added to the SQLite connection: "_s +
                            QString::fromUtf8(sqlite3_errmsg(db_)));
        }
    }
    // Registering the same name and argument count with null callbacks removes the function, so
    // the connection keeps no pointer to this object after it is gone.
    ~TSqliteChecksumFunction() {
        sqlite3_create_function_v2(db_, kSqliteFunction, 2, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    // Copying is barred because SQLite holds this object's address as user data.
    TSqliteChecksumFunction(const TSqliteChecksumFunction&) = delete;
    TSqliteChecksumFunction& operator=(const TSqliteChecksumFunction&) = delete;

private:
    // Hashes one value as the streamed path would: the column's type decides how the SQLite cell
    // is read (as a boolean for ftBoolean), ValueTextOf renders the reader's text, and TargetText
    // canonicalises it; NULL hashes as nullopt. types_.at throws for an index past the types,
    // which Step turns into an SQL error.
    quint64 Hash(int column, sqlite3_value* value) const {
        const TFieldType type = types_.at(static_cast<std::size_t>(column));
        const access::CellView cell =
            access::SqliteTransport::CellOfValue(value, type == ftBoolean);
        if (cell.IsNull()) {
            return ValueHash(std::nullopt);
        }
        return ValueHash(values_->TargetText(column, TUniDBReader::ValueTextOf(type, cell)));
    }

    // SQLite zero-fills the aggregate context on its first allocation, so each sum starts at 0;
    // unsigned addition wraps modulo 2^64 and the result does not depend on row order. Argument 0
    // is the column index, argument 1 the value. Exceptions must not cross into SQLite's C code,
    // so they become an error result.
    static void Step(sqlite3_context* context, int, sqlite3_value** arguments) {
        auto* sum = static_cast<quint64*>(sqlite3_aggregate_context(context, sizeof(quint64)));
        if (sum == nullptr) {
            sqlite3_result_error_nomem(context);
            return;
        }
        const auto* self = static_cast<const TSqliteChecksumFunction*>(sqlite3_user_data(context));
        try {
            *sum += self->Hash(sqlite3_value_int(arguments[0]), arguments[1]);
        } catch (const std::exception& e) {
            const QByteArray message = ExceptionMessage(e).toUtf8();
            sqlite3_result_error(context, message.constData(), static_cast<int>(message.size()));
        }
    }

    // Size 0 returns the existing context without allocating; it is null when no row was stepped,
    // so an empty table sums to 0.
    static void Final(sqlite3_context* context) {
        const auto* sum = static_cast<const quint64*>(sqlite3_aggregate_context(context, 0));
        // The sum's bits as SQLite's signed integer; read back as unsigned.
        sqlite3_result_int64(context, sum == nullptr ? 0 : static_cast<sqlite3_int64>(*sum));
    }

    sqlite3* db_;
    const TValueCanonicaliser* values_;
    std::vector<TFieldType> types_;
};

} // namespace

// The select lists exactly the compared columns in order, so reader column i corresponds to
// names_[i].
TTableChecksummer::TTableChecksummer(access::Connection& connection, const TSqlCreator& creator,
                                     const QStringList& names, const TValueCanonicaliser& values)
    : connection_(&connection), creator_(&creator), names_(names), values_(&values),
      sql_(u"select "_s + creator.Dialect().QuotedNameList(names) + u" from "_s +
           creator.GetQualifiedTableName()) {
    // The kinds whose statement hashes by MD5, whether or not every column can be summed there.
    if (TChecksumSql::HasStatement(creator.Dialect())) {
        // Streamed hashes with hash_ too, so this dialect gets MD5 on both paths even when
        // Statement later declines a column set.
        hash_ = ChecksumHash::Md5;
    }
}

// The reader runs in Query mode. FromTarget canonicalises each column into one reused row, handle
// sees the row, and the reader then advances. The reader is closed on normal exit and on any
// exception, including one thrown by handle, which is rethrown. Returns the number of rows read.
qint64 TTableChecksummer::Stream(const CanonicalRowHandler& handle) const {
    qint64 rows = 0;
    const int columns = static_cast<int>(names_.size());
    // One buffer serves all rows, so a handler must copy whatever it keeps.
    CanonicalRow row(static_cast<std::size_t>(columns));
    TUniDBReader reader;
    reader.SetConnection(connection_);
    reader.SetReaderKind(u"Query"_s);
    reader.SetSQL(sql_);
    reader.Open();
    try {
        while (reader.HasNext()) {
            ++rows;
            for (int i = 0; i < columns; ++i) {
                row[static_cast<std::size_t>(i)] = values_->FromTarget(i, reader);
            }
            handle(row);
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return rows;
}

// Each column's hashes are added with hash_ over the streamed rows; Rows is Stream's count.
TTableChecksums TTableChecksummer::Streamed() const {
    TTableChecksums result{0, TColumnChecksums(static_cast<int>(names_.size()))};
    result.Rows = Stream([this, &result](const CanonicalRow& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            result.Sums.AddHash(static_cast<int>(i), ValueHash(hash_, row[i]));
        }
    });
    return result;
}

// Without SQLite, the statement comes from TChecksumSql and the creator's field types; no
// statement gives nullopt, so the caller streams. The statement's first column is the count,
// followed by one sum text per column, which ReadSum parses.
std::optional<TTableChecksums> TTableChecksummer::InDatabase() const {
    const int columns = static_cast<int>(names_.size());
    auto* sqlite = dynamic_cast<access::SqliteTransport*>(&connection_->Transport());
    if (sqlite == nullptr) {
        std::vector<TFieldType> types;
        for (int i = 0; i < columns; ++i) {
            types.push_back(creator_->GetFieldType(i));
        }
        const std::optional<QString> sql = TChecksumSql::Statement(
            creator_->Dialect(), creator_->GetQualifiedTableName(), names_, types);
        if (!sql) {
            return std::nullopt;
        }
        access::Query sums(connection_);
        sums.SetParamCheck(false);
        sums.SetSQL(*sql);
        sums.Open();
        TTableChecksums result{sums.AsLargeInt(0), TColumnChecksums(columns)};
        for (int i = 0; i < columns; ++i) {
            result.Sums.AddHash(i, TChecksumSql::ReadSum(sums.AsString(i + 1)));
        }
        sums.Close();
        return result;
    }
    // The types the destination's reader gives the columns, from the statement it runs.
    std::vector<TFieldType> types;
    {
        // A zero-row run of the reader's own select gives the types the reader would assign. An
        // empty type name means SQLite declared none, and nullopt sends the caller to the streamed
        // path.
        access::Query described(connection_);
        described.SetParamCheck(false);
        described.SetSQL(sql_ + u" limit 0"_s);
        described.Open();
        for (int i = 0; i < columns; ++i) {
            if (described.Field(i).TypeName.isEmpty()) {
                return std::nullopt;
            }
            types.push_back(described.Field(i).DataType);
        }
    }
    // For columns a and b this builds select count(*), tarnwell_checksum(0, a),
    // tarnwell_checksum(1, b) from the table, with each name quoted by the dialect. The index
    // tells Hash which type to apply.
    QString sql = u"select count(*)"_s;
    for (int i = 0; i < columns; ++i) {
        sql += u", "_s + QLatin1String(kSqliteFunction) + u'(' + QString::number(i) + u", "_s +
               creator_->Dialect().QuoteName(names_[i]) + u')';
    }
    sql += u" from "_s + creator_->GetQualifiedTableName();
    // The function is registered only now. Being declared before sums, it is destroyed after the
    // query, so it stays registered for the whole run.
    const TSqliteChecksumFunction function(sqlite->Handle(), *values_, std::move(types));
    access::Query sums(connection_);
    sums.SetParamCheck(false);
    sums.SetSQL(sql);
    sums.Open();
    TTableChecksums result{sums.AsLargeInt(0), TColumnChecksums(columns)};
    for (int i = 0; i < columns; ++i) {
        // Final returned the sum's bits as a signed integer; the cast restores the unsigned sum.
        result.Sums.AddHash(i, static_cast<quint64>(sums.AsLargeInt(i + 1)));
    }
    sums.Close();
    return result;
}

} // namespace tarnwell

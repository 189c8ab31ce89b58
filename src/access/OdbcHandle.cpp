/*
 * Wraps one ODBC handle so it is freed, and disconnected first if it was connected, when the owner
 * goes away, and turns every failing ODBC return code into a DbError. Check is the single error
 * path: it reads all diagnostic records through Diagnostics, picks the error kind with the
 * handle's rule or by SQLSTATE, and asks the live connection whether it died. A statement built
 * from a connection copies that rule and that connection, so both report errors alike.
 */
#include "access/OdbcHandle.h"

#include "access/DbError.h"

#include <utility>
#include <vector>

namespace tarnwell::access {

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (!SQL_SUCCEEDED(rc)) {
        handle_ = SQL_NULL_HANDLE;
        // Only a parent can say why allocation failed; with no parent, as for an environment,
        // there is nothing to ask.
        if (parent != SQL_NULL_HANDLE) {
            // The parent holds the reason.
            OdbcHandle borrowed;
            // A statement's parent is a connection, and anything else here has an environment for
            // its parent.
            borrowed.type_ = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
            borrowed.handle_ = parent;
            const QString diagnostics = borrowed.Diagnostics();
            // Nulled before the borrowed wrapper is destroyed, so its destructor does not free the
            // parent it does not own.
            borrowed.handle_ = SQL_NULL_HANDLE;
            throw DbError(diagnostics.isEmpty() ? QStringLiteral("Cannot allocate an ODBC handle")
                                                : diagnostics,
                          QString(), rc);
        }
        throw DbError(QStringLiteral("Cannot allocate the ODBC environment"), QString(), rc);
    }
}

OdbcHandle::OdbcHandle(SQLSMALLINT type, const OdbcHandle& parent)
    : OdbcHandle(type, parent.Get()) {
    // Copied after allocation so that the statement's Check classifies errors with the
    // connection's rule and can ask that connection whether it is dead.
    kindRule_ = parent.kindRule_;
    liveConnection_ = parent.liveConnection_;
}

OdbcHandle::~OdbcHandle() {
    Reset();
}

OdbcHandle::OdbcHandle(OdbcHandle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, SQLHANDLE{})),
      connected_(std::exchange(other.connected_, false)), kindRule_(other.kindRule_),
      liveConnection_(std::exchange(other.liveConnection_, SQLHANDLE{})) {}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        type_ = other.type_;
        handle_ = std::exchange(other.handle_, SQLHANDLE{});
        connected_ = std::exchange(other.connected_, false);
        kindRule_ = other.kindRule_;
        liveConnection_ = std::exchange(other.liveConnection_, SQLHANDLE{});
    }
    return *this;
}

void OdbcHandle::Reset() {
    if (handle_ == SQL_NULL_HANDLE) {
        return;
    }
    // A connected connection handle must be disconnected before ODBC lets it be freed.
    if (connected_) {
        SQLDisconnect(handle_);
        connected_ = false;
    }
    liveConnection_ = SQL_NULL_HANDLE;
    SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
}

QString OdbcHandle::Diagnostics(QString* firstState, int* firstNative) const {
    QString text;
    std::vector<SQLWCHAR> message(1024);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // The first call uses a buffer of 1024 characters; when the message is longer, the driver
        // reports its full length and the record is read once more into a buffer one character
        // larger than that length.
        SQLRETURN rc = SQLGetDiagRecW(type_, handle_, record, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRecW(type_, handle_, record, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        // Past the last record this returns SQL_NO_DATA, which ends the loop.
        if (!SQL_SUCCEEDED(rc)) {
            break;
        }
        // An SQLSTATE is always five characters; the sixth slot only holds the terminator.
        const QString sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        if (record == 1) {
            if (firstState) {
                *firstState = sqlState;
            }
            if (firstNative) {
                *firstNative = native;
            }
        } else {
            text += QLatin1String("\r\n");
        }
        const qsizetype chars =
            std::min<qsizetype>(length, static_cast<qsizetype>(message.size()) - 1);
        text += QString::fromUtf16(reinterpret_cast<const char16_t*>(message.data()), chars) +
                QStringLiteral(" (SQLSTATE %1, native error %2)").arg(sqlState).arg(native);
    }
    return text;
}

SQLRETURN OdbcHandle::Check(SQLRETURN rc, const char* operation) const {
    // SQL_NO_DATA counts as a normal result here, such as the end of a result set.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
        return rc;
    }
    QString state;
    int native = 0;
    // An invalid handle has no diagnostic records to read.
    QString text = rc == SQL_INVALID_HANDLE ? QString() : Diagnostics(&state, &native);
    if (text.isEmpty()) {
        text =
            QStringLiteral("%1 failed with return code %2").arg(QLatin1String(operation)).arg(rc);
    }
    DbErrorKind kind = kindRule_ ? kindRule_(state, native) : DbError::KindOfSqlState(state);
    // A driver may report a broken link under some other SQLSTATE, so the connection's dead
    // attribute decides whether the kind becomes ConnectionLost.
    if (kind != DbErrorKind::ConnectionLost && liveConnection_ != SQL_NULL_HANDLE) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(
                SQLGetConnectAttrW(liveConnection_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
            dead == SQL_CD_TRUE) {
            kind = DbErrorKind::ConnectionLost;
        }
    }
    throw DbError(text, state, native, kind);
}

QString OdbcDriverManagerVersion() {
    try {
        const OdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
        // ODBC 3 requires the environment's version attribute to be set before a connection handle
        // can be allocated under it.
        env.Check(SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION,
                                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  "SQLSetEnvAttr");
        // Declared after the environment, so it is destroyed first, as a child handle must be. The
        // driver manager answers SQL_DM_VER without the handle being connected.
        const OdbcHandle connection(SQL_HANDLE_DBC, env.Get());
        SQLCHAR text[64] = {};
        SQLSMALLINT length = 0;
        connection.Check(SQLGetInfo(connection.Get(), SQL_DM_VER, text, sizeof(text), &length),
                         "SQLGetInfo");
        return QString::fromLatin1(reinterpret_cast<const char*>(text));
    } catch (const DbError&) {
        return QString();
    }
}

} // namespace tarnwell::access

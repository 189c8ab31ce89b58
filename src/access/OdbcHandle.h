#pragma once

#include "access/DbError.h"

#include <QString>
#include <sql.h>
#include <sqlext.h>

namespace tarnwell::access {

// One ODBC handle (environment, connection or statement), freed when it goes away. A connection
// handle that was connected is disconnected first. Move-only.
class OdbcHandle {
public:
    OdbcHandle() = default;
    // Allocates a handle of the type under its parent (SQL_NULL_HANDLE for an environment).
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    // A statement under a connection, classifying errors as the connection does.
    OdbcHandle(SQLSMALLINT type, const OdbcHandle& parent);
    ~OdbcHandle();
    OdbcHandle(OdbcHandle&& other) noexcept;
    OdbcHandle& operator=(OdbcHandle&& other) noexcept;
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    SQLHANDLE Get() const { return handle_; }
    SQLSMALLINT Type() const { return type_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
    // Marks a connection handle as connected, so it is disconnected before it is freed.
    void SetConnected() {
        connected_ = true;
        liveConnection_ = handle_;
    }
    void Reset();

    // The one check of every ODBC return code. SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NO_DATA
    // come back to the caller; any other code raises DbError with all diagnostic records of the
    // handle, each as its text followed by " (SQLSTATE xxxxx, native error n)", joined by CR LF.
    SQLRETURN Check(SQLRETURN rc, const char* operation) const;

    // How Check tells the kind of an error from its SQLSTATE and native code; by default by the
    // SQLSTATE alone (DbError::KindOfSqlState). For drivers that put the meaning elsewhere.
    using ErrorKindRule = DbErrorKind (*)(const QString& sqlState, int nativeError);
    void SetErrorKindRule(ErrorKindRule rule) { kindRule_ = rule; }

    // Every diagnostic record of the handle, as in Check; empty when there is none.
    QString Diagnostics(QString* firstState = nullptr, int* firstNative = nullptr) const;

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
    bool connected_ = false;
    ErrorKindRule kindRule_ = nullptr;
    // The connected connection this handle works on: asked whether it is dead after an error
    // that does not say so itself (drivers report a broken link as whatever failed first).
    SQLHANDLE liveConnection_ = SQL_NULL_HANDLE;
};

// A text as the wide-character API takes it, without a copy: valid while the text lives.
inline SQLWCHAR* Wide(const QString& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16()));
}

// Wide characters from the API as a text.
inline QString FromWide(const SQLWCHAR* text, qsizetype chars) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), chars);
}

// The driver manager's version as it reports it ("03.52.0002.0011"); empty when it cannot say.
QString OdbcDriverManagerVersion();

} // namespace tarnwell::access

#pragma once

#include <exception>
#include <QByteArray>
#include <QString>

namespace tarnwell {

// Every error of the product is an exception carrying the user-visible message text.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file that cannot be opened or written: "I/O error " followed by the operating system's
// error number.
class InOutError : public Exception {
public:
    explicit InOutError(int errorCode);

    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

// A fault of the program itself, never of the user's input or data: an object of another class
// than the code expects. ExceptionMessage says so, so that nobody looks for the cause in their
// session or rows.
class InternalError : public Exception {
public:
    explicit InternalError(QString message);
};

// An object of the wrong class where a typed accessor or a comparison expects another one.
class InvalidCastError : public InternalError {
public:
    InvalidCastError();
};

// The message of any exception: ours carry it as text, others as their what(); an internal
// fault's with the note that it is one.
QString ExceptionMessage(const std::exception& e);

} // namespace tarnwell

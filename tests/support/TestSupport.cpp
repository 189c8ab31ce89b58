/*
 * Helpers shared by the tests: they read a log file back as its entries, find a free loopback
 * port, read and write whole files, decide whether a missing prerequisite may skip, and run the
 * tarnwell executable as a separate process with a private home. The functions share no state, and
 * each opens and closes what it uses itself. RunTarnwell blocks until the child ends or a minute
 * has passed.
 */
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwell::test {

QStringList ReadLogLines(const QString& fileName) {
    // Static, so the pattern is compiled once per process. The caret anchors it at the start, so a
    // head counts only at the beginning of a line, and its trailing space is removed together with
    // the head.
    static const QRegularExpression head(
        QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] "));
    const QString text = QString::fromUtf8(ReadBytes(fileName));
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        // Entries are split only at CR LF; a lone LF stays inside the line it is in.
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
        // Text after the last CR LF is kept as malformed. For example "[head] a\r\nb" gives "a"
        // and then "<malformed> b". A text that ends in CR LF leaves start equal to the size, so
        // nothing is added, and an empty file gives an empty list.
        if (end < 0) {
            lines.append(QStringLiteral("<malformed> ") + text.mid(start));
            break;
        }
        const QString line = text.mid(start, end - start);
        const auto match = head.match(line);
        if (match.hasMatch()) {
            lines.append(line.mid(match.capturedLength()));
        } else if (!lines.isEmpty()) {
            // A message with line breaks continues on the next lines.
            lines.last() += QStringLiteral("\r\n") + line;
        } else {
            lines.append(QStringLiteral("<malformed> ") + line);
        }
        // Skips the two characters of CR LF.
        start = end + 2;
    }
    return lines;
}

int FreeLoopbackPort() {
    // The socket is opened only to ask the system for a port and is closed before returning, so
    // the port is free again but is not reserved.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zero initialisation, so the kernel picks one on 127.0.0.1.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        // The kernel writes the port in network byte order; ntohs turns it into a plain number. It
        // stays 0 when bind or getsockname fails.
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

QByteArray ReadBytes(const QString& fileName) {
    QFile file(fileName);
    // A missing or unreadable file gives an empty array, which looks the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    // Truncate empties an existing file first; a short write throws as well, so a test never goes
    // on with a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file " + fileName.toStdString());
    }
}

} // namespace tarnwell::test

namespace tarnwell::test {

bool SkipAllowed() {
    // Only the exact text "1" allows skipping; an unset variable or any other value means the test
    // fails.
    return qEnvironmentVariable("TARNWELL_ALLOW_SKIP") == QStringLiteral("1");
}

int RunTarnwell(const QStringList& args, const QString& home, QString* stdErr, QString* stdOut) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the display variables makes the child run without a window system, as a scheduled
    // job would.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Bad-row files go to the documents folder under the home: the test's, never the user's.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARNWELL_EXE), args);
    // Standard input is closed so that a child reading input gets end of file instead of waiting
    // out the timeout.
    process.closeWriteChannel();
    // After 60 seconds the child is killed and waited for, so no process outlives the test; this
    // gives -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    // Both outputs are read only after the child has ended, from what Qt buffered meanwhile.
    if (stdErr != nullptr) {
        *stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    }
    if (stdOut != nullptr) {
        *stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    // A crash gives -2, so it cannot be mistaken for an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace tarnwell::test

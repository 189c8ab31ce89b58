#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace tarnwell::test {

QStringList ReadLogLines(const QString& fileName) {
    static const QRegularExpression head(
        QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] "));
    const QString text = QString::fromUtf8(ReadBytes(fileName));
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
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
        start = end + 2;
    }
    return lines;
}

QByteArray ReadBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file " + fileName.toStdString());
    }
}

} // namespace tarnwell::test

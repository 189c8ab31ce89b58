#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tarnwell::test {

// A scratch folder for session files written by hand.
class SessionFileFixture : public ::testing::Test {
protected:
    // Writes the bytes to the file of that name in the folder and gives its path.
    QString Write(const QByteArray& content, const QString& name = QStringLiteral("s.uld")) {
        const QString path = dir.filePath(name);
        WriteBytes(path, content);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace tarnwell::test

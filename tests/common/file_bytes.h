#pragma once
// A file's bytes for tests: read whole ("<missing>" when it cannot be read), or written whole.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

inline std::string fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

inline void writeBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace testsupport

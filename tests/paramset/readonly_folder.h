#pragma once
// Makes a folder refuse new files for the length of a test: by its
// permissions for an ordinary user, by the immutable attribute for root (who
// passes over permissions). available() is false where neither works.
#include <QFile>
#include <QString>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace paramset_test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        if (geteuid() == 0) {
            const std::string cmd = "chattr +i '" + path.toStdString() + "' 2>/dev/null";
            immutable_ = std::system(cmd.c_str()) == 0;
            ok_ = immutable_;
        } else {
            ok_ = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_) {
            const std::string cmd = "chattr -i '" + path_.toStdString() + "' 2>/dev/null";
            [[maybe_unused]] int rc = std::system(cmd.c_str());
        } else if (ok_) {
            QFile::setPermissions(path_,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    bool available() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
    bool immutable_ = false;
};

} // namespace paramset_test

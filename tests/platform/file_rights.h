#pragma once
// Folders and disks that refuse writes, also for a test that runs as root.
//
// NoNewFilesFolder: a folder whose files may be rewritten but where no new
// file may be made. Root passes over a folder's rights, so its steps run in a
// child process: as the user "nobody" when the test runs as root, else as the
// test's own user (the child also keeps limits a step sets from the test).
//
// TinyDisk: a small file system of its own (a tmpfs, which root may mount),
// to be filled up.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platformtest {

class NoNewFilesFolder {
public:
    // The folder is made in a temporary folder of its own, or in `under`
    // (a small disk, say).
    explicit NoNewFilesFolder(const QString& under = {}) {
        if (!base_.isValid()) return;
        const QString base = under.isEmpty() ? base_.path() : under;
        folder_ = QDir(base).filePath(QStringLiteral("closed"));
        if (!QDir().mkdir(folder_)) return;
        if (geteuid() == 0) {
            const passwd* pw = ::getpwnam("nobody");
            if (!pw) return;
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            // The way in must be open to that user.
            if (::chmod(base.toLocal8Bit().constData(), 0755) != 0) return;
            if (::chown(folder_.toLocal8Bit().constData(), uid_, gid_) != 0) return;
        }
        ok_ = true;
    }
    ~NoNewFilesFolder() { ::chmod(folder_.toLocal8Bit().constData(), 0755); }
    NoNewFilesFolder(const NoNewFilesFolder&) = delete;
    NoNewFilesFolder& operator=(const NoNewFilesFolder&) = delete;

    bool available() const { return ok_; }
    std::string path(const char* name) const {
        return QDir(folder_).filePath(QString::fromUtf8(name)).toStdString();
    }
    QString folder() const { return folder_; }

    // A file of the user's, made while the folder is still open.
    void put(const char* name, const std::string& bytes) {
        const std::string p = path(name);
        QFile f(QString::fromStdString(p));
        ok_ = ok_ && f.open(QIODevice::WriteOnly) &&
              f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
        f.close();
        if (geteuid() == 0) ok_ = ok_ && ::chown(p.c_str(), uid_, gid_) == 0;
    }
    // From now on no new file may be made there. Where the folder's user
    // cannot reach it (a temporary folder under a closed one), there is no such folder.
    void close() {
        ok_ = ok_ && ::chmod(folder_.toLocal8Bit().constData(), 0555) == 0;
        const std::string folder = folder_.toStdString();
        ok_ = ok_ && run([folder] {
                         return std::string(::access(folder.c_str(), R_OK | X_OK) == 0 ? "in" : "out");
                     }) == "in";
    }

    // Runs the step as the folder's user and returns the text it gave
    // ("<no result>" when the child could not run it).
    std::string run(const std::function<std::string()>& step) const {
        int fds[2];
        if (::pipe(fds) != 0) return "<no result>";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            bool dropped = geteuid() != 0 ||
                           (::setgroups(0, nullptr) == 0 && ::setgid(gid_) == 0 && ::setuid(uid_) == 0);
            const std::string out = dropped ? step() : std::string("<no result>");
            ssize_t written = ::write(fds[1], out.data(), out.size());
            ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
        }
        ::close(fds[1]);
        std::string out;
        char buf[512];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return "<no result>";
        return out;
    }

private:
    QTemporaryDir base_;
    QString folder_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool ok_ = false;
};

class TinyDisk {
public:
    explicit TinyDisk(const char* size = "64k") {
        if (!dir_.isValid()) return;
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TinyDisk() {
        if (mounted_) ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool available() const { return mounted_; }
    std::string path(const char* name) const {
        return QDir(dir_.path()).filePath(QString::fromUtf8(name)).toStdString();
    }
    QString folder() const { return dir_.path(); }
    // Writes a filler file until the disk is full.
    void fill() {
        QFile f(QString::fromStdString(path("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const std::string block(4096, 'f');
        while (f.write(block.data(), static_cast<qint64>(block.size())) > 0) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace platformtest

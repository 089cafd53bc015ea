#include "platform/replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FailureKind kindOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FailureKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FailureKind::Access;
    default:
        return FailureKind::Io;
    }
}

ReplaceRefusal refusal(int error) {
    return {kindOf(error), std::strerror(error)};
}

std::string writeAll(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return std::strerror(errno);
        if (w == 0) return std::strerror(EIO);
        done += static_cast<std::size_t>(w);
    }
    return {};
}

// The folder part of a path ("." when it has none).
std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

std::string nameOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The old contents of an open file, whole; false when they cannot be read.
bool readAll(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// Writes the old contents back over a file whose rewrite failed.
bool putBack(int fd, const std::string& old) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    if (!writeAll(fd, old.data(), old.size()).empty()) return false;
    if (::ftruncate(fd, static_cast<off_t>(old.size())) != 0) return false;
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// The folder refuses new files, but the file may be rewritten.
std::optional<ReplaceRefusal> rewriteInPlace(const std::string& target, std::uint64_t size,
                                             const ContentsWriter& write, int refusedWith) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    // Without the right to read the old contents there is no way to keep
    // them: the file is left alone, with the reason the folder gave.
    if (fd < 0) return refusal(errno == EACCES ? refusedWith : errno);
    std::string old;
    if (!readAll(fd, old)) {
        const int e = errno;
        ::close(fd);
        return refusal(e);
    }
    // The room the new contents need beyond the old ones, before any byte of
    // the old ones is touched: a full disk refuses here.
    if (size > old.size()) {
        const int e =
            ::posix_fallocate(fd, static_cast<off_t>(old.size()), static_cast<off_t>(size - old.size()));
        if (e != 0) {
            (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
            ::close(fd);
            return refusal(e);
        }
    }
    std::string problem = ::lseek(fd, 0, SEEK_SET) == 0 ? write(fd) : std::strerror(errno);
    if (problem.empty() && ::ftruncate(fd, static_cast<off_t>(size)) != 0) problem = std::strerror(errno);
    if (problem.empty() && ::fsync(fd) != 0 && errno != EINVAL) problem = std::strerror(errno);
    if (!problem.empty()) {
        if (!putBack(fd, old)) problem += "; the old contents could not be put back";
        ::close(fd);
        return ReplaceRefusal{FailureKind::Io, problem};
    }
    if (::close(fd) != 0) {
        const int e = errno;
        return refusal(e);
    }
    return std::nullopt;
}

} // namespace

ContentsWriter writerOf(const std::string& contents) {
    return [&contents](int fd) { return writeAll(fd, contents.data(), contents.size()); };
}

std::optional<ReplaceRefusal> replaceContents(const std::string& path, std::uint64_t size,
                                              const ContentsWriter& write) {
    if (path.empty()) return ReplaceRefusal{FailureKind::NotFound, "No file name given"};
    std::string target = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // The file the link names takes the new contents; the link stays.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) target = resolved;
        exists = ::stat(target.c_str(), &st) == 0;
    }
    if (exists && S_ISDIR(st.st_mode)) return ReplaceRefusal{FailureKind::Access, "is a folder"};

    std::string temp = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int e = errno;
        const bool mayRewrite = exists && S_ISREG(st.st_mode) && ::access(target.c_str(), W_OK) == 0;
        if (e == EACCES && mayRewrite) return rewriteInPlace(target, size, write, e);
        return refusal(e);
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The new file keeps the old one's rights (a new one gets the usual ones).
    (void)::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode());
    std::string problem = write(fd);
    // What the system buffers must be on the disk before the new file takes
    // the old one's place: a refusal there would otherwise cut the file.
    if (problem.empty() && ::fsync(fd) != 0 && errno != EINVAL) problem = std::strerror(errno);
    if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
    if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return refusal(e);
    }
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return ReplaceRefusal{FailureKind::Io, problem};
    }
    return std::nullopt;
}

} // namespace platform

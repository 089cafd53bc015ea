#pragma once
// A job that a real print queue wrote as a PDF file (cups-pdf writes each job
// into the printing user's ~/PDF), found among the others and told apart.
//
// A queue that renders its jobs through Ghostscript (cups-pdf's stock set-up)
// keeps the page's look but not its text: what pdftotext reads there is
// glyph codes of its own. So a job is known by its text where it carries
// readable text, and otherwise by its look: its page beside the same document
// printed straight into a PDF file.
#include "tests/common/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

// Held by a test from its print to the queue until it has read and removed
// the job. cups-pdf names a job's file after its title, so two programs'
// jobs without a title of their own land in one file: the tests that print
// to the queue (in test programs that run side by side) take turns.
class PrintQueueTurn {
public:
    PrintQueueTurn() : fd_(::open("/tmp/qm5275-tests-print-queue.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~PrintQueueTurn() {
        if (fd_ >= 0) ::close(fd_); // the lock goes with the descriptor
    }
    PrintQueueTurn(const PrintQueueTurn&) = delete;
    PrintQueueTurn& operator=(const PrintQueueTurn&) = delete;

private:
    int fd_;
};

// Where cups-pdf puts the jobs of the user running the tests (the user's own
// home, whatever HOME says).
inline QString printQueueFolder() {
    const passwd* pw = getpwuid(getuid());
    return QString::fromLocal8Bit(pw ? pw->pw_dir : qgetenv("HOME").constData()) + "/PDF";
}

inline std::string pdfLayoutText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// The first page in grey at a low resolution; a null image when it cannot be rendered.
inline QImage renderedFirstPage(const QString& pdf, int dpi = 50) {
    QTemporaryDir dir;
    const QString out = dir.filePath("page");
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QImage(out + ".png").convertToFormat(QImage::Format_Grayscale8);
}

namespace detail {

// The page cut to the rectangle that holds its ink (pixels darker than mid
// grey) and brought to a given size; each pixel true where it is inked at
// least as dark as `level`.
inline std::vector<std::vector<bool>> inkOf(const QImage& page, int width, int height, int level) {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return {};
    const QImage cut = page.copy(left, top, right - left + 1, bottom - top + 1)
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<std::vector<bool>> ink(static_cast<std::size_t>(height), std::vector<bool>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[y][x] = cut.constScanLine(y)[x] < level;
    return ink;
}

// The share of a's ink that has ink of b within `reach` pixels.
inline double covered(const std::vector<std::vector<bool>>& a, const std::vector<std::vector<bool>>& b, int reach) {
    const int h = static_cast<int>(a.size()), w = h ? static_cast<int>(a[0].size()) : 0;
    long ink = 0, near = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[y][x]) continue;
            ++ink;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    found = yy >= 0 && yy < h && xx >= 0 && xx < w && b[yy][xx];
                }
            near += found;
        }
    return ink ? static_cast<double>(near) / static_cast<double>(ink) : 0.0;
}

} // namespace detail

// How much two pages look alike, 0 to 1: their inked areas are brought to one
// size and each one's ink is looked for near the other's, both ways (the
// smaller share counts). The same document printed two ways scores near 1;
// a page with other texts or curves scores well below.
inline double lookAlike(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return 0.0;
    // Where a pixel's ink is looked for, lighter ink counts too: one renderer
    // draws a glyph thinner than another.
    const int w = a.width(), h = a.height();
    const auto darkA = detail::inkOf(a, w, h, 128), anyA = detail::inkOf(a, w, h, 224);
    const auto darkB = detail::inkOf(b, w, h, 128), anyB = detail::inkOf(b, w, h, 224);
    if (darkA.empty() || darkB.empty()) return 0.0;
    return std::min(detail::covered(darkA, anyB, 2), detail::covered(darkB, anyA, 2));
}

// A page of this document printed either way.
inline constexpr double kSameLook = 0.95;

struct PrintedJob {
    QString path;
    std::string text;  // what pdftotext reads in it
    bool readable;     // the text is the document's own (the queue kept it)
};

// Waits up to `ms` for a PDF in the queue's folder, written since `since`,
// that is this document: its text holds `marker` or, where it carries no
// readable text, its first page looks like `reference`'s. Other programs may
// print to the same queue meanwhile; their jobs are passed over.
inline std::optional<PrintedJob> waitForPrintedJob(const QDateTime& since, const std::string& marker,
                                                   const QString& reference, int ms = 60000) {
    const QDir out(printQueueFolder());
    const QImage look = renderedFirstPage(reference);
    // The jobs looked at and found to be others', as they were then: a job
    // that is still being written is looked at again when it has changed.
    std::map<QString, std::pair<qint64, QDateTime>> seen;
    std::optional<PrintedJob> job;
    waitFor(
        [&] {
            for (const QFileInfo& fi : out.entryInfoList({"*.pdf"}, QDir::Files)) {
                const std::pair<qint64, QDateTime> state{fi.size(), fi.lastModified()};
                if (fi.lastModified() < since) continue;
                if (const auto it = seen.find(fi.filePath()); it != seen.end() && it->second == state) continue;
                const std::string text = pdfLayoutText(fi.filePath());
                std::string squeezed;
                for (char c : text)
                    if (!std::isspace(static_cast<unsigned char>(c))) squeezed += c;
                std::string wanted;
                for (char c : marker)
                    if (!std::isspace(static_cast<unsigned char>(c))) wanted += c;
                if (squeezed.find(wanted) != std::string::npos) {
                    job = PrintedJob{fi.filePath(), text, true};
                    return true;
                }
                const QImage page = renderedFirstPage(fi.filePath());
                if (page.isNull()) continue; // still being written
                seen[fi.filePath()] = state;
                if (lookAlike(page, look) >= kSameLook) {
                    job = PrintedJob{fi.filePath(), text, false};
                    return true;
                }
            }
            return false;
        },
        ms);
    if (job) {
        // The queue may still be writing it: its text is read once it has stopped changing.
        QFileInfo fi(job->path);
        std::pair<qint64, QDateTime> state{-1, {}};
        waitFor(
            [&] {
                fi.refresh();
                const std::pair<qint64, QDateTime> now{fi.size(), fi.lastModified()};
                const bool still = now == state && fi.lastModified().msecsTo(QDateTime::currentDateTime()) > 500;
                state = now;
                return still;
            },
            10000);
        job->text = pdfLayoutText(job->path);
    }
    return job;
}

} // namespace testsupport

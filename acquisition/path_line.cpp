#include "acquisition/path_line.h"

#include <QString>

namespace acquisition {
namespace {

const QString kEllipsis = QString(QChar(0x2026));

// `text` shortened in its middle to fit `room` next to `around` (the widest
// that fits); nothing when not even the ellipsis does.
QString elidedMiddle(const QString& text, double room, const std::function<double(const QString&)>& fits) {
    if (fits(text) <= room) return text;
    qsizetype lo = 0, hi = text.size() - 1; // characters kept
    auto shortened = [&](qsizetype keep) { return text.left((keep + 1) / 2) + kEllipsis + text.right(keep / 2); };
    if (fits(shortened(0)) > room) return {};
    while (lo < hi) {
        qsizetype mid = (lo + hi + 1) / 2;
        if (fits(shortened(mid)) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    return shortened(lo);
}

} // namespace

std::string lineWithShortenedPath(const std::string& leadText, const std::string& pathText,
                                  const std::string& tailText, double room,
                                  const std::function<double(const std::string&)>& width) {
    const QString lead = QString::fromStdString(leadText), file = QString::fromStdString(pathText),
                  tail = QString::fromStdString(tailText);
    auto measure = [&](const QString& t) { return width(t.toStdString()); };
    const QString whole = lead + file + tail;
    if (measure(whole) <= room) return whole.toStdString();
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString name = file.mid(cut);
    const QString rest = lead + name + tail;
    // The folders give way.
    const QString folders =
        elidedMiddle(file.left(cut), room, [&](const QString& f) { return measure(lead + f + name + tail); });
    if (!folders.isEmpty()) return (lead + folders + name + tail).toStdString();
    // A name too long for that: the whole path.
    const QString shortened = elidedMiddle(file, room, [&](const QString& f) { return measure(lead + f + tail); });
    if (!shortened.isEmpty()) return (lead + shortened + tail).toStdString();
    // A text too long for the line with any path: the whole line.
    const QString line = elidedMiddle(whole, room, measure);
    return (line.isEmpty() ? kEllipsis : line).toStdString();
}

} // namespace acquisition

#pragma once
// A line that names a file (the replay footer under the chart, the file lines
// of the preview and the printed page) shortened to the room it has: the
// folders of the path give way first, in their middle, so that the start of
// the path, the file's name and the text after it stay readable.
#include <functional>
#include <string>

namespace acquisition {

// lead & path & tail, fitted into `room` as `width` measures texts. When the
// whole does not fit: the folders of the path shortened in the middle ("…");
// then the whole path; then the whole line. Never wider than room unless not
// even "…" fits.
std::string lineWithShortenedPath(const std::string& lead, const std::string& path, const std::string& tail,
                                  double room, const std::function<double(const std::string&)>& width);

} // namespace acquisition

#pragma once
// Putting a new file in the place of an old one without ever losing the old
// one: the routine behind replaceFile and the workbook's save.
#include "platform/failure.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Why a file could not be put in place; the old file (if any) is whole.
struct ReplaceRefusal {
    FailureKind kind;
    std::string reason; // the system's reason ("No space left on device")
};

// Writes the new contents into the descriptor it is given, from its current
// offset, and returns an empty text or the system's reason.
using ContentsWriter = std::function<std::string(int fd)>;

// Puts `size` bytes that `write` gives in the place of the file at `path`.
// The contents go to a temporary file beside it, which then takes the file's
// place in one step. A folder that refuses the temporary file while the file
// itself may be rewritten (the user may make no files there) has the file
// rewritten in place, and then the old contents are kept first: the space the
// new contents need is reserved before any byte is overwritten, and a write
// that fails half-way puts the old contents back. A symbolic link keeps
// pointing at the file it names. Returns nothing when the file is in place.
std::optional<ReplaceRefusal> replaceContents(const std::string& path, std::uint64_t size,
                                              const ContentsWriter& write);

// The writer of a text held in memory.
ContentsWriter writerOf(const std::string& contents);

} // namespace platform

#pragma once
// Plover's title.
namespace history {

constexpr const char* kProgramTitle = "Plover";

} // namespace history

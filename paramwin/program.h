#pragma once
// Kestrel's title and version.
namespace paramwin {

constexpr const char* kProgramTitle = "Kestrel";
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

} // namespace paramwin

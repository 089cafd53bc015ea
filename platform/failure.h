#pragma once
// The failure model: every conversion, range, I/O or port failure of the
// platform layer throws a platform::Failure carrying its kind.
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

enum class FailureKind {
    Conversion, // a text that does not read as a number ("Type mismatch")
    Overflow,   // a number too large for its whole-number type
    Range,      // a property value outside what the control allows ("Invalid property value")
    NotFound,   // path or file not found
    Access,     // path or file access refused
    Io,         // any other read or write failure, reading past the end of a file
    Port,       // the serial port cannot be opened or used
    Argument,   // an argument the call cannot take (a bad settings text, say)
    Other,
};

class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    FailureKind kind() const noexcept { return kind_; }

private:
    FailureKind kind_;
};

// Runs one step that is passed over when it fails: a Failure (or any other
// standard exception) ends the step, and the caller goes on with the next.
// Returns true when the step ran to its end.
template <class Step> bool passOver(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace platform

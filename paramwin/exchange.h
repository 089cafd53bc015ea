#pragma once
// One exchange at a time on Kestrel's port. While an upload, a download or a
// request of the mode window runs, the commands that would start another one
// (or rewrite the editor under it) are unavailable; when it ends, in any way,
// each command gets back the state the program gave it in the meantime.
#include "platform/controls.h"

#include <functional>
#include <string>
#include <vector>

namespace paramwin {

class Exchange {
public:
    enum class Kind { None, Upload, Download, Request };

    // What starts every exchange on the line: nothing of an earlier one waits
    // (its buffer and timers); and what ends it: the timers stop and the port closes.
    std::function<void()> startLine;
    std::function<void()> stopLine;

    // Commands that wait while an exchange runs. A command made available
    // while one runs is unavailable at once.
    void guard(platform::CommandButton& button);
    void guard(platform::MenuItem& item);
    void guard(platform::Toolbar& toolbar, const std::string& key);
    // A command whose window goes away.
    void unguard(const platform::CommandButton& button);

    // The state the program gives a guarded command: shown now when no
    // exchange runs, else when the running one ends.
    void setEnabled(platform::CommandButton& button, bool on);

    bool running() const { return kind_ != Kind::None; }
    Kind kind() const { return kind_; }
    // Starts an exchange (startLine): the guarded commands become unavailable.
    void begin(Kind kind);
    // Ends the running exchange (stopLine), and the guarded commands come back.
    void end();

private:
    struct Entry {
        const void* id;
        std::function<bool()> get;
        std::function<void(bool)> set;
        bool wanted;
    };
    std::vector<Entry> entries_;
    Kind kind_ = Kind::None;
    void add(Entry entry);
};

} // namespace paramwin

#pragma once
// How a history transfer ended, told in the status line: whether the history
// is whole, ended early (and why), or never came; and how many of its records
// could not be read.
#include <string>

namespace history {

class TransferOutcome {
public:
    // REQUEST emptied the history: a new transfer begins.
    void start();
    // Something came from the line (characters, or a line error) that no
    // answered frame has taken yet.
    void received();
    // A history frame was answered, with CAN when `stopped`; `restLost` when
    // characters after its end were dropped with it.
    void answered(bool stopped, bool restLost);
    // Waiting characters were dropped: records may be missing in between.
    void overflowed();
    void portLost();

    // What the status line says of the end of a transfer that brought
    // `recCount` records (-1 before its header): "" for a whole history (and
    // when no transfer ran), else that it is incomplete and why, or that no
    // history came.
    std::string note(long long recCount) const;

private:
    bool started_ = false;
    bool clean_ = true;    // the last thing from the line was a frame that was answered
    bool stopped_ = false; // answered with CAN: the history is as long as it was asked to be
    bool overflowed_ = false;
    bool lost_ = false;
};

// "1 of 1000 records could not be read"; "" for none.
std::string UnreadableNote(long long unreadable, long long records);
// Two notes as one status text.
std::string JoinNotes(const std::string& a, const std::string& b);

} // namespace history

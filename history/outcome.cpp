/*
 * Keeps how a transfer went as a few flags and words the status text from them. start() comes
 * first, received() and answered() then alternate as the line delivers, and note() only reads the
 * flags.
 */
#include "history/outcome.h"

namespace history {

namespace {
std::string countOf(long long n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}
} // namespace

void TransferOutcome::start() {
    *this = TransferOutcome();
    started_ = true;
}

void TransferOutcome::received() {
    clean_ = false;
}

// A stop is never taken back by a later frame, while clean_ follows the latest frame alone.
void TransferOutcome::answered(bool stopped, bool restLost) {
    clean_ = !restLost;
    if (stopped) stopped_ = true;
}

void TransferOutcome::overflowed() {
    // Once stopped, what is dropped lies past the history asked for.
    if (!stopped_) overflowed_ = true;
    clean_ = false;
}

void TransferOutcome::portLost() {
    // Once stopped, the history is whole whatever the line does.
    if (!stopped_) lost_ = true;
}

std::string TransferOutcome::note(long long recCount) const {
    if (!started_) return {};
    // Tested before the causes, so a port lost ahead of the header also reads as no history.
    if (recCount < 0) return "No history came from QM5275";
    std::string why;
    // The first cause that applies wins: with both flags set after 3 records, the text ends in
    // "after 3 records: the port was lost".
    if (lost_)
        why = "the port was lost";
    else if (overflowed_)
        why = "the receive buffer overflowed";
    else if (!stopped_ && !clean_)
        why = "the transfer broke off";
    if (why.empty()) return {};
    return "History is incomplete after " + countOf(recCount) + ": " + why;
}

std::string UnreadableNote(long long unreadable, long long records) {
    if (unreadable <= 0) return {};
    return std::to_string(unreadable) + " of " + countOf(records) + " could not be read";
}

std::string JoinNotes(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "; " + b;
}

} // namespace history

/*
 * Keeps a list of guarded commands, each with functions to read and set its state, and the kind of
 * the running exchange. The start of an exchange saves every state and switches the commands off,
 * changes made meanwhile go to the saved state, and the end writes the saved states back.
 */
#include "paramwin/exchange.h"

#include <algorithm>

namespace paramwin {

void Exchange::add(Entry entry) {
    // Read before the switch-off on the next line, or the command would come back disabled after
    // the exchange.
    entry.wanted = entry.get();
    if (running()) entry.set(false);
    entries_.push_back(std::move(entry));
}

void Exchange::guard(platform::CommandButton& button) {
    add({&button, [&button] { return button.Enabled(); }, [&button](bool on) { button.setEnabled(on); },
         true});
}

void Exchange::guard(platform::MenuItem& item) {
    add({&item, [&item] { return item.Enabled(); }, [&item](bool on) { item.setEnabled(on); }, true});
}

void Exchange::guard(platform::Toolbar& toolbar, const std::string& key) {
    add({&toolbar, [&toolbar, key] { return toolbar.ButtonEnabled(key); },
         [&toolbar, key](bool on) { toolbar.setButtonEnabled(key, on); }, true});
}

void Exchange::unguard(const platform::CommandButton& button) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == &button; });
}

void Exchange::setEnabled(platform::CommandButton& button, bool on) {
    const auto e =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == &button; });
    if (e != entries_.end() && running()) {
        e->wanted = on;
        return;
    }
    button.setEnabled(on);
}

void Exchange::begin(Kind kind) {
    if (startLine) startLine();
    // A begin during a running exchange must not save again: the guarded commands are off by then
    // and would stay off after end.
    if (!running())
        for (Entry& e : entries_) {
            e.wanted = e.get();
            e.set(false);
        }
    kind_ = kind;
}

void Exchange::end() {
    if (stopLine) stopLine();
    if (!running()) return;
    kind_ = Kind::None;
    for (Entry& e : entries_)
        e.set(e.wanted);
}

} // namespace paramwin

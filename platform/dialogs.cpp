#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

std::string& programTitleRef() {
    static std::string title;
    return title;
}

} // namespace

void Dialogs::setProgramTitle(const std::string& title) { programTitleRef() = title; }
std::string Dialogs::programTitle() { return programTitleRef(); }
std::string Dialogs::titleOf(const std::string& title) { return title.empty() ? programTitle() : title; }

Answer QtDialogs::messageBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                             int defaultButton) {
    (void)text, (void)buttons, (void)icon, (void)title, (void)defaultButton;
    return Answer::OK;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    (void)prompt, (void)title;
    return defaultText;
}

std::optional<std::string> QtDialogs::openFile(const FileDialogOptions& options) {
    (void)options;
    return std::nullopt;
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogOptions& options) {
    (void)options;
    return std::nullopt;
}

std::size_t ScriptedDialogs::count(Kind kind) const {
    std::size_t n = 0;
    for (const auto& q : asked_)
        if (q.kind == kind) ++n;
    return n;
}

Answer ScriptedDialogs::messageBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                                   int defaultButton) {
    Question q{Kind::MessageBox, titleOf(title), text, buttons, icon, defaultButton, {}, {}};
    asked_.push_back(q);
    if (!answers_.empty()) {
        Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    static const std::vector<Answer> ok{Answer::OK}, okCancel{Answer::OK, Answer::Cancel}, yesNo{Answer::Yes, Answer::No},
        yesNoCancel{Answer::Yes, Answer::No, Answer::Cancel};
    const std::vector<Answer>* list = &ok;
    switch (buttons) {
    case Buttons::OK: list = &ok; break;
    case Buttons::OKCancel: list = &okCancel; break;
    case Buttons::YesNo: list = &yesNo; break;
    case Buttons::YesNoCancel: list = &yesNoCancel; break;
    }
    int i = defaultButton - 1;
    if (i < 0 || i >= static_cast<int>(list->size())) i = 0;
    return (*list)[static_cast<std::size_t>(i)];
}

std::string ScriptedDialogs::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    Question q{Kind::InputBox, titleOf(title), prompt, Buttons::OKCancel, Icon::None, 1, defaultText, {}};
    asked_.push_back(q);
    if (!inputs_.empty()) {
        std::string t = inputs_.front();
        inputs_.pop_front();
        return t;
    }
    return defaultText;
}

std::optional<std::string> ScriptedDialogs::openFile(const FileDialogOptions& options) {
    Question q{Kind::OpenFile, titleOf(options.title), {}, Buttons::OKCancel, Icon::None, 1, {}, options};
    asked_.push_back(q);
    if (!files_.empty()) {
        auto f = files_.front();
        files_.pop_front();
        return f;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptedDialogs::saveFile(const FileDialogOptions& options) {
    Question q{Kind::SaveFile, titleOf(options.title), {}, Buttons::OKCancel, Icon::None, 1, {}, options};
    asked_.push_back(q);
    if (!files_.empty()) {
        auto f = files_.front();
        files_.pop_front();
        return f;
    }
    return std::nullopt;
}

} // namespace platform

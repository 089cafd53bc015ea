#pragma once
// Message boxes, input boxes and the open / save file dialogs, behind one
// interface: QtDialogs shows real ones, ScriptedDialogs answers from a script
// and records every question (tests).
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No };

struct FileDialogOptions {
    std::string title;
    // In the old form: "Parameter Files (*.QM)|*.QM|All Files (*.*)|*.*".
    std::string filter;
    int filterIndex = 1;
    std::string defaultExt; // "QM" (or ".QM"), added to a name typed without an extension
    std::string initDir;
    std::string fileName;
    bool overwritePrompt = false; // save: ask before replacing an existing file
    bool fileMustExist = false;   // open: refuse a name that does not exist
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // defaultButton counts the buttons from 1. An empty title shows the program's title.
    virtual Answer messageBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                              const std::string& title = {}, int defaultButton = 1) = 0;
    // An OK-only message box shown without waiting for the user: it stays open
    // while the program goes on, and closes by its OK. For handlers on a live
    // line (a serial or timer handler), which must never wait for the user. A
    // service that cannot show a box so asks it as a message box.
    virtual void showMessage(const std::string& text, Icon icon = Icon::None, const std::string& title = {});
    // The answer, or an empty text after Cancel.
    virtual std::string inputBox(const std::string& prompt, const std::string& title = {},
                                 const std::string& defaultText = {}) = 0;
    // The chosen path, or nothing after Cancel.
    virtual std::optional<std::string> openFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogOptions& options) = 0;

    // The program's title: QM5275, Kestrel or Plover (the application's name until set).
    static void setProgramTitle(const std::string& title);
    static std::string programTitle();
    // The title a box shows: its own, else the program's.
    static std::string titleOf(const std::string& title);
};

class QtDialogs : public Dialogs {
public:
    Answer messageBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                      const std::string& title = {}, int defaultButton = 1) override;
    // A non-modal QMessageBox, shown and left to the user; it deletes itself when
    // closed. While one of the same title and icon is open, that one shows the new text.
    void showMessage(const std::string& text, Icon icon = Icon::None, const std::string& title = {}) override;
    std::string inputBox(const std::string& prompt, const std::string& title = {},
                         const std::string& defaultText = {}) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;
};

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { MessageBox, InputBox, OpenFile, SaveFile };
    struct Question {
        Kind kind;
        std::string title; // as shown (the program's title when none was given)
        std::string text;  // message text or input prompt
        Buttons buttons = Buttons::OK;
        Icon icon = Icon::None;
        int defaultButton = 1;
        std::string defaultText;
        FileDialogOptions file;
        bool waited = true; // false for a message shown without waiting (showMessage)
    };

    // Scripted answers, taken in order by the kind of question. With none
    // left: a message box answers its default button, an input box its
    // default text, a file dialog Cancel. A chosen file name without an
    // extension gets the dialog's default extension, as in the real dialog.
    void answer(Answer a) { answers_.push_back(a); }
    void type(const std::string& text) { inputs_.push_back(text); }
    void choose(std::optional<std::string> path) { files_.push_back(std::move(path)); }

    const std::vector<Question>& asked() const { return asked_; }
    const Question& last() const { return asked_.back(); }
    std::size_t count(Kind kind) const;
    void clear() { asked_.clear(); }

    Answer messageBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                      const std::string& title = {}, int defaultButton = 1) override;
    // Recorded as an OK-only message box that was not waited for; it takes no scripted answer.
    void showMessage(const std::string& text, Icon icon = Icon::None, const std::string& title = {}) override;
    std::string inputBox(const std::string& prompt, const std::string& title = {},
                         const std::string& defaultText = {}) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;

private:
    std::optional<std::string> fileAnswer(Kind kind, const FileDialogOptions& options);
    std::vector<Question> asked_;
    std::deque<Answer> answers_;
    std::deque<std::string> inputs_;
    std::deque<std::optional<std::string>> files_;
};

// The questions of another service, except that its OK-only message boxes are
// shown without waiting (showMessage) and answered OK at once: what a handler
// on a live line asks through it never holds the line. Questions that need an
// answer (more than one button, input boxes, file dialogs) still wait.
class NonWaitingDialogs : public Dialogs {
public:
    explicit NonWaitingDialogs(Dialogs& inner) : inner_(inner) {}
    Answer messageBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                      const std::string& title = {}, int defaultButton = 1) override;
    void showMessage(const std::string& text, Icon icon = Icon::None, const std::string& title = {}) override;
    std::string inputBox(const std::string& prompt, const std::string& title = {},
                         const std::string& defaultText = {}) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;

private:
    Dialogs& inner_;
};

} // namespace platform

/*
 * Asks the user questions and shows messages, through Qt boxes in QtDialogs or from queued answers
 * in ScriptedDialogs, which also records what was asked. NonWaitingDialogs wraps another set and
 * turns boxes with only an OK button into messages that return at once. An empty title falls back
 * to the program title, kept in one static string. New Qt boxes get their parent from ownerWindow,
 * which passes over boxes shown without waiting. Opening and saving share one routine in each set,
 * and an empty optional means no file was chosen.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

// A function's static is built on first use, so the title can be set or read even while other
// static objects are being built.
std::string& programTitleRef() {
    static std::string title;
    return title;
}

} // namespace

void Dialogs::setProgramTitle(const std::string& title) {
    programTitleRef() = title;
}
std::string Dialogs::programTitle() {
    if (programTitleRef().empty()) return QCoreApplication::applicationName().toStdString();
    return programTitleRef();
}
std::string Dialogs::titleOf(const std::string& title) {
    return title.empty() ? programTitle() : title;
}

namespace {

// Marks a box shown without waiting: no other box takes it as its owner, since
// it goes (and would take its children with it) whenever the user closes it.
const char* const kShownWithoutWaiting = "shownWithoutWaiting";

// The window that owns a new box: the active one, or the window under a box
// shown without waiting.
QWidget* ownerWindow() {
    // Climbs from a box shown without waiting to the window of its parent, and on while that is
    // such a box too. The result is null when no window is active or the chain ends, and the new
    // box then has no owner.
    QWidget* w = QApplication::activeWindow();
    while (w && w->property(kShownWithoutWaiting).toBool())
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

QString q(const std::string& t) {
    return QString::fromStdString(t);
}

struct ButtonDef {
    QMessageBox::StandardButton button;
    Answer answer;
};

// The order matters to messageBox: the first button is the default when the caller's number
// doesn't fit, and the last one answers Escape, so YesNo gives No there.
std::vector<ButtonDef> buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
        return {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes},
                {QMessageBox::No, Answer::No},
                {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::OK:
        break;
    }
    return {{QMessageBox::Ok, Answer::OK}};
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Parameter Files (*.QM)|*.QM|All Files (*.*)|*.*" as Qt's name filters.
// "*.*" stands for every file, also one without an extension.
QStringList nameFilters(const std::string& filter) {
    // The text alternates description and patterns, and a last part without a partner is dropped,
    // so an empty filter gives an empty list. "Data (*.txt)|*.txt;*.csv" becomes "Data (*.txt
    // *.csv)": the old parentheses are cut off and rebuilt from the real patterns.
    QStringList parts = q(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        // Qt reads the patterns from the parentheses of a filter.
        QString name = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        // A description that is nothing but parentheses would leave no name, so it is then used
        // whole.
        if (name.isEmpty()) name = description;
        out << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

std::optional<std::string> runFileDialog(const FileDialogOptions& o, bool save) {
    QFileDialog dialog(ownerWindow(), q(Dialogs::titleOf(o.title)));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !o.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && o.overwritePrompt));
    const QStringList filters = nameFilters(o.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; 0 or a number past the list leaves the dialog's own choice.
        int index = o.filterIndex - 1;
        if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    }
    QString suffix = q(o.defaultExt);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    if (!o.initDir.empty()) dialog.setDirectory(q(o.initDir));
    // Selected after the directory is set, so a full path in fileName wins over initDir.
    if (!o.fileName.empty()) dialog.selectFile(q(o.fileName));
    // Refusing to replace a file runs the same dialog again, with the user's folder and filter
    // still in it; the other paths return.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return std::nullopt;
        QString chosen = files.front();
        // Qt's dialog does not add the suffix to every name (not to "history",
        // for one), so it is added here: to a saved name without an extension,
        // and to an opened one that does not exist as typed.
        if (!suffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty() &&
            (save || !QFileInfo::exists(chosen))) {
            // With suffix "dat", saving "history" gives "history.dat", while opening a "history"
            // that exists keeps the name as it is.
            chosen += QLatin1Char('.') + suffix;
            // The dialog asked about the name without it, if at all.
            if (save && o.overwritePrompt && QFileInfo::exists(chosen) &&
                QMessageBox::question(&dialog, dialog.windowTitle(),
                                      QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                          .arg(QFileInfo(chosen).fileName())) != QMessageBox::Yes)
                continue;
        }
        return QDir::toNativeSeparators(chosen).toStdString();
    }
}

} // namespace

// The default goes through messageBox and drops the answer, so it waits whenever messageBox does.
void Dialogs::showMessage(const std::string& text, Icon icon, const std::string& title) {
    messageBox(text, Buttons::OK, icon, title);
}

void QtDialogs::showMessage(const std::string& text, Icon icon, const std::string& title) {
    // A message like one still open (same title and icon: the same kind of news,
    // as a save failing at every test) takes that box's place instead of piling up.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Titles are compared after titleOf has filled in an empty one. The visibility test leaves
        // out a box that was closed but not yet deleted. The new text replaces the old one in the
        // box.
        auto* open = qobject_cast<QMessageBox*>(w);
        if (open && open->property(kShownWithoutWaiting).toBool() && open->isVisible() &&
            open->windowTitle() == q(titleOf(title)) && open->icon() == iconOf(icon)) {
            open->setText(q(text));
            open->raise();
            return;
        }
    }
    // Allocated on the heap because show() returns at once and the box outlives this call;
    // WA_DeleteOnClose frees it. The property must be set, as both ownerWindow and the search
    // above recognise such boxes by it.
    auto* box = new QMessageBox(iconOf(icon), q(titleOf(title)), q(text), QMessageBox::Ok, ownerWindow());
    box->setProperty(kShownWithoutWaiting, true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->show();
}

Answer QtDialogs::messageBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                             int defaultButton) {
    QMessageBox box(iconOf(icon), q(titleOf(title)), q(text), QMessageBox::NoButton, ownerWindow());
    const auto defs = buttonsOf(buttons);
    for (const auto& d : defs)
        box.addButton(d.button);
    // defaultButton counts from 1: for YesNo, 2 picks No, while 0 or 3 falls back to Yes.
    int index = defaultButton - 1;
    if (index < 0 || index >= static_cast<int>(defs.size())) index = 0;
    box.setDefaultButton(defs[static_cast<std::size_t>(index)].button);
    // Escape answers Cancel where there is one, else the box's only or last button.
    box.setEscapeButton(defs.back().button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& d : defs)
        if (clicked == box.button(d.button)) return d.answer;
    // Reached when no listed button was clicked; it gives the same answer as Escape.
    return defs.back().answer;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    QInputDialog dialog(ownerWindow());
    dialog.setWindowTitle(q(titleOf(title)));
    dialog.setLabelText(q(prompt));
    dialog.setTextValue(q(defaultText));
    dialog.setInputMode(QInputDialog::TextInput);
    // Cancel returns an empty string, which the caller can't tell from an empty text that was
    // accepted.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtDialogs::openFile(const FileDialogOptions& options) {
    return runFileDialog(options, false);
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogOptions& options) {
    return runFileDialog(options, true);
}

std::size_t ScriptedDialogs::count(Kind kind) const {
    std::size_t n = 0;
    for (const auto& q : asked_)
        if (q.kind == kind) ++n;
    return n;
}

// The question is recorded first, then the next queued answer is returned, whichever buttons were
// asked for. With the queue empty, the default button answers.
Answer ScriptedDialogs::messageBox(const std::string& text, Buttons buttons, Icon icon,
                                   const std::string& title, int defaultButton) {
    Question q{Kind::MessageBox, titleOf(title), text, buttons, icon, defaultButton, {}, {}};
    asked_.push_back(q);
    if (!answers_.empty()) {
        Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // These lists keep the order of buttonsOf, so that a default number picks the same answer here
    // as in the Qt box: 2 of YesNoCancel is No.
    static const std::vector<Answer> ok{Answer::OK}, okCancel{Answer::OK, Answer::Cancel},
        yesNo{Answer::Yes, Answer::No}, yesNoCancel{Answer::Yes, Answer::No, Answer::Cancel};
    const std::vector<Answer>* list = &ok;
    switch (buttons) {
    case Buttons::OK:
        list = &ok;
        break;
    case Buttons::OKCancel:
        list = &okCancel;
        break;
    case Buttons::YesNo:
        list = &yesNo;
        break;
    case Buttons::YesNoCancel:
        list = &yesNoCancel;
        break;
    }
    int i = defaultButton - 1;
    if (i < 0 || i >= static_cast<int>(list->size())) i = 0;
    return (*list)[static_cast<std::size_t>(i)];
}

// Takes nothing from the answer queue, so scripted answers stay in step with the boxes that wait;
// the cleared waited flag marks the record.
void ScriptedDialogs::showMessage(const std::string& text, Icon icon, const std::string& title) {
    Question q{Kind::MessageBox, titleOf(title), text, Buttons::OK, icon, 1, {}, {}};
    q.waited = false;
    asked_.push_back(q);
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
    // With no input queued, the default text comes back as if accepted unchanged.
    return defaultText;
}

namespace {

// As the real dialog does: a name chosen without an extension gets the default one.
std::optional<std::string> withDefaultExt(std::optional<std::string> path, const FileDialogOptions& o) {
    // Only the part after the last slash or backslash is searched for a dot, so a dot in a folder
    // name doesn't count: "C:\data.d\history" with "dat" becomes "C:\data.d\history.dat". The disk
    // is not consulted, so an opened name gets the extension even where a file without it exists.
    if (!path || path->empty() || o.defaultExt.empty()) return path;
    const std::size_t slash = path->find_last_of("/\\");
    const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    const std::string ext = o.defaultExt[0] == '.' ? o.defaultExt.substr(1) : o.defaultExt;
    if (name.find('.') == std::string::npos && !ext.empty()) *path += "." + ext;
    return path;
}

} // namespace

std::optional<std::string> ScriptedDialogs::fileAnswer(Kind kind, const FileDialogOptions& options) {
    asked_.push_back(
        Question{kind, titleOf(options.title), {}, Buttons::OKCancel, Icon::None, 1, {}, options});
    // An empty queue acts as a cancelled dialog, but the question has been recorded by then.
    if (files_.empty()) return std::nullopt;
    auto f = files_.front();
    files_.pop_front();
    return withDefaultExt(std::move(f), options);
}

std::optional<std::string> ScriptedDialogs::openFile(const FileDialogOptions& options) {
    return fileAnswer(Kind::OpenFile, options);
}

std::optional<std::string> ScriptedDialogs::saveFile(const FileDialogOptions& options) {
    return fileAnswer(Kind::SaveFile, options);
}

// ---------------------------------------------------------------- NonWaitingDialogs

Answer NonWaitingDialogs::messageBox(const std::string& text, Buttons buttons, Icon icon,
                                     const std::string& title, int defaultButton) {
    // Only a box with a lone OK can return early, as its answer is known beforehand. The others
    // need the user's choice and go to inner_ unchanged. The caller gets OK perhaps before the
    // user has read the message.
    if (buttons != Buttons::OK) return inner_.messageBox(text, buttons, icon, title, defaultButton);
    inner_.showMessage(text, icon, title);
    return Answer::OK;
}

void NonWaitingDialogs::showMessage(const std::string& text, Icon icon, const std::string& title) {
    inner_.showMessage(text, icon, title);
}

// The caller needs the typed text, so this waits just as inner_ does; the file dialogs below are
// passed on for the same reason.
std::string NonWaitingDialogs::inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) {
    return inner_.inputBox(prompt, title, defaultText);
}

std::optional<std::string> NonWaitingDialogs::openFile(const FileDialogOptions& options) {
    return inner_.openFile(options);
}

std::optional<std::string> NonWaitingDialogs::saveFile(const FileDialogOptions& options) {
    return inner_.saveFile(options);
}

} // namespace platform

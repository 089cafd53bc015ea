// Message, input and file dialogs: the real ones on Qt (driven here while
// they are up) and the scripted ones.
#include "platform/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// Runs `act` on the modal dialog as soon as it is up; gives up after a
// generous while (the test then fails on its own expectations).
void whenModal(std::function<void(QWidget*)> act) {
    // The caller arms this before the call that opens the dialog: that call blocks in an event
    // loop of its own, and the timer fires inside it. The timer has no parent and deletes itself
    // on both ways out.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // Ten seconds, counted from the arming and not from the moment the dialog appears.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        QWidget* w = QApplication::activeModalWidget();
        // Looked at before the widget, so an expired poll does not run `act` any more. A dialog
        // that is still up is rejected, which lets the blocked call in the test return.
        if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            if (w) QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        // Nothing modal yet, or not shown yet: look again at the next tick.
        if (!w || !w->isVisible()) return;
        // Stopped before `act` runs, because `act` may open a further dialog with its own event
        // loop, where a running timer would fire again and act a second time. deleteLater() is
        // needed since this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// The program title is static and shared by all dialogs. The destructor empties it again even when
// an ASSERT leaves the test early, so the next test does not inherit "Kestrel".
struct TitleGuard {
    TitleGuard() { Dialogs::setProgramTitle("Kestrel"); }
    ~TitleGuard() { Dialogs::setProgramTitle(""); }
};

struct BoxCase {
    Buttons buttons;
    // Counts from 1 in the order the buttons are named: with YesNo, 1 is Yes and 2 is No.
    int defaultButton;
    QMessageBox::StandardButton press; // NoButton: press the default with Enter
    Answer expected;
};

// Each case opens a real box that blocks in messageBox() while the armed lambda reads it and
// answers. For example {YesNoCancel, 3, NoButton} presses Enter on the third button and must come
// back as Cancel.
TEST(QtDialogsTest, MessageBoxButtonsDefaultAndAnswer) {
    TitleGuard title;
    const BoxCase cases[] = {
        {Buttons::OK, 1, QMessageBox::NoButton, Answer::OK},
        {Buttons::OKCancel, 1, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::OKCancel, 2, QMessageBox::NoButton, Answer::Cancel},
        {Buttons::YesNo, 1, QMessageBox::NoButton, Answer::Yes},
        {Buttons::YesNo, 2, QMessageBox::NoButton, Answer::No},
        {Buttons::YesNo, 2, QMessageBox::Yes, Answer::Yes},
        {Buttons::YesNoCancel, 3, QMessageBox::NoButton, Answer::Cancel},
    };
    QtDialogs dialogs;
    for (const BoxCase& c : cases) {
        // The lambda writes these through references. They outlive it because messageBox() returns
        // only after the box has been answered.
        QString shownTitle, shownText;
        int buttonCount = 0;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            // Title, text and buttons are read before the press, since the press ends the box.
            shownTitle = box->windowTitle();
            shownText = box->text();
            buttonCount = static_cast<int>(box->buttons().size());
            // Enter goes to whichever button is the default, so these cases prove that
            // defaultButton reached the box. The others click a named button whatever the default
            // is.
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(c.press)->click();
        });
        // The empty title makes the box fall back on the program title, checked below as
        // "Kestrel".
        Answer a = dialogs.messageBox("Overwrite?", c.buttons, Icon::Question, "", c.defaultButton);
        EXPECT_EQ(a, c.expected) << static_cast<int>(c.buttons) << " default " << c.defaultButton;
        EXPECT_EQ(shownTitle, "Kestrel");
        EXPECT_EQ(shownText, "Overwrite?");
        EXPECT_EQ(buttonCount, c.buttons == Buttons::OK ? 1 : c.buttons == Buttons::YesNoCancel ? 3 : 2);
    }
}

// A title given in the call wins over the program title: the guard sets "Kestrel", yet the box
// must show "Port".
TEST(QtDialogsTest, MessageBoxOwnTitleAndIcon) {
    TitleGuard title;
    QtDialogs dialogs;
    const std::pair<Icon, QMessageBox::Icon> icons[] = {{Icon::None, QMessageBox::NoIcon},
                                                        {Icon::Critical, QMessageBox::Critical},
                                                        {Icon::Exclamation, QMessageBox::Warning},
                                                        {Icon::Information, QMessageBox::Information}};
    for (auto [ours, qt] : icons) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString shownTitle;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            shown = box->icon();
            shownTitle = box->windowTitle();
            // With OK as its sole button, the box also takes Escape as an answer, and the result
            // is still OK.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(dialogs.messageBox("Port error", Buttons::OK, ours, "Port"), Answer::OK);
        EXPECT_EQ(shown, qt);
        EXPECT_EQ(shownTitle, "Port");
    }
}

// Runs the box twice, once accepted with new text and once cancelled. Cancelling gives an empty
// string and not the preset, so a caller cannot tell it from an emptied field.
TEST(QtDialogsTest, InputBoxAnswerOrEmptyOnCancel) {
    TitleGuard title;
    QtDialogs dialogs;
    QString label, title2, preset;
    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        label = d->labelText();
        title2 = d->windowTitle();
        preset = d->textValue();
        auto* edit = d->findChild<QLineEdit*>();
        // With everything selected, the first typed key replaces the preset, so the result is
        // "D:\data" alone and not a mix of both texts.
        edit->selectAll();
        QTest::keyClicks(edit, "D:\\data");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // The arguments are prompt, title and preset. The title is empty here, so the window shows the
    // program title.
    EXPECT_EQ(dialogs.inputBox("Create folder?", "", "C:\\QM"), "D:\\data");
    EXPECT_EQ(label, "Create folder?");
    EXPECT_EQ(title2, "Kestrel");
    EXPECT_EQ(preset, "C:\\QM");
    whenModal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.inputBox("Create folder?", "Folder", "C:\\QM"), "");
}

// The filter string holds description and pattern pairs parted by "|". Qt must get one entry a
// pair: the pattern is not repeated where the description already has it in brackets, and "*.*"
// becomes "*". The name "PART1" with the extension "QM" must come back as PART1.QM in the start
// folder.
TEST(QtDialogsTest, SaveDialogTakesTitleFilterFolderNameAndDefaultExtension) {
    TitleGuard title;
    QTemporaryDir dir;
    QtDialogs dialogs;
    FileDialogOptions o;
    o.title = "Save Parameter File";
    o.filter = "Parameter Files (*.QM)|*.QM|All Files (*.*)|*.*";
    // Counts from 1, so this selects the first pair, the parameter files.
    o.filterIndex = 1;
    o.defaultExt = "QM";
    o.initDir = dir.path().toStdString();
    o.fileName = "PART1";
    QString shownTitle, folder, filter;
    QStringList filters;
    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        shownTitle = d->windowTitle();
        folder = d->directory().absolutePath();
        filters = d->nameFilters();
        filter = d->selectedNameFilter();
        // QFileDialog declares accept() protected, so it is called by name through the meta
        // object. The lambda runs in the dialog's thread, so the call is direct.
        QMetaObject::invokeMethod(d, "accept");
    });
    auto chosen = dialogs.saveFile(o);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QDir(dir.path()).filePath("PART1.QM").toStdString());
    EXPECT_EQ(shownTitle, "Save Parameter File");
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, (QStringList{"Parameter Files (*.QM)", "All Files (*)"}));
    EXPECT_EQ(filter, "Parameter Files (*.QM)");
}

// Saves onto a file that exists, answers No to the question and then cancels the file dialog. The
// outcome must be "nothing chosen", with the question having been seen.
TEST(QtDialogsTest, OverwritePromptAsksBeforeReplacing) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("old.QM"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtDialogs dialogs;
    FileDialogOptions o;
    o.initDir = dir.path().toStdString();
    o.fileName = "old.QM";
    o.overwritePrompt = true;
    bool asked = false;
    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        // Accepting shows the question on top of the file dialog.
        QTimer::singleShot(0, [&, d] {
            // This second poll runs while the question is up. The active modal widget is then the
            // message box and no longer the file dialog beneath it.
            whenModal([&, d](QWidget* q) {
                auto* box = qobject_cast<QMessageBox*>(q);
                asked = box != nullptr;
                if (box) box->button(QMessageBox::No)->click();
                // Rejecting waits for another turn of the event loop, so that the click on No is
                // finished first. With `d` as context the call is dropped if the dialog has been
                // destroyed by then.
                QTimer::singleShot(0, d, [d] { d->reject(); });
            });
        });
        // Comes last in the lambda: the step that answers the question has to be scheduled before
        // accepting brings the question up.
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_FALSE(dialogs.saveFile(o).has_value());
    EXPECT_TRUE(asked);
}

// The name typed without its extension names an existing file once the
// extension is added: the user is asked too, and No returns to the dialog.
TEST(QtDialogsTest, OverwritePromptAlsoForTheNameWithTheAddedExtension) {
    // The path through the test: "history" is accepted, becomes history.xls, which exists, and the
    // question is answered No. The dialog then shows a second time and is rejected, which ends
    // saveFile() with nullopt.
    QTemporaryDir dir;
    QFile existing(dir.filePath("history.xls"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtDialogs dialogs;
    FileDialogOptions o;
    o.initDir = dir.path().toStdString();
    o.fileName = "history";
    o.defaultExt = "xls";
    o.overwritePrompt = true;
    int asked = 0, dialogsShown = 0;
    // Declared apart from its assignment because the lambda reaches itself through this variable,
    // by way of the nested polls. It must stay alive until saveFile() has returned.
    std::function<void(QWidget*)> onDialog;
    onDialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // The second showing is the return after No. Rejecting it ends the round; accepting again
        // would ask again.
        if (++dialogsShown == 2) {
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
            return;
        }
        whenModal([&](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            if (!box) return;
            ++asked;
            // Armed before the click, since No leads straight back to the file dialog and this
            // poll has to be waiting for it.
            whenModal([&](QWidget* again) { onDialog(again); });
            box->button(QMessageBox::No)->click();
        });
        // Queued, so this handler returns before the accept runs and opens the question.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    };
    whenModal([&](QWidget* w) { onDialog(w); });
    EXPECT_EQ(dialogs.saveFile(o), std::nullopt);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(dialogsShown, 2);
}

// A cancelled dialog gives nullopt and not an empty path, for opening and for saving alike.
TEST(QtDialogsTest, CancelIsItsOwnOutcome) {
    QtDialogs dialogs;
    FileDialogOptions o;
    o.title = "Open";
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.openFile(o), std::nullopt);
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.saveFile(o), std::nullopt);
}

TEST(QtDialogsTest, OpenDialogChoosesAnExistingFile) {
    QTemporaryDir dir;
    QFile f(dir.filePath("A.QM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QtDialogs dialogs;
    FileDialogOptions o;
    o.initDir = dir.path().toStdString();
    o.fileName = "A.QM";
    o.fileMustExist = true;
    // accept() is public in QDialog, so the cast to the base class allows a plain call here.
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    auto chosen = dialogs.openFile(o);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QDir(dir.path()).filePath("A.QM").toStdString());
}

// Answers, typed texts and chosen files are scripted separately and used up in order. When a
// script has run out, a message box gives its default button, an input box its preset and a file
// dialog nullopt.
TEST(ScriptedDialogsTest, RecordsEveryQuestionAndAnswersFromItsScript) {
    TitleGuard title;
    ScriptedDialogs d;
    d.answer(Answer::No);
    d.type("42");
    // choose() does not say which dialog it is for: openFile() below takes this path, and the
    // first saveFile() takes the nullopt after it.
    d.choose(std::string("/tmp/x.QM"));
    d.choose(std::nullopt);
    EXPECT_EQ(d.messageBox("Save changes?", Buttons::YesNo, Icon::Question, "", 1), Answer::No);
    EXPECT_EQ(d.messageBox("Done.", Buttons::OK, Icon::None, "", 1), Answer::OK);    // script empty: default
    EXPECT_EQ(d.messageBox("Sure?", Buttons::YesNo, Icon::None, "", 2), Answer::No); // default button 2
    EXPECT_EQ(d.messageBox("?", Buttons::YesNoCancel, Icon::None, "", 3), Answer::Cancel);
    EXPECT_EQ(d.inputBox("Count", "Stop at", "10"), "42");
    // The one typed text is used up, so the preset "10" comes back.
    EXPECT_EQ(d.inputBox("Count", "Stop at", "10"), "10");
    FileDialogOptions o;
    o.title = "Open";
    o.filter = "Parameter Files (*.QM)|*.QM";
    EXPECT_EQ(d.openFile(o), std::optional<std::string>("/tmp/x.QM"));
    EXPECT_EQ(d.saveFile(o), std::nullopt);
    EXPECT_EQ(d.saveFile(o), std::nullopt);
    // Four message boxes, two input boxes and three file dialogs, kept in one list in the order
    // they were asked.
    ASSERT_EQ(d.asked().size(), 9u);
    EXPECT_EQ(d.count(ScriptedDialogs::Kind::MessageBox), 4u);
    EXPECT_EQ(d.count(ScriptedDialogs::Kind::InputBox), 2u);
    EXPECT_EQ(d.count(ScriptedDialogs::Kind::SaveFile), 2u);
    // A reference into the recorded list, so it may be used only up to the clear() below.
    const auto& first = d.asked()[0];
    EXPECT_EQ(first.title, "Kestrel");
    EXPECT_EQ(first.text, "Save changes?");
    EXPECT_EQ(first.buttons, Buttons::YesNo);
    EXPECT_EQ(first.icon, Icon::Question);
    // Index 4 is the first question after the four message boxes. The prompt is kept as text and
    // the second argument as title.
    const auto& input = d.asked()[4];
    EXPECT_EQ(input.title, "Stop at");
    EXPECT_EQ(input.text, "Count");
    EXPECT_EQ(input.defaultText, "10");
    EXPECT_EQ(d.asked()[6].file.filter, "Parameter Files (*.QM)|*.QM");
    EXPECT_EQ(d.last().kind, ScriptedDialogs::Kind::SaveFile);
    d.clear();
    EXPECT_TRUE(d.asked().empty());
}

// The extension is looked for in the file name alone: the dot in "dir.v2" does not count, so
// history gets ".xlsx". A name with another extension, such as history.old, stays as it is.
TEST(ScriptedDialogsTest, AChosenNameWithoutExtensionGetsTheDefaultOne) {
    ScriptedDialogs d;
    FileDialogOptions o;
    o.defaultExt = "xlsx";
    d.choose(std::string("/tmp/dir.v2/history"));
    d.choose(std::string("/tmp/history.old"));
    EXPECT_EQ(d.saveFile(o), std::optional<std::string>("/tmp/dir.v2/history.xlsx"));
    EXPECT_EQ(d.saveFile(o), std::optional<std::string>("/tmp/history.old"));
    o.defaultExt = ".xls"; // written with its dot
    d.choose(std::string("/tmp/history"));
    EXPECT_EQ(d.saveFile(o), std::optional<std::string>("/tmp/history.xls"));
}

// The dot in ".xls" must not be doubled: "history" becomes history.xls and not history..xls. The
// description "Excel" has no pattern of its own, so the pattern is put behind it in brackets.
TEST(QtDialogsTest, ADefaultExtensionWithItsDotIsAddedOnce) {
    QTemporaryDir dir;
    QtDialogs dialogs;
    FileDialogOptions o;
    o.filter = "Excel|*.xls";
    o.defaultExt = ".xls";
    o.initDir = dir.path().toStdString();
    o.fileName = "history";
    QStringList filters;
    whenModal([&](QWidget* w) {
        filters = qobject_cast<QFileDialog*>(w)->nameFilters();
        QMetaObject::invokeMethod(w, "accept");
    });
    auto chosen = dialogs.saveFile(o);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QDir(dir.path()).filePath("history.xls").toStdString());
    EXPECT_EQ(filters, QStringList{"Excel (*.xls)"});
}

TEST(DialogsTitleTest, ABoxWithoutItsOwnTitleShowsTheProgramsTitle) {
    // Set and emptied by hand, as the test needs both states of the shared title.
    Dialogs::setProgramTitle("Plover");
    EXPECT_EQ(Dialogs::programTitle(), "Plover");
    EXPECT_EQ(Dialogs::titleOf(""), "Plover");
    EXPECT_EQ(Dialogs::titleOf("Error"), "Error");
    ScriptedDialogs d;
    d.messageBox("x", Buttons::OK, Icon::None, "", 1);
    // The scripted box records the title after the fallback, so a test sees what a user would have
    // read.
    EXPECT_EQ(d.last().title, "Plover");
    Dialogs::setProgramTitle("");
    // A program that names no title of its own goes by its application name.
    EXPECT_EQ(Dialogs::programTitle(), QCoreApplication::applicationName().toStdString());
    // Qt uses the executable's name when no application name was set, so the fallback has text
    // even then.
    EXPECT_FALSE(Dialogs::programTitle().empty());
    d.messageBox("y", Buttons::OK, Icon::None, "", 1);
    EXPECT_EQ(d.last().title, QCoreApplication::applicationName().toStdString());
}

} // namespace

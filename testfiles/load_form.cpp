/*
 * Lets the user gather saved test files and name the save folder, then hands the files to the
 * session. A change of drive moves the folder list and a change of folder moves the file list,
 * each going back to the last good one when refused. List1 shows bare names while paths_ holds the
 * full path at the same index, so whatever adds or removes an entry must do it in both. OK and
 * Refresh both commit through takeChosenFiles; Cancel only hides the form.
 */
#include "testfiles/load_form.h"

#include "acquisition/guarded.h"
#include "acquisition/save_folder.h"
#include "acquisition/session.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace testfiles {

namespace {
void at(platform::Control& c, int x, int y, int w, int h) {
    c.movePixels(x, y, w, h);
}
} // namespace

LoadForm::LoadForm(acquisition::Session& session) : s_(session) {
    setCaption("Open File For Graphing or Printing");
    setFixedSizeTwips(640 * platform::kTwipsPerPixel, 430 * platform::kTwipsPerPixel);
    at(Drive1, 8, 8, 300, 24);
    at(Dir1, 8, 38, 300, 170);
    at(File1, 8, 214, 300, 160);
    // The lists carry no caption of their own; a screen reader names them so.
    Drive1.setAccessibleName("Drive");
    Dir1.setAccessibleName("Folders");
    File1.setAccessibleName("Files");
    File1.setToolTipText("Click File to add to list for printing");
    at(Label1, 320, 8, 300, 20);
    at(List1, 320, 30, 310, 240);
    List1.setToolTipText("Double click file to remove");
    List1.setAccessibleName("Files To Be Printed");
    at(Frame1, 320, 278, 310, 60);
    at(SelectedPath, 10, 24, 290, 24);
    SelectedPath.setToolTipText("Folder in which leak files can be saved");
    SelectedPath.setAccessibleName("Folder Where Leak Files Saved");
    // Only fills the text box; the folder becomes the current one when takeChosenFiles runs.
    SelectedPath.setText(platform::joinPath(platform::homeFolder(), "Leak"));
    at(OKButton, 320, 350, 96, 30);
    at(RefreshFile, 426, 350, 96, 30);
    RefreshFile.setToolTipText("Click to update list of leak files or new leak file folder");
    at(CancelButton, 532, 350, 96, 30);

    // Recorded before the handlers are attached, so that the first refused change already has a
    // drive and folder to go back to.
    platform::passOver([&] { shownDrive_ = Drive1.Drive(); });
    shownDir_ = Dir1.Path();
    Drive1.Change = acquisition::guarded([this] { Drive1_Change(); });
    Dir1.Change = acquisition::guarded([this] { Dir1_Change(); });
    File1.Click = acquisition::guarded([this] { File1_Click(); });
    List1.DblClick = acquisition::guarded([this] { List1_DblClick(); });
    OKButton.Click = acquisition::guarded([this] { OKButton_Click(); });
    RefreshFile.Click = acquisition::guarded([this] { RefreshFile_Click(); });
    CancelButton.Click = acquisition::guarded([this] { CancelButton_Click(); });
    Form_Load();
}

// Only tells the user; putting the previous drive or folder back is left to the caller.
void LoadForm::refused(const std::string& what, const std::exception& e) {
    s_.dialogs.messageBox(what + " cannot be read (" + e.what() + "); the previous one is kept.",
                          platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
}

void LoadForm::Form_Load() {
    platform::passOver([&] { File1.Refresh(); });
}

void LoadForm::Drive1_Change() {
    std::string drive = Drive1.Drive();
    try {
        Dir1.setPath(drive);
        // Reached only when setPath has not thrown, so shownDrive_ names the last drive that was
        // accepted.
        shownDrive_ = drive;
    } catch (const std::exception& e) {
        refused("The drive " + drive, e);
        platform::passOver([&] { Drive1.setDrive(shownDrive_); });
    }
}

void LoadForm::Dir1_Change() {
    std::string dir = Dir1.Path();
    try {
        File1.setPath(dir);
        shownDir_ = dir;
    } catch (const std::exception& e) {
        refused("The folder " + dir, e);
        platform::passOver([&] { Dir1.setPath(shownDir_); });
    }
}

void LoadForm::File1_Click() {
    std::string name = File1.FileName();
    if (name.empty()) return;
    List1.AddItem(name);
    // Joined now because the file list may show another folder by the time OK is pressed. A file
    // clicked twice is listed twice.
    paths_.push_back(platform::joinPath(File1.Path(), name));
}

void LoadForm::List1_DblClick() {
    int i = List1.ListIndex();
    // Checked before either list is touched, so a bad index changes neither. Removing entry 1 of
    // three moves the old entry 2 to index 1 in both.
    if (i < 0 || i >= static_cast<int>(paths_.size())) return;
    List1.RemoveItem(i);
    paths_.erase(paths_.begin() + i);
}

void LoadForm::takeChosenFiles() {
    // Each step has its own try, so one that fails does not keep the later ones from running. A
    // platform::Failure goes to RecoverSaveFolder with this form as the chooser.
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const platform::Failure& e) {
            acquisition::RecoverSaveFolder(e, s_.dialogs, *this, acquisition::kChooserRecoveryTitle);
        } catch (const std::exception&) {
        }
    };
    int n = List1.ListCount();
    // The list count and paths_ are checked separately, so an entry with no path beside it gives
    // an empty slot instead of a read past the end.
    for (int d = 0; d < n && d < acquisition::kGraphFileSlots; ++d)
        s_.GraphFiles[d] = d < static_cast<int>(paths_.size()) ? paths_[d] : std::string();
    step([&] { platform::setCurrentFolder(SelectedPath.Text()); });
    step([&] { Dir1.Refresh(); });
    step([&] { File1.Refresh(); });
    step([&] { Drive1.Refresh(); });
}

void LoadForm::OKButton_Click() {
    takeChosenFiles();
    Hide();
}

// Commits the choice just as OK does, but leaves the window open.
void LoadForm::RefreshFile_Click() {
    platform::passOver([&] { File1.Refresh(); });
    takeChosenFiles();
}

void LoadForm::CancelButton_Click() {
    Hide();
}

std::string LoadForm::savePath() const {
    return SelectedPath.Text();
}
void LoadForm::setSavePath(const std::string& path) {
    SelectedPath.setText(path);
}
// Unlike Dir1_Change, this catches nothing, so a path that the list refuses is for the caller to
// handle.
void LoadForm::setDir1Path(const std::string& path) {
    Dir1.setPath(path);
}
void LoadForm::ShowChooser() {
    Show();
}
// Counts what is listed, which can be more than the kGraphFileSlots entries handed over.
int LoadForm::ChosenCount() const {
    return List1.ListCount();
}

} // namespace testfiles

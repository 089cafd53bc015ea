#pragma once
// What the acquisition windows need of the test-file chooser (which lives in
// testfiles/): its save-folder box, its folder list, showing it, and how many
// names its list holds.
#include <string>

namespace acquisition {

class SaveFolderChooser {
public:
    virtual ~SaveFolderChooser() = default;
    // The save folder as typed (LoadForm.SelectedPath).
    virtual std::string savePath() const = 0;
    virtual void setSavePath(const std::string& path) = 0;
    // Points the folder list (LoadForm.Dir1) at a folder; Failure when it cannot be read.
    virtual void setDir1Path(const std::string& path) = 0;
    // Shows the chooser without blocking the main window.
    virtual void ShowChooser() = 0;
    // The number of names in the chosen list (LoadForm.List1).
    virtual int ChosenCount() const = 0;
};

} // namespace acquisition

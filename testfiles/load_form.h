#pragma once
// "Open File For Graphing or Printing": the chooser of saved test data files
// and of the save folder. OK and Refresh put the chosen files' full paths
// into GraphFiles and make the save folder the current folder.
#include "acquisition/chooser.h"
#include "platform/controls.h"
#include "platform/filelists.h"

#include <string>
#include <vector>

namespace acquisition {
class Session;
}

namespace testfiles {

class LoadForm : public platform::Form, public acquisition::SaveFolderChooser {
public:
    explicit LoadForm(acquisition::Session& session);

    platform::DriveListBox Drive1{client()};
    platform::DirListBox Dir1{client()};
    platform::FileListBox File1{client()};
    platform::Label Label1{client(), "Files To Be Printed"};
    platform::ListBox List1{client()};
    platform::Frame Frame1{client(), "Folder Where Leak Files Saved"};
    platform::TextBox SelectedPath{Frame1.inner()};
    platform::CommandButton OKButton{client(), "OK"};
    platform::CommandButton RefreshFile{client(), "Refresh"};
    platform::CommandButton CancelButton{client(), "Cancel"};

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void List1_DblClick();
    void OKButton_Click();
    void RefreshFile_Click();
    void CancelButton_Click();

    // The full path of each entry of List1, from the folder it was clicked in.
    const std::vector<std::string>& chosenPaths() const { return paths_; }

    // SaveFolderChooser
    std::string savePath() const override;
    void setSavePath(const std::string& path) override;
    void setDir1Path(const std::string& path) override;
    void ShowChooser() override;
    int ChosenCount() const override;

private:
    void takeChosenFiles();
    void refused(const std::string& what, const std::exception& e);
    acquisition::Session& s_;
    std::vector<std::string> paths_;
    std::string shownDrive_;
    std::string shownDir_;
};

} // namespace testfiles

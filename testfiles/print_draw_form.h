#pragma once
// "Print": the preview window of saved tests. The preview draws into
// picEnroll and stays there while the window is hidden; "Clear Memory"
// clears it and forgets the chosen files.
#include "platform/controls.h"
#include "platform/drawing.h"

#include <string>
#include <vector>

namespace acquisition {
class Session;
}

namespace testfiles {

class PreviewPrint;

class Print_Draw_Form : public platform::Form {
public:
    Print_Draw_Form(acquisition::Session& session, PreviewPrint& output);

    platform::PictureBox picEnroll{client(), 760, 520};
    platform::CommandButton cmdPrint{client(), "Print "};
    platform::CommandButton Command1{client(), "Cancel"};
    platform::CommandButton Command2{client(), "Clear Memory"};

    void cmdPrint_Click();
    void Command1_Click();
    void Command2_Click();

    // The texts drawn into picEnroll since it was last cleared, which a
    // screen reader reads as the picture's description.
    void addDrawnTexts(const std::vector<std::string>& texts);
    const std::vector<std::string>& drawnTexts() const { return drawnTexts_; }

private:
    acquisition::Session& s_;
    PreviewPrint& output_;
    std::vector<std::string> drawnTexts_;
};

} // namespace testfiles

// Saving the ring as a test data file in the save folder (the current folder).
#include "acquisition/leak_main_form.h"
#include "acquisition/module.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/test_data_file.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace acquisition {

void LeakMainForm::Save_Click() {
    std::string name = MakeSaveFileName(s_);
    if (name.empty()) return;
    // From the receive path (the automatic mode) its messages do not wait for the user.
    platform::Dialogs& dlg = s_.messages();
    if (std::string problem = plainNameProblem(name); !problem.empty()) {
        dlg.messageBox("The test cannot be saved as \"" + name + "\": " + problem +
                           ". Change the test series or the number; the samples are kept.",
                       platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
        return;
    }
    std::string folder = platform::currentFolder();
    std::string path = platform::joinPath(folder, name);
    if (automaticMode()) {
        // Never replace a saved test: take the first free number.
        const std::string base = name.substr(0, name.size() - s_.SaveExtNumber.size() - 1);
        while (platform::fileExists(path)) {
            s_.SaveExtNumber = nextExtNumber(s_.SaveExtNumber);
            name = base + "." + s_.SaveExtNumber;
            path = platform::joinPath(folder, name);
        }
    } else if (platform::fileExists(path)) {
        if (dlg.messageBox("The file " + name + " exists already in " + folder + ". Replace it?",
                           platform::Buttons::YesNo, platform::Icon::Question, "QM5275",
                           2) != platform::Answer::Yes)
            return;
    }
    GraphSetup& g = s_.graphSetup();
    QM5275SetUp& u = s_.setUp();
    TestDataHeader h;
    h.footer = MakePlotFooter(s_);
    h.histMaxValue = g.HistMaxValue.Text();
    h.histMinValue = g.HistMinValue.Text();
    h.flowZeroYaxisValue = g.FlowZeroYaxisValue.Text();
    h.secPerDiv = g.SecPerDiv.Text();
    h.maximumFlow = u.MaximumFlow.Text();
    h.partNumber = u.PartNumber.Text();
    h.fillTime = u.FillTime.Text();
    h.stabTime = u.StabTime.Text();
    h.readTime = u.ReadTime.Text();
    h.version = u.Version.Text();
    h.flowSlopeLim = u.FlowSlopeLim.Text();
    h.pressReference = u.PressReference.Text();
    h.leakLimit = u.LeakLimit.Text();
    h.calLeak = u.CalLeak.Text();
    h.flowZero = u.FlowZero.Text();
    h.flowNegLimit = u.FlowNegLimit.Text();
    h.pressureTol = u.PressureTol.Text();
    h.timeBase = u.TimeBase.Text();
    h.maxSlope = u.MaxSlope.Text();
    h.tcFactor = u.TCFactor.Text();
    h.minFlow = u.MinFlow.Text();
    h.zeroTime = u.ZeroTime.Text();
    h.testSeries = u.TestSeries.Text();
    try {
        platform::replaceFile(path, formatTestDataFile(h, s_.ring, s_.TempComp));
    } catch (const std::exception& e) {
        dlg.messageBox(std::string("The test could not be saved to ") + e.what() + ". The samples are kept.",
                       platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
        return;
    }
    s_.ring.empty();
}

} // namespace acquisition

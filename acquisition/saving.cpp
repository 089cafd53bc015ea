// Saving the ring as a test data file in the save folder (the current folder).
#include "acquisition/leak_main_form.h"
#include "acquisition/module.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/test_data_file.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace acquisition {

namespace {

void writeTest(const std::string& folder, const std::string& name, const std::string& text) {
    platform::replaceFile(platform::joinPath(folder, name), text);
}

std::string folderList(const std::vector<std::string>& folders) {
    std::string out;
    for (std::size_t i = 0; i < folders.size(); ++i)
        out += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
    return out;
}

} // namespace

std::optional<std::string> LeakMainForm::writeWaitingTests() {
    return s_.waiting.writeOut(writeTest);
}

bool LeakMainForm::mayLeaveWithWaitingTests(const std::string& failure) {
    std::string reason = failure;
    for (;;) {
        const std::size_t n = s_.waiting.count();
        const platform::Answer a = s_.dialogs.messageBox(
            waitingCountText(n) + " to be saved to " + folderList(s_.waiting.folders()) + ", which takes no files (" +
                reason + "). Save " + (n == 1 ? "it" : "them") +
                " in another folder before the program ends?\n\nYes: choose a folder. No: end the program; " +
                (n == 1 ? "the test is" : "the tests are") + " lost. Cancel: keep the program running.",
            platform::Buttons::YesNoCancel, platform::Icon::Exclamation, "QM5275", 1);
        // Plotting goes on while the question waits: when more tests came to
        // wait meanwhile, the question is put again with their number.
        if (a == platform::Answer::No) {
            if (s_.waiting.count() <= n) return true;
            continue;
        }
        if (a != platform::Answer::Yes) return false;
        const std::string folder = s_.dialogs.inputBox(
            "Folder in which to save the " + waitingCountText(n).substr(0, waitingCountText(n).find(' ')) +
                " waiting " + (n == 1 ? "test" : "tests"),
            "Save Waiting Tests", platform::homeFolder());
        if (folder.empty()) continue;
        std::optional<std::string> failed;
        try {
            if (!platform::folderExists(folder)) platform::makeFolder(folder);
        } catch (const std::exception& e) {
            failed = e.what();
        }
        if (!failed)
            failed = s_.waiting.writeOut(
                [&](const std::string&, const std::string& name, const std::string& text) { writeTest(folder, name, text); });
        if (!failed) return true;
        reason = *failed;
    }
}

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
    // The save folder is the current folder; one that has gone is still named
    // by its path, where the test is written once the folder is back.
    std::string folder = platform::currentFolder();
    if (folder.empty())
        folder = s_.SaveFolder;
    else
        s_.SaveFolder = folder;
    std::string path = platform::joinPath(folder, name);
    if (automaticMode()) {
        // Never replace a saved test, nor take the name of one that waits: take the first free number.
        const std::string base = name.substr(0, name.size() - s_.SaveExtNumber.size() - 1);
        while (platform::fileExists(path) || s_.waiting.holds(folder, name)) {
            s_.SaveExtNumber = nextExtNumber(s_.SaveExtNumber);
            name = base + "." + s_.SaveExtNumber;
            path = platform::joinPath(folder, name);
        }
    } else if (platform::fileExists(path) || s_.waiting.holds(folder, name)) {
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
    std::string text = formatTestDataFile(h, s_.ring, s_.TempComp);
    // The tests that wait go first, so the tests reach the folder in their order.
    std::optional<std::string> failure = s_.waiting.writeOut(writeTest);
    if (!failure) {
        try {
            writeTest(folder, name, text);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure) {
            s_.ring.empty();
            return;
        }
    }
    // The test waits with those before it; the ring is free for the next one.
    const bool kept = s_.waiting.keep(WaitingTest{folder, name, std::move(text)});
    s_.ring.empty();
    const std::string where = folderList(s_.waiting.folders());
    std::string message;
    if (kept)
        message = "The test " + name + " could not be saved to " + folder + " (" + *failure + "). " +
                  waitingCountText(s_.waiting.count()) + " to be saved to " + where +
                  (s_.waiting.count() == 1 ? "; it is written under its own name"
                                             : "; they are written, each under its own name") +
                  " as soon as the folder takes files again (at the next save, at Stop Plotting and at Exit).";
    else
        message = "The test " + name + " could not be saved to " + folder + " (" + *failure + ") and is lost: " +
                  waitingCountText(s_.waiting.count()) + " to be saved to " + where +
                  ", as many as the program can keep, so tests are now being lost (" +
                  std::to_string(s_.waiting.lost()) + " so far). Free space in the folder or let it take files.";
    dlg.messageBox(message, platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
}

} // namespace acquisition

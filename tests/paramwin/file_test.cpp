/*
 * Runs the Open, Save and Save As commands with scripted dialog answers on files in the test's own
 * directory, then checks controls, model, status panels and file bytes. Opening blanks the editor,
 * sends the file's fields through the same controls a user moves, and so also runs their limit and
 * scaling handlers. Panel 1 shows an error, panel 2 the data format and panel 3 the current file,
 * which Save writes to. Where a test must not profit from values left by an earlier load, it calls
 * open() for a new window before reading again.
 */
#include "fixture.h"
#include "paramset/catalogue.h"
#include "paramset/settings.h"
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <functional>
#include <map>

using namespace paramwin_test;
using paramset::Op;
using paramset::Sc;
using paramset::Tx;
using platform::ScriptedDialogs;

namespace {

// A file as Kestrel writes it: part 05, one flow and one pressure decimal, 0.1 s time base.
const char* const kLine1 =
    "\"1234\",\"OFF\",\"N "
    "CLOSED\",\"NO\",\"2.5\",\"ON\",\"OFF\",\"OFF\",\"0.5\",\"2048\",\"3\",\"OFF\",\"OPEN\","
    "\"PSI\",\"1\",\"CCM\",\"1\",\"10\",\"ON\",\"OFF\",\"Q12341A\",\"Feb 21,2007 17:05\"\r\n";
// Comp Pos 9.9 and Comp Neg 3 come before the temperature factor 2.5, the flow zero 490 and the
// flow factor 25.7, although their bounds are computed from these. A reader that applied the
// fields in file order would check them against bounds not yet known.
const char* const kLine2 =
    "\"05\",\"0.1 "
    "SEC\",\"1.50\",\"9.9\",\"3\",\"2.5\",\"ON\",\"2\",\"50.5\",\"5\",\"5\",\"OFF\",\"12.5\",\"15\","
    "\"5\",\"STAB\",\"1.2\",\"0.3\",\"60\",\"40\",\"0.8\",\"20\",\"0\",\"0\",\"490\",\"25.7\",\"10\","
    "\"123456\","
    "\"-25\"\r\n";
// The Initial Flow Check word, limit and time. A file without this line is in the older data
// format.
const char* const kLine3 = "\"ON\",\"1.5\",\"2.5\"\r\n";

// Line 2 as the editor writes it back: the bar renders the file's 1.50 as 1.5.
std::string written2() {
    std::string l = kLine2;
    // The quotes belong to the search, so the match is a whole field; its six characters include
    // them.
    return l.replace(l.find("\"1.50\""), 6, "\"1.5\"");
}

// What the editor shows at one moment, keyed by control name so that a difference between two
// states can be reported by the control it is in.
struct Snapshot {
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> options;
    std::map<std::string, int> values;
    std::string part;
    bool operator==(const Snapshot&) const = default;
};

// Walks the identifiers of text boxes, option buttons and bars from 0 to their counts, so a
// control added to the enumerations is compared without a change here.
Snapshot snapshot(const paramwin::Form1& f) {
    Snapshot s;
    const paramset::EditorControls& ed = f.editor();
    for (int t = 0; t < paramset::kTextBoxCount; ++t)
        s.texts[paramset::nameOf(static_cast<Tx>(t))] = ed[static_cast<Tx>(t)].Text();
    for (int o = 0; o < paramset::kOptionButtonCount; ++o)
        s.options[paramset::nameOf(static_cast<Op>(o))] = ed[static_cast<Op>(o)].Value();
    for (int b = 0; b < paramset::kScrollBarCount; ++b)
        if (static_cast<Sc>(b) != Sc::scrFCDelay) // its "OFF" reads back as 9 or 0, by the time base
            s.values[paramset::nameOf(static_cast<Sc>(b))] = ed[static_cast<Sc>(b)].Value();
    // The part number sits in a combo box, outside the three groups above.
    s.part = f.cmbParts.Text();
    return s;
}

// Compares entry by entry instead of with ==, so that a failed round trip lists every differing
// control and both its values.
void expectSame(const Snapshot& a, const Snapshot& b) {
    for (const auto& [name, text] : a.texts)
        EXPECT_EQ(b.texts.at(name), text) << name;
    for (const auto& [name, on] : a.options)
        EXPECT_EQ(b.options.at(name), on) << name;
    for (const auto& [name, v] : a.values)
        EXPECT_EQ(b.values.at(name), v) << name;
    EXPECT_EQ(a.part, b.part);
}

} // namespace

class FileCommands : public KestrelTest {
protected:
    // The answer must be queued first: the dialog opens, and reads it, while trigger() is still
    // running.
    void openFile(const std::string& p) {
        dialogs.choose(p);
        f().mnuOpen.trigger();
    }
    // Writes the three constant lines as one V7.3 file and returns its full path, ready for
    // openFile.
    std::string standardFile(const char* name = "std.QM") {
        writeBytes(dir.filePath(name), std::string(kLine1) + kLine2 + kLine3);
        return path(name);
    }
};

TEST_F(FileCommands, OpenFillsTheEditorAndMakesTheCommandsAvailable) {
    const std::string p = standardFile();
    openFile(p);
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::OpenFile), 1u);
    EXPECT_EQ(dialogs.asked().size(), 1u); // no message
    // The dialog starts in the directory the test works in.
    EXPECT_EQ(dialogs.last().file.initDir, dir.path().toStdString());
    EXPECT_EQ(f().StatusBar1.PanelText(3), p);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().StatusBar1.PanelText(2), "QM5275 V7.3 or later");
    // Texts rendered by their bars where the value changed, the file's own text where not.
    EXPECT_EQ(f().txtCompTime.Text(), "1.5");
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "2.5");
    EXPECT_EQ(f().txtLCDDelay.Text(), "OFF");
    // Texts are scaled back to bar units: "3" becomes 30 here, and one flow decimal becomes 10 on
    // the next bar.
    EXPECT_EQ(f().scrRS232.Value(), 30);
    EXPECT_EQ(f().scrFlowNumDecimals.Value(), 10);
    EXPECT_EQ(f().txtFCDelay.Text(), "OFF");
    // "OFF" has no number of its own. With the 0.1 s time base it is read as 9, which the bar
    // shows as "OFF" again.
    EXPECT_EQ(f().scrFCDelay.Value(), 9);
    EXPECT_EQ(f().txtModel.Text(), "BRC");
    EXPECT_EQ(f().txtRefFailure.Text(), "ON");
    EXPECT_EQ(f().txtTime.Text(), "Feb 21,2007 17:05");
    EXPECT_EQ(f().cmbParts.Text(), "05");
    EXPECT_TRUE(f().optZSStab.Value());
    EXPECT_EQ(f().txtZeroSel.Text(), "STAB");
    // The time base was applied with the load: its minimum of 8 is in force, and the file's 0.8 is
    // just allowed.
    EXPECT_EQ(f().scrBlkTime.Min(), 8);
    EXPECT_EQ(f().txtBlkTime.Text(), "0.8");
    EXPECT_EQ(f().txtCustCode.Text(), "123456");
    EXPECT_EQ(f().txtInitLimit.Text(), "1.5");
    EXPECT_EQ(f().txtInitTime.Text(), "2.5");
    // The comp values held within their bounds: Comp Pos 9.9 <= 39.96, Comp Neg 3 <= 12.14.
    EXPECT_FLOAT_EQ(m.CompPosMax, 39.96f);
    EXPECT_EQ(f().txtCompPos.Text(), "9.9");
    EXPECT_EQ(f().txtCompNeg.Text(), "3");
    EXPECT_EQ(m.FlowNumDecimals, 1);
    EXPECT_EQ(m.PresNumDecimals, 1);
    // Three lines were read, so the format is V7.3 and no question about converting was asked.
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_TRUE(f().mnuSave.Enabled() && f().mnuSaveAs.Enabled() && f().mnuPrint.Enabled());
    EXPECT_TRUE(f().Toolbar1.ButtonEnabled("save") && f().Toolbar1.ButtonEnabled("print"));
    EXPECT_TRUE(f().cmdSDDnLoad.Enabled() && f().cmdPartUpload.Enabled() && f().cmdPartDnload.Enabled());
    EXPECT_TRUE(f().SSTab1.TabEnabled(1));
}

TEST_F(FileCommands, CancelInTheOpenDialogChangesNothing) {
    // A planted value: had the command gone on to read anything, the editor would have been
    // blanked first.
    f().txtSerial.setText("9");
    dialogs.choose(std::nullopt);
    f().Toolbar1.press("open");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::OpenFile), 1u);
    EXPECT_EQ(f().txtSerial.Text(), "9");
    EXPECT_EQ(f().StatusBar1.PanelText(3), "");
}

// A failed read must drop the former current file as well. The good file opened first makes sure
// there is a path in panel 3 to lose.
TEST_F(FileCommands, UnreadableFileIsNoCurrentFile) {
    openFile(standardFile());
    const std::string missing = path("missing.QM");
    openFile(missing);
    EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error reading file"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
    EXPECT_EQ(f().StatusBar1.PanelText(3), "");
    // The serial number of the good file is gone, so the editor does not show old values beside
    // the error.
    EXPECT_EQ(f().txtSerial.Text(), "");
    // Save then has no file to write, so nothing can overwrite a file that could not be read.
    writeBytes(dir.filePath("broken.QM"), "\"1234\",\"OFF\"\r\n");
    openFile(path("broken.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(3), "");
    dialogs.clear();
    f().mnuSave.trigger();
    f().Toolbar1.press("save");
    // The file holds two fields of its first line. Neither the menu nor the toolbar button may
    // replace these bytes with the editor's contents.
    EXPECT_EQ(fileBytes(dir.filePath("broken.QM")), "\"1234\",\"OFF\"\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.QM")));
    EXPECT_EQ(dialogs.asked().size(), 0u);
}

// Something that is not a regular file (a pipe named like a parameter file)
// is refused at once, with the reason, instead of the window waiting on it;
// after it Save is not offered.
TEST_F(FileCommands, APipeIsRefusedAtOnce) {
    openFile(standardFile());
    ASSERT_TRUE(f().mnuSave.Enabled());
    const std::string fifo = path("x.QM");
    // Without the pipe the command would fail for another reason, a missing file, and the message
    // checked below would differ.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    openFile(fifo);
    // The reason follows the path, separated from the heading by a blank line.
    EXPECT_EQ(dialogs.last().text, "Error reading file\n\n" + fifo + ": not a regular file");
    EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
    EXPECT_EQ(f().StatusBar1.PanelText(3), "");
    EXPECT_FALSE(f().mnuSave.Enabled());
    EXPECT_FALSE(f().Toolbar1.ButtonEnabled("save"));
}

TEST_F(FileCommands, SaveWithoutACurrentFileDoesNothing) {
    // Enabled by hand so that the trigger can get to the command, which must then notice by itself
    // that there is no path to write.
    f().mnuSave.setEnabled(true);
    f().mnuSave.trigger();
    EXPECT_EQ(dialogs.asked().size(), 0u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(FileCommands, SaveAsProposesANameThenSaveWritesThere) {
    openFile(standardFile());
    const std::string target = path("copy.QM");
    dialogs.choose(target);
    f().mnuSaveAs.trigger();
    const auto& q = dialogs.last();
    ASSERT_EQ(q.kind, ScriptedDialogs::Kind::SaveFile);
    const std::string name = q.file.fileName;
    // Searching backwards from position 0 is a test for a prefix. The name is built from the part
    // number 05 and the serial number 1234.
    EXPECT_EQ(name.rfind("QM5275_05_1234_", 0), 0u) << name;
    // The date in the name is not compared, only its length, with "21Feb07" as a sample of the
    // form.
    EXPECT_EQ(name.size(), std::string("QM5275_05_1234_21Feb07.QM").size()) << name;
    EXPECT_TRUE(q.file.overwritePrompt);
    EXPECT_EQ(q.file.filter, "QM5275|*.QM");
    EXPECT_EQ(f().StatusBar1.PanelText(3), target);
    EXPECT_EQ(fileBytes(dir.filePath("copy.QM")), std::string(kLine1) + written2() + kLine3);
    // Save writes the same path without a dialog.
    f().scrSerial.setValue(77);
    dialogs.clear();
    f().Toolbar1.press("save");
    EXPECT_EQ(dialogs.asked().size(), 0u);
    // The new serial number is the first field of the first line, so the file must now begin with
    // it.
    EXPECT_EQ(fileBytes(dir.filePath("copy.QM")).rfind("\"77\",", 0), 0u);
    EXPECT_EQ(f().StatusBar1.PanelText(3), target);
}

TEST_F(FileCommands, SaveAsEnablesSave) {
    // A part and a serial number are filled in because the proposed name needs both.
    selectPart("05");
    f().txtSerial.setText("1");
    // No file has been opened in this window, so the command is enabled by hand.
    f().mnuSaveAs.setEnabled(true);
    dialogs.choose(path("n.QM"));
    f().mnuSaveAs.trigger();
    EXPECT_TRUE(f().mnuSave.Enabled());
    EXPECT_TRUE(f().Toolbar1.ButtonEnabled("save"));
    EXPECT_TRUE(QFile::exists(dir.filePath("n.QM")));
    // Cancel changes nothing; an empty part or serial number offers no name.
    f().txtSerial.setText("");
    dialogs.choose(std::nullopt);
    f().mnuSaveAs.trigger();
    EXPECT_EQ(dialogs.last().file.fileName, "");
    // Cancelling keeps the path of the earlier Save As as the current file.
    EXPECT_EQ(f().StatusBar1.PanelText(3), path("n.QM"));
}

// A full round trip: change the controls, save, read the file into a new window and compare
// everything the snapshots hold. Values that the handlers adjust on the way, such as limits, are
// part of the comparison.
TEST_F(FileCommands, EditedThroughEveryControlSavedAndReopened) {
    openFile(standardFile());
    // Every option button: the other word of each choice.
    for (Op o : {Op::optEPSOn, Op::optDVNOpen, Op::optODYes, Op::optCPOff, Op::optAOOn, Op::optFVClosed,
                 Op::optFCOn, Op::optPresKPA, Op::optFlowLPM, Op::optErrFlashOff, Op::optRTCPromptON,
                 Op::optIFCOff, Op::optTCOff, Op::optTBSlow, Op::optZSOffset})
        f().editor()[o].setValue(true);
    // Every scroll bar to a value of its own (the decimals first: they scale the others).
    f().scrFlowNumDecimals.setValue(20);
    // Two flow decimals and none for pressure, both different from the file's one, so a reader
    // that kept the old scale would be noticed.
    f().scrPresNumDecimals.setValue(0);
    for (const paramset::ParameterRow& r : paramset::ParameterCatalogue()) {
        // Rows without a bar have nothing to move. The decimals bars are left out because they
        // already have their values.
        if (!r.scroll || r.scroll->bar == Sc::scrFlowNumDecimals || r.scroll->bar == Sc::scrPresNumDecimals)
            continue;
        platform::ScrollBar& bar = f().editor()[r.scroll->bar];
        // A third of the way along the range plus the bar's index makes neighbours differ, so
        // swapped fields would show. A bar from 0 to 999 with index 4 gets 333 + 4 = 337; the next
        // line caps the sum for short ranges.
        int v = bar.Min() + (bar.Max() - bar.Min()) / 3 + paramset::index(r.scroll->bar);
        bar.setValue(std::min(v, bar.Max()));
    }
    f().scrGrossLimit.setValue(999); // above the leak limit
    f().cmdTime.press();
    // Set as a text, as the customer code is typed and not chosen on a bar.
    f().txtCustCode.setText("4711");
    // Taken after the last edit and before saving, so it holds what the handlers made of the
    // edits.
    const Snapshot edited = snapshot(f());
    // These two confirm that the edits took hold; otherwise two unchanged states could be found
    // equal.
    EXPECT_EQ(edited.texts.at("txtTimeBase"), "1 SEC");
    EXPECT_EQ(edited.texts.at("txtFlowNumDecimals"), "2");

    dialogs.choose(path("edited.QM"));
    f().mnuSaveAs.trigger();
    ASSERT_EQ(f().StatusBar1.PanelText(1), "");

    open();
    openFile(path("edited.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    // The form is now the new window, so any value that agrees must have come through the file.
    expectSame(edited, snapshot(*form));
}

TEST_F(FileCommands, FactorsComeBeforeTheCompValuesTheyBound) {
    // In a fresh window the bounds are still 0: were the comp values applied before the
    // factors, their rendered texts 9.9 and 3 would be held at 0.
    std::string l2 = kLine2;
    // "9.90" and "3.0" are numbers the bars write differently. Their rendering therefore changes
    // the text, and that change runs the bound check at the moment of loading.
    l2.replace(l2.find("\"9.9\",\"3\""), 9, "\"9.90\",\"3.0\"");
    writeBytes(dir.filePath("comp.QM"), std::string(kLine1) + l2 + kLine3);
    openFile(path("comp.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    // 9.9 and 3.0 in tenths. A check against bounds of 0 would have left both bars at 0.
    EXPECT_EQ(f().scrCompPos.Value(), 99);
    EXPECT_EQ(f().txtCompPos.Text(), "9.9");
    EXPECT_EQ(f().scrCompNeg.Value(), 30);
    EXPECT_EQ(f().txtCompNeg.Text(), "3");
}

TEST_F(FileCommands, ATimeBaseThatIsNeitherOfItsWordsStopsTheLoad) {
    // "1 sec" is neither "1 SEC" nor "0.1 SEC": no time base to read the times by.
    std::string l2 = kLine2;
    l2.replace(l2.find("\"0.1 SEC\""), 9, "\"1 sec\"");
    writeBytes(dir.filePath("tb.QM"), std::string(kLine1) + l2 + kLine3);
    openFile(path("tb.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
    // The message names the file, the line, the parameter, the value found and the words that
    // would have been accepted.
    EXPECT_EQ(dialogs.last().text, "Error reading file\n\n" + path("tb.QM") +
                                       ", line 2: \"Time Base\" is \"1 sec\", none of 1 SEC, 0.1 SEC");
    EXPECT_FALSE(f().optTBFast.Value() || f().optTBSlow.Value());
    // The load stopped before the times, so none is shown in a scale that was never settled.
    EXPECT_EQ(f().txtCompTime.Text(), "");
    EXPECT_FALSE(f().cmdPartDnload.Enabled());
}

TEST_F(FileCommands, TwoLineFileConvertedOrKeptAsV70) {
    writeBytes(dir.filePath("old.QM"), std::string(kLine1) + kLine2);
    dialogs.answer(platform::Answer::No);
    openFile(path("old.QM"));
    EXPECT_EQ(dialogs.last().title, "Convert Data Format?");
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().StatusBar1.PanelText(2), "QM5275 V7.2 or earlier");
    // The older format has no Initial Flow Check, so its controls are disabled and its word is
    // "OFF".
    EXPECT_FALSE(f().frmInitFlowCheck.Enabled());
    EXPECT_FALSE(f().scrInitTime.Enabled());
    EXPECT_EQ(f().txtInitFlowChk.Text(), "OFF");
    EXPECT_EQ(f().StatusBar1.PanelText(3), path("old.QM"));
    f().mnuSave.trigger();
    // Saving keeps the older format: no third line is added.
    EXPECT_EQ(fileBytes(dir.filePath("old.QM")), std::string(kLine1) + written2());

    // The file saved above still has two lines, so opening it asks the same question again.
    dialogs.answer(platform::Answer::Yes);
    openFile(path("old.QM"));
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_TRUE(f().frmInitFlowCheck.Enabled());
    f().mnuSave.trigger();
    // The added line carries the defaults for the check: off, with limit and time 0.
    EXPECT_EQ(fileBytes(dir.filePath("old.QM")),
              std::string(kLine1) + written2() + "\"OFF\",\"0\",\"0\"\r\n");
}

// A double quote marks the ends of a field, so one inside a text would split it. It goes into the
// file as an apostrophe, and the original character does not come back.
TEST_F(FileCommands, QuoteInATextReadsBackAsApostrophe) {
    openFile(standardFile());
    f().txtOptionCode.setText("Q1\"34");
    f().mnuSave.trigger();
    open();
    openFile(path("std.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().txtOptionCode.Text(), "Q1'34");
    EXPECT_EQ(f().txtCalOffset.Text(), "-25");
    EXPECT_EQ(f().StatusBar1.PanelText(3), path("std.QM"));
}

TEST_F(FileCommands, ValueBeyondItsBarStopsTheLoadAndLeavesNoCurrentFile) {
    // A serial number above the bar's 10000, as an upload can bring, saved to a file.
    openFile(standardFile());
    // Written to the text box directly, which the bar's range does not limit. Saving takes the
    // text, so 12345 gets into the file.
    f().txtSerial.setText("12345");
    f().mnuSave.trigger();
    const std::string saved = fileBytes(dir.filePath("std.QM"));
    open();
    openFile(path("std.QM"));
    EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error reading file"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
    // The text is in place but the bar is not moved, so the user can see the value at which the
    // load stopped.
    EXPECT_EQ(f().txtSerial.Text(), "12345");
    EXPECT_EQ(f().scrSerial.Value(), 0);
    EXPECT_EQ(f().txtEPS.Text(), ""); // nothing after it
    EXPECT_EQ(f().txtCalOffset.Text(), "");
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    // No current file: Save cannot write the half-read editor over it.
    EXPECT_EQ(f().StatusBar1.PanelText(3), "");
    f().mnuSave.trigger();
    // Save was triggered once more, and the file still equals what was read before the failed
    // load.
    EXPECT_EQ(fileBytes(dir.filePath("std.QM")), saved);
}

TEST_F(FileCommands, FlowDecimalsBeyondTheBarLeaveNoPartValueToMisscale) {
    // Flow decimals 3 (30 above the bar's 20): the part's flows would be shown and
    // stepped a thousandfold with the bar at one decimal.
    std::string line1 = kLine1;
    // Search and replacement include the unit before the number, because "1" alone occurs more
    // than once in the line.
    line1.replace(line1.find("\"CCM\",\"1\""), 9, "\"CCM\",\"3\"");
    writeBytes(dir.filePath("d3.QM"), line1 + kLine2 + kLine3);
    // Run in a new window and again after a good load. Only the second round has earlier part
    // values and an enabled tab that the failed load must clear away.
    for (bool afterAGoodFile : {false, true}) {
        open();
        if (afterAGoodFile) {
            openFile(standardFile());
            ASSERT_EQ(f().txtLeakLimit.Text(), "12.5");
            ASSERT_TRUE(f().SSTab1.TabEnabled(1));
        }
        dialogs.clear();
        openFile(path("d3.QM"));
        EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error reading file")) << afterAGoodFile;
        EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
        // The refused value does not touch the bar: it keeps the 10 of the good file, or the 0 of
        // a new window.
        EXPECT_EQ(f().scrFlowNumDecimals.Value(), afterAGoodFile ? 10 : 0);
        // These texts are flows, or depend on the flow setting, and would be read with a scale
        // that does not belong to them.
        for (const platform::TextBox* t :
             {&f().txtCompPos, &f().txtLeakLimit, &f().txtGrossLimit, &f().txtCalLeak, &f().txtNumLeakRdgs})
            EXPECT_EQ(t->Text(), "") << afterAGoodFile;
        // The part editor cannot be reached until an upload or a file sets the decimals again.
        EXPECT_FALSE(f().SSTab1.TabEnabled(1)) << afterAGoodFile;
        EXPECT_EQ(f().StatusBar1.PanelText(3), "");
    }
}

TEST_F(FileCommands, ChangedDecimalsDuringAFailedLoadLeaveThePartTabUnavailable) {
    openFile(standardFile());
    // Flow decimals 2 (field 16), then a word for the number of leak readings (field 17).
    std::string line1b = kLine1;
    // This field is valid and is applied; the next replacement puts a word where a number is
    // needed, so the load fails after the decimals have already changed.
    line1b.replace(line1b.find("\"CCM\",\"1\""), 9, "\"CCM\",\"2\"");
    line1b.replace(line1b.find("\"10\",\"ON\""), 9, "\"x\",\"ON\"");
    writeBytes(dir.filePath("bad2.QM"), line1b + kLine2 + kLine3);
    openFile(path("bad2.QM"));
    EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error reading file"));
    // The good file had left 10 here. The failed load got as far as setting 20, and that move is
    // what takes the part tab away.
    EXPECT_EQ(f().scrFlowNumDecimals.Value(), 20);
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    EXPECT_EQ(m.InstrumentVersion, "V7.3"); // from the good file before: unchanged
}

TEST_F(FileCommands, CommaLocaleFilesReadBack) {
    platform::setRegionalLocale(QLocale(QLocale::German));
    // The window is made anew after the locale has changed.
    open();
    std::string l1 = kLine1, l2 = kLine2, l3 = kLine3;
    for (std::string* s : {&l1, &l2, &l3})
        for (char& c : *s)
            if (c == '.') c = ',';
    // The time base is a fixed word, not a number, and keeps its point in every locale. With "0,1
    // SEC" the load would stop.
    l2.replace(l2.find("\"0,1 SEC\""), 9, "\"0.1 SEC\"");
    writeBytes(dir.filePath("de.QM"), l1 + l2 + l3);
    openFile(path("de.QM"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().txtCompTime.Text(), "1,5");
    EXPECT_EQ(f().txtFlowFactor.Text(), "25,7");
    // Compared with a second window after saving, so both writing and reading must use the comma.
    const Snapshot before = snapshot(f());
    dialogs.choose(path("de2.QM"));
    f().mnuSaveAs.trigger();
    open();
    openFile(path("de2.QM"));
    expectSame(before, snapshot(f()));
}

TEST_F(FileCommands, FailedSaveAsReportsAndStillShowsThePath) {
    openFile(standardFile());
    // The folder does not exist, so the file cannot be created.
    const std::string target = path("nofolder/x.QM");
    dialogs.choose(target);
    f().mnuSaveAs.trigger();
    EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error writing file"));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "File Error");
    // The path becomes the current file even though writing failed, and the editor keeps its
    // values, so the user can try again.
    EXPECT_EQ(f().StatusBar1.PanelText(3), target);
    EXPECT_EQ(f().txtSerial.Text(), "1234");
}

TEST_F(FileCommands, EnabledStatesFollowTheirEvents) {
    // One flag for each command or group whose availability changes. The order of the members
    // matters: the step table below fills them by position.
    struct States {
        bool partTab, sdUpload, partUpload, sdDownload, partDownload, save, saveAs, print, ifc;
        bool operator==(const States&) const = default;
    };
    // Reads the flags and, on every call, also checks what must hold after any event: toolbar
    // buttons agree with their menu items, and the commands that are not tied to a file stay
    // enabled.
    auto now = [&] {
        const bool save = f().mnuSave.Enabled();
        EXPECT_EQ(f().Toolbar1.ButtonEnabled("save"), save);
        EXPECT_EQ(f().Toolbar1.ButtonEnabled("print"), f().mnuPrint.Enabled());
        EXPECT_TRUE(f().mnuOpen.Enabled() && f().mnuExit.Enabled() && f().mnuComm.Enabled());
        EXPECT_TRUE(f().mnuQM5275.Enabled() && f().mnuAbout.Enabled());
        EXPECT_TRUE(f().Toolbar1.ButtonEnabled("open") && f().Toolbar1.ButtonEnabled("mode"));
        const bool ifc = f().frmInitFlowCheck.Enabled();
        // The controls of the Initial Flow Check must follow their frame one by one, so a single
        // flag can stand for the group.
        for (const platform::Control* c : std::initializer_list<const platform::Control*>{
                 &f().txtInitFlowChk, &f().optIFCOff, &f().optIFCOn, &f().frmInitFlowLimit, &f().txtInitLimit,
                 &f().scrInitLimit, &f().frmInitFlowTime, &f().txtInitTime, &f().scrInitTime})
            EXPECT_EQ(c->Enabled(), ifc);
        return States{f().SSTab1.TabEnabled(1),  f().cmdSDUpload.Enabled(),   f().cmdPartUpload.Enabled(),
                      f().cmdSDDnLoad.Enabled(), f().cmdPartDnload.Enabled(), save,
                      f().mnuSaveAs.Enabled(),   f().mnuPrint.Enabled(),      ifc};
    };
    writeBytes(dir.filePath("old.QM"), std::string(kLine1) + kLine2);
    const std::string standard = standardFile();
    struct Step {
        const char* event;
        std::function<void()> run;
        States after;
    };
    // The steps build on each other and cannot be reordered. Choosing another part withdraws Save
    // until Save As names a file, a moved decimals bar costs only the part tab, and an unreadable
    // file takes away the tab and Save but leaves the transfers.
    const Step steps[] = {
        {"start", [] {}, {false, true, false, false, false, false, false, false, true}},
        {"a V7.0 file read",
         [&] {
             // No keeps the older format, which is why the last flag turns false in this step.
             dialogs.answer(platform::Answer::No);
             openFile(path("old.QM"));
         },
         {true, true, true, true, true, true, true, true, false}},
        {"a part chosen while part data is shown",
         [&] {
             // Choosing a part while another part's data is shown asks first; Yes lets the choice
             // go ahead.
             dialogs.answer(platform::Answer::Yes);
             selectPart("07");
         },
         {true, true, true, true, true, false, true, true, false}},
        {"Save As",
         [&] {
             dialogs.choose(path("as.QM"));
             f().mnuSaveAs.trigger();
         },
         {true, true, true, true, true, true, true, true, false}},
        {"the pressure decimals bar moved",
         [&] { f().scrPresNumDecimals.setValue(20); },
         {false, true, true, true, true, true, true, true, false}},
        {"a V7.3 file read",
         [&] { openFile(standard); },
         {true, true, true, true, true, true, true, true, true}},
        {"the flow decimals bar moved, its text unchanged",
         [&] { f().scrFlowNumDecimals.setValue(15); },
         {false, true, true, true, true, true, true, true, true}},
        {"a file that cannot be read",
         [&] { openFile(path("missing.QM")); },
         {false, true, true, true, true, false, true, true, true}},
    };
    for (const Step& s : steps) {
        s.run();
        const States got = now();
        // The event's name is printed, as a mismatch alone would not tell which step broke.
        EXPECT_TRUE(got == s.after) << "after " << s.event;
    }
}

TEST_F(FileCommands, TheReaderBlanksThePartTextsWhileTheDecimalsStillHold) {
    // One flow decimal, a Comp Pos bound of 30 and the bar at 500 (50.0): blanking the part texts
    // runs the Comp Pos check, which reads the bar with the decimals of the moment. The reader
    // blanks the part texts before the system texts, so it pulls the bar to 300 (30.0), not to 30.
    f().scrFlowNumDecimals.setValue(10);
    // A bound of 100 lets 50.0 stand while the test sets the bar and the text; the lower bound
    // follows only afterwards.
    m.CompPosMax = 100;
    f().scrCompPos.setValue(500);
    f().txtCompPos.setText("kept"); // the next blanking is a change of text
    m.CompPosMax = 30;
    // A missing file is enough, because the texts are blanked even when nothing can be read.
    openFile(path("missing.QM"));
    EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Error reading file"));
    EXPECT_EQ(f().scrCompPos.Value(), 300);
    EXPECT_EQ(f().txtCompPos.Text(), "30");
    // The system texts were blanked after them: the decimals are 0 now.
    EXPECT_EQ(m.FlowNumDecimals, 0);
    EXPECT_EQ(f().txtFlowNumDecimals.Text(), "");
}

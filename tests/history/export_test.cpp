// SAVE: the history written as an .xlsx workbook, read back from its sheet XML.
#include "fixture.h"
#include "tests/common/readonly_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace history_test;
using platform::ScriptedDialogs;

namespace {

// The nine column titles in sheet order. rowOf returns cells up to the last filled column, so
// comparing a whole row with this vector also shows that nothing stands to the right of column 9.
const std::vector<std::string> kTitles = {"SEQ#", "PN",      "Cust Code", "Leak",   "Error",
                                          "Time/Date", "GPRelay", "BPRelay", "GERelay"};

// Notes which buttons are enabled while the save dialog is shown.
class ProbeDialogs : public ScriptedDialogs {
public:
    // Runs before the scripted answer is given, while the press of SAVE is still being handled; an
    // empty function is skipped.
    std::function<void()> onSave;
    std::optional<std::string> saveFile(const platform::FileDialogOptions& options) override {
        if (onSave) onSave();
        return ScriptedDialogs::saveFile(options);
    }
};

} // namespace

class ExportTest : public PloverTest {
protected:
    // Saves through SAVE into `name` in the test folder; returns its path.
    std::string save(const char* name = "history.xlsx") {
        // The answer has to be scripted before the press, because the dialog asks for it during
        // press(). The path comes back whether or not a file was written, so callers check the
        // status or the file themselves.
        const std::string p = path(name);
        dialogs.choose(p);
        f().cmdSave.press();
        return p;
    }
    std::string status() { return f().StatusBar1.PanelText(1); }
};

TEST_F(ExportTest, TheSaveDialogOffersAWorkbookFromTheCurrentFolder) {
    const std::string before = platform::currentFolder();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The folder is switched only while the window is built and is put back before SAVE. The
    // initDir expected below therefore shows that the window takes the current folder when it is
    // made, not when the dialog opens.
    open();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(before)));
    save();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::SaveFile), 1u);
    const platform::FileDialogOptions& o = dialogs.last().file;
    EXPECT_EQ(o.title, "Save History Data As Excel Spreadsheet");
    EXPECT_EQ(o.filter, "Excel Workbook (*.xlsx)|*.xlsx");
    EXPECT_EQ(o.defaultExt, ".xlsx");
    EXPECT_EQ(o.initDir, QDir::toNativeSeparators(dir.path()).toStdString());
    EXPECT_TRUE(o.overwritePrompt);
    EXPECT_EQ(o.fileName, "");
}

TEST_F(ExportTest, BirchHistoryWithAPowerUpRow) {
    // The first character of a body is dropped, so "117" gives 17 and "218" gives 18. The last
    // field is a sum of flags: 5 is 4 + 1, where 4 turns GPRelay on and 1 adds a power-up row
    // after the record; 24 is 16 + 8, which turns on the two reject columns.
    received({"1Q12345", "117,05,123,0.25,N,0,5", "218,06,77,1.5,P,100000000,24"});
    const std::string file = save();
    EXPECT_EQ(status(), "History data was successfully saved");
    const Sheet sheet = readSheet(file);
    std::vector<std::string> titles = kTitles;
    titles[7] = "-Reject";
    titles[8] = "+Reject";
    EXPECT_EQ(rowOf(sheet, 1), titles); // nothing in column 10
    EXPECT_EQ(rowOf(sheet, 2), (std::vector<std::string>{"SN = 12345", "Model: Birch"}));
    EXPECT_EQ(rowOf(sheet, 3), (std::vector<std::string>{"17", "05", "123", "0.25", "", "Jan 01/04 00:00:00", "On",
                                                         "Off", "Off"}));
    EXPECT_EQ(rowOf(sheet, 4), (std::vector<std::string>{"QM 5275 Power UP"}));
    // The time field counts seconds from Jan 01/04 00:00:00. 100000000 s are 1157 days and 35200
    // s; 1096 days lead to Jan 01/07, 61 more to Mar 03, and 35200 s are 09:46:40. The mark P is
    // shown as "*P", while N leaves its cell blank.
    EXPECT_EQ(rowOf(sheet, 5), (std::vector<std::string>{"18", "06", "77", "1.5", "*P", "Mar 03/07 09:46:40", "Off",
                                                         "On", "On"}));
    EXPECT_EQ(sheet.size(), 5u);
    // Texts that look like numbers stay texts.
    EXPECT_TRUE(unzipPart(QString::fromStdString(file), "xl/worksheets/sheet1.xml").contains("<c r=\"A3\" t=\"inlineStr\">"));
}

TEST_F(ExportTest, OtherModelsKeepTheirRelayTitles) {
    for (const char* header : {"1S1", "1H2", "1X3"}) {
        // received() resets the store on each pass, so every save holds one transfer only: titles,
        // header and one record make the three rows.
        received({header, "11,01,C,1,N,0,0"});
        const Sheet sheet = readSheet(save());
        EXPECT_EQ(rowOf(sheet, 1), kTitles) << header;
        EXPECT_EQ(sheet.size(), 3u) << header;
    }
}

TEST_F(ExportTest, AHeaderWithoutRecordsAndATransferWithoutAnything) {
    received({"1H777"});
    Sheet sheet = readSheet(save("header.xlsx"));
    EXPECT_EQ(status(), "History data was successfully saved");
    EXPECT_EQ(sheet.size(), 2u);
    EXPECT_EQ(rowOf(sheet, 2), (std::vector<std::string>{"SN = 777", "Model: Cedar"}));

    // Clearing the status first keeps the success message of the save above from satisfying the
    // next check.
    received({}); // RecCount -1: REQUEST and no answer
    f().setStatus("");
    sheet = readSheet(save("nothing.xlsx"));
    EXPECT_EQ(status(), "History data was successfully saved");
    EXPECT_EQ(sheet.size(), 1u);
    EXPECT_EQ(rowOf(sheet, 1), kTitles);
}

// Unreadable records cost nothing of the rest: each has a row that says so
// with its received text, and the status counts them.
TEST_F(ExportTest, UnreadableRecordsAreSavedAsSuchWithTheRest) {
    // Record k lands in row k + 2, below the titles and the header. The second record has a time
    // that is no number and the fourth has only two fields; the header is not counted in "2 of 4".
    received({"1Q1", "11,01,C,1,N,0,0", "12,01,C,1,N,bad,0", "13,01,C,1,N,0,0", "14,01"});
    const Sheet sheet = readSheet(save());
    EXPECT_EQ(status(), "History data was successfully saved. 2 of 4 records could not be read");
    EXPECT_EQ(rowOf(sheet, 3).at(0), "1");
    EXPECT_EQ(rowOf(sheet, 4), (std::vector<std::string>{"Unreadable record", "2,01,C,1,N,bad,0"}));
    EXPECT_EQ(rowOf(sheet, 5).at(0), "3");
    EXPECT_EQ(rowOf(sheet, 6), (std::vector<std::string>{"Unreadable record", "4,01"}));
    EXPECT_EQ(sheet.size(), 6u);
}

TEST_F(ExportTest, SaveBeforeAnyRequestIsNotSaved) {
    // The window is fresh from SetUp and received() was not called, which differs from the empty
    // transfer above: that one is saved with its titles alone.
    const std::string file = save();
    EXPECT_EQ(status(), "History data was not saved: no history was uploaded");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// A save that fails says why, in the system's words and without the path.
TEST_F(ExportTest, ANotSavedMessageNamesTheReason) {
    received({"1Q1", "11,01,C,1,N,0,0"});
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.xlsx"));
    struct Case {
        const char* name;
        std::string target;
        std::vector<std::string> reasons; // any of them
    } cases[] = {
        {"a missing folder", path("missing/history.xlsx"), {"the folder does not exist", std::strerror(ENOENT)}},
        {"a file that is a folder", path("folder.xlsx"), {"it is a folder", std::strerror(EISDIR)}},
    };
    for (const Case& c : cases) {
        dialogs.choose(c.target);
        f().cmdSave.press();
        const std::string prefix = "History data was not saved: ";
        // rfind with position 0 tests for a prefix. It must be an ASSERT, since substr below
        // throws when the status is shorter than the prefix.
        ASSERT_EQ(status().rfind(prefix, 0), 0u) << c.name << ": " << status();
        const std::string reason = status().substr(prefix.size());
        EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), reason), c.reasons.end()) << c.name << ": " << reason;
        EXPECT_EQ(reason.find(dir.path().toStdString()), std::string::npos) << c.name;
    }
    // A failed save neither creates the missing folder nor puts a file in place of the existing
    // one.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.xlsx")).isDir());
}

TEST_F(ExportTest, CancelInTheDialogSaysNothing) {
    received({"1Q1"});
    f().setStatus("kept");
    // No answer and an empty file name both count as cancel. The dialog count of 2 below proves
    // that SAVE really asked each time.
    dialogs.choose(std::nullopt);
    f().cmdSave.press();
    dialogs.choose(std::string());
    f().cmdSave.press();
    EXPECT_EQ(status(), "kept");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::SaveFile), 2u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter("xlsx").isEmpty());
    EXPECT_TRUE(f().cmdRequest.Enabled() && f().cmdCancel.Enabled());
}

TEST_F(ExportTest, ARefusedFolderLeavesTheFormerFileWhole) {
    received({"1Q1", "11,01,C,1,N,0,0"});
    // The former file has to be written before the folder is made read-only, as the folder refuses
    // new files from then on.
    writeBytes(dir.filePath("old.xlsx"), "former workbook");
    testsupport::ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.available()) GTEST_SKIP() << "cannot make a folder refuse files here";
    // Refused by the folder's rights, or (for root) by its immutable mark.
    const std::vector<std::string> refused = {std::string("History data was not saved: ") + std::strerror(EACCES),
                                              std::string("History data was not saved: ") + std::strerror(EPERM)};
    save("old.xlsx");
    EXPECT_NE(std::find(refused.begin(), refused.end(), status()), refused.end()) << status();
    EXPECT_EQ(fileBytes(dir.filePath("old.xlsx")), "former workbook");
    save("new.xlsx");
    EXPECT_NE(std::find(refused.begin(), refused.end(), status()), refused.end()) << status();
    EXPECT_FALSE(QFile::exists(dir.filePath("new.xlsx")));
}

TEST_F(ExportTest, AnExistingFileIsReplacedWhole) {
    writeBytes(dir.filePath("old.xlsx"), "former workbook");
    received({"1Q1", "11,01,C,1,N,0,0"});
    save("old.xlsx");
    EXPECT_EQ(status(), "History data was successfully saved");
    EXPECT_EQ(rowOf(readSheet(path("old.xlsx")), 3).at(0), "1");
}

TEST_F(ExportTest, TheTransferAndModeButtonsRestWhileSaving) {
    ProbeDialogs probe;
    // The window from SetUp was given the plain dialogs, so it is replaced by one that uses the
    // probe. No history is needed, because the dialog is shown before SAVE reports that nothing
    // was uploaded.
    form = std::make_unique<history::Form1>(probe, dir.path().toStdString());
    std::vector<bool> during;
    probe.onSave = [&] {
        for (platform::CommandButton* b : {&f().cmdRequest, &f().cmdCancel, &f().cmdReqMode, &f().cmdSetMode,
                                           &f().cmdSave, &f().cmdExit})
            during.push_back(b->Enabled());
    };
    probe.choose(path("h.xlsx"));
    f().cmdSave.press();
    // The states follow the order of the loop above: the four transfer and mode buttons are off,
    // SAVE and EXIT stay on. An empty vector would mean that the dialog never appeared.
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, false, true, true}));
    for (platform::CommandButton* b : {&f().cmdRequest, &f().cmdCancel, &f().cmdReqMode, &f().cmdSetMode})
        EXPECT_TRUE(b->Enabled()) << b->Caption();
}

TEST_F(ExportTest, AHistoryLongerThanSixteenBitsIsNeitherCutNorWrapped) {
    std::vector<std::string> bodies = {"1H42"};
    const int n = 100000;
    bodies.reserve(n + 1);
    // Each record carries its own number as its time in seconds, so a wrapped index or time would
    // show in the text. Only record 40000 has flag 1 and thus a power-up row.
    for (int k = 1; k <= n; ++k)
        bodies.push_back("1" + std::to_string(k) + ",01,C,0.5,N," + std::to_string(k) + "," +
                         (k == 40000 ? "1" : "0"));
    received(bodies);
    EXPECT_EQ(f().RecCount, n);
    // The list holds the header, n records and one power-up line; the sheet has the titles on top
    // of that, hence n + 3 rows below.
    EXPECT_EQ(f().List1.ListCount(), n + 2);
    EXPECT_EQ(f().HistRecordsMax, n + 100);
    // The header takes index 0, as RecCount starts at -1, so record k is entry k. 32768 s are 9 h,
    // 6 min and 8 s.
    EXPECT_EQ(joined(f().HistRecords[32768]), "32768;01;C;0.5;;Jan 01/04 09:06:08;0");
    EXPECT_EQ(joined(f().HistRecords[n]), "100000;01;C;0.5;;Jan 02/04 03:46:40;0");
    const Sheet sheet = readSheet(save());
    EXPECT_EQ(status(), "History data was successfully saved");
    EXPECT_EQ(sheet.size(), static_cast<std::size_t>(n + 3));
    // Up to record 40000 the row is k + 2. Its power-up row is 40003 and moves the later records
    // down by one, so record 100000 is in row n + 3.
    EXPECT_EQ(rowOf(sheet, 32770).at(0), "32768");
    EXPECT_EQ(rowOf(sheet, 40003), (std::vector<std::string>{"QM 5275 Power UP"}));
    EXPECT_EQ(rowOf(sheet, n + 3).at(0), "100000");
}

// Characters a workbook cannot carry are written as the list shows them, the
// rest of the cell kept; a ";" in a field reaches its cell as it came.
TEST_F(ExportTest, EveryFieldTextReachesItsCellWhole) {
    // The length 27 is needed because the text holds a NUL: without it the string would end after
    // "nul". It must be changed together with the text.
    received({"1Q12345", std::string("117,05,nul\0after,0.25,N,0,4", 27), "118,06,12;3,1.5,P;Q,60,0",
              "119,07,bell\x07,2,N,120,0"});
    ASSERT_EQ(f().List1.ListCount(), 4);
    // The list shows the characters a workbook cannot carry as the workbook does.
    EXPECT_EQ(f().List1.List(1), "17    05  nul?after     0.25      Jan 01/04 00:00:00   On   Off  Off");
    EXPECT_EQ(f().List1.List(3).substr(0, 20), "19    07  bell?     ");
    const std::string file = save();
    EXPECT_EQ(status(), "History data was successfully saved");
    const Sheet sheet = readSheet(file);
    EXPECT_EQ(rowOf(sheet, 3).at(2), "nul?after");
    EXPECT_EQ(rowOf(sheet, 4), (std::vector<std::string>{"18", "06", "12;3", "1.5", "*P;Q", "Jan 01/04 00:01:00",
                                                         "Off", "Off", "Off"}));
    EXPECT_EQ(rowOf(sheet, 5).at(2), "bell?");
    EXPECT_EQ(sheet.size(), 5u);
}

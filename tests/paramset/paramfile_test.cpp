/*
 * Checks saving and loading of parameter files by going through real files in a temporary folder.
 * SaveParamFile turns the editor's texts into quoted fields, and the tests compare the bytes.
 * LoadParamFile takes a file field by field into boxes, bars and options, and the tests then look
 * at those controls, the recorded dialogs, the status bar and Module1's format version. Most input
 * is built from three sample lines with one field changed, so a failure points at that field. The
 * regional setting is shared state: tests that switch it reset it, and loading or saving must
 * happen while it is in force.
 */
#include "bare_editor.h"
#include "paramset/paramfile.h"
#include "paramset/settings.h"
#include "paramset/wire.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "tests/common/file_bytes.h"
#include "tests/common/readonly_folder.h"
#include "tests/common/sample_param_file.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

using namespace paramset;
using platform::ScriptedDialogs;

namespace {

using testsupport::fileBytes;
using testsupport::writeBytes;

// A file as Kestrel writes it for part 05 with one flow decimal, 0.1 s time base.
const char* const kLine1 = testsupport::kSampleParamLine1;
const char* const kLine2 = testsupport::kSampleParamLine2;
const char* const kLine3 = testsupport::kSampleParamLine3;

// A file line with one field replaced (the fields quoted, as the writer writes them).
std::string withField(const std::string& line, std::size_t field, const std::string& text) {
    // Splits the line into bare fields, swaps one and joins them again, so fields 1234 and OFF
    // come back as "1234","OFF" plus a line break. The text goes in unescaped, so a double quote
    // in it would break the field.
    std::vector<std::string> f;
    platform::FieldReader r(line);
    while (!r.atEnd())
        f.push_back(r.next());
    // at() throws for an index past the last field, so a wrong case fails instead of writing
    // outside the vector.
    f.at(field) = text;
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i)
        out += (i ? ",\"" : "\"") + f[i] + "\"";
    return out + "\r\n";
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder,
// a fresh editor and a fresh Module1. The code under test takes e.ed; e itself looks controls up
// by their enum and records the dialogs.
class ParamFileTest : public ::testing::Test {
protected:
    // Removes the folder and what the test wrote there when the fixture goes.
    QTemporaryDir dir;
    paramset_test::BareEditor e;
    Module1 m;
    std::string path(const char* name) { return dir.filePath(name).toStdString(); }
};

} // namespace

TEST_F(ParamFileTest, WriterLayoutFieldByField) {
    // Each box holds its own name, so two swapped fields show up in the byte comparison as two
    // wrong names.
    for (int t = 0; t < kTextBoxCount; ++t)
        e.ed.text[static_cast<std::size_t>(t)]->setText(nameOf(static_cast<Tx>(t)));
    e.cmbParts.AddItem("05");
    e.cmbParts.setText("05");
    // 22 fields. The case tables further down count them from 0: serial is 0, system zero 9, RS232
    // 10, flow decimals 16, and the clock comes last at 21.
    const std::string line1 =
        "\"txtSerial\",\"txtEPS\",\"txtDrnVlv\",\"txtOpenDrn\",\"txtDrvVlvDelay\",\"txtCalProtect\","
        "\"txtLCDDelay\","
        "\"txtAbortOP\",\"txtGPRDelay\",\"txtSysZero\",\"txtRS232\",\"txtFCDelayStat\",\"txtHFFillVlv\","
        "\"txtPresEngUnits\",\"txtPresNumDecimals\",\"txtFlowEngUnits\",\"txtFlowNumDecimals\","
        "\"txtNumLeakRdgs\","
        "\"txtErrFlash\",\"txtRTCPrompt\",\"txtOptionCode\",\"txtTime\"\r\n";
    // 29 fields, again counted from 0 in the case tables: time base is 1, leak limit 12, zero
    // selection 15, pressure decay 26.
    const std::string line2 =
        "\"05\",\"txtTimeBase\",\"txtCompTime\",\"txtCompPos\",\"txtCompNeg\",\"txtTempFactor\","
        "\"txtTempComp\","
        "\"txtFillTime\",\"txtFFPres\",\"txtStabTime\",\"txtReadTime\",\"txtFCDelay\",\"txtLeakLimit\","
        "\"txtGrossLimit\",\"txtCalLeak\",\"txtZeroSel\",\"txtSlopeLimit\",\"txtNeglimit\",\"txtPresHiLim\","
        "\"txtPresLowLim\",\"txtBlkTime\",\"txtBlkPres\",\"txtCCTime\",\"txtCCPres\",\"txtFlowZero\","
        "\"txtFlowFactor\",\"txtPresDecay\",\"txtCustCode\",\"txtCalOffset\"\r\n";
    // The limit stands before the time in the file, while the printed report puts the time first.
    const std::string line3 = "\"txtInitFlowChk\",\"txtInitLimit\",\"txtInitTime\"\r\n";
    m.InstrumentVersion = "V7.3";
    SaveParamFile(path("a.QM"), m, e.ed);
    EXPECT_EQ(fileBytes(dir.filePath("a.QM")), line1 + line2 + line3);
    // Any other format than exactly "V7.3" writes two lines.
    for (const char* other : {"V7.0", "", "v7.3"}) {
        m.InstrumentVersion = other;
        // Saves over the three-line file from above, so anything left of its third line would show
        // in the comparison.
        SaveParamFile(path("a.QM"), m, e.ed);
        EXPECT_EQ(fileBytes(dir.filePath("a.QM")), line1 + line2) << other;
    }
    // A save that succeeds asks and reports nothing.
    EXPECT_EQ(e.dialogs.asked().size(), 0u);
}

TEST_F(ParamFileTest, EmptyTextsKeepTheFieldCounts) {
    m.InstrumentVersion = "V7.3";
    SaveParamFile(path("e.QM"), m, e.ed);
    // Built from kFileLineFields: a line of n fields is n pairs of quotes with n - 1 commas, so
    // the third line is "","","" and a line break. Blank texts must still hold their places,
    // because the reader goes by position.
    std::string want;
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < kFileLineFields[line]; ++i)
            want += i ? ",\"\"" : "\"\"";
        want += "\r\n";
    }
    EXPECT_EQ(fileBytes(dir.filePath("e.QM")), want);
}

TEST_F(ParamFileTest, DoubleQuoteIsWrittenAsApostrophe) {
    // A quote inside a quoted field would look like its end, so the writer has to replace it.
    e[Tx::txtCustCode].setText("12\"3");
    e[Tx::txtOptionCode].setText("\"Q\"");
    m.InstrumentVersion = "V7.0";
    SaveParamFile(path("q.QM"), m, e.ed);
    const std::string bytes = fileBytes(dir.filePath("q.QM"));
    // The commas on both sides show that the value is one whole field in the middle of its line.
    EXPECT_NE(bytes.find(",\"12'3\","), std::string::npos);
    EXPECT_NE(bytes.find(",\"'Q'\","), std::string::npos);
    EXPECT_EQ(e[Tx::txtCustCode].Text(), "12\"3"); // the editor is not touched
    // Every field reads back in its place.
    platform::FieldReader r(bytes);
    // V7.0 writes two lines, so 22 + 29 = 51 fields must come back. A quote left inside a value
    // could split it and shift the count.
    int n = 0;
    while (!r.atEnd())
        r.next(), ++n;
    EXPECT_EQ(n, 22 + 29);
}

TEST_F(ParamFileTest, FailedWriteKeepsTheFormerFileAndReports) {
    writeBytes(dir.filePath("old.QM"), "former contents\r\n");
    e[Tx::txtSerial].setText("77");
    m.InstrumentVersion = "V7.3";
    // The file and its folder are both locked: the folder against a new file put in the old one's
    // place, the file against being overwritten.
    QFile::setPermissions(dir.filePath("old.QM"), QFileDevice::ReadOwner); // no rewrite in place either
    {
        // The guard lives for this block only, so the folder can be written again before the
        // checks run and the temporary folder is removed.
        testsupport::ReadOnlyFolder readOnly(dir.path());
        // GTEST_SKIP returns from the test body, and the guard's destructor still runs on the way
        // out.
        if (!readOnly.available()) GTEST_SKIP() << "no way to make a folder read-only here";
        SaveParamFile(path("old.QM"), m, e.ed);
    }
    // ASSERT, because the checks below read last(), which needs a recorded dialog.
    ASSERT_EQ(e.dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    // The message, then the path and the system's reason.
    EXPECT_THAT(e.dialogs.last().text,
                ::testing::StartsWith("Error writing file\n\n" + path("old.QM") + ": "));
    // The reason's wording depends on the system, so it is only required to be there.
    EXPECT_GT(e.dialogs.last().text.size(), ("Error writing file\n\n" + path("old.QM") + ": ").size());
    EXPECT_EQ(e.dialogs.last().title, platform::Dialogs::titleOf(""));
    EXPECT_EQ(e.dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_EQ(e.dialogs.last().icon, platform::Icon::None);
    EXPECT_EQ(e.StatusBar1.PanelText(1), "File Error");
    // A failed save must not cut the former file short or empty it.
    EXPECT_EQ(fileBytes(dir.filePath("old.QM")), "former contents\r\n");
    // The typed text survives too, so the user can save it elsewhere.
    EXPECT_EQ(e[Tx::txtSerial].Text(), "77");
}

TEST_F(ParamFileTest, WriteIntoAMissingFolderReports) {
    // Saving doesn't create folders; a missing one is reported like any other write error.
    SaveParamFile(path("nofolder/x.QM"), m, e.ed);
    EXPECT_EQ(e.dialogs.last().text,
              "Error writing file\n\n" + path("nofolder/x.QM") + ": No such file or directory");
    EXPECT_EQ(e.StatusBar1.PanelText(1), "File Error");
}

TEST_F(ParamFileTest, DefaultFileName) {
    const DateTime day{2007, 2, 21, 17, 5};
    // Serial number and part are both required. While either is empty the name is empty rather
    // than half built.
    EXPECT_EQ(MakeDefaultFileName(e.ed, day), "");
    e[Tx::txtSerial].setText("1234");
    EXPECT_EQ(MakeDefaultFileName(e.ed, day), ""); // no part
    e.cmbParts.AddItem("05");
    e.cmbParts.setText("05");
    // Part, serial, then day, month and two-digit year: February 21, 2007 becomes 21Feb07.
    EXPECT_EQ(MakeDefaultFileName(e.ed, day), "QM5275_05_1234_21Feb07.QM");
    // Day 3 is padded to 03 and the year 2010 gives 10.
    EXPECT_EQ(MakeDefaultFileName(e.ed, DateTime{2010, 12, 3, 0, 0}), "QM5275_05_1234_03Dec10.QM");
    // The month is the regional abbreviation.
    platform::setRegionalLocale(QLocale(QLocale::German));
    // Taken from the platform and not spelled out, since the German abbreviation depends on the
    // locale data in use.
    const std::string december = platform::monthAbbreviation(12);
    // Shows that the setting took effect. If the name were still "Dec", the next check would prove
    // nothing about regional names.
    EXPECT_NE(december, "Dec");
    EXPECT_EQ(MakeDefaultFileName(e.ed, DateTime{2010, 12, 3, 0, 0}),
              "QM5275_05_1234_03" + december + "10.QM");
    // Put back here because the names below expect "Feb".
    platform::resetRegionalLocale();
    e[Tx::txtSerial].setText(" ");
    // Only an empty serial counts as missing. A single blank is a value and lands in the name as
    // it is.
    EXPECT_EQ(MakeDefaultFileName(e.ed, day), "QM5275_05_ _21Feb07.QM");
    e[Tx::txtSerial].setText("");
    EXPECT_EQ(MakeDefaultFileName(e.ed, day), "");
}

TEST_F(ParamFileTest, ReaderAppliesFieldsToTheirControls) {
    // The std::string is needed: two char pointers can't be added with +.
    writeBytes(dir.filePath("r.QM"), std::string(kLine1) + kLine2 + kLine3);
    ASSERT_TRUE(LoadParamFile(path("r.QM"), m, e.ed));
    EXPECT_EQ(e.dialogs.asked().size(), 0u);
    EXPECT_EQ(e[Tx::txtSerial].Text(), "1234");
    // The text goes to the box and the number to its scroll bar, and the two must agree after a
    // load.
    EXPECT_EQ(e[Sc::scrSerial].Value(), 1234);
    EXPECT_TRUE(e[Op::optEPSOff].Value());
    EXPECT_TRUE(e[Op::optDVNClosed].Value());
    EXPECT_EQ(e[Sc::scrDrnVlvDelay].Value(), 25);
    EXPECT_EQ(e[Sc::scrLCDDelay].Value(), 0);
    EXPECT_EQ(e[Sc::scrRS232].Value(), 30);
    // Bars hold whole numbers, so some carry the value times ten: one flow decimal puts the bar at
    // 10 while the module keeps 1. In the same way a time of 2.5 puts its bar at 25.
    EXPECT_EQ(e[Sc::scrFlowNumDecimals].Value(), 10);
    EXPECT_EQ(m.FlowNumDecimals, 1);
    EXPECT_EQ(m.PresNumDecimals, 1);
    // The model is not among the fields written to the file; the load fills this box itself.
    EXPECT_EQ(e[Tx::txtModel].Text(), "BRC");
    EXPECT_EQ(e[Tx::txtTime].Text(), "Feb 21,2007 17:05");
    EXPECT_EQ(e.cmbParts.Text(), "05");
    EXPECT_TRUE(e[Op::optTBFast].Value());
    EXPECT_EQ(e[Sc::scrCompTime].Value(), 15);
    EXPECT_EQ(e[Sc::scrCompPos].Value(), 99);
    EXPECT_EQ(e[Sc::scrFFPres].Value(), 505);
    // "OFF" is a bar position that depends on the time base, so the base in field 1 has to be
    // applied before this field.
    EXPECT_EQ(e[Sc::scrFCDelay].Value(), 9); // "OFF" in the 0.1 s base
    EXPECT_TRUE(e[Op::optZSStab].Value());
    EXPECT_EQ(e[Sc::scrFlowFactor].Value(), 257);
    EXPECT_EQ(e[Sc::scrCalOffset].Value(), -25);
    EXPECT_EQ(e[Tx::txtCustCode].Text(), "123456");
    EXPECT_EQ(e[Sc::scrInitLimit].Value(), 15);
    EXPECT_EQ(e[Sc::scrInitTime].Value(), 25);
    // A complete third line settles the format as V7.3 without a question.
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    // Saving, printing and the transfers with the instrument become available through a load that
    // worked.
    EXPECT_TRUE(e.mnuSave.Enabled() && e.mnuSaveAs.Enabled() && e.mnuPrint.Enabled());
    EXPECT_TRUE(e.Toolbar1.ButtonEnabled("save") && e.Toolbar1.ButtonEnabled("print"));
    EXPECT_TRUE(e.cmdSDDnLoad.Enabled() && e.cmdPartUpload.Enabled() && e.cmdPartDnload.Enabled());
    EXPECT_TRUE(e.SSTab1.TabEnabled(1));
    EXPECT_EQ(e.StatusBar1.PanelText(1), "");
}

TEST_F(ParamFileTest, OneSecondBaseReadsWholeTimes) {
    std::string line2 = kLine2;
    // The quotes are part of the search, so the length is 9 for the seven characters of 0.1 SEC,
    // and 5 for 1.5 in the next line.
    line2.replace(line2.find("\"0.1 SEC\""), 9, "\"1 SEC\"");
    line2.replace(line2.find("\"1.5\""), 5, "\"12\"");
    writeBytes(dir.filePath("s.QM"), kLine1 + line2 + kLine3);
    ASSERT_TRUE(LoadParamFile(path("s.QM"), m, e.ed));
    EXPECT_TRUE(e[Op::optTBSlow].Value());
    // In this base the bar counts whole seconds, so 12 stays 12. In the 0.1 s base 1.5 gave 15.
    EXPECT_EQ(e[Sc::scrCompTime].Value(), 12);
    EXPECT_EQ(e[Sc::scrFCDelay].Value(), 0); // "OFF" in the 1 s base
}

TEST_F(ParamFileTest, TwoLineFileAsksTheConversionQuestion) {
    for (auto [answer, version] :
         {std::pair{platform::Answer::Yes, "V7.3"}, std::pair{platform::Answer::No, "V7.0"}}) {
        // A new editor for each answer, so the second round can't pass on what the first one left
        // behind.
        paramset_test::BareEditor ed;
        Module1 mm;
        writeBytes(dir.filePath("two.QM"), std::string(kLine1) + kLine2);
        // Must be set before the load, because the question comes up inside it.
        ed.dialogs.answer(answer);
        ASSERT_TRUE(LoadParamFile(path("two.QM"), mm, ed.ed));
        ASSERT_EQ(ed.dialogs.asked().size(), 1u);
        const auto& q = ed.dialogs.last();
        EXPECT_EQ(q.title, "Convert Data Format?");
        EXPECT_EQ(q.text,
                  "The data in this file is for QM5275 V7.2 or earlier.\rDo you want to convert the data "
                  "format to QM5275 V7.3 or later?");
        EXPECT_EQ(q.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(q.icon, platform::Icon::Question);
        EXPECT_EQ(q.defaultButton, 1);
        // The answer decides what a later save writes: V7.3 gives three lines, V7.0 two.
        EXPECT_EQ(mm.InstrumentVersion, version);
        // The values the file lacks get the same defaults whichever answer is given.
        EXPECT_EQ(ed[Tx::txtInitFlowChk].Text(), "OFF");
        EXPECT_EQ(ed[Tx::txtInitLimit].Text(), "0");
        EXPECT_EQ(ed[Tx::txtInitTime].Text(), "0");
        EXPECT_TRUE(ed[Op::optIFCOff].Value());
    }
}

TEST_F(ParamFileTest, ShortThirdLineAsksToo) {
    // Two of the three fields are there. Such a line counts as missing altogether, so the 7 must
    // not reach the limit box.
    writeBytes(dir.filePath("short.QM"), std::string(kLine1) + kLine2 + "\"ON\",\"7\"\r\n");
    e.dialogs.answer(platform::Answer::Yes);
    ASSERT_TRUE(LoadParamFile(path("short.QM"), m, e.ed));
    EXPECT_EQ(e.dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(e[Tx::txtInitLimit].Text(), "0");
}

TEST_F(ParamFileTest, UnquotedFieldsAndOtherLineBreaksReadTheSame) {
    // Every field on a line of its own, without quotes but for the clock.
    std::string bytes;
    // The 54 fields end up on 54 lines. The file must still load, because the reader counts fields
    // and not lines.
    for (const char* line : {kLine1, kLine2, kLine3}) {
        platform::FieldReader r(line);
        while (!r.atEnd()) {
            std::string f = r.next();
            // A field with a comma, here the clock, has to keep its quotes. Without them it would
            // split in two and push every later field one place on.
            bytes += (f.find(',') != std::string::npos ? "\"" + f + "\"" : f) + "\n";
        }
    }
    // Anything after the last known field is ignored, without an error or a question.
    bytes += "\"extra\",\"fields\"\r\n";
    writeBytes(dir.filePath("u.QM"), bytes);
    ASSERT_TRUE(LoadParamFile(path("u.QM"), m, e.ed));
    EXPECT_EQ(e[Tx::txtTime].Text(), "Feb 21,2007 17:05");
    EXPECT_EQ(e[Tx::txtCalOffset].Text(), "-25");
    EXPECT_EQ(e[Tx::txtInitTime].Text(), "2.5");
    EXPECT_EQ(e.dialogs.asked().size(), 0u);
}

TEST_F(ParamFileTest, MissingFileLeavesTheTextsBlank) {
    // Old texts in a system box and in a part box. Both must be gone afterwards, since the load
    // blanks the editor even when it can't open the file.
    e[Tx::txtSerial].setText("99");
    e[Tx::txtFillTime].setText("3");
    EXPECT_FALSE(LoadParamFile(path("none.QM"), m, e.ed));
    EXPECT_EQ(e.dialogs.last().text,
              "Error reading file\n\n" + path("none.QM") + ": No such file or directory");
    EXPECT_EQ(e.dialogs.last().icon, platform::Icon::None);
    EXPECT_EQ(e.dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_EQ(e.StatusBar1.PanelText(1), "File Error");
    EXPECT_EQ(e[Tx::txtSerial].Text(), "");
    EXPECT_EQ(e[Tx::txtFillTime].Text(), "");
    // Without a version and with Save disabled, nothing suggests that a file is open.
    EXPECT_EQ(m.InstrumentVersion, "");
    EXPECT_FALSE(e.mnuSave.Enabled());
}

TEST_F(ParamFileTest, FieldsThatDoNotConvertStopTheLoad) {
    struct Case {
        std::size_t field; // in line 1
        const char* text;
    };
    // Blank and non-numeric texts fail as numbers. "4000" is a number, but RS232 is held times ten
    // and 40000 is far beyond the bar's 40.
    const Case cases[] = {{0, ""}, {0, "abc"}, {9, "x"}, {10, "4000"}, {16, ""}};
    for (const Case& c : cases) {
        paramset_test::BareEditor ed;
        Module1 mm;
        writeBytes(dir.filePath("bad.QM"), withField(kLine1, c.field, c.text) + kLine2 + kLine3);
        EXPECT_FALSE(LoadParamFile(path("bad.QM"), mm, ed.ed)) << c.field << " " << c.text;
        EXPECT_THAT(ed.dialogs.last().text, ::testing::StartsWith("Error reading file"));
        EXPECT_EQ(ed.StatusBar1.PanelText(1), "File Error");
        // What came before stays applied.
        if (c.field > 1) {
            EXPECT_TRUE(ed[Op::optEPSOff].Value());
        }
        EXPECT_FALSE(ed.cmdSDDnLoad.Enabled());
        EXPECT_EQ(mm.InstrumentVersion, "");
    }
}

TEST_F(ParamFileTest, ValueBeyondItsScrollRangeStopsTheLoad) {
    // The field's text is in its box, its bar keeps its value, nothing after it is applied.
    struct Case {
        // Lines count from 1 and fields from 0, which is why the line index below subtracts 1.
        int line;
        std::size_t field;
        const char* text;
        Sc bar;
        Tx box;
        Tx next; // the box the following field would fill
    };
    const Case cases[] = {
        {1, 10, "5", Sc::scrRS232, Tx::txtRS232, Tx::txtFCDelayStat},                     // 50 above 40
        {1, 0, "12345", Sc::scrSerial, Tx::txtSerial, Tx::txtEPS},                        // above 10000
        {1, 16, "3", Sc::scrFlowNumDecimals, Tx::txtFlowNumDecimals, Tx::txtNumLeakRdgs}, // 30 above 20
        {1, 17, "4", Sc::scrNumLeakRdgs, Tx::txtNumLeakRdgs, Tx::txtErrFlash},            // below 5
        {2, 12, "120", Sc::scrLeakLimit, Tx::txtLeakLimit, Tx::txtGrossLimit}, // 1200 with one decimal
        {2, 26, "-1", Sc::scrPresDecay, Tx::txtPresDecay, Tx::txtCustCode},
        {3, 1, "150", Sc::scrInitLimit, Tx::txtInitLimit, Tx::txtInitTime},
    };
    for (const Case& c : cases) {
        paramset_test::BareEditor ed;
        Module1 mm;
        // Read before the load, as the bar's value at rest is what must remain.
        const int barBefore = ed[c.bar].Value();
        std::string lines[3] = {kLine1, kLine2, kLine3};
        lines[c.line - 1] = withField(lines[c.line - 1], c.field, c.text);
        writeBytes(dir.filePath("wide.QM"), lines[0] + lines[1] + lines[2]);
        EXPECT_FALSE(LoadParamFile(path("wide.QM"), mm, ed.ed)) << c.text;
        // Exactly one dialog: the error itself, with no conversion question before it.
        ASSERT_EQ(ed.dialogs.asked().size(), 1u) << c.text;
        EXPECT_THAT(ed.dialogs.last().text, ::testing::StartsWith("Error reading file"));
        EXPECT_EQ(ed.StatusBar1.PanelText(1), "File Error");
        EXPECT_EQ(ed[c.box].Text(), c.text);
        EXPECT_EQ(ed[c.bar].Value(), barBefore) << c.text;
        // Blank because the load cleared it first and never got to fill it.
        EXPECT_EQ(ed[c.next].Text(), "") << c.text;
        // Lines 1 and 2 make the commands available and line 3 keeps them; an earlier line stops before.
        EXPECT_EQ(ed.cmdSDDnLoad.Enabled(), c.line == 3) << c.text;
        EXPECT_EQ(mm.InstrumentVersion, c.line == 3 ? "V7.3" : "") << c.text;
    }
}

TEST_F(ParamFileTest, FlowDecimalsBeyondTheBarLeaveNoPartValuesToScale) {
    // Flow decimals 3 would scale the part's flows by 1000 with the bar at 0 decimals.
    writeBytes(dir.filePath("d3.QM"), withField(kLine1, 16, "3") + kLine2 + kLine3);
    EXPECT_FALSE(LoadParamFile(path("d3.QM"), m, e.ed));
    EXPECT_THAT(e.dialogs.last().text, ::testing::StartsWith("Error reading file"));
    EXPECT_EQ(e[Sc::scrFlowNumDecimals].Value(), 0);
    for (Tx t : {Tx::txtCompPos, Tx::txtCompNeg, Tx::txtLeakLimit, Tx::txtGrossLimit, Tx::txtCalLeak})
        EXPECT_EQ(e[t].Text(), "") << nameOf(t);
    EXPECT_EQ(e[Sc::scrLeakLimit].Value(), 0);
    EXPECT_EQ(e.cmbParts.ListCount(), 0);
    EXPECT_FALSE(e.SSTab1.TabEnabled(1));
    EXPECT_FALSE(e.cmdPartDnload.Enabled());
}

TEST_F(ParamFileTest, BadThirdLineKeepsLinesOneAndTwo) {
    // The line has all three fields, so it counts as V7.3 and brings no question; the load fails
    // on the word where a number belongs.
    writeBytes(dir.filePath("l3.QM"), std::string(kLine1) + kLine2 + "\"ON\",\"lots\",\"1\"\r\n");
    EXPECT_FALSE(LoadParamFile(path("l3.QM"), m, e.ed));
    EXPECT_THAT(e.dialogs.last().text, ::testing::StartsWith("Error reading file"));
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_TRUE(e.mnuSave.Enabled());
    EXPECT_EQ(e[Tx::txtCalOffset].Text(), "-25");
}

TEST_F(ParamFileTest, PartNumberIsPadded) {
    std::string line2 = kLine2;
    // The first four characters are the part number with its quotes, "05".
    line2.replace(0, 4, "\"5\"");
    writeBytes(dir.filePath("p.QM"), kLine1 + line2 + kLine3);
    ASSERT_TRUE(LoadParamFile(path("p.QM"), m, e.ed));
    EXPECT_EQ(e.cmbParts.Text(), "05");
    // One entry: the unpadded "5" is not listed beside "05".
    EXPECT_EQ(e.cmbParts.ListCount(), 1);
}

TEST_F(ParamFileTest, BlankingOrder) {
    std::vector<std::string> order;
    for (int t = 0; t < kTextBoxCount; ++t) {
        auto* box = e.ed.text[static_cast<std::size_t>(t)];
        // Filled before the handler is attached, so only the blanking is recorded.
        box->setText("x");
        // t is captured by value because the loop is over by the time a handler runs.
        box->Change = [&order, t] { order.push_back(nameOf(static_cast<Tx>(t))); };
    }
    ClearPartParams(e.ed);
    // A handler runs when its text changes, so the list names each box that was really emptied, in
    // order.
    ASSERT_EQ(order.size(), 30u);
    EXPECT_EQ(order.front(), "txtTempComp");
    EXPECT_EQ(order[9], "txtFlowZero");
    EXPECT_EQ(order.back(), "txtInitTime");
    order.clear();
    e.cmbParts.AddItem("07");
    e.cmbParts.setText("07");
    ClearSysParams(e.ed);
    // Again 30. A box already blanked by ClearPartParams would not report a second time, so the
    // two calls share no box.
    ASSERT_EQ(order.size(), 30u);
    // This is not the file's order: system zero comes after the decimals, for example. The initial
    // flow check belongs to this group, while the initial time is cleared with the part.
    const std::vector<std::string> sysOrder = {
        "txtSerial",          "txtEPS",        "txtDrnVlv",       "txtOpenDrn",      "txtDrvVlvDelay",
        "txtCalProtect",      "txtAbortOP",    "txtGPRDelay",     "txtLCDDelay",     "txtRS232",
        "txtFCDelayStat",     "txtHFFillVlv",  "txtPresEngUnits", "txtFlowEngUnits", "txtFlowNumDecimals",
        "txtPresNumDecimals", "txtSysZero",    "txtNumLeakRdgs",  "txtErrFlash",     "txtRTCPrompt",
        "txtOptionCode",      "txtOptSysZero", "txtOptTempComp",  "txtModel",        "txtDateCode",
        "txtCCooler",         "txtBlock",      "txtRefFailure",   "txtTime",         "txtInitFlowChk"};
    EXPECT_EQ(order, sysOrder);
    // The selected part stays when the system values are cleared.
    EXPECT_EQ(e.cmbParts.Text(), "07");
    // Blanking again runs nothing.
    order.clear();
    // Setting an empty box to empty is no change, so no handler runs.
    ClearSysParams(e.ed);
    ClearPartParams(e.ed);
    EXPECT_TRUE(order.empty());
}

TEST_F(ParamFileTest, CommaLocaleReadsTheRegionalSeparator) {
    platform::setRegionalLocale(QLocale(QLocale::German));
    std::string l1 = kLine1, l2 = kLine2, l3 = kLine3;
    for (std::string* s : {&l1, &l2, &l3})
        for (char& c : *s)
            if (c == '.') c = ',';
    // The clock keeps its comma inside quotes; the time base words hold a "." only in "0.1 SEC".
    l2.replace(l2.find("\"0,1 SEC\""), 9, "\"0.1 SEC\"");
    // The time base is matched as an exact word, so with "0,1 SEC" the load would stop there.
    writeBytes(dir.filePath("de.QM"), l1 + l2 + l3);
    const bool ok = LoadParamFile(path("de.QM"), m, e.ed);
    // Reset before the assertion, so that a failed load can't leave the German setting to the
    // tests that follow.
    platform::resetRegionalLocale();
    ASSERT_TRUE(ok);
    EXPECT_EQ(e[Sc::scrDrnVlvDelay].Value(), 25);
    EXPECT_EQ(e[Sc::scrFlowFactor].Value(), 257);
    EXPECT_EQ(e[Sc::scrInitTime].Value(), 25);
}

// Files of this program carry "."; files the older program wrote on a PC
// with a decimal comma carry ",". Both read the same under either setting,
// and what is written again carries "." whatever the setting.
TEST_F(ParamFileTest, EitherSeparatorReadsUnderEverySettingAndThePointIsWritten) {
    std::string c1 = kLine1, c2 = kLine2, c3 = kLine3;
    for (std::string* s : {&c1, &c2, &c3})
        for (char& c : *s)
            if (c == '.') c = ',';
    c2.replace(c2.find("\"0,1 SEC\""), 9, "\"0.1 SEC\"");
    // Both files are written once and read under each setting, which makes four loads.
    writeBytes(dir.filePath("comma.QM"), c1 + c2 + c3);
    writeBytes(dir.filePath("point.QM"), std::string(kLine1) + kLine2 + kLine3);
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const char* file : {"comma.QM", "point.QM"}) {
            platform::setRegionalLocale(locale);
            paramset_test::BareEditor ed;
            Module1 mm;
            const bool ok = LoadParamFile(path(file), mm, ed.ed);
            const std::string where = locale.name().toStdString() + " " + file;
            // last() is used only if a dialog was recorded, so the message can be built in either
            // case.
            ASSERT_TRUE(ok) << where << ": " << (ed.dialogs.asked().empty() ? "" : ed.dialogs.last().text);
            EXPECT_EQ(ed[Sc::scrDrnVlvDelay].Value(), 25) << where;
            EXPECT_EQ(ed[Sc::scrFlowFactor].Value(), 257) << where;
            EXPECT_EQ(ed[Sc::scrInitTime].Value(), 25) << where;
            // Saved while the setting is still in force; otherwise a decimal comma on output would
            // go unnoticed.
            SaveParamFile(path("again.QM"), mm, ed.ed);
            platform::resetRegionalLocale();
            // The comma file also comes back with points, byte for byte like the sample lines.
            EXPECT_EQ(fileBytes(dir.filePath("again.QM")), std::string(kLine1) + kLine2 + kLine3) << where;
        }
    }
}

// A choice selects the option whose word it is, exactly; any other text (a
// blank, another case, another spacing) names no option and stops the load,
// naming the file, its line and the parameter.
TEST_F(ParamFileTest, ChoiceFieldsSelectOnlyTheirExactWords) {
    struct Case {
        int line;
        std::size_t field;
        const char* text;
        // Decides which half of the loop checks the case. Cases that load leave the caption at its
        // default, as no message is expected.
        std::optional<Op> selected; // nothing: the load stops
        const char* caption = "";
    };
    const Case cases[] = {
        {1, 1, "OFF", Op::optEPSOff},
        {1, 1, "ON", Op::optEPSOn},
        {1, 1, "off", {}, "External Program Select"},
        {1, 1, "", {}, "External Program Select"},
        {1, 1, " OFF", {}, "External Program Select"},
        {1, 2, "N OPEN", Op::optDVNOpen},
        {1, 2, "N CLOSED", Op::optDVNClosed},
        {1, 2, "n open", {}, "Drain Valve"},
        {1, 2, "N  OPEN", {}, "Drain Valve"},
        {1, 12, "Open", {}, "Cedar Fill Valve"},
        {1, 13, "kPa", Op::optPresKPA},
        {1, 13, "psi", {}, "Pressure - Engineering Units"},
        {1, 15, "LPM", Op::optFlowLPM},
        {2, 1, "1 SEC", Op::optTBSlow},
        {2, 1, "0.1 SEC", Op::optTBFast},
        {2, 1, "", {}, "Time Base"},
        {2, 6, "ON", Op::optTCOn},
        {2, 6, "off", {}, "Temperature Compensation"},
        {2, 15, "CAL", Op::optZSCal},
        {2, 15, "STAB", Op::optZSStab},
        {2, 15, "OFFSET", Op::optZSOffset},
        {2, 15, "", {}, "Zero Selection"},
        {2, 15, "cal", {}, "Zero Selection"},
        {3, 0, "ON", Op::optIFCOn},
        {3, 0, "of", {}, "Initial Flow Check"},
    };
    for (const Case& c : cases) {
        std::string lines[3] = {kLine1, kLine2, kLine3};
        std::vector<std::string> f;
        platform::FieldReader r(lines[c.line - 1]);
        while (!r.atEnd())
            f.push_back(r.next());
        // Replaces the one choice under test; the other fields stay valid, so a stop can only come
        // from this one.
        f[c.field] = c.text;
        std::string line;
        for (std::size_t i = 0; i < f.size(); ++i)
            line += (i ? ",\"" : "\"") + f[i] + "\"";
        lines[c.line - 1] = line + "\r\n";
        writeBytes(dir.filePath("c.QM"), lines[0] + lines[1] + lines[2]);
        paramset_test::BareEditor ed;
        Module1 mm;
        const bool read = LoadParamFile(path("c.QM"), mm, ed.ed);
        const std::string where =
            std::to_string(c.line) + "." + std::to_string(c.field) + " '" + c.text + "'";
        // A word that matches must load and select its option. The message checks below apply only
        // to the others.
        if (c.selected) {
            ASSERT_TRUE(read) << where;
            EXPECT_TRUE(ed[*c.selected].Value()) << where;
            continue;
        }
        EXPECT_FALSE(read) << where;
        // Line and caption are what lead the user to the bad field. The rest of the message is
        // left open.
        EXPECT_THAT(ed.dialogs.last().text,
                    ::testing::StartsWith("Error reading file\n\n" + path("c.QM") + ", line " +
                                          std::to_string(c.line) + ": \"" + c.caption + "\""))
            << where;
    }
}

// A file keeps the clock with the English month names, so a file saved under
// one language's settings opens and downloads under any other; the editor
// shows the clock with the regional names, as an upload does.
TEST_F(ParamFileTest, TheClockTravelsInEnglishBetweenLanguages) {
    const DateTime march{2007, 3, 3, 9, 46};
    const QLocale german(QLocale::German, QLocale::Germany), english(QLocale::English, QLocale::UnitedStates);
    writeBytes(dir.filePath("r.QM"), std::string(kLine1) + kLine2 + kLine3);
    platform::setRegionalLocale(german);
    // Loads a full set of valid texts first, so that the file saved below can be loaded again.
    ASSERT_TRUE(LoadParamFile(path("r.QM"), m, e.ed));
    // ClockText uses the German month name here, as the regional setting is already switched.
    e[Tx::txtTime].setText(ClockText(march));
    const std::string shown = e[Tx::txtTime].Text();
    // Must come before the reset: the box holds a German month name, and the save has to turn it
    // into the English one.
    SaveParamFile(path("de.QM"), m, e.ed);
    platform::resetRegionalLocale();
    // Makes sure the box really held another name than the file's; otherwise the next check would
    // show no translation.
    ASSERT_NE(shown.substr(0, 3), "Mar"); // the German name, "März"
    EXPECT_THAT(fileBytes(dir.filePath("de.QM")), ::testing::HasSubstr("\"Mar 03,2007 09:46\"\r\n"));
    for (const QLocale& locale : {english, german}) {
        platform::setRegionalLocale(locale);
        paramset_test::BareEditor ed;
        Module1 mm;
        const bool ok = LoadParamFile(path("de.QM"), mm, ed.ed);
        const std::string where = locale.name().toStdString();
        EXPECT_TRUE(ok) << where;
        // The expected text is made under the same setting as the load, so it must be compared
        // before the reset.
        EXPECT_EQ(ed[Tx::txtTime].Text(), ClockText(march)) << where;
        // Looking right is not enough: these records must also be accepted for sending under
        // either language.
        for (int n = 19; n <= 23; ++n)
            EXPECT_TRUE(RecordSendable(Set::System, n, ed.ed)) << where << " record " << n;
        platform::resetRegionalLocale();
    }
    EXPECT_EQ(e.dialogs.asked().size(), 0u);
}

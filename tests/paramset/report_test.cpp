// The report's lines as built from the editor's texts: grid columns, fillings,
// the part column and the line breaks each line carries.
#include "bare_editor.h"
#include "paramset/report.h"

#include <gtest/gtest.h>

using namespace paramset;

namespace {

// Two breaks: the end of the line itself and one empty line after it.
const std::string kCrLf2 = "\r\n\r\n";

// Texts placed at character columns (counted from 0).
std::string at(std::initializer_list<std::pair<int, std::string>> pieces) {
    // Pads with blanks up to each column, then appends. With "A" at 8 and "B" at 34 the line gets
    // 8 blanks, A, 25 blanks and B.
    std::string line;
    for (const auto& [column, text] : pieces) {
        // max() keeps resize from cutting a line that is already past the column; the text then
        // simply follows on.
        line.resize(std::max(line.size(), static_cast<std::size_t>(column)), ' ');
        line += text;
    }
    return line;
}

class ReportLinesTest : public ::testing::Test {
protected:
    paramset_test::BareEditor e;
    Module1 m;
    ReportLines r;
    // The longest format by default. Tests about other formats set the version before they call
    // build().
    void SetUp() override { m.InstrumentVersion = "V7.3"; }
    // Fills the same ReportLines each time, so a second call also shows whether old rows are
    // replaced. The fixed time keeps the title predictable.
    void build(const DateTime& now = {2007, 9, 21, 17, 5}) {
        SetUpSysParams(r, e.ed, m, now);
        SetUpPartTitles(r, m);
        SetUpPartValues(r, e.ed, m);
    }
};

} // namespace

TEST_F(ReportLinesTest, GridColumnsStartAt34And63WhileTheValuesFit) {
    for (Tx t : {Tx::txtModel,
                 Tx::txtOptTempComp,
                 Tx::txtRefFailure,
                 Tx::txtOptSysZero,
                 Tx::txtCCooler,
                 Tx::txtBlock,
                 Tx::txtSysZero,
                 Tx::txtTime,
                 Tx::txtEPS,
                 Tx::txtDrnVlv,
                 Tx::txtOpenDrn,
                 Tx::txtDrvVlvDelay,
                 Tx::txtCalProtect,
                 Tx::txtLCDDelay,
                 Tx::txtAbortOP,
                 Tx::txtGPRDelay,
                 Tx::txtRS232,
                 Tx::txtFCDelayStat,
                 Tx::txtHFFillVlv,
                 Tx::txtPresEngUnits,
                 Tx::txtPresNumDecimals,
                 Tx::txtFlowEngUnits,
                 Tx::txtFlowNumDecimals,
                 Tx::txtNumLeakRdgs,
                 Tx::txtErrFlash,
                 Tx::txtRTCPrompt,
                 Tx::txtInitFlowChk})
        e[t].setText("ON");
    build();
    // Nine rows of three labels, matching the 27 boxes above that were set to "ON".
    const std::string rows[9][3] = {
        {"MODEL: ", "TEMP COMPENSATION: ", "REFERENCE FAILURE: "},
        {"SYSTEM ZERO: ", "CROSS COOLER TEST: ", "BLOCKED COOLER TEST: "},
        {"SYS ZERO: ", "TIME: ", "EPS: "},
        {"DRAIN VLV: ", "OPEN DRAIN: ", "DV DELAY: "},
        {"CAL PROTECT: ", "LCD DELAY: ", "ABORT OP: "},
        {"GPR DELAY: ", "RS232 FORMAT: ", "FAST CYCLE: "},
        {"HF FILL VLV: ", "PRES UNITS: ", "PRES DEC: "},
        {"FLOW UNITS: ", "FLOW DEC: ", "#LEAK RDGS: "},
        {"ERR DISPLAY: ", "RTC PROMPT: ", "INIT FLOW CHK: "},
    };
    // Two option rows and then the seven system rows, in the order of the labels above.
    const std::string* built[9] = {&r.options[0], &r.options[1], &r.system[0], &r.system[1], &r.system[2],
                                   &r.system[3],  &r.system[4],  &r.system[5], &r.system[6]};
    for (int i = 0; i < 9; ++i) {
        const std::string fast = i == 5 ? "ON " : "ON"; // only this third value is filled, to 3
        std::string want = at({{8, rows[i][0] + "ON"}, {34, rows[i][1] + "ON"}, {63, rows[i][2] + fast}});
        // Compares the row up to its last value; the next check allows nothing but line breaks
        // after that.
        EXPECT_EQ(built[i]->substr(0, want.size()), want) << i;
        EXPECT_EQ(built[i]->substr(want.size()).find_first_not_of("\r\n"), std::string::npos) << i;
    }
}

TEST_F(ReportLinesTest, EachLineCarriesItsEmptyLines) {
    e[Tx::txtSerial].setText("1234");
    e[Tx::txtDateCode].setText("0707");
    build();
    // The time comes from the argument of build(). The clock box is empty here and plays no part
    // in the title.
    EXPECT_EQ(r.title,
              "\r\n\r\n      QM5275  SN: 1234         DATE CODE: 0707         Sep 21,2007 17:05\r\n\r\n");
    EXPECT_EQ(r.optionsTitle, std::string(40, ' ') + "SYSTEM OPTIONS" + kCrLf2);
    EXPECT_EQ(r.systemTitle, std::string(40, ' ') + "SYSTEM PARAMETERS" + kCrLf2);
    EXPECT_EQ(r.partTitle, std::string(40, ' ') + "PART PARAMETERS" + kCrLf2);
    // The line breaks at the end of a row. For a row with nothing else, npos + 1 wraps to 0 and
    // the whole text is returned.
    auto ending = [](const std::string& s) { return s.substr(s.find_last_not_of("\r\n") + 1); };
    EXPECT_EQ(ending(r.options[0]), "");
    EXPECT_EQ(ending(r.options[1]), kCrLf2);
    // Where the empty lines fall: a single break after the third system row and two after the
    // last. An empty entry means that the row carries no break of its own.
    const char* systemEndings[7] = {"", "", "\r\n", "", "", "", "\r\n\r\n"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ending(r.system[static_cast<std::size_t>(i)]), systemEndings[i]) << i;
}

TEST_F(ReportLinesTest, TheUsualTimeIsFollowedBySixSpaces) {
    e[Tx::txtTime].setText("Feb 21,2007 17:05");
    e[Tx::txtSysZero].setText("2048");
    e[Tx::txtEPS].setText("OFF");
    build();
    // The value starts at column 40 and the next label at 63, which leaves 23 places; the clock
    // takes 17 of them, so 6 blanks remain.
    EXPECT_EQ(r.system[0], "        SYS ZERO: 2048            TIME: Feb 21,2007 17:05      EPS: OFF");
}

TEST_F(ReportLinesTest, ALongValueIsKeptWholeAndShiftsTheRestOfItsRow) {
    e[Tx::txtSysZero].setText("12345678901234567890"); // 20 where 16 fit
    e[Tx::txtTime].setText("Feb 21,2007 17:05");
    e[Tx::txtEPS].setText("ON");
    e[Tx::txtFlowZero].setText("1234567890"); // 10 where 9 fit
    build();
    // The first value starts at 18 and runs to 38 instead of 34, so both later labels move by 4,
    // from 34 to 38 and from 63 to 67. Nothing is cut off.
    EXPECT_EQ(r.system[0],
              at({{8, "SYS ZERO: 12345678901234567890"}, {38, "TIME: Feb 21,2007 17:05"}, {67, "EPS: ON"}}));
    EXPECT_EQ(r.part[0], "        FLOW ZERO:    1234567890");
}

TEST_F(ReportLinesTest, LastSystemRowByDataFormat) {
    e[Tx::txtErrFlash].setText("ON");
    e[Tx::txtRTCPrompt].setText("OFF");
    e[Tx::txtInitFlowChk].setText("ON");
    const std::string shortRow = at({{8, "ERR DISPLAY: ON"}, {34, "RTC PROMPT: OFF"}}) + kCrLf2;
    const std::string longRow =
        at({{8, "ERR DISPLAY: ON"}, {34, "RTC PROMPT: OFF"}, {63, "INIT FLOW CHK: ON"}}) + kCrLf2;
    // Only exactly "V7.0" drops the third column. An empty or differently written version keeps
    // it, unlike the part rows, which need exactly "V7.3" to show all 30.
    const std::pair<const char*, std::string> cases[] = {
        {"V7.0", shortRow}, {"V7.3", longRow}, {"", longRow}, {"v7.0", longRow}};
    for (const auto& [version, want] : cases) {
        m.InstrumentVersion = version;
        build();
        EXPECT_EQ(r.system[6], want) << version;
    }
}

TEST_F(ReportLinesTest, PartRowsInPrintedOrderWithTheirLabels) {
    // Every label is 14 characters wide, with or without a colon, so after the 8 leading blanks
    // the values start at column 22.
    const char* const labels[30] = {
        "FLOW ZERO:    ", "FLOW FACTOR:  ", "PR DECAY LIM: ", "CAL OFFSET    ", "CUST CODE:    ",
        "TIME BASE:    ", "COMP TIME:    ", "COMP POS:     ", "COMP NEG:     ", "TEMP FACT:    ",
        "TEMP COMP:    ", "FILL TIME:    ", "FF PRES:      ", "STAB TIME:    ", "READ TIME:    ",
        "FC DELAY:     ", "LEAK LIMIT:   ", "GROSS LIMIT:  ", "CAL LEAK:     ", "ZERO SEL:     ",
        "MAX SLOPE:    ", "MIN FLOW:     ", "PRES HI LIM:  ", "PRES LO LIM:  ", "BLOCK TIME:   ",
        "BLOCK PRES:   ", "CC TIME:      ", "CC PRES:      ", "INIT FL TIME: ", "INIT FL LIM:  ",
    };
    // Runs parallel to the labels: entry i is the box printed behind label i, so a new row has to
    // go into both at the same place.
    const Tx boxes[30] = {
        Tx::txtFlowZero,   Tx::txtFlowFactor, Tx::txtPresDecay,  Tx::txtCalOffset,  Tx::txtCustCode,
        Tx::txtTimeBase,   Tx::txtCompTime,   Tx::txtCompPos,    Tx::txtCompNeg,    Tx::txtTempFactor,
        Tx::txtTempComp,   Tx::txtFillTime,   Tx::txtFFPres,     Tx::txtStabTime,   Tx::txtReadTime,
        Tx::txtFCDelay,    Tx::txtLeakLimit,  Tx::txtGrossLimit, Tx::txtCalLeak,    Tx::txtZeroSel,
        Tx::txtSlopeLimit, Tx::txtNeglimit,   Tx::txtPresHiLim,  Tx::txtPresLowLim, Tx::txtBlkTime,
        Tx::txtBlkPres,    Tx::txtCCTime,     Tx::txtCCPres,     Tx::txtInitTime,   Tx::txtInitLimit};
    for (int i = 0; i < 30; ++i)
        e[boxes[i]].setText("v" + std::to_string(i + 1));
    for (const char* version : {"V7.3", "V7.0", ""}) {
        m.InstrumentVersion = version;
        build(); // a rebuild: nothing of the rows before stays
        // The last two labels, initial flow time and limit, belong to the V7.3 format alone.
        const std::size_t n = std::string(version) == "V7.3" ? 30 : 28;
        // ASSERT, because the loop below indexes the rows up to n.
        ASSERT_EQ(r.part.size(), n) << version;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string value = "v" + std::to_string(i + 1);
            // Values are filled to 9 places: "v1" gets 7 blanks, and each row is 8 + 14 + 9 = 31
            // characters wide.
            EXPECT_EQ(r.part[i],
                      "        " + std::string(labels[i]) + value + std::string(9 - value.size(), ' '))
                << version << " row " << i + 1;
        }
    }
}

TEST_F(ReportLinesTest, ColumnHeaderNamesThePartAboveTheValues) {
    // The header is as wide as a part row: 22 blanks and 9 places. Without a part the "PN" stays
    // and the rest is blank.
    const std::pair<const char*, std::string> cases[] = {
        {"05", std::string(22, ' ') + "PN 05    "},
        {"", std::string(22, ' ') + "PN       "},
    };
    for (const auto& [part, want] : cases) {
        // The editor is shared by the cases, so the former part has to go first.
        e.cmbParts.Clear();
        if (*part) {
            e.cmbParts.AddItem(part);
            e.cmbParts.setText(part);
        }
        build();
        EXPECT_EQ(r.partHeader, want) << part;
        // The values start under "PN ".
        EXPECT_EQ(r.partHeader.find("PN "), static_cast<std::size_t>(kPartValueColumn));
        // The flow zero box is empty here, and its row still has the full width of 31.
        EXPECT_EQ(r.part[0].size(), static_cast<std::size_t>(kPartValueColumn + 9));
    }
}

TEST(ReportPrintedLines, EachCrLfBreaksTheLine) {
    // n pairs give n + 1 lines: four pairs around "A" make five, and an empty text is still one
    // empty line. A pair at the end therefore leaves an empty last line.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {""}},
        {"A", {"A"}},
        {"A\r\n", {"A", ""}},
        {"\r\n\r\nA\r\n\r\n", {"", "", "A", "", ""}},
        {"A\rB\nC", {"A\rB\nC"}}, // only the pair breaks
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(PrintedLines(text), lines) << text;
}

/*
 * Builds the parameter table once, on first use, and answers lookups by text box, scroll bar,
 * option button, file place and wire number. Small helper functions fill in the members that a
 * group of rows has in common, and build() lists the rows. A second static object, made from the
 * finished table, holds pointers into it. Those pointers stay valid because the table is constant
 * after it is built. Where several rows share a text box or file place, the first one listed
 * answers for it, so the order in build() matters.
 */
#include "paramset/catalogue.h"

#include <stdexcept>

namespace paramset {
namespace {

// Turns each entry of a control list into a quoted name and a comma. The three arrays thus follow
// the order of their lists, which is what lets nameOf use a control's index directly.
#define PARAMSET_NAME(name) #name,
const char* const kTxNames[] = {PARAMSET_TEXT_BOXES(PARAMSET_NAME)};
const char* const kScNames[] = {PARAMSET_SCROLL_BARS(PARAMSET_NAME)};
const char* const kOpNames[] = {PARAMSET_OPTION_BUTTONS(PARAMSET_NAME)};
#undef PARAMSET_NAME

using K = Kind;
using R = Rule;

// The arguments stand in the order of ScrollDesign's members. For the serial number, 0, 10000, 1,
// 100, 0 means a range of 0 to 10000, a small change of 1, a large change of 100 and a start at 0.
ScrollDesign bar(Sc s, int min, int max, int small, int large, int initial, Rule rule) {
    return ScrollDesign{s, min, max, small, large, initial, rule};
}

// Makes a system row: typing off, no clock piece (-1) and no printed row (0). The members are
// filled by position, so a change to the order in ParameterRow must be followed here and in
// part().
ParameterRow sys(int wire, Tx box, const char* caption, Kind kind, std::vector<Choice> choices, FilePos file,
                 const char* label, std::optional<ScrollDesign> scroll = std::nullopt, bool v73 = false) {
    return ParameterRow{Set::System, wire,   box,   caption, kind, std::move(choices), v73, file,
                        label,       scroll, false, -1,      0};
}

// Makes a part row, which must name its printed row. The two flags at the end default to false;
// typing comes before v73, so a row that sets v73 has to give typing as well.
ParameterRow part(int wire, Tx box, const char* caption, Kind kind, std::vector<Choice> choices, FilePos file,
                  const char* label, int printRow, std::optional<ScrollDesign> scroll = std::nullopt,
                  bool typing = false, bool v73 = false) {
    return ParameterRow{Set::Part, wire,   box,    caption, kind,    std::move(choices), v73, file,
                        label,     scroll, typing, -1,      printRow};
}

// The five clock rows share one text box, one caption and one file place. They differ only in wire
// number and in the piece of the date or time they stand for.
ParameterRow clock(int wire, int piece) {
    ParameterRow r = sys(wire, Tx::txtTime, "Time", K::Clock, {}, {1, 21}, "TIME: ");
    r.clockPiece = piece;
    return r;
}

ParameterRow display(Tx box, const char* label, const char* printLabel, FilePos file = {},
                     Kind kind = K::Display) {
    return sys(-1, box, label, kind, {}, file, printLabel);
}

std::vector<ParameterRow> build() {
    std::vector<ParameterRow> rows;
    // System rows, S0..S25.
    rows.push_back(sys(0, Tx::txtEPS, "External Program Select", K::Choice,
                       {{"OFF", Op::optEPSOff}, {"ON", Op::optEPSOn}}, {1, 1}, "EPS: "));
    rows.push_back(sys(1, Tx::txtDrnVlv, "Drain Valve", K::Choice,
                       {{"N OPEN", Op::optDVNOpen}, {"N CLOSED", Op::optDVNClosed}}, {1, 2}, "DRAIN VLV: "));
    rows.push_back(sys(2, Tx::txtOpenDrn, "Open Drain", K::Choice,
                       {{"NO", Op::optODNo}, {"YES", Op::optODYes}}, {1, 3}, "OPEN DRAIN: "));
    rows.push_back(sys(3, Tx::txtCalProtect, "Calibration Protect", K::Choice,
                       {{"OFF", Op::optCPOff}, {"ON", Op::optCPOn}}, {1, 5}, "CAL PROTECT: "));
    rows.push_back(sys(4, Tx::txtAbortOP, "Abort Outputs", K::Choice,
                       {{"OFF", Op::optAOOff}, {"ON", Op::optAOOn}}, {1, 7}, "ABORT OP: "));
    // Small and large change are both 10, so stepping from the minimum leads over 20 and 30 to 40.
    rows.push_back(sys(5, Tx::txtRS232, "RS232 Output Format", K::Whole, {}, {1, 10},
                       "RS232 FORMAT: ", bar(Sc::scrRS232, 10, 40, 10, 10, 10, R::Step)));
    rows.push_back(sys(6, Tx::txtHFFillVlv, "Cedar Fill Valve", K::Choice,
                       {{"OPEN", Op::optFVOpen}, {"CLOSED", Op::optFVClosed}}, {1, 12}, "HF FILL VLV: "));
    rows.push_back(sys(7, Tx::txtDrvVlvDelay, "Drain Valve Delay", K::Delay, {}, {1, 4},
                       "DV DELAY: ", bar(Sc::scrDrnVlvDelay, 0, 999, 1, 10, 0, R::Delay)));
    rows.push_back(sys(8, Tx::txtLCDDelay, "LCD Blank Delay", K::Delay, {}, {1, 6},
                       "LCD DELAY: ", bar(Sc::scrLCDDelay, 0, 999, 1, 10, 0, R::Delay)));
    rows.push_back(sys(9, Tx::txtGPRDelay, "GP Relay Delay", K::Delay, {}, {1, 8},
                       "GPR DELAY: ", bar(Sc::scrGPRDelay, 0, 999, 1, 10, 0, R::Delay)));
    rows.push_back(sys(10, Tx::txtFCDelayStat, "Fast Cycle", K::Choice,
                       {{"OFF", Op::optFCOff}, {"ON", Op::optFCOn}}, {1, 11}, "FAST CYCLE: "));
    rows.push_back(sys(11, Tx::txtSysZero, "System Zero", K::Whole, {}, {1, 9},
                       "SYS ZERO: ", bar(Sc::scrSysZero, 1, 4095, 1, 10, 10, R::Count)));
    rows.push_back(sys(12, Tx::txtPresEngUnits, "Pressure - Engineering Units", K::Choice,
                       {{"PSI", Op::optPresPSI}, {"kPa", Op::optPresKPA}}, {1, 13}, "PRES UNITS: "));
    rows.push_back(sys(13, Tx::txtPresNumDecimals, "Pressure - Number of Decimals", K::Whole, {}, {1, 14},
                       "PRES DEC: ", bar(Sc::scrPresNumDecimals, 0, 20, 10, 10, 0, R::Step)));
    rows.push_back(sys(14, Tx::txtFlowNumDecimals, "Flow - Number of Decimals", K::Whole, {}, {1, 16},
                       "FLOW DEC: ", bar(Sc::scrFlowNumDecimals, 0, 20, 10, 10, 0, R::Step)));
    rows.push_back(sys(15, Tx::txtSerial, "Serial Number", K::Whole, {}, {1, 0},
                       "SN: ", bar(Sc::scrSerial, 0, 10000, 1, 100, 0, R::Count)));
    rows.push_back(sys(16, Tx::txtNumLeakRdgs, "Number of Leak Readings", K::Whole, {}, {1, 17},
                       "#LEAK RDGS: ", bar(Sc::scrNumLeakRdgs, 5, 60, 1, 10, 5, R::Count)));
    rows.push_back(sys(17, Tx::txtFlowEngUnits, "Flow - Engineering Units", K::Choice,
                       {{"CCM", Op::optFlowCCM}, {"LPM", Op::optFlowLPM}}, {1, 15}, "FLOW UNITS: "));
    rows.push_back(sys(18, Tx::txtErrFlash, "Error Display Flash", K::Choice,
                       {{"OFF", Op::optErrFlashOff}, {"ON", Op::optErrFlashOn}}, {1, 18}, "ERR DISPLAY: "));
    // Wires 19 to 23 get pieces 0 to 4: year, month, day, hour, minute. The year row comes first
    // and is therefore the one that lookups by box or file place return.
    for (int piece = 0; piece < 5; ++piece)
        rows.push_back(clock(19 + piece, piece));
    rows.push_back(sys(24, Tx::txtRTCPrompt, "Real Time Clock Prompt", K::Choice,
                       {{"OFF", Op::optRTCPromptOFF}, {"ON", Op::optRTCPromptON}}, {1, 19}, "RTC PROMPT: "));
    // Field 0 of the third file line; the other two fields there belong to P28 and P29. The scroll
    // argument is spelled out as empty only to reach the v73 flag behind it.
    rows.push_back(sys(25, Tx::txtInitFlowChk, "Initial Flow Check", K::Choice,
                       {{"OFF", Op::optIFCOff}, {"ON", Op::optIFCOn}}, {3, 0},
                       "INIT FLOW CHK: ", std::nullopt, true));
    // The option code and its displays, in the order they stand in the frame "Options".
    rows.push_back(display(Tx::txtOptionCode, "Option Code", "", {1, 20}, K::OptionCode));
    rows.push_back(display(Tx::txtDateCode, "Date", "DATE CODE: "));
    rows.push_back(display(Tx::txtModel, "Model", "MODEL: "));
    rows.push_back(display(Tx::txtOptTempComp, "Temp Compensation", "TEMP COMPENSATION: "));
    rows.push_back(display(Tx::txtRefFailure, "Reference Failure", "REFERENCE FAILURE: "));
    rows.push_back(display(Tx::txtOptSysZero, "System Zero", "SYSTEM ZERO: "));
    rows.push_back(display(Tx::txtCCooler, "Cross Cooler Test", "CROSS COOLER TEST: "));
    rows.push_back(display(Tx::txtBlock, "Block Test", "BLOCKED COOLER TEST: "));
    // Part rows, P0..P29.
    rows.push_back(part(0, Tx::txtTempComp, "Temperature Compensation", K::Choice,
                        {{"OFF", Op::optTCOff}, {"ON", Op::optTCOn}}, {2, 6}, "TEMP COMP:    ", 11));
    // The part labels are all 14 characters long, trailing blanks included; a new label should
    // keep that width. The last number before any bar is the printed row, and the 30 part rows use
    // each of 1 to 30 once.
    rows.push_back(part(1, Tx::txtTimeBase, "Time Base", K::Choice,
                        {{"1 SEC", Op::optTBSlow}, {"0.1 SEC", Op::optTBFast}}, {2, 1}, "TIME BASE:    ", 6));
    // The only row with three choices: CAL is value 0, STAB value 1 and OFFSET value 2.
    rows.push_back(part(2, Tx::txtZeroSel, "Zero Selection", K::Choice,
                        {{"CAL", Op::optZSCal}, {"STAB", Op::optZSStab}, {"OFFSET", Op::optZSOffset}},
                        {2, 15}, "ZERO SEL:     ", 20));
    rows.push_back(part(3, Tx::txtCompTime, "Comp Time", K::Time, {}, {2, 2}, "COMP TIME:    ", 7,
                        bar(Sc::scrCompTime, 0, 999, 1, 10, 0, R::Time)));
    rows.push_back(part(4, Tx::txtFillTime, "Fill Time", K::Time, {}, {2, 7}, "FILL TIME:    ", 12,
                        bar(Sc::scrFillTime, 0, 999, 1, 10, 0, R::Time)));
    rows.push_back(part(5, Tx::txtStabTime, "Stab Time", K::Time, {}, {2, 9}, "STAB TIME:    ", 14,
                        bar(Sc::scrStabTime, 5, 999, 1, 10, 50, R::Time)));
    rows.push_back(part(6, Tx::txtReadTime, "Read Time", K::Time, {}, {2, 10}, "READ TIME:    ", 15,
                        bar(Sc::scrReadTime, 5, 999, 1, 10, 50, R::Time)));
    rows.push_back(part(7, Tx::txtBlkTime, "Block Test Time", K::Time, {}, {2, 20}, "BLOCK TIME:   ", 25,
                        bar(Sc::scrBlkTime, 0, 999, 1, 10, 0, R::Time)));
    rows.push_back(part(8, Tx::txtCCTime, "Cross Cooler Test Time", K::Time, {}, {2, 22},
                        "CC TIME:      ", 27, bar(Sc::scrCCTime, 0, 999, 1, 10, 0, R::Time)));
    rows.push_back(part(9, Tx::txtFlowZero, "Flow Zero", K::Whole, {}, {2, 24}, "FLOW ZERO:    ", 1,
                        bar(Sc::scrFlowZero, 1, 4095, 1, 10, 1, R::Count)));
    rows.push_back(part(10, Tx::txtCompPos, "Comp Pos", K::Flow, {}, {2, 3}, "COMP POS:     ", 8,
                        bar(Sc::scrCompPos, 0, 999, 1, 10, 0, R::Flow)));
    rows.push_back(part(11, Tx::txtCompNeg, "Comp Neg", K::Flow, {}, {2, 4}, "COMP NEG:     ", 9,
                        bar(Sc::scrCompNeg, 0, 999, 1, 10, 0, R::Flow)));
    rows.push_back(part(12, Tx::txtLeakLimit, "Leak Limit", K::Flow, {}, {2, 12}, "LEAK LIMIT:   ", 17,
                        bar(Sc::scrLeakLimit, 0, 999, 1, 10, 0, R::Flow)));
    rows.push_back(part(13, Tx::txtCalLeak, "Calibrated Leak", K::Flow, {}, {2, 14}, "CAL LEAK:     ", 19,
                        bar(Sc::scrCalLeak, 0, 999, 1, 10, 50, R::Flow)));
    rows.push_back(part(14, Tx::txtSlopeLimit, "Max Slope Limit", K::Flow, {}, {2, 16}, "MAX SLOPE:    ", 21,
                        bar(Sc::scrSlopeLimit, 1, 999, 1, 10, 1, R::Flow)));
    rows.push_back(part(15, Tx::txtNeglimit, "Minimum Flow Limit", K::Flow, {}, {2, 17}, "MIN FLOW:     ", 22,
                        bar(Sc::scrNegLimit, 1, 999, 1, 10, 1, R::Flow)));
    rows.push_back(part(16, Tx::txtTempFactor, "Temperature Factor", K::Tenths, {}, {2, 5},
                        "TEMP FACT:    ", 10, bar(Sc::scrTempFactor, 0, 200, 1, 10, 0, R::Tenths)));
    rows.push_back(part(17, Tx::txtFFPres, "Fast Fill Pressure", K::Pressure, {}, {2, 8},
                        "FF PRES:      ", 13, bar(Sc::scrFFPres, 0, 999, 1, 10, 0, R::Pressure)));
    rows.push_back(part(18, Tx::txtBlkPres, "Block Test Pressure", K::Pressure, {}, {2, 21},
                        "BLOCK PRES:   ", 26, bar(Sc::scrBlkPres, 0, 999, 1, 10, 0, R::Pressure)));
    rows.push_back(part(19, Tx::txtCCPres, "Cross CoolerTest Pressure", K::Pressure, {}, {2, 23},
                        "CC PRES:      ", 28, bar(Sc::scrCCPres, 0, 999, 1, 10, 0, R::Pressure)));
    rows.push_back(part(20, Tx::txtPresHiLim, "Pressure High Limit", K::Pressure, {}, {2, 18},
                        "PRES HI LIM:  ", 23, bar(Sc::scrPresHiLim, 0, 999, 1, 10, 0, R::Pressure), true));
    rows.push_back(part(21, Tx::txtPresLowLim, "Pressure Low Limit", K::Pressure, {}, {2, 19},
                        "PRES LO LIM:  ", 24, bar(Sc::scrPresLowLim, 0, 999, 1, 10, 0, R::Pressure)));
    rows.push_back(part(22, Tx::txtFlowFactor, "Flow Factor", K::Tenths, {}, {2, 25}, "FLOW FACTOR:  ", 2,
                        bar(Sc::scrFlowFactor, 1, 9999, 1, 10, 1, R::Tenths)));
    rows.push_back(part(23, Tx::txtFCDelay, "Fast Cycle Delay", K::TimeOrOff, {}, {2, 11},
                        "FC DELAY:     ", 16, bar(Sc::scrFCDelay, 0, 999, 1, 10, 0, R::FastCycle)));
    rows.push_back(part(24, Tx::txtGrossLimit, "Gross Limit", K::Flow, {}, {2, 13}, "GROSS LIMIT:  ", 18,
                        bar(Sc::scrGrossLimit, 0, 999, 1, 10, 0, R::Flow)));
    rows.push_back(part(25, Tx::txtPresDecay, "Pressure Decay Limit", K::Whole, {}, {2, 26},
                        "PR DECAY LIM: ", 3, bar(Sc::scrPresDecay, 2, 100, 1, 10, 2, R::Count)));
    // The customer code has no scroll bar, so its text box is the only control that leads to this
    // row.
    rows.push_back(part(26, Tx::txtCustCode, "Customer Code", K::Code, {}, {2, 27}, "CUST CODE:    ", 5,
                        std::nullopt, true));
    // The only bar whose range goes below zero, from -500 to 500; its starting value is 1, not the
    // middle of the range.
    rows.push_back(part(27, Tx::txtCalOffset, "Zero Offset", K::Whole, {}, {2, 28}, "CAL OFFSET    ", 4,
                        bar(Sc::scrCalOffset, -500, 500, 1, 10, 1, R::Count)));
    rows.push_back(part(28, Tx::txtInitLimit, "Initial Flow Check Limit", K::Flow, {}, {3, 1},
                        "INIT FL LIM:  ", 30, bar(Sc::scrInitLimit, 0, 999, 1, 10, 0, R::Flow), true, true));
    rows.push_back(part(29, Tx::txtInitTime, "Initial Flow Check Time", K::Time, {}, {3, 2},
                        "INIT FL TIME: ", 29, bar(Sc::scrInitTime, 0, 999, 1, 10, 0, R::Time), true, true));
    return rows;
}

// Pointers into the catalogue, null where no row claims the control or place. The second size of
// byFile is that of the longest file line, 29 fields; shorter lines leave the rest null.
struct Index {
    std::vector<const ParameterRow*> byBox, byBar, byOption;
    const ParameterRow* byFile[3][29] = {};
};

// Filled on the first call and kept from then on. It calls ParameterCatalogue() itself, so the
// rows exist before any pointer to them is taken, whichever lookup comes first.
const Index& lookup() {
    static const Index idx = [] {
        Index i;
        i.byBox.assign(kTextBoxCount, nullptr);
        i.byBar.assign(kScrollBarCount, nullptr);
        i.byOption.assign(kOptionButtonCount, nullptr);
        for (const ParameterRow& r : ParameterCatalogue()) {
            // Keeps the first row of a box. Without this test the txtTime box would end up at S23,
            // the minute row, instead of S19.
            if (!i.byBox[index(r.box)]) i.byBox[index(r.box)] = &r;
            // Bars and options have no such test: a bar or option listed in two rows would lead to
            // the later one, so each must stand in one row only.
            if (r.scroll) i.byBar[index(r.scroll->bar)] = &r;
            for (const Choice& c : r.choices)
                i.byOption[index(c.option)] = &r;
            if (r.file.line > 0 && !i.byFile[r.file.line - 1][r.file.pos])
                i.byFile[r.file.line - 1][r.file.pos] = &r;
        }
        return i;
    }();
    return idx;
}

} // namespace

const char* nameOf(Tx t) {
    return kTxNames[index(t)];
}
const char* nameOf(Sc s) {
    return kScNames[index(s)];
}
const char* nameOf(Op o) {
    return kOpNames[index(o)];
}

// Later calls return the same vector, so references and pointers to its rows stay good while the
// program runs.
const std::vector<ParameterRow>& ParameterCatalogue() {
    static const std::vector<ParameterRow> rows = build();
    return rows;
}

// An index outside the table throws std::out_of_range. The pointer found is dereferenced without a
// test, so a text box added to the lists also needs a row in build(); the same goes for bars and
// options in the two overloads below.
const ParameterRow& rowOf(Tx box) {
    return *lookup().byBox.at(static_cast<std::size_t>(paramset::index(box)));
}
const ParameterRow& rowOf(Sc bar) {
    return *lookup().byBar.at(static_cast<std::size_t>(paramset::index(bar)));
}
const ParameterRow& rowOf(Op option) {
    return *lookup().byOption.at(static_cast<std::size_t>(paramset::index(option)));
}

const ParameterRow* rowAt(int line, int pos) {
    if (line < 1 || line > 3 || pos < 0 || pos >= kFileLineFields[line - 1]) return nullptr;
    return lookup().byFile[line - 1][pos];
}

// Goes through the table row by row. The set must match too, since both sets number their wires
// from 0: wire 3 is the abort-side neighbour S3 in one and P3, the comp time, in the other.
const ParameterRow* rowOfWire(Set set, int wire) {
    for (const ParameterRow& r : ParameterCatalogue())
        if (r.set == set && r.wire == wire) return &r;
    return nullptr;
}

// Choice, Code, Clock, OptionCode and Display fall to the default. A kind added to the enum counts
// as no number until it is listed here.
bool holdsNumber(Kind kind) {
    switch (kind) {
    case Kind::Delay:
    case Kind::Time:
    case Kind::TimeOrOff:
    case Kind::Flow:
    case Kind::Pressure:
    case Kind::Tenths:
    case Kind::Whole:
        return true;
    default:
        return false;
    }
}

// Finds the row that owns the button, then the button's word among that row's choices: optTBFast
// leads to the time base row and gives "0.1 SEC". The index is filled from these same choices, so
// a button with a row is found in the loop.
const char* captionOf(Op option) {
    for (const Choice& c : rowOf(option).choices)
        if (c.option == option) return c.word;
    return "";
}

} // namespace paramset

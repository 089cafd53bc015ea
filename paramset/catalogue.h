#pragma once
// The parameter catalogue: one row per instrument parameter (system rows S0
// to S25, part rows P0 to P29) plus the option code and its seven displays.
// Everything that has a column per parameter (the editor, the file writer and
// reader, the report) reads this table instead of repeating it.
#include "paramset/ids.h"

#include <optional>
#include <string>
#include <vector>

namespace paramset {

enum class Set { System, Part };

// What the text of a row holds.
enum class Kind {
    Choice,     // one of the row's words
    Delay,      // "OFF" or seconds with at most one decimal
    Time,       // seconds, tenths or whole by the part's time base
    TimeOrOff,  // a time or "OFF"
    Flow,       // up to FlowNumDecimals decimals
    Pressure,   // up to PresNumDecimals decimals
    Tenths,     // at most one decimal
    Whole,      // a whole number
    Code,       // the customer code, typed
    Clock,      // "MMM DD,YYYY HH:MM"
    OptionCode, // the option code as the instrument reports it
    Display,    // one of the seven option-code displays
};

// How a scroll bar's value becomes its text.
enum class Rule { Step, Delay, Count, Time, FastCycle, Flow, Pressure, Tenths };

struct Choice {
    const char* word; // the option button's caption and the text it writes
    Op option;
};

struct ScrollDesign {
    Sc bar;
    int min, max, smallChange, largeChange, initial;
    Rule rule;
};

// A place in a parameter file: line 1..3 and field 0.. within it; line 0 = not stored.
struct FilePos {
    int line = 0;
    int pos = 0;
};

struct ParameterRow {
    Set set;
    int wire;            // wire number of a DownloadRecord; -1 for none
    Tx box;              // the text box holding the value of record
    const char* caption; // caption of the row's frame (label for the displays)
    Kind kind;
    std::vector<Choice> choices; // value 0, value 1 (, value 2)
    bool v73Only;
    FilePos file;
    const char* printLabel; // label on the printed report ("" when none)
    std::optional<ScrollDesign> scroll;
    bool typing;    // the user may type into the box
    int clockPiece; // S19..S23: 0 year, 1 month, 2 day, 3 hour, 4 minute; else -1
    int printRow;   // part rows: printed row 1..30; else 0
};

// All rows: S0..S25 in wire order, the option code and its displays, P0..P29.
const std::vector<ParameterRow>& ParameterCatalogue();

// The first row whose text box is `box` (txtTime: S19); never null for a box of the lists.
const ParameterRow& rowOf(Tx box);
// The row of a scroll bar or option button.
const ParameterRow& rowOf(Sc bar);
const ParameterRow& rowOf(Op option);
// The row at a place in the parameter file; nullptr for line 2 field 0 (the part number).
const ParameterRow* rowAt(int line, int pos);
// The row of a set and wire number, or nullptr.
const ParameterRow* rowOfWire(Set set, int wire);

// Fields per line of a parameter file.
constexpr int kFileLineFields[3] = {22, 29, 3};

// Whether a row of this kind holds a number (a delay or fast cycle delay may
// also hold "OFF").
bool holdsNumber(Kind kind);

// The caption of an option button.
const char* captionOf(Op option);

// The Initial Flow Check frames, named because the data-format switch acts on them.
enum class IfcFrame { frmInitFlowCheck, frmInitFlowLimit, frmInitFlowTime };

} // namespace paramset

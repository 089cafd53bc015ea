#include "paramset/paramfile.h"

#include "paramset/clock.h"
#include "paramset/rules.h"
#include "paramset/settings.h"
#include "paramset/text.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace paramset {
namespace {

using platform::Failure;

// A field the file holds that the editor cannot take; the text says which and why.
struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The option a file text selects: the one whose word it is, exactly (case and
// blanks count). Any other text names no option of the row.
Op optionFor(const ParameterRow& row, const std::string& text) {
    std::string words;
    for (const Choice& c : row.choices) {
        if (text == c.word) return c.option;
        words += std::string(words.empty() ? "" : ", ") + c.word;
    }
    throw BadField("\"" + std::string(row.caption) + "\" is \"" + text + "\", none of " + words);
}

// A number of the file in the editor's regional form: files carry "." (this
// program writes it everywhere) or "," (older files written on a PC with a
// decimal comma); a text with more than one of them stays as it is.
std::string regionalNumber(const std::string& text) {
    if (std::count_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }) != 1)
        return text;
    const char sep = platform::regionalDecimalSeparator();
    return platform::withDecimalSeparator(platform::withDecimalSeparator(text, ',', sep), '.', sep);
}

// The scroll value a file text gives by the row's rule; Failure(Conversion /
// Overflow) when it does not convert.
int scrollValueOf(const ParameterRow& row, const std::string& text, const std::string& timeBase,
                  const Module1& m) {
    const bool seconds = timeBase == "1 SEC";
    switch (row.scroll->rule) {
    case Rule::Step:
        return WholeTimes10Of(text);
    case Rule::Count:
        return WholeOf(text);
    case Rule::Delay:
        return text == "OFF" ? 0 : TenthsOf(text);
    case Rule::Time:
        return seconds ? WholeOf(text) : TenthsOf(text);
    case Rule::FastCycle:
        if (seconds) return text == "OFF" ? 0 : WholeOf(text);
        return text == "OFF" ? 9 : TenthsOf(text);
    case Rule::Flow:
        return ScaledOf(text, m.FlowNumDecimals);
    case Rule::Pressure:
        return ScaledOf(text, m.PresNumDecimals);
    case Rule::Tenths:
        return TenthsOf(text);
    }
    return 0;
}

// One field: the text into its box, then its option or scroll bar.
void applyField(const ParameterRow& row, const std::string& fileText, const std::string& timeBase,
                const Module1& m, const EditorControls& ed) {
    std::string text = holdsNumber(row.kind) ? regionalNumber(fileText) : fileText;
    // A clock the file names is shown with the regional month names, as an upload shows it.
    if (row.box == Tx::txtTime)
        if (const std::optional<DateTime> t = ReadClockText(text)) text = ClockText(*t);
    ed[row.box].setText(text);
    if (row.kind == Kind::Choice) {
        ed[optionFor(row, text)].setValue(true);
    } else if (row.scroll) {
        // A value beyond the bar's range is a read error: the bar refuses it
        // and the load stops, so no text stands in a box whose bar says otherwise.
        int value = 0;
        try {
            value = scrollValueOf(row, text, timeBase, m);
        } catch (const Failure&) {
            throw BadField("\"" + std::string(row.caption) + "\" is \"" + fileText +
                           "\", which cannot be read");
        }
        try {
            ed[row.scroll->bar].setValue(value);
        } catch (const Failure&) {
            throw BadField("\"" + std::string(row.caption) + "\" is \"" + fileText + "\", out of its range");
        }
    }
}

// Applies one field; a field the editor cannot take stops the load, naming the file and its line.
void applyFieldOf(const std::string& path, int line, const ParameterRow& row, const std::string& text,
                  const std::string& timeBase, const Module1& m, const EditorControls& ed) {
    try {
        applyField(row, text, timeBase, m, ed);
    } catch (const BadField& e) {
        throw BadField(path + ", line " + std::to_string(line) + ": " + e.what());
    }
}

// The fields of one line; the end of the file on the way is a Failure(Io).
std::vector<std::string> readFields(platform::FieldReader& reader, int count) {
    std::vector<std::string> fields;
    for (int i = 0; i < count; ++i)
        fields.push_back(reader.next());
    return fields;
}

std::vector<std::string> readLine(platform::FieldReader& reader, const std::string& path, int line) {
    try {
        return readFields(reader, kFileLineFields[line - 1]);
    } catch (const Failure&) {
        throw BadField(path + ": the file ends before line " + std::to_string(line) + " is complete");
    }
}

// The file itself: something that is not a regular file (a pipe, a device) is
// refused before it is opened, as reading it could wait for ever.
platform::FieldReader openFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw Failure(platform::FailureKind::Access, path + ": not a regular file");
    return platform::FieldReader::fromFile(path);
}

// "Error reading file" with the reason under it.
void reportReadError(const EditorControls& ed, const std::string& why) {
    ed.dialogs->messageBox(why.empty() ? std::string("Error reading file") : "Error reading file\n\n" + why);
    ed.StatusBar1->setPanelText(1, "File Error");
}

std::string fileText(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

} // namespace

void ClearPartParams(const EditorControls& ed) {
    for (const ParameterRow& row : ParameterCatalogue())
        if (row.set == Set::Part) ed[row.box].setText("");
}

void ClearSysParams(const EditorControls& ed) {
    static const Tx order[] = {
        Tx::txtSerial,       Tx::txtEPS,          Tx::txtDrnVlv,          Tx::txtOpenDrn,
        Tx::txtDrvVlvDelay,  Tx::txtCalProtect,   Tx::txtAbortOP,         Tx::txtGPRDelay,
        Tx::txtLCDDelay,     Tx::txtRS232,        Tx::txtFCDelayStat,     Tx::txtHFFillVlv,
        Tx::txtPresEngUnits, Tx::txtFlowEngUnits, Tx::txtFlowNumDecimals, Tx::txtPresNumDecimals,
        Tx::txtSysZero,      Tx::txtNumLeakRdgs,  Tx::txtErrFlash,        Tx::txtRTCPrompt,
        Tx::txtOptionCode,   Tx::txtOptSysZero,   Tx::txtOptTempComp,     Tx::txtModel,
        Tx::txtDateCode,     Tx::txtCCooler,      Tx::txtBlock,           Tx::txtRefFailure,
        Tx::txtTime,         Tx::txtInitFlowChk};
    for (Tx t : order)
        ed[t].setText("");
}

std::string FileLine(int line, const EditorControls& ed) {
    std::string out;
    for (int pos = 0; pos < kFileLineFields[line - 1]; ++pos) {
        if (pos > 0) out.push_back(',');
        const ParameterRow* row = rowAt(line, pos);
        std::string text = row ? ed[row->box].Text() : ed.cmbParts->Text();
        // Numbers in one form that every installation reads: ".", whatever the regional separator.
        if (row && holdsNumber(row->kind))
            text = platform::withDecimalSeparator(text, platform::regionalDecimalSeparator(), '.');
        // The clock with the English month names, which every installation reads
        // (the regional ones are read only under their own settings).
        if (row && row->box == Tx::txtTime)
            if (const std::optional<DateTime> t = ReadClockText(text)) text = EnglishClockText(*t);
        out += platform::quoted(fileText(std::move(text)));
    }
    return out;
}

void SaveParamFile(const std::string& path, const Module1& m, const EditorControls& ed) {
    try {
        platform::CrLfText text;
        text.line(FileLine(1, ed));
        text.line(FileLine(2, ed));
        if (m.InstrumentVersion == "V7.3") text.line(FileLine(3, ed));
        platform::replaceFile(path, text.text());
    } catch (const std::exception& e) {
        // The system's reason under the message ("<path>: No space left on device").
        ed.dialogs->messageBox(std::string("Error writing file\n\n") + e.what());
        ed.StatusBar1->setPanelText(1, "File Error");
    }
}

std::string MakeDefaultFileName(const EditorControls& ed, const DateTime& today) {
    const std::string part = ed.cmbParts->Text();
    const std::string serial = ed[Tx::txtSerial].Text();
    if (part.empty() || serial.empty()) return {};
    char day[8], year[8];
    std::snprintf(day, sizeof day, "%02d", today.day);
    std::snprintf(year, sizeof year, "%02d", today.year % 100);
    return "QM5275_" + part + "_" + serial + "_" + day + platform::monthAbbreviation(today.month) + year +
           ".QM";
}

bool LoadParamFile(const std::string& path, Module1& m, const EditorControls& ed) {
    const std::int16_t flowDecimals = m.FlowNumDecimals, presDecimals = m.PresNumDecimals;
    // 1. Blank the texts (part first, then system).
    ClearPartParams(ed);
    ClearSysParams(ed);
    std::optional<platform::FieldReader> reader;
    std::string timeBase;
    try {
        // 2. to 4. Line 1.
        reader.emplace(openFile(path));
        const std::vector<std::string> line1 = readLine(*reader, path, 1);
        for (int pos = 0; pos < kFileLineFields[0]; ++pos)
            applyFieldOf(path, 1, *rowAt(1, pos), line1[pos], {}, m, ed);
        // 5. The option-code displays.
        DecodeOptionCode(ed[Tx::txtOptionCode].Text(), ed);
        // 6. The scales of the flow and pressure fields that follow.
        m.FlowNumDecimals = WholeOf(ed[Tx::txtFlowNumDecimals].Text());
        m.PresNumDecimals = WholeOf(ed[Tx::txtPresNumDecimals].Text());
        // 7., 8. Line 2 and its part number.
        const std::vector<std::string> line2 = readLine(*reader, path, 2);
        const std::string part = ZeroPad(line2[0], 2);
        AddPartToList(part, ed);
        ed.cmbParts->setText(part);
        // 9. The factors and the flow zero come before the comp values they bound.
        timeBase = line2[1];
        static const int order[] = {1,  2,  5,  24, 25, 3,  4,  6,  7,  8,  9,  10, 11, 12,
                                    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28};
        for (int pos : order)
            applyFieldOf(path, 2, *rowAt(2, pos), line2[static_cast<std::size_t>(pos)], timeBase, m, ed);
        // 10. What a loaded file makes available.
        ed.mnuSave->setEnabled(true);
        ed.mnuSaveAs->setEnabled(true);
        ed.mnuPrint->setEnabled(true);
        ed.Toolbar1->setButtonEnabled("save", true);
        ed.Toolbar1->setButtonEnabled("print", true);
        ed.cmdSDDnLoad->setEnabled(true);
        ed.cmdPartUpload->setEnabled(true);
        ed.cmdPartDnload->setEnabled(true);
        ed.SSTab1->setTabEnabled(1, true);
    } catch (const std::exception& e) {
        // Decimals that changed on the way (the blanking's 0, or a text whose
        // bar refused it) no longer match the part's bars: the part tab waits
        // for the next upload or file, as after a move of a decimals bar.
        if (m.FlowNumDecimals != flowDecimals || m.PresNumDecimals != presDecimals)
            ed.SSTab1->setTabEnabled(1, false);
        reportReadError(ed, e.what());
        return false;
    }
    try {
        // 11., 12. Line 3, or the conversion question for a file without it.
        SetInstrumentVersion("V7.3", m, ed);
        std::vector<std::string> line3;
        try {
            line3 = readFields(*reader, kFileLineFields[2]);
        } catch (const Failure&) {
            const platform::Answer a = ed.dialogs->messageBox(
                "The data in this file is for QM5275 V7.2 or earlier.\rDo you want to convert the data "
                "format to "
                "QM5275 V7.3 or later?",
                platform::Buttons::YesNo, platform::Icon::Question, "Convert Data Format?", 1);
            SetInstrumentVersion(a == platform::Answer::Yes ? "V7.3" : "V7.0", m, ed);
            line3 = {"OFF", "0", "0"};
        }
        // 13. Apply line 3.
        for (int pos = 0; pos < kFileLineFields[2]; ++pos)
            applyFieldOf(path, 3, *rowAt(3, pos), line3[static_cast<std::size_t>(pos)], timeBase, m, ed);
    } catch (const std::exception& e) {
        reportReadError(ed, e.what());
        return false;
    }
    return true;
}

} // namespace paramset

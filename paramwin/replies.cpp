// The upload reply parsers: they test a reply, choose the data format from
// its shape and write every parameter into the editor through its controls,
// so the editor's own click and change handlers run as they do for a user.
// Every write stands on its own: one that fails is left out and the parser
// goes on with the next.
#include "paramset/catalogue.h"
#include "paramset/clock.h"
#include "paramset/rules.h"
#include "paramset/settings.h"
#include "paramset/wire.h"
#include "paramwin/form1.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <optional>

namespace paramwin {

using paramset::Op;
using paramset::Sc;
using paramset::Tx;
using platform::passOver;

namespace {

// Field i of a reply, or nothing when the reply has fewer fields.
struct Fields {
    std::vector<std::string> all;
    std::optional<std::string> operator[](std::size_t i) const {
        return i < all.size() ? std::optional<std::string>(all[i]) : std::nullopt;
    }
    // Runs `write` with field i; a missing field leaves the write out, a failing write ends only itself.
    template <class Write> void with(std::size_t i, Write write) const {
        if (i < all.size()) passOver([&] { write(all[i]); });
    }
};

std::string tenthsText(int count) {
    return paramset::QuotientText(count / 10.0);
}

float decimalOf(const std::string& field) {
    return static_cast<float>(platform::strictlyEither(field));
}

} // namespace

void Form1::ProcessSysData() {
    const Fields f{paramset::SplitFields(RxBuffer)};
    // 2. The checksum.
    if (!paramset::ReplyChecksumPasses(RxBuffer, f[10])) {
        StatusBar1.setPanelText(1, "Check sum error");
        return;
    }
    // 3. The data format from the length of the flag string, in line characters (one byte each).
    const std::string flags = platform::toSingleByte(f.all[0]);
    paramset::SetInstrumentVersion(flags.size() == 15 ? "V7.0" : "V7.3", m_, ed_);
    // 4. The flags and digits of field 0, characters 3 to 15 (and 16 in "V7.3").
    struct Flag {
        std::size_t position; // 1-based character of field 0
        int wire;             // the system row it sets
    };
    const Flag table[] = {{3, 0},   {4, 1},   {5, 2},   {6, 3},   {7, 4},   {8, 6},   {9, 13},
                          {10, 14}, {11, 12}, {12, 10}, {13, 17}, {14, 18}, {15, 24}, {16, 25}};
    for (const Flag& flag : table) {
        if (flag.position == 16 && m_.InstrumentVersion != "V7.3") break;
        const std::string c = flag.position <= flags.size()
                                  ? platform::fromSingleByte(flags.substr(flag.position - 1, 1))
                                  : std::string();
        const paramset::ParameterRow& row = *paramset::rowOfWire(paramset::Set::System, flag.wire);
        if (row.choices.empty()) {
            // A number of decimals: the digit is the text, ten times the digit the scroll value.
            passOver([&] { ed_[row.box].setText(c); });
            passOver([&] { ed_[row.scroll->bar].setValue(paramset::WholeTimes10Of(c)); });
            continue;
        }
        const paramset::Choice& choice = row.choices[c == "0" ? 0 : 1];
        passOver([&] { ed_[choice.option].setValue(true); });
        passOver([&] { ed_[row.box].setText(choice.word); });
    }
    // 5. The three delays, with one working value shared by them.
    float working = 0;
    const std::pair<Sc, Tx> delays[3] = {{Sc::scrDrnVlvDelay, Tx::txtDrvVlvDelay},
                                         {Sc::scrLCDDelay, Tx::txtLCDDelay},
                                         {Sc::scrGPRDelay, Tx::txtGPRDelay}};
    for (std::size_t i = 0; i < 3; ++i) {
        f.with(1 + i, [&](const std::string& field) {
            const std::int16_t tenths = paramset::WholeOf(field);
            passOver([&] { ed_[delays[i].first].setValue(tenths); });
            working = static_cast<float>(tenths) / 10.0f;
        });
        passOver([&] {
            ed_[delays[i].second].setText(
                working == 0 ? std::string("OFF")
                             : platform::singleText(working, platform::regionalDecimalSeparator()));
        });
    }
    // 6. to 8. RS232 format, system zero, number of leak readings.
    f.with(4, [&](const std::string& field) { scrRS232.setValue(paramset::WholeTimes10Of(field)); });
    f.with(4, [&](const std::string& field) { txtRS232.setText(field); });
    f.with(5, [&](const std::string& field) { scrSysZero.setValue(paramset::WholeOf(field)); });
    f.with(5, [&](const std::string& field) { txtSysZero.setText(field); });
    f.with(8, [&](const std::string& field) { scrNumLeakRdgs.setValue(paramset::WholeOf(field)); });
    f.with(8, [&](const std::string& field) { txtNumLeakRdgs.setText(field); });
    // 9. The option code and its displays.
    f.with(6, [&](const std::string& field) { txtOptionCode.setText(field); });
    passOver([&] { paramset::DecodeOptionCode(txtOptionCode.Text(), ed_); });
    // 10. The serial number.
    f.with(7, [&](const std::string& field) { scrSerial.setValue(paramset::WholeOf(field)); });
    f.with(7, [&](const std::string& field) { txtSerial.setText(field); });
    // 11. The instrument clock.
    f.with(9, [&](const std::string& field) { txtTime.setText(paramset::SecondsToDateTime(field)); });
    // 12. What uploaded system data makes available.
    exchange_.setEnabled(cmdSDDnLoad, true);
    exchange_.setEnabled(cmdPartUpload, true);
    exchange_.setEnabled(cmdPartDnload, true);
    SSTab1.setTabEnabled(1, true);
}

void Form1::ProcessPartData() {
    const Fields f{paramset::SplitFields(RxBuffer)};
    // 2. The data format from the number of fields, before any test.
    const bool v73 = f.all.size() == 30;
    paramset::SetInstrumentVersion(v73 ? "V7.3" : "V7.0", m_, ed_);
    // 3. The checksum.
    if (!paramset::ReplyChecksumPasses(RxBuffer, f[v73 ? 29 : 27])) {
        StatusBar1.setPanelText(1, "Check sum error");
        return;
    }
    // 4. The command code.
    const std::string head = f.all[0];
    if (head.empty() || head[0] != '3') {
        StatusBar1.setPanelText(1, "ERROR - Invalid command");
        return;
    }
    // 5. The part number, compared by value (5 matches 05).
    bool samePart = false;
    passOver([&] { samePart = paramset::WholeOf(head.substr(1)) == paramset::WholeOf(cmbParts.Text()); });
    if (!samePart) {
        StatusBar1.setPanelText(1, "ERROR - Invalid part number");
        return;
    }
    const bool inV73 = m_.InstrumentVersion == "V7.3";
    // 6. The three flags of field 1, by line character: the option first, then the text.
    const std::string flags = platform::toSingleByte(f[1].value_or(std::string()));
    auto flag = [&](std::size_t i) { return i < flags.size() ? flags[i] : '\0'; };
    auto select = [&](Op option, Tx box, const char* text) {
        passOver([&] { ed_[option].setValue(true); });
        passOver([&] { ed_[box].setText(text); });
    };
    if (flag(0) == '0')
        select(Op::optTCOff, Tx::txtTempComp, "OFF");
    else
        select(Op::optTCOn, Tx::txtTempComp, "ON");
    if (flag(1) == '0')
        select(Op::optTBSlow, Tx::txtTimeBase, "1 SEC");
    else
        select(Op::optTBFast, Tx::txtTimeBase, "0.1 SEC");
    if (flag(2) == '0')
        select(Op::optZSCal, Tx::txtZeroSel, "CAL");
    else if (flag(2) == '1')
        select(Op::optZSStab, Tx::txtZeroSel, "STAB");
    else
        select(Op::optZSOffset, Tx::txtZeroSel, "OFFSET");

    // 7. The time texts by the time base as step 6 left it.
    std::vector<std::pair<std::size_t, Tx>> times = {{2, Tx::txtCompTime}, {3, Tx::txtFillTime},
                                                     {4, Tx::txtStabTime}, {5, Tx::txtReadTime},
                                                     {6, Tx::txtBlkTime},  {7, Tx::txtCCTime}};
    std::vector<std::pair<std::size_t, Sc>> timeBars = {{2, Sc::scrCompTime}, {3, Sc::scrFillTime},
                                                        {4, Sc::scrStabTime}, {5, Sc::scrReadTime},
                                                        {6, Sc::scrBlkTime},  {7, Sc::scrCCTime}};
    if (inV73) {
        times.emplace_back(28, Tx::txtInitTime);
        timeBars.emplace_back(28, Sc::scrInitTime);
    }
    const bool seconds = txtTimeBase.Text() == "1 SEC";
    for (const auto& [field, box] : times)
        f.with(field, [&](const std::string& text) {
            ed_[box].setText(seconds ? paramset::Trimmed(text) : tenthsText(paramset::WholeOf(text)));
        });
    passOver([&] { scrBlkTime.setMin(seconds ? 1 : 8); });
    // Fast Cycle Delay: under a second (or unreadable) is off.
    bool off = true;
    passOver([&] {
        const std::string field = f[22].value();
        off = seconds ? decimalOf(field) < 1.0f : paramset::WholeOf(field) / 10.0 < 1.0;
    });
    if (off) {
        passOver([&] { scrFCDelay.setValue(seconds ? 0 : 9); });
        passOver([&] { txtFCDelay.setText("OFF"); });
    } else {
        f.with(22, [&](const std::string& text) { scrFCDelay.setValue(paramset::WholeOf(text)); });
        f.with(22, [&](const std::string& text) {
            txtFCDelay.setText(seconds ? paramset::Trimmed(text) : tenthsText(paramset::WholeOf(text)));
        });
    }
    // 8. The time scroll bars.
    for (const auto& [field, bar] : timeBars)
        f.with(field, [&](const std::string& text) { ed_[bar].setValue(paramset::WholeOf(text)); });

    // 9. The values: the text trimmed, then the scroll bar's count.
    enum class Count { Whole, Flow, Pressure, Tenths, None };
    struct Value {
        std::size_t field;
        Tx box;
        Sc bar;
        Count count;
    };
    // Flow zero, temperature factor and flow factor bound Comp Pos and Comp Neg
    // (the editor holds the comp values within the limits they give): they
    // come first, so the comp values are held within this part's limits, not
    // within those of the part shown before.
    std::vector<Value> values = {
        {8, Tx::txtFlowZero, Sc::scrFlowZero, Count::Whole},
        {15, Tx::txtTempFactor, Sc::scrTempFactor, Count::Tenths},
        {21, Tx::txtFlowFactor, Sc::scrFlowFactor, Count::Tenths},
        {9, Tx::txtCompPos, Sc::scrCompPos, Count::Flow},
        {10, Tx::txtCompNeg, Sc::scrCompNeg, Count::Flow},
        {11, Tx::txtLeakLimit, Sc::scrLeakLimit, Count::Flow},
        {23, Tx::txtGrossLimit, Sc::scrGrossLimit, Count::Flow},
        {12, Tx::txtCalLeak, Sc::scrCalLeak, Count::Flow},
        {13, Tx::txtSlopeLimit, Sc::scrSlopeLimit, Count::Flow},
        {14, Tx::txtNeglimit, Sc::scrNegLimit, Count::Flow},
        {16, Tx::txtFFPres, Sc::scrFFPres, Count::Pressure},
        {17, Tx::txtBlkPres, Sc::scrBlkPres, Count::Pressure},
        {18, Tx::txtCCPres, Sc::scrCCPres, Count::Pressure},
        {19, Tx::txtPresHiLim, Sc::scrPresHiLim, Count::Pressure},
        {20, Tx::txtPresLowLim, Sc::scrPresLowLim, Count::Pressure},
        {24, Tx::txtPresDecay, Sc::scrPresDecay, Count::Whole},
        {25, Tx::txtCustCode, Sc::Count, Count::None},
        {26, Tx::txtCalOffset, Sc::scrCalOffset, Count::Whole},
    };
    if (inV73) values.push_back({27, Tx::txtInitLimit, Sc::scrInitLimit, Count::Flow});
    for (const Value& v : values) {
        f.with(v.field, [&](const std::string& text) { ed_[v.box].setText(paramset::Trimmed(text)); });
        if (v.count == Count::None) continue;
        f.with(v.field, [&](const std::string& text) {
            // The decimals as they stand now: the writes above may have run their handlers.
            const std::int16_t count = v.count == Count::Whole  ? paramset::WholeOf(text)
                                       : v.count == Count::Flow ? paramset::ScaledOf(text, m_.FlowNumDecimals)
                                       : v.count == Count::Pressure
                                           ? paramset::ScaledOf(text, m_.PresNumDecimals)
                                           : paramset::TenthsOf(text);
            ed_[v.bar].setValue(count);
        });
    }
    // 10. What an uploaded part makes available.
    mnuSaveAs.setEnabled(true);
    mnuPrint.setEnabled(true);
    Toolbar1.setButtonEnabled("print", true);
}

} // namespace paramwin

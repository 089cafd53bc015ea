// The editor as designed: every parameter frame with its caption, its text
// box, its scroll bar (range, arrow and page steps, initial value, display
// rule) or its option buttons (caption and the word each writes), checked on
// the live window against the design tables rather than against the catalogue.
#include "fixture.h"

#include <QGroupBox>

using namespace paramwin_test;
using paramset::Op;
using paramset::Sc;
using paramset::Tx;

namespace {

// The caption of the frame a control stands in ("" when it stands in none).
std::string frameCaption(const platform::Control& c) {
    auto* frame = qobject_cast<QGroupBox*>(c.widget()->parentWidget());
    return frame ? frame->title().toStdString() : std::string();
}

QWidget* frameOf(const platform::Control& c) {
    return c.widget()->parentWidget();
}

// The tab page a parameter's frame stands on: 0 for a system box, 1 for a part box, -1 for neither.
int tabOf(const paramwin::Form1& f, const platform::Control& c) {
    QWidget* frame = c.widget()->parentWidget();
    QWidget* page = frame ? frame->parentWidget() : nullptr;
    for (int i = 0; i < 2; ++i)
        if (page == f.SSTab1.page(i)) return i;
    return -1;
}

} // namespace

TEST_F(KestrelTest, ScrollBarsAsDesigned) {
    struct Case {
        Sc bar;
        Tx box;
        const char* caption;
        int min, max, arrow, page, initial;
        int probe;        // a value to move the bar to
        const char* text; // what the box then shows
    };
    // One flow decimal and two pressure decimals, time base not chosen (tenths). The decimals come
    // first, then flow zero, flow factor and temperature factor, so that the comp bounds are wide.
    const Case cases[] = {
        {Sc::scrFlowNumDecimals, Tx::txtFlowNumDecimals, "Flow - Number of Decimals", 0, 20, 10, 10, 0, 10,
         "1"},
        {Sc::scrPresNumDecimals, Tx::txtPresNumDecimals, "Pressure - Number of Decimals", 0, 20, 10, 10, 0,
         20, "2"},
        {Sc::scrRS232, Tx::txtRS232, "RS232 Output Format", 10, 40, 10, 10, 10, 35, "3"},
        {Sc::scrDrnVlvDelay, Tx::txtDrvVlvDelay, "Drain Valve Delay", 0, 999, 1, 10, 0, 7, "0.7"},
        {Sc::scrLCDDelay, Tx::txtLCDDelay, "LCD Blank Delay", 0, 999, 1, 10, 0, 12, "1.2"},
        {Sc::scrGPRDelay, Tx::txtGPRDelay, "GP Relay Delay", 0, 999, 1, 10, 0, 999, "99.9"},
        {Sc::scrSysZero, Tx::txtSysZero, "System Zero", 1, 4095, 1, 10, 10, 4095, "4095"},
        {Sc::scrSerial, Tx::txtSerial, "Serial Number", 0, 10000, 1, 100, 0, 1234, "1234"},
        {Sc::scrNumLeakRdgs, Tx::txtNumLeakRdgs, "Number of Leak Readings", 5, 60, 1, 10, 5, 60, "60"},
        {Sc::scrFlowZero, Tx::txtFlowZero, "Flow Zero", 1, 4095, 1, 10, 1, 2000, "2000"},
        {Sc::scrFlowFactor, Tx::txtFlowFactor, "Flow Factor", 1, 9999, 1, 10, 1, 10, "1"},
        {Sc::scrTempFactor, Tx::txtTempFactor, "Temperature Factor", 0, 200, 1, 10, 0, 5, "0.5"},
        {Sc::scrCompTime, Tx::txtCompTime, "Comp Time", 0, 999, 1, 10, 0, 15, "1.5"},
        {Sc::scrFillTime, Tx::txtFillTime, "Fill Time", 0, 999, 1, 10, 0, 50, "5"},
        {Sc::scrStabTime, Tx::txtStabTime, "Stab Time", 5, 999, 1, 10, 50, 5, "0.5"},
        {Sc::scrReadTime, Tx::txtReadTime, "Read Time", 5, 999, 1, 10, 50, 123, "12.3"},
        {Sc::scrBlkTime, Tx::txtBlkTime, "Block Test Time", 0, 999, 1, 10, 0, 8, "0.8"},
        {Sc::scrCCTime, Tx::txtCCTime, "Cross Cooler Test Time", 0, 999, 1, 10, 0, 999, "99.9"},
        {Sc::scrCompPos, Tx::txtCompPos, "Comp Pos", 0, 999, 1, 10, 0, 123, "12.3"},
        {Sc::scrCompNeg, Tx::txtCompNeg, "Comp Neg", 0, 999, 1, 10, 0, 45, "4.5"},
        {Sc::scrLeakLimit, Tx::txtLeakLimit, "Leak Limit", 0, 999, 1, 10, 0, 33, "3.3"},
        {Sc::scrCalLeak, Tx::txtCalLeak, "Calibrated Leak", 0, 999, 1, 10, 50, 7, "0.7"},
        {Sc::scrSlopeLimit, Tx::txtSlopeLimit, "Max Slope Limit", 1, 999, 1, 10, 1, 999, "99.9"},
        {Sc::scrNegLimit, Tx::txtNeglimit, "Minimum Flow Limit", 1, 999, 1, 10, 1, 2, "0.2"},
        {Sc::scrFFPres, Tx::txtFFPres, "Fast Fill Pressure", 0, 999, 1, 10, 0, 999, "9.99"},
        {Sc::scrBlkPres, Tx::txtBlkPres, "Block Test Pressure", 0, 999, 1, 10, 0, 5, "0.05"},
        {Sc::scrCCPres, Tx::txtCCPres, "Cross CoolerTest Pressure", 0, 999, 1, 10, 0, 100, "1"},
        {Sc::scrPresHiLim, Tx::txtPresHiLim, "Pressure High Limit", 0, 999, 1, 10, 0, 250, "2.5"},
        {Sc::scrPresLowLim, Tx::txtPresLowLim, "Pressure Low Limit", 0, 999, 1, 10, 0, 1, "0.01"},
        {Sc::scrFCDelay, Tx::txtFCDelay, "Fast Cycle Delay", 0, 999, 1, 10, 0, 25, "2.5"},
        {Sc::scrGrossLimit, Tx::txtGrossLimit, "Gross Limit", 0, 999, 1, 10, 0, 44, "4.4"},
        {Sc::scrPresDecay, Tx::txtPresDecay, "Pressure Decay Limit", 2, 100, 1, 10, 2, 100, "100"},
        {Sc::scrCalOffset, Tx::txtCalOffset, "Zero Offset", -500, 500, 1, 10, 1, -3, "-3"},
        {Sc::scrInitLimit, Tx::txtInitLimit, "Initial Flow Check Limit", 0, 999, 1, 10, 0, 77, "7.7"},
        {Sc::scrInitTime, Tx::txtInitTime, "Initial Flow Check Time", 0, 999, 1, 10, 0, 30, "3"},
    };
    ASSERT_EQ(std::size(cases), 35u);
    const paramset::EditorControls& ed = f().editor();
    // The design state first: nothing rendered yet.
    for (const Case& c : cases) {
        const platform::ScrollBar& bar = ed[c.bar];
        EXPECT_EQ(bar.Min(), c.min) << paramset::nameOf(c.bar);
        EXPECT_EQ(bar.Max(), c.max) << paramset::nameOf(c.bar);
        EXPECT_EQ(bar.SmallChange(), c.arrow) << paramset::nameOf(c.bar);
        EXPECT_EQ(bar.LargeChange(), c.page) << paramset::nameOf(c.bar);
        EXPECT_EQ(bar.Value(), c.initial) << paramset::nameOf(c.bar);
        EXPECT_EQ(ed[c.box].Text(), "") << paramset::nameOf(c.box);
        EXPECT_EQ(frameCaption(bar), c.caption) << paramset::nameOf(c.bar);
        EXPECT_EQ(frameCaption(ed[c.box]), c.caption) << paramset::nameOf(c.box);
        EXPECT_EQ(tabOf(f(), bar), paramset::rowOf(c.box).set == paramset::Set::System ? 0 : 1)
            << paramset::nameOf(c.bar);
    }
    // Each bar renders into its own box by its own rule.
    for (const Case& c : cases) {
        ed[c.bar].setValue(c.probe);
        EXPECT_EQ(ed[c.box].Text(), c.text) << paramset::nameOf(c.bar) << " = " << c.probe;
    }
}

TEST_F(KestrelTest, OptionButtonsAsDesigned) {
    struct Case {
        Tx box;
        const char* caption;
        std::vector<std::pair<Op, const char*>> options; // value 0 first
    };
    const Case cases[] = {
        {Tx::txtEPS, "External Program Select", {{Op::optEPSOff, "OFF"}, {Op::optEPSOn, "ON"}}},
        {Tx::txtDrnVlv, "Drain Valve", {{Op::optDVNOpen, "N OPEN"}, {Op::optDVNClosed, "N CLOSED"}}},
        {Tx::txtOpenDrn, "Open Drain", {{Op::optODNo, "NO"}, {Op::optODYes, "YES"}}},
        {Tx::txtCalProtect, "Calibration Protect", {{Op::optCPOff, "OFF"}, {Op::optCPOn, "ON"}}},
        {Tx::txtAbortOP, "Abort Outputs", {{Op::optAOOff, "OFF"}, {Op::optAOOn, "ON"}}},
        {Tx::txtHFFillVlv, "Cedar Fill Valve", {{Op::optFVOpen, "OPEN"}, {Op::optFVClosed, "CLOSED"}}},
        {Tx::txtFCDelayStat, "Fast Cycle", {{Op::optFCOff, "OFF"}, {Op::optFCOn, "ON"}}},
        {Tx::txtPresEngUnits,
         "Pressure - Engineering Units",
         {{Op::optPresPSI, "PSI"}, {Op::optPresKPA, "kPa"}}},
        {Tx::txtFlowEngUnits, "Flow - Engineering Units", {{Op::optFlowCCM, "CCM"}, {Op::optFlowLPM, "LPM"}}},
        {Tx::txtErrFlash, "Error Display Flash", {{Op::optErrFlashOff, "OFF"}, {Op::optErrFlashOn, "ON"}}},
        {Tx::txtRTCPrompt,
         "Real Time Clock Prompt",
         {{Op::optRTCPromptOFF, "OFF"}, {Op::optRTCPromptON, "ON"}}},
        {Tx::txtInitFlowChk, "Initial Flow Check", {{Op::optIFCOff, "OFF"}, {Op::optIFCOn, "ON"}}},
        {Tx::txtTempComp, "Temperature Compensation", {{Op::optTCOff, "OFF"}, {Op::optTCOn, "ON"}}},
        {Tx::txtTimeBase, "Time Base", {{Op::optTBSlow, "1 SEC"}, {Op::optTBFast, "0.1 SEC"}}},
        {Tx::txtZeroSel,
         "Zero Selection",
         {{Op::optZSCal, "CAL"}, {Op::optZSStab, "STAB"}, {Op::optZSOffset, "OFFSET"}}},
    };
    const paramset::EditorControls& ed = f().editor();
    std::size_t buttons = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(frameCaption(ed[c.box]), c.caption) << paramset::nameOf(c.box);
        EXPECT_EQ(tabOf(f(), ed[c.box]), paramset::rowOf(c.box).set == paramset::Set::System ? 0 : 1)
            << paramset::nameOf(c.box);
        for (const auto& [option, word] : c.options) {
            ++buttons;
            EXPECT_EQ(ed[option].Caption(), word) << paramset::nameOf(option);
            EXPECT_EQ(frameCaption(ed[option]), c.caption) << paramset::nameOf(option);
            ed[option].setValue(true);
            EXPECT_EQ(ed[c.box].Text(), word) << paramset::nameOf(option);
            // Selecting one deselects the others of its frame only.
            for (const auto& [other, unused] : c.options)
                EXPECT_EQ(ed[other].Value(), other == option) << paramset::nameOf(other);
        }
    }
    EXPECT_EQ(buttons, 31u);
    EXPECT_TRUE(f().optEPSOn.Value()); // the last choice of the first frame stays
}

TEST_F(KestrelTest, ZeroSelectionHasItsThirdButtonOnASecondRow) {
    const QRect cal = f().optZSCal.widget()->geometry();
    const QRect stab = f().optZSStab.widget()->geometry();
    const QRect offset = f().optZSOffset.widget()->geometry();
    EXPECT_EQ(stab.top(), cal.top());
    EXPECT_GT(stab.left(), cal.right());
    EXPECT_EQ(offset.left(), cal.left());
    EXPECT_GT(offset.top(), cal.bottom());
    // The taller frame shows the whole second row.
    EXPECT_LE(offset.bottom(), f().optZSOffset.widget()->parentWidget()->height());
}

TEST_F(KestrelTest, OtherBoxesAsDesigned) {
    // The clock and the customer code stand in frames of their own; the option code and its
    // displays in the frame "Options", each named by the label at its left.
    EXPECT_EQ(frameCaption(f().txtTime), "Time");
    EXPECT_EQ(frameCaption(f().cmdTime), "Time");
    EXPECT_EQ(frameCaption(f().txtCustCode), "Customer Code");
    EXPECT_EQ(frameCaption(f().Label7), "Customer Code");
    EXPECT_EQ(f().Label7.Caption(), "Range: 0 to 999999");
    const std::pair<platform::TextBox*, const char*> displays[] = {{&f().txtOptionCode, "Option Code"},
                                                                   {&f().txtDateCode, "Date"},
                                                                   {&f().txtModel, "Model"},
                                                                   {&f().txtOptTempComp, "Temp Compensation"},
                                                                   {&f().txtRefFailure, "Reference Failure"},
                                                                   {&f().txtOptSysZero, "System Zero"},
                                                                   {&f().txtCCooler, "Cross Cooler Test"},
                                                                   {&f().txtBlock, "Block Test"}};
    int lastTop = -1;
    for (auto [box, label] : displays) {
        EXPECT_EQ(frameCaption(*box), "Options") << label;
        EXPECT_EQ(box->accessibleName(), label);
        EXPECT_TRUE(box->ReadOnly()) << label;
        // From the top in this order.
        EXPECT_GT(box->widget()->y(), lastTop) << label;
        lastTop = box->widget()->y();
    }
    EXPECT_TRUE(f().txtTime.ReadOnly());
    EXPECT_FALSE(f().txtCustCode.ReadOnly());
    EXPECT_EQ(f().SSTab1.TabCaption(0), "System Parameters");
    EXPECT_EQ(f().SSTab1.TabCaption(1), "Part Parameters");
    EXPECT_EQ(f().lblCalibration.Caption(), "Calibration Parameters");
    EXPECT_EQ(f().lblSelectPart.Caption(), "Select Part");
    EXPECT_EQ(f().cmdSDUpload.Caption(), "Upload From QM 5275");
    EXPECT_EQ(f().cmdSDDnLoad.Caption(), "Download To QM 5275");
    EXPECT_EQ(f().cmdPartUpload.Caption(), "Upload From QM 5275");
    EXPECT_EQ(f().cmdPartDnload.Caption(), "Download To QM 5275");
    // The buttons stand on their tabs.
    EXPECT_EQ(f().cmdSDUpload.widget()->parentWidget(), f().SSTab1.page(0));
    EXPECT_EQ(f().cmdSDDnLoad.widget()->parentWidget(), f().SSTab1.page(0));
    EXPECT_EQ(f().cmdPartUpload.widget()->parentWidget(), f().SSTab1.page(1));
    EXPECT_EQ(f().cmdPartDnload.widget()->parentWidget(), f().SSTab1.page(1));
    EXPECT_EQ(f().cmbParts.widget()->parentWidget(), f().SSTab1.page(1));
    // The part selector stands under its label, above the part frames.
    const QRect label = f().lblSelectPart.widget()->geometry();
    const QRect selector = f().cmbParts.widget()->geometry();
    EXPECT_GE(selector.top(), label.bottom());
    EXPECT_LT(selector.left(), label.right());
    EXPECT_GT(selector.right(), label.left());
    EXPECT_LT(selector.bottom(), frameOf(f().txtCompPos)->geometry().top());
}

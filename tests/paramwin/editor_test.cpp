/*
 * Drives the parameter editor's controls directly and checks what their handlers do to the text
 * boxes, to other bars and to the model m. A bar holds an integer; moving it renders a scaled
 * text, and a change of text can in turn update the number of decimals, the Comp bounds or a
 * dependent bar. The scale comes from state set earlier (decimals, time base, regional locale,
 * instrument version), so the order of calls within a test matters. Expected values are traced
 * from bar integers: 125 at one flow decimal reads "12.5".
 */
#include "fixture.h"
#include "paramset/clock.h"
#include "paramset/paramfile.h"
#include "paramset/settings.h"

#include <QLineEdit>

#include <QTest>
#include <ctime>

using namespace paramwin_test;

namespace {
// Flow zero 490, flow factor 25.7, temperature factor t, one flow decimal, by the controls.
void setUpLimits(paramwin::Form1& f, int tempFactorTenths) {
    // One decimal puts the largest flow at 99.9. It is set ahead of the factors, so the bounds
    // computed from their changes start from that value.
    f.scrFlowNumDecimals.setValue(10);
    f.scrFlowZero.setValue(490);
    f.scrFlowFactor.setValue(257);
    // The text must change for its handler to run, also for a factor of 0.
    f.scrTempFactor.setValue(tempFactorTenths + 1);
    f.scrTempFactor.setValue(tempFactorTenths);
}
} // namespace

// The delay bars count tenths and show 0 as "OFF", so 1 gives "0.1" and 999 gives "99.9". The
// RS232 bar also counts in tens but shows whole numbers: 25 gives "2". Offset and serial number
// are shown unscaled.
TEST_F(KestrelTest, ScrollBarsRenderTheirRules) {
    f().scrDrnVlvDelay.setValue(1);
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "0.1");
    f().scrDrnVlvDelay.setValue(0);
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "OFF");
    f().scrLCDDelay.setValue(999);
    EXPECT_EQ(f().txtLCDDelay.Text(), "99.9");
    f().scrRS232.setValue(25);
    EXPECT_EQ(f().txtRS232.Text(), "2");
    f().scrCalOffset.setValue(-500);
    EXPECT_EQ(f().txtCalOffset.Text(), "-500");
    f().scrFlowFactor.setValue(9999);
    EXPECT_EQ(f().txtFlowFactor.Text(), "999.9");
    f().scrTempFactor.setValue(200);
    EXPECT_EQ(f().txtTempFactor.Text(), "20");
    f().scrSerial.setValue(10000);
    EXPECT_EQ(f().txtSerial.Text(), "10000");
    // Flow and pressure by their decimals at the moment they render.
    f().scrFlowNumDecimals.setValue(20);
    // The bar's 20 stands for two decimals. The next flow texts are scaled by this number: 5
    // becomes "0.05" and 100 becomes "1", without trailing zeros. A flow of 0 reads "0" here, not
    // "OFF" as a delay does.
    EXPECT_EQ(m.FlowNumDecimals, 2);
    f().scrCalLeak.setValue(5);
    EXPECT_EQ(f().txtCalLeak.Text(), "0.05");
    f().scrCalLeak.setValue(100);
    EXPECT_EQ(f().txtCalLeak.Text(), "1");
    f().scrCalLeak.setValue(0);
    EXPECT_EQ(f().txtCalLeak.Text(), "0");
    f().scrPresNumDecimals.setValue(10);
    f().scrFFPres.setValue(999);
    EXPECT_EQ(f().txtFFPres.Text(), "99.9");
    // A change of decimals does not re-render what is shown.
    f().scrFlowNumDecimals.setValue(0);
    EXPECT_EQ(f().txtCalLeak.Text(), "0");
    f().scrCalLeak.setValue(7);
    EXPECT_EQ(f().txtCalLeak.Text(), "7");
}

// The rendered texts take the decimal separator of the regional locale, both for flows scaled by
// their decimals and for delays in tenths.
TEST_F(KestrelTest, RegionalCommaInTheRenderedTexts) {
    platform::setRegionalLocale(QLocale(QLocale::German));
    f().scrFlowNumDecimals.setValue(10);
    f().scrLeakLimit.setValue(125);
    EXPECT_EQ(f().txtLeakLimit.Text(), "12,5");
    f().scrGPRDelay.setValue(25);
    EXPECT_EQ(f().txtGPRDelay.Text(), "2,5");
}

// An option button has no text of its own in a file or record here: its handler writes the chosen
// word into the text box of its parameter, and that word is what is checked.
TEST_F(KestrelTest, OptionButtonsWriteTheirWords) {
    const std::pair<platform::OptionButton*, const char*> cases[] = {
        {&f().optDVNClosed, "N CLOSED"}, {&f().optPresKPA, "kPa"}, {&f().optRTCPromptOFF, "OFF"},
        {&f().optZSOffset, "OFFSET"},    {&f().optZSCal, "CAL"},   {&f().optODYes, "YES"},
        {&f().optFVClosed, "CLOSED"},    {&f().optFlowLPM, "LPM"}, {&f().optIFCOn, "ON"}};
    // The catalogue names options by identifier, so the row of a button is found by comparing the
    // address of the control behind each identifier with the button pressed. The row's box then
    // says where the word must appear.
    for (auto [opt, word] : cases) {
        opt->setValue(true);
        const paramset::ParameterRow* row = nullptr;
        for (const paramset::ParameterRow& r : paramset::ParameterCatalogue())
            for (const paramset::Choice& c : r.choices)
                if (&f().editor()[c.option] == opt) row = &r;
        // Stops here if no catalogue row offers this button, since row is dereferenced next.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(f().editor()[row->box].Text(), word);
    }
    EXPECT_EQ(f().txtDrnVlv.Text(), "N CLOSED");
    EXPECT_EQ(f().txtPresEngUnits.Text(), "kPa");
    EXPECT_EQ(f().txtRTCPrompt.Text(), "OFF");
    // Two cases share this box: "OFFSET" was written first and "CAL" replaced it. Choosing the
    // second button also released the first.
    EXPECT_EQ(f().txtZeroSel.Text(), "CAL");
    EXPECT_FALSE(f().optZSOffset.Value());
    EXPECT_EQ(f().txtOpenDrn.Text(), "YES");
    EXPECT_EQ(f().txtHFFillVlv.Text(), "CLOSED");
    EXPECT_EQ(f().txtFlowEngUnits.Text(), "LPM");
    EXPECT_EQ(f().txtInitFlowChk.Text(), "ON");
    // A user's click runs the same handler.
    QTest::mouseClick(f().optEPSOn.widget(), Qt::LeftButton);
    EXPECT_EQ(f().txtEPS.Text(), "ON");
}

// Switching the time base leaves the bars' integers alone where they still fit and renders them
// anew: 50 reads "5" in tenths and "50" in whole seconds. The bars are set first, while no base is
// chosen.
TEST_F(KestrelTest, TimeBaseSwitch) {
    f().scrFillTime.setValue(50);
    f().scrCompTime.setValue(15);
    f().scrFCDelay.setValue(5);
    f().scrInitTime.setValue(30);
    f().scrBlkTime.setValue(3);
    // Blank time base: tenths.
    EXPECT_EQ(f().txtFillTime.Text(), "5");
    EXPECT_EQ(f().txtBlkTime.Text(), "0.3");
    // No data format yet: only "V7.3" re-renders the Initial Flow Check time.
    f().optTBSlow.setValue(true);
    EXPECT_EQ(f().txtInitTime.Text(), "3");
    paramset::SetInstrumentVersion("V7.0", m, f().editor());
    f().optTBSlow.setValue(true);
    EXPECT_EQ(f().txtTimeBase.Text(), "1 SEC");
    // With whole seconds the block time bar starts at 1, so its 3 stays valid.
    EXPECT_EQ(f().scrBlkTime.Min(), 1);
    EXPECT_EQ(f().scrBlkTime.Value(), 3);
    EXPECT_EQ(f().txtFillTime.Text(), "50");
    EXPECT_EQ(f().txtCompTime.Text(), "15");
    EXPECT_EQ(f().txtReadTime.Text(), "50");
    EXPECT_EQ(f().txtStabTime.Text(), "50");
    EXPECT_EQ(f().txtBlkTime.Text(), "3");
    EXPECT_EQ(f().txtCCTime.Text(), "0");
    EXPECT_EQ(f().txtFCDelay.Text(), "5");
    EXPECT_EQ(f().txtInitTime.Text(), "3"); // V7.0: its old rendering stays
    f().optTBFast.setValue(true);
    EXPECT_EQ(f().txtTimeBase.Text(), "0.1 SEC");
    // With tenths the lowest block time is 8. The bar stood at 3, so raising the minimum pulls it
    // up to 8, and the text follows as "0.8".
    EXPECT_EQ(f().scrBlkTime.Min(), 8);
    EXPECT_EQ(f().scrBlkTime.Value(), 8);
    EXPECT_EQ(f().txtBlkTime.Text(), "0.8");
    // The bar still holds 5, yet in tenths that reads "OFF", while 15 further down reads "1.5". In
    // whole seconds 1 is already shown as a number and 0 is "OFF".
    EXPECT_EQ(f().txtFCDelay.Text(), "OFF");
    EXPECT_EQ(f().txtFillTime.Text(), "5");
    paramset::SetInstrumentVersion("V7.3", m, f().editor());
    f().optTBSlow.setValue(true);
    // Under V7.3 the switch does render this time again: the bar's 30, shown as "3" until now,
    // becomes "30".
    EXPECT_EQ(f().txtInitTime.Text(), "30");
    f().scrFCDelay.setValue(0);
    EXPECT_EQ(f().txtFCDelay.Text(), "OFF");
    f().scrFCDelay.setValue(1);
    EXPECT_EQ(f().txtFCDelay.Text(), "1");
    f().optTBFast.setValue(true);
    EXPECT_EQ(f().txtFCDelay.Text(), "OFF");
    f().scrFCDelay.setValue(15);
    EXPECT_EQ(f().txtFCDelay.Text(), "1.5");
}

// A move of either decimals bar takes the part tab away, because part values were rendered with
// the former scale. The tab is enabled again by hand before each step, so that each move is seen
// to disable it by itself.
TEST_F(KestrelTest, DecimalsBarsMakeThePartTabUnavailable) {
    f().SSTab1.setTabEnabled(1, true);
    f().scrFlowNumDecimals.setValue(19);
    // The tens are counted and the rest is dropped: 19 gives "1", not "2".
    EXPECT_EQ(f().txtFlowNumDecimals.Text(), "1");
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    f().SSTab1.setTabEnabled(1, true);
    f().scrFlowNumDecimals.setValue(15); // the text stays 1, the tab still goes
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    f().SSTab1.setTabEnabled(1, true);
    f().scrPresNumDecimals.setValue(20);
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    EXPECT_EQ(m.PresNumDecimals, 2);
    f().SSTab1.setTabEnabled(1, true);
    f().scrRS232.setValue(30);
    // A bar that does not set decimals leaves the tab alone.
    EXPECT_TRUE(f().SSTab1.TabEnabled(1));
}

// The model follows the text box itself, not only the bar. With 0, 1 and 2 decimals the largest
// flow is 999, 99.9 and 9.99.
TEST_F(KestrelTest, NumbersOfDecimalsFromTheirTexts) {
    f().txtFlowNumDecimals.setText("1");
    EXPECT_EQ(m.FlowNumDecimals, 1);
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 99.9f);
    f().txtFlowNumDecimals.setText("5");
    EXPECT_EQ(m.FlowNumDecimals, 5);
    // A count of 5 is stored, but the largest flow keeps the value that belonged to 1.
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 99.9f);
    f().txtFlowNumDecimals.setText("");
    // A blank text counts as 0 decimals, unlike a word, which is ignored.
    EXPECT_EQ(m.FlowNumDecimals, 0);
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 999.0f);
    // A text that is no number keeps the earlier values.
    f().txtFlowNumDecimals.setText("2");
    f().txtFlowNumDecimals.setText("two");
    EXPECT_EQ(m.FlowNumDecimals, 2);
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 9.99f);
    f().txtPresNumDecimals.setText("1");
    f().txtPresNumDecimals.setText("x");
    EXPECT_EQ(m.PresNumDecimals, 1);
}

TEST_F(KestrelTest, SetTimeWritesThePcClock) {
    // The shown time has no seconds, and the minute may turn while the button is handled. The
    // clock is therefore read on both sides of the press and either text is accepted.
    std::time_t before = std::time(nullptr);
    f().cmdTime.press();
    std::time_t after = std::time(nullptr);
    // The tm structure counts years from 1900 and months from 0, hence the two additions.
    auto text = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        return paramset::ClockText(
            {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min});
    };
    const std::string shown = f().txtTime.Text();
    EXPECT_TRUE(shown == text(before) || shown == text(after)) << shown;
    // A text such as "Feb 21,2007 17:05" has 17 characters, with the comma at index 6.
    EXPECT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[6], ',');
    // The time comes from the PC, so the serial port was not needed and stays closed.
    EXPECT_FALSE(f().MSComm1.PortOpen());
}

// The bounds are flows, while the bars step in tenths, so a bound is rounded to the nearest step
// when a value is pulled back to it: 30.350195 becomes 304 on the bar.
TEST_F(KestrelTest, CompLimitsThroughTheControls) {
    setUpLimits(f(), 0);
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 99.9f);
    EXPECT_FLOAT_EQ(m.CompPosMax, 99.9f);
    EXPECT_FLOAT_EQ(m.CompNegMax, 30.350195f);
    // Comp Neg moved to 35: back to 30.4.
    f().scrCompNeg.setValue(350);
    EXPECT_EQ(f().scrCompNeg.Value(), 304);
    EXPECT_EQ(f().txtCompNeg.Text(), "30.4");
    // Comp Pos at 99.9 stays: equal is allowed.
    f().scrCompPos.setValue(999);
    EXPECT_EQ(f().scrCompPos.Value(), 999);
    EXPECT_EQ(f().txtCompPos.Text(), "99.9");
    // A temperature factor of 2.5 tightens both bounds and pulls the values in.
    f().scrTempFactor.setValue(25);
    // The factor divides both bounds: 99.9 / 2.5 = 39.96 and 30.350195 / 2.5 = 12.140078. Rounded
    // to the bar's steps they give 400 and 121. With a factor of 0 the bounds were undivided.
    EXPECT_FLOAT_EQ(m.CompPosMax, 39.96f);
    EXPECT_FLOAT_EQ(m.CompNegMax, 12.140078f);
    EXPECT_EQ(f().scrCompPos.Value(), 400);
    EXPECT_EQ(f().txtCompPos.Text(), "40");
    EXPECT_EQ(f().scrCompNeg.Value(), 121);
    EXPECT_EQ(f().txtCompNeg.Text(), "12.1");
}

// A new flow zero computes the bound again and checks the value already set. At 490 a Comp Neg of
// 10.0 lies below 30.35; at 50 nothing above 0 is allowed.
TEST_F(KestrelTest, SmallFlowZeroSetsCompNegToZero) {
    setUpLimits(f(), 0);
    f().scrCompNeg.setValue(100);
    f().scrFlowZero.setValue(50);
    EXPECT_EQ(f().scrCompNeg.Value(), 0);
    EXPECT_EQ(f().txtCompNeg.Text(), "0");
}

TEST_F(KestrelTest, BlankingKeepsTheLimitsAndShowsCompValuesAboveTheirBound) {
    setUpLimits(f(), 0);
    f().scrCompPos.setValue(500);
    // Kept to show that blanking leaves the bound as computed before.
    const float posMax = m.CompPosMax;
    // Blank flow zero: nothing computed, the values stay.
    f().txtFlowZero.setText("");
    EXPECT_FLOAT_EQ(m.CompPosMax, posMax);
    EXPECT_EQ(f().scrCompPos.Value(), 500);
    // With flow zero blank a factor's change computes nothing and checks nothing.
    m.CompPosMax = 30;
    // The bound of 30 was put into the model by hand so that a check would show: had one run, the
    // bar would have dropped from 500 to 300.
    f().txtFlowFactor.setText("");
    EXPECT_EQ(f().scrCompPos.Value(), 500);
    // A later bound of 30 with the value still at 50 writes the box again after blanking.
    m.CompPosMax = 30;
    // The check reads the bar, not the blank text: 500 means 50.0, which is above 30, so the bar
    // goes to 300 and writes "30" into the box just blanked.
    f().txtCompPos.setText("");
    EXPECT_EQ(f().scrCompPos.Value(), 300);
    EXPECT_EQ(f().txtCompPos.Text(), "30");
}

// Factor and zero texts that give no usable bound must leave both earlier bounds in place, here
// 39.96 and 12.14 from the temperature factor of 2.5.
TEST_F(KestrelTest, CompLimitsNeverEndTheProgram) {
    setUpLimits(f(), 25);
    const float pos = m.CompPosMax, neg = m.CompNegMax;
    for (const char* zero : {"abc", "40000", "-20000", "16484"}) {
        f().txtFlowZero.setText(zero);
        EXPECT_FLOAT_EQ(m.CompPosMax, pos) << zero;
        EXPECT_FLOAT_EQ(m.CompNegMax, neg) << zero;
    }
    f().scrFlowZero.setValue(490);
    // A flow factor of 0 yields no new bound either.
    f().txtFlowFactor.setText("0");
    EXPECT_FLOAT_EQ(m.CompPosMax, pos);
    f().txtFlowFactor.setText("25.7");
    f().txtTempFactor.setText("warm");
    EXPECT_FLOAT_EQ(m.CompNegMax, neg);
}

TEST_F(KestrelTest, GrossLimitFollowsTheLeakLimit) {
    f().scrFlowNumDecimals.setValue(10);
    f().scrGrossLimit.setValue(110);
    f().scrLeakLimit.setValue(100);
    EXPECT_EQ(f().txtGrossLimit.Text(), "11");
    f().scrLeakLimit.setValue(125);
    EXPECT_EQ(f().txtGrossLimit.Text(), "12.5");
    EXPECT_EQ(f().scrGrossLimit.Value(), 125);
    // Gross moved below the leak limit returns to it.
    f().scrGrossLimit.setValue(90);
    EXPECT_EQ(f().txtGrossLimit.Text(), "12.5");
    EXPECT_EQ(f().scrGrossLimit.Value(), 125);
    // A leak limit written while the gross limit is blank changes nothing.
    f().txtGrossLimit.setText("");
    f().txtLeakLimit.setText("13");
    EXPECT_EQ(f().txtGrossLimit.Text(), "");
    // Beyond the gross bar's range the text follows and the bar stays.
    f().txtGrossLimit.setText("1");
    // Remembered because the text below, 150, would need 1500 on a bar that counts tenths.
    const int bar = f().scrGrossLimit.Value();
    f().txtLeakLimit.setText("150");
    EXPECT_EQ(f().txtGrossLimit.Text(), "150");
    EXPECT_EQ(f().scrGrossLimit.Value(), bar);
    // The leak limit's text goes over as it stands, then the bar's new value renders its own text.
    f().scrLeakLimit.setValue(100);
    f().scrGrossLimit.setValue(110);
    ASSERT_EQ(f().txtGrossLimit.Text(), "11");
    f().txtLeakLimit.setText("12.50");
    EXPECT_EQ(f().scrGrossLimit.Value(), 125);
    EXPECT_EQ(f().txtGrossLimit.Text(), "12.5");
}

// Keys go to the Qt widget itself, as a user's typing would. The field's tab is enabled and
// selected and the window shown beforehand.
TEST_F(KestrelTest, CustomerCodeAcceptsShortNumbersOnly) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(f().txtCustCode.widget());
    ASSERT_NE(edit, nullptr);
    f().SSTab1.setTabEnabled(1, true);
    f().SSTab1.setTab(1);
    f().Show();
    QTest::keyClicks(edit, "123456");
    EXPECT_EQ(f().txtCustCode.Text(), "123456");
    QTest::keyClicks(edit, "7");
    // A seventh digit is not just refused: the whole field is blanked. A letter does the same, so
    // "42" afterwards starts from an empty field.
    EXPECT_EQ(f().txtCustCode.Text(), "");
    QTest::keyClicks(edit, "12a");
    EXPECT_EQ(f().txtCustCode.Text(), "");
    QTest::keyClicks(edit, "42");
    EXPECT_EQ(f().txtCustCode.Text(), "42");
}

TEST_F(KestrelTest, TypedTextsStandUntilTheBarMoves) {
    f().SSTab1.setTabEnabled(1, true);
    f().SSTab1.setTab(1);
    f().Show();
    QLineEdit* edit = qobject_cast<QLineEdit*>(f().txtPresHiLim.widget());
    QTest::keyClicks(edit, "abc");
    // No check rejects the word while it is typed. The bar's next move simply writes its own text
    // over it.
    EXPECT_EQ(f().txtPresHiLim.Text(), "abc");
    f().scrPresHiLim.setValue(12);
    EXPECT_EQ(f().txtPresHiLim.Text(), "12");
}

TEST_F(KestrelTest, BlankingTheSystemTextsResetsTheDecimals) {
    f().scrFlowNumDecimals.setValue(20);
    f().scrPresNumDecimals.setValue(10);
    selectPart("05");
    paramset::ClearSysParams(f().editor());
    // Blanking the texts runs their change handlers, which read a blank as 0 decimals. Flow values
    // are then scaled as whole numbers, up to 999.
    EXPECT_EQ(m.FlowNumDecimals, 0);
    EXPECT_EQ(m.PresNumDecimals, 0);
    EXPECT_FLOAT_EQ(m.FlowMaxValue, 999.0f);
    paramset::ClearPartParams(f().editor());
    // The chosen part number survives the blanking of the part's values.
    EXPECT_EQ(f().cmbParts.Text(), "05");
    // The bars keep their values; only the texts are blank.
    EXPECT_EQ(f().scrFlowNumDecimals.Value(), 20);
    EXPECT_EQ(f().txtFlowNumDecimals.Text(), "");
}

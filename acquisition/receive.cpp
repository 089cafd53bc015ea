// The receive path: the serial control's event, the status packet parser and
// the test-start and read-start scaling.
#include "acquisition/leak_main_form.h"
#include "acquisition/module.h"
#include "acquisition/scaling.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/failure.h"
#include "platform/numbers.h"

namespace acquisition {

using platform::leniently;
using platform::numberText;
using platform::passOver;

namespace {
// For fields where text that is no number must fail instead of counting as a lenient value; the
// failure is caught by a surrounding passOver, which leaves the box or default as it was.
double strict(const std::string& text) {
    return platform::strictly(text, '.');
}
} // namespace

// Each event parses the previous chunk joined to the new one, so a packet split across two events
// can still be found whole.
void LeakMainForm::MSComm1_OnComm() {
    if (MSComm1.CommEvent() == platform::CommControl::kPortLost) {
        if (acquiring_)
            acquisitionEndedBySelf("Comm Port " + std::to_string(MSComm1.CommPort()) + " (" +
                                   platform::CommControl::deviceFor(MSComm1.CommPort()) +
                                   ") was lost: " + MSComm1.lastError());
        return;
    }
    // With the port closed the new chunk is empty, and the previous one is parsed alone.
    LastChunk = MSComm1.PortOpen() ? MSComm1.Input() : std::string();
    Parse(PrevChunk + LastChunk);
    SerialForm& d = s_.serialForm();
    d.showReceived(LastChunk + PrevChunk);
    d.Text2.setText(numberText(leniently(d.Text2.Text()) + 1, '.'));
    // Moved on only after Parse and showReceived, which both need the older chunk.
    PrevChunk = LastChunk;
    AcquisitionCheck();
}

void LeakMainForm::Parse(const std::string& buf) {
    // Until the count reaches 2 a call decodes nothing and sets StartTime again, so StartTime ends
    // as the time of the last chunk skipped here.
    if (ChunkCount < 2) {
        ++ChunkCount;
        StartTime = s_.now();
        return;
    }
    // Positions count line characters, not the bytes of the program's text.
    const std::string line = lineCharacters(buf);
    auto found = findStx(line);
    if (!found) return;
    const std::size_t p = *found;
    // A cut packet adds no sample and leaves the boxes as they are.
    if (!wholePacketAt(line, p)) return;
    // The fields go into the session's shared packet, where CalibrateData and the scaling routines
    // find them, so the cutting comes before those calls.
    StatusFields& f = s_.pkt;
    f.VersionCode = cutField(line, p, packet::VersionCode);
    f.PktPartNumber = cutField(line, p, packet::PktPartNumber);
    f.PktPressReference = cutField(line, p, packet::PktPressReference);
    f.TimeBaseCode = cutField(line, p, packet::TimeBaseCode);
    f.ZeroTimeCount = cutField(line, p, packet::ZeroTimeCount);
    f.FillTimeCount = cutField(line, p, packet::FillTimeCount);
    f.StabTimeCount = cutField(line, p, packet::StabTimeCount);
    f.ReadTimeCount = cutField(line, p, packet::ReadTimeCount);
    f.PktMaxSlope = cutField(line, p, packet::PktMaxSlope);
    f.PktMinFlow = cutField(line, p, packet::PktMinFlow);
    f.PktTCFactor = cutField(line, p, packet::PktTCFactor);
    f.PktLeakLimit = cutField(line, p, packet::PktLeakLimit);
    f.PktCalLeak = cutField(line, p, packet::PktCalLeak);
    f.PktPressureTol = cutField(line, p, packet::PktPressureTol);
    f.ZeroSelectCode = cutField(line, p, packet::ZeroSelectCode);
    f.PktFlowZero = cutField(line, p, packet::PktFlowZero);
    f.PktFlowSlopeLim = cutField(line, p, packet::PktFlowSlopeLim);
    f.PktFlowNegLimit = cutField(line, p, packet::PktFlowNegLimit);

    QM5275SetUp& u = s_.setUp();
    // The code carries two implied decimals: "406" shows as 4.06. Each box has its own passOver,
    // so one bad field does not stop the others.
    passOver([&] { u.Version.setText(numberText(strict(f.VersionCode) / 100, '.')); });
    passOver([&] { u.PartNumber.setText(f.PktPartNumber); });
    passOver([&] { u.PressReference.setText(f.PktPressReference); });
    passOver([&] { u.FlowZero.setText(f.PktFlowZero); });
    // Time base; a code that is no number counts as 0.1 s.
    passOver([&] {
        // A code that is a number other than 1 or 2 leaves the box at its earlier text.
        double code = 2;
        passOver([&] { code = strict(f.TimeBaseCode); });
        if (code == 2)
            u.TimeBase.setText("0.1");
        else if (code == 1)
            u.TimeBase.setText("1");
    });
    // The times are counts multiplied by the TimeBase box, so that box must be set first: "050" at
    // 0.1 gives 5.
    passOver(
        [&] { u.FillTime.setText(numberText(strict(f.FillTimeCount) * leniently(u.TimeBase.Text()), '.')); });
    passOver(
        [&] { u.StabTime.setText(numberText(strict(f.StabTimeCount) * leniently(u.TimeBase.Text()), '.')); });
    passOver(
        [&] { u.ReadTime.setText(numberText(strict(f.ReadTimeCount) * leniently(u.TimeBase.Text()), '.')); });
    passOver([&] { u.LeakLimit.setText(f.PktLeakLimit); });
    passOver([&] { u.CalLeak.setText(f.PktCalLeak); });
    passOver([&] { u.PressureTol.setText(f.PktPressureTol); });
    passOver([&] { u.FlowSlopeLim.setText(f.PktFlowSlopeLim); });
    passOver([&] { u.FlowNegLimit.setText(f.PktFlowNegLimit); });
    // The newer firmware; a zero time that is no number takes this branch.
    bool newer = true;
    // A count of "000" selects the older layout whatever the version; the version is compared only
    // when the count is above 0.
    passOver([&] { newer = strict(f.ZeroTimeCount) > 0 && versionAtLeast40(f.VersionCode); });
    if (newer) {
        for (platform::Control* c : std::initializer_list<platform::Control*>{
                 &u.MinFlow, &u.MaxSlope, &u.ZeroTime, &u.TCFactor, &u.Text4, &u.Text5, &u.Text9, &u.Text14})
            c->setVisible(true);
        passOver([&] { u.MinFlow.setText(f.PktMinFlow); });
        passOver([&] { u.MaxSlope.setText(f.PktMaxSlope); });
        passOver([&] {
            u.ZeroTime.setText(numberText(strict(f.ZeroTimeCount) * leniently(u.TimeBase.Text()), '.'));
        });
        passOver([&] { u.TCFactor.setText(f.PktTCFactor); });
    } else {
        // The boxes are hidden but keep their last text.
        for (platform::Control* c : std::initializer_list<platform::Control*>{
                 &u.Text4, &u.Text5, &u.Text9, &u.Text14, &u.MinFlow, &u.MaxSlope, &u.ZeroTime, &u.TCFactor})
            c->setVisible(false);
    }
    f.ModeCode = cutField(line, p, packet::ModeCode);
    f.TestStatus = cutField(line, p, packet::TestStatus);
    f.CompletionCode = cutField(line, p, packet::CompletionCode);
    // Kept as the text of a number so that the strict reading further down accepts it even when
    // the field had trailing characters.
    f.FlowReading = lenientText(cutField(line, p, packet::FlowReading));
    f.PktFlowScale = lenientText(cutField(line, p, packet::PktFlowScale));

    StatusForm& st = s_.statusForm();
    st.Text1.setText(f.ModeCode);
    st.Text2.setText(f.TestStatus);
    st.Text3.setText(f.CompletionCode);
    st.Text5.setText(f.FlowReading);
    st.Text6.setText(f.PktFlowScale);
    s_.serialForm().FlowScaleFactor.setText(f.PktFlowScale);
    // Summed afresh in raw counts for each packet and before CalibrateData, which may divide it by
    // 10; the division therefore never builds up from packet to packet.
    s_.CycleTime = cycleTimeText(f);
    st.Text7.setText(s_.CycleTime);
    // Zero selection; a code that is no number shows CAL.
    {
        double code = 1;
        passOver([&] { code = strict(f.ZeroSelectCode); });
        if (code == 1)
            st.Text16.setText("CAL");
        else if (code == 2)
            st.Text16.setText("STAB");
    }
    // A failure in the calibration does not keep the sample from being plotted.
    passOver([&] { CalibrateData(); });
    std::int16_t value = 0;
    if (!passOver([&] {
            double v = strict(f.FlowReading) + GetPlotBias(s_);
            value = platform::toInt16(leniently(numberText(v, '.')));
        }))
        return;
    passOver([&] { PlotHist(value); });
}

// The footer under the live chart after every packet. Making it reads the
// local time and formats the date and time, which costs more than the rest of
// the packet; it is made afresh when its boxes change and when the second it
// shows is over.
void LeakMainForm::showPlotFooter() {
    QM5275SetUp& u = s_.setUp();
    // The line breaks keep the boxes apart, so "1" with "23" and "12" with "3" give different
    // keys.
    std::string key = u.PartNumber.Text() + '\n' + u.PressReference.Text() + '\n' + u.CalLeak.Text();
    const double t = s_.now();
    // The last test catches a clock that was set back: footerNext_ is at most one second ahead
    // when it is set, so an earlier time means the footer is stale.
    if (key == footerKey_ && t < footerNext_ && t >= footerNext_ - 1) return;
    footerKey_ = std::move(key);
    const QDateTime now = s_.localNow();
    // The time at which the shown second ends: at 250 ms past the second, 0.75 s from now.
    footerNext_ = t + (1000 - now.time().msec()) / 1000.0;
    std::string footer = MakePlotFooter(s_, now);
    if (footer != PlotFooter.Caption()) showLiveFooter(footer);
}

void LeakMainForm::showLiveFooter(const std::string& footer) {
    PlotFooter.setCaption(footer);
    // The whole text of a replayed file's footer goes with it.
    if (!PlotFooter.ToolTipText().empty()) PlotFooter.setToolTipText({});
}

// Acts on the change of status between two packets, held in PrevCalStatus and TestStatus. Y to Z
// or F sets the time scale for the new cycle; S to R takes over flow scale and zero and starts the
// chart afresh. Other packets just refresh the footer.
void LeakMainForm::CalibrateData() {
    StatusFields& f = s_.pkt;
    GraphSetup& g = s_.graphSetup();
    if ((f.TestStatus == "Z" || f.TestStatus == "F") && s_.PrevCalStatus == "Y") {
        // Time base 2 counts in tenths of a second, so a sum of 210 becomes 21.
        if (strict(f.TimeBaseCode) == 2) s_.CycleTime = numberText(leniently(s_.CycleTime) / 10, '.');
        // Without a matching row the caption and the chart's sampling stay as they were, while the
        // time boxes are still set below.
        if (auto row = timeScaleFor(leniently(s_.CycleTime))) {
            g.TimeIncrement.setCaption(row->caption);
            s_.chart.PixelsPerSample = row->pixelsPerSample;
            s_.chart.SkipSamples = row->skipSamples;
        }
        SetTimeBoxes(s_, g.paperLength());
    }
    if (s_.PrevCalStatus == "S" && f.TestStatus == "R") {
        g.FlowScaleFact.setText(f.PktFlowScale);
        // Unlike the status window, which falls back to CAL, a code that is no number ends the
        // routine here, before any rescaling.
        double zs = strict(f.ZeroSelectCode);
        // Code 2 takes the flow read in this very packet as the zero, code 1 the zero the
        // instrument sent along.
        if (zs == 2)
            g.FlowZero.setText(f.FlowReading);
        else if (zs == 1)
            g.FlowZero.setText(f.PktFlowZero);
        // Follows the flow scale and zero boxes, because the scaling is read from the settings
        // windows.
        UpdateScaling(s_);
        SerialForm& d = s_.serialForm();
        d.LeakLimitCountCalculation.setText(std::to_string(GetLeakLimitCount(s_)));
        d.MaximumFlowSetUp.setText(s_.setUp().MaximumFlow.Text());
        d.LeakLimitSetUp.setText(s_.setUp().LeakLimit.Text());
        showLiveFooter(MakePlotFooter(s_));
        // A real key holds two line breaks, so an empty one never matches and showPlotFooter below
        // makes the footer anew.
        footerKey_.clear();
        ResetTrendChart(s_);
        d.Command2_Click();
    }
    showPlotFooter();
    // Stored last, since both tests above need the status of the packet before. A failure further
    // up skips this line, so the next packet is still compared with the older status.
    s_.PrevCalStatus = f.TestStatus;
}

} // namespace acquisition

/*
 * Lays out the secondary windows and answers their edits and buttons. The constructors place the
 * controls, fill in starting texts and then connect the handlers through guarded. The text boxes
 * themselves hold the settings: handlers parse them when needed, and other windows read them
 * through the shared Session. Changes of scale go from here to the session's chart state and ring
 * and to the main window's axis captions, and the setup window's command button sets off the
 * rescaling in GraphSetup and updates the serial window.
 */
#include "acquisition/settings_windows.h"

#include "acquisition/guarded.h"
#include "acquisition/leak_main_form.h"
#include "acquisition/module.h"
#include "acquisition/scaling.h"
#include "acquisition/session.h"
#include "platform/failure.h"
#include "platform/numbers.h"

namespace acquisition {

using platform::leniently;
using platform::numberText;

namespace {
void at(platform::Control& c, int x, int y, int w, int h) {
    c.movePixels(x, y, w, h);
}
// Sizes are given in pixels like the positions of the controls, but the form takes twips, so both
// sides are converted.
void sizeForm(platform::Form& f, int w, int h) {
    f.setFixedSizeTwips(w * platform::kTwipsPerPixel, h * platform::kTwipsPerPixel);
}
} // namespace

// The session owns these windows and destroys them before its other fields, so the reference stays
// valid for the life of a window.
SettingsWindow::SettingsWindow(Session& session) : session_(session) {}

// labels_ holds pointers, so a returned reference stays good when the vector grows and moves its
// elements.
platform::Label& SettingsWindow::label(QWidget* parent, const std::string& text, int x, int y, int w, int h) {
    labels_.push_back(std::make_unique<platform::Label>(parent, text));
    at(*labels_.back(), x, y, w, h);
    return *labels_.back();
}

void SettingsWindow::caption(QWidget* parent, platform::Control& box, const std::string& text, int x, int y,
                             int labelWidth, int boxWidth, int height) {
    label(parent, text, x, y, labelWidth, height);
    // The box starts 6 pixels after its label: x 10 and a label width of 300 put it at 316. The
    // height argument stretches the label alone; the box stays 22 high.
    at(box, x + labelWidth + 6, y, boxWidth, 22);
    // Ties the caption to the box for screen readers, which would otherwise see two unrelated
    // controls.
    box.setAccessibleName(text);
}

// ---------------------------------------------------------------- GraphSetup

GraphSetup::GraphSetup(Session& session) : SettingsWindow(session) {
    setCaption("Trend Recorder Scaling");
    sizeForm(*this, 520, 470);
    at(Frame1, 8, 8, 504, 190);
    at(Frame2, 8, 204, 504, 190);
    at(Frame3, 8, 400, 300, 56);
    const int lw = 300, bw = 170;
    caption(Frame1.inner(), HistPaperLength, "Paper Length (770)", 10, 22, lw, bw);
    // The box is 60 pixels narrower than its neighbours to make room for the TimeIncrement button:
    // it ends at 426, and the button runs from 432 to 486, level with the other boxes.
    caption(Frame1.inner(), SecPerDiv, "Seconds Per Division", 10, 50, lw, bw - 60);
    at(TimeIncrement, 10 + lw + 6 + bw - 54, 50, 54, 22);
    caption(Frame1.inner(), DivisionsDisplayed, "Number of Displayed Time Divisions", 10, 78, lw, bw);
    caption(Frame1.inner(), TotalTimeDisplayed, "Total Time Displayed", 10, 106, lw, bw);
    caption(Frame1.inner(), ScreenClearCountMax, "Maximum Plots Before Screen Clears ( 1 to 8)", 10, 134, lw,
            bw);
    caption(Frame2.inner(), HistMaxValue, "Maximum (100%)", 10, 22, lw, bw);
    caption(Frame2.inner(), HistMinValue, "Minimum (-20%)", 10, 50, lw, bw);
    caption(Frame2.inner(), FlowZeroYaxisValue, "Flow Zero Y Axis Value (0%)", 10, 78, lw, bw);
    caption(Frame2.inner(), FlowZero, "Flow Zero (raw counts)", 10, 106, lw, bw);
    // The shorter label and box end at 306, which leaves the place from 316 on for the Rescale
    // button in the same row.
    caption(Frame2.inner(), FlowScaleFact, "Flow Scale Factor", 10, 134, lw - 90, 80);
    at(Rescale, 10 + lw + 6, 134, bw, 24);
    at(LeakLimitCheckBox, 10, 22, 260, 24);
    at(Command1, 420, 420, 90, 30);

    HistPaperLength.setText("770");
    // Form_Load replaces this text with a computed one as soon as the session has built the
    // window.
    SecPerDiv.setText("1.6");
    ScreenClearCountMax.setText("8");
    FlowZeroYaxisValue.setText("5");
    FlowZero.setText("490");
    FlowScaleFact.setText("257");

    HistPaperLength.setToolTipText("Total Length of Virtual Chart - Only 770.5 Visible");
    SecPerDiv.setToolTipText("Number of seconds to traverse 1 X division");
    DivisionsDisplayed.setToolTipText("Total number of visible X divisions; 100 divisions in total");
    TotalTimeDisplayed.setToolTipText("Total time expired for traversing visible section of chart");
    ScreenClearCountMax.setToolTipText(
        "When chart is in triggering mode, number of plots before chart will be cleared");
    FlowZeroYaxisValue.setToolTipText(
        "When chart is in triggering mode, number of plots before chart will be cleared");
    HistMaxValue.setToolTipText("Chart maximum value");
    HistMinValue.setToolTipText("Chart minimum value");
    FlowZero.setToolTipText("Refers to data from QM5275");
    FlowScaleFact.setToolTipText("Refers to data from QM5275");
    TimeIncrement.setToolTipText("Changes the number of seconds per division");
    Rescale.setToolTipText("Click to manually rescale chart - effective when used with continous trend ");

    // The handlers are connected after the starting texts are in place, so filling the boxes above
    // runs none of them. A paper length of 770 therefore stays as written, although
    // HistPaperLength_Change would raise it.
    HistPaperLength.Change = guarded([this] { HistPaperLength_Change(); });
    ScreenClearCountMax.Change = guarded([this] { ScreenClearCountMax_Change(); });
    SecPerDiv.Change = guarded([this] { SecPerDiv_Change(); });
    TimeIncrement.Click = guarded([this] { TimeIncrement_Click(); });
    Rescale.Click = guarded([this] { Rescale_Click(); });
    Command1.Click = guarded([this] { Command1_Click(); });
}

// The box is the one place where the paper length is kept, so it is parsed anew for each use.
double GraphSetup::paperLength() const {
    return leniently(HistPaperLength.Text());
}

// Computes the time texts from the paper length and the chart state. The pixels per sample go back
// to 1 first, while the skip count is taken as the chart holds it.
void GraphSetup::Form_Load() {
    double p = paperLength();
    session_.chart.PixelsPerSample = 1;
    // The text is written with a point because SecPerDiv_Change reads it back with a point. Length
    // 770, 1 pixel per sample and no skipping give 770 / 77 x 0.1 = 1.00.
    SecPerDiv.setText(platform::fixedText(
        secPerDiv(p, session_.chart.PixelsPerSample, session_.chart.SkipSamples), 2, '.'));
    DivisionsDisplayed.setText(platform::fixedText(divisionsDisplayed(p), 0, '.'));
    // The total is the product of the two rounded texts, not of the exact values, so it agrees
    // with what the user sees: 77 divisions at 1.00 s give 77. Both boxes must be filled before
    // this line.
    TotalTimeDisplayed.setText(
        platform::fixedText(leniently(DivisionsDisplayed.Text()) * leniently(SecPerDiv.Text()), 0, '.'));
}

// Holds the length between about 770.906 (11505 / 14.924) and 1600. The test runs on every change
// of the text, so a smaller number is replaced at once: 500 becomes the lower limit.
void GraphSetup::HistPaperLength_Change() {
    double p = paperLength();
    if (p < 11505 / 14.924)
        HistPaperLength.setText(numberText(11505 / 14.924, '.'));
    else if (p > 1600)
        HistPaperLength.setText("1600");
}

// Holds the count between 1 and 8. The replacements lie inside the range themselves, so a further
// change they raise would stop here without another correction.
void GraphSetup::ScreenClearCountMax_Change() {
    double m = leniently(ScreenClearCountMax.Text());
    if (m > 8)
        ScreenClearCountMax.setText("8");
    else if (m < 1)
        ScreenClearCountMax.setText("1");
}

// Carries a new time scale to the total time and to the main window. Form_Load,
// TimeIncrement_Click and Rescale_Click set the box text and leave the axis captions to this
// handler.
void GraphSetup::SecPerDiv_Change() {
    TotalTimeDisplayed.setText(
        platform::fixedText(leniently(DivisionsDisplayed.Text()) * leniently(SecPerDiv.Text()), 1, '.'));
    // The session's main pointer starts as null; until it is set, the total in this window is all
    // there is to update.
    if (!session_.main) return;
    session_.main->NumberSecPerDiv.setCaption(SecPerDiv.Text());
    // Parsed before the loop, so an exception from a text that is no number would leave all eight
    // axis captions as they were, not half of them changed.
    double sec = platform::strictly(SecPerDiv.Text(), '.');
    // The captions stand ten divisions apart: at 1.6 seconds per division they are 0, 16, 32 and
    // so on up to 112.
    for (int i = 0; i < 8; ++i)
        session_.main->TimeAxis[i]->setCaption(numberText(sec * 10 * i, '.'));
}

// The button's caption is the position in the cycle, so nothing else has to remember it. From "X1"
// the next scale is "X2" with 2 pixels per sample, and at length 770 the seconds per division fall
// from 1.00 to 0.50.
void GraphSetup::TimeIncrement_Click() {
    TimeScale next = nextTimeIncrement(TimeIncrement.Caption());
    TimeIncrement.setCaption(next.caption);
    // The chart state is set before the text below, so whatever reacts to the new text already
    // finds the new scale in the session.
    session_.chart.PixelsPerSample = next.pixelsPerSample;
    session_.chart.SkipSamples = next.skipSamples;
    SecPerDiv.setText(
        platform::fixedText(secPerDiv(paperLength(), next.pixelsPerSample, next.skipSamples), 2, '.'));
}

// Makes the ring anew for the paper length in the box, recalculates the plot range and refreshes
// the texts that depend on it. QM5275SetUp calls this too, after a change of the full-scale flow.
void GraphSetup::Rescale_Click() {
    // Halves round to the even number: a length of 1000.5 asks for 1000 and 1001.5 for 1002.
    session_.ring.create(static_cast<int>(platform::roundHalfEven(paperLength())));
    CalcPlotRange(session_);
    // These texts come from the session's PlotMax and PlotMin, so CalcPlotRange has to run first.
    HistMaxValue.setText(std::to_string(session_.PlotMax));
    HistMinValue.setText(std::to_string(session_.PlotMin));
    // The time texts are worked out for a length of 770, whatever the box holds, so the divisions
    // come to 77.1 here.
    SecPerDiv.setText(platform::fixedText(
        secPerDiv(770, session_.chart.PixelsPerSample, session_.chart.SkipSamples), 2, '.'));
    DivisionsDisplayed.setText(platform::fixedText(divisionsDisplayed(770), 1, '.'));
    TotalTimeDisplayed.setText(
        platform::fixedText(leniently(SecPerDiv.Text()) * leniently(DivisionsDisplayed.Text()), 1, '.'));
}

// The window is hidden, not destroyed: the session keeps it, and its boxes are still read
// afterwards, for instance when a test is saved.
void GraphSetup::Command1_Click() {
    Hide();
}

// ---------------------------------------------------------------- QM5275SetUp

QM5275SetUp::QM5275SetUp(Session& session) : SettingsWindow(session) {
    setCaption("QM5275 Setup Parameters");
    sizeForm(*this, 700, 560);
    at(Frame1, 8, 8, 684, 90);
    at(Frame2, 8, 104, 684, 56);
    at(Frame3, 8, 166, 684, 340);
    caption(Frame1.inner(), MaximumFlow, "Full Scale Flow in Engineering Units", 10, 24, 300, 120);
    at(ZeroShift, 10, 54, 300, 24);
    // The frame's caption names the box; no label of its own.
    at(TestSeries, 10, 22, 120, 22);
    TestSeries.setAccessibleName(Frame2.Caption());
    struct Row {
        platform::TextBox* box;
        const char* text;
        const char* value;
    };
    // One table keeps each box with its caption and starting text, so a new setting needs one more
    // row here. FlowZero starts as the word "STAB"; the raw count of zero flow is in the box of
    // the same name in GraphSetup.
    const Row left[] = {{&PartNumber, "Part Number", "1"},
                        {&TimeBase, "Time Base (Sec)", "0.1"},
                        {&FillTime, "Fill Time (Sec)", "5"},
                        {&StabTime, "Stab Time (Sec)", "5"},
                        {&ReadTime, "Read Time (Sec)", "10.0"},
                        {&LeakLimit, "Leak Limit", "10.0"},
                        {&CalLeak, "Calibrated Leak", "10.6"},
                        {&FlowZero, "Flow Zero", "STAB"},
                        {&PressureTol, "Pressure Tolerance (%)", "20"}};
    const Row right[] = {{&FlowNegLimit, "Flow Negative Limit", "10.0"},
                         {&PressReference, "Pressure Reference", "10.0"},
                         {&FlowSlopeLim, "Flow Slope Limit", "10.0"},
                         {&Version, "Version", ""},
                         {&Pressure, "Pressure (PSI)", "8"}};
    int y = 22;
    for (const Row& r : left) {
        caption(Frame3.inner(), *r.box, r.text, 10, y, 170, 90);
        r.box->setText(r.value);
        y += 30;
    }
    // The right column starts again at the top; the nine rows on the left had taken y to 292.
    y = 22;
    for (const Row& r : right) {
        caption(Frame3.inner(), *r.box, r.text, 300, y, 280, 90);
        r.box->setText(r.value);
        y += 30;
    }
    // The four boxes of the newer firmware, each with its caption.
    struct NewRow {
        platform::Label* label;
        platform::TextBox* box;
        const char* value;
    };
    const NewRow newer[] = {{&Text4, &MinFlow, "5.0"},
                            {&Text5, &MaxSlope, "10.0"},
                            {&Text9, &ZeroTime, "1"},
                            {&Text14, &TCFactor, "0"}};
    // y is not reset, so these four rows follow the five above them, from 172 to 262, and the last
    // one is level with the last row on the left.
    for (const NewRow& r : newer) {
        at(*r.label, 300, y, 280, 22);
        // 586 is where caption() put the boxes above: 300 + 280 + 6.
        at(*r.box, 586, y, 90, 22);
        // These labels are members that bring their own captions, so the name is taken from them
        // instead of being written a second time.
        r.box->setAccessibleName(r.label->Caption());
        r.box->setText(r.value);
        y += 30;
    }
    at(CmdQM5275Setup, 500, 516, 90, 30);
    at(Command1, 600, 516, 90, 30);
    MaximumFlow.setText("10");
    TestSeries.setText("A1");

    MaximumFlow.Change = guarded([this] { MaximumFlow_Change(); });
    CmdQM5275Setup.Click = guarded([this] { CmdQM5275Setup_Click(); });
    Command1.Click = guarded([this] { Command1_Click(); });
}

// Holds the full-scale flow between 0 and 9999. Zero passes this check, but as a divisor in the
// leak-limit functions of the scaling code it makes divide throw.
void QM5275SetUp::MaximumFlow_Change() {
    double f = leniently(MaximumFlow.Text());
    if (f > 9999)
        MaximumFlow.setText("9999");
    else if (f < 0)
        MaximumFlow.setText("0");
}

// Applies the setup: y axis labels first, then the plot range, then the copy in the serial window.
// Hide comes last, so an exception in an earlier step leaves the window open.
void QM5275SetUp::CmdQM5275Setup_Click() {
    LabelYAxis(session_);
    session_.graphSetup().Rescale_Click();
    // A serial window created by this very call has already copied the flow in its Form_Load; the
    // line matters for one that was there before.
    session_.serialForm().SetUpMaximumFlow.setText(MaximumFlow.Text());
    Hide();
}

void QM5275SetUp::Command1_Click() {
    Hide();
}

// ---------------------------------------------------------------- StatusForm

StatusForm::StatusForm(Session& session) : SettingsWindow(session) {
    setCaption("QM5275 Leak Detector Status");
    sizeForm(*this, 620, 446);
    // The legends take two lines where their frame is narrow.
    at(Frame1, 8, 8, 300, 96);
    at(Frame2, 312, 8, 300, 96);
    at(Frame3, 8, 110, 604, 80);
    at(Frame4, 8, 196, 300, 56);
    // Text1, Text2, Text3 and Text16 share the position 10, 22 because each is placed within its
    // own frame.
    at(Text1, 10, 22, 60, 22);
    label(Frame1.inner(), "P = Program, R = Run, C = Calibrate", 10, 48, 280, 34);
    at(Text2, 10, 22, 60, 22);
    label(Frame2.inner(), "F = Fill, S = Stabilization, R = Read, Y = Ready", 10, 48, 280, 34);
    at(Text3, 10, 22, 60, 22);
    label(Frame3.inner(),
          "N = Normal, A = Aborted, P = Pressure Fault, Z = Zero Cal Error, S = Span Cal Error", 10, 48, 580);
    at(Text16, 10, 22, 80, 22);
    // These four boxes were placed without caption(), which gives a box its accessible name, so
    // the names are set by hand.
    Text1.setAccessibleName("MODE");
    Text2.setAccessibleName("TEST STATUS");
    Text3.setAccessibleName("COMPLETION STATUS");
    Text16.setAccessibleName("ZERO SELECTION (STAB OR CAL)");
    caption(client(), Text4, "Pressure Value (Raw Counts)", 8, 266, 420, 100);
    caption(client(), Text5, "Flow Rate (Raw Counts)", 8, 296, 420, 100);
    caption(client(), Text6, "Flow Scale Factor (Raw Counts)", 8, 326, 420, 100);
    caption(client(), Text7, "Sum of Zero + Fill + Stabilization + Read Times (Raw Counts)", 8, 356, 420,
            100);
    at(Command1, 520, 406, 90, 30);
    Command1.Click = guarded([this] { Command1_Click(); });
}

void StatusForm::Command1_Click() {
    Hide();
}

// ---------------------------------------------------------------- SerialForm

SerialForm::SerialForm(Session& session) : SettingsWindow(session) {
    setCaption("Serial Port  and Scaling Diagnostics");
    sizeForm(*this, 820, 640);
    // The box begins at 214 and is 600 wide, which nearly fills the window's 820 pixels.
    caption(client(), Text1, "Concatenated Data Packet", 8, 8, 200, 600);
    label(client(),
          "Data shown above represents current and previous event's 2  packets that have been concatenated",
          8, 34, 800);
    caption(client(), Text2, "Number of Events", 8, 58, 200, 100);
    label(client(), "Compare with actual time to determine samples per second", 320, 58, 480);
    Text2.setText("1");
    label(client(),
          "MaximumRawFlowCount = 10 *(QM5275SetUp_MaximumFlow) * (FlowScaleFactor) / 20  +  FlowZero", 8, 90,
          800);
    label(client(), "With no temperature compensation (zero time =0)", 8, 110, 800);
    label(client(),
          "MaximumRawFlowCount = 10 *(QM5275SetUp_MaximumFlow) * (FlowScaleFactor) / 20  +  FlowZero + "
          "TCF*[MaximumRawFlowCount (Beginning Zero Time) - MaximumRawFlowCount(End Zero Time)]",
          8, 130, 800, 36);
    label(client(), "With temperature compensation (zero time > 0)", 8, 166, 800);
    struct Row {
        platform::TextBox* box;
        const char* text;
    };
    // The left column shows the range calculation step by step and is filled by Command2_Click.
    // Flow Zero and the full-scale count appear twice, once for the top of the plot area and once
    // for its bottom.
    const Row example[] = {{&SetUpMaximumFlow, "QM5275SetUp_MaximumFlow"},
                           {&Text3, "Flow Zero"},
                           {&Text4, "Maximum Raw Flow Count"},
                           {&Hist1Max, "Plot Area Max Value"},
                           {&Text5, "Flow Zero"},
                           {&Text6, "Maximum Raw Flow Count"},
                           {&Text7, "Bias"},
                           {&Text8, "Flow Zero - 0.2 x (Max Raw - Flow Zero)"},
                           {&Hist1Min, "Plot Area Min Value"}};
    int y = 194;
    for (const Row& r : example) {
        caption(client(), *r.box, r.text, 8, y, 250, 100);
        y += 28;
    }
    // After nine rows of 28 pixels y is 446, so the button lies at 450 and the explanation at 484.
    // Both move down when a row is added to the table.
    at(Command2, 8, y + 4, 200, 28);
    label(client(),
          "If Plot Area Min Value calculates to -ve, then min set  to 0, and abs(-ve number) becomes bias. "
          "This bias is "
          "added to Max Raw Flow Count to generate Plot Area Max Value.",
          8, y + 38, 380, 54);
    // Of this column, Hist1Max_Leak, FlowZero_Leak and FlowZero_Leak2 are copies that the Change
    // handlers of Hist1Max and Text3 keep up to date.
    const Row readStart[] = {{&MaximumFlowSetUp, "QM5275 Maximum Flow Set Up"},
                             {&LeakLimitSetUp, "Setup Leak Limit"},
                             {&LeakLimitCountCalculation, "Leak Limit Count"},
                             {&FlowScaleFactor, "Flow Scale Factor"},
                             {&UncompensatedMaximumRawFlowCount, "UnComp Max Raw Flow Count"},
                             {&CompensatedMaximumRawFlowCount, "Comp Max Raw Flow Count"},
                             {&InitialZeroCount, "Flow Count Start of Zero"},
                             {&FinalZeroCount, "Flow Count End of Zero"},
                             {&TemperatureFactor, "Temperature Compensation Factor"},
                             {&Temperature, "Temperature Compensation Offset"},
                             {&Hist1Max_Leak, "Plot Area Max Value"},
                             {&FlowZero_Leak, "Flow Zero"},
                             {&FlowZero_Leak2, "Flow Zero"}};
    y = 194;
    for (const Row& r : readStart) {
        caption(client(), *r.box, r.text, 420, y, 260, 100);
        y += 28;
    }
    at(Command1, 720, 600, 90, 30);
    Hist1Max.Change = guarded([this] { Hist1Max_Change(); });
    Text3.Change = guarded([this] { Text3_Change(); });
    Command2.Click = guarded([this] { Command2_Click(); });
    Command1.Click = guarded([this] { Command1_Click(); });
}

// Takes the flow from the setup window, which setUp() builds now if it has not been used yet.
void SerialForm::Form_Load() {
    SetUpMaximumFlow.setText(session_.setUp().MaximumFlow.Text());
}

void SerialForm::Hist1Max_Change() {
    Hist1Max_Leak.setText(Hist1Max.Text());
}

void SerialForm::Text3_Change() {
    FlowZero_Leak.setText(Text3.Text());
    FlowZero_Leak2.setText(Text3.Text());
}

// Works the plot range through with the current settings and shows each step. For zero 100,
// full-scale count 1385 and bias 157, the top is 1542, the raw bottom 100 - 1285 x 0.2 = -157, and
// the bottom shown 0.
void SerialForm::Command2_Click() {
    SetUpMaximumFlow.setText(session_.setUp().MaximumFlow.Text());
    double z = leniently(session_.graphSetup().FlowZero.Text());
    Text3.setText(numberText(z, '.'));
    Text5.setText(numberText(z, '.'));
    // Both counts are converted before any result is shown; if one does not fit in 16 bits, the
    // failure leaves the boxes from Hist1Max on with their earlier texts.
    std::int16_t c = platform::toInt16(GetPlotBias(session_));
    std::int16_t d = platform::toInt16(GetMaxRawFlowCount(session_));
    Hist1Max.setText(std::to_string(d + c));
    Text4.setText(std::to_string(d));
    Text6.setText(std::to_string(d));
    Text7.setText(std::to_string(c));
    double min = z - (d - z) * 0.2;
    Text8.setText(numberText(min, '.'));
    // As in plotBottom, the sign is judged with the full-scale count, but a bottom that is not
    // negative is computed from the plot top. For zero 490, count 1775 and bias 0, both come to
    // 233.
    if (min < 0)
        Hist1Min.setText("0");
    else
        Hist1Min.setText(numberText(z - (platform::strictly(Hist1Max.Text(), '.') - z) * 0.2, '.'));
}

// Writes to the box only while the window is visible. For a hidden window it keeps the latest text
// alone, each new one replacing the one before, so packets cost no redrawing there.
void SerialForm::showReceived(std::string text) {
    if (isVisible()) {
        // A text still waiting is older than this one and would overwrite it at the next
        // showEvent.
        receivedWaiting_.reset();
        Text1.setText(text);
    } else {
        receivedWaiting_ = std::move(text);
    }
}

// Brings the box up to date with the text that came while the window was hidden. With nothing
// waiting the box keeps what it has, so an empty optional must not be read here.
void SerialForm::showEvent(QShowEvent* event) {
    if (receivedWaiting_) Text1.setText(*receivedWaiting_);
    receivedWaiting_.reset();
    SettingsWindow::showEvent(event);
}

void SerialForm::Command1_Click() {
    Hide();
}

// ---------------------------------------------------------------- PenColour

PenColour::PenColour(Session& session) : SettingsWindow(session) {
    setCaption("Plotting Colours");
    sizeForm(*this, 560, 330);
    static const char* names[8] = {"First", "Second", "Third",   "Fourth",
                                   "Fifth", "Sixth",  "Seventh", "Eighth"};
    // Starting colours of the eight plots, as numbers from the legend below: the first plot gets
    // 14, light yellow, and the second 0, black. They are texts because the boxes hold texts.
    static const char* design[8] = {"14", "0", "8", "9", "10", "11", "12", "13"};
    for (int i = 0; i < 8; ++i) {
        // The boxes are created here, not as plain members, because the array holds pointers; an
        // entry must be filled before caption() uses it.
        ColourSelectBoxes[i] = std::make_unique<platform::TextBox>(client());
        caption(client(), *ColourSelectBoxes[i], std::string(names[i]) + " Plot Colour", 8, 10 + i * 30, 150,
                50);
        ColourSelectBoxes[i]->setText(design[i]);
    }
    at(Frame1, 230, 8, 320, 200);
    // Each line pairs a colour with the one numbered 8 higher, so 4 red stands beside 12 light
    // red.
    static const char* legend[8] = {"0 Black       8 Gray",          "1 Blue         9 Light Blue",
                                    "2 Green      10 Light Green",   "3 Cyan        11 Light Cyan",
                                    "4 Red         12 Light Red",    "5 Magenta  13 Light Magenta",
                                    "6 Yellow      14 Light Yellow", "7 White       15 Bright White"};
    for (int i = 0; i < 8; ++i)
        label(Frame1.inner(), legend[i], 10, 20 + i * 22, 300);
    at(Frame2, 230, 214, 160, 56);
    at(plotnumbertext, 10, 22, 80, 22);
    // No caption() call names this box, so it gets its accessible name here.
    plotnumbertext.setAccessibleName("Plot Number");
    at(Command1, 460, 290, 90, 30);
    Command1.Click = guarded([this] { Command1_Click(); });
}

void PenColour::Command1_Click() {
    Hide();
}

// ---------------------------------------------------------------- About

About::About(Session& session) : SettingsWindow(session) {
    // The title stays empty, and the two labels are only placed here; their texts are not set in
    // this constructor.
    setCaption("");
    sizeForm(*this, 360, 150);
    at(Label1, 20, 16, 320, 22);
    at(Label2, 20, 44, 320, 22);
    at(Command1, 250, 100, 90, 30);
    Command1.Click = guarded([this] { Command1_Click(); });
}

void About::Command1_Click() {
    Hide();
}

} // namespace acquisition

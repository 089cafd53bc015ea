#pragma once
// The six secondary windows: chart scaling, set-up values, status,
// diagnostics, plot colours and about. Their boxes are the program's values
// of record; other windows read and write them directly.
#include "platform/controls.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace acquisition {

class Session;

// A window of our own: a platform form plus the labels that caption its boxes.
class SettingsWindow : public platform::Form {
public:
    explicit SettingsWindow(Session& session);

protected:
    // A caption label at (x, y) and the box beside or below it; the box takes the caption as its name.
    void caption(QWidget* parent, platform::Control& box, const std::string& text, int x, int y,
                 int labelWidth, int boxWidth, int height = 22);
    platform::Label& label(QWidget* parent, const std::string& text, int x, int y, int w, int h = 20);
    Session& session_;
    std::vector<std::unique_ptr<platform::Label>> labels_;
};

// "Trend Recorder Scaling"
class GraphSetup : public SettingsWindow {
public:
    explicit GraphSetup(Session& session);
    platform::Frame Frame1{client(), "Trend Recorder Properties"};
    platform::Frame Frame2{client(), "QM5275 Scaling Data For Y Axis"};
    platform::Frame Frame3{client(), "Leak Limit Plot Selection"};
    platform::TextBox HistPaperLength{Frame1.inner()};
    platform::TextBox SecPerDiv{Frame1.inner()};
    platform::TextBox DivisionsDisplayed{Frame1.inner()};
    platform::TextBox TotalTimeDisplayed{Frame1.inner()};
    platform::CommandButton TimeIncrement{Frame1.inner(), "X1"};
    platform::TextBox ScreenClearCountMax{Frame1.inner()};
    platform::TextBox HistMaxValue{Frame2.inner()};
    platform::TextBox HistMinValue{Frame2.inner()};
    platform::TextBox FlowZeroYaxisValue{Frame2.inner()};
    platform::TextBox FlowZero{Frame2.inner()};
    platform::TextBox FlowScaleFact{Frame2.inner()};
    platform::CommandButton Rescale{Frame2.inner(), "Rescale"};
    platform::CheckBox LeakLimitCheckBox{Frame3.inner(), "Check To Plot Leak Limit"};
    platform::CommandButton Command1{client(), "Close"};

    void Form_Load();
    void HistPaperLength_Change();
    void ScreenClearCountMax_Change();
    void SecPerDiv_Change();
    void TimeIncrement_Click();
    void Rescale_Click();
    void Command1_Click();
    // P: the lenient number of the paper length.
    double paperLength() const;
};

// "QM5275 Setup Parameters"
class QM5275SetUp : public SettingsWindow {
public:
    explicit QM5275SetUp(Session& session);
    platform::Frame Frame1{client(), "Parameters That Affect Plotting and Trending - Must Be Set"};
    platform::Frame Frame2{client(), "Test Series Identification"};
    platform::Frame Frame3{client(), "Set Up Data Read From QM5275"};
    platform::TextBox MaximumFlow{Frame1.inner()};
    platform::CheckBox ZeroShift{Frame1.inner(), "Zero Shift Calibration"};
    platform::TextBox TestSeries{Frame2.inner()};
    platform::TextBox PartNumber{Frame3.inner()};
    platform::TextBox TimeBase{Frame3.inner()};
    platform::TextBox FillTime{Frame3.inner()};
    platform::TextBox StabTime{Frame3.inner()};
    platform::TextBox ReadTime{Frame3.inner()};
    platform::TextBox ZeroTime{Frame3.inner()};
    platform::TextBox TCFactor{Frame3.inner()};
    platform::TextBox LeakLimit{Frame3.inner()};
    platform::TextBox CalLeak{Frame3.inner()};
    platform::TextBox FlowZero{Frame3.inner()};
    platform::TextBox MaxSlope{Frame3.inner()};
    platform::TextBox MinFlow{Frame3.inner()};
    platform::TextBox PressureTol{Frame3.inner()};
    platform::TextBox FlowNegLimit{Frame3.inner()};
    platform::TextBox PressReference{Frame3.inner()};
    platform::TextBox FlowSlopeLim{Frame3.inner()};
    platform::TextBox Version{Frame3.inner()};
    platform::TextBox Pressure{Frame3.inner()};
    // The captions of the four boxes of the newer firmware.
    platform::Label Text4{Frame3.inner(), "Maximum NEG Flow Limit (end of Zero time)"};
    platform::Label Text5{Frame3.inner(), "Maximum POS Flow Limit (end of Zero time)"};
    platform::Label Text9{Frame3.inner(), "Zero Time (Sec)"};
    platform::Label Text14{Frame3.inner(), "TC Factor"};
    platform::CommandButton CmdQM5275Setup{client(), "Close"};
    platform::CommandButton Command1{client(), "Cancel"};

    void MaximumFlow_Change();
    void CmdQM5275Setup_Click();
    void Command1_Click();
};

// "QM5275 Leak Detector Status"
class StatusForm : public SettingsWindow {
public:
    explicit StatusForm(Session& session);
    platform::Frame Frame1{client(), "MODE"};
    platform::Frame Frame2{client(), "TEST STATUS"};
    platform::Frame Frame3{client(), "COMPLETION STATUS"};
    platform::Frame Frame4{client(), "ZERO SELECTION (STAB OR CAL)"};
    platform::TextBox Text1{Frame1.inner()};
    platform::TextBox Text2{Frame2.inner()};
    platform::TextBox Text3{Frame3.inner()};
    platform::TextBox Text16{Frame4.inner()};
    platform::TextBox Text4{client()};
    platform::TextBox Text5{client()};
    platform::TextBox Text6{client()};
    platform::TextBox Text7{client()};
    platform::CommandButton Command1{client(), "Close"};
    void Command1_Click();
};

// "Serial Port  and Scaling Diagnostics"
class SerialForm : public SettingsWindow {
public:
    explicit SerialForm(Session& session);
    platform::TextBox Text1{client()};
    platform::TextBox Text2{client()};
    platform::TextBox SetUpMaximumFlow{client()};
    platform::TextBox Text3{client()};
    platform::TextBox Text4{client()};
    platform::TextBox Text5{client()};
    platform::TextBox Text6{client()};
    platform::TextBox Text7{client()};
    platform::TextBox Text8{client()};
    platform::TextBox Hist1Max{client()};
    platform::TextBox Hist1Min{client()};
    platform::CommandButton Command2{client(), "Manual Calibration"};
    platform::TextBox MaximumFlowSetUp{client()};
    platform::TextBox LeakLimitSetUp{client()};
    platform::TextBox LeakLimitCountCalculation{client()};
    platform::TextBox FlowScaleFactor{client()};
    platform::TextBox UncompensatedMaximumRawFlowCount{client()};
    platform::TextBox CompensatedMaximumRawFlowCount{client()};
    platform::TextBox InitialZeroCount{client()};
    platform::TextBox FinalZeroCount{client()};
    platform::TextBox TemperatureFactor{client()};
    platform::TextBox Temperature{client()};
    platform::TextBox Hist1Max_Leak{client()};
    platform::TextBox FlowZero_Leak{client()};
    platform::TextBox FlowZero_Leak2{client()};
    platform::CommandButton Command1{client(), "Close"};

    void Form_Load();
    void Hist1Max_Change();
    void Text3_Change();
    // "Manual Calibration": the worked example of the Y scaling.
    void Command2_Click();
    void Command1_Click();
    // Puts the received text (the last two chunks) in Text1. Laying out those raw
    // characters costs more than the rest of a packet, so while the window is
    // hidden the newest text waits and goes into the box when the window is shown.
    void showReceived(std::string text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<std::string> receivedWaiting_;
};

// "Plotting Colours"
class PenColour : public SettingsWindow {
public:
    explicit PenColour(Session& session);
    platform::Frame Frame1{client(), "Colour Code"};
    platform::Frame Frame2{client(), "Plot Number"};
    std::array<std::unique_ptr<platform::TextBox>, 8> ColourSelectBoxes;
    platform::TextBox& ColourSelect(int i) { return *ColourSelectBoxes.at(i); }
    const platform::TextBox& ColourSelect(int i) const { return *ColourSelectBoxes.at(i); }
    platform::TextBox plotnumbertext{Frame2.inner()};
    platform::CommandButton Command1{client(), "Close"};
    void Command1_Click();
};

class About : public SettingsWindow {
public:
    explicit About(Session& session);
    platform::Label Label1{client(), "QM5275 Data Acquisition Software"};
    platform::Label Label2{client(), "Version 1.03 - December 2003"};
    platform::CommandButton Command1{client(), "Close"};
    void Command1_Click();
};

} // namespace acquisition

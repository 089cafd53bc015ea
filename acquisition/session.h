#pragma once
// QM5275's program-wide values: the fields of the last status packet, the
// chart state, the history ring, the scaling state kept between packets, the
// chosen test files, and the secondary windows, which are created the first
// time they are used. Owned by the application and passed to the windows.
#include "acquisition/history_ring.h"
#include "acquisition/packet.h"
#include "acquisition/test_data_file.h"
#include "acquisition/waiting_tests.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace acquisition {

class LeakMainForm;
class GraphSetup;
class QM5275SetUp;
class StatusForm;
class SerialForm;
class PenColour;
class About;
class SaveFolderChooser;

struct ChartState {
    std::int16_t ChartWidth = kChartWidth;
    std::int16_t ChartMax = 0;
    std::int16_t ChartMin = 0;
    std::int16_t ChartZero = 0;
    std::int16_t PixelsPerSample = 1;
    std::int16_t SkipSamples = 0;
};

struct LastTrendPoint {
    std::int16_t LastX = 0, LastY = 0, LastYComp = 0;
};

constexpr int kGraphFileSlots = 513;

class Session {
public:
    explicit Session(platform::Dialogs& dialogs);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    platform::Dialogs& dialogs;
    // The dialogs for a message: inside a serial or timer handler (the receive
    // path of a live line) its OK-only boxes are shown without waiting, so the
    // line never backs up behind a box the user has not closed yet.
    platform::Dialogs& messages();
    // Seconds on a monotonic clock (never jumps back at midnight).
    std::function<double()> now;
    // The local date and time (file names and footers).
    std::function<QDateTime()> localNow;

    // Windows.
    LeakMainForm* main = nullptr;
    SaveFolderChooser* chooser = nullptr;
    GraphSetup& graphSetup();
    QM5275SetUp& setUp();
    StatusForm& statusForm();
    SerialForm& serialForm();
    PenColour& penColour();
    About& about();
    bool hasSerialForm() const { return serialForm_ != nullptr; }
    bool hasStatusForm() const { return statusForm_ != nullptr; }

    // The last decoded packet.
    StatusFields pkt;
    std::string CycleTime;

    std::int16_t PlotMax = 0, PlotMin = 0;
    ChartState chart;
    HistoryRing ring;
    std::int32_t TempComp = 0;
    std::int16_t ReplayMode = 0;
    std::int32_t FileTempComp = 0;
    std::string PrevTestStatus;
    FileHeader fileHeader;
    std::array<std::string, kGraphFileSlots> GraphFiles;
    std::string StartupFolder;
    std::string SaveExtNumber;
    // The save folder as last seen current (by start-up and at each save).
    std::string SaveFolder;
    // Tests the save folder refused, written when it takes files again.
    WaitingTests waiting;

    // Scaling state kept from packet to packet.
    std::string PrevCalStatus;
    std::int32_t ZeroStartCount = 0, ZeroEndCount = 0, HeldTempComp = 0;
    // The start of the current zero phase was seen on the line (its flow is
    // ZeroStartCount); a zero phase whose start was missed measures no offset.
    bool ZeroStartSeen = false;
    // HeldTempComp was measured from a whole zero phase (or is the 0 of a test
    // without one); a range computed without it is computed again at the next read start.
    bool TempCompMeasured = false;
    std::string LastFlowScale;

    // Trend step state.
    LastTrendPoint last;
    std::int16_t SkipCounter = 0;

private:
    platform::NonWaitingDialogs nonWaiting_{dialogs};
    std::unique_ptr<GraphSetup> graphSetup_;
    std::unique_ptr<QM5275SetUp> setUp_;
    std::unique_ptr<StatusForm> statusForm_;
    std::unique_ptr<SerialForm> serialForm_;
    std::unique_ptr<PenColour> penColour_;
    std::unique_ptr<About> about_;
};

} // namespace acquisition

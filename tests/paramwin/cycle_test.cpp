// A whole cycle per data format against an instrument played at the far end
// of the line: upload system and part, change values through the editor,
// download both, upload again and find the changed values.
#include "line.h"
#include "paramset/clock.h"

#include <map>

using namespace paramwin_test;

namespace {

// The instrument's side: it keeps the reply fields and takes download records into them.
struct Instrument {
    bool v73;
    std::string flags;             // system field 0
    std::vector<std::string> sys;  // system fields 1 to 9
    std::vector<std::string> part; // part fields 1 to 26 (28 in V7.3)

    explicit Instrument(bool format73) : v73(format73) {
        flags = std::string("2X0101010101010") + (v73 ? "1" : "");
        sys = {"25", "0", "10", "3", "2048", "Q12341A", "1234", "10", "100000000"};
        part = {"110", "10",  "15", "50", "50", "8",  "20", "1500", "1.5", "2.5", "3.5", "4.5",    "5.5",
                "0.5", "2.5", "10", "20", "30", "40", "5",  "1.5",  "50",  "9.5", "7",   "123456", "-25"};
        if (v73) part.insert(part.end(), {"2.5", "30"});
    }
    std::string systemReply() const {
        std::string b = flags + ",";
        for (const std::string& f : sys)
            b += f + ",";
        return frame(withChecksum(b));
    }
    std::string partReply(const std::string& pp) const {
        std::string b = "3" + pp + ",";
        for (const std::string& f : part)
            b += f + ",";
        return frame(withChecksum(b));
    }
    // A number as the instrument keeps it: the zero-filling gone.
    static std::string number(const std::string& v) {
        std::size_t i = 0;
        const bool minus = !v.empty() && v[0] == '-';
        if (minus) i = 1;
        while (i + 1 < v.size() && v[i] == '0' && v[i + 1] != '.')
            ++i;
        return (minus ? "-" : "") + v.substr(i);
    }
    int clock[5] = {};
    void take(const std::string& record) {
        const char cmd = record[1];
        const std::string v = record.substr(2, 6);
        const int n = std::stoi(record.substr(cmd == '4' ? 8 : 10, 2));
        if (cmd == '4') {
            const std::map<int, std::size_t> flagAt = {{0, 3},   {1, 4},   {2, 5},   {3, 6},
                                                       {4, 7},   {6, 8},   {12, 11}, {10, 12},
                                                       {17, 13}, {18, 14}, {24, 15}, {25, 16}};
            if (auto it = flagAt.find(n); it != flagAt.end())
                flags[it->second - 1] = v.back();
            else if (n == 13 || n == 14)
                flags[n == 13 ? 8 : 9] = number(v)[0];
            else if (n >= 7 && n <= 9)
                sys[static_cast<std::size_t>(n - 7)] = number(v);
            else if (n == 5)
                sys[3] = number(v);
            else if (n == 11)
                sys[4] = number(v);
            else if (n == 15)
                sys[6] = number(v);
            else if (n == 16)
                sys[7] = number(v);
            else if (n >= 19 && n <= 23) {
                clock[n - 19] = std::stoi(v);
                if (n == 23) sys[8] = std::to_string(secondsOf());
            }
        } else {
            const auto k = static_cast<std::size_t>(n);
            if (n <= 2)
                part[0][k] = v.back();
            else
                part[k - 2] = number(v); // P3 is field 2, and so on
        }
    }
    long long secondsOf() const {
        long long s = 0;
        for (int y = 2004; y < clock[0]; ++y)
            s += (y % 4 == 0 ? 366 : 365) * 86400LL;
        const int lengths[12] = {31, clock[0] % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int m = 1; m < clock[1]; ++m)
            s += lengths[m - 1] * 86400LL;
        return s + (clock[2] - 1) * 86400LL + clock[3] * 3600LL + clock[4] * 60LL;
    }
};

class CycleTest : public LineTest, public ::testing::WithParamInterface<bool> {
protected:
    // Answers the request that reached the line.
    void serveUpload(Instrument& ins, const std::string& pp = {}) {
        const std::string request = read(pp.empty() ? 3 : 5);
        ASSERT_EQ(request, pp.empty() ? STX + "2" + ETX : STX + "3" + pp + ETX);
        reply(pp.empty() ? ins.systemReply() : ins.partReply(pp));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        ASSERT_EQ(status(), "SUCCESS");
    }
    void serveDownload(Instrument& ins, char cmd, int records) {
        const std::size_t length = cmd == '4' ? 15 : 17;
        for (int i = 0; i < records; ++i) {
            const std::string r = read(length);
            ASSERT_EQ(r.size(), length) << "record " << i;
            ASSERT_EQ(r[1], cmd);
            ins.take(r);
            reply(ACK);
        }
        ASSERT_TRUE(until([&] { return (cmd == '4' ? f().cmdSDUpload : f().cmdPartUpload).Enabled(); }));
        reply(frame(std::string(1, cmd)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        ASSERT_EQ(status(), cmd == '4' ? "System Download successfully completed"
                                       : "Part Download successfully completed");
    }
};

TEST_P(CycleTest, UploadEditDownloadUploadAgain) {
    const bool v73 = GetParam();
    Instrument ins(v73);
    f().cmdSDUpload.press();
    serveUpload(ins);
    selectPart("05");
    f().cmdPartUpload.press();
    serveUpload(ins, "05");
    ASSERT_EQ(f().txtFillTime.Text(), "1.5");

    changeThroughTheEditor(f(), v73, 42);
    ASSERT_EQ(f().txtLeakLimit.Text(), "4.2");

    // The part first: a system download blanks the part texts before it starts.
    f().cmdPartDnload.press();
    serveDownload(ins, '5', v73 ? 30 : 28);
    f().cmdSDDnLoad.press();
    serveDownload(ins, '4', v73 ? 26 : 25);
    EXPECT_EQ(f().txtFillTime.Text(), "");

    // Upload again: the instrument has what was downloaded.
    f().cmdSDUpload.press();
    serveUpload(ins);
    EXPECT_EQ(f().txtEPS.Text(), "ON");
    EXPECT_EQ(f().txtSysZero.Text(), "2000");
    EXPECT_EQ(f().txtLCDDelay.Text(), "3.5");
    EXPECT_EQ(f().txtTime.Text(), "Jul 14,2031 08:30");
    if (v73) {
        EXPECT_EQ(f().txtInitFlowChk.Text(), "OFF");
    }
    EXPECT_EQ(m.InstrumentVersion, v73 ? "V7.3" : "V7.0");
    f().cmdPartUpload.press();
    serveUpload(ins, "05");
    expectThePartChanges(f(), v73);
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
}

INSTANTIATE_TEST_SUITE_P(DataFormats, CycleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "V73" : "V70"; });

} // namespace

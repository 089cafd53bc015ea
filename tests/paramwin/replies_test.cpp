#include "line.h"

using namespace paramwin_test;

namespace {

class ReplyTest : public LineTest {
protected:
    // A system request answered with this body (its checksum added).
    void answerSystem(const std::string& fieldsAndComma) {
        f().cmdSDUpload.press();
        ASSERT_EQ(read(3), STX + "2" + ETX);
        reply(frame(withChecksum(fieldsAndComma)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    }
    // A part request for `part` answered with these fields (the checksum added).
    void answerPart(const std::string& part, const std::string& fieldsAndComma) {
        f().cmdPartUpload.press();
        read(3 + std::max<std::size_t>(2, part.size()));
        reply(frame(withChecksum(fieldsAndComma)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    }
    // Part reply fields 0 to 26 with the given time base flag and Fast Cycle Delay.
    static std::string partFields(const std::string& head, char timeBase, const std::string& times,
                                  const std::string& fcDelay) {
        return head + ",1" + timeBase + "1," + times +
               ",1500,1.5,2.5,3.5,4.5,5.5,0.5,2.5,10,20,30,40,5,1.5," + fcDelay + ",9.5,7,123456,-25,";
    }
};

TEST_F(ReplyTest, FlagStringLengthChoosesTheFormat) {
    const std::string rest = ",25,0,10,3,2048,Q12341A,1234,10,0,";
    f().optIFCOn.setValue(true);
    answerSystem("2X0101010101010" + rest); // 15 characters
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().txtInitFlowChk.Text(), ""); // as the request blanked it
    EXPECT_TRUE(f().optIFCOn.Value());
    answerSystem("2X0101010101010"
                 "0" +
                 rest); // 16
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_EQ(f().txtInitFlowChk.Text(), "OFF");
    answerSystem("2X010101010101" + rest); // 14: the missing character 16 is not "0"
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_EQ(f().txtInitFlowChk.Text(), "ON");
    EXPECT_EQ(f().txtRTCPrompt.Text(), "ON"); // so is the missing character 15
}

TEST_F(ReplyTest, DelaysShareTheirWorkingValue) {
    // A delay field that does not convert is written from the value before it.
    answerSystem("2X0101010101010,25,x,0,3,2048,Q12341A,1234,10,0,");
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "2.5");
    EXPECT_EQ(f().txtLCDDelay.Text(), "2.5");
    EXPECT_EQ(f().scrLCDDelay.Value(), 0);
    EXPECT_EQ(f().txtGPRDelay.Text(), "OFF");
    // A clock count past 2^31 is read as a 64-bit count.
    answerSystem("2X0101010101010,1,0,0,3,2048,Q12341A,1234,10,3029529540,");
    EXPECT_EQ(f().txtTime.Text(), "Dec 31,2099 23:59");
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "0.1");
    // A field that does not convert leaves its control as the request blanked it.
    answerSystem("2X0101010101010,1,0,0,3,2048,Q12341A,12a4,10,abc,");
    EXPECT_EQ(f().txtSerial.Text(), "12a4"); // the text is written even when the bar refused
    EXPECT_EQ(f().txtTime.Text(), "");
    EXPECT_EQ(status(), "SUCCESS");
}

TEST_F(ReplyTest, PartTimesFollowTheTimeBase) {
    answerSystem("2X0101010101010,25,0,10,3,2048,Q12341A,1234,10,0,");
    selectPart("05");
    struct Case {
        char timeBase;
        const char* times;
        const char* fcField;
        const char* fill;
        int fillCount;
        const char* block;
        int blockCount;
        const char* fc;
        int fcCount;
    };
    const Case cases[] = {
        {'1', "10,25,50,50,8,20", "5", "2.5", 25, "0.8", 8, "OFF", 9},
        {'1', "10,25,50,50,8,20", "10", "2.5", 25, "0.8", 8, "1", 10},
        {'1', "10,25,50,50,9,20", "50", "2.5", 25, "0.9", 9, "5", 50},
        // A block time of 5 is refused by the bar, whose minimum is 8; its text stays as written.
        {'1', "10,25,50,50,5,20", "x", "2.5", 25, "0.5", 9, "OFF", 9},
        {'0', "1, 25 ,5,5,8,2", "0", "25", 25, "8", 8, "OFF", 0},
        {'0', "1,25,5,5,8,2", "3", "25", 25, "8", 8, "3", 3},
    };
    for (const Case& c : cases) {
        answerPart("05", partFields("305", c.timeBase, c.times, c.fcField));
        EXPECT_EQ(f().txtFillTime.Text(), c.fill) << c.timeBase << c.times;
        EXPECT_EQ(f().scrFillTime.Value(), c.fillCount);
        EXPECT_EQ(f().txtBlkTime.Text(), c.block) << c.times;
        EXPECT_EQ(f().scrBlkTime.Value(), c.blockCount) << c.times;
        EXPECT_EQ(f().txtFCDelay.Text(), c.fc) << c.fcField;
        EXPECT_EQ(f().scrFCDelay.Value(), c.fcCount) << c.fcField;
    }
}

TEST_F(ReplyTest, PartNumberAndCommandChecks) {
    answerSystem("2X0101010101010,25,0,10,3,2048,Q12341A,1234,10,0,");
    selectPart("05");
    answerPart("05", partFields("35", '1', "10,25,50,50,8,20", "0")); // 5 matches 05
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(f().txtCustCode.Text(), "123456");
    answerPart("05", partFields("3x5", '1', "10,25,50,50,8,20", "0"));
    EXPECT_EQ(status(), "ERROR - Invalid part number");
    EXPECT_EQ(f().txtCustCode.Text(), "");
    // An empty part selection refuses every part reply.
    f().cmbParts.RemoveItem(0);
    ASSERT_EQ(f().cmbParts.Text(), "");
    f().cmdPartUpload_Click(); // refused before sending; the reply arrives all the same
    f().MSComm1.setPortOpen(true);
    reply(frame(withChecksum(partFields("305", '1', "10,25,50,50,8,20", "0"))));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "ERROR - Invalid part number");
}

TEST_F(ReplyTest, TwentyNineFieldsAreReadAsV70) {
    answerSystem("2X0101010101010"
                 "1,25,0,10,3,2048,Q12341A,1234,10,0,");
    selectPart("05");
    // 29 fields: field 27 is the checksum field, field 28 is left over.
    const std::string fields = partFields("305", '1', "10,25,50,50,8,20", "0");
    const std::string withSum = withChecksum(fields);
    f().cmdPartUpload.press();
    read(5);
    reply(frame(withSum + ",99"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(status(), "Check sum error"); // the last 2 characters, not field 27, were cut off
    EXPECT_EQ(f().txtFlowZero.Text(), "");
}

// The line carries one byte a character: a byte above 7F is one character of
// a reply, wherever the program's own text puts it.
TEST_F(ReplyTest, ABytePast7FIsOneCharacterOfTheReply) {
    // 15 flag characters, the last the byte E9: "V7.0", and E9 is not "0".
    const std::string flags = "2X010101010101\xE9";
    answerSystem(flags + ",25,0,10,3,2048,Q12341A,1234,10,0,");
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().txtRTCPrompt.Text(), "ON");
    EXPECT_EQ(f().txtInitFlowChk.Text(), "");
    EXPECT_EQ(f().txtErrFlash.Text(), "ON");

    // Part flags B5, "0", "1": compensation on (B5 is not "0"), time base 1 s, zero selection STAB.
    selectPart("05");
    answerPart("05", std::string("305,\xB5") +
                         "01,10,25,50,50,8,20,1500,1.5,2.5,3.5,4.5,5.5,0.5,2.5,10,20,30,40,5,1.5,0,"
                         "9.5,7,123456,-25,");
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(f().txtTempComp.Text(), "ON");
    EXPECT_EQ(f().txtTimeBase.Text(), "1 SEC");
    EXPECT_EQ(f().txtFillTime.Text(), "25");
    EXPECT_EQ(f().txtZeroSel.Text(), "STAB");
    EXPECT_EQ(f().txtCustCode.Text(), "123456");
}

} // namespace

// Saving the ring as a test data file.
#include "fixture.h"
#include "platform/numbers.h"
#include "tests/common/readonly_folder.h"

#include <QDir>
#include <QLocale>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using namespace acquisition;
using Kind = platform::ScriptedDialogs::Kind;

// Shared setup for the saving tests: scripted dialogs supply the typed number and the Yes or No,
// Save_Click does the work, and the tests then look at the file, the ring, the counter and the
// waiting list. Answers are queued before the click that uses them, because the dialogs run inside
// Save_Click.
class SavingTest : public Qm5275Test {
protected:
    // The base setup and make() come first because the click goes through main.
    void SetUp() override {
        Qm5275Test::SetUp();
        make();
        main->Trend_Screen_Item_Click(1); // single test: the number is asked for
    }
    std::string file(const std::string& name) { return platform::joinPath(saveFolder, name); }
    // Counts CRLF pairs, so text after the last pair is not counted. A saved file gives five
    // header lines, one line per sample and one closing slot.
    int lines(const std::string& name) {
        std::string t = platform::readFile(file(name));
        int n = 0;
        // Stepping by 2 moves past the pair just found; without it the search would find the same
        // pair for ever.
        for (std::size_t p = 0; (p = t.find("\r\n", p)) != std::string::npos; p += 2)
            ++n;
        return n;
    }
    // Samples sit at positions 0 to n - 1 with the value 500, so n must stay at or below 32768 for
    // the position to fit in 16 bits.
    void record(int n) {
        for (int i = 0; i < n; ++i)
            session->ring.record(static_cast<std::int16_t>(i), 500, "R");
    }
};

TEST_F(SavingTest, AskedNumberNamesTheFileAndTheRingIsEmptied) {
    record(3);
    dialogs.type("3");
    u().TestSeries.setText("LINE2");
    main->Save_Click();
    ASSERT_EQ(dialogs.count(Kind::InputBox), 1u);
    EXPECT_EQ(dialogs.last().title, "Add File Extension Number To 0604LINE2.");
    EXPECT_EQ(dialogs.last().text,
              "File will be saved to todays date, 0604LINE2.N where N is file extension number "
              "and 0604LINE2 is the file name (today's date)");
    // The offered default is 1 although 3 is typed; the typed 3 alone decides the name of the file
    // checked below.
    EXPECT_EQ(dialogs.last().defaultText, "1");
    // Five header lines, three samples and the closing slot make nine.
    EXPECT_EQ(lines("0604LINE2.3"), 5 + 4);
    EXPECT_EQ(session->ring.HistCount, 0);
    std::string t = platform::readFile(file("0604LINE2.3"));
    // rfind with start position 0 can match only at the beginning, so this tests a prefix. The
    // date that follows in the footer is left out of the comparison.
    EXPECT_EQ(t.rfind("\"Part #1  ,Set Pressure: 10.0 PSI,  Cal Leak: 10.6 SCCM,  ", 0), 0u);
    EXPECT_NE(t.find("\r\n,4095,0,"), 0u);
}

// With no samples the file still gets its five header lines and the closing slot.
TEST_F(SavingTest, EmptyRingGivesSixLines) {
    dialogs.type("1");
    main->Save_Click();
    EXPECT_EQ(lines("0604A1.1"), 6);
}

// Typing 7 names the file but moves the counter to 1, so the next save offers 2. Cancelling there
// gives 2 back, and the third save offers 2 again.
TEST_F(SavingTest, DefaultNumbersAndCancel) {
    dialogs.type("7");
    main->Save_Click();
    dialogs.type("");
    main->Save_Click(); // Cancel at the second save: 2 is taken back
    EXPECT_EQ(dialogs.last().defaultText, "2");
    dialogs.type("");
    main->Save_Click();
    EXPECT_EQ(dialogs.last().defaultText, "2");
    EXPECT_TRUE(platform::fileExists(file("0604A1.7")));
    EXPECT_FALSE(platform::fileExists(file("0604A1.2")));
}

// The default number offered at each save of a run, after the answers before it.
TEST_F(SavingTest, DefaultNumberAfterEachAnswer) {
    struct Case {
        const char* answer; // "" is Cancel
        const char* offered;
        const char* extAfter;
    } cases[] = {{"", "1", ""},   // Cancel at the first save offers 1 again
                 {"", "1", ""},   //
                 {"7", "1", "1"}, // a typed number does not become the counter
                 {"", "2", "1"},  // Cancel takes 2 back
                 {"9", "2", "2"}, //
                 {"abc", "3", "3"}};
    // The rows share one session, so each builds on the counter left by the row before and their
    // order matters.
    for (const Case& c : cases) {
        dialogs.type(c.answer);
        main->Save_Click();
        EXPECT_EQ(dialogs.last().defaultText, c.offered) << c.answer;
        EXPECT_EQ(session->SaveExtNumber, c.extAfter) << c.answer;
    }
    EXPECT_TRUE(platform::fileExists(file("0604A1.7")));
    EXPECT_TRUE(platform::fileExists(file("0604A1.9")));
    // The answer need not be a number: "abc" is used as the extension as typed, and the counter
    // still moves on to 3.
    EXPECT_TRUE(platform::fileExists(file("0604A1.abc")));
}

TEST_F(SavingTest, CancelKeepsTheRing) {
    record(5);
    dialogs.type("");
    main->Save_Click();
    EXPECT_EQ(session->ring.HistCount, 5);
    EXPECT_EQ(session->SaveExtNumber, "");
}

// The line count shows which save reached the disk: 6 for the empty ring, still 6 after No, then 5
// + 4 + 1 = 10 after Yes. The ring is emptied only when the answer is Yes.
TEST_F(SavingTest, ExistingNameAsksBeforeReplacingAndNoKeepsTheRing) {
    dialogs.type("1");
    main->Save_Click();
    record(4);
    dialogs.type("1");
    dialogs.answer(platform::Answer::No);
    main->Save_Click();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(session->ring.HistCount, 4);
    EXPECT_EQ(lines("0604A1.1"), 6);
    dialogs.type("1");
    dialogs.answer(platform::Answer::Yes);
    main->Save_Click();
    EXPECT_EQ(lines("0604A1.1"), 10);
    EXPECT_EQ(session->ring.HistCount, 0);
}

TEST_F(SavingTest, AutomaticNamesRunOnAndSkipExistingFiles) {
    main->Trend_Screen_Item_Click(2);
    // The distinct content lets the test show that this file was skipped, not rewritten: three
    // saves give 1, 3 and 4.
    platform::replaceFile(file("0604A1.2"), "older\r\n");
    main->Save_Click();
    main->Save_Click();
    main->Save_Click();
    EXPECT_EQ(dialogs.asked().size(), 0u);
    EXPECT_TRUE(platform::fileExists(file("0604A1.1")));
    EXPECT_EQ(platform::readFile(file("0604A1.2")), "older\r\n");
    EXPECT_TRUE(platform::fileExists(file("0604A1.3")));
    EXPECT_TRUE(platform::fileExists(file("0604A1.4")));
}

// An empty series leaves only month and day before the dot, so 25 December with number 1 gives
// 1225.1.
TEST_F(SavingTest, EmptyTestSeriesAndDateParts) {
    u().TestSeries.setText("");
    date = QDateTime(QDate(2026, 12, 25), QTime(9, 0));
    dialogs.type("1");
    main->Save_Click();
    EXPECT_TRUE(platform::fileExists(file("1225.1")));
}

// A separator is refused both in the series and in the typed number, as a slash or a backslash.
// The ring keeps its two samples, so the test can still be saved under another name.
TEST_F(SavingTest, NamesThatAreNoPlainFileNamesAreRefused) {
    struct Case {
        const char* series;
        const char* number;
    } cases[] = {{"A/B", "1"}, {"A1", "../x"}, {"A1", "x\\y"}};
    record(2);
    for (const Case& c : cases) {
        // Clearing drops the earlier rows' dialogs, so the count of one message box holds for each
        // row.
        dialogs.clear();
        u().TestSeries.setText(c.series);
        dialogs.type(c.number);
        main->Save_Click();
        ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u) << c.series << c.number;
        EXPECT_NE(dialogs.last().text.find("separator"), std::string::npos);
        EXPECT_EQ(session->ring.HistCount, 2);
    }
}

TEST_F(SavingTest, WriteFailureNamesTheFileAndTheTestWaits) {
    record(2);
    // A folder of the file's name: the file cannot take its place.
    QDir().mkpath(QString::fromStdString(file("0604A1.1")));
    dialogs.type("1");
    main->Save_Click();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    const std::string& text = dialogs.last().text;
    ASSERT_EQ(text.rfind("The test 0604A1.1 could not be saved to " + saveFolder + " (" + file("0604A1.1") + ": ", 0),
              0u)
        << text;
    // The second search starts one character after the first match, so npos means that the path
    // does not occur again.
    EXPECT_EQ(text.find(file("0604A1.1"), text.find(file("0604A1.1")) + 1), std::string::npos)
        << text; // the path once
    EXPECT_NE(text.find("1 test waits to be saved to " + saveFolder + ";"), std::string::npos) << text;
    // The ring is emptied even though the write failed, because the test has moved to the waiting
    // list.
    EXPECT_EQ(session->ring.HistCount, 0);
    // A save folder that has gone: the test waits behind the first.
    QDir(QString::fromStdString(saveFolder)).removeRecursively();
    record(3);
    dialogs.type("2");
    main->Save_Click();
    // The dialogs are not cleared in between, so this count includes the first failure's message.
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 2u);
    EXPECT_NE(dialogs.last().text.find("0604A1.2"), std::string::npos);
    EXPECT_NE(dialogs.last().text.find("2 tests wait to be saved to " + saveFolder + ";"), std::string::npos)
        << dialogs.last().text;
    // This must stop the test on a wrong count, since the next lines index both entries.
    ASSERT_EQ(session->waiting.count(), 2u);
    EXPECT_EQ(session->waiting.tests()[0].name, "0604A1.1");
    EXPECT_EQ(session->waiting.tests()[1].name, "0604A1.2");
}

TEST_F(SavingTest, FailedReplacementLeavesTheOlderFileWhole) {
    platform::replaceFile(file("0604A1.1"), "older\r\n");
    record(2);
    QFile::setPermissions(QString::fromStdString(file("0604A1.1")), QFileDevice::ReadOwner); // no rewrite in place either
    {
        testsupport::ReadOnlyFolder readOnly(QString::fromStdString(saveFolder));
        // The skip leaves the test where the folder cannot be made read-only, as the write would
        // then not be forced to fail.
        if (!readOnly.available()) GTEST_SKIP() << "no way to make a folder read-only here";
        dialogs.type("1");
        dialogs.answer(platform::Answer::Yes);
        main->Save_Click();
    }
    EXPECT_EQ(platform::readFile(file("0604A1.1")), "older\r\n");
    EXPECT_EQ(session->waiting.count(), 1u);
}

// Lines 2 to 5 take each box at its place; every sample line carries the
// offset of the moment of saving; the footer ends with the long date and time.
TEST_F(SavingTest, HeaderLinesTakeEachBoxAtItsPlace) {
    // The values differ from box to box, so two swapped fields would show up in the comparison.
    struct Box {
        platform::TextBox* box;
        const char* text;
    } boxes[] = {{&g().HistMaxValue, "1801"}, {&g().HistMinValue, "202"}, {&g().FlowZeroYaxisValue, "503"},
                 {&g().SecPerDiv, "2.00"},    {&u().MaximumFlow, "40"},   {&u().PartNumber, "06"},
                 {&u().FillTime, "7"},        {&u().StabTime, "8"},       {&u().ReadTime, "9.5"},
                 {&u().Version, "4.1"},       {&u().FlowSlopeLim, "11"},  {&u().PressReference, "12"},
                 {&u().LeakLimit, "13"},      {&u().CalLeak, "14"},       {&u().FlowZero, "15"},
                 {&u().FlowNegLimit, "16"},   {&u().PressureTol, "17"},   {&u().TimeBase, "1"},
                 {&u().MaxSlope, "18"},       {&u().TCFactor, "0.25"},    {&u().MinFlow, "19"},
                 {&u().ZeroTime, "2.5"},      {&u().TestSeries, "LINE2"}};
    for (const Box& b : boxes)
        b.box->setText(b.text);
    g().FlowZero.setText("499"); // the scaling window's flow zero is not saved
    record(2);
    // Set after recording, yet both samples and the closing slot are expected to carry -7.
    session->TempComp = -7;
    dialogs.type("4");
    main->Save_Click();
    std::string t = platform::readFile(file("0604LINE2.4"));
    std::size_t end1 = t.find("\r\n");
    ASSERT_NE(end1, std::string::npos);
    EXPECT_EQ(
        t.substr(0, end1),
        "\"Part #06  ,Set Pressure: 12 PSI,  Cal Leak: 14 SCCM,  Thursday, June 4, 2026,  10:30:00 AM\"");
    EXPECT_EQ(t.substr(end1 + 2), "1801,202,503,2,40\r\n"
                                  "6,7,8,9.5,4.1,11,12\r\n"
                                  "13,14,15,16,17,1\r\n"
                                  "18,0.25,19,2.5,\"LINE2\"\r\n"
                                  "0,500,-7,\"R\"\r\n"
                                  "1,500,-7,\"R\"\r\n"
                                  "0,0,-7,\"\"\r\n");
}

// The numbers of a saved file use "." whatever the regional settings.
TEST_F(SavingTest, NumbersUseAPointWhateverTheRegionalSeparator) {
    // German writes decimals with a comma, which is also the field separator here: 2.5 written as
    // 2,5 would read back as two fields.
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    g().SecPerDiv.setText("2.50");
    u().TimeBase.setText("0.1");
    u().TCFactor.setText("0.25");
    dialogs.type("1");
    main->Save_Click();
    // The locale is reset before the checks, so that a failing one cannot leave it set for later
    // tests.
    platform::resetRegionalLocale();
    std::string t = platform::readFile(file("0604A1.1"));
    // The CRLF at both ends ties the match to a whole line, so an extra or split field fails it.
    EXPECT_NE(t.find("\r\n4095,0,5,2.5,10\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find(",20,0.1\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\r\n10,0.25,5,1,\"A1\"\r\n"), std::string::npos) << t;
}

/*
 * Checks the switch between instrument versions, the list of parts in the selector, and the small
 * file that stores the port number. A BareEditor supplies the controls, the status bar and the
 * recorded dialogs, while a Module1 holds the settings that the calls read or change. Tests that
 * write the port file do so in a temporary folder, and what SaveCommPort writes must come back
 * through LoadCommPort.
 */
#include "tests/common/file_bytes.h"
#include "bare_editor.h"
#include "paramset/settings.h"
#include "platform/files.h"
#include "tests/common/readonly_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace paramset;

namespace {
const Tx kIfcBoxes[] = {Tx::txtInitFlowChk, Tx::txtInitLimit, Tx::txtInitTime};

// Not the opposite of ifcAllDisabled: if some of the ten controls are on and others off, both
// helpers return false. The tests therefore call the helper for the state they expect and do not
// negate the other one.
bool ifcEnabled(paramset_test::BareEditor& e) {
    bool all = e.ed[IfcFrame::frmInitFlowCheck].Enabled();
    all = all && e[Tx::txtInitFlowChk].Enabled() && e[Op::optIFCOff].Enabled() && e[Op::optIFCOn].Enabled();
    all = all && e.ed[IfcFrame::frmInitFlowLimit].Enabled() && e[Tx::txtInitLimit].Enabled();
    all = all && e[Sc::scrInitLimit].Enabled() && e.ed[IfcFrame::frmInitFlowTime].Enabled();
    all = all && e[Tx::txtInitTime].Enabled() && e[Sc::scrInitTime].Enabled();
    return all;
}
bool ifcAllDisabled(paramset_test::BareEditor& e) {
    return !e.ed[IfcFrame::frmInitFlowCheck].Enabled() && !e[Tx::txtInitFlowChk].Enabled() &&
           !e[Op::optIFCOff].Enabled() && !e[Op::optIFCOn].Enabled() &&
           !e.ed[IfcFrame::frmInitFlowLimit].Enabled() && !e[Tx::txtInitLimit].Enabled() &&
           !e[Sc::scrInitLimit].Enabled() && !e.ed[IfcFrame::frmInitFlowTime].Enabled() &&
           !e[Tx::txtInitTime].Enabled() && !e[Sc::scrInitTime].Enabled();
}

using testsupport::fileBytes;
using testsupport::writeBytes;
} // namespace

TEST(DataFormat, OnlyTheExactTextV70SelectsV70) {
    const std::pair<const char*, bool> cases[] = {{"V7.0", true}, {"V7.3", false}, {"V7.1", false},
                                                  {"", false},    {"v7.0", false}, {"V7.0 ", false}};
    for (auto [text, v70] : cases) {
        // A fresh editor and Module1 for each text keep the state left by one case from satisfying
        // the next.
        paramset_test::BareEditor e;
        Module1 m;
        SetInstrumentVersion(text, m, e.ed);
        EXPECT_EQ(m.InstrumentVersion, v70 ? "V7.0" : "V7.3") << text;
        // V7.0 ends at lower record numbers, which leaves out system record 25 and part records 28
        // and 29, the ones that carry the initial flow check.
        EXPECT_EQ(m.LastSysParam, v70 ? 24 : 25);
        EXPECT_EQ(m.LastPartParam, v70 ? 27 : 29);
        EXPECT_EQ(e.StatusBar1.PanelText(2), v70 ? "QM5275 V7.2 or earlier" : "QM5275 V7.3 or later");
        EXPECT_TRUE(v70 ? ifcAllDisabled(e) : ifcEnabled(e)) << text;
    }
}

TEST(DataFormat, SwitchingKeepsTheInitialFlowCheckTexts) {
    paramset_test::BareEditor e;
    Module1 m;
    // Each box gets its own name as text, so a cleared or exchanged text shows up after the
    // switches.
    for (Tx t : kIfcBoxes)
        e[t].setText(nameOf(t));
    SetInstrumentVersion("V7.3", m, e.ed);
    SetInstrumentVersion("V7.0", m, e.ed);
    EXPECT_TRUE(ifcAllDisabled(e));
    for (Tx t : kIfcBoxes)
        EXPECT_EQ(e[t].Text(), nameOf(t));
    SetInstrumentVersion("V7.0", m, e.ed);
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_TRUE(ifcAllDisabled(e));
    SetInstrumentVersion("V7.3", m, e.ed);
    EXPECT_TRUE(ifcEnabled(e));
    for (Tx t : kIfcBoxes)
        EXPECT_EQ(e[t].Text(), nameOf(t));
}

TEST(PartList, AddAndRemove) {
    paramset_test::BareEditor e;
    auto entries = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < e.cmbParts.ListCount(); ++i)
            v.push_back(e.cmbParts.List(i));
        return v;
    };
    AddPartToList("05", e.ed);
    AddPartToList("05", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"05"}));
    // Entries come out in ascending order whatever the order of adding: 12 arrives after 30 and
    // stands before it.
    AddPartToList("30", e.ed);
    AddPartToList("12", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"05", "12", "30"}));
    RemovePartFromList("07", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"05", "12", "30"}));
    // A text that was not padded is compared as it stands and added padded.
    AddPartToList("7", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"05", "07", "12", "30"}));
    // Removing the current entry leaves the selector without a part.
    e.cmbParts.setText("12");
    RemovePartFromList("12", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"05", "07", "30"}));
    EXPECT_EQ(e.cmbParts.Text(), "");
    // Removing another entry keeps the current one.
    e.cmbParts.setText("30");
    RemovePartFromList("05", e.ed);
    EXPECT_EQ(e.cmbParts.Text(), "30");
    // "7" equals no entry, so each call adds another "07"; removing takes only the first equal entry.
    AddPartToList("7", e.ed);
    AddPartToList("7", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"07", "07", "07", "30"}));
    RemovePartFromList("07", e.ed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"07", "07", "30"}));
}

TEST(PortFile, StandsInTheProgramFolderUnderItsName) {
    EXPECT_EQ(PortFilePath("/opt/apps/leak"), "/opt/apps/leak" + platform::separator() + "ZVPARAMS.DAT");
    // The root already ends in a separator, so no second one is added.
    EXPECT_EQ(PortFilePath("/"), "/ZVPARAMS.DAT");
}

TEST(PortFile, WritesQuotedNumberWithCrLf) {
    QTemporaryDir dir;
    paramset_test::BareEditor e;
    Module1 m;
    m.CommPort = 3;
    SaveCommPort(m, e.ed, dir.path().toStdString());
    EXPECT_EQ(fileBytes(dir.filePath("ZVPARAMS.DAT")), "\"3\"\r\n");
    // The second save must replace the first line; if it were appended, the load would still find
    // 3 as the first value.
    m.CommPort = 5;
    SaveCommPort(m, e.ed, dir.path().toStdString());
    Module1 back;
    LoadCommPort(back, dir.path().toStdString());
    EXPECT_EQ(back.CommPort, 5);
    EXPECT_EQ(e.dialogs.asked().size(), 0u);
}

TEST(PortFile, ReadingTable) {
    // Text that is no number, an empty file and a value past 16 bits all give port 1, as does a
    // missing file. Halves round to even, so "2.5" gives 2 and "3.5" gives 4. An unquoted comma
    // ends the field, which is why "4,9" gives 4.
    const std::pair<const char*, int> cases[] = {
        {"\"3\"\r\n", 3}, {"2\r\n", 2},     {"\"2.5\"\r\n", 2},   {"\"abc\"\r\n", 1}, {"", 1},
        {"  4,9\r\n", 4}, {"\"7\"\r\n", 7}, {"\"99999\"\r\n", 1}, {"\"3.5\"", 4},
    };
    for (auto [bytes, port] : cases) {
        QTemporaryDir dir;
        writeBytes(dir.filePath("ZVPARAMS.DAT"), bytes);
        Module1 m;
        LoadCommPort(m, dir.path().toStdString());
        EXPECT_EQ(m.CommPort, port) << bytes;
    }
    QTemporaryDir empty;
    Module1 m;
    LoadCommPort(m, empty.path().toStdString());
    EXPECT_EQ(m.CommPort, 1);
}

TEST(PortFile, FailedWriteReportsAndKeepsTheFormerFile) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("ZVPARAMS.DAT"), "\"2\"\r\n");
    paramset_test::BareEditor e;
    Module1 m;
    m.CommPort = 4;
    QFile::setPermissions(dir.filePath("ZVPARAMS.DAT"), QFileDevice::ReadOwner); // no rewrite in place either
    {
        // The inner scope limits the guard's lifetime to the save, so it is gone before the file
        // is read back and before QTemporaryDir cleans up.
        testsupport::ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.available()) GTEST_SKIP() << "no way to make a folder read-only here";
        SaveCommPort(m, e.ed, dir.path().toStdString());
    }
    // ASSERT ends the test here if no dialog was recorded, because the checks on last() below need
    // one.
    ASSERT_EQ(e.dialogs.asked().size(), 1u);
    EXPECT_EQ(e.dialogs.last().text, "Error writing application file");
    EXPECT_EQ(e.dialogs.last().icon, platform::Icon::None);
    EXPECT_EQ(e.dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_EQ(e.StatusBar1.PanelText(1), "File Error");
    EXPECT_EQ(fileBytes(dir.filePath("ZVPARAMS.DAT")), "\"2\"\r\n");
}

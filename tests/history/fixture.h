#pragma once
// A Plover window on the offscreen platform with scripted dialogs and a
// program folder of its own; an instrument played by the test on a real
// pseudo-terminal; the cells of a saved workbook read from its XML.
#include "history/form1.h"
#include "history/records.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "entries.h"
#include "tests/common/file_bytes.h"
#include "tests/common/pty_pair.h"
#include "tests/common/wait.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace history_test {

using testsupport::fileBytes;
using testsupport::waitFor;
using testsupport::writeBytes;

inline std::string frame(const std::string& body) {
    return std::string(1, history::STX) + body + std::string(1, history::ETX);
}
inline const std::string kAck(1, history::ACK);
inline const std::string kCan(1, history::CAN);

class PloverTest : public ::testing::Test {
protected:
    // COM1 to COM5 lead to this test's own line until it maps one.
    testsupport::OwnComPorts ownPorts{5};
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<history::Form1> form;

    void SetUp() override { open(); }
    void TearDown() override {
        form.reset();
        platform::resetRegionalLocale();
    }
    void open() {
        form.reset();
        form = std::make_unique<history::Form1>(dialogs, dir.path().toStdString());
    }
    history::Form1& f() { return *form; }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    std::vector<std::string> listLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->List1.ListCount(); ++i)
            lines.push_back(form->List1.List(i));
        return lines;
    }
    bool exchangeButtonsEnabled() const {
        return form->cmdSave.Enabled() && form->cmdSetMode.Enabled() && form->cmdReqMode.Enabled();
    }
    // A transfer as the receive handler leaves it, without the line: REQUEST's
    // store and count, then one body per frame.
    void received(const std::vector<std::string>& bodies) {
        form->HistRecords.assign(101, history::HistoryEntry());
        form->HistRecordsMax = 100;
        form->RecCount = -1;
        for (const std::string& b : bodies)
            form->ProcessHistoryData(b);
    }
};

// The test plays the instrument on the master side of a pseudo-terminal that
// the window reaches as COMM 1.
class InstrumentTest : public PloverTest {
protected:
    testsupport::PtyPair pty;

    void SetUp() override {
        testsupport::mapComPort(1, pty.devicePath());
        PloverTest::SetUp();
    }
    void TearDown() override {
        if (form && form->MSComm1.PortOpen()) form->MSComm1.setPortOpen(false);
        PloverTest::TearDown();
    }
    // Runs the window's events until `count` bytes came from it (or 3 s passed).
    std::string fromProgram(std::size_t count, int ms = 3000) {
        std::string got;
        waitFor(
            [&] {
                char buf[4096];
                ssize_t n;
                while ((n = ::read(pty.masterFd(), buf, sizeof buf)) > 0)
                    got.append(buf, static_cast<std::size_t>(n));
                return got.size() >= count;
            },
            ms);
        return got;
    }
    // Sends one frame and returns the single character that answers it.
    std::string answer(const std::string& body) {
        pty.send(frame(body));
        return fromProgram(1);
    }
    // Runs the window's events for a while, answering nothing.
    void idle(int ms) {
        waitFor([] { return false; }, ms);
    }
    bool closedByWatchdog(int ms = 3000) {
        return waitFor([&] { return !form->MSComm1.PortOpen(); }, ms);
    }
};

// The cells of the first sheet of a saved workbook, by row and column.
using Sheet = std::map<int, std::map<int, std::string>>;

inline QByteArray unzipPart(const QString& xlsx, const QString& part) {
    QProcess p;
    p.start("unzip", {"-p", xlsx, part});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

inline std::pair<int, int> cellPosition(const QString& ref) {
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toLatin1() - 'A' + 1);
    return {ref.mid(i).toInt(), column};
}

inline Sheet readSheet(const std::string& xlsx, const char* part = "xl/worksheets/sheet1.xml") {
    const QString file = QString::fromStdString(xlsx);
    std::vector<std::string> strings;
    QXmlStreamReader sst(unzipPart(file, "xl/sharedStrings.xml"));
    std::string current;
    while (!sst.atEnd()) {
        sst.readNext();
        if (sst.isStartElement() && sst.name() == u"si") current.clear();
        if (sst.isStartElement() && sst.name() == u"t") current += sst.readElementText().toStdString();
        if (sst.isEndElement() && sst.name() == u"si") strings.push_back(current);
    }
    // Shared strings (<v> holds the index) or strings inline (<is><t>).
    Sheet sheet;
    QXmlStreamReader xml(unzipPart(file, part));
    std::pair<int, int> at{0, 0};
    bool shared = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c") {
            at = cellPosition(xml.attributes().value("r").toString());
            shared = xml.attributes().value("t") == u"s";
        } else if (xml.isStartElement() && xml.name() == u"v") {
            const QString v = xml.readElementText();
            const std::size_t k = v.toULong();
            sheet[at.first][at.second] = shared && k < strings.size() ? strings[k] : v.toStdString();
        } else if (xml.isStartElement() && xml.name() == u"t") {
            sheet[at.first][at.second] += xml.readElementText().toStdString();
        }
    }
    return sheet;
}

inline std::vector<std::string> rowOf(const Sheet& sheet, int row) {
    std::vector<std::string> cells;
    auto it = sheet.find(row);
    if (it == sheet.end()) return cells;
    for (const auto& [column, text] : it->second) {
        cells.resize(static_cast<std::size_t>(column), "");
        cells[static_cast<std::size_t>(column - 1)] = text;
    }
    return cells;
}

} // namespace history_test

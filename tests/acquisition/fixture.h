#pragma once
// A QM5275 made of its real windows on offscreen Qt, with scripted dialogs,
// a start folder and a home folder of its own, a settable clock and a fixed date.
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "testfiles/load_form.h"
#include "tests/common/pty_pair.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport {

// One status packet, field by field (design-like values of an older firmware).
struct Pkt {
    std::string version = "372", part = "01", mode = "R", status = "Y", completion = "N", press = "100",
                flow = "0490", scale = "0257", zero = "0490", tb = "2", zt = "000", fill = "200",
                stab = "150", read = "250", maxslope = "10", minflow = "005", tc = "0.50", leak = "0005",
                cal = "0010", zsel = "1", slope = "010", neg = "010", tol = "20";
    std::string text() const {
        return std::string("\x02") + version + part + mode + status + completion + "   " + press + flow +
               scale + zero + tb + zt + fill + stab + read + maxslope + minflow + tc + leak + cal + zsel +
               " " + slope + neg + tol;
    }
    Pkt& with(std::string Pkt::*field, std::string value) {
        this->*field = std::move(value);
        return *this;
    }
};

inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class Qm5275Test : public ::testing::Test {
protected:
    // The port menu's COM1 to COM3 lead to this test's own line until it maps one.
    testsupport::OwnComPorts ownPorts{3};
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        oldCwd = QDir::currentPath();
        const char* h = std::getenv("HOME");
        oldHome = h ? h : "";
        startFolder = tmp.filePath("start").toStdString();
        home = tmp.filePath("home").toStdString();
        QDir().mkpath(QString::fromStdString(startFolder));
        QDir().mkpath(QString::fromStdString(home));
        setenv("HOME", home.c_str(), 1);
        saveFolder = platform::joinPath(home, "Leak");
        platform::Dialogs::setProgramTitle("QM5275");
    }
    void TearDown() override {
        main.reset();
        chooser.reset();
        session.reset();
        QDir::setCurrent(oldCwd);
        setenv("HOME", oldHome.c_str(), 1);
    }

    // Creates the program as main.cpp does; with `load`, runs start-up in the start folder.
    void make(bool load = true, bool makeSaveFolder = true) {
        if (makeSaveFolder) QDir().mkpath(QString::fromStdString(saveFolder));
        QDir::setCurrent(QString::fromStdString(startFolder));
        main.reset(); // a second program of the same test: the windows go before their values
        chooser.reset();
        session.reset();
        session = std::make_unique<acquisition::Session>(dialogs);
        session->now = [this] { return clock; };
        session->localNow = [this] { return date; };
        main = std::make_unique<acquisition::LeakMainForm>(*session);
        main->EndProgram = [this] { ++ended; };
        chooser = std::make_unique<testfiles::LoadForm>(*session);
        session->chooser = chooser.get();
        if (load) main->Form_Load();
    }

    void writeConfig(const std::string& text) {
        platform::replaceFile(platform::joinPath(startFolder, "testconfig.txt"), text);
    }

    // Decodes one packet (the first two receive events after a start are passed).
    void feed(const Pkt& p) {
        main->ChunkCount = 2;
        main->Parse(p.text());
    }
    void feed(const std::string& status, const std::string& flow = "0490") {
        Pkt p = base;
        p.status = status;
        p.flow = flow;
        feed(p);
    }

    acquisition::GraphSetup& g() { return session->graphSetup(); }
    acquisition::QM5275SetUp& u() { return session->setUp(); }
    acquisition::StatusForm& st() { return session->statusForm(); }
    acquisition::SerialForm& d() { return session->serialForm(); }
    acquisition::PenColour& pc() { return session->penColour(); }

    QTemporaryDir tmp;
    QString oldCwd;
    std::string oldHome, startFolder, home, saveFolder;
    platform::ScriptedDialogs dialogs;
    double clock = 100;
    QDateTime date{QDate(2026, 6, 4), QTime(10, 30, 0)};
    int ended = 0;
    Pkt base;
    std::unique_ptr<acquisition::Session> session;
    std::unique_ptr<acquisition::LeakMainForm> main;
    std::unique_ptr<testfiles::LoadForm> chooser;
};

} // namespace testsupport

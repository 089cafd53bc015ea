#pragma once
// A Kestrel main window on the offscreen platform with scripted dialogs and a
// program folder of its own.
#include "tests/common/file_bytes.h"
#include "tests/common/pty_pair.h"
#include "paramset/clock.h"
#include "paramset/module1.h"
#include "paramwin/form1.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace paramwin_test {

using testsupport::fileBytes;
using testsupport::writeBytes;

class KestrelTest : public ::testing::Test {
protected:
    // COM1 to COM5 lead to this test's own line until it maps one.
    testsupport::OwnComPorts ownPorts{5};
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    paramset::Module1 m;
    std::unique_ptr<paramwin::Form1> form;

    void SetUp() override { open(); }
    void TearDown() override {
        form.reset();
        platform::Form::setModalRunner({});
        platform::resetRegionalLocale();
    }
    void open() {
        form.reset();
        m = paramset::Module1{};
        form = std::make_unique<paramwin::Form1>(m, dialogs, dir.path().toStdString());
    }
    paramwin::Form1& f() { return *form; }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The system and part data a system upload and a part upload would leave.
    void selectPart(const std::string& part) {
        form->cmbParts.AddItem(part);
        form->cmbParts.setText(part);
    }
};

// The edits of an upload, edit, download and upload cycle, made through the
// editor's own controls as a user makes them; the leak limit's bar value
// depends on the flow decimals of the part.
inline void changeThroughTheEditor(paramwin::Form1& f, bool v73, int leakLimitBar) {
    f.optEPSOn.setValue(true);
    f.scrSysZero.setValue(2000);
    f.scrLCDDelay.setValue(35);
    f.txtTime.setText(paramset::ClockText({2031, 7, 14, 8, 30}));
    f.scrFillTime.setValue(25);
    f.optZSStab.setValue(true);
    f.scrLeakLimit.setValue(leakLimitBar);
    f.txtCustCode.setText("654321");
    if (v73) {
        f.optIFCOff.setValue(true);
        f.scrInitTime.setValue(45);
    }
}

// What a part upload shows after the part changes of changeThroughTheEditor
// were downloaded.
inline void expectThePartChanges(paramwin::Form1& f, bool v73) {
    EXPECT_EQ(f.txtFillTime.Text(), "2.5");
    EXPECT_EQ(f.txtZeroSel.Text(), "STAB");
    EXPECT_EQ(f.txtLeakLimit.Text(), "4.2");
    EXPECT_EQ(f.txtCustCode.Text(), "654321");
    if (v73) {
        EXPECT_EQ(f.txtInitTime.Text(), "4.5");
    }
}

} // namespace paramwin_test

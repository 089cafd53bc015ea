#pragma once
// A Kestrel main window on the offscreen platform with scripted dialogs and a
// program folder of its own.
#include "tests/common/file_bytes.h"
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

} // namespace paramwin_test

#pragma once
// The editor's platform controls as the parameter-set routines see them. The
// main window owns the controls and fills this table with references to
// them; the routines write through it, so the controls' own change and click
// handlers run nested inside those writes, in the order the routines write.
#include "paramset/catalogue.h"
#include "paramset/ids.h"

#include <array>

namespace platform {
class TextBox;
class ScrollBar;
class OptionButton;
class ComboBox;
class Frame;
class StatusBar;
class MenuItem;
class Toolbar;
class CommandButton;
class TabControl;
class Dialogs;
} // namespace platform

namespace paramset {

struct EditorControls {
    std::array<platform::TextBox*, kTextBoxCount> text{};
    std::array<platform::ScrollBar*, kScrollBarCount> scroll{};
    std::array<platform::OptionButton*, kOptionButtonCount> option{};
    std::array<platform::Frame*, 3> ifcFrame{}; // frmInitFlowCheck, frmInitFlowLimit, frmInitFlowTime
    platform::ComboBox* cmbParts = nullptr;
    platform::StatusBar* StatusBar1 = nullptr;
    // What a file load makes available.
    platform::MenuItem* mnuSave = nullptr;
    platform::MenuItem* mnuSaveAs = nullptr;
    platform::MenuItem* mnuPrint = nullptr;
    platform::Toolbar* Toolbar1 = nullptr;
    platform::CommandButton* cmdSDDnLoad = nullptr;
    platform::CommandButton* cmdPartUpload = nullptr;
    platform::CommandButton* cmdPartDnload = nullptr;
    platform::TabControl* SSTab1 = nullptr;
    platform::Dialogs* dialogs = nullptr;

    platform::TextBox& operator[](Tx t) const { return *text[static_cast<std::size_t>(index(t))]; }
    platform::ScrollBar& operator[](Sc s) const { return *scroll[static_cast<std::size_t>(index(s))]; }
    platform::OptionButton& operator[](Op o) const { return *option[static_cast<std::size_t>(index(o))]; }
    platform::Frame& operator[](IfcFrame f) const { return *ifcFrame[static_cast<std::size_t>(f)]; }
};

} // namespace paramset

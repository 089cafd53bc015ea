/*
 * Builds the parameter editor's widgets without the main window and collects pointers to them in
 * an EditorControls, which the routines under test write through. The constructor walks the
 * parameter catalogue, so scroll bars and option buttons follow the same table as the editor's
 * routines. The struct owns the widgets and ed only points at them, so ed must not be used after
 * the struct is gone. Tests read the results back through the index operators.
 */
#pragma once
// The editor's controls without the main window's handlers: enough for the
// routines that write through EditorControls.
#include "paramset/catalogue.h"
#include "paramset/editor.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace paramset_test {

struct BareEditor {
    // Members are destroyed in reverse order, so root goes last, after the widgets that were given
    // it as parent.
    QWidget root;
    // Declared before options, because the option buttons have these groups as parents and must be
    // destroyed first.
    std::vector<std::unique_ptr<QWidget>> groups;
    std::vector<std::unique_ptr<platform::TextBox>> texts;
    std::vector<std::unique_ptr<platform::ScrollBar>> scrolls;
    std::vector<std::unique_ptr<platform::OptionButton>> options;
    std::vector<std::unique_ptr<platform::Frame>> frames;
    platform::ComboBox cmbParts{&root};
    // Stands before the status bar, menu and toolbar, whose initialisers already use it.
    platform::Form form;
    platform::StatusBar StatusBar1{form, 3};
    platform::Menu mnuFile{form.menuBar(), "File"};
    platform::MenuItem mnuSave{mnuFile, "Save"}, mnuSaveAs{mnuFile, "Save As..."}, mnuPrint{mnuFile, "Print"};
    platform::Toolbar Toolbar1{form};
    platform::CommandButton cmdSDDnLoad{&root}, cmdPartUpload{&root}, cmdPartDnload{&root};
    platform::TabControl SSTab1{&root, {"System Parameters", "Part Parameters"}};
    platform::ScriptedDialogs dialogs;
    paramset::EditorControls ed;

    BareEditor() {
        using namespace paramset;
        // The boxes are made in index order, so place i belongs to the Tx whose value is i.
        for (int i = 0; i < kTextBoxCount; ++i) {
            texts.push_back(std::make_unique<platform::TextBox>(&root));
            ed.text[static_cast<std::size_t>(i)] = texts.back().get();
        }
        for (const ParameterRow& row : ParameterCatalogue()) {
            if (row.scroll) {
                scrolls.push_back(std::make_unique<platform::ScrollBar>(&root));
                platform::ScrollBar& bar = *scrolls.back();
                // The range is set before the value, so that the bar already spans it when the
                // initial position arrives, as with 0 to 999 and then 50 for scrCalLeak.
                bar.setMax(row.scroll->max);
                bar.setMin(row.scroll->min);
                bar.setValue(row.scroll->initial);
                ed.scroll[static_cast<std::size_t>(index(row.scroll->bar))] = &bar;
            }
            if (!row.choices.empty()) {
                // Each row gets a parent of its own, because Qt's radio buttons exclude one
                // another within one parent; a shared parent would let one parameter's choice
                // clear another's.
                groups.push_back(std::make_unique<QWidget>(&root));
                for (const Choice& c : row.choices) {
                    options.push_back(std::make_unique<platform::OptionButton>(groups.back().get(), c.word));
                    ed.option[static_cast<std::size_t>(index(c.option))] = options.back().get();
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            frames.push_back(std::make_unique<platform::Frame>(&root));
            ed.ifcFrame[static_cast<std::size_t>(i)] = frames.back().get();
        }
        Toolbar1.addButton("open", {}, "Open Parameter File");
        Toolbar1.addButton("save", {}, "Save Parameters");
        Toolbar1.addButton("print", {}, "Print Report");
        // The states at start.
        for (platform::MenuItem* item : {&mnuSave, &mnuSaveAs, &mnuPrint})
            item->setEnabled(false);
        for (platform::CommandButton* b : {&cmdSDDnLoad, &cmdPartUpload, &cmdPartDnload})
            b->setEnabled(false);
        // Toolbar buttons are addressed by the keys given to addButton, so they must have been
        // added by now.
        Toolbar1.setButtonEnabled("save", false);
        Toolbar1.setButtonEnabled("print", false);
        SSTab1.setTabEnabled(1, false);
        ed.cmbParts = &cmbParts;
        ed.StatusBar1 = &StatusBar1;
        ed.mnuSave = &mnuSave;
        ed.mnuSaveAs = &mnuSaveAs;
        ed.mnuPrint = &mnuPrint;
        ed.Toolbar1 = &Toolbar1;
        ed.cmdSDDnLoad = &cmdSDDnLoad;
        ed.cmdPartUpload = &cmdPartUpload;
        ed.cmdPartDnload = &cmdPartDnload;
        ed.SSTab1 = &SSTab1;
        ed.dialogs = &dialogs;
    }
    platform::TextBox& operator[](paramset::Tx t) { return ed[t]; }
    platform::ScrollBar& operator[](paramset::Sc s) { return ed[s]; }
    platform::OptionButton& operator[](paramset::Op o) { return ed[o]; }
};

} // namespace paramset_test

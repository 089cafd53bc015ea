/*
 * Switches the editor between the two data formats, keeps the part selector's entries and stores
 * the port number in a small file. SetInstrumentVersion sets the format text, the last parameter
 * numbers and the enabled controls together, and they must stay in step because other code sizes
 * its work by them. Saving the port reports a failure to the user, while loading falls back
 * silently.
 */
#include "paramset/settings.h"

#include "paramset/text.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace paramset {

void SetInstrumentVersion(const std::string& version, Module1& m, const EditorControls& ed) {
    const bool v70 = version == "V7.0";
    m.InstrumentVersion = v70 ? "V7.0" : "V7.3";
    ed.StatusBar1->setPanelText(2, v70 ? "QM5275 V7.2 or earlier" : "QM5275 V7.3 or later");
    // These are the highest numbers counted from 0, not counts: 29 stands for 30 part parameters.
    m.LastSysParam = v70 ? 24 : 25;
    m.LastPartParam = v70 ? 27 : 29;
    const bool on = !v70;
    ed[IfcFrame::frmInitFlowCheck].setEnabled(on);
    ed[Tx::txtInitFlowChk].setEnabled(on);
    ed[Op::optIFCOff].setEnabled(on);
    ed[Op::optIFCOn].setEnabled(on);
    ed[IfcFrame::frmInitFlowLimit].setEnabled(on);
    ed[Tx::txtInitLimit].setEnabled(on);
    ed[Sc::scrInitLimit].setEnabled(on);
    ed[IfcFrame::frmInitFlowTime].setEnabled(on);
    ed[Tx::txtInitTime].setEnabled(on);
    ed[Sc::scrInitTime].setEnabled(on);
}

void AddPartToList(const std::string& part, const EditorControls& ed) {
    platform::ComboBox& list = *ed.cmbParts;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == part) return;
    list.AddItem(ZeroPad(part, 2));
}

void RemovePartFromList(const std::string& part, const EditorControls& ed) {
    platform::ComboBox& list = *ed.cmbParts;
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i) == part) {
            list.RemoveItem(i);
            // Leaving at once matters, since the removal shifts the later entries down under the
            // index.
            return;
        }
    }
}

std::string PortFilePath(const std::string& folder) {
    return platform::joinPath(folder, "ZVPARAMS.DAT");
}

void SaveCommPort(const Module1& m, const EditorControls& ed, const std::string& folder) {
    try {
        // The content is complete before the file is touched, and a failure at either step is
        // reported here and does not reach the caller.
        platform::CrLfText text;
        text.line(platform::quoted(std::to_string(m.CommPort)));
        platform::replaceFile(PortFilePath(folder), text.text());
    } catch (const std::exception&) {
        ed.dialogs->messageBox("Error writing application file");
        ed.StatusBar1->setPanelText(1, "File Error");
    }
}

void LoadCommPort(Module1& m, const std::string& folder) {
    try {
        platform::FieldReader reader = platform::FieldReader::fromFile(PortFilePath(folder));
        m.CommPort = platform::toInt16(platform::strictly(reader.next()));
    } catch (const std::exception&) {
        // A missing or unreadable file is no error for the user; the program goes on with port 1.
        m.CommPort = 1;
    }
}

} // namespace paramset

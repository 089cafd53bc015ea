#pragma once
// RecoverSaveFolder: what start-up and the chooser do when making the save
// folder current fails.
#include "platform/failure.h"

#include <string>

namespace platform {
class Dialogs;
}

namespace acquisition {

class SaveFolderChooser;

// The input box titles of start-up and of the chooser.
inline constexpr const char* kStartupRecoveryTitle = "Path Where QM5275 Leak Files Will Be Saved";
inline constexpr const char* kChooserRecoveryTitle = "Path Not Found";

// Handles one failure by its kind: an access failure shows "Path / File access
// error."; a missing folder asks for a folder to create (an empty answer makes
// the home folder current; a folder that exists already is used; one that can be
// neither created nor entered is reported and the home folder made current); any
// other failure shows nothing.
void RecoverSaveFolder(const platform::Failure& failure, platform::Dialogs& dialogs,
                       SaveFolderChooser& chooser, const std::string& inputTitle);

// Makes the folder named in SelectedPath the current folder, recovering as above.
void EnterSaveFolder(platform::Dialogs& dialogs, SaveFolderChooser& chooser, const std::string& inputTitle);

} // namespace acquisition

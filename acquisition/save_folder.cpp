/*
 * Makes the save folder current and, when that fails, settles on a replacement by the kind of
 * failure. EnterSaveFolder tries the chooser's save path and hands a platform failure to
 * RecoverSaveFolder, which may ask for another folder or fall back to the home folder. Both ways
 * of replacing the folder then bring the chooser's two paths into line with it.
 */
#include "acquisition/save_folder.h"

#include "acquisition/chooser.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace acquisition {
namespace {

void useHomeFolder(SaveFolderChooser& chooser) {
    std::string home = platform::homeFolder();
    platform::passOver([&] { platform::setCurrentFolder(home); });
    // The path is read back from the platform after the change, so the chooser gets the folder
    // that is then current, not the one asked for.
    platform::passOver([&] { chooser.setDir1Path(platform::currentFolder()); });
    platform::passOver([&] { chooser.setSavePath(home); });
}

} // namespace

void RecoverSaveFolder(const platform::Failure& failure, platform::Dialogs& dialogs,
                       SaveFolderChooser& chooser, const std::string& inputTitle) {
    using platform::FailureKind;
    if (failure.kind() == FailureKind::Access) {
        dialogs.messageBox("Path / File access error.", platform::Buttons::OK, platform::Icon::None,
                           "QM5275");
        return;
    }
    if (failure.kind() != FailureKind::NotFound) return;
    std::string answer = dialogs.inputBox(
        "Path " + chooser.savePath() + " not found. Enter new path to create", inputTitle, "");
    if (answer.empty()) {
        useHomeFolder(chooser);
        return;
    }
    try {
        // The answer names a folder to create; one that exists already is used as it is.
        // Only a folder that can be neither created nor entered gives way to the home folder.
        if (!platform::folderExists(answer)) platform::makeFolder(answer);
        platform::setCurrentFolder(answer);
    } catch (const platform::Failure& f) {
        // The reason shown is that of the creation or entry just tried, not of the failure passed
        // in.
        dialogs.messageBox(std::string("The folder cannot be used for the leak files (") + f.what() +
                               "). The home folder " + platform::homeFolder() + " is used instead.",
                           platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
        useHomeFolder(chooser);
        return;
    }
    platform::passOver([&] { chooser.setDir1Path(platform::currentFolder()); });
    platform::passOver([&] { chooser.setSavePath(answer); });
    platform::passOver([&] { chooser.setDir1Path(answer); });
}

void EnterSaveFolder(platform::Dialogs& dialogs, SaveFolderChooser& chooser, const std::string& inputTitle) {
    try {
        platform::setCurrentFolder(chooser.savePath());
    } catch (const platform::Failure& f) {
        // Other exception types are not caught here and go on to the caller.
        RecoverSaveFolder(f, dialogs, chooser, inputTitle);
    }
}

} // namespace acquisition

#pragma once
// Drive, folder and file lists for choosing files. Without drive letters the
// drive list holds the home folder (where "C:\" stood) and the root "/".
#include "platform/controls.h"

#include <string>
#include <vector>

namespace platform {

class DriveListBox : public Control {
public:
    explicit DriveListBox(QWidget* parent);
    std::string Drive() const;
    // Failure(NotFound / Access) when the drive cannot be read; the drive stays.
    void setDrive(const std::string& drive);
    // The home folder first, then the system's roots ("/").
    std::vector<std::string> drives() const;
    void Refresh();
    std::function<void()> Change;

private:
    QComboBox* combo_;
    std::string drive_;
};

class DirListBox : public Control {
public:
    explicit DirListBox(QWidget* parent);
    // The folder shown (absolute, native separators).
    std::string Path() const { return path_; }
    // Failure(NotFound / Access) when the folder cannot be read; the path stays.
    // Change runs when the path changes.
    void setPath(const std::string& path);
    // Reads the shown folder again.
    void Refresh();
    // The sub-folders listed below the shown folder (full paths, by name).
    std::vector<std::string> subFolders() const;
    std::function<void()> Change;

private:
    QListWidget* list_;
    std::string path_;
};

class FileListBox : public Control {
public:
    explicit FileListBox(QWidget* parent);
    std::string Path() const { return path_; }
    // Failure(NotFound / Access) when the folder cannot be read; the path stays.
    void setPath(const std::string& path);
    // "*.*" (all files) by default; several patterns separated by ";".
    std::string Pattern() const { return pattern_; }
    void setPattern(const std::string& pattern);
    void Refresh();
    int ListCount() const;
    std::string List(int index) const; // empty outside the list
    int ListIndex() const;
    void setListIndex(int index); // runs Click
    // The name (without folder) of the selected file, empty when none.
    std::string FileName() const;
    std::function<void()> Click;
    std::function<void()> DblClick;

private:
    QListWidget* list_;
    std::string path_;
    std::string pattern_ = "*.*";
};

} // namespace platform

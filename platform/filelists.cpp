#include "platform/filelists.h"

#include "platform/failure.h"

#include <QComboBox>
#include <QListWidget>

namespace platform {

DriveListBox::DriveListBox(QWidget* parent) : Control(new QComboBox(parent)) {
    combo_ = static_cast<QComboBox*>(widget());
}
std::string DriveListBox::Drive() const { return drive_; }
void DriveListBox::setDrive(const std::string& drive) { drive_ = drive; }
std::vector<std::string> DriveListBox::drives() const { return {}; }
void DriveListBox::Refresh() {}

DirListBox::DirListBox(QWidget* parent) : Control(new QListWidget(parent)) {
    list_ = static_cast<QListWidget*>(widget());
}
void DirListBox::setPath(const std::string& path) { path_ = path; }
void DirListBox::Refresh() {}
std::vector<std::string> DirListBox::subFolders() const { return {}; }

FileListBox::FileListBox(QWidget* parent) : Control(new QListWidget(parent)) {
    list_ = static_cast<QListWidget*>(widget());
}
void FileListBox::setPath(const std::string& path) { path_ = path; }
void FileListBox::setPattern(const std::string& pattern) { pattern_ = pattern; }
void FileListBox::Refresh() {}
int FileListBox::ListCount() const { return list_->count(); }
std::string FileListBox::List(int index) const {
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid property array index");
    return list_->item(index)->text().toStdString();
}
int FileListBox::ListIndex() const { return list_->currentRow(); }
void FileListBox::setListIndex(int index) {
    list_->setCurrentRow(index);
    if (Click) Click();
}
std::string FileListBox::FileName() const {
    auto* item = list_->currentItem();
    return item ? item->text().toStdString() : std::string();
}

} // namespace platform

/*
 * Fills three list controls from the file system and keeps each one's stored path in step with
 * what it shows. A new path passes through readableFolder first, which throws before anything is
 * stored, so a refused folder leaves the control as it was. Refresh then rebuilds the entries from
 * the stored path. Signals of the widget are blocked where code moves the selection of the drive
 * or file list, and the callbacks are called by hand afterwards.
 */
#include "platform/filelists.h"

#include "platform/controls_choice.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "platform/files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>
#include <QtGlobal>
#include <type_traits>

namespace platform {
namespace {

QString q(const std::string& t) {
    return QString::fromStdString(t);
}
std::string native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

// The absolute, clean form of a readable folder; Failure(NotFound / Access) otherwise.
QString readableFolder(const std::string& path) {
    QFileInfo info(q(path));
    if (path.empty() || !info.exists() || !info.isDir())
        throw Failure(FailureKind::NotFound, "Path not found: " + path);
    // Listing a folder needs the read right and entering it needs the execute right, so both are
    // asked for.
    if (!info.isReadable() || !info.isExecutable())
        throw Failure(FailureKind::Access, "Path/File access error: " + path);
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace

// ---------------------------------------------------------------- DriveListBox

DriveListBox::DriveListBox(QWidget* parent) : Control(newDropDown(parent)) {
    combo_ = static_cast<QComboBox*>(widget());
    combo_->setEditable(false);
    // The stored drive is still empty here, so Refresh fills the list without choosing an entry;
    // the first one, the home folder, is then taken directly and Change does not run.
    Refresh();
    if (combo_->count() > 0) {
        QSignalBlocker block(combo_);
        combo_->setCurrentIndex(0);
        drive_ = combo_->itemText(0).toStdString();
    }
    // Qt emits activated only for a choice by the user, so setting the index in code does not come
    // back here.
    keep(QObject::connect(combo_, qOverload<int>(&QComboBox::activated), combo_, guarded([this](int index) {
                              const std::string chosen = combo_->itemText(index).toStdString();
                              try {
                                  setDrive(chosen);
                              } catch (const Failure& f) {
                                  // A drive that cannot be read is not taken; the previous one stays.
                                  qWarning("%s", f.what());
                                  QSignalBlocker block(combo_);
                                  // setDrive throws before it stores anything, so drive_ still
                                  // names the previous entry and the box is turned back to it.
                                  combo_->setCurrentIndex(combo_->findText(q(drive_)));
                              }
                          })));
}

std::string DriveListBox::Drive() const {
    return drive_;
}

void DriveListBox::setDrive(const std::string& drive) {
    const std::string path = native(readableFolder(drive));
    if (path == drive_) return;
    drive_ = path;
    {
        QSignalBlocker block(combo_);
        // A folder that is not listed yet gets its own entry: with the home folder and "/" listed,
        // setting "/tmp" appends it as index 2 and selects that.
        int i = combo_->findText(q(path));
        if (i < 0) {
            combo_->addItem(q(path));
            i = combo_->count() - 1;
        }
        combo_->setCurrentIndex(i);
    }
    // Runs last, when the stored drive and the box already agree, so a callback that reads Drive()
    // gets the new value.
    if (Change) Change();
}

std::vector<std::string> DriveListBox::drives() const {
    std::vector<std::string> out;
    for (int i = 0; i < combo_->count(); ++i)
        out.push_back(combo_->itemText(i).toStdString());
    return out;
}

void DriveListBox::Refresh() {
    QSignalBlocker block(combo_);
    combo_->clear();
    const QString home = QDir::toNativeSeparators(QDir::cleanPath(QDir::homePath()));
    combo_->addItem(home);
    for (const QFileInfo& root : QDir::drives()) {
        const QString r = QDir::toNativeSeparators(root.absoluteFilePath());
        // A root that is also the home folder is not listed twice.
        if (r != home) combo_->addItem(r);
    }
    // Clearing the list also dropped an entry that setDrive had added, so the current drive is put
    // back if it is missing and selected again.
    if (!drive_.empty()) {
        int i = combo_->findText(q(drive_));
        if (i < 0) {
            combo_->addItem(q(drive_));
            i = combo_->count() - 1;
        }
        combo_->setCurrentIndex(i);
    }
}

// ---------------------------------------------------------------- DirListBox

DirListBox::DirListBox(QWidget* parent) : Control(new QListWidget(parent)) {
    list_ = static_cast<QListWidget*>(widget());
    // Refresh reads path_, so it has to be set first.
    path_ = native(QDir::cleanPath(QDir::currentPath()));
    Refresh();
    // A double click opens the folder, as in the old folder list.
    keep(QObject::connect(list_, &QListWidget::itemDoubleClicked, list_,
                          guarded([this](QListWidgetItem* item) {
                              // The target is copied out of the item first, because setPath calls
                              // Refresh, which clears the list and deletes the item.
                              const std::string target = item->data(Qt::UserRole).toString().toStdString();
                              try {
                                  setPath(target);
                              } catch (const Failure& f) {
                                  qWarning("%s", f.what());
                                  Refresh();
                              }
                          })));
}

void DirListBox::setPath(const std::string& path) {
    const std::string clean = native(readableFolder(path));
    // Setting the folder already shown reads it again from disk but does not run Change.
    if (clean == path_) {
        Refresh();
        return;
    }
    path_ = clean;
    Refresh();
    if (Change) Change();
}

void DirListBox::Refresh() {
    list_->clear();
    const QString path = QDir::fromNativeSeparators(q(path_));
    // The folders from the root down to the shown one, then its sub-folders.
    QStringList chain;
    // Walks upwards and puts each parent in front: "/usr/lib" gives "/", "/usr", "/usr/lib". The
    // walk also stops where cdUp fails, so it cannot loop for ever.
    for (QDir d(path);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& f : chain) {
        // A root has no file name, so its whole path is shown instead.
        QString name = QDir(f).isRoot() ? QDir::toNativeSeparators(f) : QFileInfo(f).fileName();
        // Passing the list as parent appends the item and hands its ownership to the list. Two
        // blanks per level make the indent, so "/usr/lib" at depth 2 gets four.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, list_);
        item->setData(Qt::UserRole, QDir::toNativeSeparators(f));
        ++depth;
    }
    if (!list_->count()) return;
    // The last entry so far is the shown folder itself; it has to be selected before the
    // sub-folders are added below it.
    list_->setCurrentRow(list_->count() - 1);
    for (const std::string& sub : subFolders()) {
        auto* item =
            new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + QFileInfo(q(sub)).fileName(), list_);
        // The text holds only an indented name, so the full path travels with the item for the
        // double click.
        item->setData(Qt::UserRole, q(sub));
    }
}

std::vector<std::string> DirListBox::subFolders() const {
    std::vector<std::string> out;
    QDir d(QDir::fromNativeSeparators(q(path_)));
    const auto entries = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries)
        out.push_back(native(e.absoluteFilePath()));
    return out;
}

// ---------------------------------------------------------------- FileListBox

FileListBox::FileListBox(QWidget* parent) : Control(new QListWidget(parent)) {
    list_ = static_cast<QListWidget*>(widget());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    path_ = native(QDir::cleanPath(QDir::currentPath()));
    Refresh();
    // Calling an empty std::function throws, hence the test before each callback.
    keep(QObject::connect(list_, &QListWidget::itemClicked, list_, guarded([this] {
                              if (Click) Click();
                          })));
    keep(QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, guarded([this] {
                              if (DblClick) DblClick();
                          })));
    // A file that accessibility selects is clicked.
    onAccessibleChoice(list_, list_, guarded([this](int row) {
                           if (row >= list_->count()) return;
                           {
                               QSignalBlocker block(list_);
                               list_->setCurrentRow(row);
                           }
                           // Selecting a row in code does not emit itemClicked, so Click is called
                           // here.
                           if (Click) Click();
                       }));
}

void FileListBox::setPath(const std::string& path) {
    // When readableFolder throws, neither the path nor the list has been touched.
    path_ = native(readableFolder(path));
    Refresh();
}

void FileListBox::setPattern(const std::string& pattern) {
    pattern_ = pattern.empty() ? "*.*" : pattern;
    Refresh();
}

void FileListBox::Refresh() {
    QStringList filters;
    // The pattern "*.txt; *.*" is split at the semicolon and trimmed, giving the filters "*.txt"
    // and "*".
    for (QString p : q(pattern_).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        // "*.*" is every file, also one without an extension.
        filters << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    // A pattern such as ";" leaves no part at all and counts as every file.
    if (filters.isEmpty()) filters << QStringLiteral("*");
    QSignalBlocker block(list_);
    list_->clear();
    QDir d(QDir::fromNativeSeparators(q(path_)));
    d.setNameFilters(filters);
    const QStringList names = d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    list_->addItems(names);
    // No file is selected after a refresh, so ListIndex() is -1 and FileName() is empty until the
    // next choice.
    list_->setCurrentRow(-1);
}

int FileListBox::ListCount() const {
    return list_->count();
}

std::string FileListBox::List(int index) const {
    if (index < 0 || index >= list_->count()) return {};
    return list_->item(index)->text().toStdString();
}

int FileListBox::ListIndex() const {
    return list_->currentRow();
}

void FileListBox::setListIndex(int index) {
    // An index of -1 is allowed and clears the choice: with three files, -1 to 2 are accepted and
    // 3 throws.
    if (index < -1 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid property value");
    {
        QSignalBlocker block(list_);
        list_->setCurrentRow(index);
        if (index >= 0) list_->item(index)->setSelected(true);
    }
    // Click runs for every accepted index, also for -1 and for the row already selected.
    if (Click) Click();
}

std::string FileListBox::FileName() const {
    const int row = list_->currentRow();
    return row < 0 ? std::string() : list_->item(row)->text().toStdString();
}

} // namespace platform

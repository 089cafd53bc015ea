// Files and folders, the field reader, and the drive, folder and file lists.
#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/filelists.h"
#include "platform/files.h"
#include "platform/replace.h"
#include "tests/common/file_bytes.h"
#include "tests/common/readonly_folder.h"
#include "tests/platform/file_rights.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool runningAsRoot() {
    return geteuid() == 0;
}

// Keeps the current folder of the process as it was.
class FolderTest : public ::testing::Test {
protected:
    void TearDown() override { QDir::setCurrent(saved_); }
    QTemporaryDir dir;
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

private:
    QString saved_ = QDir::currentPath();
};

TEST(Files, ProgramAndHomeFolders) {
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath().toStdString());
    EXPECT_NE(programFolder().back(), '/');
    EXPECT_EQ(homeFolder(), QDir::homePath().toStdString());
    EXPECT_EQ(separator(), "/");
    EXPECT_EQ(joinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(joinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(joinPath("/", "c.txt"), "/c.txt");
    EXPECT_EQ(joinPath("", "c.txt"), "c.txt");
}

TEST_F(FolderTest, CurrentFolderGetSetAndFailures) {
    setCurrentFolder(dir.path().toStdString());
    EXPECT_EQ(currentFolder(), QDir(dir.path()).canonicalPath().toStdString());
    try {
        setCurrentFolder(path("missing"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    write(QString::fromStdString(path("file")), "x");
    for (const std::string& notAFolder : {path("file"), std::string()}) {
        try {
            setCurrentFolder(notAFolder);
            ADD_FAILURE() << "entered '" << notAFolder << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::NotFound) << notAFolder; // a file is no path
        }
    }
    EXPECT_EQ(currentFolder(), QDir(dir.path()).canonicalPath().toStdString());
}

TEST_F(FolderTest, AFolderThatCannotBeEnteredIsAnAccessFailure) {
    if (runningAsRoot()) GTEST_SKIP() << "root enters every folder";
    ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
    chmod(path("closed").c_str(), 0);
    try {
        setCurrentFolder(path("closed"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Access);
    }
    chmod(path("closed").c_str(), 0755);
}

TEST_F(FolderTest, MakeFolder) {
    makeFolder(path("Leak"));
    EXPECT_TRUE(folderExists(path("Leak")));
    try {
        makeFolder(path("Leak"));
        ADD_FAILURE() << "made it twice";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Access);
    }
    try {
        makeFolder(path("no/such/parent"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_FALSE(fileExists(path("Leak")));
}

TEST_F(FolderTest, CrLfTextAndReplaceInOneStep) {
    const std::string file = path("testconfig.txt");
    CrLfText t;
    t.line("1,250,5,1,1").line("").line(quoted("C:\\Leak"));
    EXPECT_EQ(t.text(), "1,250,5,1,1\r\n\r\n\"C:\\Leak\"\r\n");
    replaceFile(file, t.text());
    EXPECT_EQ(readFile(file), t.text());
    replaceFile(file, "short");
    EXPECT_EQ(readFile(file), "short");
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FolderTest, AFailedReplaceLeavesTheOldFileWhole) {
    const std::string file = path("old.txt");
    replaceFile(file, "old contents\r\n");
    try {
        replaceFile(path("missing/old.txt"), "x");
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_THROW(replaceFile(dir.path().toStdString(), "x"), Failure); // a folder
    {
        // Neither a new file nor a rewrite of the old one.
        QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner);
        testsupport::ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.available()) GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_THROW(replaceFile(file, "new"), Failure);
        try {
            replaceFile(path("new.txt"), "new");
            ADD_FAILURE() << "wrote into a read-only folder";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Access); // the folder is there, only closed
        }
    }
    EXPECT_EQ(readFile(file), "old contents\r\n");
}

// The system refuses the write (here: the file size limit, as a full disk
// would): the replacement fails, the old file stays whole and nothing is left
// beside it. Small contents fail only when the file is committed, large ones
// already while being written.
TEST_F(FolderTest, AWriteTheSystemRefusesFailsAndLeavesTheOldFileWhole) {
    const std::string file = path("keep.txt");
    replaceFile(file, "old contents\r\n");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::string> unexpected;
    for (std::size_t size : {std::size_t{4000}, std::size_t{200000}}) {
        try {
            replaceFile(file, std::string(size, 'n'));
            unexpected.push_back(std::to_string(size));
        } catch (const Failure&) {
        }
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(unexpected.empty()) << "a refused write of " << unexpected.front() << " bytes passed";
    EXPECT_EQ(readFile(file), "old contents\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The user may rewrite the folder's files but make no new file there: the
// temporary file is refused, so the file is written in place; a new file is
// still refused, and a write the system refuses is still reported, with its
// reason once.
TEST(ReplaceInPlace, AFolderThatRefusesNewFilesHasItsFilesWrittenInPlace) {
    platformtest::NoNewFilesFolder folder;
    folder.put("ZVPARAMS.DAT", "\"1\"\r\n");
    folder.close();
    if (!folder.available()) GTEST_SKIP() << "no folder that refuses new files here";
    const std::string file = folder.path("ZVPARAMS.DAT");
    auto attempt = [](const std::function<void()>& step) {
        return [step] {
            try {
                step();
                return std::string("saved");
            } catch (const Failure& f) {
                return std::string(f.kind() == FailureKind::Access ? "access: " : "other: ") + f.what();
            }
        };
    };
    EXPECT_EQ(folder.run(attempt([&] { replaceFile(file, "\"2\"\r\n"); })), "saved");
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(file)), "\"2\"\r\n");
    EXPECT_EQ(folder.run(attempt([&] { replaceFile(folder.path("new.QM"), "x"); })).substr(0, 8), "access: ");
    EXPECT_EQ(folder.run(attempt([&] {
        rlimit small{1024, 1024};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        replaceFile(file, std::string(4000, 'n'));
    })),
              "other: " + file + ": File too large");
    EXPECT_EQ(QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZVPARAMS.DAT"});
}

// A full disk: the message is the path and the system's reason, once, and the
// old file stays whole with nothing left beside it (small contents fail when
// they are handed to the system, large ones while being written).
TEST(FullDisk, AFullDiskSaysSoAndLeavesTheOldFileWhole) {
    platformtest::TinyDisk disk;
    if (!disk.available()) GTEST_SKIP() << "cannot mount a small file system here";
    const std::string file = disk.path("keep.txt");
    replaceFile(file, "old contents\r\n");
    disk.fill();
    for (std::size_t size : {std::size_t{10}, std::size_t{200000}}) {
        SCOPED_TRACE(size);
        try {
            replaceFile(file, std::string(size, 'n'));
            ADD_FAILURE() << "a write to a full disk passed";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Io);
            EXPECT_EQ(std::string(f.what()), file + ": No space left on device");
        }
    }
    EXPECT_EQ(readFile(file), "old contents\r\n");
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "keep.txt"}));
}

// The issue seen on a shop floor: a folder that takes no new files, on a disk
// that is full. The in-place rewrite must not cut the old file: a longer text
// is refused before a byte of the old one is touched, a shorter one fits in
// the old one's room.
TEST(FullDisk, AFullDiskNeverCutsAFileRewrittenInPlace) {
    platformtest::TinyDisk disk;
    if (!disk.available()) GTEST_SKIP() << "cannot mount a small file system here";
    platformtest::NoNewFilesFolder folder(disk.folder());
    const std::string old(8192, 'o');
    folder.put("old.xlsx", old);
    folder.close();
    if (!folder.available()) GTEST_SKIP() << "no folder that refuses new files here";
    disk.fill();
    const std::string file = folder.path("old.xlsx");
    auto attempt = [&](std::size_t size) {
        return [file, size] {
            try {
                replaceFile(file, std::string(size, 'n'));
                return std::string("saved");
            } catch (const Failure& f) {
                return std::string(f.what());
            }
        };
    };
    EXPECT_EQ(folder.run(attempt(200000)), file + ": No space left on device");
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(file)), old);
    EXPECT_EQ(folder.run(attempt(100)), "saved");
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(file)), std::string(100, 'n'));
    EXPECT_EQ(QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
}

// A rewrite in place that fails half-way (a disk error, say) puts the old
// contents back, whole, and says why it failed.
TEST(ReplaceInPlace, AWriteThatFailsHalfWayPutsTheOldContentsBack) {
    platformtest::NoNewFilesFolder folder;
    const std::string old = "\"01\",\"1.5\"\r\n" + std::string(5000, 'o');
    folder.put("P.QM", old);
    folder.close();
    if (!folder.available()) GTEST_SKIP() << "no folder that refuses new files here";
    const std::string file = folder.path("P.QM");
    const std::string result = folder.run([file] {
        const auto refused = replaceContents(file, 9000, [](int fd) {
            const std::string half(4500, 'n');
            return ::write(fd, half.data(), half.size()) == 4500 ? std::string("Input/output error")
                                                                 : std::string("short write");
        });
        return refused ? refused->reason : std::string("saved");
    });
    EXPECT_EQ(result, "Input/output error");
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(file)), old);
}

// The new file keeps the old one's rights, and a link keeps naming it.
TEST_F(FolderTest, AReplacedFileKeepsItsRightsAndItsLinks) {
    const std::string file = path("HISTPARAMS.DAT");
    replaceFile(file, "\"1\"\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(file.c_str(), path("link.DAT").c_str()), 0);
    replaceFile(path("link.DAT"), "\"2\"\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(path("link.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(file), "\"2\"\r\n");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

std::string everyByte() {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    return all;
}

// The files are single-byte text: a byte such as 0xB5 in a field is the
// character U+00B5 to the program (as a text box shows it), and every byte
// read in, also through a control, writes back as it was.
TEST_F(FolderTest, EveryByteOfAFileReadsBackAndWritesBackUnchanged) {
    const std::string qm = "\"01\",\"Part \xB5m\"\r\n\"" + everyByte() + "\"\r\n";
    testsupport::writeBytes(QString::fromStdString(path("p.QM")), qm);
    FieldReader r = FieldReader::fromFile(path("p.QM"));
    EXPECT_EQ(r.next(), "01");
    const std::string field = r.next();
    EXPECT_EQ(QString::fromStdString(field), QString("Part ") + QChar(0xB5) + "m");
    // Shown in a text box and taken back from it.
    QWidget window;
    TextBox box(&window);
    box.setText(field);
    window.show();
    EXPECT_EQ(box.widget()->property("text").toString(), QString("Part ") + QChar(0xB5) + "m");
    replaceFile(path("out.QM"), CrLfText().line(platform::quoted(box.Text())).text());
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(path("out.QM"))), "\"Part \xB5m\"\r\n");
    // The whole file, every byte value, through readFile and replaceFile.
    replaceFile(path("copy.QM"), readFile(path("p.QM")));
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(path("copy.QM"))), qm);
    EXPECT_EQ(QString::fromStdString(readFile(path("p.QM"))).size(), static_cast<qsizetype>(qm.size()));
}

TEST(SingleByteText, EachCharacterIsOneByte) {
    const struct {
        std::string text, bytes;
    } cases[] = {
        {"plain, \x02STX\x03\r\n", "plain, \x02STX\x03\r\n"},
        {"\xC2\xB5 \xC3\xA9 \xC3\xBF \xC2\x80", "\xB5 \xE9 \xFF \x80"}, // U+00B5, U+00E9, U+00FF, U+0080
        {"\xE2\x82\xAC \xC4\x80 \xF0\x9F\x98\x80", "? ? ?"},            // beyond one byte
        {"\xB5 \xC3 \xFF\xC2", "\xB5 \xC3 \xFF\xC2"},                   // bytes of no character stand
        {"\xED\xA0\x80", "\xED\xA0\x80"},                               // a surrogate is no character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toSingleByte(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(toSingleByte(fromSingleByte(everyByte())), everyByte());
    EXPECT_EQ(fromSingleByte("\xB5"), "\xC2\xB5");
}

TEST_F(FolderTest, ReadFileFailures) {
    try {
        (void)readFile(path("nothing.txt"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    try {
        (void)readFile(dir.path().toStdString());
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Access);
    }
    // A pipe under a file's name is refused at once; nobody writes into it,
    // so a read that waited would never end.
    ASSERT_EQ(::mkfifo(path("x.QM").c_str(), 0600), 0);
    try {
        (void)readFile(path("x.QM"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Access);
        EXPECT_EQ(std::string(f.what()), path("x.QM") + ": not a regular file");
    }
}

std::vector<std::string> allFields(const std::string& text) {
    FieldReader r(text);
    std::vector<std::string> out;
    while (!r.atEnd())
        out.push_back(r.next());
    return out;
}

TEST(FieldReaderTest, TableOfLines) {
    using V = std::vector<std::string>;
    const std::pair<const char*, V> cases[] = {
        {"a,b,c\r\n", V{"a", "b", "c"}},
        {"1,2\r\n3,4\r\n", V{"1", "2", "3", "4"}},
        {"\"x, y\",z\r\n", V{"x, y", "z"}},
        {"  \"quoted\"  ,  plain\r\n", V{"quoted", "plain"}},
        {"\"a\"junk,b\r\n", V{"a", "b"}},
        {"\"\",\"\"\r\n", V{"", ""}},
        {"a,,b\n", V{"a", "", "b"}},
        {"last", V{"last"}},
        {"\"open", V{"open"}},
        {"12.5,\"Jan 05,2007\",-3\r\n", V{"12.5", "Jan 05,2007", "-3"}},
        {"a\rb\n", V{"a", "b"}},
    };
    for (const auto& [text, fields] : cases)
        EXPECT_EQ(allFields(text), fields) << text;
}

TEST(FieldReaderTest, ReadingPastTheEndFails) {
    FieldReader r("\"1\"\r\n");
    EXPECT_EQ(r.next(), "1");
    EXPECT_TRUE(r.atEnd());
    try {
        (void)r.next();
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Io);
    }
    FieldReader empty("");
    EXPECT_TRUE(empty.atEnd());
    EXPECT_THROW((void)empty.next(), Failure);
}

TEST_F(FolderTest, FieldReaderFromAFile) {
    replaceFile(path("p.QM"), CrLfText().line("\"01\",\"1.5\"").line("\"x\"").text());
    FieldReader r = FieldReader::fromFile(path("p.QM"));
    EXPECT_EQ(r.next(), "01");
    EXPECT_EQ(r.next(), "1.5");
    EXPECT_EQ(r.next(), "x");
    EXPECT_TRUE(r.atEnd());
    EXPECT_THROW(FieldReader::fromFile(path("none.QM")), Failure);
}

// ---------------------------------------------------------------- lists

class ListsTest : public FolderTest {
protected:
    void SetUp() override {
        QDir d(dir.path());
        d.mkdir("Leak");
        d.mkdir("archive");
        for (const char* f : {"Jan05A.1", "b.txt", "C.TXT", "noext", ".hidden"})
            write(d.filePath(f), "x");
        write(d.filePath("Leak/Feb01A.1"), "x");
    }
};

TEST_F(ListsTest, FileListShowsTheFolderFilesByPattern) {
    FileListBox files(nullptr);
    files.setPath(dir.path().toStdString());
    EXPECT_EQ(files.Path(), dir.path().toStdString());
    std::vector<std::string> names;
    for (int i = 0; i < files.ListCount(); ++i)
        names.push_back(files.List(i));
    // "*.*" is every file, hidden ones aside, sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "C.TXT", "Jan05A.1", "noext"}));
    files.setPattern("*.txt");
    EXPECT_EQ(files.ListCount(), 2); // either case
    files.setPattern("*.1;noext");
    EXPECT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), "Jan05A.1");
    EXPECT_EQ(files.List(5), "");
    files.setPattern("*.*");
    write(dir.filePath("new.dat"), "x");
    EXPECT_EQ(files.ListCount(), 4);
    files.Refresh();
    EXPECT_EQ(files.ListCount(), 5);
}

TEST_F(ListsTest, FileListClicksAndSelection) {
    FileListBox files(nullptr);
    files.setPath(dir.path().toStdString());
    std::vector<std::string> clicked;
    int doubles = 0;
    files.Click = [&] { clicked.push_back(files.FileName()); };
    files.DblClick = [&] { ++doubles; };
    EXPECT_EQ(files.ListIndex(), -1);
    EXPECT_EQ(files.FileName(), "");
    files.setListIndex(2);
    EXPECT_EQ(files.FileName(), "Jan05A.1");
    auto* list = qobject_cast<QListWidget*>(files.widget());
    list->resize(300, 200);
    files.widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(files.widget()));
    const QRect r = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(clicked.front(), "Jan05A.1");
    EXPECT_EQ(clicked.at(1), "b.txt");
    EXPECT_EQ(doubles, 1);
    EXPECT_THROW(files.setListIndex(10), Failure);
    // A new folder shows its own files and nothing is selected.
    files.setPath(joinPath(dir.path().toStdString(), "Leak"));
    EXPECT_EQ(files.ListCount(), 1);
    EXPECT_EQ(files.ListIndex(), -1);
}

// A screen reader picks a file by the entry's toggle action: that is a click
// on it, once per pick, as the mouse's; the keys only move over the files.
TEST_F(ListsTest, AFileChosenThroughAccessibilityIsClicked) {
    FileListBox files(nullptr);
    files.setPath(dir.path().toStdString());
    std::vector<std::string> clicked;
    files.Click = [&] { clicked.push_back(files.FileName()); };
    files.widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(files.widget()));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(files.widget());
    ASSERT_NE(list, nullptr);
    auto pick = [&](const std::string& name) {
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* entry = list->child(i);
            if (entry->text(QAccessible::Name).toStdString() == name && entry->actionInterface())
                entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    pick("Jan05A.1");
    pick("C.TXT");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Jan05A.1", "C.TXT"}));
    EXPECT_EQ(files.FileName(), "C.TXT");
    QTest::keyClick(files.widget(), Qt::Key_Down);
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(ListsTest, AFolderThatCannotBeReadKeepsThePath) {
    FileListBox files(nullptr);
    files.setPath(dir.path().toStdString());
    try {
        files.setPath(joinPath(dir.path().toStdString(), "gone"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_EQ(files.Path(), dir.path().toStdString());
    EXPECT_EQ(files.ListCount(), 4);
    DirListBox folders(nullptr);
    folders.setPath(dir.path().toStdString());
    EXPECT_THROW(folders.setPath(joinPath(dir.path().toStdString(), "gone")), Failure);
    EXPECT_EQ(folders.Path(), dir.path().toStdString());
}

TEST_F(ListsTest, FolderListShowsSubFoldersAndRunsChange) {
    DirListBox folders(nullptr);
    int changes = 0;
    folders.Change = [&] { ++changes; };
    folders.setPath(dir.path().toStdString());
    EXPECT_EQ(changes, 1);
    folders.setPath(dir.path().toStdString() + "/"); // the same folder
    EXPECT_EQ(changes, 1);
    const std::string root = dir.path().toStdString();
    EXPECT_EQ(folders.subFolders(),
              (std::vector<std::string>{joinPath(root, "archive"), joinPath(root, "Leak")}));
    // A double click on a sub-folder opens it.
    auto* list = qobject_cast<QListWidget*>(folders.widget());
    QListWidgetItem* leak = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == "Leak") leak = list->item(i);
    ASSERT_NE(leak, nullptr);
    list->resize(300, 600);
    folders.widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(folders.widget()));
    list->scrollToItem(leak);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(leak).center());
    EXPECT_EQ(changes, 1); // a single click only marks it
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(leak).center());
    EXPECT_EQ(folders.Path(), joinPath(root, "Leak"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(folders.subFolders().empty());
    // Relative paths are taken from the current folder.
    setCurrentFolder(root);
    folders.setPath("archive");
    EXPECT_EQ(folders.Path(), joinPath(root, "archive"));
    QDir(dir.path()).mkdir("archive/2007");
    EXPECT_TRUE(folders.subFolders().size() == 1);
}

TEST_F(ListsTest, DriveListHoldsHomeAndRoot) {
    DriveListBox drives(nullptr);
    const auto all = drives.drives();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], homeFolder());
    EXPECT_NE(std::find(all.begin(), all.end(), "/"), all.end());
    EXPECT_EQ(drives.Drive(), homeFolder());
    std::vector<std::string> seen;
    drives.Change = [&] { seen.push_back(drives.Drive()); };
    auto* combo = qobject_cast<QComboBox*>(drives.widget());
    drives.setDrive("/");
    EXPECT_EQ(drives.Drive(), "/");
    EXPECT_EQ(combo->currentText().toStdString(), "/"); // the list shows it
    drives.setDrive("/");
    EXPECT_EQ(seen, std::vector<std::string>{"/"});
    try {
        drives.setDrive("/no/such/drive");
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_EQ(drives.Drive(), "/");
    // A drive the user picks that cannot be read is not taken: the list
    // goes back to the one before.
    combo->addItem("/no/such/drive");
    combo->setCurrentIndex(combo->count() - 1);
    emit combo->activated(combo->count() - 1);
    EXPECT_EQ(drives.Drive(), "/");
    EXPECT_EQ(combo->currentText().toStdString(), "/");
    EXPECT_EQ(seen.size(), 1u);
    // The user's choice runs Change too.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(drives.Drive(), homeFolder());
    EXPECT_EQ(seen.size(), 2u);
    drives.Refresh();
    EXPECT_EQ(drives.Drive(), homeFolder());
    EXPECT_EQ(combo->currentText().toStdString(), homeFolder());
}

} // namespace

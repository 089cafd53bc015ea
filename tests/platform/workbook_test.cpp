// The workbook written by libxlsxwriter, read back from the .xlsx's XML.
#include "platform/failure.h"
#include "platform/workbook.h"
#include "tests/common/file_bytes.h"
#include "tests/common/readonly_folder.h"
#include "tests/platform/file_rights.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

QString unzipPart(const QString& xlsx, const QString& part) {
    QProcess p;
    p.start("unzip", {"-p", xlsx, part});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(WorkbookTest, CellsAreStringCellsNeverFormulas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.xlsx");
    Workbook wb;
    EXPECT_EQ(wb.sheetCount(), 1);
    wb.setCell(0, 1, 2, "=SUM(A1:A3)");
    wb.setCell(0, 1, 1, "Date"); // the cells of one row in any order
    wb.setCell(0, 2, 1, "0012.5");
    wb.setCell(0, 2, 3, "Jan 05/07 & <x>");
    EXPECT_FALSE(wb.Saved());
    wb.saveAs(path.toStdString());
    EXPECT_TRUE(wb.Saved());
    const QString sheet = unzipPart(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_FALSE(sheet.contains("<f>")) << sheet.toStdString();
    // Each cell is a string, at its row and column.
    for (const auto& [ref, text] : {std::pair{"A1", "Date"}, std::pair{"B1", "=SUM(A1:A3)"},
                                    std::pair{"A2", "0012.5"}, std::pair{"C2", "Jan 05/07 &amp; &lt;x&gt;"}})
        EXPECT_TRUE(sheet.contains(
            QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text)))
            << ref << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("r=\"B2\""));
}

TEST(WorkbookTest, AddedSheetsAreWrittenInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("two.xlsx");
    Workbook wb;
    wb.setCell(0, 2, 1, "first");
    EXPECT_EQ(wb.addSheet(), 1);
    EXPECT_EQ(wb.sheetCount(), 2);
    wb.setCell(1, 3, 2, "second");
    wb.setCell(0, 3, 1, "first again"); // each sheet keeps its own row
    wb.saveAs(path.toStdString());
    const QString sheet1 = unzipPart(path, "xl/worksheets/sheet1.xml");
    const QString sheet2 = unzipPart(path, "xl/worksheets/sheet2.xml");
    EXPECT_TRUE(sheet1.contains("<c r=\"A2\" t=\"inlineStr\"><is><t>first</t>")) << sheet1.toStdString();
    EXPECT_TRUE(sheet1.contains("<c r=\"A3\" t=\"inlineStr\"><is><t>first again</t>"))
        << sheet1.toStdString();
    EXPECT_FALSE(sheet1.contains("r=\"B3\""));
    EXPECT_TRUE(sheet2.contains("<c r=\"B3\" t=\"inlineStr\"><is><t>second</t>")) << sheet2.toStdString();
    EXPECT_FALSE(sheet2.contains("r=\"A2\""));
    EXPECT_THROW(wb.setCell(2, 1, 1, "x"), Failure);
    EXPECT_THROW(wb.setCell(0, 0, 1, "x"), Failure);
    EXPECT_THROW(wb.setCell(0, 1, 0, "x"), Failure);
}

// The rows go to the file as they are written: a cell above the row being
// written is refused, never dropped in silence.
TEST(WorkbookTest, ACellAboveTheRowBeingWrittenIsAFailure) {
    QTemporaryDir dir;
    Workbook wb;
    wb.setCell(0, 1, 1, "title");
    wb.setCell(0, 5, 1, "five");
    wb.setCell(0, 5, 2, "five too");
    try {
        wb.setCell(0, 4, 1, "four");
        ADD_FAILURE() << "a row above was taken";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Range);
    }
    const QString path = dir.filePath("rows.xlsx");
    wb.saveAs(path.toStdString());
    const QString sheet = unzipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<t>five too</t>")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("four"));
}

// Text XML cannot carry, and every control character (which the history list
// shows as "?"), is written with "?" in its place, the rest of the cell kept;
// a text too long for a cell is a failure, never cut.
TEST(WorkbookTest, TextAWorkbookCannotCarryIsShownNeverCut) {
    struct Case {
        std::string text, cell;
    } cases[] = {
        {std::string("nul\0after", 9), "nul?after"},
        {"bell\x07 and \x1f unit", "bell? and ? unit"},
        {"tab\tline\ncr\r", "tab?line?cr?"}, // as the list shows them
        {"del\x7f c1 \xC2\x85\xC2\x9F", "del? c1 ??"},
        {"caf\xC3\xA9 \xC2\xB0", "caf\xC3\xA9 \xC2\xB0"}, // UTF-8 stays
        {"bad \xE9 byte", "bad ? byte"},                  // no UTF-8
        {"\xEF\xBF\xBE and \xED\xA0\x80", "? and ?"},     // U+FFFE, a surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // beyond the basic plane
        {"\xF5\x80\x80 \xC0\xAF \xE0\x80\xAF", "? ? ?"},  // no UTF-8 lead, overlong forms
        {"cut \xE2\x82", "cut ?"},                        // a character cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(Workbook::cellText(c.text), c.cell) << c.cell;

    QTemporaryDir dir;
    const QString path = dir.filePath("nul.xlsx");
    Workbook wb;
    wb.setCell(0, 1, 1, std::string("nul\0after", 9));
    wb.saveAs(path.toStdString());
    EXPECT_TRUE(unzipPart(path, "xl/worksheets/sheet1.xml").contains("<t>nul?after</t>"));

    Workbook tooLong;
    EXPECT_THROW(tooLong.setCell(0, 1, 1, std::string(40000, 'x')), Failure);
}

// The workbook is built in the system's temporary folder and leaves nothing there.
TEST(WorkbookTest, LeavesNoFileInTheTemporaryFolder) {
    QTemporaryDir temp;
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    {
        Workbook saved1;
        saved1.setCell(0, 1, 1, "x");
        saved1.saveAs(dir.filePath("a.xlsx").toStdString());
        Workbook dropped;
        dropped.setCell(0, 1, 1, "y");
        dropped.setSaved(true);
        dropped.quit();
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  1); // saved1's, until it goes
    }
    qputenv("TMPDIR", saved);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xlsx"});
}

TEST(WorkbookTest, SavingIntoAMissingFolderIsAFailure) {
    QTemporaryDir dir;
    Workbook wb;
    wb.setCell(0, 1, 1, "x");
    try {
        wb.saveAs(dir.filePath("missing/folder/h.xlsx").toStdString());
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_FALSE(wb.Saved());
    EXPECT_THROW(wb.saveAs(dir.path().toStdString()), Failure); // a folder, not a file
}

// Something left where an interrupted save of another program built its
// file does not stand in the way: each save builds in a file of its own name,
// and leaves nothing of its own beside the workbook.
TEST(WorkbookTest, ALeftoverBesideTheFileDoesNotStandInTheWay) {
    QTemporaryDir dir;
    const QString old = dir.filePath("h.xlsx");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(".h.xlsx.saving"));
    Workbook wb;
    wb.setCell(0, 1, 1, "x");
    wb.saveAs(old.toStdString());
    EXPECT_TRUE(wb.Saved());
    EXPECT_TRUE(unzipPart(old, "xl/worksheets/sheet1.xml").contains(">x<"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".h.xlsx.saving", "h.xlsx"}));
}

// The shop floor's case: a folder that takes no new files on a full disk.
// Saving a larger workbook over the old one fails with the system's reason
// and leaves the old one as it was.
TEST(WorkbookTest, AFullDiskNeverCutsTheWorkbookItWasToReplace) {
    platformtest::TinyDisk disk("256k");
    if (!disk.available()) GTEST_SKIP() << "cannot mount a small file system here";
    platformtest::NoNewFilesFolder folder(disk.folder());
    const std::string old = "PK old workbook";
    folder.put("old.xlsx", old);
    folder.close();
    if (!folder.available()) GTEST_SKIP() << "no folder that refuses new files here";
    disk.fill();
    const std::string path = folder.path("old.xlsx");
    const std::string result = folder.run([path] {
        Workbook wb;
        for (int row = 1; row <= 2000; ++row)
            wb.setCell(0, row, 1, "record " + std::to_string(row) + " leak 0.123 passed");
        try {
            wb.saveAs(path);
            return std::string("saved");
        } catch (const Failure& f) {
            return std::string(f.what());
        }
    });
    EXPECT_EQ(result, "Cannot save '" + path + "': No space left on device");
    EXPECT_EQ(testsupport::fileBytes(QString::fromStdString(path)), old);
}

// The system refuses the writing (here: the file size limit, as a full disk
// would): the save is a failure and the workbook that was there stays whole.
TEST(WorkbookTest, AWriteTheSystemRefusesFailsAndLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString old = dir.filePath("h.xlsx");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    Workbook wb;
    for (int row = 1; row <= 200; ++row)
        wb.setCell(0, row, 1, "row " + std::to_string(row));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        wb.saveAs(old.toStdString());
    } catch (const Failure&) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(failed) << "a refused save passed";
    EXPECT_FALSE(wb.Saved());
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(WorkbookTest, SavingIntoAReadOnlyFolderFailsAndLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    Workbook wb;
    wb.setCell(0, 1, 1, "x");
    // A folder we may not write into.
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString old = locked + "/h.xlsx";
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    // Neither a new file nor a rewrite of the old one.
    QFile::setPermissions(old, QFileDevice::ReadOwner);
    {
        testsupport::ReadOnlyFolder readOnly(locked);
        if (!readOnly.available()) GTEST_SKIP() << "no way to make a folder read-only here";
        try {
            wb.saveAs(old.toStdString());
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const Failure& f) {
            EXPECT_TRUE(f.kind() == FailureKind::Access || f.kind() == FailureKind::Io);
        }
    }
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The user may rewrite the folder's files but make no new file there: the
// workbook is written in place; a new one is refused, and a write the system
// refuses is still reported.
TEST(WorkbookTest, AFolderThatRefusesNewFilesHasItsWorkbookWrittenInPlace) {
    platformtest::NoNewFilesFolder folder;
    folder.put("h.xlsx", "old contents");
    folder.close();
    if (!folder.available()) GTEST_SKIP() << "no folder that refuses new files here";
    // Each step builds its workbook where it runs.
    auto save = [](const std::string& path, rlim_t limit = RLIM_INFINITY) {
        return [path, limit] {
            Workbook wb;
            wb.setCell(0, 1, 1, "Serial 4711");
            rlimit l{limit, limit};
            std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &l);
            try {
                wb.saveAs(path);
                return std::string("saved");
            } catch (const Failure& f) {
                return std::string(f.kind() == FailureKind::Access ? "access: " : "other: ") + f.what();
            }
        };
    };
    EXPECT_EQ(folder.run(save(folder.path("h.xlsx"))), "saved");
    EXPECT_TRUE(unzipPart(QString::fromStdString(folder.path("h.xlsx")), "xl/worksheets/sheet1.xml")
                    .contains("Serial 4711"));
    EXPECT_EQ(folder.run(save(folder.path("new.xlsx"))),
              "access: Cannot save '" + folder.path("new.xlsx") + "': Permission denied");
    EXPECT_EQ(folder.run(save(folder.path("h.xlsx"), 512)).substr(0, 7), "other: ");
    EXPECT_EQ(QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"h.xlsx"});
}

TEST(WorkbookTest, SavingOverAnExistingWorkbookReplacesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("h.xlsx");
    Workbook first;
    first.setCell(0, 1, 1, "first");
    first.saveAs(path.toStdString());
    Workbook second;
    second.setCell(0, 1, 1, "second");
    second.saveAs(path.toStdString());
    const QString strings = unzipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("second"));
    EXPECT_FALSE(strings.contains("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(WorkbookTest, QuitDropsTheCells) {
    QTemporaryDir dir;
    Workbook wb;
    wb.addSheet();
    wb.setCell(1, 1, 1, "x");
    wb.quit();
    EXPECT_EQ(wb.sheetCount(), 1);
    EXPECT_FALSE(wb.Saved());
    wb.setCell(0, 1, 1, "y"); // a new workbook, from its first row
    const QString path = dir.filePath("new.xlsx");
    wb.saveAs(path.toStdString());
    EXPECT_FALSE(unzipPart(path, "xl/worksheets/sheet2.xml").contains("x"));
    EXPECT_TRUE(unzipPart(path, "xl/worksheets/sheet1.xml").contains("<t>y</t>"));
}

} // namespace

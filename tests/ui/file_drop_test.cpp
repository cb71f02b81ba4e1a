// SPDX-License-Identifier: MIT
// Files dropped on the window in archive mode, on its list or anywhere else, are added
// exactly as if they had been chosen with Add Files; what is neither a local regular file
// nor a folder is left out (folders: folder_rows_test), a drag is only ever a copy, an archive's window takes no drop,
// no text field takes dropped files or addresses as text, and files named on the command
// line go through the same checks.
#include <sys/stat.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"

namespace {

// What the drop did: whether each of its events was taken, and as what.
struct DropOutcome {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data over the target and lets it go; the toolkit hands each event on as it
// hands on a real drag (to the first widget up from the target that takes it).
DropOutcome DropOn(QWidget* target, const QMimeData& data, Qt::DropActions actions)
{
    const QPointF at(5, 5);
    DropOutcome outcome;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    outcome.enterAccepted = enter.isAccepted();
    if (!outcome.enterAccepted)
        return outcome;
    QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    outcome.dropAccepted = move.isAccepted() && drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

// Drags the items over the list's viewport and lets them go, as a file manager does.
DropOutcome DropOnList(OpenedWindow& opened, const QList<QUrl>& items, Qt::DropActions actions)
{
    QMimeData data;
    data.setUrls(items);
    return DropOn(opened.Child<QListWidget>("lstFileList")->viewport(), data, actions);
}

}  // namespace

class FileDropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dropAddsLikeAddFiles_data();
    void dropAddsLikeAddFiles();
    void archiveWindowRefusesDrops();
    void dropAnywhereOnTheWindow_data();
    void namedFilesAreCheckedAsDropped_data();
    void namedFilesAreCheckedAsDropped();
    void dropAnywhereOnTheWindow();
    void foldersAddOneRowPerFile_data();
    void foldersAddOneRowPerFile();
    void walkLeavesTheWindowResponsive();
    void clearStopsAWalk();

private:
    TempDir dir;
    QString Path(const char* name) const { return QString::fromStdString(dir / name); }
};

void FileDropTest::initTestCase()
{
    WriteFile(dir / "a.txt", std::string(3000, 'a'));
    WriteFile(dir / "b.bin", std::string(5000, 'b'));
    WriteFile(dir / "empty.txt", "");
    WriteFile(dir / "r\xc3\xa9sum\xc3\xa9.txt", "non-ASCII name");
    std::filesystem::create_directory(dir / "folder");
    WriteFile(dir / "folder/inside.txt", "in a folder");
    std::filesystem::create_symlink(dir / "a.txt", dir / "link-to-a");
    std::filesystem::create_symlink(dir / "folder", dir / "link-to-folder");
    QVERIFY(mkfifo((dir / "fifo").c_str(), 0600) == 0);
    // A tree: a sub-folder first in byte order, an empty file, a FIFO and links that a
    // walk passes over, and a link to the tree beside it.
    std::filesystem::create_directories(dir / "photos/2024");
    WriteFile(dir / "photos/2024/b.jpg", std::string(5000, 'j'));
    WriteFile(dir / "photos/2024/empty.txt", "");
    WriteFile(dir / "photos/z.txt", "z");
    QVERIFY(mkfifo((dir / "photos/fifo").c_str(), 0600) == 0);
    std::filesystem::create_symlink("../a.txt", dir / "photos/link-to-a");
    std::filesystem::create_symlink("2024", dir / "photos/link-to-2024");
    std::filesystem::create_symlink(dir / "photos", dir / "link-to-photos");
    std::filesystem::create_directory(dir / "empty-folder");
    std::filesystem::create_directory(dir / "many");
    for (int i = 0; i < 1000; ++i)
        WriteFile(dir / ("many/" + std::to_string(i) + ".txt"), std::string(1 + i, 'm'));
}

void FileDropTest::dropAddsLikeAddFiles_data()
{
    // dropped: the items of the drag; chosen: what the same files chosen in the Add Files
    // dialog would be (empty: the drag is refused and nothing changes).
    QTest::addColumn<QList<QUrl>>("dropped");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("actions");

    const auto local = [this](const char* name) { return QUrl::fromLocalFile(Path(name)); };
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;

    QTest::newRow("files, in the order dropped")
        << QList<QUrl>{local("b.bin"), local("a.txt"), local("b.bin")}
        << QStringList{Path("b.bin"), Path("a.txt"), Path("b.bin")} << copyOrMove;
    QTest::newRow("a zero-byte file")
        << QList<QUrl>{local("a.txt"), local("empty.txt")}
        << QStringList{Path("a.txt"), Path("empty.txt")} << copyOrMove;
    QTest::newRow("non-ASCII name")
        << QList<QUrl>{local("r\xc3\xa9sum\xc3\xa9.txt")}
        << QStringList{Path("r\xc3\xa9sum\xc3\xa9.txt")} << int(Qt::CopyAction);
    QTest::newRow("a link to a file is the file")
        << QList<QUrl>{local("link-to-a")} << QStringList{Path("link-to-a")} << copyOrMove;
    QTest::newRow("a FIFO, a missing file and a web address are left out")
        << QList<QUrl>{local("fifo"), local("no-such-file"), QUrl("https://example.org/a.txt"),
                       local("a.txt")}
        << QStringList{Path("a.txt")} << copyOrMove;
    QTest::newRow("only a web address: refused")
        << QList<QUrl>{QUrl("https://example.org/a.txt")} << QStringList() << copyOrMove;
    QTest::newRow("a drag that can only move: refused")
        << QList<QUrl>{local("a.txt")} << QStringList() << int(Qt::MoveAction);

    QList<QUrl> thousand;
    QStringList thousandChosen;
    for (int i = 0; i < 1000; ++i) {
        const QString path = QString::fromStdString(dir / ("many/" + std::to_string(i) + ".txt"));
        thousand << QUrl::fromLocalFile(path);
        thousandChosen << path;
    }
    QTest::newRow("a thousand files") << thousand << thousandChosen << copyOrMove;
}

void FileDropTest::dropAddsLikeAddFiles()
{
    QFETCH(QList<QUrl>, dropped);
    QFETCH(QStringList, chosen);
    QFETCH(int, actions);

    // The same files chosen in the dialog of another window, after a first choice in both.
    OpenedWindow chosenWindow(PlainProgramImage());
    OpenedWindow droppedOn(PlainProgramImage());
    for (OpenedWindow* opened : {&chosenWindow, &droppedOn}) {
        opened->dialogs.openAnswers.enqueue({Path("a.txt")});
        QVERIFY(QMetaObject::invokeMethod(opened->window.get(), "AddFiles"));
        opened->messages.messages.clear();
    }
    if (!chosen.isEmpty()) {
        chosenWindow.dialogs.openAnswers.enqueue(chosen);
        QVERIFY(QMetaObject::invokeMethod(chosenWindow.window.get(), "AddFiles"));
    }

    const DropOutcome outcome = DropOnList(droppedOn, dropped, Qt::DropActions(actions));

    QCOMPARE(outcome.enterAccepted, !chosen.isEmpty());
    QCOMPARE(outcome.dropAccepted, !chosen.isEmpty());
    if (outcome.dropAccepted)
        QCOMPARE(outcome.action, Qt::CopyAction);
    QCOMPARE(droppedOn.Rows(), chosenWindow.Rows());
    QCOMPARE(droppedOn.Entries(), chosenWindow.Entries());
    QCOMPARE(DescribeMessages(droppedOn.messages.messages),
             DescribeMessages(chosenWindow.messages.messages));
    QCOMPARE(droppedOn.dialogs.openCalls, 1);
    QCOMPARE(droppedOn.Entries().size(), 1 + chosen.size());
}

void FileDropTest::archiveWindowRefusesDrops()
{
    TempDir marked;
    OpenedWindow opened(WriteMarkedProgramCopy(marked, "marked"));
    QVERIFY(opened.window->ExtractMode());
    const DropOutcome outcome =
        DropOnList(opened, {QUrl::fromLocalFile(Path("a.txt"))}, Qt::CopyAction);
    QVERIFY(!outcome.enterAccepted);
    QCOMPARE(opened.Rows(), QStringList());
    QCOMPARE(opened.Entries(), QStringList());
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
}

void FileDropTest::dropAnywhereOnTheWindow_data()
{
    // target: the child the items are let go over (empty: the window itself, between its
    // children); added: whether the files are added as a drop on the list adds them.
    QTest::addColumn<bool>("extractMode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("added");

    QTest::newRow("archive mode, password field") << false << "linePassword" << true;
    QTest::newRow("archive mode, output field") << false << "edtOutputPath" << true;
    QTest::newRow("archive mode, a button") << false << "btnArchive" << true;
    QTest::newRow("archive mode, the progress bar") << false << "progressBar" << true;
    QTest::newRow("archive mode, the password label") << false << "lblPassword" << true;
    QTest::newRow("archive mode, the window between its children") << false << "" << true;
    QTest::newRow("extract mode, password field") << true << "linePassword" << false;
    QTest::newRow("extract mode, output field") << true << "edtOutputPath" << false;
    QTest::newRow("extract mode, the window between its children") << true << "" << false;
}

void FileDropTest::dropAnywhereOnTheWindow()
{
    QFETCH(bool, extractMode);
    QFETCH(QString, target);
    QFETCH(bool, added);

    TempDir marked;
    OpenedWindow opened(extractMode ? WriteMarkedProgramCopy(marked, "marked")
                                    : PlainProgramImage());
    OpenedWindow onList(PlainProgramImage());
    auto* password = opened.Child<QLineEdit>("linePassword");
    password->setText("typed");
    const QString outputText = opened.Child<QLineEdit>("edtOutputPath")->text();
    const QList<QUrl> items{QUrl::fromLocalFile(Path("a.txt")), QUrl::fromLocalFile(Path("folder")),
                            QUrl("https://example.org/b.txt")};
    // As a file manager or a browser gives it: the addresses, and the same as text.
    QMimeData data;
    data.setUrls(items);
    data.setText(Path("a.txt") + "\n" + Path("folder") + "\nhttps://example.org/b.txt");

    QWidget* over = target.isEmpty() ? opened.window.get()
                                     : opened.window->findChild<QWidget*>(target);
    QVERIFY(over);
    const DropOutcome outcome = DropOn(over, data, Qt::CopyAction | Qt::MoveAction);
    DropOnList(onList, items, Qt::CopyAction | Qt::MoveAction);
    opened.window->WaitForFolderRows();
    onList.window->WaitForFolderRows();

    QCOMPARE(outcome.enterAccepted, added);
    QCOMPARE(outcome.dropAccepted, added);
    if (added) {
        QCOMPARE(outcome.action, Qt::CopyAction);
        QCOMPARE(opened.Rows(), onList.Rows());
        QCOMPARE(opened.Entries(), onList.Entries());
    } else {
        QCOMPARE(opened.Entries(), QStringList());
    }
    QCOMPARE(password->text(), QString("typed"));
    QCOMPARE(opened.Child<QLineEdit>("edtOutputPath")->text(), outputText);
}

// Files named on the window's command line are the files of a drop of the same paths.
void FileDropTest::namedFilesAreCheckedAsDropped_data()
{
    QTest::addColumn<QStringList>("named");

    QTest::newRow("files") << QStringList{Path("b.bin"), Path("a.txt")};
    QTest::newRow("a missing path among files")
        << QStringList{Path("no-such-file"), Path("a.txt")};
    QTest::newRow("a FIFO and a device among files")
        << QStringList{Path("fifo"), "/dev/null", Path("b.bin")};
    QTest::newRow("a folder and a link to one among files")
        << QStringList{Path("folder"), Path("a.txt"), Path("link-to-folder")};
    QTest::newRow("a zero-byte file") << QStringList{Path("empty.txt"), Path("a.txt")};
    QTest::newRow("only a folder") << QStringList{Path("folder")};
    QTest::newRow("only a missing path") << QStringList{Path("no-such-file")};
}

void FileDropTest::namedFilesAreCheckedAsDropped()
{
    QFETCH(QStringList, named);

    OpenedWindow namedTo(PlainProgramImage());
    OpenedWindow droppedOn(PlainProgramImage());
    namedTo.window->AddNamedFiles(named);
    QList<QUrl> items;
    for (const QString& path : named)
        items << QUrl::fromLocalFile(path);
    DropOnList(droppedOn, items, Qt::CopyAction);
    namedTo.window->WaitForFolderRows();
    droppedOn.window->WaitForFolderRows();

    QCOMPARE(namedTo.Rows(), droppedOn.Rows());
    QCOMPARE(namedTo.Entries(), droppedOn.Entries());
    QCOMPARE(DescribeMessages(namedTo.messages.messages),
             DescribeMessages(droppedOn.messages.messages));
}

// A folder dropped or named is one entry for the writer, which walks it, and a row for each
// regular file under it, in the walk's order, where the folder stands among the paths;
// nothing is said of what is left out.
void FileDropTest::foldersAddOneRowPerFile_data()
{
    // dropped: whether the paths are dropped on the list or named on the command line;
    // paths and rows: names in the test folder.
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("rows");

    const QStringList photoRows{"photos/2024/b.jpg - 4(kb)", "photos/2024/empty.txt - 0(kb)",
                                "photos/z.txt - 0(kb)"};
    QTest::newRow("a dropped folder") << true << QStringList{"photos"} << photoRows;
    QTest::newRow("a named folder") << false << QStringList{"photos"} << photoRows;
    QTest::newRow("a folder named with a final slash")
        << false << QStringList{"photos/"} << photoRows;
    QTest::newRow("a folder keeps its place among files")
        << true << QStringList{"a.txt", "photos", "b.bin"}
        << QStringList{"a.txt - 2(kb)"} + photoRows + QStringList{"b.bin - 4(kb)"};
    QTest::newRow("two folders, one after the other")
        << true << QStringList{"photos", "photos/2024"}
        << photoRows + QStringList{"photos/2024/b.jpg - 4(kb)", "photos/2024/empty.txt - 0(kb)"};
    QTest::newRow("a link to a folder, named, is followed")
        << false << QStringList{"link-to-photos"}
        << QStringList{"link-to-photos/2024/b.jpg - 4(kb)", "link-to-photos/2024/empty.txt - 0(kb)",
                       "link-to-photos/z.txt - 0(kb)"};
    QTest::newRow("a dropped link to a folder is followed")
        << true << QStringList{"link-to-photos"}
        << QStringList{"link-to-photos/2024/b.jpg - 4(kb)", "link-to-photos/2024/empty.txt - 0(kb)",
                       "link-to-photos/z.txt - 0(kb)"};
    QTest::newRow("an empty folder has no row") << true << QStringList{"empty-folder"}
                                                << QStringList();
}

void FileDropTest::foldersAddOneRowPerFile()
{
    QFETCH(bool, dropped);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, rows);

    QStringList entries;
    QList<QUrl> items;
    for (const QString& name : paths) {
        entries << QString::fromStdString(dir / name.toStdString());
        items << QUrl::fromLocalFile(entries.back());
    }
    OpenedWindow opened(PlainProgramImage());
    if (dropped)
        QVERIFY(DropOnList(opened, items, Qt::CopyAction).dropAccepted);
    else
        opened.window->AddNamedFiles(entries);
    opened.window->WaitForFolderRows();

    QStringList expectedRows;
    for (const QString& row : rows)
        expectedRows << QString::fromStdString(dir / row.toStdString());
    QCOMPARE(opened.Rows(), expectedRows);
    QCOMPARE(opened.Entries(), entries);
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
}

namespace {

// A folder of 20,000 files in 20 sub-folders, far more rows than one turn of the window's
// loop lists.
constexpr int LargeTreeFiles = 20000;

std::string MakeLargeTree(const TempDir& at)
{
    const std::string tree = at / "tree";
    for (int folder = 0; folder < 20; ++folder) {
        const std::string sub = tree + "/" + std::to_string(100 + folder);
        std::filesystem::create_directories(sub);
        for (int file = 0; file < LargeTreeFiles / 20; ++file)
            WriteFile(sub + "/" + std::to_string(1000 + file), "");
    }
    return tree;
}

}  // namespace

// The rows of a large tree come while the window's loop goes on: adding returns before any
// row is listed, and other events (a timer here) are handled between the turns that list
// them, each of which sees only a part of the rows.
void FileDropTest::walkLeavesTheWindowResponsive()
{
    TempDir large;
    const std::string tree = MakeLargeTree(large);
    OpenedWindow opened(PlainProgramImage());
    opened.window->AddNamedFiles({QString::fromStdString(tree)});
    QVERIFY(opened.window->WalkingFolders());
    QCOMPARE(opened.Rows().size(), 0);

    auto* list = opened.Child<QListWidget>("lstFileList");
    int ticksDuringTheWalk = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (list->count() > 0 && list->count() < LargeTreeFiles)
            ++ticksDuringTheWalk;
    });
    ticker.start();
    while (opened.window->WalkingFolders())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();

    QVERIFY(ticksDuringTheWalk > 1);
    const QStringList rows = opened.Rows();
    QCOMPARE(rows.size(), LargeTreeFiles);
    QCOMPARE(rows.front(), QString::fromStdString(tree + "/100/1000 - 0(kb)"));
    QCOMPARE(rows.back(), QString::fromStdString(tree + "/119/1999 - 0(kb)"));
    QCOMPARE(opened.Entries(), QStringList{QString::fromStdString(tree)});
}

// Clear during a walk ends it: no row of it comes later, and what is added next is listed.
void FileDropTest::clearStopsAWalk()
{
    TempDir large;
    const std::string tree = MakeLargeTree(large);
    OpenedWindow opened(PlainProgramImage());
    opened.window->AddNamedFiles({QString::fromStdString(tree), Path("a.txt")});
    while (opened.Rows().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    opened.Child<QToolButton>("btnClear")->click();
    QVERIFY(!opened.window->WalkingFolders());
    opened.window->AddNamedFiles({Path("b.bin")});
    opened.window->WaitForFolderRows();
    QCoreApplication::processEvents();
    QCOMPARE(opened.Rows(), QStringList{Path("b.bin") + " - 4(kb)"});
    QCOMPARE(opened.Entries(), QStringList{Path("b.bin")});
}

QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"

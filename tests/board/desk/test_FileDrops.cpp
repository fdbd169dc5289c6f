// Files dragged from a file manager onto the desk's board: the board takes
// puzzles, packs, backups and pictures by their whole extension, whatever
// its letter case, refuses every other file while it is dragged over, and a
// drop it takes asks the desk to open the file.

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "board/desk/DeskWindow.h"
#include "board/windows/BoardWindows.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/DeskTestApp.h"

// Sends each file name through the two steps of a real drag, entering the board and then dropping,
// and expects the same answer from both.
class TestFileDrops : public QObject {
  Q_OBJECT

  std::unique_ptr<testscreen::ScreenScope> screens;

 private slots:
  void init() {
    screens = std::make_unique<testscreen::ScreenScope>(QVector<Rect>{Rect(0, 0, 1600, 1000)}, 0.25f);
    desktest::Shared()->Refresh();
    // The test searches the queue for an open request, so one left from an earlier row would count
    // as a drop that was taken.
    DiscardQueue();
  }
  void cleanup() {
    DiscardQueue();
    screens.reset();
  }

  void aFileIsTakenByItsWholeExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a puzzle") << "Harbour.KwzlPuzzle" << true;
    QTest::newRow("a puzzle in capitals") << "HARBOUR.KWZLPUZZLE" << true;
    QTest::newRow("an older puzzle") << "Harbour.puz" << true;
    QTest::newRow("an older puzzle in capitals") << "Harbour.PUZ" << true;
    QTest::newRow("a gift") << "From Ann.Kwzl5GiftPuzzle" << true;
    QTest::newRow("an older gift") << "From Ann.kwzlgiftpuzzle" << true;
    QTest::newRow("a pack") << "Birds.KwzlPack" << true;
    QTest::newRow("a picture") << "Rose.png" << true;
    QTest::newRow("a picture in capitals") << "ROSE.JPG" << true;
    // Being a picture is not enough; this format is refused.
    QTest::newRow("a GIF") << "Rose.gif" << false;
    // The refused tails guard the comparison: a test of whether "puz" ends in the file's extension
    // would wrongly take "uz".
    QTest::newRow("the tail of puz") << "a.uz" << false;
    QTest::newRow("the tail of KwzlPuzzle") << "a.Puzzle" << false;
    QTest::newRow("the tail of a gift") << "a.GiftPuzzle" << false;
    // Only the part after the last dot counts, and "puzzle" alone is not a known extension.
    QTest::newRow("a dotted name ending in a tail") << "x.kwgift.puzzle" << false;
    QTest::newRow("a text") << "notes.txt" << false;
  }
  void aFileIsTakenByItsWholeExtension() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    WKwDesk desk(nullptr, false);
    WPuz* board = WKwDesk::MainBoard();
    QVERIFY(board);
    // No such file is created: the answer depends on the name alone.
    const QString path = QStringLiteral("/tmp/dropped/") + name;
    // Both events below keep only a pointer to this data, so it has to live until the drop has
    // been delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});

    QDragEnterEvent over(QPoint(40, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered directly, so the board's answer can be read from the event on the next line.
    QCoreApplication::sendEvent(board, &over);
    QCOMPARE(over.isAccepted(), taken);

    QDropEvent drop(QPointF(40, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    // Taking a drop does not open the file there and then; it leaves an open request in the queue.
    QueueFilter filter(EvnSysOpenFile::evnKind);
    const int found = FindQueueRecord(filter);
    // A negative index means no request was found, which is required for a refused file.
    QCOMPARE(found >= 0, taken);
    // The record is read only when one was found. It must carry the full path with its letter case
    // unchanged, even where the extension was matched in capitals.
    if (taken) QCOMPARE(QString(static_cast<EvnSysOpenFile*>(QueueRecordAt(found)->event)->path), path);
  }
};

ZE4_TEST(TestFileDrops)
#include "test_FileDrops.moc"

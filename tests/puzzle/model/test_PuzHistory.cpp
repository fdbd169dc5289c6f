#include <QtTest/QtTest>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <unistd.h>

#include "puzzle/model/Pieces.h"
#include "puzzle/model/PuzHistory.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using piecestest::Grid;

namespace {

// "canUndoAllMoves" as the test sets it, back to its default afterwards.
class UndoAllScope {
 public:
  explicit UndoAllScope(bool on) { Set(on); }
  ~UndoAllScope() { Set(false); }
  UndoAllScope(const UndoAllScope&) = delete;
  UndoAllScope& operator=(const UndoAllScope&) = delete;

 private:
  static void Set(bool on) { kwtest::Shared()->User().canUndoAllMoves.SetValue(Value(on ? 1 : 0)); }
};

QString Text(const HistoryRecord& r) {
  if (r.IsMarker()) return QString("%1/%2").arg(r.index == HistoryRecord::kStart ? "start" : "end").arg(r.x);
  return QString("%1@%2,%3 r%4 w%5").arg(r.index).arg(r.x).arg(r.y).arg(r.rotation).arg(r.window);
}

// The journal from its top down, as the undo reads it; the position ends at 0.
QStringList PopAll(PuzHistory& history) {
  QStringList list;
  qint64 position = -1;
  while (const HistoryRecord* record = history.ReadLast(position)) list << Text(*record);
  return list;
}

// A journal open in a folder of the test's own.
struct Journal {
  Journal() {
    grid.puzzle.history.Open(dir.path());
    QVERIFY(grid.puzzle.history.IsOpen());
  }
  PuzHistory& History() { return grid.puzzle.history; }
  Puzzle& Puz() { return grid.puzzle; }
  QTemporaryDir dir;
  boardtest::BoardSink sink;
  Grid grid{2, 2};
};

// The turns asked of the turning code.
QStringList turns;
void RecordTurn(Piece& piece, int angle, const PosInWin& point, bool noBevel) {
  turns << QString("%1 r%2 %3,%4 w%5%6")
               .arg(piece.GetIndex())
               .arg(angle)
               .arg(point.point.x)
               .arg(point.point.y)
               .arg(point.id.Value())
               .arg(noBevel ? " nobevel" : "");
  piece.SetRotation(angle);
}

}  // namespace

class TestPuzHistory : public QObject {
  Q_OBJECT

 private slots:
  // A bracket's markers and records reach the file together when it ends;
  // with the option off a drop writes nothing and wipes the journal.
  void dropsAreJournalledOnlyWithTheOption_data() {
    QTest::addColumn<bool>("undoAll");
    QTest::addColumn<QStringList>("journal");
    QTest::newRow("on") << true
                        << QStringList{"end/4",         "2@0,30 r0 w-1", "1@40,0 r0 w-1",
                                       "0@0,0 r0 w-1",  "start/4",        "end/3",
                                       "3@40,30 r0 w-1", "start/3"};
    QTest::newRow("off") << false << QStringList{};
  }
  void dropsAreJournalledOnlyWithTheOption() {
    QFETCH(bool, undoAll);
    QFETCH(QStringList, journal);
    UndoAllScope option(undoAll);
    Journal j;
    j.Puz().BeginHistory(PuzHistory::KindMoveSets);
    j.Puz().RecordMove(*j.grid.Piece(3));
    j.Puz().EndHistory(PuzHistory::KindMoveSets);
    QCOMPARE(j.History().Pos(), qint64(3 * HistoryRecord::kSize));

    j.Puz().BeginHistory(PuzHistory::KindDrop);
    Pieces set(&j.Puz());
    for (int i = 0; i < 3; ++i) set.Add(j.grid.Piece(i));
    j.Puz().RecordMoves(set);
    // Nothing reaches the file while the bracket is open.
    QCOMPARE(j.History().Pos(), qint64(3 * HistoryRecord::kSize));
    j.Puz().EndHistory(PuzHistory::KindDrop);
    QCOMPARE(PopAll(j.History()), journal);
    QVERIFY(j.History().IsEmpty());
  }

  // An inner bracket is flushed with the outer one, when that ends.
  void nestedBracketsFlushWithTheOutermost() {
    Journal j;
    j.Puz().BeginHistory(PuzHistory::KindMoveSets);
    j.Puz().BeginHistory(PuzHistory::KindScatter);
    QCOMPARE(j.History().Depth(), 2);
    j.Puz().RecordMove(*j.grid.Piece(1));
    j.Puz().EndHistory(PuzHistory::KindScatter);
    QCOMPARE(j.History().Pos(), qint64(0));
    QCOMPARE(j.History().CountPending(), 4);
    j.Puz().EndHistory(PuzHistory::KindMoveSets);
    QCOMPARE(j.History().CountPending(), 0);
    QCOMPARE(PopAll(j.History()),
             (QStringList{"end/3", "end/1", "1@40,0 r0 w-1", "start/1", "start/3"}));
  }

  // Undoing a step and recording again replaces the undone record; the
  // stale bytes beyond the position are never read.
  void aNewMoveReplacesTheUndoneRecord() {
    Journal j;
    j.History().RecordPiece(*j.grid.Piece(0));
    j.History().RecordPiece(*j.grid.Piece(1));
    qint64 position = -1;
    QVERIFY(j.History().ReadLast(position));
    QCOMPARE(position, qint64(HistoryRecord::kSize));
    j.grid.Piece(2)->MoveTo(PosInWin(Point(5, 6), WinId(WinId::kMainBoard)));
    j.History().RecordPiece(*j.grid.Piece(2));
    QCOMPARE(PopAll(j.History()), (QStringList{"2@5,6 r0 w-1", "0@0,0 r0 w-1"}));
  }

  // A record puts the piece back: its place, its window and its turn, kept
  // as rotation / 15; the turn itself comes in quarter turns.
  void aRecordPutsThePieceBack_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("back");
    QTest::newRow("270") << 270 << 18 << -1 << 270;
    QTest::newRow("45") << 45 << 3 << -1 << 90;
    QTest::newRow("upright, in tray 4") << 0 << 0 << 4 << 0;
  }
  void aRecordPutsThePieceBack() {
    QFETCH(int, rotation);
    QFETCH(int, stored);
    QFETCH(int, window);
    QFETCH(int, back);
    Journal j;
    Piece* piece = j.grid.Piece(1);
    piece->rotation = rotation;
    piece->MoveTo(PosInWin(Point(-12, 300), WinId(window)));
    j.History().RecordPiece(*piece);
    piece->rotation = 90;
    piece->SetAnchored(true);
    piece->MoveTo(PosInWin(Point(500, 500), WinId(WinId::kMainBoard)));
    qint64 position = -1;
    const HistoryRecord* record = j.History().ReadLast(position);
    QVERIFY(record);
    QCOMPARE(int(record->rotation), stored);
    QVERIFY(Piece::ApplyHistoryRecord(j.Puz(), *record).Check());
    QCOMPARE(piece->rotation, back);
    QCOMPARE(piece->window, WinId(window));
    QCOMPARE(piece->GetPos(), Point(-12, 300));
    QVERIFY(!piece->IsAnchored());
  }

  // The picture is made again about the home centre even when the turn
  // does not change.
  void theTurnGoesThroughTheTurningCode() {
    Journal j;
    Piece* piece = j.grid.Piece(3);
    j.History().RecordPiece(*piece);
    qint64 position = -1;
    turns.clear();
    const auto programTurner = Piece::turner;
    Piece::turner = RecordTurn;
    Error applied = Piece::ApplyHistoryRecord(j.Puz(), *j.History().ReadLast(position));
    Piece::turner = programTurner;
    QVERIFY(applied.Check());
    QCOMPARE(turns, QStringList{"3 r0 60,45 w-1"});
  }

  // The journal is read back from disk: a record that names no piece of
  // this puzzle, or no window that is there, moves nothing.
  void aRecordOfNoPieceIsRefused_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("window");
    QTest::newRow("past the last piece") << 4 << -1;
    QTest::newRow("a marker") << int(HistoryRecord::kStart) << -1;
    QTest::newRow("the largest index") << 32767 << -1;
    QTest::newRow("a tray that is not there") << 1 << 77;
    QTest::newRow("a screen that is not there") << 1 << -9;
  }
  void aRecordOfNoPieceIsRefused() {
    QFETCH(int, index);
    QFETCH(int, window);
    Journal j;
    HistoryRecord record;
    record.index = qint16(index);
    record.x = 99;
    record.window = qint8(window);
    Error applied = Piece::ApplyHistoryRecord(j.Puz(), record);
    QVERIFY(applied.IsCode(Piece::ErrBadHistoryRecord));
    applied.MarkSeen();
    for (int i = 0; i < j.grid.Count(); ++i) QVERIFY(j.grid.Piece(i)->GetPos() != Point(99, 0));
  }

  // A value that does not fit its field is never written cut short: the
  // record is refused, and its bracket never reaches the file.
  void aValueThatDoesNotFitIsRefused_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("x") << 40000 << 0;
    QTest::newRow("y") << 0 << -40000;
  }
  void aValueThatDoesNotFitIsRefused() {
    QFETCH(int, x);
    QFETCH(int, y);
    Journal j;
    Piece* piece = j.grid.Piece(0);
    piece->MoveTo(PosInWin(Point(x, y), WinId(WinId::kMainBoard)));
    j.Puz().BeginHistory(PuzHistory::KindMoveSets);
    j.Puz().RecordMove(*piece);
    j.Puz().EndHistory(PuzHistory::KindMoveSets);
    QCOMPARE(j.History().Failures(), 1);
    QCOMPARE(j.History().Pos(), qint64(0));
    // A reset lets the journal work again.
    j.History().Reset();
    j.History().RecordPiece(*j.grid.Piece(1));
    QCOMPARE(PopAll(j.History()), QStringList{"1@40,0 r0 w-1"});
  }

  // Each running program has a journal of its own: a name in use, even a
  // leftover file, is passed over; the file goes with the journal.
  void eachJournalHasAFileOfItsOwn() {
    QTemporaryDir dir;
    {
      QFile leftover(QDir(dir.path()).filePath("history0.tmp"));
      QVERIFY(leftover.open(QIODevice::WriteOnly));
      leftover.write("keep");
    }
    QString firstPath;
    {
      PuzHistory first;
      PuzHistory second;
      first.Open(dir.path());
      second.Open(dir.path());
      QCOMPARE(QFileInfo(first.fileName()).fileName(), QString("history1.tmp"));
      QCOMPARE(QFileInfo(second.fileName()).fileName(), QString("history2.tmp"));
      QCOMPARE(first.Failures() + second.Failures(), 0);
      firstPath = first.fileName();
    }
    QVERIFY(!QFile::exists(firstPath));
    QFile leftover(QDir(dir.path()).filePath("history0.tmp"));
    QVERIFY(leftover.open(QIODevice::ReadOnly));
    QCOMPARE(leftover.readAll(), QByteArray("keep"));
  }

  // The journal lies where no other account may look or put a file of its
  // own in its place: in a folder of this account that only it may enter.
  void theJournalIsThePlayersOwn() {
    PuzHistory history;
    history.Open(String());
    QVERIFY(history.IsOpen());
    const QFileInfo folder(QFileInfo(history.fileName()).absolutePath());
    const QFileInfo parent(folder.absolutePath());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions othersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QString where = folder.absoluteFilePath();
    QVERIFY2(!folder.isSymLink(), qPrintable(where));
    QCOMPARE(folder.ownerId(), uint(::geteuid()));
    QVERIFY2(!(folder.permissions() & othersWrite), qPrintable(where));
    QVERIFY2(!(folder.permissions() & others) || (parent.ownerId() == folder.ownerId() && !(parent.permissions() & others)),
             qPrintable(where));
  }

  void aFolderThatCannotBeUsedCountsAFailure() {
    boardtest::BoardSink sink;
    Grid grid(1, 1);
    PuzHistory history;
    history.Open("/nonexistent-folder-of-the-test/x");
    QVERIFY(!history.IsOpen());
    QCOMPARE(history.Failures(), 1);
    history.RecordPiece(*grid.Piece(0));
    QCOMPARE(history.Failures(), 2);
  }
};

ZE4_TEST(TestPuzHistory)
#include "test_PuzHistory.moc"

#include <QtTest/QtTest>

#include <QtCore/QTemporaryDir>

#include "Ze4/win/window/CommandBinding.h"
#include "app/KwApp.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/PuzHistory.h"
#include "tests/TestRegistry.h"
#include "tests/board/FlightTestKit.h"

using flighttest::Scene;

namespace {

// "scatterNoAnim" as the test sets it, back to its default afterwards.
class NoAnimScope {
 public:
  explicit NoAnimScope(bool on) { Set(on); }
  ~NoAnimScope() { Set(false); }

 private:
  static void Set(bool on) { KwApp::Get()->User().scatterNoAnim.SetValue(Value(on ? 1 : 0)); }
};

// A scene with a journal open in a folder of the test's own.
struct Journal : Scene {
  Journal() : Scene(5, 10) { puzzle.history.Open(dir.path()); }
  ~Journal() { puzzle.history.Reset(); }
  // Journals the pieces' places as one step of the kind, then moves each
  // piece by the shift.
  void RecordStep(const QVector<int>& pieces, const Point& shift, int kind = PuzHistory::KindScatter) {
    puzzle.BeginHistory(kind);
    for (int i : pieces) puzzle.RecordMove(*P(i));
    puzzle.EndHistory(kind);
    for (int i : pieces) P(i)->MoveTo(PosInWin(P(i)->GetPos() + shift, P(i)->GetWindow()));
  }
  AniMovePieces* Running() const {
    for (int i = 0; i < list.Count(); ++i)
      if (list.At(i)->Kind == Animator::kMovePieces) return static_cast<AniMovePieces*>(list.At(i));
    return nullptr;
  }
  QTemporaryDir dir;
};

}  // namespace

class TestUndoPlayback : public QObject {
  Q_OBJECT

 private slots:
  // Undoing a scatter of 50 pieces flies all 50 back in one move of 900 to
  // 1099 ms; only the last step is taken back.
  void undoFliesTheLastStepBackTogether() {
    Journal j;
    QVector<int> all;
    for (int i = 0; i < 50; ++i) all << i;
    QVector<Point> before;
    for (int i = 0; i < 50; ++i) before << j.P(i)->GetPos();
    j.RecordStep({7}, Point(5, 5));
    const Point afterFirst = j.P(7)->GetPos();
    for (int i = 0; i < 50; ++i) before[i] = j.P(i)->GetPos();
    j.RecordStep(all, Point(300, 200));

    j.puzzle.UndoStep(j.puzzle.history);
    AniMovePieces* move = j.Running();
    QVERIFY(move);
    QCOMPARE(static_cast<MoveAnimation*>(move), j.puzzle.history.undoAnimation);
    QCOMPARE(move->Count(), 50);
    QVERIFY(move->Duration >= 900 && move->Duration <= 1099);
    j.Run(1200);
    QVERIFY(j.list.IsEmpty());
    for (int i = 0; i < 50; ++i) QCOMPARE(j.P(i)->GetPos(), before.at(i));
    QCOMPARE(j.P(7)->GetPos(), afterFirst);
    // The earlier step is still there to be undone.
    QVERIFY(j.puzzle.history.Pos() > 0);
  }

  // With "scatterNoAnim" on, every piece jumps back at once.
  void withoutAnimationPiecesJumpBack() {
    Journal j;
    NoAnimScope noAnim(true);
    const Point home = j.P(3)->GetPos();
    j.RecordStep({3, 4}, Point(100, 0));
    j.puzzle.UndoStep(j.puzzle.history);
    QVERIFY(j.list.IsEmpty());
    QVERIFY(!j.puzzle.history.undoAnimation);
    QCOMPARE(j.P(3)->GetPos(), home);
    QCOMPARE(j.puzzle.history.Pos(), qint64(0));
  }

  // Pieces whose rotation or window changed since the step jump back; a
  // piece still turned as recorded (90 degrees, record value 6) flies.
  void changedPiecesJumpTheOthersFly_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("flies");
    QTest::newRow("turned as recorded") << "kept90" << true;
    QTest::newRow("turned since") << "turned" << false;
    QTest::newRow("moved to a tray") << "tray" << false;
  }
  void changedPiecesJumpTheOthersFly() {
    QFETCH(QString, change);
    QFETCH(bool, flies);
    Journal j;
    auto* tray = new Tray(2);
    desktest::Shared()->Windows().trays.Add(tray);
    if (change == "kept90") j.P(1)->SetRotation(90);
    const Point home = j.P(1)->GetPos();
    j.RecordStep({0, 1}, Point(50, 50));
    if (change == "turned") j.P(1)->SetRotation(180);
    if (change == "tray") j.P(1)->MoveTo(PosInWin(Point(5, 5), WinId(2)));
    j.puzzle.UndoStep(j.puzzle.history);
    AniMovePieces* move = j.Running();
    QVERIFY(move);
    QCOMPARE(move->PieceIdx.contains(1), flies);
    QVERIFY(move->PieceIdx.contains(0));
    if (!flies) {
      QCOMPARE(j.P(1)->GetPos(), home);
      QCOMPARE(j.P(1)->GetWindow(), WinId(WinId::kMainBoard));
    }
    j.Run(1200);
    QCOMPARE(j.P(1)->GetPos(), home);
  }

  // The player's Ctrl+Z on the board takes the last step back: the pieces
  // fly home, or jump there with "scatterNoAnim" on, and the step is gone
  // from the journal.
  void ctrlZOnTheBoardUndoesTheLastStep_data() {
    QTest::addColumn<bool>("noAnim");
    QTest::newRow("flown back") << false;
    QTest::newRow("at once") << true;
  }
  void ctrlZOnTheBoardUndoesTheLastStep() {
    QFETCH(bool, noAnim);
    Journal j;
    NoAnimScope animation(noAnim);
    desktest::DeskTestApp& desk = *desktest::Shared();
    desktest::InputScope input(Point(700, 500), 0);
    auto* keys = new CommandBindings;
    KwAppDesk::BuildBoardKeys(*keys, false);
    desk.SetBindings(keys);
    desk.playing = true;
    j.main.reset();
    WPuz board(WinId(WinId::kMainBoard), nullptr, WPrms());
    board.setAttribute(Qt::WA_DeleteOnClose, false);
    board.setGeometry(0, 0, 800, 600);
    board.show();
    const Point first = j.P(2)->GetPos();
    j.RecordStep({2}, Point(40, 10));
    const Point second = j.P(2)->GetPos();
    j.RecordStep({2, 3}, Point(120, 60));
    QVERIFY(j.P(2)->GetPos() != second);

    QTest::keyClick(&board, Qt::Key_Z, Qt::ControlModifier);
    j.Run(1200);
    QVERIFY(j.list.IsEmpty());
    QCOMPARE(j.P(2)->GetPos(), second);
    QVERIFY(j.puzzle.history.Pos() > 0);
    QTest::keyClick(&board, Qt::Key_Z, Qt::ControlModifier);
    j.Run(1200);
    QCOMPARE(j.P(2)->GetPos(), first);
    QCOMPARE(j.puzzle.history.Pos(), qint64(0));
  }

  // An empty journal plays nothing and leaves no move behind.
  void emptyJournalPlaysNothing() {
    Journal j;
    j.puzzle.UndoStep(j.puzzle.history);
    QVERIFY(j.list.IsEmpty());
    QVERIFY(!j.puzzle.history.undoAnimation);
  }
};

ZE4_TEST(TestUndoPlayback)
#include "test_UndoPlayback.moc"

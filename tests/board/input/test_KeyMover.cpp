#include <QtTest/QtTest>

#include "Ze4/win/controls/TrackRect.h"
#include "board/input/KeyMover.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/board/KeyMoverTestKit.h"

namespace {

constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
constexpr int kMeta = Qt::MetaModifier;

QString Text(const Point& p) { return QString("(%1, %2)").arg(p.x).arg(p.y); }

}  // namespace

class TestKeyMover : public QObject {
  Q_OBJECT

 private slots:
  // The mover exists exactly while the setting is on.
  void followsTheSetting() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.User().mouseByKeyboard.SetValue(Value(1));
    desk.UpdateKeyMover();
    QVERIFY(desk.GetKeyMover());
    desk.User().mouseByKeyboard.SetValue(Value(0));
    desk.UpdateKeyMover();
    QVERIFY(!desk.GetKeyMover());
  }

  // The pointer at a time after the arrows went down, from (400, 300) on an
  // 800 pixel wide first screen: 800 / 15000 pixels per ms, accelerating
  // after 250 ms unless Alt is held. The ticks in between do not bend it.
  void positionAtTime_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QVector<int>>("keys");
    QTest::addColumn<QVector<int>>("ticks");
    QTest::addColumn<int>("ms");
    QTest::addColumn<Point>("expected");
    const QVector<int> right{Qt::Key_Right};
    QTest::newRow("right 150 ms") << 0 << right << QVector<int>{} << 150 << Point(408, 300);
    QTest::newRow("right 150 ms, jittery ticks") << 0 << right << QVector<int>{7, 51, 52, 140} << 150 << Point(408, 300);
    QTest::newRow("right 250 ms, before acceleration") << 0 << right << QVector<int>{100} << 250 << Point(413, 300);
    // 53.3 straight plus 0.75 x 750 of acceleration.
    QTest::newRow("right 1000 ms, onto the mirror board") << 0 << right << QVector<int>{300, 600} << 1000
                                                          << Point(1016, 300);
    QTest::newRow("left and up together") << 0 << QVector<int>{Qt::Key_Left, Qt::Key_Up} << QVector<int>{} << 150
                                          << Point(392, 292);
    QTest::newRow("left and right cancel") << 0 << QVector<int>{Qt::Key_Left, Qt::Key_Right} << QVector<int>{} << 900
                                           << Point(400, 300);
    QTest::newRow("alt: a fifth, no acceleration") << kAlt << right << QVector<int>{500} << 1000 << Point(411, 300);
    QTest::newRow("meta: no move") << kMeta << right << QVector<int>{} << 1000 << Point(400, 300);
    QTest::newRow("down: held at the board's bottom") << 0 << QVector<int>{Qt::Key_Down} << QVector<int>{500} << 5000
                                                      << Point(400, 599);
  }
  void positionAtTime() {
    QFETCH(int, modifiers);
    QFETCH(QVector<int>, keys);
    QFETCH(QVector<int>, ticks);
    QFETCH(int, ms);
    QFETCH(Point, expected);
    keymovertest::Rig rig;
    for (int key : keys) rig.Key(key, true, modifiers);
    for (int tick : ticks) rig.At(tick);
    const Point at = rig.At(ms);
    QVERIFY2(at.x == expected.x && at.y == expected.y, qPrintable(Text(at) + " expected " + Text(expected)));
  }

  // Releasing one of two arrows goes on along the other from where the
  // pointer is, keeping the acceleration's start.
  void releasingOneArrowContinues() {
    keymovertest::Rig rig;
    rig.Key(Qt::Key_Left, true);
    rig.Key(Qt::Key_Up, true);
    QCOMPARE(Text(rig.At(200)), Text(Point(389, 289)));
    rig.Key(Qt::Key_Up, false);
    // 10.7 straight, then 0.15 x 150: acceleration counts from the first press.
    QCOMPARE(Text(rig.At(400)), Text(Point(356, 289)));
    rig.Key(Qt::Key_Left, false);
    QCOMPARE(rig.Mover().HeldCount(), 0);
    QVERIFY(rig.Mover().AllowedRects().isEmpty());
    QCOMPARE(Text(rig.At(900)), Text(Point(356, 289)));
  }

  // A change of Alt restarts from where the pointer is, at the new speed.
  void altChangesSpeedFromHere() {
    keymovertest::Rig rig;
    rig.Key(Qt::Key_Right, true);
    QCOMPARE(Text(rig.At(150)), Text(Point(408, 300)));
    rig.Key(Qt::Key_Alt, true, kAlt);
    QCOMPARE(Text(rig.At(300)), Text(Point(410, 300)));
  }

  // What the mover takes of a key.
  void takesKeys_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("held");
    QTest::newRow("arrow") << 0 << int(Qt::Key_Right) << true << 1;
    QTest::newRow("arrow with alt") << kAlt << int(Qt::Key_Up) << true << 1;
    QTest::newRow("shift leaves the arrows alone") << kShift << int(Qt::Key_Right) << false << 0;
    QTest::newRow("meta: held but not taken") << kMeta << int(Qt::Key_Left) << false << 1;
    QTest::newRow("control jumps instead") << kCtrl << int(Qt::Key_Down) << true << 0;
    QTest::newRow("tab") << 0 << int(Qt::Key_Tab) << true << 0;
    QTest::newRow("a letter") << 0 << int(Qt::Key_A) << false << 0;
  }
  void takesKeys() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, taken);
    QFETCH(int, held);
    keymovertest::Rig rig;
    QCOMPARE(rig.Key(key, true, modifiers), taken);
    QCOMPARE(rig.Mover().HeldCount(), held);
  }

  // Without the focus on a board the arrows are dropped: the pointer stays
  // where the motion restarted.
  void focusElsewhereDropsTheKeys() {
    keymovertest::Rig rig;
    rig.Key(Qt::Key_Right, true);
    QCOMPARE(Text(rig.At(150)), Text(Point(408, 300)));
    rig.Key(Qt::Key_Down, true);
    rig.focus = false;
    QCOMPARE(Text(rig.At(400)), Text(Point(408, 300)));
    QCOMPARE(rig.Mover().HeldCount(), 0);
    rig.focus = true;
    QCOMPARE(Text(rig.At(900)), Text(Point(408, 300)));
  }

  // Space on empty board space holds the button of a selection rectangle;
  // on a piece it goes on to the key table, which picks.
  void spaceOnEmptyOrPiece_data() {
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("held");
    QTest::newRow("empty space") << false << int(KeyMover::kSpaceHandled) << true;
    QTest::newRow("a piece") << true << int(KeyMover::kGoOn) << false;
  }
  void spaceOnEmptyOrPiece() {
    QFETCH(bool, onPiece);
    QFETCH(int, answer);
    QFETCH(bool, held);
    keymovertest::Rig rig;
    rig.scene.Place(0, Point(380, 290));
    if (!onPiece) rig.input.pointer = rig.origin + Point(100, 500);
    QCOMPARE(rig.Mover().OnSpace(rig.Board(), Qt::Key_Space, true), answer);
    QCOMPARE(rig.Mover().SpaceHeld(), held);
    QCOMPARE(rig.Mover().OnSpace(rig.Board(), Qt::Key_Return, true), int(KeyMover::kNotSpace));
  }

  // Releasing Space while the rectangle is drawn out sends the pointer onto
  // the selected piece nearest the rectangle's centre.
  void spaceReleaseGoesToNearestSelected() {
    keymovertest::Rig rig(Point(50, 50));
    rig.scene.Place(0, Point(100, 100));
    rig.scene.Place(1, Point(600, 400));
    rig.scene.Place(2, Point(200, 150));
    rig.scene.puzzle.GetPiece(0)->SetFlag(Piece::kSelected, true);
    rig.scene.puzzle.GetPiece(1)->SetFlag(Piece::kSelected, true);
    QCOMPARE(rig.Key(Qt::Key_Space, true), true);
    const Point corner(260, 200);
    TrackParms parms;
    parms.trackAtCreation = true;
    rig.Board().trackRect = new TrackRect(&rig.Board(), parms, Point(50, 50), &corner);
    QVERIFY(rig.Key(Qt::Key_Space, false));
    QVERIFY(!rig.Mover().SpaceHeld());
    // Piece 0 (centre 120, 115) is nearest; the pointer lands on its body
    // on the line through its centre.
    QCOMPARE(Text(rig.Pointer()), Text(Point(119, 115)));
    delete rig.Board().trackRect;
    rig.Board().trackRect = nullptr;
    // With none selected, the rectangle's centre.
    rig.scene.puzzle.GetPiece(0)->SetFlag(Piece::kSelected, false);
    rig.scene.puzzle.GetPiece(1)->SetFlag(Piece::kSelected, false);
    const PointF centre = KeyMover::NearestSelected(rig.Board(), Rect(50, 50, 210, 150));
    QCOMPARE(Text(Point::FromPointF(centre, true)), Text(Point(155, 125)));
  }

  // A selected piece whose body the centre line misses (here: no opaque
  // pixel at all) takes the pointer to its body's centre, not off the
  // screen.
  void nearestSelectedMissingTheBody() {
    keymovertest::Rig rig;
    rig.scene.Place(0, Point(100, 100));
    Piece* piece = rig.scene.puzzle.GetPiece(0);
    piece->SetFlag(Piece::kSelected, true);
    delete piece->cutImage;
    piece->cutImage = spritetest::SolidPicture(40, 30, Color(0, 0, 0, 0));
    const PointF at = KeyMover::NearestSelected(rig.Board(), Rect(50, 50, 210, 150));
    QCOMPARE(Text(Point::FromPointF(at, true)), Text(Point(120, 115)));
  }

  // On a board without area there is no grid: the key is not taken and the
  // pointer stays.
  void noGridOnABoardWithoutArea() {
    keymovertest::Rig rig(Point(0, 0));
    rig.Board().setMinimumSize(0, 0);
    rig.Board().resize(0, 0);
    if (rig.Board().width() != 0) QSKIP("the platform keeps a size for the window");
    const Point before = rig.Pointer();
    QVERIFY(!rig.Key(Qt::Key_Right, true, kCtrl));
    QCOMPARE(Text(rig.AfterGlide()), Text(before));
  }
};

ZE4_TEST(TestKeyMover)
#include "test_KeyMover.moc"

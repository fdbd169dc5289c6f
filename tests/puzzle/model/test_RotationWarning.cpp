/*
 * Checks the warning given when a piece is to be turned in a puzzle that forbids rotation. The
 * request passes from the puzzle through a sink that notes it and on to the application's warning
 * code, whose windows and beeps end up in a record the slots read. One slot covers whether a
 * window or a beep follows, the other where the window is placed.
 */
#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/WarningTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::ReportScope;
using piecestest::Grid;

namespace {

// Notes the warning and lets it go on to the application's window.
class WarningSink : public boardtest::BoardSink {
 public:
  void ShowWarning(IdNum textId, const String& key, const Piece* piece) override {
    // Both base versions are called by qualified name: the first leaves the entry that sink.Has
    // finds, the second leads to the window and beep records. Without the second, the rows
    // expecting a window or a beep would fail.
    BoardSink::ShowWarning(textId, key, piece);
    NullSoundsAndNotices::ShowWarning(textId, key, piece);
  }
};

}  // namespace

class TestRotationWarning : public QObject {
  Q_OBJECT

 private slots:
  void warns_data() {
    QTest::addColumn<bool>("noRotation");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QString>("ticked");  // the key answered "don't ask again"
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("opened");  // the window's text id and key
    QTest::addColumn<int>("beeps");
    QTest::newRow("rotation allowed") << false << false << "" << false << 1 << "" << 0;
    QTest::newRow("no rotation") << true << false << "" << false << 1 << "13730 WarnNoRota" << 0;
    QTest::newRow("asked twice: one window") << true << false << "" << false << 2 << "13730 WarnNoRota" << 0;
    QTest::newRow("ticked: only a beep") << true << false << "WarnNoRota" << false << 1 << "" << 1;
    QTest::newRow("ticked, Shift: shown again") << true << false << "WarnNoRota" << true << 1 << "13730 WarnNoRota"
                                                << 0;
    // The tick is stored under the ordinary key, so it does not silence the gift player's warning,
    // which looks under its own.
    QTest::newRow("gift player: its own key") << true << true << "WarnNoRota" << false << 1
                                              << "13731 GiftWarnNoRota" << 0;
    QTest::newRow("gift player ticked") << true << true << "GiftWarnNoRota" << false << 1 << "" << 1;
  }
  void warns() {
    QFETCH(bool, noRotation);
    QFETCH(bool, gift);
    QFETCH(QString, ticked);
    QFETCH(bool, shift);
    QFETCH(int, asked);
    QFETCH(QString, opened);
    QFETCH(int, beeps);
    ReportScope reports;
    apptest::SettingsWorld world;
    warntest::WarningScope warnings;
    WarningSink sink;
    Grid grid(2, 2);
    if (noRotation) grid.puzzle.level.flags |= PuzLevel::NoRotation;
    world.App().giftPlayer = gift ? 1 : 0;
    if (!ticked.isEmpty()) world.User().setValue("dontAsk/" + ticked, 1);
    warnings.record.modifiers = shift ? int(Qt::ShiftModifier) : 0;
    const quint32 stateBefore = grid.puzzle.state;
    // The answer says whether rotation is forbidden, and stays true when the warning is reduced to
    // a beep or is asked for again.
    for (int i = 0; i < asked; ++i) QCOMPARE(grid.puzzle.WarnNoRotation(grid.Piece(3)), noRotation);
    const QStringList opens = warnings.record.events.filter(QRegularExpression("^open "));
    QCOMPARE(opens.size(), opened.isEmpty() ? 0 : 1);
    // The space after the key makes it match to its end, so a longer key with the same beginning
    // would fail.
    if (!opened.isEmpty()) QVERIFY2(opens.first().startsWith("open " + opened + " "), qPrintable(opens.first()));
    QCOMPARE(warnings.record.beeps, beeps * asked);
    // The warned bit is set even when no window opens, and no other bit of the state may change.
    if (noRotation)
      QCOMPARE(grid.puzzle.state, stateBefore | PuzHeader::StRotationWarned);
    else
      QCOMPARE(grid.puzzle.state, stateBefore);
    QCOMPARE(sink.Has("ShowWarning"), noRotation);
    // Holding Shift also takes back the stored tick, so later warnings are shown again without it.
    if (shift) QCOMPARE(world.User().value("dontAsk/" + ticked).toInt(), 0);
    world.App().giftPlayer = 0;
  }

  // The window stands beside the piece's rectangle on the screen.
  void placedBesideThePiece() {
    ReportScope reports;
    apptest::SettingsWorld world;
    warntest::WarningScope warnings;
    WarningSink sink;
    Grid grid(2, 2);
    grid.puzzle.level.flags |= PuzLevel::NoRotation;
    Piece& piece = *grid.Piece(3);
    const Point onScreen = piece.GetPosInWin().ToScreen();
    const Rect r(onScreen.x, onScreen.y, piece.GetRect().width, piece.GetRect().height);
    QVERIFY(grid.puzzle.WarnNoRotation(&piece));
    // The window is expected one piece width to the left and an eighth of the height below the
    // last row. For a 40x30 piece that is x - 40 and y + 30 - 1 + 3 = y + 32, as 30 / 8 is cut to
    // 3.
    QCOMPARE(warnings.record.events,
             QStringList{QString("open 13730 WarnNoRota at %1,%2 near %3,%4 %5x%6")
                             .arg(r.x - r.width)
                             .arg(r.y + r.height - 1 + r.height / 8)
                             .arg(r.x)
                             .arg(r.y)
                             .arg(r.width)
                             .arg(r.height)});
  }
};

ZE4_TEST(TestRotationWarning)
#include "test_RotationWarning.moc"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/DefaultAnswers.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

Q_DECLARE_METATYPE(Rect)

using spritetest::PieceColour;
using spritetest::Scene;

namespace {

const Color kBackground(20, 40, 60, 255);

// Which of the pieces' colours (or the background) a pixel shows.
int ColourAt(const Image& picture, int x, int y) {
  const Color c = picture.GetPixel(x, y);
  for (int i = 0; i < 4; ++i) {
    const Color p = PieceColour(i);
    if (std::abs(c.red() - p.red()) < 8 && std::abs(c.green() - p.green()) < 8 && std::abs(c.blue() - p.blue()) < 8)
      return i;
  }
  return -1;
}

bool Near(const Color& a, const Color& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A user option set for one test, put back at its end.
class OptionScope {
 public:
  OptionScope(Option UserOptions::*which, const QVariant& value) : option(KwApp::Get()->User().*which) {
    prior = option.AsValue();
    option.SetValue(::Value(value));
  }
  ~OptionScope() { option.SetValue(prior); }
  OptionScope(const OptionScope&) = delete;
  OptionScope& operator=(const OptionScope&) = delete;

 private:
  Option& option;
  ::Value prior;
};

// The scene's puzzle in play on a plain background of one colour, its
// score clock running.
struct PaintScene : Scene {
  Bkg* const priorBkg = Bkg::puzzleBkg;
  PaintScene() : Scene(2, 2, 40, 30) {
    puzzle.background.color1 = kBackground;
    puzzle.background.color2 = kBackground;
    puzzle.background.tex.kind = TexId::DegradeV;
    Bkg::puzzleBkg = &puzzle.background;
    puzzle.score.Start(&puzzle);
  }
  ~PaintScene() {
    // The program's own puzzle shows its background again.
    Bkg::puzzleBkg = priorBkg;
    for (WPuz* board : {static_cast<WPuz*>(main.get()), static_cast<WPuz*>(mirror.get())})
      if (board->clockTimer != 0) board->killTimer(board->clockTimer);
  }

  // The window's content painted into a picture of its size.
  std::unique_ptr<Image> Painted(WPuz& window, const Rect& area = Rect(), String* markers = nullptr) {
    auto picture = std::make_unique<Image>(ImgGeometry(window.width(), window.height(), 4));
    picture->Clear();
    Painter painter(*picture);
    if (markers) {
      *markers = window.DrawPieces(painter, area, Point());
      return picture;
    }
    window.Draw(painter, area, Point());
    return picture;
  }
};

}  // namespace

class TestBoardPaint : public QObject {
  Q_OBJECT

 private slots:
  // The scenes make their own puzzle current; the test application's comes
  // back at the end.
  void initTestCase() {
    LoadIcons();
    applicationPuzzle = Puzzle::Current();
  }
  void cleanupTestCase() { Puzzle::SetCurrent(applicationPuzzle); }

  // Of overlapping pieces the one nearer the front of the stacking order
  // covers the others; a piece of the carried group is left to the sprite.
  void stackingOrder() {
    PaintScene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(110, 105));
    scene.Place(2, Point(300, 300));
    scene.Place(3, Point(400, 300));
    // Slot 0 is the top: piece 1 over piece 0.
    scene.puzzle.Order().RemoveAll();
    for (int index : {1, 0, 2, 3}) scene.puzzle.Order().Add(index);
    scene.puzzle.GetPiece(3)->SetFlag(Piece::kDragged, true);

    auto picture = scene.Painted(*scene.main);
    QCOMPARE(ColourAt(*picture, 105, 102), 0);
    QCOMPARE(ColourAt(*picture, 120, 110), 1);
    QCOMPARE(ColourAt(*picture, 310, 310), 2);
    QCOMPARE(ColourAt(*picture, 410, 310), -1);
    QCOMPARE(scene.main->piecesDrawn, 3);

    scene.puzzle.Order().RemoveAll();
    for (int index : {0, 1, 2, 3}) scene.puzzle.Order().Add(index);
    picture = scene.Painted(*scene.main);
    QCOMPARE(ColourAt(*picture, 120, 110), 0);
  }

  // The window's own paint, as Qt asks for it, shows the pieces.
  void windowPaintShowsThePieces() {
    PaintScene scene;
    scene.Place(0, Point(100, 100));
    const QImage shot = scene.main->grab().toImage();
    const QColor seen = shot.pixelColor(110, 110);
    const Color piece = PieceColour(0);
    QVERIFY(std::abs(seen.red() - piece.red()) < 8 && std::abs(seen.green() - piece.green()) < 8 &&
            std::abs(seen.blue() - piece.blue()) < 8);
  }

  // Only pieces whose rectangles meet the update rectangle are drawn.
  void onlyPiecesMeetingTheArea_data() {
    QTest::addColumn<Rect>("area");
    QTest::addColumn<int>("drawn");
    QTest::newRow("whole window") << Rect() << 4;
    QTest::newRow("one piece") << Rect(105, 105, 5, 5) << 1;
    QTest::newRow("touching the last column of one") << Rect(139, 0, 1, 600) << 1;
    QTest::newRow("just beside") << Rect(140, 0, 50, 99) << 0;
    QTest::newRow("two") << Rect(100, 100, 250, 250) << 2;
  }
  void onlyPiecesMeetingTheArea() {
    QFETCH(Rect, area);
    QFETCH(int, drawn);
    PaintScene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(300, 300));
    scene.Place(2, Point(500, 100));
    scene.Place(3, Point(500, 500));
    scene.Painted(*scene.main, area);
    QCOMPARE(scene.main->piecesDrawn, drawn);
  }

  // The board and the further-monitor board share one plane: a board piece
  // beyond the board's right edge shows on the board of screen 1, and a
  // piece of screen 1's board on neither tray.
  void sharedPlane() {
    PaintScene scene;
    scene.Place(0, Point(850, 100));
    scene.Place(1, Point(100, 100));
    scene.Place(2, Point(60, 200), WinId::MirrorBoard(1));
    scene.Place(3, Point(200, 200));
    auto mirror = scene.Painted(*scene.mirror);
    QCOMPARE(ColourAt(*mirror, 55, 105), 0);
    QCOMPARE(ColourAt(*mirror, 65, 205), 2);
    QCOMPARE(scene.mirror->piecesDrawn, 2);
    auto board = scene.Painted(*scene.main);
    QCOMPARE(ColourAt(*board, 105, 105), 1);
    QCOMPARE(ColourAt(*board, 205, 205), 3);
    QCOMPARE(scene.main->piecesDrawn, 2);
  }

  // A short pause keeps the pieces and asks for a repaint a second later;
  // from 1000 ms on the pause screen replaces them.
  void pauseScreen_data() {
    QTest::addColumn<int>("pausedMs");
    QTest::addColumn<bool>("screen");
    QTest::newRow("999 ms") << 999 << false;
    QTest::newRow("1000 ms") << 1000 << true;
  }
  void pauseScreen() {
    QFETCH(int, pausedMs);
    QFETCH(bool, screen);
    PaintScene scene;
    scene.Place(0, Point(100, 500));
    scene.puzzle.score.Pause(1);
    scene.clock.Advance(pausedMs);
    String markers;
    scene.Painted(*scene.main, Rect(), &markers);
    QCOMPARE(markers, String(screen ? "/paused" : ""));
    scene.Painted(*scene.main);
    QCOMPARE(scene.main->piecesDrawn, screen ? 0 : 4);

    scene.main->log.commands.clear();
    scene.clock.Advance(1000);
    DispatchPosted(Application::Get());
    QCOMPARE(scene.main->log.commands.contains(26), !screen);
  }

  // The ghost picture's opacity is 1 - t / 10 for "ghostTransparency" t,
  // with t raised to 3 first; the picture lies over the background inside
  // the frame.
  void ghostPicture_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<float>("opacity");
    QTest::newRow("default 7") << "7" << 0.3f;
    QTest::newRow("0 raised") << "0" << 0.7f;
    QTest::newRow("2 raised") << "2" << 0.7f;
    QTest::newRow("3") << "3" << 0.7f;
    QTest::newRow("10 invisible") << "10" << 0.0f;
  }
  void ghostPicture() {
    QFETCH(QString, setting);
    QFETCH(float, opacity);
    PaintScene scene;
    OptionScope transparency(&UserOptions::ghostTransparency, setting);
    QVERIFY(std::fabs(WPuz::GhostOpacity() - opacity) < 1e-4f);

    // A picture of one colour, fully opaque.
    scene.puzzle.workingPicture.reset(spritetest::SolidPicture(80, 60, Color(250, 250, 250, 255)));
    scene.puzzle.gameOptions.ghostImage.SetValue(::Value(QVariant(1)));
    scene.main->solutionFrame = Rect(200, 200, 160, 120);
    auto picture = scene.Painted(*scene.main);
    const Color expected = kBackground.Mix(Color(250, 250, 250), opacity);
    const Color seen = picture->GetPixel(280, 260);
    QVERIFY2(Near(seen, expected, 6), qPrintable(QString("%1 %2 %3").arg(seen.red()).arg(seen.green()).arg(seen.blue())));
  }

  // Without "ghostImage" the frame's inside is background.
  void ghostOff() {
    PaintScene scene;
    scene.puzzle.workingPicture.reset(spritetest::SolidPicture(80, 60, Color(250, 250, 250, 255)));
    scene.puzzle.gameOptions.ghostImage.SetValue(::Value(QVariant(0)));
    scene.main->solutionFrame = Rect(200, 200, 160, 120);
    auto picture = scene.Painted(*scene.main);
    QVERIFY(Near(picture->GetPixel(280, 260), kBackground, 2));
  }

  // A snapshot keeps the pieces and the ghost picture and leaves out the
  // frame's outline and the corner icons.
  void snapshotLeavesOutDecorations() {
    PaintScene scene;
    scene.Place(0, Point(400, 100));
    scene.main->solutionFrame = Rect(200, 200, 160, 120);
    const Rect pin = scene.main->PinIconRect(false);
    QVERIFY(pin.width > 0);
    const Point pinCentre(pin.x + pin.width / 2, pin.y + pin.height / 2);

    auto screen = scene.Painted(*scene.main);
    QVERIFY(!Near(screen->GetPixel(200, 260), kBackground, 2));
    QVERIFY(!Near(screen->GetPixel(pinCentre.x, pinCentre.y), kBackground, 2));

    WPuz::SetCapturing(true);
    QVERIFY(scene.main->flags & WPuz::kSnapshot);
    auto shot = scene.Painted(*scene.main);
    WPuz::SetCapturing(false);
    QVERIFY(!(scene.main->flags & WPuz::kSnapshot));
    QVERIFY(Near(shot->GetPixel(200, 260), kBackground, 2));
    QVERIFY(Near(shot->GetPixel(pinCentre.x, pinCentre.y), kBackground, 2));
    QCOMPARE(ColourAt(*shot, 405, 105), 0);
  }

  // The corner icons and the clock's box stand side by side at the bottom
  // left; grown rectangles are 3 pixels larger on every side.
  void iconRectangles() {
    PaintScene scene;
    const Rect pin = scene.main->PinIconRect(false);
    QCOMPARE(pin.x, 0);
    QCOMPARE(pin.y + pin.height, scene.main->height());
    const Rect loupe = scene.main->LoupeIconRect(false);
    QCOMPARE(loupe.x, pin.x + pin.width - 1);
    const Rect grown = scene.main->LoupeIconRect(true);
    QCOMPARE(grown, Rect(loupe.x - 3, loupe.y - 3, loupe.width + 6, loupe.height + 6));
    scene.main->clockSize = Size(50, 20);
    QCOMPARE(scene.main->ClockRect(), Rect(loupe.x + loupe.width + 6, loupe.y, 50, 20));
  }

  // The clock runs on the current board while "clockInDesktop" is on, in
  // the twelve-hour form unless "time0_24" is on; switched off, the next
  // paint stops its timer. A further-monitor board has none.
  void clock_data() {
    QTest::addColumn<int>("inDesktop");
    QTest::addColumn<int>("time24");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("twelve hours") << 1 << 0 << "^\\d\\d:\\d\\d (am|pm)$";
    QTest::newRow("24 hours") << 1 << 1 << "^\\d\\d:\\d\\d$";
    QTest::newRow("off") << 0 << 0 << "";
  }
  void clock() {
    QFETCH(int, inDesktop);
    QFETCH(int, time24);
    QFETCH(QString, pattern);
    PaintScene scene;
    OptionScope twentyFour(&UserOptions::time0_24, time24);
    {
      OptionScope on(&UserOptions::clockInDesktop, 1);
      scene.Painted(*scene.main);
    }
    QVERIFY(scene.main->clockTimer != 0);
    OptionScope setting(&UserOptions::clockInDesktop, inDesktop);
    scene.main->lastClockText.clear();
    scene.Painted(*scene.main);
    if (inDesktop) {
      QVERIFY(scene.main->clockTimer != 0);
      QVERIFY2(QRegularExpression(pattern).match(scene.main->lastClockText).hasMatch(),
               qPrintable(scene.main->lastClockText));
      QVERIFY(scene.main->clockSize.x > 0);
    } else {
      QCOMPARE(scene.main->clockTimer, 0);
    }
    scene.Painted(*scene.mirror);
    QCOMPARE(scene.mirror->clockTimer, 0);
  }

  // The mini image shows on the board at its place, at half opacity while a
  // piece covers it; a further-monitor board never shows it.
  void miniImage() {
    PaintScene scene;
    // A mini image of 82 x 62: half the picture, grown by 2.
    scene.puzzle.workingPicture.reset(spritetest::SolidPicture(160, 120, Color(240, 240, 240, 255)));
    scene.puzzle.gameOptions.hideMiniImage.SetValue(::Value(QVariant(0)));
    scene.main->miniImagePos = Point(500, 20);
    QVERIFY(scene.main->ShowsMiniImage());
    QVERIFY(!scene.mirror->ShowsMiniImage());

    auto picture = scene.Painted(*scene.main);
    QVERIFY(Near(picture->GetPixel(540, 50), Color(240, 240, 240), 3));
    QVERIFY(Near(picture->GetPixel(500, 50), Color(180, 180, 180), 3));
    scene.main->miniImageCovered = 1;
    picture = scene.Painted(*scene.main);
    QVERIFY(Near(picture->GetPixel(540, 50), kBackground.Mix(Color(240, 240, 240), 0.5f), 4));
    auto mirror = scene.Painted(*scene.mirror);
    QVERIFY(Near(mirror->GetPixel(540, 50), kBackground, 2));

    scene.puzzle.gameOptions.hideMiniImage.SetValue(::Value(QVariant(1)));
    QVERIFY(!scene.main->ShowsMiniImage());
  }

  // Without a game the board shows its background and the version text
  // only; the text's pixels are not compared.
  void noGame() {
    PaintScene scene;
    scene.Place(0, Point(100, 100));
    scene.puzzle.state |= PuzHeader::StLoading;
    auto picture = scene.Painted(*scene.main);
    QCOMPARE(scene.main->piecesDrawn, 0);
    QVERIFY(Near(picture->GetPixel(110, 110), kBackground, 2));
    QCOMPARE(scene.main->clockTimer, 0);
    scene.puzzle.state &= ~quint32(PuzHeader::StLoading);
  }

  // The cross-fade's picture lies over everything at its opacity.
  void overlay() {
    PaintScene scene;
    scene.Place(0, Point(100, 100));
    QPixmap white(scene.main->width(), scene.main->height());
    white.fill(Qt::white);
    scene.main->StartOverlay(white);
    scene.main->overlayOpacity = 0.5f;
    auto picture = scene.Painted(*scene.main);
    QVERIFY(Near(picture->GetPixel(110, 110), PieceColour(0).Mix(Color(255, 255, 255), 0.5f), 4));
    QVERIFY(Near(picture->GetPixel(300, 300), kBackground.Mix(Color(255, 255, 255), 0.5f), 4));
  }

 private:
  Puzzle* applicationPuzzle = nullptr;
};

ZE4_TEST(TestBoardPaint)
#include "test_BoardPaint.moc"

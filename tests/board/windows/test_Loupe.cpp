#include <QtTest/QtTest>
#include <cmath>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Drag.h"
#include "app/graphics/Bkg.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/Loupe.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

Q_DECLARE_METATYPE(Point)

using spritetest::PieceColour;
using spritetest::Pointer;

namespace {

const Color kBackground(20, 40, 60, 255);
const Color kDragged(250, 0, 250, 255);
const Color kAnimated(0, 250, 250, 255);

bool Near(const Color& a, const Color& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

Settings& Store() { return *Application::Get()->UserSettings(); }

// The "loupe" setting for one test (none by default), removed at its end.
struct SettingScope {
  explicit SettingScope(const QString& text = QString()) {
    RemoveSetting(Store(), String("loupe"));
    if (!text.isEmpty()) SetSettingValue(Store(), String("loupe"), text);
  }
  ~SettingScope() { RemoveSetting(Store(), String("loupe")); }
  static QString Saved() { return ReadSettingText(Store(), String("loupe")); }
};

// Two boards on two 800 x 600 screens, the puzzle in play on a plain
// background; the loupe reads no setting.
struct LoupeScene : spritetest::Scene {
  LoupeScene() {
    puzzle.background.color1 = kBackground;
    puzzle.background.color2 = kBackground;
    puzzle.background.tex.kind = TexId::DegradeV;
    Bkg::puzzleBkg = &puzzle.background;
  }
  ~LoupeScene() {
    Bkg::puzzleBkg = nullptr;
    desktest::Shared()->TrayOrder().RemoveAll();
  }

  // The main board's top-left on the screen: the fake screens' windows may
  // sit inside frame margins.
  Point Origin() const { return Point(main->mapToGlobal(QPoint(0, 0))); }

  // What the window draws of itself, the whole window.
  static std::unique_ptr<Image> OwnDrawing(WinKw& window) {
    auto picture = std::make_unique<Image>(ImgGeometry(window.width(), window.height(), 4));
    Painter painter(*picture);
    window.Draw(painter, Rect(0, 0, window.width(), window.height()), Point());
    return picture;
  }
  // The loupe painted onto a picture of the window's size.
  static std::unique_ptr<Image> PaintedOnto(Loupe& loupe, WinKw& window, quint16* flags = nullptr) {
    auto picture = std::make_unique<Image>(ImgGeometry(window.width(), window.height(), 4));
    Painter painter(*picture);
    CmdPaint paint(&painter, Rect(0, 0, window.width(), window.height()));
    loupe.Paint(window, paint);
    if (flags) *flags = paint.paintFlags;
    return picture;
  }
  // How many lens pixels differ from the window's own drawing of the same
  // board points, the capture square's top-left being at the given point.
  static int Mismatches(const Image& lens, const Image& own, const Point& at) {
    int wrong = 0;
    for (int y = 0; y < lens.Height(); ++y)
      for (int x = 0; x < lens.Width(); ++x) {
        const int ox = at.x + x, oy = at.y + y;
        if (ox < 0 || oy < 0 || ox >= own.Width() || oy >= own.Height()) continue;
        if (!Near(lens.GetPixel(x, y), own.GetPixel(ox, oy), 3)) ++wrong;
      }
    return wrong;
  }

  SettingScope setting;
};

// A dragged object: a solid square at its position.
class DraggedSquare : public Dragable {
 public:
  DraggedSquare(AWidget* window, const Point& at) : Dragable(window, at, Size(10, 10)) {}
  void Draw(Painter* painter, const Point& offset) override {
    painter->FillRect(RectF(Rect(Pos() + offset, GetSize())), kDragged);
  }
};

// A running animator that draws a solid square at its place in the
// window it is drawn for.
class SquareAnimator : public KwAnimator {
 public:
  explicit SquareAnimator(const Point& at) : KwAnimator(Animator::kOpacity), at(at) { Duration = 1000000; }
  bool Step(bool finish) override { return !finish; }
  void Draw(Painter& painter, WinKw*, const Rect&, const Point& offset) override {
    painter.FillRect(RectF(Rect(at + offset, Size(10, 10))), kAnimated);
  }
  Point at;
};

// The application's current drag for one test.
struct DragScope {
  explicit DragScope(Dragable* dragged) { Application::Get()->Drag().current = dragged; }
  ~DragScope() { Application::Get()->Drag().current = nullptr; }
};

EvnMou Release(int button) {
  EvnMou mou;
  mou.action = UsrMouRelease;
  mou.code = button;
  return mou;
}

}  // namespace

class TestLoupe : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { applicationPuzzle = Puzzle::Current(); }
  void cleanupTestCase() { Puzzle::SetCurrent(applicationPuzzle); }

  // The stored text and what it gives; a size or zoom that would divide by
  // zero or is no number takes its default, the rest is used as read.
  void setting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<bool>("docked");
    QTest::addColumn<QString>("written");
    QTest::newRow("none: defaults") << "" << 350 << 2.0f << false << "350,2.0";
    QTest::newRow("docked") << "300,3,s" << 300 << 3.0f << true << "300,3.0,s";
    QTest::newRow("third token without s") << "300,1.75,x" << 300 << 1.75f << false << "300,1.75";
    QTest::newRow("size only") << "400" << 400 << 2.0f << false << "400,2.0";
    QTest::newRow("beyond the step limits, as read") << "60,9" << 60 << 9.0f << false << "60,9.0";
    QTest::newRow("zero size and zoom") << "0,0" << 350 << 2.0f << false << "350,2.0";
    QTest::newRow("negative size and zoom") << "-5,-1.5,s" << 350 << 2.0f << true << "350,2.0,s";
    QTest::newRow("unreadable") << "big,lots" << 350 << 2.0f << false << "350,2.0";
    QTest::newRow("not a finite zoom") << "200,nan" << 200 << 2.0f << false << "200,2.0";
    QTest::newRow("infinite zoom") << "200,inf" << 200 << 2.0f << false << "200,2.0";
  }
  void setting() {
    QFETCH(QString, text);
    const LoupeSetting read = LoupeSetting::Read(String(text), 350);
    QTEST(read.size, "size");
    QTEST(read.zoom, "zoom");
    QTEST(read.docked, "docked");
    QTEST(QString(read.Text()), "written");
  }

  void defaultSize_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("size");
    QTest::newRow("1080 high") << 1080 << 350;
    QTest::newRow("600 high: half") << 600 << 300;
    QTest::newRow("no screen") << 0 << 350;
  }
  void defaultSize() {
    QFETCH(int, screenHeight);
    QTEST(LoupeSetting::DefaultSize(screenHeight), "size");
  }

  // The constructor reads the setting; docked there means docked now, not
  // shown; the model maps through this loupe while it lives.
  void constructionReadsTheSetting() {
    LoupeScene scene;
    SettingScope setting("300,3,s");
    const LoupeMap* seen = nullptr;
    {
      Loupe loupe;
      QCOMPARE(loupe.GetSize(), 300);
      QCOMPARE(loupe.Zoom(), 3.0f);
      QVERIFY(loupe.IsDocked());
      QVERIFY(!(loupe.flags & Loupe::kCircular));
      QVERIFY(!loupe.IsShown());
      seen = LoupeMap::Current();
      QCOMPARE(seen, static_cast<const LoupeMap*>(&loupe));
    }
    QVERIFY(LoupeMap::Current() == nullptr);
    // Screen 0 of the scene is 600 high: half of it is the default.
    RemoveSetting(Store(), String("loupe"));
    Loupe fresh;
    QCOMPARE(fresh.GetSize(), 300);
    QVERIFY(!fresh.IsDocked());
    QVERIFY(fresh.flags & Loupe::kCircular);
  }

  void derivedSizes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("capture");
    QTest::addColumn<int>("lens");
    QTest::addColumn<int>("circularOuter");
    QTest::addColumn<int>("dockedOuter");
    QTest::newRow("350 x2") << 350 << 2.0f << 175 << 350 << 456 << 371;
    QTest::newRow("300 x3") << 300 << 3.0f << 100 << 300 << 403 << 318;
    QTest::newRow("301 x2: lens below the size") << 301 << 2.0f << 150 << 300 << 404 << 319;
    QTest::newRow("100 x1.25") << 100 << 1.25f << 80 << 100 << 191 << 106;
  }
  void derivedSizes() {
    QFETCH(int, size);
    QFETCH(float, zoom);
    LoupeScene scene;
    Loupe loupe;
    loupe.SetSizeAndZoom(size, zoom);
    QTEST(loupe.CaptureSide(), "capture");
    QTEST(loupe.LensSide(), "lens");
    QTEST(loupe.OuterSize().x, "circularOuter");
    loupe.ToggleDocked(true);
    QTEST(loupe.OuterSize().x, "dockedOuter");
    QCOMPARE(Loupe::RimWidth(0.5f), 38);
    QCOMPARE(Loupe::RimWidth(1.0f), 77);
  }

  void zoomLabel_data() {
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("label");
    QTest::newRow("2") << 2.0f << "x2.";
    QTest::newRow("4") << 4.0f << "x4.";
    QTest::newRow("2.5") << 2.5f << "x2.5";
    QTest::newRow("1.25") << 1.25f << "x1.25";
    QTest::newRow("2.25") << 2.25f << "x2.25";
  }
  void zoomLabel() {
    QFETCH(float, zoom);
    QTEST(QString(Loupe::ZoomLabel(zoom)), "label");
  }

  // Zoom and size steps keep their limits, show the loupe and save.
  void steps_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("zoomStep");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<float>("newZoom");
    QTest::newRow("zoom up") << 300 << 2.0f << 1 << 0.0 << 300 << 2.25f;
    QTest::newRow("zoom stays at 1.25") << 300 << 1.25f << -1 << 0.0 << 300 << 1.25f;
    QTest::newRow("1.5 down gives 1.25") << 300 << 1.5f << -1 << 0.0 << 300 << 1.25f;
    QTest::newRow("zoom stays at 4") << 300 << 4.0f << 1 << 0.0 << 300 << 4.0f;
    QTest::newRow("size up") << 300 << 2.0f << 0 << 1.1 << 330 << 2.0f;
    QTest::newRow("size 90 becomes 100") << 100 << 2.0f << 0 << 0.9 << 100 << 2.0f;
    QTest::newRow("size cut to 85% of 600") << 500 << 2.0f << 0 << 1.1 << 510 << 2.0f;
  }
  void steps() {
    QFETCH(int, size);
    QFETCH(float, zoom);
    QFETCH(int, zoomStep);
    QFETCH(double, factor);
    QFETCH(int, newSize);
    QFETCH(float, newZoom);
    LoupeScene scene;
    Loupe loupe;
    loupe.SetSizeAndZoom(size, zoom);
    if (zoomStep != 0)
      loupe.StepZoom(zoomStep);
    else
      loupe.ScaleSize(factor);
    QCOMPARE(loupe.GetSize(), newSize);
    QCOMPARE(loupe.Zoom(), newZoom);
    QVERIFY(loupe.IsShown());
    LoupeSetting expected;
    expected.size = newSize;
    expected.zoom = newZoom;
    QCOMPARE(SettingScope::Saved(), QString(expected.Text()));
  }

  // The loupe shows only while a game is played; a form switch shows it
  // even when hidden, but saves only a shown one.
  void toggles() {
    LoupeScene scene;
    Loupe loupe;
    // Every show counts as a use of the game's; a refused one does not.
    const int uses = scene.puzzle.loupeUses;
    scene.puzzle.state |= PuzHeader::StLoading;
    loupe.Toggle(*scene.main);
    QVERIFY(!loupe.IsShown());
    QCOMPARE(scene.puzzle.loupeUses, uses);
    scene.puzzle.state &= ~quint32(PuzHeader::StLoading);
    loupe.Toggle(*scene.main);
    QVERIFY(loupe.IsShown());
    QCOMPARE(loupe.window.data(), static_cast<WPuz*>(scene.main.get()));
    loupe.Toggle(*scene.main);
    QVERIFY(!loupe.IsShown());
    QCOMPARE(scene.puzzle.loupeUses, uses + 1);

    loupe.ToggleDocked(false);
    QVERIFY(loupe.IsShown());
    QVERIFY(loupe.IsDocked());
    QCOMPARE(SettingScope::Saved(), QString());
    loupe.ToggleDocked(false);
    QVERIFY(loupe.IsShown());
    QVERIFY(!loupe.IsDocked());
    QCOMPARE(SettingScope::Saved(), QString("300,2.0"));
    QCOMPARE(scene.puzzle.loupeUses, uses + 3);
  }

  // The images of each form: a soft disc and a rim image of the outer
  // size for the circular lens, the lens image alone for the docked one.
  void images() {
    LoupeScene scene;
    Loupe loupe;
    loupe.SetSizeAndZoom(350, 2.0f);
    loupe.Show();
    QVERIFY(loupe.IsBuilt());
    QCOMPARE(loupe.LensImage()->Size(), Size(175, 175));
    const Image& mask = *loupe.MaskImage();
    QCOMPARE(mask.Size(), Size(175, 175));
    QCOMPARE(int(mask.PixelAt(87, 87)[0]), 255);
    QCOMPARE(int(mask.PixelAt(0, 0)[0]), 0);
    const int soft = mask.PixelAt(4, 87)[0];
    QVERIFY2(soft > 0 && soft < 255, "the disc's edge is not soft");
    const Image& rim = *loupe.RimImage();
    QCOMPARE(rim.Size(), Size(456, 456));
    // The ring on the lens's left edge is opaque, its shadow 7 pixels on
    // is partly transparent, the far corner clear.
    const int alpha = rim.ChannelOffset(Channel::Alpha);
    QVERIFY(rim.PixelAt(Loupe::kRimInset + 4, 39 + 175)[alpha] > 200);
    QCOMPARE(int(rim.PixelAt(455, 0)[alpha]), 0);
    loupe.Hide();
    QVERIFY(!loupe.IsShown());
    QVERIFY(!loupe.LensImage()->IsValid());

    loupe.ToggleDocked(false);
    QVERIFY(loupe.IsShown());
    QCOMPARE(loupe.RimImage()->Size(), Size(371, 371));
    QCOMPARE(int(loupe.RimImage()->PixelAt(185, 185)[alpha]), 0);
  }

  // The floating lens shows, pixel by pixel, what the board draws of
  // itself around the pointer, and paints it enlarged about the pointer.
  void floatingLensShowsTheBoardsOwnDrawing() {
    LoupeScene scene;
    scene.Place(0, Point(100, 100));
    const Point origin = scene.Origin();
    Pointer() = origin + Point(120, 115);
    Loupe loupe;
    loupe.SetSizeAndZoom(100, 2.0f);
    loupe.Show();
    QCOMPARE(loupe.CaptureRect(), Rect(origin + Point(95, 90), Size(50, 50)));
    QCOMPARE(loupe.LensRectIn(*scene.main), Rect(70, 65, 100, 100));
    loupe.Capture(*scene.main, nullptr);
    const auto own = LoupeScene::OwnDrawing(*scene.main);
    QCOMPARE(LoupeScene::Mismatches(*loupe.LensImage(), *own, Point(95, 90)), 0);
    QVERIFY(Near(loupe.LensImage()->GetPixel(25, 25), PieceColour(0), 3));
    QVERIFY(Near(loupe.LensImage()->GetPixel(0, 0), kBackground, 3));

    const auto painted = LoupeScene::PaintedOnto(loupe, *scene.main);
    // Board row 127 (piece) and 132 (background) lie 12 and 17 below the
    // pointer: 24 and 34 below it in the lens.
    QVERIFY(Near(painted->GetPixel(120, 115 + 24), PieceColour(0), 8));
    QVERIFY(Near(painted->GetPixel(120, 115 + 34), kBackground, 8));
  }

  // The docked lens shows the square around the pointer, trays over the
  // board included, with the frame and cross at its bottom-left place.
  void dockedLensShowsTheBoardAndTrays() {
    LoupeScene scene;
    scene.Place(1, Point(410, 310));
    WTray* tray = scene.AddTray(0, Rect(380, 280, 30, 30));
    scene.Place(2, Point(5, 5), WinId(0));
    desktest::Shared()->TrayOrder().Add(0);
    Pointer() = scene.Origin() + Point(400, 300);
    Loupe loupe;
    loupe.SetSizeAndZoom(100, 2.0f);
    loupe.ToggleDocked(false);
    QVERIFY(loupe.IsShown());
    QCOMPARE(loupe.LensRectIn(*scene.main), Rect(3, 497, 100, 100));
    loupe.Capture(*scene.main, nullptr);
    const Image& lens = *loupe.LensImage();
    // Board outside the tray, the tray's piece inside, the tray's frame.
    QVERIFY(Near(lens.GetPixel(40, 40), PieceColour(1), 3));
    QVERIFY(Near(lens.GetPixel(20, 20), PieceColour(2), 3));
    // The frame's column just left of the tray's client area.
    const Point trayInLens = Point(tray->mapToGlobal(QPoint(0, 0))) - (Pointer() - Point(25, 25));
    const Point frame(trayInLens.x - 1, trayInLens.y + 10);
    QVERIFY(Near(lens.GetPixel(frame.x, frame.y), Color(64, 64, 64, 255), 3));
    tray->GetTray().flags |= 0x4;
    loupe.Capture(*scene.main, nullptr);
    QVERIFY(Near(loupe.LensImage()->GetPixel(frame.x, frame.y), Color(224, 224, 224, 255), 3));
    // With the tray minimised the board's own drawing shows all through.
    tray->GetTray().flags |= Tray::kMinimized;
    loupe.Capture(*scene.main, nullptr);
    const auto own = LoupeScene::OwnDrawing(*scene.main);
    QCOMPARE(LoupeScene::Mismatches(*loupe.LensImage(), *own, Point(375, 275)), 0);

    const auto painted = LoupeScene::PaintedOnto(loupe, *scene.main);
    QVERIFY(Near(painted->GetPixel(5, 547), Color(0, 0, 0, 255), 3));
    QVERIFY(Near(painted->GetPixel(53 + 2 * 12, 547 + 2 * 12), PieceColour(1), 8));
  }

  // The docked lens steps one lens width right while the pointer is over
  // it or the loupe icon, and comes back when the pointer leaves.
  void dockedLensStepsAside_data() {
    QTest::addColumn<Point>("over");
    QTest::newRow("over the lens") << Point(50, 540);
    QTest::newRow("over the loupe icon") << Point(-1, -1);
  }
  void dockedLensStepsAside() {
    QFETCH(Point, over);
    LoupeScene scene;
    const Point origin = scene.Origin();
    if (over.x < 0) {
      const Rect icon = scene.main->LoupeIconRect(false);
      over = Point(icon.x + icon.width / 2, icon.y + icon.height / 2);
    }
    Pointer() = origin + Point(400, 300);
    Loupe loupe;
    loupe.SetSizeAndZoom(100, 2.0f);
    loupe.ToggleDocked(false);
    QCOMPARE(loupe.centre.ToScreen(), origin + Point(53, 547));
    Pointer() = origin + over;
    loupe.Follow(scene.main.get());
    QVERIFY(loupe.IsSteppedAside());
    QCOMPARE(loupe.centre.ToScreen(), origin + Point(153, 547));
    Pointer() = origin + Point(400, 300);
    loupe.Follow(scene.main.get());
    QVERIFY(!loupe.IsSteppedAside());
    QCOMPARE(loupe.centre.ToScreen(), origin + Point(53, 547));
  }

  // A floating lens follows the pointer into the window it is over.
  void floatingLensFollows() {
    LoupeScene scene;
    Pointer() = Point(100, 100);
    Loupe loupe;
    loupe.Toggle(*scene.main);
    Pointer() = Point(900, 200);
    loupe.Follow(scene.mirror.get());
    QCOMPARE(loupe.window.data(), static_cast<WPuz*>(scene.mirror.get()));
    QCOMPARE(loupe.centre.ToScreen(), Point(900, 200));
    QCOMPARE(loupe.centre.id, scene.mirror->GetWinId());
  }

  // The dragged object and the running animators are drawn magnified in
  // the lens, and the window is told not to draw the object again.
  void draggedObjectAndAnimatorsAreInTheLens() {
    LoupeScene scene;
    Pointer() = scene.Origin() + Point(300, 300);
    Loupe loupe;
    loupe.SetSizeAndZoom(100, 2.0f);
    loupe.Show();
    auto square = std::make_unique<DraggedSquare>(scene.main.get(), Point(300, 300));
    DragScope drag(square.get());
    auto animator = std::make_unique<SquareAnimator>(Point(285, 285));
    animator->Start(0, 0);
    QVERIFY(desktest::Shared()->RunningAnimators()->Contains(animator.get()));
    quint16 paintFlags = 0;
    const auto painted = LoupeScene::PaintedOnto(loupe, *scene.main, &paintFlags);
    QCOMPARE(paintFlags & 1, 1);
    QVERIFY(Near(loupe.LensImage()->GetPixel(29, 29), kDragged, 3));
    QVERIFY(Near(loupe.LensImage()->GetPixel(14, 14), kAnimated, 3));
    QVERIFY(Near(painted->GetPixel(300 + 2 * 4, 300 + 2 * 4), kDragged, 8));
  }

  // Nothing is painted while suspended, hidden, or onto a minimised tray.
  void paintsNothing_data() {
    QTest::addColumn<int>("why");
    QTest::newRow("suspended") << 0;
    QTest::newRow("hidden") << 1;
    QTest::newRow("minimised tray") << 2;
    QTest::newRow("another window than its own") << 3;
  }
  void paintsNothing() {
    QFETCH(int, why);
    LoupeScene scene;
    WTray* tray = scene.AddTray(0, Rect(100, 100, 200, 200));
    Pointer() = Point(150, 150);
    Loupe loupe;
    loupe.SetSizeAndZoom(100, 2.0f);
    loupe.Toggle(*scene.main);
    QVERIFY(loupe.IsShown());
    WinKw* target = scene.main.get();
    if (why == 0) loupe.suspend = 1;
    if (why == 1) loupe.Hide();
    if (why == 2) {
      tray->GetTray().flags |= Tray::kMinimized;
      loupe.window = tray;
      target = tray;
    }
    if (why == 3) target = tray;
    const auto painted = LoupeScene::PaintedOnto(loupe, *target);
    for (int y = 0; y < painted->Height(); y += 7)
      for (int x = 0; x < painted->Width(); x += 7)
        QCOMPARE(int(painted->PixelAt(x, y)[painted->ChannelOffset(Channel::Alpha)]), 0);
  }

  // A game's close takes a shown loupe back to the main board.
  void closeReattachesToTheMainBoard() {
    LoupeScene scene;
    desktest::DeskTestApp& desk = *desktest::Shared();
    auto made = std::make_unique<Loupe>();
    Loupe* loupe = made.get();
    // The desk's own loupe (when it has one) is made again at the end.
    const bool hadLoupe = desk.GetLoupe() != nullptr;
    desk.SetLoupe(std::move(made));
    Pointer() = Point(900, 200);
    loupe->Toggle(*scene.mirror);
    QCOMPARE(loupe->window.data(), static_cast<WPuz*>(scene.mirror.get()));
    BoardRoles::Controls().ReattachLoupe();
    QCOMPARE(loupe->window.data(), static_cast<WPuz*>(scene.main.get()));
    desk.SetLoupe(hadLoupe ? std::make_unique<Loupe>() : nullptr);
  }

  // A mini-image drag hides a shown loupe until the left button is let go.
  void hiddenForADrag() {
    LoupeScene scene;
    Loupe loupe;
    loupe.HideForDrag(scene.main.get(), 0);
    QVERIFY(!loupe.IsShown());
    EvnMou release = Release(0);
    loupe.Event(release);
    QVERIFY(!loupe.IsShown());
    loupe.Show();
    loupe.HideForDrag(scene.main.get(), 0);
    QVERIFY(!loupe.IsShown());
    EvnMou right = Release(1);
    loupe.Event(right);
    QVERIFY(!loupe.IsShown());
    loupe.Event(release);
    QVERIFY(loupe.IsShown());
  }

 private:
  Puzzle* applicationPuzzle = nullptr;
};

ZE4_TEST(TestLoupe)
#include "test_Loupe.moc"

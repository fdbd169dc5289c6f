#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <cstdlib>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animator.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/MiniImage.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Size)

using spritetest::SolidPicture;

namespace {

const Color kPictureColour(20, 20, 120, 255);
const Color kBackground(200, 150, 40, 255);

KwAppDesk& Desk() { return *desktest::Shared(); }

// A picture of the colour whose top-left square of the side is transparent,
// as the corner outside a round picture is.
Image* PictureWithClearCorner(int width, int height, int corner) {
  Image* picture = SolidPicture(width, height, kPictureColour);
  const int alpha = picture->ChannelOffset(Channel::Alpha);
  for (int y = 0; y < corner; ++y)
    for (int x = 0; x < corner; ++x) picture->PixelAt(x, y)[alpha] = 0;
  return picture;
}

// The main board notes the keys that reach it.
class KeyBoard : public boardtest::Board {
 public:
  using boardtest::Board::Board;
  long Event(Evn& event) override {
    if (event.kind == EvnKey::evnKind) keys << static_cast<EvnKey&>(event).code;
    return boardtest::Board::Event(event);
  }
  QVector<int> keys;
};

class DragLoupe : public Loupe {
 public:
  void HideForDrag(WinKw* window, int mode) override { hidden << QPair<WinKw*, int>(window, mode); }
  QVector<QPair<WinKw*, int>> hidden;
};

// An animator that only waits.
class Waiting : public Animator {
 public:
  explicit Waiting(const AnimationParms& parms) : Animator(kOpacity, parms) {}
  bool Step(bool) override { return ++Steps, true; }
};

// The scene's puzzle with a picture of its own, "adjustMiniImage" as given;
// both go back at the end, and whatever the window posted is dropped.
struct MiniScene : spritetest::Scene {
  MiniScene(Image* picture, bool adjust) : priorAdjust(Desk().User().adjustMiniImage.AsValue()) {
    puzzle.workingPicture.reset(picture);
    Desk().User().adjustMiniImage.SetValue(Value(adjust ? 1 : 0));
    for (int i = 0; i < puzzle.CountPieces(); ++i) Place(i, Point(700, 550));
  }
  ~MiniScene() {
    Desk().User().adjustMiniImage.SetValue(priorAdjust);
    DiscardQueue();
  }
  ::Value priorAdjust;
};

void SendMouse(WImage& window, int action, int button, const Point& at) {
  EvnMou mou;
  mou.action = action;
  mou.code = button;
  mou.pos = at;
  SendEvn(mou, &window);
}

// The posted option changes for 13024 and their values.
QVector<int> PostedShownChanges() {
  QVector<int> values;
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i)
    if (record->event && record->event->kind == EvnOptionChanged::evnKind) {
      auto* changed = static_cast<EvnOptionChanged*>(record->event);
      if (changed->id.Value() == WImage::CmdShown) values << changed->value;
    }
  return values;
}

std::unique_ptr<Image> Painted(WImage& window) {
  auto picture = std::make_unique<Image>(ImgGeometry(window.width(), window.height(), 4));
  picture->Clear();
  Painter painter(*picture);
  window.Draw(painter, Rect(0, 0, window.width(), window.height()), Point());
  return picture;
}

bool Near(const Color& a, const Color& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

bool Bright(const Color& c) { return c.red() > 100; }

// Runs of bright pixels along a row (or a column) from first to last.
int BrightRuns(const Image& picture, bool row, int at, int first, int last) {
  int runs = 0;
  bool inRun = false;
  for (int i = first; i <= last; ++i) {
    const bool bright = Bright(row ? picture.GetPixel(i, at) : picture.GetPixel(at, i));
    if (bright && !inRun) ++runs;
    inRun = bright;
  }
  return runs;
}

}  // namespace

class TestMiniImage : public QObject {
  Q_OBJECT

 private slots:
  // Where the mini image goes in a window of 800 x 600, and when it counts
  // as placed at its default place.
  void miniImageRect_data() {
    QTest::addColumn<bool>("inTray");
    QTest::addColumn<Point>("pos");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<Rect>("expected");
    QTest::addColumn<int>("placed");
    // The picture is 800 x 600 throughout: a mini image of 402 x 302.
    const Rect bottomFree(10, 0, 780, 152), rightFree(0, 10, 202, 500);
    QTest::newRow("half the picture, grown by 2") << false << Point(50, 40) << true << bottomFree
                                                  << Rect(50, 40, 402, 302) << 0;
    QTest::newRow("at x 4 it is placed") << false << Point(4, 0) << false << bottomFree << Rect(4, 0, 402, 302) << 1;
    QTest::newRow("at x 5 it is neither placed nor moved")
        << false << Point(5, 0) << true << bottomFree << Rect(5, 0, 402, 302) << 0;
    QTest::newRow("shrunk into the bottom strip, below the frame")
        << false << Point(0, 0) << true << bottomFree << Rect(0, 151, 201, 151) << 1;
    QTest::newRow("shrunk into the right strip, right of the frame")
        << false << Point(0, 0) << true << rightFree << Rect(201, 0, 201, 151) << 1;
    QTest::newRow("no strip overlaps over 30000") << false << Point(0, 0) << true << Rect(0, 0, 800, 600)
                                                  << Rect(0, 0, 402, 302) << 1;
    QTest::newRow("option off") << false << Point(0, 0) << false << bottomFree << Rect(0, 0, 402, 302) << 1;
    QTest::newRow("frame elsewhere") << false << Point(0, 0) << true << Rect(500, 400, 100, 100)
                                     << Rect(0, 0, 402, 302) << 1;
    QTest::newRow("a tray never moves it nor places it")
        << true << Point(0, 0) << true << bottomFree << Rect(0, 0, 402, 302) << 0;
  }
  void miniImageRect() {
    QFETCH(bool, inTray);
    QFETCH(Point, pos);
    QFETCH(bool, adjust);
    QFETCH(Rect, frame);
    MiniScene scene(SolidPicture(800, 600, kPictureColour), adjust);
    scene.main->solutionFrame = frame;
    WPuz* window = scene.main.get();
    if (inTray) {
      window = scene.AddTray(0, Rect(0, 0, 800, 600));
      window->solutionFrame = Rect();
    }
    window->miniImagePos = pos;
    int placed = -7;
    QTEST(window->GetMiniImageRect(&placed), "expected");
    QTEST(placed, "placed");
  }

  // Without a picture, or without a main board, there is no mini image and
  // the placed flag is left alone.
  void noMiniImageWithoutAPictureOrBoard() {
    MiniScene scene(SolidPicture(80, 60, kPictureColour), true);
    scene.puzzle.workingPicture.reset();
    int placed = -7;
    QCOMPARE(scene.main->GetMiniImageRect(&placed), Rect());
    QCOMPARE(placed, -7);
    scene.puzzle.workingPicture.reset(SolidPicture(80, 60, kPictureColour));
    WPuz* tray = scene.AddTray(0, Rect(0, 0, 300, 200));
    scene.main.reset();
    QCOMPARE(tray->GetMiniImageRect(&placed), Rect());
    QCOMPARE(placed, -7);
  }

  void freeStrips() {
    const ArrayR<Rect> strips = WPuz::FreeStrips(Rect(0, 0, 800, 600), Rect(100, 50, 200, 100));
    QCOMPARE(strips.Count(), 4);
    QCOMPARE(strips.At(0), Rect(0, 0, 800, 51));
    QCOMPARE(strips.At(1), Rect(0, 0, 101, 600));
    QCOMPARE(strips.At(2), Rect(0, 149, 800, 451));
    QCOMPARE(strips.At(3), Rect(299, 0, 501, 600));
  }

  // Which pieces cover the mini image at (100, 100), 102 x 82, whose
  // picture's top-left 60 x 60 is transparent.
  void cover_data() {
    QTest::addColumn<bool>("round");
    QTest::addColumn<Point>("at");
    QTest::addColumn<bool>("inTray");
    QTest::addColumn<int>("covered");
    QTest::newRow("a piece of the board over it") << false << Point(150, 150) << false << 1;
    QTest::newRow("touching its last pixel") << false << Point(201, 181) << false << 1;
    QTest::newRow("beside it") << false << Point(202, 100) << false << 0;
    QTest::newRow("a piece of a tray over it") << false << Point(150, 150) << true << 0;
    QTest::newRow("square: over the clear corner") << false << Point(100, 100) << false << 1;
    QTest::newRow("round: over the clear corner") << true << Point(100, 100) << false << 0;
    QTest::newRow("round: over the visible part") << true << Point(140, 130) << false << 1;
  }
  void cover() {
    QFETCH(bool, round);
    QFETCH(Point, at);
    QFETCH(bool, inTray);
    MiniScene scene(PictureWithClearCorner(200, 160, 60), false);
    scene.puzzle.ellipticMiniImage = round;
    scene.main->miniImagePos = Point(100, 100);
    scene.main->miniImageCovered = 0;
    if (inTray) scene.AddTray(0, Rect(100, 100, 300, 200));
    scene.Place(1, at, WinId(inTray ? 0 : WinId::kMainBoard));
    const Rect mini = scene.main->GetMiniImageRect();
    QCOMPARE(mini, Rect(100, 100, 102, 82));
    scene.main->log.invalidations.clear();
    scene.main->UpdateMiniImageCover();
    QFETCH(int, covered);
    QCOMPARE(scene.main->miniImageCovered, covered);
    // A change repaints the mini image only; no change repaints nothing.
    QCOMPARE(scene.main->log.invalidations, covered ? QVector<Rect>{mini} : QVector<Rect>{});
    scene.main->UpdateMiniImageCover();
    QCOMPARE(scene.main->log.invalidations.size(), covered);
    // The model's notice reaches the board of the id.
    scene.Place(1, Point(700, 550));
    BoardRoles::Repaint().UpdateMiniImageCover(WinId(WinId::kMainBoard));
    QCOMPARE(scene.main->miniImageCovered, 0);
  }

  // The window takes the picture's size at its scale, plus the border; a
  // round puzzle's window has no border and an elliptic shape.
  void layout_data() {
    QTest::addColumn<bool>("round");
    QTest::addColumn<float>("scale");
    QTest::addColumn<Size>("size");
    QTest::addColumn<int>("border");
    QTest::newRow("square") << false << 1.0f << Size(124, 84) << 2;
    QTest::newRow("half") << false << 0.5f << Size(64, 44) << 2;
    QTest::newRow("round") << true << 1.0f << Size(120, 80) << 0;
  }
  void layout() {
    QFETCH(bool, round);
    QFETCH(float, scale);
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    scene.puzzle.ellipticMiniImage = round;
    scene.main->move(30, 20);
    WImage window(nullptr, true);
    QCOMPARE(Desk().miniImage.data(), &window);
    const QPoint corner = scene.main->mapToGlobal(QPoint(0, 0));
    QCOMPARE(window.mapToGlobal(QPoint(0, 0)), corner);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.SetScale(scale);
    QFETCH(Size, size);
    QCOMPARE(Size(window.width(), window.height()), size);
    QTEST(window.border, "border");
    QCOMPARE(window.mask().isEmpty(), !round);
    if (round) {
      QVERIFY(!window.mask().contains(QPoint(1, 1)));
      QVERIFY(window.mask().contains(QPoint(60, 40)));
    }
    QCOMPARE(window.mapToGlobal(QPoint(0, 0)), corner);
  }

  // Pixels of the window's drawing: white then black frame lines round the
  // picture, or the board's background round a round picture; a grid of 4
  // x 3 lines starting at the picture's left and top edges.
  void drawing() {
    MiniScene scene(PictureWithClearCorner(120, 80, 20), false);
    WImage window(nullptr, false);
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    auto picture = Painted(window);
    QCOMPARE(picture->GetPixel(0, 40), Color(255, 255, 255, 255));
    QCOMPARE(picture->GetPixel(1, 40), Color(0, 0, 0, 255));
    QCOMPARE(picture->GetPixel(60, 40), kPictureColour);

    window.grid = Point(4, 3);
    picture = Painted(window);
    QCOMPARE(BrightRuns(*picture, true, 40, 1, 121), 4);
    QCOMPARE(BrightRuns(*picture, false, 17, 1, 81), 3);
    QVERIFY(!Bright(picture->GetPixel(17, 40)));

    Bkg& background = scene.puzzle.background;
    background.color1 = kBackground;
    background.color2 = kBackground;
    background.tex.kind = TexId::DegradeV;
    Bkg* priorBkg = Bkg::puzzleBkg;
    Bkg::puzzleBkg = &background;
    scene.puzzle.ellipticMiniImage = true;
    window.grid = Point();
    window.Layout();
    picture = Painted(window);
    Bkg::puzzleBkg = priorBkg;
    // The background shows through the picture's clear corner; no frame
    // lines are drawn over the picture's edge.
    QVERIFY(Near(picture->GetPixel(5, 5), kBackground));
    QCOMPARE(picture->GetPixel(0, 40), kPictureColour);
    QCOMPARE(picture->GetPixel(60, 40), kPictureColour);
  }

  // A mystery puzzle's window shows the placeholder over all of it, worked
  // out again after a new layout.
  void mysteryPlaceholder() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    PuzHeader::SetMysteryBit(scene.puzzle, true);
    auto picture = Painted(window);
    QVERIFY(window.cover);
    QVERIFY(picture->GetPixel(60, 40) != kPictureColour);
    QVERIFY(picture->GetPixel(0, 40) != Color(255, 255, 255, 255));
    window.Layout();
    QVERIFY(!window.cover);
    PuzHeader::SetMysteryBit(scene.puzzle, false);
  }

  // Toggle, hide and cancel, each reported to the desk as option 13024.
  void showingAndHiding() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    window.show();
    window.Toggle();
    QVERIFY(!window.isVisible());
    QCOMPARE(PostedShownChanges(), QVector<int>{0});
    DiscardQueue();
    // Not while a group is carried.
    scene.puzzle.sprite = reinterpret_cast<KwSprite*>(&scene);
    window.Toggle();
    scene.puzzle.sprite = nullptr;
    QVERIFY(!window.isVisible());
    window.Toggle();
    QVERIFY(window.isVisible());
    SendCommand(&window, IdNum(WImage::CmdCancel));
    QVERIFY(!window.isVisible());
    // Hiding a hidden window still tells the desk.
    DiscardQueue();
    window.Hide();
    QCOMPARE(PostedShownChanges(), QVector<int>{0});
    window.show();
    SendMouse(window, UsrMouDoubleClick, 0, Point(10, 10));
    QVERIFY(!window.isVisible());
  }

  // A window inside another has that one repaint where it was hidden, once.
  void hidingRepaintsTheParent() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    {
      WImage window(scene.main.get(), false);
      QCOMPARE(window.pos(), QPoint(0, 0));
      window.show();
      scene.main->log.commands.clear();
      window.Hide();
      window.Hide();
      QCOMPARE(scene.main->log.commands, QVector<int>{WImage::CmdRepaint});
      DiscardQueue();
    }
    // Its end has the parent repaint as well.
    QCOMPARE(CountQueuedCommands(IdNum(WImage::CmdRepaint)), 1 + (Desk().DeskWindow() ? 1 : 0));
  }

  // Command 13155 puts the main board's solution frame under the window,
  // grown by 4 x the high-resolution factor, and hides the window.
  void frameHere() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    scene.main->move(10, 20);
    WImage window(nullptr, true);
    window.move(300, 200);
    window.show();
    scene.puzzle.solutionFrameMoved = false;
    scene.puzzle.SetModified(false);
    SendCommand(&window, IdNum(WImage::CmdFrameHere));
    const int grow = int(2.0f * Application::Get()->Scaling().Factor() * 2.0f);
    // The window's top-left in the board's coordinates, moved by (1, 1).
    const QPoint board = scene.main->mapToGlobal(QPoint(0, 0));
    Rect expected(300 - board.x() + 1, 200 - board.y() + 1, 120, 80);
    expected.Inflate(grow, grow, Rect::kInflateCentre);
    QCOMPARE(scene.main->solutionFrame, expected);
    QVERIFY(scene.puzzle.solutionFrameMoved);
    QVERIFY(scene.puzzle.state & PuzHeader::StModified);
    QVERIFY(!window.isVisible());
  }

  // Command 12444 starts the window's own fade once, while it is enabled.
  void ownAnimation() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    AnimatorList* list = Desk().RunningAnimators();
    const int before = list->Count();
    SendCommand(&window, IdNum(WImage::CmdAnimate));
    QCOMPARE(list->Count(), before);
    window.animation.flags[Animator::kFadePending] = 1;
    window.animation.duration = 200;
    window.animation.startValue = 0.0f;
    window.animation.endValue = 1.0f;
    SendCommand(&window, IdNum(WImage::CmdAnimate));
    QCOMPARE(list->Count(), before + 1);
    QCOMPARE(list->At(before)->Target(), static_cast<Object*>(&window));
    QCOMPARE(window.animation.flags[Animator::kFadePending], 0u);
    SendCommand(&window, IdNum(WImage::CmdAnimate));
    QCOMPARE(list->Count(), before + 1);
  }

  // While a puzzle is being made from the picture, the window shows the
  // maker's crop rectangle in blue, at the window's scale.
  void cropRectangleWhileMaking() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    window.SetScale(0.5f);
    Rect (*priorCrop)() = BoardSeams::makingCropRect;
    BoardSeams::makingCropRect = [] { return Rect(20, 40, 100, 40); };
    auto picture = std::make_unique<Image>(ImgGeometry(window.width(), window.height(), 4));
    picture->Clear();
    {
      Painter painter(*picture);
      CmdPaint paint(&painter, Rect());
      SendEvn(paint, &window);
      QVERIFY(!window.trackRect);
      KwApp::Get()->Task().packName = String("make");
      SendEvn(paint, &window);
      KwApp::Get()->Task().packName = String();
    }
    BoardSeams::makingCropRect = priorCrop;
    QVERIFY(window.trackRect);
    QCOMPARE(window.trackRect->Owner(), static_cast<AWidget*>(&window));
    QCOMPARE(Rect(*window.trackRect), Rect(12, 22, 50, 20));
    const Color edge = picture->GetPixel(12, 30);
    QVERIFY2(edge.blue() > 200 && edge.red() < 80, qPrintable(QString::number(edge.red())));
  }

  // A left press starts moving the window with the pointer, the loupe
  // hidden for the drag, and marks the game modified while it is played.
  void leftPressDrags() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    auto made = std::make_unique<DragLoupe>();
    DragLoupe* loupe = made.get();
    Desk().SetLoupe(std::move(made));
    WImage window(nullptr, true);
    window.show();
    scene.puzzle.SetModified(false);
    SendMouse(window, UsrMouPress, 0, Point(10, 10));
    QCOMPARE(Application::Get()->MovingWindow(), static_cast<AWindow*>(&window));
    QCOMPARE(loupe->hidden.size(), 1);
    QCOMPARE(loupe->hidden.at(0).first, static_cast<WinKw*>(&window));
    QCOMPARE(loupe->hidden.at(0).second, 0);
    QCOMPARE(bool(scene.puzzle.state & PuzHeader::StModified), Puzzle::IsPlaying(&scene.puzzle));
    Application::Get()->EndWindowDrag(&window);
    Desk().SetLoupe(nullptr);
  }

  // The right button's menu offers the two commands.
  void popupMenu() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    window.show();
    QVector<int> offered;
    QTimer::singleShot(0, [&offered] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) offered << action->data().toInt();
      menu->close();
    });
    SendMouse(window, UsrMouPress, 1, Point(10, 10));
    QCOMPARE(offered, (QVector<int>{WImage::CmdFrameHere, WImage::CmdHide}));
  }

  // Every key reaches the main board; all but the pick key hide the window.
  void keys_data() {
    QTest::addColumn<bool>("mouseByKeyboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("hides");
    QTest::newRow("Space picks") << false << int(Qt::Key_Space) << 0;
    QTest::newRow("Return hides") << false << int(Qt::Key_Return) << 1;
    QTest::newRow("a letter hides") << false << int(Qt::Key_B) << 1;
    QTest::newRow("Return picks by keyboard") << true << int(Qt::Key_Return) << 0;
    QTest::newRow("Space hides by keyboard") << true << int(Qt::Key_Space) << 1;
  }
  void keys() {
    QFETCH(bool, mouseByKeyboard);
    QFETCH(int, key);
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    auto* board = new KeyBoard(Rect(0, 0, 800, 600), WinId(WinId::kMainBoard), nullptr, WPrms());
    scene.main.reset(board);
    Desk().User().mouseByKeyboard.SetValue(Value(mouseByKeyboard ? 1 : 0));
    WImage window(nullptr, true);
    DiscardQueue();
    EvnKey press;
    press.action = UsrKeyPress;
    press.code = key;
    SendEvn(press, &window);
    Desk().User().mouseByKeyboard.SetValue(Value(0));
    QTEST(CountQueuedCommands(IdNum(WImage::CmdHide)), "hides");
    QCOMPARE(board->keys, QVector<int>{key});
  }

  // Removing the animators of a window clears their target first: their
  // hide and close at the end never reach it. Others stay.
  void removeTargetLeavesTheWindowAlone() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    WImage window(nullptr, true);
    window.show();
    AnimatorList* list = Desk().RunningAnimators();
    QVERIFY(list);
    const int before = list->Count();
    AnimationParms parms(&window);
    parms.flags[Animator::kHideAtEnd] = 1;
    parms.flags[Animator::kCloseAtEnd] = 1;
    new Waiting(parms);
    new Waiting(parms);
    auto* other = new Waiting(AnimationParms(scene.main.get()));
    QCOMPARE(list->Count(), before + 3);
    QCOMPARE(list->RemoveTarget(&window), before + 1);
    QVERIFY(list->Contains(other));
    QVERIFY(window.isVisible());
    delete other;
  }

  // The window's end takes its animators with it; their end actions never
  // act on the window being destroyed.
  void destructionRemovesAnimators() {
    MiniScene scene(SolidPicture(120, 80, kPictureColour), false);
    AnimatorList* list = Desk().RunningAnimators();
    const int before = list->Count();
    auto* window = new WImage(nullptr, true);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    AnimationParms parms(window);
    parms.flags[Animator::kHideAtEnd] = 1;
    parms.flags[Animator::kCloseAtEnd] = 1;
    new Waiting(parms);
    delete window;
    QCOMPARE(list->Count(), before);
    QVERIFY(!Desk().miniImage);
  }
};

ZE4_TEST(TestMiniImage)
#include "test_MiniImage.moc"

/*
 * Opens item menus on a small host window under a test clock and checks their layout, closing,
 * click routing, lighting, painting and mirrored icons. Most tests take the same path: clock
 * scope, host, menu, then OpenColumn with the anchor in rect1 and the bounds in rect2, and Finish,
 * after which the positions are final. An open menu stands among the host's handlers, so mouse
 * events sent to the host reach its items, and the resulting commands come back to the host or to
 * the menu's owner, which note them. Where a state between start and end matters, the clock is
 * advanced first and StepAll then brings the animations up to that time.
 */
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Window.h"
#include "board/animation/AniParms.h"
#include "board/animation/AnimationDriver.h"
#include "board/menus/GrMenu.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

// The window a menu opens on: writes down the commands and owner-drawing
// requests it gets.
class MenuHost : public Window {
 public:
  // With the fallback unit of 60 the bounds used below, 9 by 6 units, are 540 by 360 pixels and
  // fit into this window.
  MenuHost() : Window(IdNum(0), nullptr, WPrms()) { resize(600, 400); }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      // Noted as id=parameter, so item 1 sent with parameter 0 reads "1=0". The command is still
      // passed on to Window below.
      commands << QString("%1=%2").arg(command.cmd.Get()).arg(command.param);
    } else if (event.kind == CmdDrawItem::evnKind) {
      auto& draw = static_cast<CmdDrawItem&>(event);
      // Counted so that a test can tell whether a drawn item is asked for again at each painting.
      // Returning 1 here keeps the request from going on to Window.
      ++drawRequests;
      draw.painter->FillEllipse(RectF(draw.rect), Color(255, 0, 0));
      return 1;
    }
    return Window::Event(event);
  }
  QStringList commands;
  int drawRequests = 0;
};

// A menu of items with ids 1..n and no icons, over a 60-pixel UI unit.
std::unique_ptr<GrMenu> MakeMenu(int n, int flagIndex = -1) {
  auto menu = std::make_unique<GrMenu>(IdNum(900));
  for (int i = 1; i <= n; ++i) {
    UiMenuParms item;
    item.command = i;
    // With the default of -1 no flag is set; the tests pass 9 to get toggles.
    if (flagIndex >= 0) item.SetFlag(flagIndex, true);
    menu->AddItem(item);
  }
  return menu;
}

// Runs the pending animations to their end, so that a test can read final positions without
// waiting. Where there is no driver, nothing is done.
void Finish() {
  if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(nullptr);
}

// The side of one item in pixels. It falls back to 60 without an application, without its cUi, or
// when the scale is not positive. Expected places are written as multiples of it, so they hold at
// other scales too.
float Unit() {
  cUi* ui = Application::Get() ? Application::Get()->Ui() : nullptr;
  const float s = ui ? ui->Scaled(1) : 0;
  return s > 0 ? s : 60.0f;
}

// Sends a left press and release straight to the window; both are handled before this returns. As
// in real Qt events, the buttons still held are the left one at the press and none at the release.
void Click(QWidget& window, const QPoint& at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), window.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&window, &release);
}

}  // namespace

class TestGrMenu : public QObject {
  Q_OBJECT

 private slots:
  // Centres of the items once open, in units of s from the bounds' corner.
  void openColumnStaysInItsBounds_data() {
    QTest::addColumn<QRectF>("anchorUnits");
    QTest::addColumn<int>("fixedItem");
    QTest::addColumn<QString>("centres");
    // Beside an anchor at the bottom the 3-item column ends at the bottom.
    QTest::newRow("pushed up") << QRectF(2, 5, 1, 1) << 0 << "3.5,3.5 3.5,4.5 3.5,5.5";
    // The anchor spans y 2 to 4, so its middle is 3 and three items of height 1 have their centres
    // at 2, 3 and 4. Its right edge is at x 3, and half an item further gives 3.5.
    QTest::newRow("centred on the anchor") << QRectF(2, 2, 1, 2) << 0 << "3.5,2 3.5,3 3.5,4";
    // Centred on 0.5 the column would begin at -1, above the bounds, so it moves down by 1 and its
    // centres become 0.5, 1.5 and 2.5.
    QTest::newRow("pushed down") << QRectF(2, 0, 1, 1) << 0 << "3.5,0.5 3.5,1.5 3.5,2.5";
    // The anchor ends at 9, the right edge of the bounds, so the column goes to its left: 8 less
    // half an item is 7.5.
    QTest::newRow("left of an anchor at the right edge") << QRectF(8, 2, 1, 2) << 0 << "7.5,2 7.5,3 7.5,4";
    // Item 2 has its own place and no place in the column.
    QTest::newRow("fixed place") << QRectF(2, 2, 1, 2) << 2 << "3.5,2.5 1,1 3.5,3.5";
  }
  void openColumnStaysInItsBounds() {
    QFETCH(QRectF, anchorUnits);
    QFETCH(int, fixedItem);
    QFETCH(QString, centres);
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = MakeMenu(3);
    UiMenuParms parms;
    parms.rect1 = RectF(float(anchorUnits.x()) * s, float(anchorUnits.y()) * s, float(anchorUnits.width()) * s,
                        float(anchorUnits.height()) * s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    // A fixed position gives the centre of the item, not its corner: (s, s) is expected back as
    // "1,1".
    if (fixedItem) parms.positions.Add(IdNum(fixedItem), PointF(s, s));
    menu->OpenColumn(&host, parms);
    Finish();
    QStringList got;
    for (int i = 0; i < menu->Count(); ++i) {
      const PointF c = menu->At(i)->Center();
      // arg writes six significant digits, which hides small float errors from the division.
      got << QString("%1,%2").arg(double(c.x / s)).arg(double(c.y / s));
    }
    QCOMPARE(got.join(' '), centres);
    QVERIFY(menu->IsOpen());
    QCOMPARE(menu->GetWindow(), static_cast<QWidget*>(&host));
  }

  void hiddenItemsTakeNoPlace() {
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = MakeMenu(3);
    // Switched off before opening, since the column is laid out for the items that are on.
    menu->Switch(IdNum(1), false);
    UiMenuParms parms;
    parms.rect1 = RectF(2 * s, 2 * s, s, 2 * s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    // At still counts the hidden item, so index 1 is item 2. Two items centred on 3 stand at 2.5
    // and 3.5.
    QCOMPARE(menu->At(1)->Center().y, 2.5f * s);
    QCOMPARE(menu->At(2)->Center().y, 3.5f * s);
  }

  // Closing at once ends within one step, and the close's end releases the
  // window; a click on an open item goes to the owner, or to the window.
  void closeAtOnceReleasesTheWindow() {
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = MakeMenu(1);
    UiMenuParms parms;
    parms.rect1 = RectF(s, s, s, s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    // Being among the host's handlers is what ties the open menu to the window; the last check
    // expects the entry to be gone again.
    QCOMPARE(host.handlers.IndexOf(menu.get()) >= 0, true);
    AniParms now;
    now.flags[UiMenu::CloseAtOnce] = true;
    menu->Close(now);
    // Even with CloseAtOnce the menu is still closing when Close returns. Only the animation step
    // after the clock has moved ends it and lets go of the window.
    QVERIFY(menu->IsClosing());
    clock.Advance(2);
    AnimationDriver::Get()->StepAll(false);
    QVERIFY(!menu->IsClosing() && !menu->IsOpen());
    QVERIFY(!menu->GetWindow());
    QCOMPARE(host.handlers.IndexOf(menu.get()), -1);
  }

  void clicksGoToTheOwnerOrTheWindow_data() {
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("hostCommands");
    QTest::addColumn<QString>("ownerCommands");
    // An owner takes the command in place of the window, so in each row just one of the two lists
    // is filled.
    QTest::newRow("no owner: the window") << false << false << "1=0" << "";
    QTest::newRow("owner") << true << false << "" << "1=0";
    // A toggle tells the window its new state.
    QTest::newRow("toggle") << false << true << "1=1" << "";
  }
  void clicksGoToTheOwnerOrTheWindow() {
    QFETCH(bool, withOwner);
    QFETCH(bool, toggle);
    QFETCH(QString, hostCommands);
    QFETCH(QString, ownerCommands);
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    MenuHost ownerWindow;
    auto menu = MakeMenu(1, toggle ? 9 : -1);
    if (withOwner) menu->owner = &ownerWindow;
    UiMenuParms parms;
    parms.rect1 = RectF(s, s, s, s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    const PointF c = menu->At(0)->Center();
    // Cutting the centre down to whole pixels moves it by less than one pixel, so the click stays
    // well inside the item.
    Click(host, QPoint(int(c.x), int(c.y)));
    QCOMPARE(host.commands.join(' '), hostCommands);
    QCOMPARE(ownerWindow.commands.join(' '), ownerCommands);
    // The second click switches the toggle back, and the parameter follows the state: 1 when
    // checked, 0 when not.
    if (toggle) {
      QVERIFY(menu->At(0)->isChecked);
      Click(host, QPoint(int(c.x), int(c.y)));
      QVERIFY(!menu->At(0)->isChecked);
      QCOMPARE(host.commands.join(' '), QString("1=1 1=0"));
    }
  }

  // The light rises to 1 within 50 ms of a press; a toggle does not light
  // on press.
  void pressLightsTheItem_data() {
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<double>("level");
    QTest::newRow("button") << false << 1.0;
    QTest::newRow("toggle") << true << 0.0;
  }
  void pressLightsTheItem() {
    QFETCH(bool, toggle);
    QFETCH(double, level);
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = MakeMenu(1, toggle ? 9 : -1);
    UiMenuParms parms;
    parms.rect1 = RectF(s, s, s, s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    const PointF c = menu->At(0)->Center();
    // A press without its release, so the light is seen while the button is held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.x, c.y), host.mapToGlobal(QPoint(int(c.x), int(c.y))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &press);
    // 60 ms lie past the 50 ms of the rise, so the level must have reached its end value exactly.
    clock.Advance(60);
    AnimationDriver::Get()->StepAll(false);
    QCOMPARE(double(menu->At(0)->level), level);
  }

  // Opening again while the items fold back turns them around where they
  // are: no jump back to the anchor.
  void reopeningDuringACloseTurnsBack() {
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = MakeMenu(1);
    UiMenuParms parms;
    parms.rect1 = RectF(s, s, s, s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    const PointF open = menu->At(0)->Center();
    menu->Close();
    // Leaves the close part of the way: the item has moved left towards the anchor but is still on
    // the window.
    clock.Advance(150);
    AnimationDriver::Get()->StepAll(false);
    const PointF halfway = menu->At(0)->Center();
    QVERIFY(halfway.x < open.x);
    menu->OpenColumn(&host, parms);
    // One millisecond moves the item hardly at all. A shift of a quarter unit or more would mean
    // that the opening had started afresh from another place.
    clock.Advance(1);
    AnimationDriver::Get()->StepAll(false);
    const PointF after = menu->At(0)->Center();
    QVERIFY(qAbs(after.x - halfway.x) < s / 4);
    QVERIFY(menu->IsOpen() && !menu->IsClosing());
    QCOMPARE(menu->GetWindow(), static_cast<QWidget*>(&host));
    // Turned around, the item must still end exactly where the first opening put it.
    Finish();
    QCOMPARE(menu->At(0)->Center().x, open.x);
  }

  // One glow image serves all items; a lit item repaints twice its size;
  // an owner-drawn item asks its window once.
  void paintingMakesItsImagesOnce() {
    testclock::ClockScope clock;
    const float s = Unit();
    MenuHost host;
    auto menu = std::make_unique<KwUiMenu>(IdNum(901));
    UiMenuParms drawn;
    drawn.command = 1;
    // Flag 10 makes the item owner-drawn: it has no image of its own and its picture is asked for
    // through a CmdDrawItem event.
    drawn.SetFlag(10, true);
    menu->AddItem(drawn);
    UiMenuParms text;
    text.command = 2;
    // The name matches no icon, yet the item does not count as one without an image; that is kept
    // for owner-drawn items.
    text.icon = String("no such icon");
    menu->AddItem(text);
    QVERIFY(menu->At(0)->HasNoImage());
    QVERIFY(!menu->At(1)->HasNoImage());
    UiMenuParms parms;
    parms.rect1 = RectF(s, s, s, s);
    parms.rect2 = RectF(0, 0, 9 * s, 6 * s);
    menu->OpenColumn(&host, parms);
    Finish();
    const int side = int(menu->At(1)->Size().x);
    // The repaint rectangle may differ by one pixel, as the side is cut to a whole number.
    QVERIFY(qAbs(menu->At(1)->RepaintRect().width - side) <= 1);
    // The levels are set directly, without a press or an animation, so that both items are lit
    // when they are painted.
    menu->At(0)->level = 0.5f;
    menu->At(1)->level = 1.0f;
    QVERIFY(qAbs(menu->At(1)->RepaintRect().width - 2 * side) <= 1);
    Image canvas(ImgGeometry(600, 400, 4));
    // The first round makes the images and the second must reuse them, which keeps the count of
    // requests at 1. Each Painter ends with its round, before the next one opens on the same
    // canvas.
    for (int round = 0; round < 2; ++round) {
      Painter painter(canvas);
      menu->PaintItems(painter, &host);
    }
    QCOMPARE(host.drawRequests, 1);
    QCOMPARE(menu->At(0)->ownerDrawRequests, 1);
    QVERIFY(menu->glowImage);
    const Image* glow = menu->glowImage.get();
    // The glow is as wide as the repaint rectangle of a fully lit item, twice the side.
    QCOMPARE(glow->Width(), side * 2);
    {
      Painter painter(canvas);
      menu->PaintItems(painter, &host);
    }
    // A third painting must leave the same image object in place, hence the comparison of
    // addresses and not of pixels.
    QCOMPARE(menu->glowImage.get(), glow);
  }

  // The turn-left button shows the turn-right icon mirrored; both on the
  // light disc.
  void mirroredIconsAreMirrorImages() {
    // The menu is never opened; the items' images can be had without a window.
    KwUiMenu menu(IdNum(902));
    for (bool mirrored : {false, true}) {
      UiMenuParms item;
      item.command = mirrored ? 2 : 1;
      item.icon = String("RotateCW.svg");
      // Flag 3 mirrors the icon and flag 4 puts it on the light disc. The two items differ in flag
      // 3 alone, so other differences between their images come from the mirroring.
      item.SetFlag(3, mirrored);
      item.SetFlag(4, true);
      menu.AddItem(item);
    }
    const Image* plain = menu.At(0)->GetImage();
    const Image* mirrored = menu.At(1)->GetImage();
    QVERIFY(plain && mirrored);
    QCOMPARE(plain->Width(), mirrored->Width());
    const int w = plain->Width(), h = plain->Height();
    int differ = 0, unlike = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uchar* a = plain->PixelAt(x, y);
        const uchar* b = mirrored->PixelAt(x, y);
        // The pixel at the same distance from the other edge: in an image 60 wide, column 0 is
        // compared with column 59.
        const uchar* m = mirrored->PixelAt(w - 1 - x, y);
        bool same = true, mirrorSame = true;
        for (int c = 0; c < 4; ++c) {
          // Four channels are compared, and one outside its limit is enough to count the pixel.
          // The limit is 8 for the unmirrored comparison and a wider 24 for the mirrored one,
          // where smoothed edges may fall slightly differently.
          same = same && qAbs(int(a[c]) - int(b[c])) <= 8;
          mirrorSame = mirrorSame && qAbs(int(a[c]) - int(m[c])) <= 24;
        }
        if (!same) ++differ;
        if (!mirrorSame) ++unlike;
      }
    // The icon is not symmetric, so the two differ; mirrored back they agree
    // but for edge pixels.
    QVERIFY(differ > w * h / 50);
    // For 60 by 60 pixels, more than 72 must differ unmirrored and fewer than 36 may be unlike
    // once mirrored. The first condition is needed because a blank or symmetric picture would pass
    // the second.
    QVERIFY2(unlike < w * h / 100, qPrintable(QString("%1 pixels unlike").arg(unlike)));
  }

  // Find starts at the pair found last, so with ids that occur twice the result depends on the
  // searches before it.
  void idPositionsSearchFromTheCursor() {
    IdPositions positions;
    positions.Add(IdNum(5), PointF(1, 1));
    positions.Add(IdNum(6), PointF(2, 2));
    positions.Add(IdNum(5), PointF(3, 3));
    QCOMPARE(positions.Find(IdNum(6))->x, 2.0f);
    // From the cursor at the 6 on, the next 5 is the third pair.
    QCOMPARE(positions.Find(IdNum(5))->x, 3.0f);
    // The cursor stays on the pair it found, so asking again gives the same pair and does not move
    // on.
    QCOMPARE(positions.Find(IdNum(5))->x, 3.0f);
    // An id that was not added gives a null pointer, so callers have to test the result before
    // reading it.
    QVERIFY(!positions.Find(IdNum(7)));
  }
};

ZE4_TEST(TestGrMenu)
#include "test_GrMenu.moc"

// The magnifier, the picture's own window and the trays' squares, reached
// the ways a player reaches them in the running program: the key, the
// desk's menu, the board's icons and a click on the screen. Each must change
// what the screen shows, not just a flag.

#include <QtTest/QtTest>
#include <QtWidgets/QMenuBar>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "app/DefaultAnswers.h"
#include "app/graphics/Tray.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/Loupe.h"
#include "board/windows/MiniImage.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/game/PlayKit.h"

using playkit::FirstStartWorld;
using playkit::Player;

namespace {

constexpr int kMagnifier = 13027;
constexpr int kShowPicture = 13024;

// The ways of asking for the magnifier.
enum class LoupeAsk { Key, Menu, IconClick, IconDrag };
// The ways of asking for the picture's window.
enum class PictureAsk { Menu, ActionBar };

// The entry of the desk's menu bar with the command, triggered as a click on
// it triggers it.
bool TriggerMenuEntry(int command) {
  DeskMenuBar* menus = DeskMenuBar::Current();
  Action* action = menus && menus->Bar() ? FindAction(menus->Bar(), IdNum(command)) : nullptr;
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

// The number of pixels that differ between two grabs of one widget.
int ChangedPixels(const QImage& before, const QImage& after, const QRect& within) {
  if (before.size() != after.size()) return within.width() * within.height();
  int changed = 0;
  const QRect area = within.intersected(before.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
  return changed;
}

QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

Q_DECLARE_METATYPE(LoupeAsk)
Q_DECLARE_METATYPE(PictureAsk)

class TestViewAids : public QObject {
  Q_OBJECT

 private slots:
  // Menus and buttons reach their owners, and the board has its icons, as
  // the program's entry sets them up.
  void initTestCase() {
    InstallSignalBridge();
    LoadIcons();
  }
  void cleanup() {
    if (KwAppDesk* desk = KwAppDesk::Get()) {
      if (Loupe* loupe = desk->GetLoupe(); loupe && loupe->IsShown()) loupe->Hide();
      desk->EndDeskWindow();
    }
  }

  // However the player asks for it, the magnifier comes up over the board
  // under the pointer, and the board shows it there.
  void theMagnifierShowsOnTheBoard_data() {
    QTest::addColumn<LoupeAsk>("ask");
    QTest::newRow("the Z key") << LoupeAsk::Key;
    QTest::newRow("the menu entry") << LoupeAsk::Menu;
    QTest::newRow("a click on the loupe icon") << LoupeAsk::IconClick;
    QTest::newRow("a drag from the loupe icon") << LoupeAsk::IconDrag;
  }
  void theMagnifierShowsOnTheBoard() {
    QFETCH(LoupeAsk, ask);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    KwAppDesk* desk = KwAppDesk::Get();
    WPuz* board = desk->MainBoard();
    QVERIFY(board);
    QVERIFY(world.puzzle.IsPlaying());
    Loupe* loupe = desk->GetLoupe();
    QVERIFY(loupe);
    QVERIFY(!loupe->IsShown());

    Player player(*board, world.puzzle, clock);
    const QPoint looked(board->width() / 2, board->height() / 2);
    // The board at rest, its loupe icon bare: the pieces land anywhere.
    const QPoint icon = board->LoupeIconRect(false).CenterF().ToQPoint();
    player.Uncover(icon, looked);
    player.MoveTo(looked);
    const QImage before = Grab(*board);
    QPoint lensAt = looked;
    switch (ask) {
      case LoupeAsk::Key:
        board->setFocus();
        player.Type(*board, Qt::Key_Z);
        break;
      case LoupeAsk::Menu:
        QVERIFY(TriggerMenuEntry(kMagnifier));
        player.Settle();
        break;
      case LoupeAsk::IconClick: {
        player.MoveTo(icon);
        player.Click(Qt::LeftButton, icon);
        lensAt = icon;
        break;
      }
      case LoupeAsk::IconDrag: {
        player.MoveTo(icon);
        player.Press(Qt::LeftButton, icon);
        player.MoveTo(looked, Qt::LeftButton);
        player.Release(Qt::LeftButton, looked);
        break;
      }
    }
    QVERIFY(loupe->IsShown());
    const Rect lens = loupe->LensRectIn(*board);
    QVERIFY2(lens.Contains(Point(lensAt.x(), lensAt.y())), "the lens is not under the pointer");
    const QImage after = Grab(*board);
    // The lens shows the board enlarged: most of its square looks new.
    const QRect square = lens.ToQRect().intersected(board->rect());
    QVERIFY(!square.isEmpty());
    QVERIFY2(ChangedPixels(before, after, square) > square.width() * square.height() / 4,
             "the board looks as it did before");

    // The same way again puts it away, except the drag, which only moves it.
    if (ask == LoupeAsk::Key) {
      player.Type(*board, Qt::Key_Z);
      QVERIFY(!loupe->IsShown());
      QCOMPARE(ChangedPixels(before, Grab(*board), square), 0);
    }
  }

  // The picture's own window comes up on the desk, in front of the board,
  // showing the picture.
  void thePictureWindowShowsOnTheDesk_data() {
    QTest::addColumn<PictureAsk>("ask");
    QTest::newRow("the menu entry") << PictureAsk::Menu;
    QTest::newRow("the action bar's picture button") << PictureAsk::ActionBar;
  }
  void thePictureWindowShowsOnTheDesk() {
    QFETCH(PictureAsk, ask);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    KwAppDesk* desk = KwAppDesk::Get();
    auto* deskWindow = dynamic_cast<WKwDesk*>(desk->DeskWindow());
    WPuz* board = desk->MainBoard();
    QVERIFY(deskWindow && board);
    QVERIFY(world.puzzle.IsPlaying());
    Player player(*board, world.puzzle, clock);
    player.MoveTo(QPoint(board->width() / 2, board->height() / 2));
    const QImage before = Grab(*deskWindow);

    switch (ask) {
      case PictureAsk::Menu:
        QVERIFY(TriggerMenuEntry(kShowPicture));
        break;
      case PictureAsk::ActionBar: {
        WAcBar* outer = deskWindow->AcBar();
        QVERIFY(outer && outer->isVisible());
        WAcBar* bar = outer->NormalBar();
        QVERIFY(bar && bar->isVisible());
        AWidget* button = bar->FindChild(IdNum(WAcBar::kMiniImage));
        auto* widget = dynamic_cast<QWidget*>(button);
        QVERIFY(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        break;
      }
    }
    player.Settle();
    WImage* mini = desk->miniImage.data();
    QVERIFY(mini);
    QVERIFY(mini->isVisible());
    const Image* picture = world.puzzle.workingPicture ? world.puzzle.workingPicture.get() : world.puzzle.Picture();
    QVERIFY(picture);
    QVERIFY(mini->width() >= picture->Width() && mini->height() >= picture->Height());
    // Where it stands on the desk, the desk now shows the picture.
    const QRect onDesk(deskWindow->mapFromGlobal(mini->mapToGlobal(QPoint(0, 0))), mini->size());
    const QRect seen = onDesk.intersected(deskWindow->rect());
    QVERIFY2(seen.width() >= mini->width() / 2 && seen.height() >= mini->height() / 2,
             "the picture's window stands off the desk");
    const QImage after = Grab(*deskWindow);
    QVERIFY2(ChangedPixels(before, after, seen) > seen.width() * seen.height() / 4,
             "the desk looks as it did before");
  }

  // A tray's numbered square tells the player how it opens, and opens that
  // way: a double click; a single click leaves it as it is.
  void aTraySquareOpensAsItsTipSays() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    KwAppDesk* desk = KwAppDesk::Get();
    WPuz* board = desk->MainBoard();
    QVERIFY(board);
    QVERIFY(desk->Windows().trays.Count() > 0);
    Tray* tray = desk->Windows().trays.At(0);
    QVERIFY(tray && tray->IsMinimized());
    QWidget* square = tray->GetWindow();
    QVERIFY(square && square->isVisible());
    const QSize squareSize = square->size();
    Player player(*board, world.puzzle, clock);
    player.Over(*square);
    const QPoint middle(square->width() / 2, square->height() / 2);
    Application* app = Application::Get();
    const bool tipsWereOff = app->Tips().IsOff();
    app->Tips().SetOff(false);
    app->Tips().Reset();
    player.MoveTo(middle);
    const HoverParms hover = app->Tips().Hover();
    QVERIFY(hover.control == dynamic_cast<AWidget*>(square));
    app->Tips().Reset();
    app->Tips().SetOff(tipsWereOff);
    // The square's tip is the unnamed tray's text, with its number.
    constexpr int kTrayTip = 13715;
    QryToolTip query(hover);
    SendEvn(query, dynamic_cast<Object*>(square));
    QCOMPARE(QString(query.tip), QString(Tr(IdNum(kTrayTip))).arg(1).arg(1));
    const QString tip = playkit::EnglishText(kTrayTip);
    QVERIFY2(tip.contains(QStringLiteral("double-click"), Qt::CaseInsensitive), qPrintable(tip));

    player.Click(Qt::LeftButton, middle);
    QVERIFY(tray->IsMinimized());
    player.DoubleClick(middle);
    QVERIFY(tray->IsOpen());
    QWidget* opened = tray->GetWindow();
    QVERIFY(opened && opened->isVisible());
    QVERIFY(opened->width() > squareSize.width() && opened->height() > squareSize.height());
  }
};

ZE4_TEST(TestViewAids)
#include "test_ViewAids.moc"

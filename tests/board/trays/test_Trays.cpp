/*
 * Checks how a board tray is turned into text and read back, where it is placed, and what moving
 * it between minimised, open and maximised does to its window, its place in the order, the loupe
 * and the title. The record tests use bare Tray objects; the others build a TrayScene, which fills
 * the shared desk behind desktest::Shared() and empties it again. Option, pointer and loupe scopes
 * are declared after the scene, so they are undone before it is. A state change replaces the
 * tray's window, so a WTray pointer taken before the change must not be used after it.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>
#include <memory>

#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "board/desk/KwAppDesk.h"
#include "board/trays/Tray.h"
#include "board/windows/Loupe.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"

namespace {

// Runs what was posted to the application, so a test can look at the state both before and after a
// posted command takes effect.
void DeliverPosted() { DispatchPosted(Application::Get(), true); }

// A switch of the user's options, given back at the end.
class OptionScope {
 public:
  // The old value has to be read before the new one is set, or the destructor would give back the
  // test's own value.
  OptionScope(Option UserOptions::*option, bool on) : option(option) {
    prior = (UserOptions::Current()->*option).GetBool();
    (UserOptions::Current()->*option).SetValue(Value(on));
  }
  ~OptionScope() { (UserOptions::Current()->*option).SetValue(Value(prior)); }
  OptionScope(const OptionScope&) = delete;
  OptionScope& operator=(const OptionScope&) = delete;

 private:
  Option UserOptions::*option;
  bool prior = false;
};

// Two screens side by side, the desk window's client area at (100, 50)
// with 800 x 600 and the board inside it; trays 0 to 5 of the board's kind.
struct TrayScene {
  // The desk window gets its geometry and is registered before the board and the trays are made.
  // Default tray places are worked out from that client area, so a change to these numbers changes
  // the expected rectangles below.
  TrayScene() : screens(QVector<Rect>{Rect(0, 0, 1000, 800), Rect(1000, 0, 1000, 800)}, 0.25f) {
    desktest::Shared()->Refresh();
    desk.setGeometry(100, 50, 800, 600);
    desktest::Shared()->Windows().desk = &desk;
    board.reset(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 50, 800, 600)));
    BoardTray::CreateTrays();
  }
  // Runs while the members still exist: the shared desk lets go of its pointer before the desk
  // widget itself is destroyed.
  ~TrayScene() {
    desktest::Shared()->Refresh();
    desktest::Shared()->Windows().desk = nullptr;
  }
  TrayScene(const TrayScene&) = delete;
  TrayScene& operator=(const TrayScene&) = delete;

  // Looks the tray up in the shared list by index on each call, without a range check here; the
  // scene makes numbers 0 to 5.
  BoardTray& T(int n) { return *BoardTray::Of(desktest::Shared()->Windows().trays.At(n)); }
  // Copies the tray order into a QVector so it can be compared whole. The front tray comes first:
  // opening 1 and then 3 gives {3, 1}.
  QVector<int> Order() {
    QVector<int> out;
    for (int n : desktest::Shared()->TrayOrder()) out << n;
    return out;
  }

  // Declaration order matters: the screens are set up first and go last, and the board is
  // destroyed before the desk.
  testscreen::ScreenScope screens;
  QWidget desk;
  std::unique_ptr<boardtest::Board> board;
};

// A shown loupe in the desk for one test; notes its suspend counter each
// time a tray window is shown, that is while the window is rebuilt.
class LoupeWatch : public QObject {
 public:
  // Keeps a raw pointer before handing ownership to the desk. The filter sits on qApp, so it sees
  // the events of windows that do not exist yet, such as the one a state change is about to build.
  explicit LoupeWatch(bool docked) {
    auto made = std::make_unique<Loupe>();
    loupe = made.get();
    loupe->flags = quint16(Loupe::kShown | (docked ? Loupe::kDocked : 0));
    desktest::Shared()->SetLoupe(std::move(made));
    qApp->installEventFilter(this);
  }
  ~LoupeWatch() override {
    qApp->removeEventFilter(this);
    desktest::Shared()->SetLoupe(nullptr);
  }
  // Only watches: returning false lets the event go on to its receiver. The cast leaves out Show
  // events of the board, the desk and other widgets.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && dynamic_cast<WTray*>(watched)) seen << loupe->suspend;
    return false;
  }

  // Not owned; the desk holds the loupe until the destructor replaces it with null.
  Loupe* loupe = nullptr;
  QVector<int> seen;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestTrays : public QObject {
  Q_OBJECT

 private slots:
  // --- The tray record ---

  void recordIsWritten_data() {
    // The record is open rectangle; minimised position; state; box flags; name. State is 0 for
    // open, 1 for minimised and 2 for maximised. An empty name is left out together with its
    // semicolon, so the record then ends with the box flags.
    QTest::addColumn<Rect>("open");
    QTest::addColumn<Point>("minimized");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<int>("boxFlags");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("record");
    const Rect open(100, 80, 400, 300);
    const Point square(1470, 853);
    QTest::newRow("open, never named") << open << square << quint32(0) << 0 << ""
                                       << "100,80,400,300;1470,853;0;0";
    QTest::newRow("minimised, named") << open << square << quint32(Tray::kMinimized) << 1 << "Sky"
                                      << "100,80,400,300;1470,853;1;1;Sky";
    // With both bits set the minimised one decides, so the state is written as 1, not 2.
    QTest::newRow("minimised wins over maximised")
        << open << square << quint32(Tray::kMinimized | Tray::kMaximized) << 0 << ""
        << "100,80,400,300;1470,853;1;0";
    QTest::newRow("maximised") << open << square << quint32(Tray::kMaximized) << 0 << ""
                               << "100,80,400,300;1470,853;2;0";
    QTest::newRow("every flag bit kept")
        << Rect(-5, 0, 1, 2) << Point(-1, -2) << quint32(0) << 0xFFFF << ""
        << "-5,0,1,2;-1,-2;0;65535";
    QTest::newRow("quotes and commas as they are")
        << open << square << quint32(0) << 0 << "It's \"a\", b"
        << "100,80,400,300;1470,853;0;0;It's \"a\", b";
    // Doubling keeps a semicolon in the name apart from a field separator: "a;b;" becomes
    // "a;;b;;".
    QTest::newRow("a semicolon is doubled") << open << square << quint32(0) << 0 << "a;b;"
                                            << "100,80,400,300;1470,853;0;0;a;;b;;";
  }
  void recordIsWritten() {
    QFETCH(Rect, open);
    QFETCH(Point, minimized);
    QFETCH(quint32, state);
    QFETCH(int, boxFlags);
    QFETCH(QString, name);
    QFETCH(QString, record);
    Tray tray(3);
    tray.openRect = open;
    // Only the corner of this rectangle reaches the record; the size of 26 does not appear in it.
    tray.minimizedRect = Rect(minimized, Size(26, 26));
    tray.flags = state;
    tray.boxFlags = quint16(boxFlags);
    tray.name = name;
    QCOMPARE(QString(tray.ToText()), record);
  }

  void recordIsRead_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<Rect>("open");
    QTest::addColumn<int>("boxFlags");
    QTest::addColumn<QString>("name");
    // Matches the open rectangle the test gives the tray before reading, so the empty text row can
    // expect it unchanged.
    const Rect before(1, 2, 3, 4);
    QTest::newRow("every field") << "10,20,300,200;5,5;2;1;My tray" << Rect(10, 20, 300, 200) << 1
                                 << "My tray";
    // A missing field is not treated alike everywhere: box flags drop from 7 to 0, while the name
    // stays "Old".
    QTest::newRow("rectangle only: flags 0, name kept")
        << "10,20,300,200" << Rect(10, 20, 300, 200) << 0 << "Old";
    QTest::newRow("empty flags token")
        << "10,20,300,200;5,5;0;" << Rect(10, 20, 300, 200) << 0 << "Old";
    QTest::newRow("empty text changes nothing") << "" << before << 7 << "Old";
    // 65539 is 65536 + 3, so cutting it to 16 bits leaves 3.
    QTest::newRow("flags keep their low 16 bits")
        << "0,0,9,9;0,0;0;65539" << Rect(0, 0, 9, 9) << 3 << "Old";
    QTest::newRow("unreadable numbers read as 0")
        << "x,y,w,h;a;b;c;N" << Rect(0, 0, 0, 0) << 0 << "N";
    QTest::newRow("a doubled semicolon is one")
        << "0,0,9,9;0,0;0;0;a;;b;;" << Rect(0, 0, 9, 9) << 0 << "a;b;";
    // The name stops at the first semicolon that is not doubled, so "a;b" gives "a" and the rest
    // is dropped.
    QTest::newRow("a single semicolon ends the name")
        << "0,0,9,9;0,0;0;0;a;b" << Rect(0, 0, 9, 9) << 0 << "a";
    QTest::newRow("quotes are plain in a name")
        << "0,0,9,9;0,0;0;0;It's" << Rect(0, 0, 9, 9) << 0 << "It's";
  }
  void recordIsRead() {
    QFETCH(QString, record);
    QFETCH(Rect, open);
    QFETCH(int, boxFlags);
    QFETCH(QString, name);
    Tray tray(2);
    // The tray starts with values that are neither zero nor empty, so a field left alone can be
    // told from one that was reset.
    tray.flags = Tray::kMinimized;
    tray.openRect = Rect(1, 2, 3, 4);
    tray.minimizedRect = Rect(700, 500, 26, 26);
    tray.boxFlags = 7;
    tray.name = "Old";
    tray.FromText(String(record));
    QCOMPARE(tray.openRect, open);
    QCOMPARE(int(tray.boxFlags), boxFlags);
    QCOMPARE(QString(tray.name), name);
    // The state and the minimised place are never read.
    QCOMPARE(tray.flags, quint32(Tray::kMinimized));
    // The first row carries state 2 and position 5,5, yet both the flags and this rectangle must
    // stay as set above.
    QCOMPARE(tray.minimizedRect, Rect(700, 500, 26, 26));
  }

  void aNameComesBackAsWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Sky";
    // Written as ";;a;;;;b;;" right after the separator, so three semicolons stand in a row. The
    // reader has to take the first as the separator and the next two as one character of the name.
    QTest::newRow("semicolons") << ";a;;b;";
    QTest::newRow("quote and semicolon") << "it's; \"x\"";
  }
  void aNameComesBackAsWritten() {
    QFETCH(QString, name);
    Tray writer(1), reader(1);
    writer.name = name;
    reader.FromText(writer.ToText());
    QCOMPARE(QString(reader.name), name);
  }

  void anOpenTrayWritesWhereItsWindowStands() {
    TrayScene scene;
    scene.T(1).Open();
    WTray* view = scene.T(1).TrayWindow();
    QVERIFY(view);
    // The window is moved directly, without telling the tray, and the record must still give the
    // new geometry rather than the place where the tray was opened.
    view->setGeometry(150, 120, 300, 200);
    QVERIFY(QString(scene.T(1).ToText()).startsWith("150,120,300,200;"));
  }

  void theSavedGameCarriesTheTrays() {
    QString text;
    {
      // The inner block ends this scene before the second one is built, so the text is all that
      // carries the trays across.
      TrayScene scene;
      scene.T(1).openRect = Rect(10, 20, 300, 200);
      scene.T(1).boxFlags = 1;
      scene.T(1).name = "Sky; sea";
      // Each tray's background with a texture of its own.
      scene.T(1).background.FromText("65280,255/Texture:Blobs");
      // Trays 1 and 2 have the same two colours in opposite order, so mixing up trays or colours
      // would show.
      scene.T(2).background.FromText("255,65280/Texture:Stucco*15");
      text = Puzzle::Current()->TraysToText();
      QVERIFY2(text.contains("/Tray1:10,20,300,200;"), qPrintable(text));
    }
    TrayScene scene;
    Puzzle::Current()->ExchangeTrays(String(text));
    QCOMPARE(scene.T(1).openRect, Rect(10, 20, 300, 200));
    QCOMPARE(int(scene.T(1).boxFlags), 1);
    QCOMPARE(QString(scene.T(1).name), QString("Sky; sea"));
    // Loading a record restores the open rectangle but does not open the tray.
    QVERIFY(scene.T(1).IsMinimized());
    QCOMPARE(ColorToInt(scene.T(1).background.color1), 65280);
    QCOMPARE(ColorToInt(scene.T(1).background.color2), 255);
    QCOMPARE(QString(scene.T(1).background.ToText()), QString("65280,255/Texture:Blobs"));
    QCOMPARE(QString(scene.T(2).background.ToText()), QString("255,65280/Texture:Stucco*15"));
  }

  // --- Placement ---

  void defaultRectangles_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<Rect>("rect");
    // A tray is half the client area each way, 400 x 300. Trays 0 to 3 fill the quarters, with
    // columns at x 100 and 500 and rows at y 50 and 350. Trays 4 and 5 sit halfway down, at 50 +
    // 150 = 200.
    QTest::newRow("0") << 0 << Rect(100, 50, 400, 300);
    QTest::newRow("1") << 1 << Rect(500, 50, 400, 300);
    QTest::newRow("2") << 2 << Rect(100, 350, 400, 300);
    QTest::newRow("3") << 3 << Rect(500, 350, 400, 300);
    QTest::newRow("4") << 4 << Rect(100, 200, 400, 300);
    QTest::newRow("5") << 5 << Rect(500, 200, 400, 300);
    // A number without a place of its own still gets the usual size, but at the origin instead of
    // the desk's corner.
    QTest::newRow("beyond 5") << 6 << Rect(0, 0, 400, 300);
  }
  void defaultRectangles() {
    QFETCH(int, number);
    QFETCH(Rect, rect);
    TrayScene scene;
    QCOMPARE(Tray::DefaultRect(number), rect);
  }
  // The desk's menu bar lies in its window: the trays open below it.
  void defaultRectanglesBelowTheMenuBar_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("shown");
    // The bar takes 20 of the 600, leaving 580 from y 70 down, so a tray is 290 high. The second
    // row starts at 70 + 290 = 360 and the middle one at 70 + 145 = 215.
    QTest::newRow("0") << 0 << Rect(100, 70, 400, 290) << true;
    QTest::newRow("3") << 3 << Rect(500, 360, 400, 290) << true;
    QTest::newRow("4") << 4 << Rect(100, 215, 400, 290) << true;
    QTest::newRow("0, the bar not shown yet") << 0 << Rect(100, 70, 400, 290) << false;
  }
  void defaultRectanglesBelowTheMenuBar() {
    QFETCH(int, number);
    QFETCH(Rect, rect);
    QFETCH(bool, shown);
    TrayScene scene;
    // As the desk holds its menu bar: in its layout, 20 high.
    auto* layout = new QVBoxLayout(&scene.desk);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(&scene.desk);
    bar->setFixedHeight(20);
    layout->setMenuBar(bar);
    if (shown) {
      scene.desk.show();
      // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the height the
      // bar takes up.
      QCOMPARE(bar->geometry().bottom() + 1, 20);
    }
    QCOMPARE(Tray::DefaultRect(number), rect);
    scene.desk.hide();
    // Both are children of the desk. Deleting them here takes them off its child list, so the desk
    // does not delete them again.
    delete layout;
    delete bar;
  }

  void aNewGameHasSixHiddenMinimisedTrays() {
    TrayScene scene;
    const TrayList& trays = desktest::Shared()->Windows().trays;
    QCOMPARE(trays.Count(), 6);
    for (int n = 0; n < 6; ++n) {
      QCOMPARE(scene.T(n).number, n);
      QVERIFY(scene.T(n).IsMinimized());
      QVERIFY(scene.T(n).TrayWindow());
      QVERIFY(!scene.T(n).TrayWindow()->isVisible());
    }
    // Once the game is loaded the desk lays out the row inside the board.
    desktest::Shared()->PlaceTrays();
    // The product is cut down to a whole number, not rounded, and the window size below must match
    // that exactly.
    const int side = int(26 * desktest::Shared()->Scaling().Factor());
    for (int n = 0; n < 6; ++n) {
      WTray* view = scene.T(n).TrayWindow();
      QVERIFY(view->isVisible());
      // A minimised tray is a child widget and not a window of its own, hence the mapping to
      // global coordinates in the next check.
      QVERIFY(!view->isWindow());
      QCOMPARE(Point(view->mapToGlobal(QPoint(0, 0))), desktest::Shared()->MinimizedTrayPos(n));
      QCOMPARE(view->size(), QSize(side, side));
    }
    // Tray 5 nearest the board's right edge, inside the board.
    QVERIFY(scene.T(5).minimizedRect.x > scene.T(4).minimizedRect.x);
    // The board's last pixel column is 100 + 800 - 1 = 899. With a side of 26 the square would
    // start at 871, leaving a gap of 2.
    QCOMPARE(scene.T(5).minimizedRect.x + side + 2, 100 + 800 - 1);
  }

  void theRowOfSquaresFollowsHideEmptyTrays_data() {
    QTest::addColumn<bool>("hideEmpty");
    QTest::addColumn<int>("shown");  // mask of the trays whose square shows
    // Bit n stands for tray n: 0x3F sets bits 0 to 5, and 0x04 only bit 2, the tray that is given
    // pieces below.
    QTest::newRow("all shown") << false << 0x3F;
    QTest::newRow("only the one holding pieces") << true << 0x04;
  }
  void theRowOfSquaresFollowsHideEmptyTrays() {
    QFETCH(bool, hideEmpty);
    QFETCH(int, shown);
    TrayScene scene;
    OptionScope option(&UserOptions::hideEmptyTrays, hideEmpty);
    scene.T(2).count = 3;
    desktest::Shared()->PlaceTrays();
    for (int n = 0; n < 6; ++n)
      QCOMPARE(scene.T(n).TrayWindow()->isVisible(), ((shown >> n) & 1) != 0);
  }

  // --- The three state changes ---

  void openRebuildsTheWindowAtTheDefaultPlace() {
    TrayScene scene;
    // QPointer turns null when its object is deleted, which proves that the old window is gone and
    // not merely hidden.
    QPointer<WTray> before = scene.T(2).TrayWindow();
    scene.T(2).Open();
    QVERIFY(!before);
    WTray* view = scene.T(2).TrayWindow();
    QVERIFY(view && view->isVisible() && view->isWindow());
    QVERIFY(scene.T(2).IsOpen());
    QCOMPARE(Rect(view->geometry()), Rect(100, 350, 400, 300));
    QCOMPARE(view->lastGeometry, Rect(100, 350, 400, 300));
    QCOMPARE(scene.Order(), QVector<int>{2});
    // Titles count from 1, so tray 2 is shown as 3.
    QCOMPARE(view->windowTitle(),
             QString(Tr(IdNum(WTray::TxtTray)) + " 3 (0 " + Tr(IdNum(WTray::TxtPieces)) + ")"));
  }

  void anOpenRectangleIsFittedIntoTheScreens() {
    TrayScene scene;
    // Reaches to x 2200 and y 1000 on screens that end at 2000 and 800. The tray is moved back to
    // 1600, 500 and keeps its size.
    scene.T(0).openRect = Rect(1800, 700, 400, 300);
    scene.T(0).Open();
    QCOMPARE(scene.T(0).openRect, Rect(1600, 500, 400, 300));
    // The title strip (the frame's width) is kept on the screens as well.
    const QRect frame = scene.T(0).TrayWindow()->frameGeometry();
    QVERIFY(QRect(0, 0, 2000, 800).contains(QRect(frame.topLeft(), QSize(frame.width(), 32))));
  }

  void minimiseRebuildsAndLeavesTheOrder() {
    TrayScene scene;
    scene.T(1).Open();
    scene.T(3).Open();
    QCOMPARE(scene.Order(), (QVector<int>{3, 1}));
    scene.T(1).TrayWindow()->setGeometry(120, 90, 300, 200);
    QPointer<WTray> before = scene.T(1).TrayWindow();
    scene.T(1).Minimize(false);
    QVERIFY(!before);
    QVERIFY(scene.T(1).IsMinimized());
    // The geometry has to be saved before the old window is destroyed, or the place the player
    // chose would be lost.
    QCOMPARE(scene.T(1).openRect, Rect(120, 90, 300, 200));
    QCOMPARE(scene.Order(), QVector<int>{3});
    WTray* view = scene.T(1).TrayWindow();
    QVERIFY(view->isVisible() && !view->isWindow());
    // Opened again, it comes back where the player left it.
    scene.T(1).Open();
    QCOMPARE(Rect(scene.T(1).TrayWindow()->geometry()), Rect(120, 90, 300, 200));
  }

  void oneTrayAtATimeMinimisesTheOthers() {
    TrayScene scene;
    OptionScope option(&UserOptions::oneTrayAtATime, true);
    scene.T(0).Open();
    // Opened without the setting's help to stand beside tray 0.
    scene.T(3).flags &= ~Tray::kMinimized;
    scene.T(3).BuildWindow(false);
    scene.T(1).Open();
    QVERIFY(scene.T(0).IsMinimized());
    QVERIFY(scene.T(3).IsMinimized());
    QVERIFY(scene.T(1).IsOpen());
  }

  void maximiseHidesTheOthersUntilAStateChange() {
    TrayScene scene;
    scene.T(0).Open();
    scene.T(4).Open();
    scene.T(4).Maximize();
    QVERIFY(scene.T(4).IsMaximized());
    WTray* full = scene.T(4).TrayWindow();
    QVERIFY(full->windowState() & Qt::WindowFullScreen);
    WTray* other = scene.T(0).TrayWindow();
    QVERIFY(!other->isVisible());
    // The mark tells a window hidden for the maximised tray from one hidden for another reason,
    // and the tray that is itself maximised does not count as covered.
    QVERIFY(other->flags & WPuz::kHiddenForMaximized);
    QVERIFY(scene.T(0).IsCoveredByMaximized());
    QVERIFY(!scene.T(4).IsCoveredByMaximized());
    // A minimised tray's square is marked too, and shown again with the
    // others even though it was built hidden.
    QVERIFY(scene.T(2).TrayWindow()->flags & WPuz::kHiddenForMaximized);
    scene.T(4).Open();
    QVERIFY(scene.T(0).TrayWindow()->isVisible());
    QVERIFY(scene.T(2).TrayWindow()->isVisible());
    QVERIFY(scene.T(4).IsOpen());
    // The full-screen geometry must not have replaced the open rectangle, so the tray returns to
    // its place from before.
    QCOMPARE(Rect(scene.T(4).TrayWindow()->geometry()), Tray::DefaultRect(4));
  }

  // Every open counts, from a minimised or a maximised tray; nothing else.
  void openingsAreCounted() {
    TrayScene scene;
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(puzzle);
    // Compared as a difference, so the test does not depend on the counter starting at 0.
    const int before = puzzle->trayOpenings;
    scene.T(2).Open();
    QCOMPARE(puzzle->trayOpenings, before + 1);
    scene.T(2).Maximize();
    QCOMPARE(puzzle->trayOpenings, before + 1);
    scene.T(2).Open();
    QCOMPARE(puzzle->trayOpenings, before + 2);
    scene.T(2).Minimize(false);
    QCOMPARE(puzzle->trayOpenings, before + 2);
  }

  void aDigitKeyTogglesThroughThePostedCommand() {
    TrayScene scene;
    WinKw::toggleTray(scene.T(5));
    // The call only posts the command, so the tray must not have changed before delivery.
    QVERIFY(scene.T(5).IsMinimized());
    DeliverPosted();
    QVERIFY(scene.T(5).IsOpen());
  }

  // --- The loupe around state changes ---

  void theLoupePausesAndFollowsAStateChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("docked");
    // Maximising suspends the loupe whether docked or not, while opening and minimising suspend
    // only a floating one.
    QTest::addColumn<int>("suspended");  // the counter while the window is rebuilt
    QTest::addColumn<QString>("lensOn");  // "board", "tray" or "" (unchecked)
    QTest::newRow("open, floating") << "open" << false << 1 << "board";
    QTest::newRow("open, docked") << "open" << true << 0 << "";
    QTest::newRow("maximise, floating") << "maximise" << false << 1 << "tray";
    QTest::newRow("maximise, docked") << "maximise" << true << 1 << "tray";
    QTest::newRow("minimise, floating") << "minimise" << false << 1 << "board";
    QTest::newRow("minimise, docked") << "minimise" << true << 0 << "board";
  }
  void theLoupePausesAndFollowsAStateChange() {
    QFETCH(QString, change);
    QFETCH(bool, docked);
    QFETCH(int, suspended);
    QFETCH(QString, lensOn);
    TrayScene scene;
    // This point lies on the board and also within tray 0's default rectangle, which spans x 100
    // to 499 and y 50 to 349.
    desktest::InputScope pointer(Point(300, 300), 0);
    // Opened before the watch exists, so the Show event of this first window is not noted.
    if (change == "minimise") scene.T(0).Open();
    LoupeWatch watch(docked);
    if (change == "open") scene.T(0).Open();
    if (change == "maximise") scene.T(0).Maximize();
    if (change == "minimise") scene.T(0).Minimize(false);
    // Without this check an empty list would pass the loop below without testing anything.
    QVERIFY(!watch.seen.isEmpty());
    for (int value : watch.seen) QCOMPARE(value, suspended);
    // The suspension must be balanced: once the change is done the counter is back at 0.
    QCOMPARE(watch.loupe->suspend, 0);
    if (lensOn == "board") QCOMPARE(watch.loupe->window.data(), static_cast<WPuz*>(scene.board.get()));
    if (lensOn == "tray") QCOMPARE(watch.loupe->window.data(), static_cast<WPuz*>(scene.T(0).TrayWindow()));
  }

  void everyOrderChangeRepaintsTheLoupe_data() {
    QTest::addColumn<int>("position");
    // The tray is already put at the front before the log is cleared, so this row repeats the same
    // move and still expects a repaint.
    QTest::newRow("to the front") << 0;
    QTest::newRow("out of the order") << -1;
  }
  void everyOrderChangeRepaintsTheLoupe() {
    QFETCH(int, position);
    TrayScene scene;
    desktest::InputScope pointer(Point(300, 300), 0);
    LoupeWatch watch(false);
    // The lens is put on the board because the board's log is what gets checked. The position is
    // relative to the board: (300, 300) less its corner (100, 50) gives (200, 250).
    watch.loupe->SetPosition(scene.board.get(), PosInWin(Point(200, 250), WinId(WinId::kMainBoard)), false);
    desktest::Shared()->MoveTrayInOrder(2, 0);
    // Drops what the preparation caused, so only the second move can fill the log.
    scene.board->log.invalidations.clear();
    desktest::Shared()->MoveTrayInOrder(2, position);
    QVERIFY(!scene.board->log.invalidations.isEmpty());
  }

  // --- Piece count ---

  void theCountReachesTitleAndSquare() {
    TrayScene scene;
    scene.T(3).name = "Corner";
    scene.T(3).Open();
    for (int i = 0; i < 12; ++i) scene.T(3).AddCount(+1);
    // A name replaces the number in the title, after a colon, and the count follows each
    // AddCount() without the window being rebuilt.
    QCOMPARE(
        scene.T(3).TrayWindow()->windowTitle(),
        QString(Tr(IdNum(WTray::TxtTray)) + ": Corner (12 " + Tr(IdNum(WTray::TxtPieces)) + ")"));
    scene.T(3).Minimize(false);
    scene.T(3).AddCount(-1);
    QCOMPARE(scene.T(3).count, 11);
    // The count belongs to the tray and so outlives the window: 12 less 1 shows as 11 on the
    // rebuilt square. The bracket and the space around it keep a longer number from matching.
    QVERIFY(scene.T(3).TrayWindow()->windowTitle().contains("(11 "));
  }
};

// The moc output is included below because the Q_OBJECT class is defined in this source and not in
// a header.
ZE4_TEST(TestTrays)
#include "test_Trays.moc"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// Writes down the notifications of its tracking rectangle and the input that
// reaches it past the rectangle; stops the codes it is told to.
class OwnerWindow : public Window {
 public:
  OwnerWindow() : Window(IdNum(31), nullptr, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(120, 90);
  }

  long Event(Evn& event) override {
    if (event.kind == EvnTrackRect::evnKind) {
      auto& told = static_cast<EvnTrackRect&>(event);
      log << QString::number(told.code);
      if (stopCodes.contains(told.code)) told.SetStopped();
      if (deleteOnClose && (told.code == EvnTrackRect::Closing || told.code == EvnTrackRect::ClosingByOwner)) {
        delete told.rect;
        track = nullptr;
      }
    } else if (event.kind == EvnMou::evnKind) {
      log << QString("mou %1").arg(static_cast<EvnMou&>(event).action);
    } else if (event.kind == EvnKey::evnKind) {
      // Only presses, so that a click counts once.
      if (static_cast<EvnKey&>(event).IsPress()) log << "key";
    } else if (event.kind == EvnCommand::evnKind) {
      log << "cmd";
    } else if (event.kind == CmdPaint::evnKind && track) {
      track->Draw(*static_cast<CmdPaint&>(event).painter, Point());
    }
    return 0;
  }

  TrackRect* track = nullptr;
  QStringList log;
  QList<int> stopCodes;
  bool deleteOnClose = false;
};

void Move(QWidget* widget, const QPoint& pos) {
  QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

QString Text(const Rect& rect) {
  return QString("%1,%2 %3x%4").arg(rect.x).arg(rect.y).arg(rect.width).arg(rect.height);
}

// "x,y" points separated by spaces.
QList<QPoint> Points(const QString& text) {
  QList<QPoint> points;
  for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
    const QStringList xy = item.split(',');
    points << QPoint(xy[0].toInt(), xy[1].toInt());
  }
  return points;
}

// A tracking rectangle that reports its end. Whether it is gone is asked of
// this flag, never of the object registry by its address: a new object may
// have taken that address since.
class WatchedTrack : public TrackRect {
 public:
  WatchedTrack(AWidget* owner, const TrackParms& parms, const Point& topLeft, bool* died)
      : TrackRect(owner, parms, topLeft), died(died) {}
  ~WatchedTrack() override { *died = true; }

 private:
  bool* died;
};

// A window with a waiting rectangle at (10, 10), 21 x 11: right 30, bottom 20.
struct Placed {
  testapp::FreshApp fresh;
  OwnerWindow window;
  bool died = false;
  TrackRect* track;
  explicit Placed(const TrackParms& parms = TrackParms()) {
    track = new WatchedTrack(&window, parms, Point(10, 10), &died);
    track->SetWidth(21);
    track->SetHeight(11);
    window.track = track;
  }
  ~Placed() {
    if (!died) delete track;
    DeletePendingObjects();
  }
};

// Deletes what waits for deletion; then whether the watched rectangle is gone.
bool Gone(const bool& died) {
  DeletePendingObjects();
  return died;
}

}  // namespace

class TestTrackRect : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // A rubber band grows from the press point and tells nothing until it
  // covers more than 256 pixels; released before that, it is gone.
  void rubberBand_data() {
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("rect");
    QTest::addColumn<bool>("survives");
    QTest::newRow("plain click") << "" << "6" << "10,10 0x0" << false;
    QTest::newRow("16 x 16 is still new") << "25,26 25,26" << "6" << "10,11 16x16" << false;
    QTest::newRow("one pixel more is real") << "25,26 26,26 27,26" << "2 4 mou 22" << "10,11 18x16" << true;
    QTest::newRow("drawn up and left") << "2,2 -10,-10 -11,-10" << "2 4 mou 22" << "-11,-10 22x20" << true;
  }
  void rubberBand() {
    QFETCH(QString, moves);
    QFETCH(QString, expected);
    QFETCH(QString, rect);
    QFETCH(bool, survives);
    testapp::FreshApp fresh;
    OwnerWindow window;
    TrackParms parms;
    parms.trackAtCreation = true;
    bool died = false;
    auto* track = new WatchedTrack(&window, parms, Point(10, 10), &died);
    window.track = track;
    QVERIFY(track->Has(TrackRect::StateNew | TrackRect::StateResizing));
    for (const QPoint& point : Points(moves)) Move(&window, point);
    QCOMPARE(Text(*track), rect);
    window.log.removeAll("mou 20");
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(27, 26));
    QCOMPARE(window.log.join(' '), expected);
    QCOMPARE(!Gone(died), survives);
    if (survives) {
      QVERIFY(!track->Has(TrackRect::StateResizing | TrackRect::StateNew));
      delete track;
    }
  }

  void startPointAtCreation() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    TrackParms parms;
    parms.trackAtCreation = true;
    const Point start(40, 30);
    TrackRect track(&window, parms, Point(10, 10), &start);
    QVERIFY(!track.Has(TrackRect::StateNew));
    QCOMPARE(track.Handle(), 4);
    QVERIFY(window.log.isEmpty());
  }

  // Corners win over edges; edge tolerance is strict, corner tolerance not.
  void pickHandle_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("expected");
    QTest::newRow("near top-left, also near top") << QPoint(13, 10) << 5 << 2;
    QTest::newRow("top-right") << QPoint(30, 10) << 4 << 3;
    QTest::newRow("bottom-right inclusive") << QPoint(30, 20) << 4 << 4;
    QTest::newRow("bottom-left at tolerance") << QPoint(10, 25) << 5 << 5;
    QTest::newRow("left edge") << QPoint(11, 15) << 5 << 6;
    QTest::newRow("top edge outside") << QPoint(20, 8) << 4 << 7;
    QTest::newRow("right edge") << QPoint(33, 15) << 4 << 8;
    QTest::newRow("bottom edge") << QPoint(20, 23) << 4 << 9;
    QTest::newRow("edge distance equal to tolerance") << QPoint(20, 14) << 4 << -1;
    QTest::newRow("beyond a corner, off the edges") << QPoint(34, 24) << 5 << -1;
    QTest::newRow("middle") << QPoint(20, 15) << 5 << -1;
  }
  void pickHandle() {
    QFETCH(QPoint, point);
    QFETCH(int, tolerance);
    QFETCH(int, expected);
    Placed placed;
    QCOMPARE(placed.track->PickHandle(Point(point.x(), point.y()), tolerance), expected);
  }

  // Presses on handles resize, inside moves; the owner hears each step and
  // still sees the moves and releases, but not a press that began a resize.
  void dragging_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("rect");
    QTest::addColumn<int>("handle");
    QTest::newRow("right edge past the left flips")
        << QPoint(31, 15) << "5,15 3,15" << "1 2 mou 20 2 mou 20 4 mou 22" << "3,10 8x11" << 6;
    QTest::newRow("bottom-right corner") << QPoint(31, 21) << "40,25" << "1 2 mou 20 4 mou 22" << "10,10 31x16" << 4;
    QTest::newRow("move inside") << QPoint(20, 15) << "25,18 25,18"
                                 << "0 mou 21 3 mou 20 3 mou 20 5 mou 22" << "15,13 21x11" << 0;
  }
  void dragging() {
    QFETCH(QPoint, press);
    QFETCH(QString, moves);
    QFETCH(QString, expected);
    QFETCH(QString, rect);
    QFETCH(int, handle);
    Placed placed;
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, press);
    for (const QPoint& point : Points(moves)) Move(&placed.window, point);
    QTest::mouseRelease(&placed.window, Qt::LeftButton, {}, press);
    QCOMPARE(placed.window.log.join(' '), expected);
    QCOMPARE(Text(*placed.track), rect);
    QCOMPARE(placed.track->Handle(), handle);
    QCOMPARE(placed.track->State(), quint16(0));
  }

  // A refused start leaves the press unhandled for the owner and starts nothing.
  void refusedStart_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("code");
    QTest::newRow("move") << QPoint(20, 15) << 0;
    QTest::newRow("resize") << QPoint(31, 15) << 1;
  }
  void refusedStart() {
    QFETCH(QPoint, press);
    QFETCH(int, code);
    Placed placed;
    placed.window.stopCodes << code;
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, press);
    Move(&placed.window, QPoint(50, 50));
    QCOMPARE(placed.window.log.join(' '), QString("%1 mou 21 mou 20").arg(code));
    QCOMPARE(Text(*placed.track), QString("10,10 21x11"));
    QCOMPARE(placed.track->State(), quint16(0));
  }

  void noResize() {
    TrackParms parms;
    parms.noResize = true;
    Placed placed(parms);
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, QPoint(31, 15));
    Move(&placed.window, QPoint(50, 15));
    QCOMPARE(placed.window.log.join(' '), QString("mou 21 mou 20"));
    QCOMPARE(Text(*placed.track), QString("10,10 21x11"));
  }

  // Against the limit the rectangle stays inside; the pointer keeps its
  // grab point, so a way back moves the rectangle at once.
  void moveWithinLimit() {
    Placed placed;
    placed.track->SetLimit(Rect(0, 0, 40, 30));
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, QPoint(20, 15));
    Move(&placed.window, QPoint(60, 15));
    QCOMPARE(Text(*placed.track), QString("19,10 21x11"));
    Move(&placed.window, QPoint(28, 15));
    QCOMPARE(Text(*placed.track), QString("18,10 21x11"));
    Move(&placed.window, QPoint(-20, 40));
    QCOMPARE(Text(*placed.track), QString("0,19 21x11"));
  }

  void resizeWithinLimit() {
    Placed placed;
    placed.track->SetLimit(Rect(0, 0, 40, 30));
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, QPoint(30, 20));
    Move(&placed.window, QPoint(90, 90));
    QCOMPARE(Text(*placed.track), QString("10,10 30x20"));
  }

  // Over a handle the owner shows the resize cursor and does not see the move.
  void hoverCursor_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("ownerSees");
    QTest::newRow("top-left") << QPoint(10, 10) << int(Qt::SizeFDiagCursor) << false;
    QTest::newRow("top-right") << QPoint(30, 10) << int(Qt::SizeBDiagCursor) << false;
    QTest::newRow("bottom-left") << QPoint(10, 20) << int(Qt::SizeBDiagCursor) << false;
    QTest::newRow("left edge") << QPoint(8, 15) << int(Qt::SizeHorCursor) << false;
    QTest::newRow("bottom edge") << QPoint(20, 22) << int(Qt::SizeVerCursor) << false;
    QTest::newRow("inside") << QPoint(20, 15) << int(Qt::ArrowCursor) << true;
  }
  void hoverCursor() {
    QFETCH(QPoint, point);
    QFETCH(int, cursor);
    QFETCH(bool, ownerSees);
    Placed placed;
    placed.window.setCursor(Qt::WaitCursor);
    Move(&placed.window, point);
    QCOMPARE(int(placed.window.cursor().shape()), cursor);
    QCOMPARE(placed.window.log.contains("mou 20"), ownerSees);
  }

  // Escape removes the rectangle unless the owner stops it; the owner never
  // sees the Escape, but does see other keys. A window makes the Escape key
  // a Cancel command before any key event; both reach the rectangle.
  void escape_data() {
    QTest::addColumn<bool>("throughWindow");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("survives");
    QTest::newRow("escape key") << false << int(Qt::Key_Escape) << false << "6" << false;
    QTest::newRow("escape key refused") << false << int(Qt::Key_Escape) << true << "6" << true;
    QTest::newRow("other key") << false << int(Qt::Key_A) << false << "key" << true;
    QTest::newRow("escape on the window") << true << int(Qt::Key_Escape) << false << "6" << false;
    QTest::newRow("escape on the window refused") << true << int(Qt::Key_Escape) << true << "6" << true;
    QTest::newRow("other key on the window") << true << int(Qt::Key_A) << false << "key" << true;
  }
  void escape() {
    QFETCH(bool, throughWindow);
    QFETCH(int, key);
    QFETCH(bool, stop);
    QFETCH(QString, expected);
    QFETCH(bool, survives);
    Placed placed;
    if (stop) placed.window.stopCodes << EvnTrackRect::Closing;
    if (throughWindow) {
      QTest::keyClick(&placed.window, Qt::Key(key));
    } else {
      EvnKey press;
      press.action = UsrKeyPress;
      press.code = key;
      SendEvn(press, &placed.window);
    }
    placed.window.log.removeAll("cmd");
    QCOMPARE(placed.window.log.join(' '), expected);
    QCOMPARE(!Gone(placed.died), survives);
  }

  // A rectangle that closes itself from its own handler is deleted only once
  // the event is over; until then it no longer takes the owner's input.
  void closeDefersDeletion_data() {
    QTest::addColumn<bool>("ownerDeletes");
    QTest::newRow("rectangle deletes itself later") << false;
    QTest::newRow("owner deletes it while told") << true;
  }
  void closeDefersDeletion() {
    QFETCH(bool, ownerDeletes);
    TrackParms parms;
    parms.closeOnOutsidePress = true;
    Placed placed(parms);
    placed.window.deleteOnClose = ownerDeletes;
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(placed.window.log.join(' '), QString("6 mou 21"));
    QCOMPARE(!placed.died, !ownerDeletes);
    Move(&placed.window, QPoint(20, 15));
    QCOMPARE(placed.window.log.join(' '), QString("6 mou 21 mou 20"));
    QVERIFY(Gone(placed.died));
    placed.window.track = nullptr;
  }

  void closeByOwner() {
    Placed placed;
    placed.window.stopCodes << EvnTrackRect::ClosingByOwner;
    QVERIFY(!placed.track->Close(false));
    placed.window.stopCodes.clear();
    QVERIFY(placed.track->Close(false));
    QVERIFY(placed.track->Close(false));
    QCOMPARE(placed.window.log.join(' '), QString("7 7"));
    QVERIFY(Gone(placed.died));
  }

  // The owner may go before its rectangle, also while the rectangle waits
  // for its deletion.
  void ownerGoesFirst_data() {
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("open") << false;
    QTest::newRow("closed") << true;
  }
  void ownerGoesFirst() {
    QFETCH(bool, closedFirst);
    testapp::FreshApp fresh;
    auto* window = new OwnerWindow;
    bool died = false;
    auto* track = new WatchedTrack(window, TrackParms(), Point(1, 1), &died);
    if (closedFirst) QVERIFY(track->Close(false));
    delete window;
    QVERIFY(!track->Owner());
    QVERIFY(track->Close(true));
    QVERIFY(Gone(died));
  }

  // A hidden rectangle still takes the mouse.
  void hiddenStillTracks() {
    Placed placed;
    placed.track->SetHidden(true);
    QTest::mousePress(&placed.window, Qt::LeftButton, {}, QPoint(20, 15));
    Move(&placed.window, QPoint(22, 15));
    QCOMPARE(Text(*placed.track), QString("12,10 21x11"));
  }

  // The frame in the colour on whole pixels, filled at half alpha when asked.
  void drawing() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    TrackParms framed;
    TrackParms filled;
    filled.fill = true;
    filled.colour = Rgb(200, 60, 40);
    TrackRect one(&window, framed, Point(4, 4));
    one.SetWidth(20);
    one.SetHeight(14);
    TrackRect two(&window, filled, Point(14, 12));
    two.SetWidth(16);
    two.SetHeight(16);
    auto canvas = ze4test::Canvas(40, 32);
    {
      Painter painter(*canvas);
      // As a window paints: the frame stays on whole pixels all the same.
      painter.SetAntialias(true);
      one.Draw(painter, Point());
      two.Draw(painter, Point(2, 2));
    }
    QCOMPARE(ze4test::PixelOf(*canvas, 4, 4), QColor(70, 210, 150));
    QCOMPARE(ze4test::PixelOf(*canvas, 3, 4).alpha(), 0);
    QCOMPARE(ze4test::PixelOf(*canvas, 10, 10).alpha(), 0);
    QCOMPARE(ze4test::PixelOf(*canvas, 22, 22).alpha(), 128);
    const QString problem = ze4test::CompareGolden(QtImgEngine::View(*canvas), ZE4_TEST_DATA_DIR, "track_rects");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void drawsNothing_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("noFrame");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("shown") << false << false << 2 << 2 << true;
    QTest::newRow("hidden") << true << false << 10 << 10 << false;
    QTest::newRow("no frame") << false << true << 10 << 10 << false;
    QTest::newRow("too narrow") << false << false << 1 << 10 << false;
    QTest::newRow("too low") << false << false << 10 << 1 << false;
  }
  void drawsNothing() {
    QFETCH(bool, hidden);
    QFETCH(bool, noFrame);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, drawn);
    testapp::FreshApp fresh;
    OwnerWindow window;
    TrackParms parms;
    parms.noFrame = noFrame;
    TrackRect track(&window, parms, Point(1, 1));
    track.SetWidth(width);
    track.SetHeight(height);
    track.SetHidden(hidden);
    auto canvas = ze4test::Canvas(12, 12);
    {
      Painter painter(*canvas);
      track.Draw(painter, Point());
    }
    QCOMPARE(ze4test::PixelOf(*canvas, 1, 1).alpha() > 0, drawn);
  }

  // A new colour holds for the line and the fill from the next drawing on.
  void aNewColour() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    TrackParms parms;
    parms.fill = true;
    TrackRect track(&window, parms, Point(1, 1));
    track.SetWidth(10);
    track.SetHeight(10);
    track.SetColor(Color(64, 160, 224));
    auto canvas = ze4test::Canvas(12, 12);
    {
      Painter painter(*canvas);
      track.Draw(painter, Point());
    }
    const QColor line = ze4test::PixelOf(*canvas, 1, 1);
    QCOMPARE(QColor(line.red(), line.green(), line.blue()), QColor(64, 160, 224));
    const QColor inside = ze4test::PixelOf(*canvas, 5, 5);
    QVERIFY(inside.alpha() > 0 && inside.alpha() < 255);
    QVERIFY(inside.blue() > inside.red());
  }
};

ZE4_TEST(TestTrackRect)
#include "test_TrackRect.moc"

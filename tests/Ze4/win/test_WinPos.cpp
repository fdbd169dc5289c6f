/*
 * Checks how a window's place is recorded, written as text, read back, restored and fitted to the
 * screens. The text holds x, y, width, height and a field of flag letters, and a WinPos carries an
 * empty mark telling whether it has anything worth writing. ScreenScope sets the screen a test
 * works with, which matters because the size of the screen decides whether a new WinPos starts out
 * empty. The tests with a PosWindow use a real window, so they compare with the position it
 * actually got.
 */
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/WinPos.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"

namespace {
// The tests create this window on the stack, so deletion on close has to be off: otherwise closing
// it would call delete on an object that was never allocated with new.
class PosWindow : public Window {
 public:
  PosWindow() : Window(IdNum(31), nullptr, WPrms().SetTopLevel()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

const Rect kScreen(0, 0, 1000, 800);
}  // namespace


class TestWinPos : public QObject {
  Q_OBJECT

 private slots:
  // What the windows posted goes before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void toText_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("text");
    // The fourth comma is written even when no flag follows, because FromString ignores a text
    // that has only three.
    QTest::newRow("normal") << false << false << "10,20,1200,800,";
    QTest::newRow("maximized") << true << false << "10,20,1200,800,x";
    QTest::newRow("full screen") << false << true << "10,20,1200,800,f";
    QTest::newRow("both") << true << true << "10,20,1200,800,xf";
  }
  void toText() {
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    QFETCH(QString, text);
    // On a screen this large a new WinPos is not empty. On a small one it would be, and ToString
    // would give no text. The width of 1200 exceeds the screen on purpose of the check: neither
    // writing nor reading fits the size to it.
    testscreen::ScreenScope screen(kScreen, 0.25f);
    WinPos pos;
    pos.position = Point(10, 20);
    pos.size = Size(1200, 800);
    pos.maximized = maximized;
    pos.fullScreen = fullScreen;
    QCOMPARE(QString(pos.ToString()), text);
    WinPos back;
    back.FromString(pos.ToString());
    QCOMPARE(QPoint(back.position), QPoint(pos.position));
    QCOMPARE(QSize(back.size), QSize(pos.size));
    QCOMPARE(back.maximized, maximized);
    QCOMPARE(back.fullScreen, fullScreen);
    QVERIFY(!back.empty);
  }

  void fromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::newRow("three commas change nothing") << "1,2,300,400" << false << QPoint() << QSize();
    QTest::newRow("empty flag field") << "1,2,300,400," << true << QPoint(1, 2) << QSize(300, 400);
    QTest::newRow("negative position") << "-8,-30,640,480,x" << true << QPoint(-8, -30) << QSize(640, 480);
    QTest::newRow("empty text") << "" << false << QPoint() << QSize();
    QTest::newRow("screen left of the main one") << "-1200,40,800,600," << true << QPoint(-1200, 40) << QSize(800, 600);
    // Fields may be hexadecimal, and fractions are cut off, not rounded: 0x10 is 16, 12.5 gives
    // 12, 300.9 gives 300 and 0x1F4 is 500.
    QTest::newRow("hexadecimal and real fields") << "0x10,12.5,300.9,0x1F4," << true << QPoint(16, 12) << QSize(300, 500);
  }
  void fromText() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    // The small screen makes the record start out empty, so that the mark changes only if the text
    // was really read.
    testscreen::ScreenScope screen(Rect(0, 0, 400, 300), 0.25f);
    WinPos pos;
    // Both flags start as true so that either outcome shows: a text that is read must clear
    // maximized when there is no x, and one that is ignored must leave both set.
    pos.maximized = pos.fullScreen = true;
    const Point before = pos.position;
    const Size beforeSize = pos.size;
    QVERIFY(pos.empty);
    pos.FromString(text);
    QCOMPARE(!pos.empty, read);
    QCOMPARE(QPoint(pos.position), read ? position : QPoint(before));
    QCOMPARE(QSize(pos.size), read ? size : QSize(beforeSize));
    if (read) QCOMPARE(pos.maximized, text.endsWith('x'));
    if (!read) QVERIFY(pos.maximized && pos.fullScreen);
  }

  void flagLetters_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("none") << "" << false << false;
    QTest::newRow("both") << "xf" << true << true;
    QTest::newRow("full screen first") << "fx" << true << true;
    QTest::newRow("capitals are no flags") << "X" << false << false;
    QTest::newRow("other letters ignored") << "zfq" << false << true;
  }
  // The letters are found wherever they stand in the last field: in "zfq" the f counts although
  // unknown letters surround it.
  void flagLetters() {
    QFETCH(QString, flags);
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    testscreen::ScreenScope screen(Rect(0, 0, 400, 300), 0.25f);
    WinPos pos;
    pos.FromString("10,20,300,400," + flags);
    QVERIFY(!pos.empty);
    QCOMPARE(pos.maximized, maximized);
    QCOMPARE(pos.fullScreen, fullScreen);
  }

  // The default size on a 400 by 300 screen is too small to count, so the record is empty and
  // yields an empty text instead of four numbers.
  void emptyRecordHasNoText() {
    testscreen::ScreenScope screen(Rect(0, 0, 400, 300), 0.25f);
    WinPos pos;
    QVERIFY(pos.empty);
    QCOMPARE(QString(pos.ToString()), QString());
  }

  // Without a given size the window takes 85 percent of the screen and is centred: 1000 gives 850,
  // leaving (1000 - 850) / 2 = 75 on the left. On the small screen 75 / 2 is cut to 37.
  void defaults_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    QTest::newRow("large screen") << QRect(kScreen) << QSize(0, 0) << QPoint(75, 60) << QSize(850, 680) << false;
    // 425 x 340 is no more than 250,000 pixels.
    QTest::newRow("small screen") << QRect(0, 0, 500, 400) << QSize(0, 0) << QPoint(37, 30) << QSize(425, 340) << true;
    // Centring counts from the screen's own corner: 100 + (500 - 300) / 2 is 200. The pixel limit
    // does not apply to a given size, so 300 by 200 is not empty.
    QTest::newRow("given size") << QRect(100, 50, 500, 400) << QSize(300, 200) << QPoint(200, 150) << QSize(300, 200)
                                << false;
  }
  void defaults() {
    QFETCH(QRect, screen);
    QFETCH(QSize, given);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    testscreen::ScreenScope scope(Rect(screen), 0.25f);
    WinPos pos(nullptr, Size(given));
    QCOMPARE(QPoint(pos.position), position);
    QCOMPARE(QSize(pos.size), size);
    QCOMPARE(pos.empty, empty);
    QVERIFY(!pos.maximized && !pos.fullScreen);
  }

  // Saving the position of a maximized window records its normal geometry
  // and leaves the window maximized.
  void captureOfAMaximizedWindow() {
    PosWindow window;
    window.setGeometry(120, 130, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read only once the window is exposed, since the window manager may have placed it elsewhere
    // than asked. This is the position Capture has to report later, when the window no longer
    // stands there.
    const QPoint normalPos = window.pos();
    window.ShowMaximized();
    // The window system may apply the state later, so the test keeps processing events until the
    // window reports it.
    QTRY_VERIFY(window.isMaximized());
    WinPos pos(&window);
    pos.Capture();
    QVERIFY(pos.maximized);
    QVERIFY(!pos.fullScreen);
    QVERIFY(!pos.empty);
    QCOMPARE(QPoint(pos.position), normalPos);
    QCOMPARE(QSize(pos.size), QSize(400, 300));
    QVERIFY(window.isMaximized());
  }

  void restore_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("endsMaximized");
    QTest::newRow("normal") << false << false << false;
    QTest::newRow("maximized") << true << false << true;
    // Wrap keeps Restore from applying the saved state: the text says x, yet the window ends up at
    // its normal place and size.
    QTest::newRow("maximized, state not wanted") << true << true << false;
  }
  void restore() {
    QFETCH(bool, maximized);
    QFETCH(bool, wrap);
    QFETCH(bool, endsMaximized);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    PosWindow window;
    window.show();
    WinPos pos(&window);
    pos.FromString(QString("40,50,320,240,%1").arg(maximized ? "x" : ""));
    pos.Restore(WPrms().SetWrap(wrap));
    QCOMPARE(window.size(), QSize(320, 240));
    QCOMPARE(window.isMaximized(), endsMaximized);
    // The position is compared only for a window in its normal state, because a maximized one is
    // placed by the system.
    if (!endsMaximized) QCOMPARE(window.pos(), QPoint(40, 50));
  }

  void fitToScreens_data() {
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("fittedPosition");
    QTest::addColumn<QSize>("fittedSize");
    // Screens: (0, 0, 1000, 800) and (1000, 0, 800, 600). Frames here have
    // no frame extra (no widget).
    QTest::newRow("inside stays") << QPoint(10, 10) << QSize(300, 200) << QPoint(10, 10) << QSize(300, 200);
    QTest::newRow("slightly out stays") << QPoint(-10, 10) << QSize(400, 200) << QPoint(-10, 10) << QSize(400, 200);
    // With no screen touched, the window goes to the far corner of screen 0, the nearest place
    // where it fits: 1000 - 300 is 700 and 800 - 200 is 600.
    QTest::newRow("wholly outside goes to screen 0") << QPoint(3000, 3000) << QSize(300, 200) << QPoint(700, 600)
                                                     << QSize(300, 200);
    // Only the second screen is touched, so its edges set the limit: x is 1000 + 800 - 300 = 1500
    // and y is 600 - 200 = 400.
    QTest::newRow("touching the second most") << QPoint(1700, 500) << QSize(300, 200) << QPoint(1500, 400)
                                              << QSize(300, 200);
    // The size is cut to that of the screen first, 1200 by 900 to 1000 by 800, which leaves (0, 0)
    // as the only position that fits.
    QTest::newRow("too large shrinks") << QPoint(-500, 0) << QSize(1200, 900) << QPoint(0, 0) << QSize(1000, 800);
  }
  void fitToScreens() {
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QPoint, fittedPosition);
    QFETCH(QSize, fittedSize);
    testscreen::ScreenScope scope(kScreen, 0.25f);
    const QVector<Rect> two = {kScreen, Rect(1000, 0, 800, 600)};
    System::Get()->ScreenList().SetScreens(two, two);
    WinPos pos;
    pos.position = Point(position);
    pos.size = Size(size);
    pos.FitToScreens(Size());
    QCOMPARE(QPoint(pos.position), fittedPosition);
    QCOMPARE(QSize(pos.size), fittedSize);
  }

  // The recorded 50 by 50 would fit at (900, 700), but a window of at least 400 by 300 would not.
  // The position is therefore worked out with the minimum, 1000 - 400 and 800 - 300, while the
  // recorded size stays as it was.
  void fitCountsTheMinimumSize() {
    testscreen::ScreenScope scope(kScreen, 0.25f);
    WinPos pos;
    pos.position = Point(900, 700);
    pos.size = Size(50, 50);
    pos.FitToScreens(Size(400, 300));
    QCOMPARE(QPoint(pos.position), QPoint(600, 500));
    QCOMPARE(QSize(pos.size), QSize(50, 50));
  }

  void saveWritesTheText() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("pos.ini"), QSettings::IniFormat);
    PosWindow window;
    window.setGeometry(60, 70, 330, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WinPos pos(&window);
    // An empty name falls back to the key "posBoard".
    pos.Save(String(), &settings);
    // The position is taken from the window, as the window manager may have moved it, whereas the
    // size is expected exactly as set. The text ends in a comma because no flag is set.
    const QString expected = QString("%1,%2,330,220,").arg(window.pos().x()).arg(window.pos().y());
    QCOMPARE(settings.value("posBoard").toString(), expected);
    pos.Save("posOther", &settings);
    // A second QSettings on the same path sees the change at once, since objects in one process
    // share the data of a file.
    QCOMPARE(QSettings(dir.filePath("pos.ini"), QSettings::IniFormat).value("posOther").toString(), expected);
  }
};

ZE4_TEST(TestWinPos)
#include "test_WinPos.moc"

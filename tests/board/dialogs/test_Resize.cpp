// The resize dialog: the slider's range from the zoom limits, a drag that
// shows at once and rebuilds once after the release (retimed by 20 ms,
// queued again while a button is down, on the injected clock), cancel
// taking back the size but not the adjustments, the double clicks, the
// reset, the read-only percent and the mini image made again below the
// dialog and back on top.

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <functional>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwImgParms.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/Resize.h"
#include "board/windows/MiniImage.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/image/ImageTestKit.h"

using dialogtest::Click;

namespace {

int buttons = 0;
int ButtonsNow() { return buttons; }

QSlider* SliderOf(WResize& dialog, int id) { return qobject_cast<QSlider*>(dialogtest::Control(dialog, id)); }

// A 3 x 3 game of 600 x 450 pixels with a picture of its own to make again, the desk window a
// test window that holds the mini image, and the pressed buttons the
// test's.
struct ResizeTable {
  // Pieces large enough that the smallest size is below 100 %.
  ResizeTable() : scene(3, 3, 200, 150) {
    scene.puzzle.SetPicture(ze4test::MakeImage(600, 450, 3, 7));
    scene.puzzle.resizeFactor = 1.0f;
    // The desk window limits the largest size.
    desk = new WKwDesk(nullptr, false);
    desk->resize(1200, 900);
    new WImage(desk, true);
    buttons = 0;
    WResize::buttonsDown = ButtonsNow;
  }
  ~ResizeTable() {
    WResize::buttonsDown = MouseButtons;
    DropPostedCommands(IdNum(0));
    if (KwAppDesk* app = KwAppDesk::Get())
      if (app->miniImage) delete app->miniImage.data();
    desktest::Shared()->EndDeskWindow();
    DeletePendingObjects();
  }
  // Runs the dialog with the step inside its loop.
  bool Run(const std::function<void(WResize&)>& step) {
    bool reached = false;
    boxtest::LoopDriver driver({[&] {
      WResize* dialog = dialogtest::Open<WResize>();
      if (!dialog) return;
      reached = true;
      step(*dialog);
    }});
    WResize::Open();
    return reached;
  }
  // The queue's due deliveries after the clock moved on.
  void Pass(int ms) {
    scene.clock.Advance(ms);
    DispatchPosted(Application::Get(), false);
  }
  WImage* Mini() { return KwAppDesk::Get()->miniImage.data(); }
  Puzzle& Game() { return scene.puzzle; }

  spritetest::Scene scene;
  langtest::EnglishScope english;
  WKwDesk* desk = nullptr;
};

}  // namespace

class TestResize : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  void theSliderRangeFollowsTheLimits_data() {
    QTest::addColumn<float>("smallest");
    QTest::addColumn<float>("largest");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("down to a multiple of 10") << 0.37f << 2.5f << 30 << 250;
    QTest::newRow("at least 10") << 0.05f << 1.0f << 10 << 100;
    QTest::newRow("a whole percent") << 0.4f << 1.378f << 40 << 137;
  }
  void theSliderRangeFollowsTheLimits() {
    QFETCH(float, smallest);
    QFETCH(float, largest);
    int minimum = 0;
    int maximum = 0;
    WResize::SliderRange(smallest, largest, minimum, maximum);
    QTEST(minimum, "minimum");
    QTEST(maximum, "maximum");
  }

  // Each step of a drag shows at once in the percent and the mini image;
  // the one rebuild comes 20 ms after the last change and not before the
  // button is up.
  void aDragRebuildsOnceAfterTheRelease() {
    ResizeTable table;
    QString percent;
    float preview = 0.0f;
    int queuedDuringDrag = -1, queuedAfterWait = -1;
    float factorWhileDown = 0.0f, factorBeforeDue = 0.0f;
    int rebuilds = 0;
    QVERIFY(table.Run([&](WResize& dialog) {
      QSlider* zoom = SliderOf(dialog, WResize::kZoom);
      QVERIFY(zoom);
      zoom->setFocus();
      buttons = 0x100;
      for (int i = 0; i < 10; ++i) {
        QTest::keyClick(zoom, Qt::Key_Left);
        table.Pass(5);
      }
      percent = dialogtest::TextOf(dialog, WResize::kPercent);
      preview = table.Mini() ? table.Mini()->scale : 0.0f;
      queuedDuringDrag = CountQueuedCommands(IdNum(WResize::kApplyZoom));
      table.Pass(50);
      queuedAfterWait = CountQueuedCommands(IdNum(WResize::kApplyZoom));
      factorWhileDown = table.Game().resizeFactor;
      buttons = 0;
      table.Pass(5);
      factorBeforeDue = table.Game().resizeFactor;
      const float before = table.Game().resizeFactor;
      table.Pass(20);
      if (table.Game().resizeFactor != before) ++rebuilds;
      const float after = table.Game().resizeFactor;
      table.Pass(100);
      if (table.Game().resizeFactor != after) ++rebuilds;
      Click(dialog, WResize::kOk);
    }));
    QCOMPARE(percent, QString("90%"));
    QCOMPARE(preview, 0.9f);
    QCOMPARE(queuedDuringDrag, 1);
    QCOMPARE(queuedAfterWait, 1);
    QCOMPARE(factorWhileDown, 1.0f);
    QCOMPARE(factorBeforeDue, 1.0f);
    QCOMPARE(rebuilds, 1);
    QCOMPARE(table.Game().resizeFactor, 0.9f);
  }

  // Cancel takes the size back to what it was; the adjustments already
  // made stay with the game.
  void cancelTakesBackTheSizeOnly() {
    ResizeTable table;
    QVERIFY(table.Run([&](WResize& dialog) {
      SliderOf(dialog, WResize::kZoom)->setValue(80);
      table.Pass(25);
      SliderOf(dialog, WResize::kBrightness)->setValue(40);
      table.Pass(25);
      QCOMPARE(table.Game().resizeFactor, 0.8f);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    QCOMPARE(table.Game().resizeFactor, 1.0f);
    KwImgParms kept(1.0f);
    kept.FromText(table.Game().pictureProcessing);
    QCOMPARE(kept.brightness, 0.4f);
  }

  // A double click on the zoom sets 100 and rebuilds like a drag; one on
  // an adjustment sets it to 0 100 ms later and applies it at once; the
  // reset sets all three to 0.
  void doubleClicksAndTheResetGoBack() {
    ResizeTable table;
    table.Game().pictureProcessing = "b_0.3,c_0.2,s_-0.5";
    int zoomAfter = -1, brightnessBefore = -1, brightnessAt99 = -1, brightnessAfter = -1;
    QString appliedAfterClick, appliedAfterReset;
    QVERIFY(table.Run([&](WResize& dialog) {
      QSlider* zoom = SliderOf(dialog, WResize::kZoom);
      zoom->setValue(70);
      table.Pass(25);
      QTest::mouseDClick(zoom, Qt::LeftButton, Qt::NoModifier, zoom->rect().center());
      zoomAfter = zoom->value();
      table.Pass(25);
      QSlider* brightness = SliderOf(dialog, WResize::kBrightness);
      brightnessBefore = brightness->value();
      // The slider's own steps toward the click come first.
      QTest::mouseDClick(brightness, Qt::LeftButton, Qt::NoModifier, brightness->rect().center());
      const int stepped = brightness->value();
      table.Pass(99);
      brightnessAt99 = brightness->value() == stepped && stepped != 0 ? 1 : 0;
      table.Pass(2);
      brightnessAfter = brightness->value();
      appliedAfterClick = table.Game().pictureProcessing;
      Click(dialog, WResize::kReset);
      appliedAfterReset = table.Game().pictureProcessing;
      Click(dialog, WResize::kOk);
    }));
    QCOMPARE(zoomAfter, 100);
    QCOMPARE(table.Game().resizeFactor, 1.0f);
    QCOMPARE(brightnessBefore, 30);
    QCOMPARE(brightnessAt99, 1);
    QCOMPARE(brightnessAfter, 0);
    QCOMPARE(appliedAfterClick, QString("c_0.2,s_-0.5"));
    QCOMPARE(appliedAfterReset, QString());
  }

  // The percent is shown, not typed; the mini image shows the cutting grid
  // below the dialog while it is open, and is back on top without the grid
  // after it closed.
  void theMiniImagePreviewsBelowTheDialog() {
    ResizeTable table;
    bool readOnly = false;
    bool onTopDuring = true;
    Point gridDuring;
    QVERIFY(table.Run([&](WResize& dialog) {
      auto* percent = qobject_cast<QLineEdit*>(dialogtest::Control(dialog, WResize::kPercent));
      readOnly = percent && percent->isReadOnly();
      if (WImage* mini = table.Mini()) {
        onTopDuring = mini->windowFlags() & Qt::WindowStaysOnTopHint;
        gridDuring = mini->grid;
      }
      Click(dialog, WResize::kOk);
    }));
    QVERIFY(readOnly);
    QVERIFY(!onTopDuring);
    QCOMPARE(gridDuring, Point(3, 3));
    QVERIFY(table.Mini());
    QVERIFY(table.Mini()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(table.Mini()->grid, Point(0, 0));
    QVERIFY(!table.Mini()->isVisible());
  }

  void helpOpensItsTopic() {
    ResizeTable table;
    dialogtest::HelpRecorder help;
    QVERIFY(table.Run([&](WResize& dialog) {
      Click(dialog, WResize::kHelp);
      Click(dialog, WResize::kOk);
    }));
    QCOMPARE(dialogtest::HelpRecorder::topics(), QStringList{"wresize"});
  }
};

ZE4_TEST(TestResize)
#include "test_Resize.moc"

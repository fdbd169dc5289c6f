#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/window/DebugWindow.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Edit.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

TextEdit* ViewOf(WDebug& window) { return dynamic_cast<TextEdit*>(window.FindChild(IdNum(WDebug::kTextId))); }

QWidget* SlotLabel(WDebug& window, int id) { return AWidget::ToQWidget(window.FindChild(IdNum(id))); }

// A small picture of one colour.
std::unique_ptr<Image> Square(int side, const Color& colour) {
  auto image = std::make_unique<Image>(ImgGeometry(side, side, 4));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image->SetPixel(x, y, colour);
  return image;
}

}  // namespace

class TestDebugWindow : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // The window stands along the right edge of the first screen's available
  // area, over its whole height, half as wide as that area but never wider
  // than 520 pixels; it is the debug window until it goes.
  void standsAtTheRightEdgeOfTheScreen_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("width");
    QTest::newRow("narrow screen") << QRect(0, 0, 1000, 700) << 500;
    QTest::newRow("wide screen") << QRect(0, 0, 1600, 900) << 520;
    QTest::newRow("screen not at the origin") << QRect(100, 30, 1001, 600) << 500;
  }
  void standsAtTheRightEdgeOfTheScreen() {
    QFETCH(QRect, area);
    const Rect screen(area);
    QFETCH(int, width);
    testapp::FreshApp fresh;
    testscreen::ScreenScope scope(screen, 0.25f);
    QPointer<QWidget> alive;
    {
      WDebug window;
      alive = &window;
      QCOMPARE(WDebug::Current(), &window);
      const Rect frame = window.GetFrameRect();
      QCOMPARE(frame.width, width);
      QCOMPARE(frame.Right(), screen.Right());
      QCOMPARE(frame.y, screen.y);
      QCOMPARE(frame.height, screen.height);
    }
    QCOMPARE(WDebug::Current(), static_cast<WDebug*>(nullptr));
  }

  // A line is appended below what the view holds; one that starts with
  // "<html>" turns the whole content into HTML with its line breaks kept.
  // AddHtml replaces the content the same way.
  void linesAndHtmlFillTheView_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("bold");
    QTest::newRow("plain line") << false << "<b>three</b>" << "one\ntwo\n<b>three</b>" << false;
    QTest::newRow("html line") << false << "<html><b>three</b>" << "one\ntwo\nthree" << true;
    QTest::newRow("plain content") << true << "a\n<b>b</b>" << "a\n<b>b</b>" << false;
    QTest::newRow("html content") << true << "<html>a\n<b>b</b>" << "a\nb" << true;
  }
  void linesAndHtmlFillTheView() {
    QFETCH(bool, replace);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, bold);
    testapp::FreshApp fresh;
    WDebug window;
    window.AddLine("one");
    window.AddLine("two");
    if (replace)
      window.AddHtml(text);
    else
      window.AddLine(text);
    TextEdit* view = ViewOf(window);
    QCOMPARE(view->toPlainText(), shown);
    QCOMPARE(view->toHtml().contains("font-weight:600"), bold);
  }

  // C typed in the text view without modifiers clears it, in either case;
  // other keys and Shift+C leave the text.
  void theKeyCClearsTheText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("C") << int(Qt::Key_C) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+C") << int(Qt::Key_C) << int(Qt::ShiftModifier) << false;
    QTest::newRow("X") << int(Qt::Key_X) << int(Qt::NoModifier) << false;
  }
  void theKeyCClearsTheText() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, cleared);
    testapp::FreshApp fresh;
    WDebug window;
    window.AddLine("kept or not");
    TextEdit* view = ViewOf(window);
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view->toPlainText(), cleared ? QString() : QString("kept or not"));
  }

  // Copy puts the text on the clipboard, clear empties the view, hide (and
  // the title-bar close) hides the window and empties both picture slots;
  // the window is kept for the next diagnostics.
  void buttonCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("slotSide");
    QTest::newRow("copy") << 144 << true << "diagnosis" << "diagnosis" << 6;
    QTest::newRow("clear") << 141 << true << "" << "before" << 6;
    QTest::newRow("hide") << 131 << false << "diagnosis" << "before" << 0;
    QTest::newRow("title-bar close") << 151 << false << "diagnosis" << "before" << 6;
  }
  void buttonCommands() {
    QFETCH(int, command);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, slotSide);
    testapp::FreshApp fresh;
    auto window = std::make_unique<WDebug>();
    window->show();
    window->AddLine("diagnosis");
    const std::unique_ptr<Image> picture = Square(4, Color(255, 0, 0, 255));
    window->SetImage(picture.get(), 0);
    window->SetImage(picture.get(), 1);
    CopyToClipboard("before");
    if (command != 151) {
      auto* button = dynamic_cast<Button*>(window->FindChild(IdNum(command)));
      QVERIFY(button);
      QCOMPARE(button->isDefault(), command == WDebug::kHideId);
    }
    QPointer<QWidget> alive(window.get());
    if (command == 151)
      window->close();
    else
      SendCommand(window.get(), IdNum(command));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QCOMPARE(window->isVisible(), visible);
    QCOMPARE(ViewOf(*window)->toPlainText(), text);
    QCOMPARE(QString(ClipboardText()), clipboard);
    QCOMPARE(SlotLabel(*window, WDebug::kImage0Id)->size(), QSize(slotSide, slotSide));
    QCOMPARE(SlotLabel(*window, WDebug::kImage1Id)->size(), QSize(slotSide, slotSide));
  }

  // A slot's label draws its picture from the top-left corner inside a
  // black frame; without a picture only the frame is drawn.
  void slotsDrawTheirPictureInAFrame() {
    testapp::FreshApp fresh;
    WDebug window;
    window.show();
    const std::unique_ptr<Image> picture = Square(6, Color(255, 0, 0, 255));
    window.SetImage(picture.get(), 0);
    const QImage drawn = SlotLabel(window, WDebug::kImage0Id)->grab().toImage();
    QCOMPARE(drawn.size(), QSize(8, 8));
    QCOMPARE(QColor(drawn.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(drawn.pixel(7, 7)), QColor(Qt::black));
    QCOMPARE(QColor(drawn.pixel(3, 3)), QColor(Qt::red));
  }
};

ZE4_TEST(TestDebugWindow)
#include "test_DebugWindow.moc"

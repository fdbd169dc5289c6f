#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "Ze4/win/window/ProgressWindow.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using testclock::ClockScope;

namespace {

const Rect kScreen(0, 0, 1024, 768);

struct WindowOptions {
  bool cancel = false;
  bool status = false;
  bool percentage = false;
  bool modal = false;
};

std::unique_ptr<WProgress> Built(int minimum, int maximum, const WindowOptions& options = WindowOptions()) {
  auto window = std::make_unique<WProgress>(nullptr, minimum, maximum);
  window->SetMessage("Installing puzzles");
  window->SetCancelButton(options.cancel);
  window->SetStatusLine(options.status);
  window->SetPercentageText(options.percentage);
  window->SetWindowModal(options.modal);
  window->BuildLayout();
  return window;
}

ProgressBar* BarOf(WProgress& window) { return dynamic_cast<ProgressBar*>(window.FindChild(IdNum(WProgress::kBarId))); }

QString StatusOf(WProgress& window) {
  auto* status = dynamic_cast<Label*>(window.FindChild(IdNum(WProgress::kStatusId)));
  return status ? status->text() : QString("(none)");
}

}  // namespace

class TestProgressWindow : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // The options decide which controls the window gets; the message shows in
  // its label whatever the options.
  void optionsDecideTheControls_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("percentage");
    QTest::addColumn<bool>("modal");
    QTest::newRow("bar only") << false << false << false << false;
    QTest::newRow("cancel and status") << true << true << false << false;
    QTest::newRow("percentage, window-modal") << false << false << true << true;
  }
  void optionsDecideTheControls() {
    QFETCH(bool, cancel);
    QFETCH(bool, status);
    QFETCH(bool, percentage);
    QFETCH(bool, modal);
    testapp::FreshApp fresh;
    WindowOptions options;
    options.cancel = cancel;
    options.status = status;
    options.percentage = percentage;
    options.modal = modal;
    std::unique_ptr<WProgress> window = Built(0, 9, options);

    auto* message = dynamic_cast<Label*>(window->FindChild(IdNum(WProgress::kMessageId)));
    QVERIFY(message);
    QCOMPARE(message->text(), QString("Installing puzzles"));
    ProgressBar* bar = BarOf(*window);
    QVERIFY(bar);
    QCOMPARE(bar->minimumWidth(), 280);
    QCOMPARE(bar->maximumWidth(), 280);
    QCOMPARE(bar->isTextVisible(), percentage);
    QCOMPARE(window->HasChild(IdNum(WProgress::kStatusId)), status);
    if (status) QCOMPARE(StatusOf(*window), QString());
    QCOMPARE(dynamic_cast<Button*>(window->FindChild(IdNum(WProgress::kCancelId))) != nullptr, cancel);
    QCOMPARE(window->windowModality(), modal ? Qt::WindowModal : Qt::NonModal);
  }

  // A window that nobody showed appears only at a refresh more than two
  // seconds after its layout, centred on the first screen.
  void refreshShowsTheWindowAfterTwoSeconds_data() {
    QTest::addColumn<QList<int>>("refreshAt");
    QTest::addColumn<bool>("shown");
    QTest::newRow("done within two seconds") << QList<int>{100, 1500, 2000} << false;
    QTest::newRow("refreshed after two seconds") << QList<int>{100, 2001} << true;
  }
  void refreshShowsTheWindowAfterTwoSeconds() {
    QFETCH(QList<int>, refreshAt);
    QFETCH(bool, shown);
    testapp::FreshApp fresh;
    ClockScope clock;
    testscreen::ScreenScope screen(kScreen, 0.25f);
    std::unique_ptr<WProgress> window = Built(0, 9);
    int now = 0;
    for (int at : refreshAt) {
      clock.Advance(at - now);
      now = at;
      window->Pulse();
    }
    QCOMPARE(window->isVisible(), shown);
    if (shown) {
      const Rect frame = window->MappedFrameRect();
      QVERIFY(qAbs(frame.CenterX() - kScreen.CenterX()) <= 1);
      QVERIFY(qAbs(frame.CenterY() - kScreen.CenterY()) <= 1);
    }
  }

  // A receiver without a range leaves the bar alone; with one, the bar
  // takes the range at the first refresh and the value at every refresh,
  // also when the range is set only after the layout.
  void theBarFollowsTheReceiver_data() {
    QTest::addColumn<int>("builtMax");
    QTest::addColumn<int>("laterMax");
    QTest::addColumn<int>("barMax");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("no range") << 0 << 0 << 0 << QList<int>{-1, -1};
    QTest::newRow("range when built") << 9 << 0 << 9 << QList<int>{3, 5};
    QTest::newRow("range set later") << 0 << 9 << 9 << QList<int>{3, 5};
  }
  void theBarFollowsTheReceiver() {
    QFETCH(int, builtMax);
    QFETCH(int, laterMax);
    QFETCH(int, barMax);
    QFETCH(QList<int>, values);
    testapp::FreshApp fresh;
    ClockScope clock;
    std::unique_ptr<WProgress> window = Built(0, builtMax);
    if (laterMax) window->SetRange(0, laterMax);
    ProgressBar* bar = BarOf(*window);
    bar->reset();
    window->SetFraction(3);
    QCOMPARE(bar->maximum(), barMax);
    QCOMPARE(bar->value(), values[0]);
    window->AddFraction(2.5f);
    QCOMPARE(bar->value(), values[1]);
  }

  // A fraction with a text shows only the value; a text goes to the status
  // line at once and leaves the bar as it is. Without a status line the
  // text is kept and nothing breaks.
  void textsGoToTheStatusLine_data() {
    QTest::addColumn<bool>("statusLine");
    QTest::newRow("with a status line") << true;
    QTest::newRow("without a status line") << false;
  }
  void textsGoToTheStatusLine() {
    QFETCH(bool, statusLine);
    testapp::FreshApp fresh;
    ClockScope clock;
    WindowOptions options;
    options.status = statusLine;
    std::unique_ptr<WProgress> window = Built(0, 9, options);
    ProgressBar* bar = BarOf(*window);
    window->SetFractionText(4, "stored only");
    QCOMPARE(bar->value(), 4);
    QCOMPARE(window->Text(), String("stored only"));
    QCOMPARE(StatusOf(*window), statusLine ? QString() : QString("(none)"));

    // A refresh would put the receiver's 4 back.
    bar->setValue(1);
    window->SetText("Copying cards.puz");
    QCOMPARE(StatusOf(*window), statusLine ? QString("Copying cards.puz") : QString("(none)"));
    QCOMPARE(bar->value(), 1);
    QCOMPARE(window->Text(), String(statusLine ? "stored only" : "Copying cards.puz"));
  }

  // Closing the window, also from inside the operation's refresh, leaves it
  // to the operation: it is not deleted and stays up; with Cancel the close
  // counts as a cancel request, as the Cancel command does.
  void closingLeavesTheWindowToTheOperation_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("duringRefresh");
    QTest::newRow("closed, no cancel") << false << false;
    QTest::newRow("closed, cancel") << true << false;
    QTest::newRow("closed during a refresh, cancel") << true << true;
  }
  void closingLeavesTheWindowToTheOperation() {
    QFETCH(bool, cancel);
    QFETCH(bool, duringRefresh);
    testapp::FreshApp fresh;
    ClockScope clock;
    WindowOptions options;
    options.cancel = cancel;
    std::unique_ptr<WProgress> window = Built(0, 9, options);
    window->ShowCentred();
    QPointer<QWidget> alive(window.get());
    if (duringRefresh) {
      QMetaObject::invokeMethod(window.get(), "close", Qt::QueuedConnection);
      window->SetFraction(1);
    } else {
      QVERIFY(!window->close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(window->isVisible());
    QCOMPARE(window->IsCancelRequested(), cancel);

    SendCommand(window.get(), IdNum(WProgress::kCancelId));
    QVERIFY(window->IsCancelRequested());
    QVERIFY(window->isVisible());
  }
  // With ZE4_SHOT_DIR set, the window with every option is saved there as
  // progress-window.png for a look.
  void pictureWhenAsked() {
    const QString folder = qEnvironmentVariable("ZE4_SHOT_DIR");
    if (folder.isEmpty()) QSKIP("ZE4_SHOT_DIR not set");
    testapp::FreshApp fresh;
    auto* texts = new Translator;
    texts->Add("Cancel", WProgress::kCancelId);
    fresh.App().SetTranslator(texts);
    {
      WindowOptions options;
      options.cancel = options.status = options.percentage = true;
      std::unique_ptr<WProgress> window = Built(0, 100, options);
      window->ShowCentred();
      window->SetWindowTitle("Installing");
      window->SetFraction(40);
      window->SetText("Copying Lighthouse.puz");
      QVERIFY(window->grab().save(folder + "/progress-window.png"));
    }
    fresh.App().SetTranslator(nullptr);
  }
};

ZE4_TEST(TestProgressWindow)
#include "test_ProgressWindow.moc"

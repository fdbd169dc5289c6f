/*
 * Checks what one timer tick makes the shared application do, how it builds tip and help texts,
 * and how it handles help topics, stay-on-top windows, look-ups by screen point and file dialogs.
 * Every test builds a FreshTimer first, because the application and its lists outlive a single
 * test. In the tick test, the animation step, the steppers and the posted event write into one
 * log, which is then compared with the order the data row expects. Scaling tests add a
 * ScalingScope, so their pixel sizes do not depend on the real display.
 */
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QToolTip>
#include <functional>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/WantsStep.h"
#include "Ze4/win/window/Window.h"
#include "Ze4/sys/TsanAnnotations.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/win/TipTestKit.h"

using namespace testapp;
using namespace tiptest;

namespace {
// Points to the running test's own list; null means nobody is listening, and the loggers below
// then stay silent.
QStringList* tickLog = nullptr;

// Ignores the driver it is given, which lets a test pass any non-null address as one. The
// finishing call gets a text of its own, so an unexpected finish would show up in the log
// comparison.
void LogAnimationStep(AnimationDriver*, bool finish) {
  if (tickLog) *tickLog << (finish ? "animation finish" : "animation");
}

// A stepper that logs its name and may do something to the list.
class Stepper : public WantsStep {
 public:
  // The tests only construct steppers and never register them by a call, so the order of
  // construction decides the order of the steps.
  explicit Stepper(const QString& name) : name(name) {}
  void Step() override {
    if (tickLog) *tickLog << name;
    // Runs after the name is logged, so the entry is there whatever the callback does.
    if (onStep) onStep();
  }
  QString name;
  std::function<void()> onStep;
};

// One tick as a modal loop's timer gives it.
void Tick(Application& app) {
  // No real timer has been started for this id. It is listed among the modal timers while the
  // event is sent, so that the application takes the event for a modal loop's tick.
  const int id = 987654;
  app.ModalTimers().Add(id);
  QTimerEvent tick(id);
  // sendEvent returns only after the event is handled, so all the work of the tick is done before
  // the id is taken out again.
  QCoreApplication::sendEvent(&app, &tick);
  app.ModalTimers().Remove(app.ModalTimers().indexOf(id));
}

// The shared application with empty tooltip, help and window lists and no
// animations; all of it emptied again afterwards.
class FreshTimer {
 public:
  // Resets at both ends: at the start against what earlier tests left behind, at the end so that
  // nothing of this test stays in the shared application.
  FreshTimer() { Reset(); }
  ~FreshTimer() {
    Reset();
    tickLog = nullptr;
    // Showing widgets activates the application, which posts its notice.
    DispatchPosted(&fresh.App(), true);
  }
  TestApp& App() { return fresh.App(); }

 private:
  void Reset() {
    TestApp& app = fresh.App();
    app.Tips() = TipState();
    while (!app.HelpTopic().isEmpty()) app.PopHelpTopic();
    app.StaysOnTop().RemoveAt(0, app.StaysOnTop().Count());
    app.HiddenStaysOnTop().RemoveAt(0, app.HiddenStaysOnTop().Count());
    // Detaches the driver before the default stepper is put back, since the tick test's driver is
    // only the address of an int and must not reach a stepper that would use it.
    app.SetAnimations(nullptr);
    app.SetAnimationsOnOwnThread(false);
    Application::SetAnimationStepper(nullptr);
    app.SetTranslator(nullptr);
  }
  FreshApp fresh;
};

// The application's display scaling for a while.
class ScalingScope {
 public:
  ScalingScope(Application& app, int percent) : app(app), saved(app.Scaling()) {
    // Replaces both sources of the scaling: the setting "scaleHiRes" answers with the given
    // percentage, other keys count as not set, and the metrics are fixed. The percentage is
    // captured by value because the function is kept after this constructor returns.
    app.Scaling() = HiRes(
        [percent](const QString& key, double& value) {
          if (key != "scaleHiRes") return false;
          value = percent;
          return true;
        },
        [] {
          HiRes::Metrics m;
          m.screenHeight = 2000;
          m.referenceFontHeight = 10;
          return m;
        });
  }
  ~ScalingScope() { app.Scaling() = saved; }

 private:
  Application& app;
  HiRes saved;
};

// Builds the expected HTML. One arg() call fills both %1 places, and the body goes in last so that
// a percent sign with a digit inside it is not taken for a place marker. The defaults 10 and 12
// are the sizes at 100 percent; the tip text test uses them without a ScalingScope and so relies
// on the application's own scaling giving the same.
QString Wrapped(const QString& body, int margin = 10, int font = 12) {
  return QString("<div style='margin-left:%1px;margin-top:0px; margin-right:%1px; "
                 "margin-bottom:0px;font-size:%2px;'><br>%3<br></div>")
      .arg(margin)
      .arg(font)
      .arg(body);
}
}  // namespace

class TestAppTimer : public QObject {
  Q_OBJECT

 private slots:
  // ---- the tick ----

  // Every tick steps the animations, delivers what is due, runs the game's
  // step, the steppers last registered first, then the tooltip.
  void tickRunsItsStepsInOrder_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("terminating");
    QTest::addColumn<bool>("ownThread");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<int>("gameSteps");
    QTest::newRow("all steps") << false << false << false
                               << QStringList{"animation", "posted", "second", "first", "tip"} << 1;
    // A held dispatch keeps back only the posted event; the game and the steppers still get their
    // step.
    QTest::newRow("dispatch held") << true << false << false
                                   << QStringList{"animation", "second", "first", "tip"} << 1;
    QTest::newRow("animations on their own thread")
        << false << false << true << QStringList{"posted", "second", "first", "tip"} << 1;
    // While terminating, the animation is still stepped but everything after it is left out, the
    // game's step included.
    QTest::newRow("terminating") << false << true << false << QStringList{"animation"} << 0;
  }
  void tickRunsItsStepsInOrder() {
    QFETCH(bool, held);
    QFETCH(bool, terminating);
    QFETCH(bool, ownThread);
    QFETCH(QStringList, heard);
    QFETCH(int, gameSteps);
    queuetest::ManualClock clock;
    FreshTimer fresh;
    TestApp& app = fresh.App();
    QStringList log;
    tickLog = &log;
    Application::SetAnimationStepper(&LogAnimationStep);
    int driver = 0;
    // The address of a plain int serves as the driver, which works only because LogAnimationStep
    // never looks at it.
    app.SetAnimations(reinterpret_cast<AnimationDriver*>(&driver));
    app.SetAnimationsOnOwnThread(ownThread);
    ProbeObject receiver;
    // The game's step writes nothing to the log, so its place is found by its counter: 0 when the
    // posted event arrives and 1 when the steppers run puts it between them. -1 means the callback
    // never ran.
    int gameStepsBeforePosted = -1;
    receiver.onEvent = [&](Evn&) {
      log << "posted";
      gameStepsBeforePosted = app.gameSteps;
      return 1L;
    };
    PostEvn(new EvnCommand(IdNum(31)), &receiver);
    Stepper first("first"), second("second");
    int gameStepsBeforeSteppers = -1;
    first.onStep = [&] { gameStepsBeforeSteppers = app.gameSteps; };
    TipControl control;
    // With "-" no tip comes up, but the control still records that it was asked.
    control.answer = String("-");
    app.UpdateHover(Over(&control, 5));
    // Moves the clock well past the start of the hover, so that the tip is due at the next tick.
    clock.AddMs(5000);
    if (held) app.LockDispatch();
    if (terminating) app.SetTerminating(true);
    Tick(app);
    // The control does not write to the log itself; its record of being asked is turned into an
    // entry here, after the tick.
    if (!control.asked.isEmpty()) log << "tip";
    QCOMPARE(log, heard);
    QCOMPARE(app.gameSteps, gameSteps);
    if (log.contains("posted")) QCOMPARE(gameStepsBeforePosted, 0);
    if (log.contains("first")) QCOMPARE(gameStepsBeforeSteppers, 1);
    // Held and terminating ticks leave the command queued for the local receiver. Both states are
    // lifted before the queue is emptied, while receiver and log still exist.
    app.SetTerminating(false);
    while (app.DispatchLock() > 0) app.UnlockDispatch();
    DispatchPosted(&app, true);
  }

  // ---- tip texts ----

  // The target's answer is the tip; "-" means none; without an answer the
  // id's text of kind 'H' is used.
  void tipTextAsksTheTarget_data() {
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("helpText");
    QTest::addColumn<QString>("tip");
    QTest::newRow("answer") << true << "Answer" << "Help" << "Answer";
    QTest::newRow("no tip") << true << "-" << "Help" << "";
    QTest::newRow("help text of the id") << true << "" << "Help" << "Help";
    QTest::newRow("nothing at all") << true << "" << "" << "";
    // Without a target there is no tip at all, even though the id has a help text.
    QTest::newRow("no target") << false << "Answer" << "Help" << "";
  }
  void tipTextAsksTheTarget() {
    QFETCH(bool, withTarget);
    QFETCH(QString, answer);
    QFETCH(QString, helpText);
    QFETCH(QString, tip);
    FreshTimer fresh;
    TestApp& app = fresh.App();
    auto* texts = new Translator;
    if (!helpText.isEmpty()) texts->Add(helpText, Translator::MakeId('H', 42));
    // The same id also has a plain text. It must never appear as a tip, which the row with neither
    // answer nor help text shows.
    texts->Add("Main text", 42);
    app.SetTranslator(texts);
    TipControl control;
    control.answer = answer;
    HoverParms hover = Over(&control, 42);
    if (!withTarget) hover.target = nullptr;
    QCOMPARE(QString(app.TipText(hover)), tip.isEmpty() ? QString() : Wrapped(tip));
    QCOMPARE(control.asked.size(), withTarget ? 1 : 0);
  }

  // Short lines keep their words together; line breaks become <br/>; the
  // text is set in a div unless it has one.
  void helpHtmlKeepsShortLinesTogether_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("empty") << "" << "";
    // The space after "it." stays an ordinary one, so the line may still break after a sentence.
    QTest::newRow("two lines") << "Open it. Now\nSecond line"
                               << Wrapped("Open&nbsp;it. Now<br/>Second&nbsp;line");
    // A div anywhere in the text is enough to leave out the wrapper, even if it covers only the
    // first line.
    QTest::newRow("own div") << "<div>a b</div>\nc" << "<div>a&nbsp;b</div><br/>c";
    // Of the 14 spaces in this 70-character line the first nine, at positions 4 to 44, are made
    // non-breaking and the last five stay. In the 55-character line below, all eleven change, up
    // to position 54, so the length of the line matters and not just the position.
    QTest::newRow("line of 70") << QString("word ").repeated(14)
                                << Wrapped(QString("word&nbsp;").repeated(9) + QString("word ").repeated(5));
    QTest::newRow("line of 55") << QString("word ").repeated(11)
                                << Wrapped(QString("word&nbsp;").repeated(11));
    // Each line is judged by itself: the short one is kept together although the one before it was
    // too long.
    QTest::newRow("long line, then a short one")
        << QString("word ").repeated(14) + "\na b"
        << Wrapped(QString("word&nbsp;").repeated(9) + QString("word ").repeated(5) + "<br/>a&nbsp;b");
    QTest::newRow("leading space") << " a" << Wrapped(" a");
  }
  void helpHtmlKeepsShortLinesTogether() {
    QFETCH(QString, text);
    QFETCH(QString, html);
    FreshTimer fresh;
    ScalingScope scaling(fresh.App(), 100);
    QCOMPARE(QString(fresh.App().HelpHtml(text)), html);
  }

  // Margins and font size grow with the display scaling, the font faster.
  void helpHtmlFollowsTheScaling_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("font");
    QTest::newRow("factor 1") << 100 << 10 << 12;
    // The margin doubles from 10 to 20 while the font triples from 12 to 36. At factor 1.5 the
    // font is 23, where plain proportion would give 18.
    QTest::newRow("factor 2") << 200 << 20 << 36;
    QTest::newRow("factor 1.5") << 150 << 15 << 23;
  }
  void helpHtmlFollowsTheScaling() {
    QFETCH(int, percent);
    QFETCH(int, margin);
    QFETCH(int, font);
    FreshTimer fresh;
    ScalingScope scaling(fresh.App(), percent);
    QCOMPARE(QString(fresh.App().HelpHtml("x")), Wrapped("x", margin, font));
  }

  // ---- help topics ----

  // The last topic pushed is the one help opens until it is popped.
  void helpTopicsStack() {
    FreshTimer fresh;
    TestApp& app = fresh.App();
    QCOMPARE(QString(app.HelpTopic()), QString());
    app.PushHelpTopic("multispuz");
    app.PushHelpTopic("miniimage");
    QCOMPARE(QString(app.HelpTopic()), QString("miniimage"));
    app.PopHelpTopic();
    QCOMPARE(QString(app.HelpTopic()), QString("multispuz"));
    app.PopHelpTopic();
    // One pop more than there were pushes: popping an empty stack must do no harm and leave the
    // topic empty.
    app.PopHelpTopic();
    QCOMPARE(QString(app.HelpTopic()), QString());
  }

  // ---- windows ----

  // While the application is inactive its visible stay-on-top windows and
  // their caption labels are hidden; reactivation brings back exactly those.
  void stayOnTopWindowsHideWhileInactive() {
    FreshTimer fresh;
    TestApp& app = fresh.App();
    TipControl shown(1), hidden(2), labelled(3);
    TipControl captionLabel(4);
    // The label is tied to its window only through this field and is not in the stay-on-top list
    // itself, so it can only be hidden and shown along with that window.
    labelled.Prms()->captionLabel = &captionLabel;
    shown.show();
    labelled.show();
    captionLabel.show();
    app.StaysOnTop().Add(&shown);
    app.StaysOnTop().Add(&hidden);
    app.StaysOnTop().Add(&labelled);

    app.ShowStayOnTopWindows(false);
    QVERIFY(!shown.isVisible() && !hidden.isVisible() && !labelled.isVisible());
    QVERIFY(!captionLabel.isVisible());
    // Counts "shown" and "labelled"; the window that was never visible is not remembered, nor is
    // the label counted.
    QCOMPARE(app.HiddenStaysOnTop().Count(), 2);
    app.ShowStayOnTopWindows(false);  // nothing visible is left to hide
    // A second deactivation must not overwrite the remembered windows, or reactivation would have
    // nothing to bring back.
    QCOMPARE(app.HiddenStaysOnTop().Count(), 2);

    app.ShowStayOnTopWindows(true);
    QVERIFY(shown.isVisible() && labelled.isVisible() && captionLabel.isVisible());
    QVERIFY(!hidden.isVisible());
    QCOMPARE(app.HiddenStaysOnTop().Count(), 0);
  }

  // The framework widget at a screen point, and the window there or around
  // the widget there.
  void widgetsAreFoundAtScreenPoints() {
    FreshTimer fresh;
    Window window(IdNum(0), nullptr, WPrms());
    window.setGeometry(100, 100, 200, 100);
    // A plain Qt widget inside the window and another inside that one give points at zero, one and
    // two levels below the window.
    QWidget plain(&window);
    plain.setGeometry(0, 0, 50, 50);
    QWidget inner(&plain);
    inner.setGeometry(0, 0, 20, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Takes the position from the shown window, as the window system may have placed it elsewhere
    // than asked.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QCOMPARE(Application::WidgetAt(PointF(origin + QPoint(150, 70))), static_cast<AWidget*>(&window));
    // The point hits the plain widget, which is not a framework widget, so WidgetAt answers null;
    // WindowAt below still finds the window, as it is the direct parent.
    QCOMPARE(Application::WidgetAt(PointF(origin + QPoint(30, 30))), static_cast<AWidget*>(nullptr));
    QCOMPARE(Application::WindowAt(Point(origin + QPoint(150, 70))), &window);
    QCOMPARE(Application::WindowAt(Point(origin + QPoint(30, 30))), &window);
    // Here the innermost widget is hit. Its parent is the plain widget and not a window, and the
    // search goes no further up.
    QCOMPARE(Application::WindowAt(Point(origin + QPoint(5, 5))), static_cast<Window*>(nullptr));
    QCOMPARE(Application::WindowAt(Point(origin + QPoint(-50, -50))), static_cast<Window*>(nullptr));
  }

  // A file dialog starts in the start folder, or in the folder of the start
  // file; cancelling answers nothing.
  void fileDialogsStartInTheStartFolder_data() {
    QTest::addColumn<bool>("folderDialog");
    QTest::addColumn<bool>("startAtFile");
    QTest::newRow("folder") << true << false;
    QTest::newRow("file from its folder") << false << false;
    QTest::newRow("file from a file") << false << true;
  }
  void fileDialogsStartInTheStartFolder() {
#if defined(ZE4_TELL_TSAN)
    // The dialog's file-system model hands its findings over from a thread
    // of Qt's, through Qt's locks, which ThreadSanitizer cannot see.
    QSKIP("Qt's file-system model thread is not instrumented");
#endif
    QFETCH(bool, folderDialog);
    QFETCH(bool, startAtFile);
    FreshTimer fresh;
    QTemporaryDir temp;
    QDir(temp.path()).mkdir("sub");
    const QString folder = QDir(temp.path()).filePath("sub");
    const QString file = QDir(folder).filePath("a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    QString seen;
    // Must be set up before the dialog opens, because the call below blocks until it closes. The
    // timer fires inside the dialog's own event loop, notes the folder and then cancels.
    QTimer::singleShot(0, [&seen] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        seen = dialog->directory().absolutePath();
        dialog->reject();
      }
    });
    const String chosen =
        folderDialog ? Application::ChooseFolder(Dir(folder), nullptr, String("Pick"))
                     : Application::ChooseFile(FileInfo(startAtFile ? file : folder), nullptr,
                                               String("Pick"), String("Texts (*.txt)"));
    QCOMPARE(QString(chosen), QString());
    // The canonical path is expected because the temporary folder may be reached through a
    // symbolic link.
    QCOMPARE(seen, QFileInfo(folder).canonicalFilePath());
  }
};

ZE4_TEST(TestAppTimer)
#include "test_ApplicationTimer.moc"

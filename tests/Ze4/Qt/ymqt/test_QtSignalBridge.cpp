#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "Ze4/win/window/Modal.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::Control;
using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {
// Signals of the kinds no widget here emits on demand.
class Emitter : public QObject {
  Q_OBJECT
 signals:
  void changed();
  void turned(Qt::ScreenOrientation orientation);
  void flag(bool on);
};

// Notes the screen turns broadcast to every object.
class OrientationProbe : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind == EvnOrientation::evnKind) seen.append(static_cast<EvnOrientation&>(event));
    return 0;
  }
  QVector<SpatialParms> seen;
};

// Notes the folder changes that reach it.
class WatchProbe : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind == EvnDirectoryChanged::evnKind) paths << static_cast<EvnDirectoryChanged&>(event).path;
    return 0;
  }
  QStringList paths;
};

enum ChangeCase { EditText, CheckState, ButtonToggle, SliderValue, TextEditText };
}  // namespace

class TestQtSignalBridge : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  void valueChangeReportsOnceWithItsPair_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("edit text") << int(EditText);
    QTest::newRow("check box state") << int(CheckState);
    QTest::newRow("button toggled") << int(ButtonToggle);
    QTest::newRow("slider value") << int(SliderValue);
    QTest::newRow("text edit text") << int(TextEditText);
  }

  // A control's value signal becomes one EvnCtlChanged for the window, sent
  // while the control's pair is on the changing list; a change made while
  // notifications are held back reports nothing.
  void valueChangeReportsOnceWithItsPair() {
    QFETCH(int, which);
    RecordingWindow window;
    QWidget* widget = nullptr;
    AWidget* control = nullptr;
    std::function<void(int)> change;
    SignalDealer* dealer = &window.dealer;
    switch (which) {
      case EditText: {
        auto* edit = new Control<QLineEdit>(IdNum(71), &window, AWidget::KindEdit);
        connect(edit, &QLineEdit::textChanged, dealer, qOverload<QString>(&SignalDealer::ctlChanged));
        change = [edit](int n) { edit->setText(QString::number(n)); };
        widget = edit;
        control = edit;
        break;
      }
      case CheckState: {
        auto* box = new Control<QCheckBox>(IdNum(71), &window, AWidget::KindCheckBox);
        connect(box, &QCheckBox::stateChanged, dealer, &SignalDealer::stateChanged);
        change = [box](int n) { box->setChecked(n % 2 == 1); };
        widget = box;
        control = box;
        break;
      }
      case ButtonToggle: {
        auto* button = new Control<QPushButton>(IdNum(71), &window, AWidget::KindButton);
        button->setCheckable(true);
        connect(button, &QPushButton::toggled, dealer, &SignalDealer::toggled);
        change = [button](int n) { button->setChecked(n % 2 == 1); };
        widget = button;
        control = button;
        break;
      }
      case SliderValue: {
        auto* slider = new Control<QSlider>(IdNum(71), &window, AWidget::KindSlider);
        connect(slider, &QSlider::valueChanged, dealer, qOverload<int>(&SignalDealer::ctlChanged));
        change = [slider](int n) { slider->setValue(n * 10); };
        widget = slider;
        control = slider;
        break;
      }
      case TextEditText: {
        auto* text = new Control<QTextEdit>(IdNum(71), &window, AWidget::KindTextEdit);
        connect(text, &QTextEdit::textChanged, dealer, qOverload<>(&SignalDealer::ctlChanged));
        change = [text](int n) { text->setPlainText(QString::number(n)); };
        widget = text;
        control = text;
        break;
      }
    }
    QVERIFY(widget);
    change(1);
    QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].control, static_cast<Object*>(control));
    QCOMPARE(changes[0].id, IdNum(71));
    QVERIFY(changes[0].changing);
    QCOMPARE(ChangingControls::Count(), 0);

    {
      Incrementer held(&CtlNotifySuppress);
      change(2);
    }
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 1);
  }

  // The pair names the window that is the control's Qt parent, so a handler
  // can tell the reporting control from the others of the window.
  void changingPairNamesOnlyTheReportingControl() {
    RecordingWindow window;
    auto* first = new Control<QLineEdit>(IdNum(81), &window, AWidget::KindEdit);
    new Control<QLineEdit>(IdNum(82), &window, AWidget::KindEdit);
    connect(first, &QLineEdit::textChanged, &window.dealer, qOverload<QString>(&SignalDealer::ctlChanged));
    bool firstChanging = false;
    bool secondChanging = true;
    window.onEvent = [&](Evn& event) -> long {
      if (event.kind != EvnCtlChanged::evnKind) return 0;
      firstChanging = ChangingControls::Contains(&window, IdNum(81));
      secondChanging = ChangingControls::Contains(&window, IdNum(82));
      return 1;
    };
    first->setText("x");
    QVERIFY(firstChanging);
    QVERIFY(!secondChanging);
    QCOMPARE(QtSignalBridge::WindowOfControl(first), static_cast<AWindow*>(&window));
  }

  // A change from a Qt widget that carries no framework part names no
  // control, so nothing is reported.
  void plainQtWidgetChangeReportsNothing() {
    RecordingWindow window;
    auto* edit = new QLineEdit(&window);
    connect(edit, &QLineEdit::textChanged, &window.dealer, qOverload<QString>(&SignalDealer::ctlChanged));
    edit->setText("x");
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 0);
  }

  // A list's activated signal is no value change of the list; other
  // controls that connect it report it.
  void activatedReportsOnlyForNonLists() {
    RecordingWindow window;
    auto* list = new Control<QListView>(IdNum(91), &window, AWidget::KindListBox);
    auto* other = new Control<QListView>(IdNum(92), &window, AWidget::KindComboBox);
    for (QListView* view : {static_cast<QListView*>(list), static_cast<QListView*>(other)})
      connect(view, &QListView::activated, &window.dealer, qOverload<const QModelIndex>(&SignalDealer::ctlChanged));
    emit list->activated(QModelIndex());
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 0);
    emit other->activated(QModelIndex());
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 1);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind)[0].id, IdNum(92));
  }

  void buttonClickSendsCommand_data() {
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("param");
    QTest::newRow("plain click") << false << false << 0 << qint64(0);
    QTest::newRow("checked by the click") << true << false << 0 << qint64(1);
    QTest::newRow("the record's action code") << true << true << 77 << qint64(77);
    QTest::newRow("action code zero-extended") << false << true << -1 << qint64(0xffffffffLL);
  }

  // A click is an EvnCommand with the button's id from a control, carrying
  // the checked state or the code of the button's record; its toggle is
  // also reported as a change.
  void buttonClickSendsCommand() {
    QFETCH(bool, checkable);
    QFETCH(bool, withCode);
    QFETCH(int, code);
    QFETCH(qint64, param);
    RecordingWindow window;
    WPrms prms;
    if (withCode) prms.SetStyle(code);
    auto* button = new Control<QPushButton>(IdNum(130), &window, AWidget::KindButton, prms);
    button->setCheckable(checkable);
    connect(button, &QPushButton::clicked, &window.dealer, &SignalDealer::command);
    connect(button, &QPushButton::toggled, &window.dealer, &SignalDealer::toggled);
    button->click();
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id, IdNum(130));
    QCOMPARE(commands[0].origin, 1);
    QCOMPARE(commands[0].param, param);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), checkable ? 1 : 0);
  }

  // A command from no control and no action carries id 0 and origin 0.
  void commandFromOtherSenderHasNoId() {
    RecordingWindow window;
    auto* plain = new QPushButton(&window);
    connect(plain, &QPushButton::clicked, &window.dealer, &SignalDealer::command);
    plain->setCheckable(true);
    plain->click();
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id, IdNum(0));
    QCOMPARE(commands[0].origin, 0);
    QCOMPARE(commands[0].param, qint64(1));
  }

  void actionTriggerSendsCommand_data() {
    QTest::addColumn<bool>("framework");
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<qint64>("param");
    QTest::newRow("Qt action, checked") << false << false << qint64(1);
    QTest::newRow("framework action") << true << false << qint64(1);
    QTest::newRow("framework action with its code") << true << true << qint64(9);
  }

  // An action's command id is its data; origin 2.
  void actionTriggerSendsCommand() {
    QFETCH(bool, framework);
    QFETCH(bool, withCode);
    QFETCH(qint64, param);
    RecordingWindow window;
    WPrms prms;
    if (withCode) prms.SetStyle(9);
    QAction* action = framework ? new Action(IdNum(301), prms, &window, &window) : new QAction(&window);
    if (!framework) action->setData(301);
    action->setCheckable(true);
    connect(action, &QAction::triggered, &window.dealer, &SignalDealer::command);
    action->trigger();
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id, IdNum(301));
    QCOMPARE(commands[0].origin, 2);
    QCOMPARE(commands[0].param, param);
  }

  // An entry with the post flag delivers its command after the slot has
  // returned, through the queue.
  void postingActionDeliversThroughTheQueue() {
    RecordingWindow window;
    auto* action = new Action(IdNum(302), WPrms(), &window, &window);
    action->SetPosts(true);
    connect(action, &QAction::triggered, &window.dealer, &SignalDealer::command);
    action->trigger();
    QCOMPARE(window.Of(EvnCommand::evnKind).size(), 0);
    DispatchPosted(Application::Get(), true);
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id, IdNum(302));
  }

  // A clicked link is a command with the label's id, parameter 1 and the
  // link as its text.
  void linkBecomesCommandWithText() {
    RecordingWindow window;
    auto* label = new Control<QLabel>(IdNum(140), &window, AWidget::KindLabel);
    connect(label, &QLabel::linkActivated, &window.dealer, &SignalDealer::linkActivated);
    emit label->linkActivated("help:topic");
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id, IdNum(140));
    QCOMPARE(commands[0].param, qint64(1));
    QCOMPARE(commands[0].origin, 1);
    QCOMPARE(QString(commands[0].text), QString("help:topic"));
  }

  void pressAndReleaseReachTheWindow_data() {
    QTest::addColumn<bool>("handled");
    QTest::newRow("release not handled: repainted") << false;
    QTest::newRow("release handled: left alone") << true;
  }

  // Press and release arrive as EvnCtl 5 and 6, also while notifications
  // are held back; the pressed bit follows; a release nobody took repaints
  // the button.
  void pressAndReleaseReachTheWindow() {
    QFETCH(bool, handled);
    RecordingWindow window;
    auto* button = new Control<QPushButton>(IdNum(150), &window, AWidget::KindButton);
    button->resize(40, 20);
    connect(button, &QPushButton::pressed, &window.dealer, &SignalDealer::pressed);
    connect(button, &QPushButton::released, &window.dealer, &SignalDealer::released);
    bool pressedBit = false;
    window.onEvent = [&](Evn& event) -> long {
      if (event.kind != EvnCtl::evnKind) return 0;
      pressedBit = (button->ControlState() & AWidget::kPressed) != 0;
      return handled ? 1 : 0;
    };
    window.show();
    Incrementer held(&CtlNotifySuppress);
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(pressedBit);
    const int repaintsBefore = button->repaints;
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!pressedBit);
    const QVector<Seen> ctl = window.Of(EvnCtl::evnKind);
    QCOMPARE(ctl.size(), 2);
    QCOMPARE(ctl[0].origin, int(EvnCtl::ButtonPressed));
    QCOMPARE(ctl[1].origin, int(EvnCtl::ButtonReleased));
    QCOMPARE(ctl[1].id, IdNum(150));
    QCOMPARE(button->repaints - repaintsBefore, handled ? 0 : 1);
  }

  // The text cursor's moves are reported whether or not notifications are
  // held back.
  void textCursorMoveIsNeverHeldBack() {
    RecordingWindow window;
    auto* text = new Control<QTextEdit>(IdNum(160), &window, AWidget::KindTextEdit);
    connect(text, &QTextEdit::cursorPositionChanged, &window.dealer, &SignalDealer::cursorPositionChanged);
    {
      Incrementer held(&CtlNotifySuppress);
      text->setPlainText("abc");
    }
    const QVector<Seen> ctl = window.Of(EvnCtl::evnKind);
    QVERIFY(!ctl.isEmpty());
    QCOMPARE(ctl.last().origin, int(EvnCtl::TextCursorMoved));
    QCOMPARE(ctl.last().id, IdNum(160));
  }

  // A hovered framework menu entry becomes the application's hover; a plain
  // Qt action is ignored.
  void menuHoverFollowsFrameworkEntries() {
    testapp::FreshApp fresh;
    RecordingWindow window;
    QMenu menu;
    connect(&menu, &QMenu::hovered, &window.dealer, &SignalDealer::hovered);
    auto* entry = new Action(IdNum(310), WPrms(), &menu, &window);
    auto* plain = new QAction("plain", &menu);
    menu.addAction(entry);
    menu.addAction(plain);
    emit menu.hovered(entry);
    QCOMPARE(fresh.App().Tips().Hover().id, IdNum(310));
    emit menu.hovered(plain);
    QCOMPARE(fresh.App().Tips().Hover().id, IdNum(310));
  }

  // A watcher's change goes to the watcher's owner unless the watcher is
  // silenced; a change from a plain Qt watcher is not reported.
  void folderChangeReachesTheWatchersOwner() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Object bridgeEnd;
    WatchProbe heard, silenced, plainOwner;
    FsWatcher watcher(&heard, String(folder.path()), false);
    FsWatcher quiet(&silenced, String(folder.path()), false);
    quiet.SetSilence(1);
    QFileSystemWatcher plain({folder.path()});
    // The watchers report only through the bridge here.
    disconnect(&watcher, nullptr, &heard.dealer, nullptr);
    disconnect(&quiet, nullptr, &silenced.dealer, nullptr);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, &bridgeEnd.dealer, &SignalDealer::directoryChanged);
    connect(&quiet, &QFileSystemWatcher::directoryChanged, &bridgeEnd.dealer, &SignalDealer::directoryChanged);
    connect(&plain, &QFileSystemWatcher::directoryChanged, &plainOwner.dealer, &SignalDealer::directoryChanged);
    // Each spy is connected after the bridge: once it has seen the signal,
    // the bridge has had it too.
    QSignalSpy quietSignals(&quiet, &QFileSystemWatcher::directoryChanged);
    QSignalSpy plainSignals(&plain, &QFileSystemWatcher::directoryChanged);
    QFile file(folder.filePath("new.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTRY_COMPARE(heard.paths.size(), 1);
    QCOMPARE(heard.paths[0], folder.path());
    QTRY_VERIFY(quietSignals.count() > 0 && plainSignals.count() > 0);
    QCOMPARE(silenced.paths.size(), 0);
    QCOMPARE(plainOwner.paths.size(), 0);
  }

  // A timer connected to the owner's dealer reaches the owner as an
  // EvnTimer without a Qt timer id.
  void timerTimeoutBecomesEvnTimer() {
    RecordingWindow window;
    int timerId = -1;
    window.onEvent = [&](Evn& event) -> long {
      if (event.kind == EvnTimer::evnKind) timerId = static_cast<EvnTimer&>(event).timerId;
      return 0;
    };
    auto* timer = new QTimer(&window.dealer);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, &window.dealer, &SignalDealer::timeout);
    timer->start(0);
    QTRY_COMPARE(timerId, 0);
  }

  // A clipboard change while the started game is in the background is only
  // counted by the application.
  void clipboardChangeGoesToTheApplication() {
    testapp::FreshApp fresh;
    const bool started = Application::IsGameStarted();
    Application::SetGameStarted(true);
    Object owner;
    Emitter clipboard;
    connect(&clipboard, &Emitter::changed, &owner.dealer, &SignalDealer::clipboardChanged);
    emit clipboard.changed();
    QCOMPARE(fresh.App().UnannouncedClipboardChanges(), 1);
    Application::SetGameStarted(started);
  }

  void orientationIsBroadcast_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("inverted");
    QTest::newRow("primary") << int(Qt::PrimaryOrientation) << false << false << false;
    QTest::newRow("portrait") << int(Qt::PortraitOrientation) << false << true << false;
    QTest::newRow("landscape") << int(Qt::LandscapeOrientation) << true << false << false;
    QTest::newRow("inverted portrait") << int(Qt::InvertedPortraitOrientation) << false << true << true;
    QTest::newRow("inverted landscape") << int(Qt::InvertedLandscapeOrientation) << true << false << true;
  }

  // A turn of the screen reaches every object with its way up.
  void orientationIsBroadcast() {
    QFETCH(int, orientation);
    QFETCH(bool, landscape);
    QFETCH(bool, portrait);
    QFETCH(bool, inverted);
    Object owner;
    OrientationProbe first, second;
    Emitter screen;
    connect(&screen, &Emitter::turned, &owner.dealer, &SignalDealer::orientationChanged);
    emit screen.turned(Qt::ScreenOrientation(orientation));
    for (OrientationProbe* probe : {&first, &second}) {
      QCOMPARE(probe->seen.size(), 1);
      QCOMPARE(probe->seen[0].Has(SpatialParms::Landscape), landscape);
      QCOMPARE(probe->seen[0].Has(SpatialParms::Portrait), portrait);
      QCOMPARE(probe->seen[0].Has(SpatialParms::Inverted), inverted);
    }
  }

  void anchorReachesTheOwner() {
    RecordingWindow window;
    QUrl clicked;
    window.onEvent = [&](Evn& event) -> long {
      if (event.kind == EvnAnchorClicked::evnKind) clicked = static_cast<EvnAnchorClicked&>(event).url;
      return 0;
    };
    auto* browser = new QTextBrowser(&window);
    connect(browser, &QTextBrowser::anchorClicked, &window.dealer, &SignalDealer::anchorClicked);
    emit browser->anchorClicked(QUrl("topic:start"));
    QCOMPARE(clicked, QUrl("topic:start"));
  }

  void colourChooserReportsEveryTry_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted: the colour") << true;
    QTest::newRow("cancelled: an invalid colour") << false;
  }

  // Every colour tried while the chooser is open reaches its window; the
  // choice is the dialog's colour when accepted, else an invalid colour.
  void colourChooserReportsEveryTry() {
    QFETCH(bool, accept);
    RecordingWindow window;
    QVector<QColor> tried;
    window.onEvent = [&](Evn& event) -> long {
      if (event.kind == EvnColorChanged::evnKind) tried << static_cast<EvnColorChanged&>(event).colour;
      return 0;
    };
    ColorDialog dialog(&window);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &dialog, [&] {
      dialog.setCurrentColor(QColor(200, 10, 10));
      dialog.setCurrentColor(QColor(10, 200, 10));
      if (accept)
        dialog.accept();
      else
        dialog.reject();
    });
    const Color chosen = ChooseColor(dialog, Color(1, 2, 3));
    QCOMPARE(tried, QVector<QColor>({QColor(200, 10, 10), QColor(10, 200, 10)}));
    if (accept)
      QCOMPARE(QColor(chosen), QColor(10, 200, 10));
    else
      QVERIFY(!chosen.isValid());
  }

  // A colour change from a dialog that is no framework colour dialog names
  // no window to report to.
  void colourFromPlainDialogIsIgnored() {
    RecordingWindow window;
    QColorDialog plain;
    connect(&plain, &QColorDialog::currentColorChanged, &window.dealer, &SignalDealer::colorChanged);
    plain.setCurrentColor(QColor(1, 2, 3));
    QCOMPARE(window.Of(EvnColorChanged::evnKind).size(), 0);
  }

  // The button of a modal window closes the window from its own click: the
  // result is written, the modal call returns, and the window is deleted
  // only later, between two event deliveries; the sanitizers watch the rest.
  void buttonClickClosesItsModalWindow() {
    int result = 0;
    auto* window = new RecordingWindow;
    window->SetResultPointer(&result);
    auto* button = new Control<QPushButton>(IdNum(167), window, AWidget::KindButton);
    connect(button, &QPushButton::clicked, &window->dealer, &SignalDealer::command);
    window->onEvent = [window](Evn& event) -> long {
      if (event.kind != EvnCommand::evnKind) return 0;
      window->CloseWithResult(IdNum(5));
      return 1;
    };
    QPointer<QWidget> alive(window);
    bool aliveAfterClick = false;
    QTimer::singleShot(0, button, [&] {
      QTest::mouseClick(button, Qt::LeftButton);
      aliveAfterClick = !alive.isNull() && !alive->isVisible();
    });
    QCOMPARE(window->ShowModal(WPrms()), 0);
    QCOMPARE(result, 5);
    QVERIFY(aliveAfterClick);
    DeletePendingObjects();
    QVERIFY(!alive);
  }
};

ZE4_TEST(TestQtSignalBridge)
#include "test_QtSignalBridge.moc"

// The scores window over the mini score: its slide and fade, the pause of
// the game's clock while it is open, the sends and the page they open, the
// opt-outs that disable the sends, the alias box and its settings, the
// tooltip of the score chooser and the developers' box; and a send that
// waits, during which the window's commands do nothing.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/WebUrl.h"
#include "board/animation/AnimationDriver.h"
#include "board/windows/MiniScore.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/net/GameTestKit.h"
#include "windows/options/WOptsScore.h"

using dialogtest::Click;
using dialogtest::IsEnabled;

namespace {

constexpr int kScreenOk = WOptsScore::kOk;

// The open scores window, once the events posted to it have arrived (the
// tests' application leaves them waiting until asked).
// Runs the action once the step that asks for it has returned, so that a box
// the action opens meets the next step: the driver's timer does not fire
// again while one of its steps runs.
void Later(std::function<void()> action) {
  QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

WOptsScore* OpenScores() {
  DispatchPosted(Application::Get(), true);
  return dialogtest::Open<WOptsScore>();
}

// The user settings in a file of the test's own, put back afterwards.
class SettingsFiles {
 public:
  SettingsFiles() {
    Application* app = Application::Get();
    user.reset(new Settings(dir.filePath("user.ini"), true));
    common.reset(new Settings(dir.filePath("common.ini"), true));
    std::swap(user, app->UserSettingsSlot());
    std::swap(common, app->CommonSettingsSlot());
  }
  ~SettingsFiles() {
    Application* app = Application::Get();
    std::swap(user, app->UserSettingsSlot());
    std::swap(common, app->CommonSettingsSlot());
  }
  QSettings& Common() { return *Application::Get()->CommonSettings(); }
  // What the file on disk holds: read through a copy, since settings
  // objects of one process share what they hold of a file.
  QVariant OnDisk(const QString& key) {
    const QString copy = dir.filePath(QStringLiteral("disk%1.ini").arg(++copies));
    QFile::copy(dir.filePath("user.ini"), copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
  }

 private:
  QTemporaryDir dir;
  std::unique_ptr<Settings> user;
  std::unique_ptr<Settings> common;
  int copies = 0;
};

// A game in play with its score and its mini score, the user's options
// back at their defaults; the options the test changes go back after it.
class Scene {
 public:
  Scene() {
    desktest::Shared()->Refresh();
    Puzzle::SetCurrent(&puzzle);
    puzzle.score.SetPuzzle(&puzzle);
    puzzle.score.Start(&puzzle);
    User().pauseWhenInactive.SetValue(Value(0));
    User().rankingOptoutAll.SetValue(Value(0));
    User().kwcloudOptout.SetValue(Value(0));
    KwApp::Get()->Accounts().SetAlias(String("anna"));
    panel = std::make_unique<WMiniScore>(nullptr, &puzzle.score);
    panel->setGeometry(500, 600, 200, 40);
    panel->show();
    // The program is active, as when the player clicks the panel: the
    // activation the first window brings is not the window's to count.
    QApplication::setActiveWindow(panel.get());
    QApplication::processEvents();
    DispatchPosted(Application::Get(), true);
  }
  ~Scene() {
    panel.reset();
    AnimationDriver::Shutdown();
    queuetest::DrainQueue();
    Puzzle::SetCurrent(nullptr);
    KwApp::developerMarker = kept;
  }
  static UserOptions& User() { return KwApp::Get()->User(); }

  // Opens the window, runs the steps inside it and closes it with OK when
  // they leave it open.
  void Run(boxtest::Steps steps) {
    steps << [] {
      if (WOptsScore* window = OpenScores()) Click(*window, kScreenOk);
    };
    boxtest::LoopDriver driver(steps);
    Open();
  }
  // Opens the window; returns once it has closed.
  void Open() { new WOptsScore(nullptr, panel.get(), &puzzle.score); }

  SettingsFiles files;
  Puzzle puzzle;
  std::unique_ptr<WMiniScore> panel;
  bool (*kept)() = KwApp::developerMarker;
};

// Asks the check on every pass of the event loop, also inside the window's
// waits and boxes, until it answers that it is done.
class Poller : public QObject {
 public:
  explicit Poller(std::function<bool()> check) : check(std::move(check)) {
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [this] {
      if (this->check()) timer.stop();
    });
    timer.start();
  }

 private:
  std::function<bool()> check;
  QTimer timer;
};

// The text of the message box that is up, which it closes; empty when none is.
QString TakeMessageBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? dialogtest::CloseMessageBox() : QString();
}

// The web service behind the game's client, on the loopback.
class Web {
 public:
  explicit Web(SettingsFiles& files) {
    files.Common().setValue("Net/queryKey", nettest::QueryKeyText());
    files.Common().setValue("Net/replyKey", nettest::ReplyKeyText());
    files.Common().setValue("Net/hostKey", nettest::HostKeyText());
    files.Common().setValue("Net/server0", QString(service.server.Address("/zero")));
    files.Common().setValue("Net/server1", QString(service.server.Address("/one")));
    service.SetItems("s1", "-si:sess-17-ap:");
    service.SetItems("sq", "-tmupd:45-To:3#40");
    gametest::SetMachineId(ByteArray("machine-17"));
    client = std::make_unique<KwCloud>(CloudParms());
  }
  ~Web() {
    client.reset();
    DispatchPosted(Application::Get());
  }
  int Count(const QString& command) const { return service.Commands().count(command); }

  nettest::SteppedClock clock;
  nettest::ServiceStandIn service;
  std::unique_ptr<KwCloud> client;
};

// The addresses the application was asked to open since the queue was last
// emptied.
QStringList OpenedAddresses() {
  QStringList addresses;
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    if (!record->event || record->event->kind != EvnGeneric::evnKind.Value()) continue;
    auto* request = static_cast<EvnGeneric*>(record->event);
    if (request->id.Get() == int(OpenWebUrlEvent)) addresses << QString(request->text);
  }
  return addresses;
}

}  // namespace

class TestWOptsScore : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // The window starts centred over the mini score, just below its top edge,
  // and slides up and fades in over 300 ms to end just above it.
  void opensSlidingUpOverTheMiniScore() {
    testclock::ClockScope clock;
    Scene scene;
    QRectF start, end, half;
    qreal halfOpacity = -1, endOpacity = -1;
    QRect endFrame;
    scene.Run({[&] {
      WOptsScore* window = OpenScores();
      RectF from;
      end = QRectF(window->OpeningRects(from));
      start = QRectF(from);
      AnimationDriver::Get()->StepAll(false);
      clock.Advance(150);
      AnimationDriver::Get()->StepAll(false);
      half = QRectF(QRect(window->MappedFrameRect()));
      halfOpacity = window->windowOpacity();
      clock.Advance(150);
      AnimationDriver::Get()->StepAll(false);
      endFrame = QRect(window->MappedFrameRect());
      endOpacity = window->windowOpacity();
    }});
    const QRect mini = QRect(scene.panel->MappedFrameRect());
    QCOMPARE(end.x() + end.width() / 2, mini.x() + mini.width() / 2.0);
    QCOMPARE(start.x(), end.x());
    QCOMPARE(start.y(), qreal(mini.y() + mini.height() - 1));
    QCOMPARE(end.y(), mini.y() - end.height());
    QVERIFY2(half.y() < start.y() && half.y() > end.y(), "halfway up after 150 ms");
    QVERIFY(halfOpacity > 0.0 && halfOpacity < 1.0);
    QCOMPARE(endFrame.topLeft(), end.topLeft().toPoint());
    QCOMPARE(endOpacity, 1.0);
  }

  // The clock of a game that is not completed stops from the end of the
  // slide, the slide counted, until the window closes, when
  // "pauseWhenInactive" is on; the pause box changes it while open.
  void pausesTheGameWhileOpen_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("tickBox");
    QTest::addColumn<int>("countedOpen");
    QTest::addColumn<bool>("pausedAtEnd");
    QTest::addColumn<int>("countedAfter");
    QTest::newRow("on, in play") << true << false << false << 1 << true << 0;
    QTest::newRow("off") << false << false << false << 0 << false << 0;
    QTest::newRow("on, completed") << true << true << false << 0 << false << 0;
    QTest::newRow("ticked while open") << false << false << true << 1 << true << 1;
  }
  void pausesTheGameWhileOpen() {
    QFETCH(bool, option);
    QFETCH(bool, completed);
    QFETCH(bool, tickBox);
    QFETCH(int, countedOpen);
    QFETCH(bool, pausedAtEnd);
    QFETCH(int, countedAfter);
    testclock::ClockScope clock;
    Scene scene;
    Scene::User().pauseWhenInactive.SetValue(Value(option ? 1 : 0));
    if (completed) scene.puzzle.state |= PuzHeader::StCompleted;
    int& counter = KwApp::Get()->PauseCount();
    const int before = counter;
    int open = -1;
    bool paused = false;
    int pauseLength = -1;
    bool stored = false;
    scene.Run({[&] {
      OpenScores();
      clock.Advance(WOptsScore::kSlideMs);
      AnimationDriver::Get()->StepAll(false);
      if (tickBox) Click(*OpenScores(), WOptsScore::kPauseBox);
      open = counter - before;
      paused = scene.puzzle.score.PauseDepth() > 0;
      if (paused) pauseLength = scene.puzzle.score.PauseLength();
      stored = Scene::User().pauseWhenInactive.GetBool();
    }});
    QCOMPARE(open, countedOpen);
    QCOMPARE(paused, pausedAtEnd);
    if (paused && !tickBox) QCOMPARE(pauseLength, int(WOptsScore::kSlideMs));
    QCOMPARE(stored, option || tickBox);
    QCOMPARE(counter - before, countedAfter);
    QCOMPARE(scene.puzzle.score.PauseDepth(), 0);
    counter = before;
  }

  // A send asks the service first and needs an alias to close the window;
  // while the player has opted out of the service nothing is sent.
  void sendsTheScore_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("optedOut");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("pagePart");
    QTest::newRow("rankings") << int(WOptsScore::kSendRankings) << false << "anna" << 0 << 1 << false << "ps=";
    QTest::newRow("my scores") << int(WOptsScore::kSendMine) << false << "anna" << 0 << 1 << false << "";
    QTest::newRow("blank alias") << int(WOptsScore::kSendRankings) << false << "  " << int(WOptsScore::kNoAlias) << 1
                                 << true << "";
    QTest::newRow("opted out") << int(WOptsScore::kSendRankings) << true << "anna" << int(WOptsScore::kOptedOut) << 0
                               << true << "";
  }
  void sendsTheScore() {
    QFETCH(int, command);
    QFETCH(bool, optedOut);
    QFETCH(QString, alias);
    QFETCH(int, message);
    QFETCH(int, sent);
    QFETCH(bool, stays);
    QFETCH(QString, pagePart);
    langtest::EnglishScope english;
    Scene scene;
    Web web(scene.files);
    Scene::User().kwcloudOptout.SetValue(Value(optedOut ? 1 : 0));
    scene.puzzle.score.Entry(ScoreRecord::Al).SetText(String(alias));
    QString shown;
    bool open = false;
    bool asked = false;
    // Sends once; after the box, notes the window still there and asks it to
    // close until it has.
    Poller poller([&] {
      const QString text = TakeMessageBox();
      if (!text.isEmpty()) {
        shown = text;
        return false;
      }
      WOptsScore* window = OpenScores();
      if (!window) return false;
      if (!asked) {
        asked = true;
        Later([command] { SendCommand(OpenScores(), IdNum(command), 0, 0); });
      } else if (!shown.isEmpty()) {
        open = true;
        Click(*window, kScreenOk);
      }
      return false;
    });
    scene.Open();
    QCOMPARE(shown, message ? QString(Tr(IdNum(message))) : QString());
    QCOMPARE(web.Count("sq"), sent);
    if (!stays) {
      QCOMPARE(open, false);
      const QStringList opened = OpenedAddresses();
      QCOMPARE(opened.size(), 1);
      QVERIFY2(opened.first().contains("jigsaw-puzzle-score-"), qPrintable(opened.first()));
      QCOMPARE(opened.first().contains("ps="), !pagePart.isEmpty());
      QCOMPARE(scene.puzzle.score.RankAll().first, 3);
    } else {
      QVERIFY(open);
      QVERIFY(OpenedAddresses().isEmpty());
    }
  }

  // While a send waits for its reply the window's commands do nothing:
  // neither a second send nor a close acts on the window the send closes.
  void ignoresCommandsWhileASendWaits() {
    Scene scene;
    Web web(scene.files);
    QPointer<WOptsScore> window;
    web.service.server.OnRequest([&](const QByteArray& target) {
      if (!target.startsWith("/one?") || !window) return;
      SendCommand(window.data(), IdNum(WOptsScore::kSendRankings), 0, 0);
      SendCommand(window.data(), IdNum(WOptsScore::kClose), 0, 0);
    });
    scene.Run({[&] {
      window = OpenScores();
      SendCommand(window.data(), IdNum(WOptsScore::kSendRankings), 0, 0);
    }});
    QCOMPARE(web.Count("sq"), 1);
    QCOMPARE(OpenedAddresses().size(), 1);
  }

  // The opt-outs disable the puzzle's own box, the send and the alias.
  void enablesByTheOptOuts_data() {
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("thisPuzzle");
    QTest::addColumn<bool>("puzzleBox");
    QTest::addColumn<bool>("sendAndAlias");
    QTest::newRow("in the rankings") << false << false << true << true;
    QTest::newRow("all out") << true << false << false << false;
    QTest::newRow("this puzzle out") << false << true << true << false;
    QTest::newRow("both out") << true << true << false << false;
  }
  void enablesByTheOptOuts() {
    QFETCH(bool, all);
    QFETCH(bool, thisPuzzle);
    QFETCH(bool, puzzleBox);
    QFETCH(bool, sendAndAlias);
    Scene scene;
    Scene::User().rankingOptoutAll.SetValue(Value(all ? 1 : 0));
    scene.puzzle.scoreOptOut = thisPuzzle;
    QList<bool> states;
    scene.Run({[&] {
      WOptsScore* window = OpenScores();
      states << IsEnabled(*window, WOptsScore::kOptOutPuzzle) << IsEnabled(*window, WOptsScore::kSendRankings)
             << IsEnabled(*window, WOptsScore::kAlias);
    }});
    QCOMPARE(states, (QList<bool>{puzzleBox, sendAndAlias, sendAndAlias}));
  }

  // Ticking this puzzle out disables the send and the alias at once and
  // marks the puzzle; ticking it back in enables them again.
  void optingThePuzzleOutDisablesTheSend() {
    Scene scene;
    QList<bool> out, in;
    scene.Run({[&] {
      WOptsScore* window = OpenScores();
      Click(*window, WOptsScore::kOptOutPuzzle);
      out << IsEnabled(*window, WOptsScore::kOptOutPuzzle) << IsEnabled(*window, WOptsScore::kSendRankings)
          << IsEnabled(*window, WOptsScore::kAlias) << scene.puzzle.IsRankingOptOut();
      Click(*window, WOptsScore::kOptOutPuzzle);
      in << IsEnabled(*window, WOptsScore::kSendRankings) << scene.puzzle.IsRankingOptOut();
    }});
    QCOMPARE(out, (QList<bool>{true, false, false, true}));
    QCOMPARE(in, (QList<bool>{true, false}));
  }

  // The alias takes at most 20 characters; each keystroke stores it, trimmed,
  // in the score and, as typed, in the user's "Account" settings on disk.
  void theAliasGoesToTheScoreAndTheSettings() {
    Scene scene;
    QString held;
    scene.Run({[&] {
      WOptsScore* window = OpenScores();
      dialogtest::Type(*window, WOptsScore::kAlias, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
      held = dialogtest::TextOf(*window, WOptsScore::kAlias);
      dialogtest::Type(*window, WOptsScore::kAlias, QStringLiteral(" bo "));
    }});
    QCOMPARE(held, QStringLiteral("abcdefghijklmnopqrst"));
    QCOMPARE(QString(scene.puzzle.score.Text(ScoreRecord::Al)), QStringLiteral("bo"));
    QCOMPARE(scene.files.OnDisk("Account/alias").toString(), QStringLiteral(" bo "));
    QVERIFY(scene.puzzle.state & PuzHeader::StModified);
  }

  // The chooser's tooltip is its own and a second text after an empty line;
  // the window leaves other controls' tooltips to the framework.
  void theChoosersTooltipHasTwoParts() {
    langtest::EnglishScope english;
    Scene scene;
    QString chooser;
    QString other;
    scene.Run({[&] {
      HoverParms hover;
      hover.id = IdNum(WOptsScore::kShowScore);
      QryToolTip ask(hover);
      OpenScores()->Event(ask);
      chooser = ask.tip;
      hover.id = IdNum(WOptsScore::kAlias);
      QryToolTip aliasTip(hover);
      OpenScores()->Event(aliasTip);
      other = aliasTip.tip;
    }});
    QCOMPARE(chooser, QString(Tr(IdNum(WOptsScore::kShowScore), 'H') + "\n\n" + Tr(IdNum(WOptsScore::kShowScoreMore))));
    QVERIFY(!Tr(IdNum(WOptsScore::kShowScoreMore)).isEmpty());
    QVERIFY(!other.contains(QString(Tr(IdNum(WOptsScore::kShowScoreMore)))));
  }

  // The developers' box is there only on a developer's machine, checked
  // while the score counts in the normal rankings; checking it warns first.
  void theDevelopersBox_data() {
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("noSom");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("noSomAfter");
    QTest::newRow("no developer") << false << false << false << false << false << false;
    QTest::newRow("normal rankings, unticked") << true << false << true << true << false << true;
    QTest::newRow("developers' ranking, ticked") << true << true << true << false << true << false;
  }
  void theDevelopersBox() {
    QFETCH(bool, developer);
    QFETCH(bool, noSom);
    QFETCH(bool, shown);
    QFETCH(bool, checked);
    QFETCH(bool, warned);
    QFETCH(bool, noSomAfter);
    langtest::EnglishScope english;
    Scene scene;
    static bool marker = false;
    marker = developer;
    KwApp::developerMarker = [] { return marker; };
    scene.puzzle.score.SetNoSom(noSom);
    bool there = false, ticked = false;
    QString message;
    scene.Run({[&] {
                 WOptsScore* window = OpenScores();
                 there = window->HasChild(IdNum(WOptsScore::kNoSomBox));
                 ticked = dialogtest::IsChecked(*window, WOptsScore::kNoSomBox);
                 if (there) Later([window] { Click(*window, WOptsScore::kNoSomBox); });
               },
               [&] { message = dialogtest::CloseMessageBox(); }});
    QCOMPARE(there, shown);
    QCOMPARE(ticked, checked);
    QCOMPARE(message, warned ? QString(Tr(IdNum(WOptsScore::kNoSomWarning))) : QString());
    QCOMPARE(scene.puzzle.score.NoSom(), noSomAfter);
  }

  // A command the application refuses leaves the window open.
  void aRefusedCommandDoesNothing() {
    Scene scene;
    bool open = false;
    scene.Run({[&] {
                 desktest::Shared()->refused << WOptsScore::kOk;
                 Click(*OpenScores(), WOptsScore::kOk);
               },
               [&] {
                 open = OpenScores() != nullptr;
                 desktest::Shared()->refused.clear();
               }});
    QVERIFY(open);
  }
};

ZE4_TEST(TestWOptsScore)
#include "test_WOptsScore.moc"

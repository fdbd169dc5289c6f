// The game from the gallery as a player meets it on a fresh machine: the
// agreement and the welcome, the gallery on the stock shelf, a double click
// that opens the load window, another shape and a count of the player's
// own, that game played through the board, a quit and a start that selects
// the saved game and takes it up on a double click, and the gallery button
// that asks to save before it leaves the game.

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/sys/ErrorReporter.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskWindow.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "board/menus/ActionBar.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/install/WEula.h"
#include "windows/install/WSplash.h"

namespace galleryplay {

// A machine the game has never run on: no agreement, no welcome seen, an
// empty puzzles folder; the questions before a game closes are answered
// "OK" and kept with whether the gallery was up when they were asked.
struct FreshMachine {
  FreshMachine() {
    folder = &puzzles;
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(folder->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(Application::Get()->CommonSettings());
    };
    services.loadStartingPuzzle = nullptr;
    asked = &questions;
    services.askCloseQuestion = [](CloseQuestion& question) {
      WDir* gallery = WDir::OpenGallery();
      *asked << QString(question.key) + (gallery && gallery->isVisible() ? "+gallery" : "");
      return kAnswerOk;
    };
    KwApp::SetServices(services);
    // The gallery's shelves are found under the same folder.
    KwApp::Get()->Global().dirData.SetValue(Value(String(puzzles.path())));
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
    WDir::InstallShelfChooser();
    WLoad::Install();
    WDir::InstallGallery();
  }
  ~FreshMachine() {
    KwAppDesk::Hooks().showGallery = nullptr;
    KwAppDesk::Hooks().hideGallery = nullptr;
    KwAppDesk::Hooks().openLoad = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) widget->hide();
    puzzle.Close(false);
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::SetServices(previous);
    KwApp::Get()->Global().dirData.SetValue(Value(String()));
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    folder = nullptr;
    asked = nullptr;
  }
  FreshMachine(const FreshMachine&) = delete;
  FreshMachine& operator=(const FreshMachine&) = delete;

  static constexpr int kAnswerOk = 130;
  static inline QTemporaryDir* folder = nullptr;
  static inline QStringList* asked = nullptr;

  utiltest::CommonStore common;
  QTemporaryDir puzzles;
  KwAppServices previous;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
  QStringList questions;
  // The waits for windows still to open end with the test.
  QObject waiting;
};

// Runs the body once a window of the class is open, at a turn of whatever
// event loop runs then: the modal loops of the start open their windows
// after other loops have turned.
template <class W>
void OnceOpen(QObject& owner, std::function<void(W*)> body, bool* found) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, body, found] {
    W* window = utiltest::OpenWindow<W>();
    if (!window) return;
    timer->stop();
    timer->deleteLater();
    *found = true;
    body(window);
  });
  timer->start(0);
}

QWidget* ChildWidget(Window* window, int id) { return AWidget::ToQWidget(window->FindChild(IdNum(id))); }

// A click of the left button in the middle of a window's control.
void ClickChild(Window* window, int id) {
  QWidget* control = ChildWidget(window, id);
  QVERIFY2(control, qPrintable(QStringLiteral("no control %1").arg(id)));
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

WDir* ShownGallery() {
  WDir* gallery = WDir::OpenGallery();
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

QString CurrentPath(WDir& gallery) {
  GalleryItem* item = gallery.GetCurrentItem();
  return item && item->header ? QString(item->header->GetFilePath()) : QString();
}

int RowOf(WDir& gallery, const QString& path) {
  for (int row = 0; row < gallery.items.Count(); ++row)
    if (gallery.items.At(row).header && QString(gallery.items.At(row).header->GetFilePath()) == path) return row;
  return -1;
}

// A double click on the row of the gallery's puzzles list, as the system
// delivers it; what it opens runs before it returns.
void DoubleClickRow(WDir& gallery, int row) {
  QWidget* viewport = gallery.puzzlesList->viewport();
  const QPoint at = gallery.puzzlesList->visualRect(gallery.items.index(row)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace galleryplay

using namespace galleryplay;

class TestGalleryPlay : public QObject {
  Q_OBJECT

 private slots:
  // The controls' signals reach the windows as in the program.
  void initTestCase() { InstallSignalBridge(); }

  void fromTheGalleryToTheEndOfAGame() {
    FreshMachine machine;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    gametest::GameTestApp* app = gametest::Shared();
    KwApp::Get()->User().noAnimations.SetValue(Value(1));
    // The windows' own loops run while the test waits in them; each pass
    // moves the stopped clock on, so what they post comes due.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);

    // The agreement, agreed to with its button, then the welcome, closed
    // with its own.
    bool agreementShown = false;
    bool welcomeShown = false;
    OnceOpen<WEula>(
        machine.waiting,
        [&](WEula* agreement) {
          OnceOpen<WWelcome>(machine.waiting, [&](WWelcome* welcome) { ClickChild(welcome, WSplash::kOk); }, &welcomeShown);
          ClickChild(agreement, WEula::kAgree);
        },
        &agreementShown);
    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
    QVERIFY(agreementShown);
    QVERIFY(welcomeShown);
    QCOMPARE(ReadSettingText(machine.common.Store(), String(FirstStart::kAgreementKey)),
             String(QString::number(FirstStart::AgreementNumber())));
    Start(machine, clock);

    // No game to go on with: the gallery, on the shelf with the stock
    // puzzles.
    QVERIFY(!machine.puzzle.IsPlaying());
    WDir* gallery = ShownGallery();
    QVERIFY(gallery);
    const StockPuzzle& stock = StockPuzzles().front();
    const QString stockFile = QString(StockPuzzlePath(StockShelfFolder(), stock));
    const int stockRow = RowOf(*gallery, stockFile);
    QVERIFY2(stockRow >= 0, qPrintable(stockFile));

    // A double click on it opens the load window on that file; another
    // shape than the one it offers first and a count of the player's own.
    const int customCount = 12;
    int chosenShape = -1;
    QString loadFile;
    bool loadShown = false;
    OnceOpen<WLoad>(
        machine.waiting,
        [&](WLoad* load) {
          loadFile = QString(load->puzzleFile);
          QVERIFY(load->shapes.Count() >= 2);
          const int first = load->GetCheckedShape();
          chosenShape = load->shapes.At(0) == first ? load->shapes.At(1) : load->shapes.At(0);
          ClickChild(load, load->ShapeControlId(chosenShape));
          QCOMPARE(load->GetCheckedShape(), chosenShape);
          auto* count = qobject_cast<QLineEdit*>(ChildWidget(load, BaseWLoad::IdCustomPieces));
          QVERIFY(count);
          QTest::mouseClick(count, Qt::LeftButton);
          QTest::keyClicks(count, QString::number(customCount));
          // The window takes no start in its first moments.
          clock.Advance(3000);
          ClickChild(load, WLoad::CmdStart);
        },
        &loadShown);
    DoubleClickRow(*gallery, stockRow);
    Settle(clock);
    QVERIFY(loadShown);
    QCOMPARE(loadFile, stockFile);
    QVERIFY(!ShownGallery());
    QVERIFY(machine.puzzle.IsPlaying());
    QCOMPARE(QString(machine.puzzle.title), QString(stock.title));
    QCOMPARE(machine.puzzle.level.shape, chosenShape);
    QCOMPARE(machine.puzzle.customPieces, customCount);
    const int count = machine.puzzle.CountPieces();
    QVERIFY2(count >= customCount / 2 && count <= customCount * 2, qPrintable(QString::number(count)));

    // Half of it through the board.
    const QPoint origin = playkit::PictureOrigin(*app->MainBoard());
    {
      playkit::Player player(*app->MainBoard(), machine.puzzle, clock);
      for (int i = 0; i < count / 2 && !QTest::currentTestFailed(); ++i) player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }

    // The gallery button during play asks to save before the gallery
    // comes; the gallery then selects the game just saved.
    machine.questions.clear();
    QToolButton* button = GalleryButton();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    Settle(clock);
    QCOMPARE(machine.questions.size(), 1);
    QVERIFY2(!machine.questions.first().endsWith("+gallery"), qPrintable(machine.questions.first()));
    gallery = ShownGallery();
    QVERIFY(gallery);
    const QString saved = QString(KwApp::Get()->User().lastSavedGame.GetString());
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(CurrentPath(*gallery), saved);
    // Back to the game, which stayed on the desk.
    WDir::HideGallery();
    Settle(clock);
    QVERIFY(machine.puzzle.IsPlaying());

    // A quit; the next start asks nothing, opens the gallery with
    // the saved game selected, and a double click takes it up.
    Quit(machine);
    if (QTest::currentTestFailed()) return;
    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
    Start(machine, clock);
    QVERIFY(!machine.puzzle.IsPlaying());
    gallery = ShownGallery();
    QVERIFY(gallery);
    QCOMPARE(QString(KwApp::Get()->User().lastSavedGame.GetString()), saved);
    QCOMPARE(CurrentPath(*gallery), saved);
    DoubleClickRow(*gallery, gallery->puzzlesList->currentIndex().row());
    Settle(clock);
    QVERIFY(machine.puzzle.IsPlaying());
    QCOMPARE(machine.puzzle.level.shape, chosenShape);
    QCOMPARE(machine.puzzle.CountPieces(), count);
    QVERIFY(!machine.puzzle.IsCompleted());

    // The rest of it, to its end.
    {
      playkit::Player player(*app->MainBoard(), machine.puzzle, clock);
      for (int i = count / 2; i < count && !QTest::currentTestFailed(); ++i) player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(machine.puzzle.IsCompleted());
    QCOMPARE(Pieces(&machine.puzzle, machine.puzzle.GetPiece(0)).Count(), count);
    app->EndDeskWindow();
  }

  // A game that starts is noted in the player's options at once, and the
  // gallery that opens takes the note back, even when the player returns
  // to the game; the next start takes the last saved game up only while
  // the note stands, else it opens the gallery.
  void theNextStartTakesUpAGameLeftInPlay_data() {
    QTest::addColumn<bool>("galleryOpened");
    QTest::newRow("the game left in play") << false;
    QTest::newRow("the gallery opened during the game") << true;
  }
  void theNextStartTakesUpAGameLeftInPlay() {
    QFETCH(bool, galleryOpened);
    // The gallery an earlier game left hidden shows another machine's
    // folders: this machine's start makes its own.
    delete WDir::OpenGallery();
    FreshMachine machine;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    gametest::GameTestApp* app = gametest::Shared();
    UserOptions& user = app->User();
    user.noAnimations.SetValue(Value(1));
    // The player asked for the last game at start.
    struct Kept {
      explicit Kept(Option& option) : option(option), value(option.AsValue()) {}
      ~Kept() { option.SetValue(value); }
      Option& option;
      Value value;
    } keptContinue(user.continueLastSavedGame), keptInPlay(user.autoloadLastPuz), keptLast(user.lastSavedGame);
    user.continueLastSavedGame.SetValue(Value(1));
    // No game of an earlier machine to take up.
    user.lastSavedGame.SetValue(Value(String()));
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);
    // The note as the option has it and as the player's settings keep it.
    auto inPlay = [app, &user] {
      Option& option = user.autoloadLastPuz;
      QSettings* store = app->UserSettings();
      const QString stored = store ? QString(ReadSettingText(*store, option.SettingsName())) : QStringLiteral("none");
      return QString(option.GetString()) + QLatin1Char('/') + stored;
    };

    AgreeAndStart(machine, clock);
    if (QTest::currentTestFailed()) return;
    WDir* gallery = ShownGallery();
    QVERIFY(gallery);
    QCOMPARE(inPlay(), QStringLiteral("0/0"));
    const StockPuzzle& stock = StockPuzzles().front();
    const int stockRow = RowOf(*gallery, QString(StockPuzzlePath(StockShelfFolder(), stock)));
    QVERIFY(stockRow >= 0);
    bool loadShown = false;
    OnceOpen<WLoad>(
        machine.waiting,
        [&](WLoad* load) {
          // A count of the player's own, as a first start has no level
          // chosen yet.
          auto* count = qobject_cast<QLineEdit*>(ChildWidget(load, BaseWLoad::IdCustomPieces));
          QVERIFY(count);
          QTest::mouseClick(count, Qt::LeftButton);
          QTest::keyClicks(count, QStringLiteral("12"));
          // The window takes no start in its first moments.
          clock.Advance(3000);
          ClickChild(load, WLoad::CmdStart);
        },
        &loadShown);
    DoubleClickRow(*gallery, stockRow);
    Settle(clock);
    QVERIFY(loadShown);
    QVERIFY(machine.puzzle.IsPlaying());
    QCOMPARE(inPlay(), QStringLiteral("1/1"));

    if (galleryOpened) {
      QToolButton* button = GalleryButton();
      QVERIFY(button);
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      Settle(clock);
      QVERIFY(ShownGallery());
      QCOMPARE(inPlay(), QStringLiteral("0/0"));
      WDir::HideGallery();
      Settle(clock);
      QVERIFY(machine.puzzle.IsPlaying());
      QCOMPARE(inPlay(), QStringLiteral("0/0"));
    }
    Quit(machine);
    if (QTest::currentTestFailed()) return;
    const QString saved = QString(user.lastSavedGame.GetString());
    QVERIFY(QFileInfo::exists(saved));

    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
    Start(machine, clock);
    QCOMPARE(machine.puzzle.IsPlaying(), !galleryOpened);
    QCOMPARE(ShownGallery() != nullptr, galleryOpened);
    if (!galleryOpened) {
      QVERIFY(machine.puzzle.state & PuzHeader::StSavedGame);
      QCOMPARE(QString(machine.puzzle.savedGameFile), saved);
      QCOMPARE(inPlay(), QStringLiteral("1/1"));
    }
    app->EndDeskWindow();
  }

 private:
  // The agreement, agreed to with its button, then the welcome, closed with
  // its own, and the rest of the start.
  static void AgreeAndStart(FreshMachine& machine, testclock::ClockScope& clock) {
    gametest::GameTestApp* app = gametest::Shared();
    bool agreementShown = false;
    bool welcomeShown = false;
    OnceOpen<WEula>(
        machine.waiting,
        [&](WEula* agreement) {
          OnceOpen<WWelcome>(machine.waiting, [&](WWelcome* welcome) { ClickChild(welcome, WSplash::kOk); }, &welcomeShown);
          ClickChild(agreement, WEula::kAgree);
        },
        &agreementShown);
    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
    QVERIFY(agreementShown);
    QVERIFY(welcomeShown);
    QCOMPARE(ReadSettingText(machine.common.Store(), String(FirstStart::kAgreementKey)),
             String(QString::number(FirstStart::AgreementNumber())));
    Start(machine, clock);
  }

  static void Settle(testclock::ClockScope& clock) {
    for (int round = 0; round < 20; ++round) {
      QCoreApplication::processEvents();
      clock.Advance(100);
      DispatchPosted(Application::Get(), true);
      if (KwApp* app = KwApp::Get()) app->OnTick();
    }
  }

  // The rest of the program's start: the start-up load it posts and the
  // save macro it fills, come due once the desk is laid out.
  static void Start(FreshMachine& machine, testclock::ClockScope& clock) {
    gametest::GameTestApp* app = gametest::Shared();
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &machine.puzzle, Ticks(KwApp::DelayStartLoadMs));
    PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
    Settle(clock);
  }

  // The desk's quit, which asks its question and saves the game.
  static void Quit(FreshMachine& machine) {
    gametest::GameTestApp* app = gametest::Shared();
    machine.questions.clear();
    app->quitDone = false;
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto priorClose = hooks.closeDesk;
    bool deskClosed = false;
    hooks.closeDesk = [&deskClosed] { deskClosed = true; };
    SendCommand(app, IdNum(KwAppDesk::CmdQuit));
    hooks.closeDesk = priorClose;
    app->SetTerminating(false);
    app->quitDone = false;
    QVERIFY(deskClosed);
    QVERIFY(!machine.puzzle.IsPlaying());
    if (WDir* gallery = WDir::OpenGallery()) gallery->hide();
    app->EndDeskWindow();
  }

  // The action bar's gallery button of the running game.
  static QToolButton* GalleryButton() {
    WKwDesk* desk = WKwDesk::Get();
    WAcBar* bar = desk && desk->AcBar() ? desk->AcBar()->NormalBar() : nullptr;
    if (!bar) return nullptr;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      auto* widget = dynamic_cast<AWidget*>(button);
      if (widget && widget->GetId().Get() == KwAppDesk::CmdGallery2 && button->isVisible()) return button;
    }
    return nullptr;
  }
};

ZE4_TEST(TestGalleryPlay)
#include "test_GalleryPlay.moc"

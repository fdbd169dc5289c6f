// The game from the gallery as a player meets it on a fresh machine: the
// agreement and the welcome, the gallery on the stock shelf, a double click
// that opens the load window, another shape and a count of the player's
// own, that game played through the board, a quit and a start that selects
// the saved game and takes it up on a double click, and the gallery button
// that asks to save before it leaves the game. All along the game asks for
// its sounds as the pieces are picked, dropped and joined, and at its end
// for the ovation; the finished game posts its score to the web service (a
// stand-in on the loopback), whose rankings the score panel shows.

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <functional>
#include <optional>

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
#include "board/windows/MiniScore.h"
#include "net/KwCloud.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/game/WindowDriveKit.h"
#include "tests/net/NetTestKit.h"
#include "tests/platform/SoundTestKit.h"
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

using namespace windowdrive;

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

// What the game asks the sound output to play, each request by the name of
// the file its slot plays, whether a group was carried at that moment and
// whether the piece the player handles lay in its place.
// The shipped sounds are there, so the game knows the ovation can play; the
// player's sound switches are on for the test.
class SoundRequests final : public SoundOutput {
 public:
  struct Request {
    QString name;
    bool carried = false;
    bool placed = false;
  };

  explicit SoundRequests(Puzzle& puzzle) : puzzle(puzzle), before(AppRoles::Installed()) {
    AppRoleSet roles = before;
    roles.sound = this;
    AppRoles::Install(roles);
    KwApp* app = KwApp::Get();
    priorFolder = app->Sounds().ResourcesFolder();
    app->Sounds().SetResourcesFolder(String(shipped.Folder()));
    priorMute = app->User().mute.GetInt();
    app->User().mute.SetValue(Value(0));
    priorOff = app->SoundsOff();
    for (int slot = 0; slot < app->SoundsOff().Count(); ++slot) app->SoundsOff().At(slot) = 0;
  }
  ~SoundRequests() override {
    KwApp* app = KwApp::Get();
    app->SoundsOff() = priorOff;
    app->User().mute.SetValue(Value(priorMute));
    app->Sounds().SetResourcesFolder(priorFolder);
    AppRoles::Install(before);
  }
  SoundRequests(const SoundRequests&) = delete;
  SoundRequests& operator=(const SoundRequests&) = delete;

  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override {
    const QString file = KwApp::Get()->Sounds().FilePath(slot, false);
    requests.append({file.isEmpty() ? QString::number(slot) : QFileInfo(file).completeBaseName(),
                     puzzle.sprite != nullptr, watched && watched->GetRect().TopLeft().ToQPoint() == place});
  }
  // The piece the player handles next and where it belongs.
  void Watch(const Piece* piece, const QPoint& at) {
    watched = piece;
    place = at;
  }
  bool PlayNow(int, float) override { return false; }
  void SetGameInPlay(bool) override {}

  // The names asked for since the last look, turns aside.
  QStringList Take(QList<Request>* all = nullptr) {
    QStringList names;
    for (const Request& request : requests)
      if (request.name != QLatin1String("turn")) names << request.name;
    if (all) *all = requests;
    requests.clear();
    return names;
  }

 private:
  Puzzle& puzzle;
  AppRoleSet before;
  soundtest::ShippedSounds shipped;
  String priorFolder;
  int priorMute = 0;
  ArrayR<int> priorOff;
  QList<Request> requests;
  const Piece* watched = nullptr;
  QPoint place;
};

// The stand-in's addresses and keys in the common settings the game reads
// while it lives.
class ServiceAddresses {
 public:
  explicit ServiceAddresses(const nettest::ServiceStandIn& service) : common(Application::Get()->CommonSettings()) {
    common->setValue("Net/server0", QString(service.server.Address("/zero")));
    common->setValue("Net/server1", QString(service.server.Address("/one")));
    common->setValue("Net/queryKey", nettest::QueryKeyText());
    common->setValue("Net/replyKey", nettest::ReplyKeyText());
  }
  ~ServiceAddresses() { common->remove("Net"); }
  ServiceAddresses(const ServiceAddresses&) = delete;
  ServiceAddresses& operator=(const ServiceAddresses&) = delete;

 private:
  QSettings* common;
};

// Puts the piece in its place as the player does, and checks what the game
// asked to hear on the way: the pick while the group comes up, then what
// the drop did to the model: the ovation when it finished the picture, the
// link when the piece joined others, the anchor when it stayed in its place
// alone, else the drop.
void PlaceAndListen(playkit::Player& player, SoundRequests& sounds, int index, const QPoint& origin) {
  Puzzle& puzzle = player.puzzle;
  Piece* piece = puzzle.GetPiece(index);
  const int groupBefore = Pieces(&puzzle, piece).Count();
  const Rect home = piece->GetRectInImage();
  sounds.Watch(piece, origin + QPoint(home.x, home.y));
  sounds.Take();
  player.PlacePiece(index, origin);
  sounds.Watch(nullptr, QPoint());
  if (QTest::currentTestFailed()) return;
  QList<SoundRequests::Request> all;
  const QStringList names = sounds.Take(&all);
  QString dropped = QStringLiteral("drop");
  if (puzzle.IsCompleted())
    dropped = QStringLiteral("ovation");
  else if (Pieces(&puzzle, piece).Count() > groupBefore)
    dropped = QStringLiteral("link");
  else if (piece->IsAnchored())
    dropped = QStringLiteral("anchor");
  const QString what = QStringLiteral("piece %1: %2 heard, pick %3 wanted").arg(index).arg(names.join(' '), dropped);
  QVERIFY2(names == (QStringList{QStringLiteral("pick"), dropped}), qPrintable(what));
  // The pick once the group is up, the drop's sound once the piece lies in
  // its place; a turn only while it is held.
  QVERIFY2(all.first().carried && !all.first().placed, qPrintable(what));
  QVERIFY2(all.last().placed, qPrintable(what));
  for (const SoundRequests::Request& request : all)
    if (request.name == QLatin1String("turn")) QVERIFY2(request.carried && !request.placed, qPrintable(what));
}

// A whole number as the score panel groups it: in threes, with "." where the
// locale's decimal point is ",", else ",".
QString Grouped(qint64 number) {
  QString digits = QString::number(qAbs(number));
  const QChar mark = QLocale().decimalPoint() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
  for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, mark);
  return number < 0 ? QLatin1Char('-') + digits : digits;
}

// The pixels of the panel's cell drawn in the colour (or within a few steps
// of it): a value painted in its column's colour shows there.
int PixelsOf(const QImage& panel, const Rect& cell, const QColor& colour) {
  int found = 0;
  for (int y = cell.y; y < cell.y + cell.height && y < panel.height(); ++y)
    for (int x = cell.x; x < cell.x + cell.width && x < panel.width(); ++x) {
      const QColor at = panel.pixelColor(x, y);
      if (qAbs(at.red() - colour.red()) <= 8 && qAbs(at.green() - colour.green()) <= 8 &&
          qAbs(at.blue() - colour.blue()) <= 8)
        ++found;
    }
  return found;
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
    SoundRequests sounds(machine.puzzle);
    // The web service, which opens a session for the player and answers a
    // score with its rankings: 7th of 120 among all games of the puzzle,
    // 2nd of 15 among those of the same kind.
    nettest::ServiceStandIn service;
    service.SetItems("s1", "-si:sess-17");
    service.SetItems("sq", "-tmupd:90-To:7#120-Tosprb:2#15");
    ServiceAddresses addresses(service);
    KwCloud web{CloudParms()};
    {
      CloudParms session;
      session.SetUserText(String("anna"));
      web.ApplyParms(session);
      QVERIFY(nettest::WaitFor([&] { return web.HasSession(); }));
    }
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
          StartWithOwnCount(load, clock, QString::number(customCount));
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
      for (int i = 0; i < count / 2 && !QTest::currentTestFailed(); ++i) PlaceAndListen(player, sounds, i, origin);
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
    // The gallery up over the game takes the player's clicks: a double
    // click on another puzzle opens its load window; cancelled, the
    // gallery comes back at that puzzle, and a double click on the saved
    // game takes it up again.
    const QString otherFile = QString(StockPuzzlePath(StockShelfFolder(), StockPuzzles().back()));
    const int otherRow = RowOf(*gallery, otherFile);
    QVERIFY2(otherRow >= 0, qPrintable(otherFile));
    QString otherLoad;
    bool otherShown = false;
    OnceOpen<WLoad>(
        machine.waiting,
        [&](WLoad* load) {
          otherLoad = QString(load->puzzleFile);
          clock.Advance(3000);
          ClickChild(load, WLoad::CmdCancel);
        },
        &otherShown);
    DoubleClickRow(*gallery, otherRow);
    Settle(clock);
    QVERIFY2(otherShown, "no load window from the gallery over the game");
    QCOMPARE(otherLoad, otherFile);
    gallery = ShownGallery();
    QVERIFY(gallery);
    QCOMPARE(CurrentPath(*gallery), otherFile);
    DoubleClickRow(*gallery, RowOf(*gallery, saved));
    Settle(clock);
    QVERIFY(machine.puzzle.IsPlaying());
    QCOMPARE(QString(machine.puzzle.savedGameFile), saved);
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
      for (int i = count / 2; i < count && !QTest::currentTestFailed(); ++i) PlaceAndListen(player, sounds, i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(machine.puzzle.IsCompleted());
    QCOMPARE(Pieces(&machine.puzzle, machine.puzzle.GetPiece(0)).Count(), count);

    // The finished game's score went to the service; the clock stands
    // while its answer comes, so no wait for it runs out.
    ticker.stop();
    ScoreRecord& score = machine.puzzle.score;
    QVERIFY(score.IsStopped());
    // The points fall with the time taken; the stepped clock makes a slow
    // player, so they may be below zero.
    const qint64 points = qint64(score.Num(ScoreRecord::Pt));
    QVERIFY(nettest::WaitFor([&] { return score.RankAll().first == 7 && score.RankSame().first == 2; }));
    QString posted;
    for (const QString& query : service.Queries())
      if (nettest::CommandOf(query) == QLatin1String("sq")) posted = nettest::KeyValueOf(query, "sc");
    QVERIFY2(posted.contains("[pt]" + QString::number(points)), qPrintable(posted));
    Settle(clock);

    // The score panel on the board, in front, shows the model's score and
    // the service's rankings, each value painted in its column's colour.
    auto* panel = dynamic_cast<WMiniScore*>(score.MiniScore());
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::widgetAt(panel->mapToGlobal(panel->rect().center())), static_cast<QWidget*>(panel));
    const qint64 ms = score.CurrentTime(false);
    QVERIFY(ms > 0);
    const qint64 seconds = ms / 1000;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const QStringList shown{time, QStringLiteral("100.0%"), Grouped(points), QStringLiteral("120/7"),
                            QStringLiteral("15/2")};
    // The labels' colour for the clock, which no longer runs.
    const QList<QColor> colours{QColor(WMiniScore::TextColour()), QColor("#ECB455"), QColor("#F5f040"),
                                QColor("#6FECF5"), QColor("#f070ff")};
    const QImage painted = panel->grab().toImage();
    QCOMPARE(panel->Cells().Count(), WMiniScore::kColumns);
    for (int column = 0; column < WMiniScore::kColumns; ++column) {
      QCOMPARE(QString(panel->ValueText(column)).trimmed(), shown.at(column));
      QVERIFY2(PixelsOf(painted, panel->Cells().At(column), colours.at(column)) > 0, qPrintable(shown.at(column)));
    }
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
          StartWithOwnCount(load, clock, QStringLiteral("12"));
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

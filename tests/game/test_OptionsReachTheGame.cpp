// The options window as the player works it: opened from the desk's menu
// during a game, or with the gallery's Options button, a page chosen by its
// tab and one control changed by a click or by typing. The game shows the
// change while the window is still open, and again after the program has
// quit and started anew.

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include "app/CloudAccount.h"
#include "app/options/UserOptions.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/folders/FolderOps.h"
#include "platform/Sounds.h"
#include "tests/TestRegistry.h"
#include "tests/game/CommandSweepKit.h"
#include "tests/game/OptionsWindowKit.h"
#include "tests/platform/SoundTestKit.h"
#include "windows/options/WOptsAccount.h"

using namespace sweeptest;
using namespace optionsplay;

namespace optionsreach {

struct Change {
  const char* name;
  int page;
  int control;
  From from;
  // What the player does to the control.
  std::function<void(QWidget*)> act;
  // Whether the game shows the change now, as the player sees it; a check
  // that needs input to the game's windows runs with the options window
  // closed.
  std::function<bool(Sweep&)> shown;
  bool needsInput = false;
};

QImage ListPicture(WDir& gallery) { return gallery.puzzlesList->viewport()->grab().toImage(); }

// A carried piece turned by a notch of the wheel, as the player tries it.
bool WheelTurnsACarriedPiece(Sweep& sweep) {
  WPuz* board = gametest::Shared()->MainBoard();
  QPoint at;
  if (!board || !sweep.PieceSpot(at, false)) return false;
  sweep.Click(*board, Qt::LeftButton, at);
  Puzzle& game = sweep.Game();
  if (!game.sprite) return false;
  Pieces* group = game.sprite->GetPieces();
  Piece* carried = group ? group->GetPiece(0) : nullptr;
  if (!carried) return false;
  const int before = carried->GetRotation();
  sweep.PointAt(*board, at);
  QWheelEvent wheel(QPointF(at), QPointF(board->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(board, &wheel);
  sweep.Settle();
  const bool turned = carried->GetRotation() != before;
  sweep.Click(*board, Qt::LeftButton, at);
  return turned;
}

// The game's sound output: the shipped sounds from a folder of the test's
// own, played by a sound thread that the test wakes, with players that
// note the loudness they are given.
struct HeardSounds {
  HeardSounds()
      : thread(&gametest::Shared()->Sounds(), &soundtest::MakeRecordingPlayer), output(thread) {
    gametest::Shared()->Sounds().SetResourcesFolder(String(shipped.Folder()));
    kept = AppRoles::Installed();
    AppRoleSet roles = kept;
    roles.sound = &output;
    AppRoles::Install(roles);
  }
  ~HeardSounds() {
    AppRoles::Install(kept);
    gametest::Shared()->Sounds().SetResourcesFolder(String());
    MacSoundPool::Clear();
  }
  HeardSounds(const HeardSounds&) = delete;
  HeardSounds& operator=(const HeardSounds&) = delete;

  soundtest::ShippedSounds shipped;
  ThreadSounds thread;
  soundtest::ThreadRole output;
  AppRoleSet kept;
};
HeardSounds* heard = nullptr;

// A piece picked up and put down, as the player hears it: the loudness the
// sound of the put-down is played at.
QString LoudnessOfADrop(Sweep& sweep) {
  WPuz* board = gametest::Shared()->MainBoard();
  QPoint at;
  if (!heard || !board || !sweep.PieceSpot(at, false)) return QString();
  sweep.Click(*board, Qt::LeftButton, at);
  sweep.Click(*board, Qt::LeftButton, at);
  soundtest::Log().Clear();
  heard->thread.Wake();
  const QStringList given = soundtest::Lines("volume");
  return given.isEmpty() ? QString() : given.last().section(QLatin1Char(' '), 2);
}

enum : int { kCompactCards = 12614 };

const QString kAddress = QStringLiteral("player@example.org");

bool AddressIsCurrent() {
  CloudAccountList& accounts = gametest::Shared()->Accounts();
  for (int i = 0; i < accounts.Count(); ++i)
    if (QString(accounts.At(i).Name()) == kAddress) return accounts.At(i).IsCurrent();
  return false;
}

const QVector<Change>& Changes() {
  static const QVector<Change> rows = {
      {"Game: the small picture hidden", WOptions::kPageGame, 12501, From::Desk, &ClickControl,
       [](Sweep&) {
         WPuz* board = gametest::Shared()->MainBoard();
         return board && !board->ShowsMiniImage();
       }},
      {"Program: the action bar hidden", WOptions::kPageProgram, 12541, From::Desk, &ClickControl,
       [](Sweep&) {
         WKwDesk* desk = WKwDesk::Get();
         return desk && desk->AcBar() && !desk->AcBar()->isVisible();
       }},
      {"Program: no tool tips", WOptions::kPageProgram, 173, From::Desk, &ClickControl,
       [](Sweep&) { return gametest::Shared()->Tips().IsOff(); }},
      {"Program: the score shown all the time", WOptions::kPageProgram, 12519, From::Desk,
       [](QWidget* chooser) {
         chooser->setFocus();
         QTest::keyClick(chooser, Qt::Key_Home);
       },
       [](Sweep& sweep) {
         auto* score = dynamic_cast<QWidget*>(sweep.Game().score.MiniScore());
         return score && score->isVisible();
       }},
      {"Gallery: compact thumbnail cards", WOptions::kPageGallery, kCompactCards, From::Gallery,
       &ClickControl,
       [](Sweep&) {
         WDir* gallery = ShownGallery();
         return gallery && (gallery->DisplayMode & WDir::ModeCompact) != 0;
       }},
      {"Advanced: the wheel turns no piece", WOptions::kPageAdvanced, 13006, From::Desk,
       &ClickControl, [](Sweep& sweep) { return !WheelTurnsACarriedPiece(sweep); }, true},
      {"Sounds: full loudness", WOptions::kPageSounds, 12556, From::Desk,
       [](QWidget* slider) {
         slider->setFocus();
         QTest::keyClick(slider, Qt::Key_End);
       },
       [](Sweep& sweep) { return LoudnessOfADrop(sweep) == QLatin1String("1"); }, true},
      {"Account: an address typed and made the current one", WOptions::kPageAccount,
       WOptsAccount::kAddress, From::Desk,
       [](QWidget* edit) {
         QTest::mouseClick(edit, Qt::LeftButton);
         QTest::keyClicks(edit, kAddress);
         QWidget* current = Control(PageOf(edit), WOptsAccount::kCurrent);
         QVERIFY(current);
         ClickControl(current);
       },
       [](Sweep&) { return AddressIsCurrent(); }},
  };
  return rows;
}

}  // namespace optionsreach

using namespace optionsreach;

class TestOptionsReachTheGame : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
    // The gallery finds its shelves, the stock one among them, in the
    // folder of the game's puzzles.
    KwApp::Get()->Global().dirData.SetValue(Value(String(World::Folders()->puzzles.path())));
    KwApp::Get()->Global().dirData.Save(true);
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    // Large cards, whichever kind the installation picked at its first start.
    priorThumbs = gametest::Shared()->User().wDirThumbsMode.AsValue();
    gametest::Shared()->User().wDirThumbsMode.SetValue(Value(QString("0")));
    sounds = std::make_unique<HeardSounds>();
    heard = sounds.get();
    // The windows come and go at once.
    priorAnimations = gametest::Shared()->User().noAnimations.AsValue();
    gametest::Shared()->User().noAnimations.SetValue(Value(1));
  }
  void cleanupTestCase() {
    sweep.reset();
    heard = nullptr;
    sounds.reset();
    gametest::Shared()->User().wDirThumbsMode.SetValue(priorThumbs);
    KwApp::Get()->Global().dirData.SetValue(Value(String()));
    KwApp::Get()->Global().dirData.Save(true);
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    gametest::Shared()->User().noAnimations.SetValue(priorAnimations);
  }

  // The next row starts from the options the last one had, whether it
  // passed or not.
  void cleanup() {
    if (restore) restore();
    restore = nullptr;
  }

  void aChangeOnEachPage_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < Changes().size(); ++i) QTest::newRow(Changes().at(i).name) << i;
  }
  void aChangeOnEachPage() {
    QFETCH(int, row);
    const Change& change = Changes().at(row);
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
    if (change.from == From::Gallery) QVERIFY(OpenTheGallery(*sweep));
    KwApp* app = gametest::Shared();
    PropsOfId* option = app->User().FindById(IdNum(change.control));
    restore = [option, prior = option ? option->Value() : QVariant(),
               thumbs = app->User().wDirThumbsMode.Value(), score = app->User().showScore.Value(),
               game = change.page == WOptions::kPageGame,
               accounts = change.page == WOptions::kPageAccount, app] {
      if (option) option->SetValue(prior);
      app->User().wDirThumbsMode.SetValue(thumbs);
      app->User().showScore.SetValue(score);
      app->Tips().SetOff(!app->User().showToolTips.GetBool());
      if (game && Puzzle::Current())
        Puzzle::Current()->gameOptions.hideMiniImage.SetValue(Value(0));
      if (accounts) {
        gametest::Shared()->Accounts().Clear();
        gametest::Shared()->Accounts().Save();
      }
    };
    QVERIFY2(!change.shown(*sweep), "the game shows the change before it is made");
    QImage listBefore;
    if (change.from == From::Gallery) {
      QVERIFY2(ShownGallery()->items.Count() > 0, "the gallery shows no puzzles");
      listBefore = ListPicture(*ShownGallery());
    }

    bool changed = false;
    bool shownAtOnce = false;
    QStringList aroundTheTabs;
    const bool ran = InTheOptionsWindow(*sweep, change.from, [&](WOptions& window) {
      aroundTheTabs = LabelsAroundTheTabs(window);
      if (!ClickTab(window, change.page)) return;
      QWidget* control = Control(window.FindPage(IdNum(change.page)), change.control);
      if (!control || !control->isVisible()) return;
      change.act(control);
      sweep->Settle();
      changed = true;
      shownAtOnce = change.needsInput || change.shown(*sweep);
    });
    QVERIFY2(ran, "the options window did not open and close");
    // Around the tabs stands the window's title only: the tabs have no
    // caption of their own.
    for (const QString& text : aroundTheTabs)
      QVERIFY2(!text.trimmed().endsWith(':'), qPrintable(text));
    QVERIFY2(changed, "no such page or control");
    QVERIFY2(shownAtOnce, "the game does not show the change while the window is open");
    QVERIFY2(change.shown(*sweep), "the game does not show the change once the window is closed");
    if (change.from == From::Gallery) QVERIFY(ListPicture(*ShownGallery()) != listBefore);

    const QPointer<WDir> galleryBefore = ShownGallery();
    sweep->Restart();
    QVERIFY(sweep->Game().IsPlaying());
    // The gallery of the new run is a window of its own.
    QVERIFY(galleryBefore.isNull());
    if (change.from == From::Gallery) QVERIFY(OpenTheGallery(*sweep));
    QVERIFY2(change.shown(*sweep), "the change is lost after a restart");
  }

 private:
  std::unique_ptr<Sweep> sweep;
  Value priorAnimations;
  std::function<void()> restore;
  std::unique_ptr<HeardSounds> sounds;
  Value priorThumbs;
};

ZE4_TEST(TestOptionsReachTheGame)
#include "test_OptionsReachTheGame.moc"

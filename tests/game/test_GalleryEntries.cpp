// Every button of the gallery window, every entry of its settings and sort
// menus and every entry of its puzzles' context menu, tried as the player
// tries them on the gallery that opens from a game in play.

#include <QtWidgets/QAbstractButton>

#include "Ze4/win/controls/ListBox.h"
#include "tests/game/CommandSweepKit.h"
#include "tests/TestRegistry.h"

using namespace sweeptest;

namespace {

// How a row reaches its entry: a click on a button of the window, or the
// entry chosen in one of the window's menus.
enum class Reach { Button, SettingsMenu, SortMenu, PuzzleItemMenu, SavedGameItemMenu };

// The commands that open the gallery's menus.
constexpr int kSettingsMenu = 13346;
constexpr int kSortMenu = 13352;
constexpr int kItemMenu = 13373;
// The item menu's entry that makes a puzzle a mystery one.
constexpr int kMakeMystery = 13385;

// The thumbnail loader's run ended and its results shown, so that the
// gallery changes only by what an entry does.
void Quiet(WDir& gallery, Sweep& sweep) {
  gallery.thumbs.Wait(-1);
  sweep.Settle();
}

WDir* ShownGallery() {
  WDir* gallery = WDir::OpenGallery();
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

// The gallery as the gallery button of the desk opens it during play: the
// question before the game leaves is answered, the game saved.
WDir* OpenGallery(Sweep& sweep) {
  SendCommand(gametest::Shared(), IdNum(KwAppDesk::CmdGallery2));
  sweep.Settle();
  WDir* gallery = ShownGallery();
  if (gallery) Quiet(*gallery, sweep);
  return gallery;
}

int ButtonId(QAbstractButton* button) {
  auto* widget = dynamic_cast<AWidget*>(button);
  return widget ? widget->GetId().Get() : 0;
}

// The buttons a player can click: shown, and named by a command.
QList<QAbstractButton*> Buttons(WDir& gallery) {
  QList<QAbstractButton*> shown;
  for (QAbstractButton* button : gallery.findChildren<QAbstractButton*>())
    if (button->isVisible() && ButtonId(button) != 0) shown << button;
  return shown;
}

QString ButtonCaption(QAbstractButton* button) {
  QString caption = Caption(button->text());
  if (caption.isEmpty()) caption = Caption(button->toolTip());
  if (caption.isEmpty()) caption = Caption(QString(Tr(IdNum(ButtonId(button)))));
  return caption;
}

// A click on the first row of the puzzles list that holds a puzzle, or a
// saved game, which makes it the current item.
bool ChooseItem(WDir& gallery, Sweep& sweep, bool savedGame) {
  if (!gallery.puzzlesList) return false;
  for (int row = 0; row < gallery.items.Count(); ++row) {
    const PuzHeader* header = gallery.items.At(row).header;
    if (!header || header->IsSavedGame() != savedGame) continue;
    QWidget* viewport = gallery.puzzlesList->viewport();
    // The player scrolls to the row first: the gallery keeps the game's
    // row in view, which may leave this one above the list's top.
    gallery.puzzlesList->scrollTo(gallery.items.index(row));
    const QPoint at = gallery.puzzlesList->visualRect(gallery.items.index(row)).center();
    if (!viewport->rect().contains(at)) return false;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    Quiet(gallery, sweep);
    return gallery.GetActiveHeader() == header;
  }
  return false;
}

int MenuCommand(Reach reach) {
  switch (reach) {
    case Reach::SettingsMenu:
      return kSettingsMenu;
    case Reach::SortMenu:
      return kSortMenu;
    default:
      return kItemMenu;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Reach)

class TestGalleryEntries : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
  }
  void cleanupTestCase() { sweep.reset(); }
  void init() {
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
    QVERIFY(OpenGallery(*sweep));
  }

  void entry_data() {
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<int>("command");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    sweep->Fresh();
    WDir* gallery = OpenGallery(*sweep);
    QVERIFY2(gallery, "no gallery opened from the game");
    // The buttons as they are for a puzzle the player chose.
    QVERIFY(ChooseItem(*gallery, *sweep, false));
    for (QAbstractButton* button : Buttons(*gallery)) {
      const int id = ButtonId(button);
      const QString caption = ButtonCaption(button);
      QTest::newRow(qPrintable(QStringLiteral("button: %1 (%2)").arg(caption).arg(id)))
          << Reach::Button << id << qint64(0) << caption << button->isEnabled();
    }
    const QVector<std::pair<Reach, QString>> menus{{Reach::SettingsMenu, QStringLiteral("settings menu")},
                                                   {Reach::SortMenu, QStringLiteral("sort menu")},
                                                   {Reach::PuzzleItemMenu, QStringLiteral("item menu of a puzzle")},
                                                   {Reach::SavedGameItemMenu, QStringLiteral("item menu of a saved game")}};
    for (const auto& [reach, name] : menus) {
      if (reach == Reach::PuzzleItemMenu || reach == Reach::SavedGameItemMenu)
        QVERIFY2(ChooseItem(*gallery, *sweep, reach == Reach::SavedGameItemMenu), qPrintable(name));
      MenuChoice listing;
      MenuChoice::Current() = &listing;
      SendCommand(gallery, IdNum(MenuCommand(reach)));
      MenuChoice::Current() = nullptr;
      QVERIFY2(listing.opened, qPrintable(QStringLiteral("no %1 opened").arg(name)));
      for (const auto& [command, param, text] : listing.entries) {
        QString row = QStringLiteral("%1: %2 (%3)").arg(name, Caption(text)).arg(command);
        QTest::newRow(qPrintable(row)) << reach << command << param << text << !listing.disabled.contains(text);
      }
    }
  }
  void entry() {
    QFETCH(Reach, reach);
    QFETCH(int, command);
    QFETCH(qint64, param);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    const QString caption = Caption(text);
    WDir* gallery = ShownGallery();
    QVERIFY(gallery);
    // An entry the player cannot choose tells why by its caption.
    if (!enabled) {
      QVERIFY2(!caption.isEmpty(), "a disabled entry without a caption");
      return;
    }
    if (reach == Reach::Button) {
      QVERIFY(ChooseItem(*gallery, *sweep, false));
      QPointer<QAbstractButton> button;
      for (QAbstractButton* each : Buttons(*gallery))
        if (ButtonId(each) == command) button = each;
      QVERIFY2(button, "the button is not there");
      // A button that opens a menu is seen to open it.
      MenuChoice opened;
      sweep->Check(command, caption,
                   [button, &opened] {
                     MenuChoice::Current() = &opened;
                     if (button) QTest::mouseClick(button.data(), Qt::LeftButton, Qt::NoModifier, button->rect().center());
                     MenuChoice::Current() = nullptr;
                   },
                   nullptr);
      return;
    }
    if (reach == Reach::PuzzleItemMenu || reach == Reach::SavedGameItemMenu)
      QVERIFY(ChooseItem(*gallery, *sweep, reach == Reach::SavedGameItemMenu));
    MenuChoice choice;
    choice.command = command;
    choice.param = param;
    choice.caption = text;
    QPointer<WDir> target(gallery);
    sweep->Check(command, caption,
                 [&] {
                   MenuChoice::Current() = &choice;
                   if (target) SendCommand(target.data(), IdNum(MenuCommand(reach)));
                   MenuChoice::Current() = nullptr;
                 },
                 nullptr);
    if (QTest::currentTestFailed()) return;
    // The puzzle file keeps its mark: an earlier run may have left it a
    // mystery, and the menu then offers the other entry.
    if (!choice.found && (command == kMakeMystery || command == kMakeMystery + 1))
      QSKIP("the puzzle's mystery mark is already the one the entry gives");
    QVERIFY2(choice.found, "the entry is not in the menu");
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestGalleryEntries)
#include "test_GalleryEntries.moc"

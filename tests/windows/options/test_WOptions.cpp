// The options window and the handler its pages share, on real widgets
// offscreen: the tabs by state, OK and the puzzle's texts, the sound
// choices, the reopening after a global change, the store into the bound
// option and the reactions around the copy to the Game page, the keys, the
// refused commands and the owner-drawn labels.

#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "app/options/Options.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/windows/options/OptionsTestKit.h"

using optionstest::Opened;
using optionstest::Settle;

namespace {

// Two options of its own, with ids no user option has.
class PageOptions : public Options {
 public:
  Option first{"testFirst", 19901, Option::Switch, "0", *this};
};

// A page of the window for the handler's tests: a bound box, and the ids
// of the reactions that ran, each with whether the option held the new
// value already.
class FakePage : public WOptsPage {
 public:
  FakePage(int id, WOptions* owner, Options* options, int boxId, bool carryBox) : WOptsPage(IdNum(id), owner) {
    WPrms bound;
    bound.SetOptions(options);
    box = new CheckBox(IdNum(boxId), this, bound);
    if (carryBox) {
      WPrms carry;
      carry.SetValue(Value(QVariant(1)));
      new CheckBox(IdNum(12496), this, carry);
    }
    this->options = options;
  }
  bool OnControlChanged(EvnCtlChanged& changed) override {
    PropsOfId* option = options ? options->FindById(changed.id) : nullptr;
    reactions << qMakePair(changed.id.Get(), option ? option->Value().toDouble() : -1.0);
    return false;
  }

  CheckBox* box = nullptr;
  Options* options = nullptr;
  QVector<QPair<int, double>> reactions;
};

QStringList TabIds(WOptions& window) {
  QStringList ids;
  for (int i = 0; i < window.PageCount(); ++i) ids << QString::number(window.tabs->TabId(i).Get());
  return ids;
}

}  // namespace

class TestWOptions : public QObject {
  Q_OBJECT

 private slots:
  // Without a game and a gallery the pages are Program, Account, Sounds,
  // Advanced and About; the gift player has only About; an absent page
  // leaves the first tab, and Control held opens on the Advanced page.
  void tabsByState_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<int>("current");
    const QStringList pages{"12566", "12571", "12567", "12568", "12572"};
    QTest::newRow("program page") << false << 0 << 12566 << pages << 12566;
    QTest::newRow("absent page") << false << 0 << 12570 << pages << 12566;
    QTest::newRow("control held") << false << int(Qt::ControlModifier) << 12566 << pages << 12568;
    QTest::newRow("gift player") << true << 0 << 12566 << QStringList{"12572"} << 12572;
  }
  void tabsByState() {
    QFETCH(bool, gift);
    QFETCH(int, modifiers);
    QFETCH(int, asked);
    QFETCH(QStringList, tabs);
    QFETCH(int, current);
    desktest::InputScope input(Point(), modifiers);
    KwApp::Get()->giftPlayer = gift ? 1 : 0;
    {
      Opened opened{IdNum(asked)};
      QCOMPARE(TabIds(*opened.window), tabs);
      QCOMPARE(opened.window->CurrentPageId().Get(), current);
      QVERIFY(KwApp::Get()->User().wAdvancedOptsAlways.GetBool());
    }
    KwApp::Get()->giftPlayer = 0;
  }

  // Help opens the topic of the page shown.
  void helpByPage() {
    static QStringList topics;
    topics.clear();
    AWindow::SetHelpOpener([](const String& topic, AWindow*, bool) { topics << QString(topic); });
    {
      Opened opened;
      SendCommand(opened.window, IdNum(169));
    }
    AWindow::SetHelpOpener(nullptr);
    QCOMPARE(topics, QStringList{"pgmoptions"});
    QCOMPARE(WOptions::HelpTopic(IdNum(12569)), String());
  }

  // OK gives the puzzle its edited texts only when they changed; closing
  // without OK never does.
  void okAndThePuzzleTexts_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<bool>("modified");
    QTest::newRow("OK, unchanged") << 130 << "Harbour" << "Harbour" << false;
    QTest::newRow("OK, changed") << 130 << "Evening harbour" << "Evening harbour" << true;
    QTest::newRow("close, changed") << 131 << "Evening harbour" << "Harbour" << false;
  }
  void okAndThePuzzleTexts() {
    QFETCH(int, command);
    QFETCH(QString, title);
    QFETCH(QString, expectedTitle);
    QFETCH(bool, modified);
    Puzzle puzzle;
    puzzle.savedTitle = String("Harbour");
    puzzle.player = String("Ann");
    Puzzle* prior = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
    {
      Opened opened;
      QCOMPARE(QString(opened.window->puzzleText1), QStringLiteral("Harbour"));
      opened.window->puzzleText1 = String(title);
      SendCommand(opened.window, IdNum(command));
      QCOMPARE(opened.result, command);
      Settle();
      QVERIFY(opened.window.isNull());
    }
    Puzzle::SetCurrent(prior);
    QCOMPARE(QString(puzzle.savedTitle), expectedTitle);
    QCOMPARE(QString(puzzle.player), QStringLiteral("Ann"));
    QCOMPARE(puzzle.IsModified(), modified);
  }

  // The sound choices are written on OK once their counter moved.
  void soundsSavedWhenChanged_data() {
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("written");
    QTest::newRow("unchanged") << 0 << false;
    QTest::newRow("changed") << 1 << true;
  }
  void soundsSavedWhenChanged() {
    QFETCH(int, changes);
    QFETCH(bool, written);
    Settings* settings = KwApp::Get()->UserSettings();
    QVERIFY(settings);
    settings->remove(QStringLiteral("Sounds"));
    KwApp::Get()->Sounds().Changes = changes;
    {
      Opened opened;
      SendCommand(opened.window, IdNum(130));
    }
    KwApp::Get()->Sounds().Changes = 0;
    settings->beginGroup(QStringLiteral("Sounds"));
    const bool any = !settings->childKeys().isEmpty();
    settings->endGroup();
    QCOMPARE(any, written);
  }

  // A global change closes the window, and the board opens it anew on the
  // page that was showing.
  void aGlobalChangeReopensOnTheSamePage() {
    static QVector<int> pages;
    pages.clear();
    auto prior = KwAppDesk::Hooks().openOptions;
    KwAppDesk::Hooks().openOptions = [](IdNum page) { pages << page.Get(); };
    auto board = std::make_unique<WPuz>(WinId(WinId::kMainBoard), nullptr, WPrms());
    {
      Opened opened;
      EvnChangeGlobal change(IdNum(87));
      SendEvn(change, opened.window);
      QCOMPARE(opened.result, 131);
      Settle();
      QVERIFY(opened.window.isNull());
    }
    board.reset();
    KwAppDesk::Hooks().openOptions = prior;
    QCOMPARE(pages, QVector<int>{12566});
  }

  // A bound box stores 1.0 or 0.0 before its page's reaction runs; an id
  // that no option has stores nothing, and the reaction runs all the same.
  void storeThenReact_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("check");
    QTest::addColumn<double>("seen");
    QTest::newRow("bound, on") << 19901 << true << 1.0;
    QTest::newRow("bound, off") << 19901 << false << 0.0;
    QTest::newRow("no option") << 19902 << true << -1.0;
  }
  void storeThenReact() {
    QFETCH(int, id);
    QFETCH(bool, check);
    QFETCH(double, seen);
    PageOptions options;
    options.first.SetValue(QVariant(check ? 0 : 1));
    Opened opened;
    auto* page = new FakePage(19900, opened.window, &options, id, false);
    page->box->setChecked(!check);
    page->reactions.clear();
    page->box->click();
    QCOMPARE(page->box->isChecked(), check);
    QCOMPARE(page->reactions, (QVector<QPair<int, double>>{qMakePair(id, seen)}));
    if (id == 19901) QCOMPARE(options.first.GetInt(), check ? 1 : 0);
  }

  // On the Program page, with its carry box checked, a change reaches the
  // Game page's box of the same id and, through it, that page's options.
  void carriedToTheGamePage_data() {
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<bool>("carry");
    QTest::addColumn<int>("gameValue");
    QTest::newRow("program, carry box on") << 12566 << true << 1;
    QTest::newRow("program, carry box off") << 12566 << false << 0;
    QTest::newRow("another page") << 12567 << true << 0;
  }
  void carriedToTheGamePage() {
    QFETCH(int, fromPage);
    QFETCH(bool, carry);
    QFETCH(int, gameValue);
    PageOptions user;
    PageOptions game;
    Opened opened;
    auto* from = new FakePage(fromPage, opened.window, &user, 19901, true);
    auto* to = new FakePage(12565, opened.window, &game, 19901, false);
    from->SetChild(IdNum(12496), Value(QVariant(carry ? 1 : 0)));
    from->box->click();
    QCOMPARE(user.first.GetInt(), 1);
    QCOMPARE(game.first.GetInt(), gameValue);
    QCOMPARE(to->box->isChecked(), gameValue == 1);
    QCOMPARE(to->reactions.size(), gameValue);
  }

  // Escape in a page's control closes the window, Return is its OK; a
  // command the game's mode refuses does nothing.
  void keysAndRefusedCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 131;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 130;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << 130;
    QTest::newRow("Return refused") << int(Qt::Key_Return) << 130 << 0;
    QTest::newRow("Escape refused") << int(Qt::Key_Escape) << 131 << 0;
  }
  void keysAndRefusedCommands() {
    QFETCH(int, key);
    QFETCH(int, refused);
    QFETCH(int, result);
    Opened opened;
    desktest::Shared()->refused = {refused};
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    auto* box = dynamic_cast<QCheckBox*>(page->FindChild(IdNum(173)));
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(opened.result, result);
    Settle();
    QCOMPARE(opened.window.isNull(), result != 0);
  }

  // An owner-drawn label paints its own text, or without one the text of
  // its id, as the page's text block does.
  void ownerDrawnLabelPaintsItsText_data() {
    QTest::addColumn<QString>("own");
    QTest::newRow("the id's text") << QString();
    QTest::newRow("its own text") << QStringLiteral("Heading");
  }
  void ownerDrawnLabelPaintsItsText() {
    QFETCH(QString, own);
    langtest::EnglishScope english;
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    WPrms prms;
    prms.SetOwnerDraw().SetNoCaption().SetStyle(0x1).SetNotInLayout();
    if (!own.isEmpty()) prms.SetValue(Value(QVariant(own)));
    auto* label = new Label(IdNum(12497), page, prms);
    label->SetText(String(own));
    const Rect rect(0, 0, 300, 40);
    const auto draw = [&](bool throughHandler) {
      QImage image(300, 40, QImage::Format_RGB32);
      image.fill(Qt::gray);
      Painter painter(&image);
      if (throughHandler) {
        CmdDrawItem item(label, &painter, rect, ItemInfo());
        SendEvn(item, page);
      } else {
        page->DrawTextBlock(painter, own.isEmpty() ? Tr(IdNum(12497)) : String(own), rect, 0x1);
      }
      painter.Qp()->end();
      return image;
    };
    const QImage painted = draw(true);
    QCOMPARE(painted, draw(false));
    QImage blank(300, 40, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    QVERIFY(painted != blank);
  }
};

ZE4_TEST(TestWOptions)
#include "test_WOptions.moc"

/*
 * Feeds control changes to the application's ApplyOptionChange and checks what they do to the game
 * in progress, to listeners and to the stored language. ChangeWorld ties together the settings, a
 * fake game that logs its calls as text and a hearer that logs option notices. A test sets up the
 * game's state first, applies a change, then compares both logs. No user input is simulated; the
 * change events are built by hand.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;

namespace {

// Hears the option-change notices that reach the application.
class OptionHearer : public Object {
 public:
  OptionHearer() : registration(this) {}
  void HandlerEvent(Evn& event) override {
    // The kind is checked before the cast, since this handler can be given events of other types.
    if (event.kind != EvnOptionChanged::evnKind) return;
    const auto& changed = static_cast<EvnOptionChanged&>(event);
    heard << QString("%1=%2").arg(changed.id.Get()).arg(changed.value);
  }
  QStringList heard;

 private:
  // Declared after the list, so it is destroyed first, while the list it feeds through
  // HandlerEvent still exists.
  GlobalPreHandler registration;
};

// The game the options window changes, with a check box of the id.
struct ChangeWorld {
  ChangeWorld() { settings.App().SetGame(&game); }
  // Members are destroyed in reverse order, the game before the settings, so the application must
  // let go of the game here.
  ~ChangeWorld() { settings.App().SetGame(nullptr); }

  // The box lives only for this call. Its state is set before the event is made, and the id is
  // given to both the box and the event.
  void Change(int id, bool checked) {
    WPrms prms;
    CheckBox box(IdNum(id), &window, prms);
    box.setChecked(checked);
    EvnCtlChanged change(&box);
    change.id = IdNum(id);
    settings.App().ApplyOptionChange(change);
  }

  SettingsWorld settings;
  FakeGame game;
  Window window{IdNum(0), nullptr, WPrms()};
  OptionHearer hearer;
};

}  // namespace

class TestOptionChanges : public QObject {
  Q_OBJECT

 private slots:
  // What each control of the options window does to the game in progress.
  void eachIdReacts_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("gameHides");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("heard");
    const QStringList none;
    // One change gives two opposite notices: hiding reports 12501 as 1 and 12502 as 0, and showing
    // again swaps the values.
    QTest::newRow("mini image, the game's value") << 12501 << true << true << 1 << QStringList{"repaint 0"}
                                                  << QStringList{"12501=1", "12502=0"};
    QTest::newRow("mini image shown again") << 12501 << false << true << 0 << QStringList{"repaint 0"}
                                            << QStringList{"12501=0", "12502=1"};
    // The box is unchecked, yet the call expected is "frame 1": the argument does not follow the
    // box, unlike the anchoring rows below.
    QTest::newRow("frame, forced also when off") << 12514 << false << true << 0 << QStringList{"frame 1"} << none;
    QTest::newRow("clock") << 12515 << true << true << 0 << QStringList{"repaint 1"} << none;
    QTest::newRow("anchoring on") << 12528 << true << true << 0 << QStringList{"anchoring 1"} << none;
    QTest::newRow("anchoring off") << 12528 << false << true << 0 << QStringList{"anchoring 0"} << none;
    QTest::newRow("thin borders on") << 12551 << true << true << 0 << QStringList{"rerender 1"} << none;
    QTest::newRow("sharp borders on") << 12552 << true << true << 0 << QStringList{"rerender 1"} << none;
    QTest::newRow("bold borders on") << 12553 << true << true << 0 << QStringList{"rerender 1"} << none;
    // Only the border box being switched on re-renders; the one switched off stays silent, so a
    // choice between them costs one call.
    QTest::newRow("a border box off") << 12552 << false << true << 0 << none << none;
    QTest::newRow("borders while not playing") << 12551 << true << false << 0 << none << none;
    QTest::newRow("another id") << 12530 << true << true << 0 << none << none;
  }
  void eachIdReacts() {
    QFETCH(int, id);
    QFETCH(bool, checked);
    QFETCH(bool, playing);
    QFETCH(int, gameHides);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, heard);
    ChangeWorld world;
    world.game.playing = playing;
    // Set before the change, because the mini image notices are expected to carry the game's
    // value.
    world.game.options.hideMiniImage.SetValue(Value(gameHides));
    world.Change(id, checked);
    QCOMPARE(world.game.calls, calls);
    QCOMPARE(world.hearer.heard, heard);
  }

  // Going from sharp to thin borders changes two boxes and re-renders once.
  void aBorderChoiceReRendersOnce() {
    ChangeWorld world;
    world.game.playing = true;
    // Both changes are applied in the order off, then on; the first adds nothing to the log and
    // the second adds the single "rerender 1".
    world.Change(12552, false);
    world.Change(12551, true);
    QCOMPARE(world.game.calls, QStringList{"rerender 1"});
  }

  // Without a game, no change reaches anything.
  void withoutAGame_data() {
    QTest::addColumn<int>("id");
    for (int id : {12501, 12514, 12515, 12528, 12551}) QTest::newRow(qPrintable(QString::number(id))) << id;
  }
  void withoutAGame() {
    QFETCH(int, id);
    ChangeWorld world;
    world.settings.App().SetGame(nullptr);
    world.Change(id, true);
    QVERIFY(world.game.calls.isEmpty());
  }

  // The language box switches to the offered language of its name; an
  // unknown name changes nothing.
  void theLanguageFollowsItsName() {
    ChangeWorld world;
    KwApp& app = world.settings.App();
    const TranslatorParms before = app.translatorParms;
    app.translatorParms.offered.RemoveAll();
    // The only offered language has the code "en" and the shown name "Anglais", so the stored code
    // can come only from matching the name.
    app.translatorParms.AddOffered(String("en"), String("Anglais"));
    WPrms prms;
    ComboBox box(IdNum(179), &world.window, prms);
    box.AddItem(String("Klingon"), 0);
    box.AddItem(String("Anglais"), 1);
    EvnCtlChanged change(&box);
    change.id = IdNum(179);
    app.ApplyOptionChange(change);
    // The first change is applied before "Anglais" is selected, so no "Lang" key may exist yet;
    // the second one, at index 1, stores "en".
    QVERIFY(!world.settings.User().contains("Lang"));
    box.setCurrentIndex(1);
    app.ApplyOptionChange(change);
    QCOMPARE(world.settings.User().value("Lang").toString(), QString("en"));
    app.translatorParms = before;
  }
};

ZE4_TEST(TestOptionChanges)
#include "test_OptionChanges.moc"

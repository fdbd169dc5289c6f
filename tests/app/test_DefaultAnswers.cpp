/*
 * Sends the game's default answer the queries behind controls, tooltips and message boxes, and
 * checks the icons, captions, keys, tips and commands that come of them. AnswerWorld installs the
 * answer for all objects. A test then sets the state the answer looks at, such as an option, the
 * game, the palette or the desk's windows, sends an event to a plain Object and reads the fields
 * filled in. Most of that state is shared, so AnswerWorld must be built first, and its destructor
 * resets it.
 */
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/controls/PainterGraphics.h"
#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/DefaultAnswers.h"
#include "app/graphics/DeskWindows.h"
#include "app/graphics/Palette.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using kwtest::FakeGame;

namespace {

// Each call makes a new image that the asker has to delete. The width 48 and the format 4 are what
// loadWindowPictures looks for.
Image* PaintListPicture(int) { return new Image(ImgGeometry(48, 48, 4)); }

// For one test: the game's answer as every object's default, the game's
// application as built, a translator whose texts name their ids, and no
// desk, palette or load window.
class AnswerWorld {
 public:
  AnswerWorld() {
    Object::SetDefaultAnswer(&DefaultAnswer);
    auto* texts = new Translator;
    // Each text names its id, so a comparison shows which entry was looked up. 12457 has both a
    // caption and a tip; the 'H' in the key keeps the two apart.
    for (int id : {12457, 13024, 13025, 13694}) texts->Add(QString("text %1").arg(id), id);
    for (int id : {12456, 12457, 13100, 14000})
      texts->Add(QString("tip %1").arg(id), Translator::MakeId('H', id));
    fresh.App().SetTranslator(texts);
  }
  // Resetting here rather than at the end of each test also covers a test that returns early on a
  // failed check.
  ~AnswerWorld() {
    fresh.App().SetTranslator(nullptr);
    fresh.App().User().mouseByKeyboard.SetValue(Value(0));
    SetListPicturePainter(nullptr);
    DeskWindows::SetCurrent(nullptr);
    Object::SetDefaultAnswer(nullptr);
  }

  kwtest::KwTestApp& App() { return fresh.App(); }

  // The control's query after the default answer; the icon starts as
  // "keep" so that an untouched one shows.
  void Ask(QryFmtCtl& query) {
    query.icon = "keep";
    SendEvn(query, &plain);
  }

  kwtest::FreshKwApp fresh;
  // A bare Object with no answers of its own, so a filled field is the default answer's work.
  Object plain;
};

}  // namespace

class TestDefaultAnswers : public QObject {
  Q_OBJECT

 private slots:
  // Each row of the table, word for word; ids outside it keep what they had.
  void icons_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("icon");
    const struct {
      QVector<int> ids;
      const char* spec;
    } rows[] = {
        {{130, 13294, 13372}, "checkmark.svg#209040"},
        {{131, 134, 12543}, "cancel.svg#c04030"},
        {{142, 192}, "prev"},
        {{143, 193}, "next"},
        {{159}, "minimize"},
        {{13118}, "maximize"},
        {{162, 13152}, "undo"},
        {{163}, "redo"},
        {{164}, "off.svg #00a8eb @.15,.15,.7,.7"},
        {{169}, "help.svg #2D8DFA @.1,.1,.6,.6"},
        {{201, 13381}, "delete"},
        {{12438, 12439, 13026}, "resize"},
        {{12456, 12468, 13091, 13092, 13151}, "scatter"},
        {{12470, 13068}, "background"},
        {{12482}, "kwmini"},
        {{12762}, "trophy.svg#a03070"},
        {{12763}, "trophy.svg#3070a0"},
        {{13065}, "pc1.svg #920576 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65"},
        {{13016, 13364}, "mac.svg #0568b2 + arrow_up.svg #00a8eb @ .3, .04, .4, .8"},
        {{13022, 13270, 13272, 13606, 13607}, "mac.svg #0568b2 + arrow_down.svg #00a8eb @ .3, .075, .4, .8/A"},
        {{13021}, "pc1.svg #0568b2 @ 0, 0.3, .7, .7 + plus.svg #00a8eb @ .4,0, .6,.6"},
        {{13088}, "pc1.svg #5080d0 @-.1, .5,.8,.8 + pc1.svg #5080d0 @.5, -.1, .8, .8"},
        {{13023, 13024}, "image"},
        {{13025}, "cancel"},
        {{13027}, "loupe"},
        {{13029, 13030}, "keep"},
        {{13032}, "edge"},
        {{13033}, "filter-pieces"},
        {{13063}, "info"},
        {{13077}, "turnl"},
        {{13078}, "turnr"},
        {{13083}, "hint"},
        {{13089, 13097}, "nail"},
        {{13090, 13098}, "unnail"},
        {{13100}, "openTray"},
        {{13115}, "closeTray"},
        {{13117}, "empty"},
        {{13139}, "icoNoRotable"},
        {{13317, 13346}, "keep"},
        {{13366}, "puzzles"},
        {{13367}, "kw16"},
        {{13368}, "version"},
        {{13374, 13614}, "label.svg #40a0d0"},
        {{13409}, "x"},
        {{13507, 13508, 13511}, "keep"},
        {{13516, 13605}, "giftSmall"},
        {{13609}, "msg"},
        {{13610}, "txt-image"},
        {{13611}, "txt-edit"},
        {{13612}, "txt-delete"},
        {{13617}, "txt-size"},
        {{13619}, "italic"},
        {{13620}, "bold"},
        {{13621}, "bevel"},
        {{13622}, "txt-center"},
        {{13623}, "txt-transparency"},
        {{0, 12, 14000}, "keep"},
    };
    // One row per id, with context 0. "keep" stands for an icon left untouched: the id has no
    // icon, or its source, the palette for 13317 and 13346 or the list painter for 13507, 13508
    // and 13511, is not there in this test.
    for (const auto& row : rows)
      for (int id : row.ids) QTest::addRow("%d", id) << id << 0 << QString(row.spec);
    // The drawing is the same in both rows; only the colour of the first part depends on the
    // context, #d69405 for 12565 and #059248 for another.
    QTest::newRow("13009 program page") << 13009 << 12565 << QString(
        "pc1.svg #d69405 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65");
    QTest::newRow("13009 elsewhere") << 13009 << 12570 << QString(
        "pc1.svg #059248 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65");
  }
  void icons() {
    QFETCH(int, id);
    QFETCH(int, context);
    AnswerWorld world;
    QryFmtCtl query(nullptr, IdNum(id), context);
    // Starts at a value that is no scale, so the check below shows that the answer really wrote
    // one.
    query.scale = -1;
    world.Ask(query);
    // The query counts as handled even when its icon stays "keep".
    QVERIFY(query.IsHandled());
    QTEST(QString(query.icon), "icon");
    // Answered or not, every query gets the display's scale.
    QCOMPARE(query.scale, world.App().Scaling().Factor());
    QVERIFY(!query.image);
  }

  // Every graphic the table names is one of the built-in drawings, apart
  // from "x", for which none exists.
  void namedIconsExist() {
    // The drawings are loaded first, because the loop looks them up by file name.
    LoadIcons();
    AnswerWorld world;
    QSet<QString> missing;
    // Goes through the whole range of ids instead of the rows above, so an icon added for another
    // id in it is checked without a change here. Only context 0 is asked.
    for (int id = 100; id < 14000; ++id) {
      QryFmtCtl query(nullptr, IdNum(id), 0);
      world.Ask(query);
      if (query.icon == "keep") continue;
      // One icon may be put together from several drawings: "mac.svg #0568b2 + arrow_up.svg ..."
      // splits into two items that are parsed and looked up one by one.
      for (const QString& item : QString(query.icon).split('+')) {
        GraphicItem parsed;
        QVERIFY(ParseGraphicItem(String(item), parsed));
        // Parsing turns the short name into a full path: "x" becomes ":/icons/x.png".
        if (!QFile::exists(parsed.name)) {
          missing << parsed.name;
        } else if (parsed.name.endsWith(".svg")) {
          // A glyph is its path data; one the drawer cannot read shows nothing.
          SvgGlyph glyph(parsed.name, String());
          QVERIFY2(glyph.PathCount() == 1 && !glyph.PathAt(0)->isEmpty(), qPrintable(parsed.name));
        } else {
          // A picture file must also decode; existing is not enough.
          QVERIFY2(!QImage(parsed.name).isNull(), qPrintable(parsed.name));
        }
      }
    }
    // A set, so a name used by several ids counts once. The comparison is exact and fails as well
    // if a drawing for "x" is added.
    QCOMPARE(missing, QSet<QString>{":/icons/x.png"});
  }

  void shortcuts_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("mouseByKeyboard");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("first tray opens with 1") << 13100 << 0 << false << "1";
    // The context is the tray's index counted from 0, and the key is one higher: context 2 gives
    // "3".
    QTest::newRow("third tray opens with 3") << 13100 << 2 << false << "3";
    QTest::newRow("third tray closes with 3") << 13115 << 2 << false << "3";
    QTest::newRow("cancel by Space") << 13025 << 0 << false << "Space";
    QTest::newRow("cancel by Return") << 13025 << 0 << true << "Return";
  }
  void shortcuts() {
    QFETCH(int, id);
    QFETCH(int, context);
    QFETCH(bool, mouseByKeyboard);
    AnswerWorld world;
    world.App().User().mouseByKeyboard.SetValue(Value(mouseByKeyboard ? 1 : 0));
    QryFmtCtl query(nullptr, IdNum(id), context);
    world.Ask(query);
    QTEST(QString(query.text2), "shortcut");
    // Cancel and pick-or-drop swap keys with the option, so they never share one: with it off
    // Cancel has Space and pick-or-drop Return, with it on the other way round.
    QCOMPARE(KeyName(PickDropKey()), String(mouseByKeyboard ? "Space" : "Return"));
  }

  // The magnifier's two entries show the key of the command they send.
  void magnifierEntriesShowTheToggleKey() {
    AnswerWorld world;
    QWidget desk;
    auto* toggle = new Action(IdNum(13028), WPrms(), &desk, nullptr);
    // The key is set on the action itself, so a matching text can only have been read from there.
    toggle->setShortcut(QKeySequence(Qt::ALT + Qt::Key_Z));
    desk.addAction(toggle);
    DeskWindows windows;
    windows.desk = &desk;
    // Asked before the windows are made current: without a desk the entry shows no key, and the
    // query still goes through.
    QryFmtCtl before(nullptr, IdNum(13029), 0);
    world.Ask(before);
    QCOMPARE(QString(before.text2), QString());
    DeskWindows::SetCurrent(&windows);
    for (int id : {13029, 13030}) {
      QryFmtCtl query(nullptr, IdNum(id), 0);
      world.Ask(query);
      // Compared in the platform's native spelling, which is not the same on all systems.
      QCOMPARE(QString(query.text2), QKeySequence(Qt::ALT + Qt::Key_Z).toString(QKeySequence::NativeText));
      QCOMPARE(QString(query.icon), QString("keep"));
    }
  }

  // The settings icons take their colour from the palette while it lives.
  void settingsIconsFollowThePalette() {
    AnswerWorld world;
    QryFmtCtl skinless(nullptr, IdNum(13317), 0);
    world.Ask(skinless);
    QCOMPARE(QString(skinless.icon), QString("keep"));
    // Building the palette is enough for the answer to find it; nothing passes it on.
    Palette palette;
    QryFmtCtl skin(nullptr, IdNum(13317), 0);
    world.Ask(skin);
    QCOMPARE(QString(skin.icon), QString("settings.svg#ffe763"));
    QryFmtCtl accent(nullptr, IdNum(13346), 0);
    world.Ask(accent);
    QCOMPARE(QString(accent.icon), QString("settings.svg#2d8dfa"));
  }

  // Only a gift player with its puzzle done is offered what follows it.
  void giftPlayerWon_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("game");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    // The caption and tip of 12457 need all three at once: a gift player, a game, and that game
    // completed. If one is missing, the caption stays empty and the tip is that of 12456 itself.
    QTest::newRow("gift done") << true << true << true << "text 12457" << "tip 12457";
    QTest::newRow("gift under way") << true << true << false << "" << "tip 12456";
    QTest::newRow("gift without a game") << true << false << false << "" << "tip 12456";
    QTest::newRow("ordinary game done") << false << true << true << "" << "tip 12456";
  }
  void giftPlayerWon() {
    QFETCH(bool, gift);
    QFETCH(bool, game);
    QFETCH(bool, completed);
    AnswerWorld world;
    kwtest::FakeGame current;
    current.completed = completed;
    world.App().giftPlayer = gift ? 1 : 0;
    // The row without a game passes null, which the answer must cope with even for a gift player.
    world.App().SetGame(game ? &current : nullptr);
    QryFmtCtl query(nullptr, IdNum(12456), 0);
    world.Ask(query);
    QTEST(QString(query.text1), "caption");
    // The icon does not depend on the outcome; only the caption and the tip change.
    QCOMPARE(QString(query.icon), QString("scatter"));
    HoverParms hover;
    hover.id = IdNum(12456);
    QryToolTip tip(hover);
    SendEvn(tip, &world.plain);
    QTEST(QString(tip.tip), "tip");
    QTEST(QString(tip.tip2), "tip");
  }

  void tooltips_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("miniImageShown");
    QTest::addColumn<QString>("tip");
    // Some tips are taken from ordinary texts instead of the 'H' entries: quit uses text 13694,
    // and 13023 uses 13024 or 13025 depending on whether the small picture is visible.
    QTest::newRow("quit") << 164 << false << "text 13694";
    QTest::newRow("picture hidden") << 13023 << false << "text 13024";
    QTest::newRow("picture shown") << 13023 << true << "text 13025";
    QTest::newRow("any other id") << 13100 << false << "tip 13100";
    // AnswerWorld adds no tip for 13101, so the tip is empty, yet the query still counts as
    // answered.
    QTest::newRow("id without a tip") << 13101 << false << "";
  }
  void tooltips() {
    QFETCH(int, id);
    QFETCH(bool, miniImageShown);
    AnswerWorld world;
    QWidget miniImage;
    // A QWidget starts out hidden, so the other rows need no call.
    if (miniImageShown) miniImage.show();
    DeskWindows windows;
    windows.miniImage = &miniImage;
    DeskWindows::SetCurrent(&windows);
    HoverParms hover;
    hover.id = IdNum(id);
    QryToolTip query(hover);
    QCOMPARE(SendEvn(query, &world.plain), 1L);
    QTEST(QString(query.tip), "tip");
    QTEST(QString(query.tip2), "tip");
  }

  // The load window's pictures come from its list painter once it is
  // plugged in.
  void loadWindowPictures() {
    AnswerWorld world;
    QryFmtCtl without(nullptr, IdNum(13508), 0);
    world.Ask(without);
    // Without a painter the query is answered with no image.
    QVERIFY(!without.image);
    SetListPicturePainter(&PaintListPicture);
    for (int id : {13507, 13508, 13511}) {
      QryFmtCtl query(nullptr, IdNum(id), 0);
      world.Ask(query);
      QVERIFY(query.image);
      QCOMPARE(query.image->Width(), 48);
      QCOMPARE(query.image->Format(), 4);
      // The image belongs to the asker. The pointer is cleared afterwards so that the query does
      // not keep the address of a deleted image.
      delete query.image;
      query.image = nullptr;
    }
  }

  // OK, Cancel and the close request only end the box; any other button
  // becomes a command of the application.
  void boxButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("command");
    QTest::newRow("OK") << 130 << false;
    QTest::newRow("Cancel") << 131 << false;
    QTest::newRow("close") << 151 << false;
    QTest::newRow("other") << 14000 << true;
  }
  void boxButtons() {
    QFETCH(int, button);
    AnswerWorld world;
    EvnInMUBox pressed(button, nullptr);
    // The press counts as handled in all rows, whether or not a command follows.
    QCOMPARE(SendEvn(pressed, &world.plain), 1L);
    // The test application's counter moves only when the button is passed on to it as a command.
    QTEST(world.App().checks > 0, "command");
  }

  // A probe of a queued box finds the answer without running the box;
  // variable events store their value.
  void probesAndVariables() {
    AnswerWorld world;
    CmdMUBox probe(nullptr);
    probe.SetProbing();
    QCOMPARE(SendEvn(probe, &world.plain), 1L);
    // The result is still 0, the sign that no box was run and no button chosen.
    QCOMPARE(probe.result.Get(), 0);
    static DynaVarId variable;
    EvnSetVar set(int(variable.Value()), Value(7));
    QCOMPARE(SendEvn(set, &world.plain), 1L);
    // The value is found in the macro store under the same number that the event carried.
    QCOMPARE(MacroStore::Instance().Get(int(variable.Value())).variant.toInt(), 7);
    // Events the answer does not know stay unhandled.
    Evn other(CmdSolveDynaVar::evnKind);
    QCOMPARE(SendEvn(other, &world.plain), 0L);
  }
};

ZE4_TEST(TestDefaultAnswers)
#include "test_DefaultAnswers.moc"

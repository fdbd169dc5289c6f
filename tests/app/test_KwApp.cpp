#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "app/MacroOpers.h"
#include "app/graphics/Palette.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;
using kwtest::FreshKwApp;
using kwtest::ServicesScope;

namespace {

// What the application handed to the item store.
QList<InAppMessage> posted;
// The version FakeNews answers with; the test fills it before sending the command.
VersionNumber reported;
// While this is false, the version question fails and the caller's variable stays untouched.
bool haveClient = false;

// The web service's report and the item store.
class FakeNews final : public VersionReport, public MessageStore {
 public:
  bool Latest(VersionNumber* latest) override {
    if (!haveClient) return false;
    *latest = reported;
    return true;
  }
  // Messages are kept as copies, so the test can inspect them after the command has returned.
  void Post(const InAppMessage& message) override { posted << message; }
};

// The command object is gone on return, so tests that check its handled mark build their own
// instead.
long SendCommandTo(KwApp& app, int id, qint64 param = 0) {
  EvnCommand command{IdNum(id), param};
  return SendEvn(command, &app);
}

// The style the test found, put back at its end.
class StyleScope {
 public:
  // The name is kept and not the pointer, because QApplication deletes its old style when a new
  // one is set.
  StyleScope() : name(QApplication::style()->objectName()) {}
  ~StyleScope() {
    // The height function goes back to none first, so the test's fixed height does not outlive it.
    KwApp::SetMenuTextHeight(nullptr);
    // An unknown name gives a null style, and then the current one stays in place.
    if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
  }

 private:
  QString name;
};

// A fixed height makes the expected paddings exact numbers that do not depend on the machine's
// fonts.
float TwentyUnits() { return 20; }

// An object that keeps the commands it gets.
class Hearer : public Object {
 public:
  long Event(Evn& event) override {
    // The kind must be checked before the cast below, which does no check of its own. Other events
    // get 0 and stay unhandled.
    if (event.kind != EvnCommand::evnKind) return 0;
    heard << static_cast<EvnCommand&>(event).cmd.Get();
    event.SetHandled();
    return 1;
  }
  QList<int> heard;
};

}  // namespace

class TestKwApp : public QObject {
  Q_OBJECT

 private slots:
  void theIdentityIsFilledIn() {
    AppDefinition definition;
    KwApp::DefineApp(definition);
    QCOMPARE(QString(definition.orgName), QString("Orvanix"));
    QCOMPARE(QString(definition.appName), QString("Tesselmarquin"));
    QCOMPARE(QString(definition.productCode), QString("Kwzl5"));
    QCOMPARE(definition.definitionFlags, 1);
    QVERIFY(definition.option1 && definition.option2 && !definition.option3);
    // Compare gives 0 for equal versions.
    QCOMPARE(VersionNumber::Compare(definition.version, VersionNumber(5, 8, 5, 7)), 0);
    QCOMPARE(QString(definition.iconName), QString("kw256"));
    QCOMPARE(QString(definition.year), QString("2020"));
    QCOMPARE(QString(definition.defaultsText), QString("5.2.4.5"));
    QCOMPARE(definition.defaultsMask, 15);
    QCOMPARE(QString(definition.productTitle), QString("Tesselmarquin 5"));
    QCOMPARE(QString(definition.editionCode), QString("DE5"));
    QCOMPARE(QString(definition.editionCode2), QString("DE5***"));
    QCOMPARE(definition.featureNames.Count(), 1);
    QCOMPARE(QString(*definition.featureNames.At(0)), QString("CreateGift"));
    QCOMPARE(QString(definition.libraryList), QString("QtCore4,QtGui4,QtNetwork4,QtSql"));
    QCOMPARE(definition.dispatchRate, 100);
    // The maker's addresses are the build's settings: reserved names unless
    // the build gives others.
    QCOMPARE(QString(definition.orgDomain), QString("example.com"));
    QCOMPARE(QString(definition.hostName), QString("api.example.com"));
    QCOMPARE(QString(definition.webHost), QString("www.example.com"));
    // No application is built in this test, so one must already be published when it runs. Both
    // the target and the visible text carry the web host checked above.
    QCOMPARE(QString(KwApp::Get()->WebLinkHtml()),
             QString("<a href='https://www.example.com/'>https://www.example.com/</a>"));
  }

  void theConstructionPublishesAndFillsItsTables() {
    FreshKwApp fresh;
    KwApp& app = fresh.App();
    QCOMPARE(KwApp::Get(), &app);
    // Services without a container of their own read the run's options.
    QCOMPARE(UserOptions::Current(), &app.User());
    QVERIFY(app.User().mute.Flag(POIdParms::FlagSaveAtOnce));
    QCOMPARE(app.Formats().first, quint16(303));
    QCOMPARE(app.Formats().second, quint16(400));
    QCOMPARE(app.Formats().third, quint16(201));
    QCOMPARE(VersionNumber::Compare(app.Formats().version, VersionNumber(5, 2, 0, 0)), 0);
    QCOMPARE(app.Formats().fourth, quint16(207));
    QCOMPARE(app.Formats().fifth, quint16(500));
    // Joining name and text number into one string lets a single comparison check the order, the
    // names and the numbers.
    QStringList places;
    for (int i = 0; i < app.BkgPlaces().Count(); ++i)
      places << QString("%1=%2").arg(QString(app.BkgPlaces().At(i).name)).arg(app.BkgPlaces().At(i).textId.Get());
    QCOMPARE(places, (QStringList{"nopuz=13247", "puz=13248", "tray=13250", "editor=13249",
                                  "frameCompltd=13251"}));
    QCOMPARE(app.TextureNames().Count(), 7);
    QCOMPARE(QString(app.TextureNames().At(4).name), QString("Stucco"));
    // The entry's own number agrees with its position in the table.
    QCOMPARE(app.TextureNames().At(4).number, 4);
    // Nothing read the add-on list yet.
    QCOMPARE(app.AddOnText(nullptr, IdNum(12000)), String());
  }

  // The menu rules follow the height of "Aj" in the menu font.
  void theMenuStyleFollowsTheFontHeight() {
    // Declared first, so the style is put back even when a failed check leaves the test early.
    StyleScope restore;
    KwApp::SetMenuTextHeight(&TwentyUnits);
    const QString sheet = KwApp::GetStyle();
    QVERIFY2(sheet.contains("QMenu::item") && sheet.contains("padding-left: 26px") &&
                 sheet.contains("padding-top: 8px") && sheet.contains("padding-right: 18px") &&
                 sheet.contains("padding-bottom: 8px"),
             qPrintable(sheet));
    // These paddings belong to a second rule, so the sheet must hold both 26px and 24px on the
    // left.
    QVERIFY2(sheet.contains("padding-left: 24px") && sheet.contains("padding-right: 4px"), qPrintable(sheet));
    // A pseudo-state takes one colon, or Qt drops the rule.
    QVERIFY2(sheet.contains("QMenu::item:selected") && !sheet.contains("::selected"), qPrintable(sheet));
    QVERIFY2(sheet.contains("606060") && sheet.contains("ffffff"), qPrintable(sheet));
    // This size is asked of the application's style and not of the sheet, so the style itself must
    // follow the text height too.
    QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize), 27);
    QVERIFY(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) > 0);
  }

  // Until the desk exists the start makes the palette, the property table
  // and the menu style; the end lets the palette go.
  void startAndEndOfPlay() {
    // Being declared before the world, this is destroyed after it, so the style is restored once
    // the application is gone.
    StyleScope restore;
    KwApp::SetMenuTextHeight(&TwentyUnits);
    SettingsWorld world;
    KwApp& app = world.App();
    // The palette is shared, so this also fails if an earlier test left one behind.
    QVERIFY(!Palette::Get());
    QVERIFY(app.Start());
    QVERIFY(Palette::Get());
    QVERIFY(app.Properties());
    QVERIFY(app.styleSheet().contains("QMenu::item"));
    // Global options wait for the end of the run.
    app.Global().dirData.SetValue(Value("/srv/puzzles"));
    // Setting the value changes only memory at this point; the file gets it from End, as checked
    // below.
    QVERIFY(!world.FileHas("DirData"));
    app.End();
    QVERIFY(!Palette::Get());
    QCOMPARE(world.FileValue("DirData").toString(), QString("/srv/puzzles"));
    // The option and the style sheet are cleared by hand, since StyleScope restores only the
    // style.
    app.Global().dirData.SetValue(Value(""));
    app.setStyleSheet(QString());
  }

  // The plain and gift modes give opposite answers for 12482 and 12543. A gift being previewed by
  // its creator goes back to the plain answers.
  void commandsAreCheckedByMode_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain refuses 12482") << 12482 << 0x80 << false << false << false;
    QTest::newRow("plain refuses 13063") << 13063 << 0x80 << false << false << false;
    QTest::newRow("plain refuses 13650") << 13650 << 0x80 << false << false << false;
    QTest::newRow("plain allows 12543") << 12543 << 0x80 << false << false << true;
    QTest::newRow("gift refuses 12543") << 12543 << 0x80 << true << false << false;
    // Refused even with no flag set, so here the number alone decides.
    QTest::newRow("gift refuses 13016") << 13016 << 0 << true << false << false;
    QTest::newRow("gift refuses 13021") << 13021 << 0 << true << false << false;
    QTest::newRow("gift allows 12482") << 12482 << 0x80 << true << false << true;
    QTest::newRow("gift allows 159 with bit 1") << 159 << 0x02 << true << false << true;
    QTest::newRow("gift allows 159 with bit 4") << 159 << 0x10 << true << false << true;
    // 0x12 is 0x02 plus 0x10. Either bit alone passes in the two rows above, and only the pair is
    // refused.
    QTest::newRow("gift refuses 159 with both") << 159 << 0x12 << true << false << false;
    // 0x92 is the same pair plus 0x80, and the extra bit does not lift the refusal.
    QTest::newRow("gift refuses 13009 with both") << 13009 << 0x92 << true << false << false;
    QTest::newRow("creator's gift refuses 12482") << 12482 << 0x80 << true << true << false;
    QTest::newRow("creator's gift allows 12543") << 12543 << 0x80 << true << true << true;
    QTest::newRow("creator's gift allows 159") << 159 << 0x12 << true << true << true;
  }
  void commandsAreCheckedByMode() {
    QFETCH(int, command);
    QFETCH(int, flags);
    QFETCH(bool, gift);
    QFETCH(bool, preview);
    QFETCH(bool, allowed);
    FreshKwApp fresh;
    fresh.App().giftPlayer = gift ? 1 : 0;
    fresh.App().creatorPreview = preview ? 1 : 0;
    QCOMPARE(fresh.App().IsAllowed(IdNum(command), quint16(flags)), allowed);
    // The preview changes what is allowed, but not whether this is a gift player.
    QCOMPARE(fresh.App().IsGiftPlayer(), gift);
  }

  // The framework's handler asks the check once more; a refused command
  // never gets there.
  void aRefusedCommandReachesNoOtherHandler() {
    FreshKwApp fresh;
    EvnCommand refused{IdNum(12482), 0};
    SendEvn(refused, &fresh.App());
    QVERIFY(refused.IsNotHandled());
    // One check means that the command was stopped before the framework's handler could ask again.
    QCOMPARE(fresh.App().checks, 1);

    // Set back to zero so that the next count covers the second command alone.
    fresh.App().checks = 0;
    // This number is neither refused nor taken by the application, so it passes the first check,
    // goes on to the framework's handler and is checked there again: 2 in all.
    EvnCommand unknown{IdNum(12999), 0};
    SendEvn(unknown, &fresh.App());
    QCOMPARE(fresh.App().checks, 2);
  }

  void openBoxesAreCountedNeverBelowZero() {
    FreshKwApp fresh;
    KwApp& app = fresh.App();
    // The count is not tied to one application object, so it must already be level when this test
    // starts.
    const int start = OpenBoxCount();
    QCOMPARE(start, 0);
    // A parameter of 1 reports a box opening and 0 a box closing. The count runs 1, 2, then 1, 0,
    // and stays at 0 for the extra closing.
    SendCommandTo(app, KwApp::CmdMessageBox, 1);
    SendCommandTo(app, KwApp::CmdMessageBox, 1);
    EvnCommand closed{IdNum(KwApp::CmdMessageBox), 0};
    SendEvn(closed, &app);
    QVERIFY(closed.IsHandled());
    QCOMPARE(OpenBoxCount(), 1);
    SendCommandTo(app, KwApp::CmdMessageBox, 0);
    QCOMPARE(OpenBoxCount(), 0);
    SendCommandTo(app, KwApp::CmdMessageBox, 0);
    QCOMPARE(OpenBoxCount(), 0);
    // Closing notices beyond the count leave nothing behind that a later
    // box would undo.
    SendCommandTo(app, KwApp::CmdMessageBox, 1);
    // If only the reading stopped at zero while the stored count fell to -1, this opening would
    // bring it to 0 and not to 1.
    QCOMPARE(OpenBoxCount(), 1);
    SendCommandTo(app, KwApp::CmdMessageBox, 0);
    QCOMPARE(OpenBoxCount(), 0);
  }

  void theSaveMacroIsFilledOnceAndSavesWithItsInput() {
    FreshKwApp fresh;
    KwApp& app = fresh.App();
    FakeGame game;
    app.SetGame(&game);
    // Construction leaves the macro empty; the command fills it.
    QCOMPARE(app.SaveMacro().children.Count(), 0);
    SendCommandTo(app, KwApp::CmdFillSaveMacro);
    SendCommandTo(app, KwApp::CmdFillSaveMacro);
    // The second fill must add nothing, or the macro would hold 4 children.
    QCOMPARE(app.SaveMacro().children.Count(), 2);

    app.SaveMacro().Evaluate(Value(16));
    app.SaveMacro().Evaluate(Value(144));
    // Each input reaches the game unchanged and in order. Two entries for two evaluations also
    // show that one evaluation saves once.
    QCOMPARE(game.savedWith, (QList<int>{16, 144}));
  }

  void theNewVersionNoticeNeedsANewerVersion_data() {
    QTest::addColumn<bool>("client");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("notice");
    QTest::newRow("newer") << true << "5.9.0.0" << true;
    QTest::newRow("same") << true << "5.8.5.7" << false;
    // Only the last part is lower, 6 against 7, so all four parts must take part in the
    // comparison.
    QTest::newRow("older") << true << "5.8.5.6" << false;
    QTest::newRow("no client") << false << "6.0.0.0" << false;
  }
  void theNewVersionNoticeNeedsANewerVersion() {
    QFETCH(bool, client);
    QFETCH(QString, latest);
    QFETCH(bool, notice);
    FreshKwApp fresh;
    FakeNews news;
    AppRoleSet roles;
    roles.versions = &news;
    roles.messages = &news;
    ServicesScope services;
    kwtest::RolesScope scope(roles);
    const VersionNumber own = fresh.App().version;
    fresh.App().version.Set(5, 8, 5, 7);
    const QStringList parts = latest.split('.');
    // Every row must give four parts, because they are read by index without a check.
    reported.Set(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    haveClient = client;
    posted.clear();

    EvnCommand command{IdNum(KwApp::CmdNewVersion), 0};
    SendEvn(command, &fresh.App());
    // Put back before the checks, since a failed QCOMPARE returns from the test at once.
    fresh.App().version = own;
    // The command counts as handled even when there is nothing to announce.
    QVERIFY(command.IsHandled());
    QCOMPARE(posted.count(), notice ? 1 : 0);
    // The list is empty without a notice, and first() needs an entry.
    if (!notice) return;
    const InAppMessage& message = posted.first();
    QCOMPARE(QString(message.place), QString("gallery"));
    QCOMPARE(message.textId.Get(), 13370);
    QCOMPARE(QString(message.parameter), QString(VersionNumber::ToText(reported, VersionParms())));
    // 604800 seconds are 7 * 24 * 3600, one week.
    QCOMPARE(message.repeatSeconds, qint64(604800));
    QVERIFY(message.oneKey && message.keep);
  }

  void deactivationPausesTheScoreClock_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("completed");
    // The pause count expected while the application is in the background; after the return it is
    // 0 in every row.
    QTest::addColumn<int>("pausedWhileAway");
    QTest::newRow("option on") << true << true << false << 1;
    QTest::newRow("option off") << false << true << false << 0;
    QTest::newRow("no game") << true << false << false << 0;
    QTest::newRow("completed game") << true << true << true << 0;
  }
  void deactivationPausesTheScoreClock() {
    QFETCH(bool, option);
    QFETCH(bool, open);
    QFETCH(bool, completed);
    QFETCH(int, pausedWhileAway);
    SettingsWorld world;
    KwApp& app = world.App();
    app.User().pauseWhenInactive.SetValue(Value(option ? 1 : 0));
    FakeGame game;
    game.completed = completed;
    if (open) app.SetGame(&game);

    EvnAppActivation away(0);
    SendEvn(away, &app);
    QVERIFY(away.IsHandled());
    QCOMPARE(game.pauses, pausedWhileAway);
    // The application keeps its own count beside the game's, and the two must agree so that the
    // return gives back exactly what was taken.
    QCOMPARE(app.PauseCount(), pausedWhileAway);
    EvnAppActivation back(1);
    SendEvn(back, &app);
    QVERIFY(back.IsHandled());
    // In rows where nothing was paused, an unconditional resume would take this to -1.
    QCOMPARE(game.pauses, 0);
    QCOMPARE(app.PauseCount(), 0);
  }

  // A pause taken before the option went off is still given back.
  void activationUndoesAnEarlierPause() {
    SettingsWorld world;
    KwApp& app = world.App();
    FakeGame game;
    app.SetGame(&game);
    app.User().pauseWhenInactive.SetValue(Value(1));
    EvnAppActivation away(0);
    SendEvn(away, &app);
    // The option changes between the two events, so giving the pause back must depend on the pause
    // taken and not on the option's present value.
    app.User().pauseWhenInactive.SetValue(Value(0));
    EvnAppActivation back(1);
    SendEvn(back, &app);
    QCOMPARE(game.pauses, 0);
    QCOMPARE(app.PauseCount(), 0);
  }

  void dynamicVariablesAreSetUnlessProbed() {
    FreshKwApp fresh;
    const int id = int(DynaVarMoveWinId.Value());
    // The store is shared, so the variable gets a known value first.
    MacroStore::Instance().Set(id, Value(0));
    EvnSetVar probe(id, Value(7));
    // A probe only asks whether the variable would be taken: the event comes back handled while
    // the stored value stays 0.
    probe.SetProbing();
    SendEvn(probe, &fresh.App());
    QVERIFY(probe.IsHandled());
    QCOMPARE(VariantToInt(MacroStore::Instance().Get(id).variant), 0);
    EvnSetVar set(id, Value(7));
    SendEvn(set, &fresh.App());
    QCOMPARE(VariantToInt(MacroStore::Instance().Get(id).variant), 7);
  }

  void rankingNeedsAVisibleScore_data() {
    QTest::addColumn<bool>("optout");
    QTest::addColumn<bool>("optoutAll");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("pieces");
    QTest::addColumn<int>("showScore");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("allowed");
    // With no game there is no score to hide, so even a hidden-score setting does not forbid
    // ranking.
    QTest::newRow("no game") << false << false << false << true << 0 << false << true;
    QTest::newRow("opted out") << true << false << false << true << 2 << false << false;
    QTest::newRow("opted out of rankings") << false << true << true << true << 2 << false << false;
    QTest::newRow("score always shown") << false << false << true << true << 2 << false << true;
    // The same setting gives both answers: 1 shows the score only at the end, so ranking has to
    // wait for completion.
    QTest::newRow("score shown when done, open") << false << false << true << true << 1 << false << false;
    QTest::newRow("score shown when done, done") << false << false << true << true << 1 << true << true;
    QTest::newRow("score hidden") << false << false << true << true << 0 << true << false;
    // This differs from the always-shown row only in the missing pieces, which alone are enough to
    // refuse.
    QTest::newRow("no pieces") << false << false << true << false << 2 << false << false;
  }
  void rankingNeedsAVisibleScore() {
    QFETCH(bool, optout);
    QFETCH(bool, optoutAll);
    QFETCH(bool, open);
    QFETCH(bool, pieces);
    QFETCH(int, showScore);
    QFETCH(bool, completed);
    QFETCH(bool, allowed);
    SettingsWorld world;
    KwApp& app = world.App();
    app.User().kwcloudOptout.SetValue(Value(optout ? 1 : 0));
    app.User().rankingOptoutAll.SetValue(Value(optoutAll ? 1 : 0));
    FakeGame game;
    game.pieces = pieces;
    game.completed = completed;
    // The score setting comes from the game's own options, while the two opt-outs belong to the
    // user's.
    game.options.showScore.SetValue(Value(showScore));
    if (open) app.SetGame(&game);
    // The answer is kept until the opt-outs are reset. Comparing at once could leave the test
    // early with an opt-out still set.
    const bool answer = app.RankingAllowed();
    app.User().kwcloudOptout.SetValue(Value(0));
    app.User().rankingOptoutAll.SetValue(Value(0));
    QCOMPARE(answer, allowed);
  }

  void animationsFollowTheOptionAndTheSuspender() {
    SettingsWorld world;
    KwApp& app = world.App();
    app.User().noAnimations.SetValue(Value(0));
    QVERIFY(app.AnimationsOn());
    {
      // The suspender is a count raised for this block alone, so animations come back at its end
      // without the option being touched.
      Incrementer suspended(&app.AnimationsSuspended());
      QVERIFY(!app.AnimationsOn());
    }
    QVERIFY(app.AnimationsOn());
    app.User().noAnimations.SetValue(Value(1));
    QVERIFY(!app.AnimationsOn());
    app.User().noAnimations.SetValue(Value(0));
  }

  void closeAllPostsTheOffCommandToEveryObject() {
    FreshKwApp fresh;
    // Creating the objects is enough to receive the command; the test registers them nowhere.
    Hearer one;
    Hearer two;
    KwApp::CloseAll();
    // The command is posted and not sent, so nothing arrives until the queue is dispatched.
    QVERIFY(one.heard.isEmpty());
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(one.heard, QList<int>{KwApp::CmdCloseAll});
    // The first object marked the command as handled, yet the second must still get it, once.
    QCOMPARE(two.heard, QList<int>{KwApp::CmdCloseAll});
  }

  void theMakeTaskIsEmptyWithoutText() {
    MakeTask task;
    QVERIFY(task.IsEmpty());
    // One filled field is enough for the task to count as having content.
    task.packName = "batch";
    QVERIFY(!task.IsEmpty());
  }
};

ZE4_TEST(TestKwApp)
#include "test_KwApp.moc"

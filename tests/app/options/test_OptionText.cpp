#include <QtTest/QtTest>

#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// A container with an owner, two options of one id and one without a key.
class Probe : public Options {
 public:
  explicit Probe(Object* owner = nullptr) : Options(owner) {}
  Option first{"first", 7, 0, "a", *this};
  Option second{"second", 7, 0, "b", *this};
  Option other{"other", 8, Option::Switch, 0, *this};
};
}  // namespace

class TestOptionText : public QObject {
  Q_OBJECT

 private slots:
  // A switch at 0 is left out; every other option is "/key:value", the
  // pieces joined without separators.
  void toTextWritesTheItems_data() {
    QTest::addColumn<int>("competition");
    QTest::addColumn<int>("showScore");
    QTest::addColumn<int>("hideMiniImage");
    QTest::addColumn<int>("ghostImage");
    QTest::addColumn<QString>("text");
    QTest::newRow("a new game") << 0 << 1 << 0 << 0 << "/showScore:1";
    QTest::newRow("all on") << 1 << 2 << 1 << 1
                            << "/competition:1/showScore:2/hideMiniImage:1/ghostImage:1";
    QTest::newRow("the non-switch at 0 stays") << 0 << 0 << 0 << 1 << "/showScore:0/ghostImage:1";
  }
  void toTextWritesTheItems() {
    QFETCH(int, competition);
    QFETCH(int, showScore);
    QFETCH(int, hideMiniImage);
    QFETCH(int, ghostImage);
    QFETCH(QString, text);
    SettingsWorld world;
    GameOptions game;
    game.competition.value = competition;
    game.showScore.value = showScore;
    game.hideMiniImage.value = hideMiniImage;
    game.ghostImage.value = ghostImage;
    QCOMPARE(QString(game.ToText()), text);
  }

  // Each option first becomes 0, then its item's text when the text has
  // one; each value is announced and saved as a change, which for the
  // game's "showScore" means the user's key.
  void fromTextSetsEveryOption_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<QString>("stored");  // the user's "showScore" afterwards
    QTest::newRow("empty") << "" << QVariantList{0, 0, 0, 0} << QList<int>{12499, 0, 12501, 12510}
                           << "0";
    QTest::newRow("score always, ghost")
        << "/showScore:2/ghostImage:1" << QVariantList{0, "2", 0, "1"}
        << QList<int>{12499, 0, 0, 12501, 12510, 12510} << "2";
    QTest::newRow("items of other owners are ignored")
        << "/BkClr:#000000/competition:1/Texture:x" << QVariantList{"1", 0, 0, 0}
        << QList<int>{12499, 12499, 0, 12501, 12510} << "0";
  }
  void fromTextSetsEveryOption() {
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, changes);
    QFETCH(QString, stored);
    SettingsWorld world;
    UserOptions user;
    user.SetWriteAtOnce();
    user.ReadAll();
    GameOptions game;
    game.FromText(String(text));
    for (int i = 0; i < game.Count(); ++i) {
      QCOMPARE(game.At(i)->value, values.at(i));
      QVERIFY(!game.At(i)->Has(PropsOfId::StateDefault));
    }
    QCOMPARE(world.changes, changes);
    QCOMPARE(world.FileValue("showScore").toString(), stored);
    // The game's three switches wait, and are never written.
    QVERIFY(game.competition.Has(PropsOfId::StateDirty));
    QCOMPARE(world.FileKeys(), QStringList{"showScore"});
    // The user's own option keeps its value until the next start.
    QCOMPARE(user.showScore.GetInt(), 1);
    UserOptions next;
    next.ReadAll();
    QCOMPARE(next.showScore.GetInt(), stored.toInt());
  }

  void theTextFormRoundTrips() {
    SettingsWorld world;
    GameOptions saved;
    saved.competition.SetValue(Value(1));
    saved.showScore.SetValue(Value(2));
    GameOptions restored;
    restored.FromText(saved.ToText());
    QCOMPARE(restored.ToText(), saved.ToText());
    QCOMPARE(restored.competition.GetBool(), true);
    QCOMPARE(restored.showScore.GetInt(), 2);
    QCOMPARE(restored.ghostImage.GetBool(), false);
  }

  // A new game takes the user's current choices; later changes of the
  // user's options leave the running game alone.
  void aNewGameCopiesTheUsersChoices() {
    SettingsWorld world;
    UserOptions user;
    user.SetWriteAtOnce();
    user.ReadAll();
    user.ghostImage.SetValue(Value(1));
    user.showScore.SetValue(Value(2));
    GameOptions game;
    game.CopyFrom(user);
    QVERIFY(game.ghostImage.GetBool());
    QCOMPARE(game.showScore.GetInt(), 2);
    QVERIFY(!game.competition.GetBool());
    user.ghostImage.SetValue(Value(0));
    QVERIFY(game.ghostImage.GetBool());
  }

  // Options without a partner of the same id keep their value.
  void copyingMatchesIds() {
    SettingsWorld world;
    Probe from;
    from.first.SetValue(Value("x"));
    from.other.SetValue(Value(1));
    GameOptions game;
    game.CopyFrom(from);
    QCOMPARE(game.competition.value, QVariant(0));
    Probe to;
    to.CopyFrom(from);
    // Both of id 7 take the first of id 7 over there.
    QCOMPARE(to.first.GetString(), String("x"));
    QCOMPARE(to.second.GetString(), String("x"));
    QVERIFY(to.other.GetBool());
  }

  // The first option of an id in declaration order answers; an id nobody
  // has finds nothing, sets nothing and gives an empty Value.
  void optionsAreFoundById_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("found");  // empty: none
    QTest::newRow("first of two") << 7 << QByteArray("first");
    QTest::newRow("single") << 8 << QByteArray("other");
    QTest::newRow("none") << 9 << QByteArray();
  }
  void optionsAreFoundById() {
    QFETCH(int, id);
    QFETCH(QByteArray, found);
    SettingsWorld world;
    Probe probe;
    PropsOfId* option = probe.FindById(id);
    QCOMPARE(option ? option->settingsName : QByteArray(), found);
    QCOMPARE(probe.GetById(id).IsEmpty(), found.isEmpty());
    if (option) QCOMPARE(probe.GetById(id).variant, option->value);
    QCOMPARE(probe.SetById(id, Value("set")), !found.isEmpty());
    QCOMPARE(world.changes, found.isEmpty() ? QList<int>() : QList<int>{id});
    QCOMPARE(probe.second.value.toString(), QString("b"));
    if (option) QCOMPARE(option->value.toString(), QString("set"));
  }

  // The owner, when there is one, hears of a change by the option's id.
  void theOwnerHearsOfChanges() {
    SettingsWorld world;
    SettingsWorld::Listener owner;
    Probe owned(&owner);
    owned.OnOptionChanged(&owned.other);
    QCOMPARE(owner.heard, QList<int>{8});
    Probe orphan;
    orphan.OnOptionChanged(&orphan.other);
    QCOMPARE(owner.heard, QList<int>{8});
  }
};

ZE4_TEST(TestOptionText)
#include "test_OptionText.moc"

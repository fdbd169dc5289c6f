/*
 * Checks how the application stores and answers its options for shelves, the gallery view, the
 * data folder, the ghost image, trays and anchoring, and how it opens a gift. Most tests are
 * tables: a function ending in _data supplies rows, and the function of the same name runs once
 * for each. Where the catalogue matters, CatalogueScope swaps in a fake one whose calls, like
 * those of the services, go to one shared list, so that their order can be compared. The flag
 * databaseOpen decides whether the fake counts as open.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/ErrorReporter.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;
using kwtest::ServicesScope;

namespace {

bool databaseOpen = false;
QStringList calls;
QList<int> reported;
// Keeps the code of each error handed over, so the length of the list also tells how often
// something was reported.
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

// Close clears the shared flag, but Open never sets it: it notes the folder and fails with 19110.
// A test that closes and reopens this catalogue therefore sees the failing path.
class FakeCatalogue final : public CatalogueDatabase {
 public:
  bool IsOpen() const override { return databaseOpen; }
  void Close() override {
    calls << "close";
    databaseOpen = false;
  }
  Error Open(const String& folder) override {
    calls << "open " + QString(folder);
    return Error(IdNum(19110), String());
  }
  void Forget() override { calls << "drop"; }
};

KwAppServices Catalogue() {
  KwAppServices s;
  // The answer is the same "/p" at each call, so tests can check when the folder is asked for, but
  // not that it changed.
  s.dirPuzzles = [] {
    calls << "dirPuzzles";
    return String("/p");
  };
  s.openGiftFile = [](const String& path, int flag) {
    calls << QString("gift %1 %2").arg(QString(path)).arg(flag);
    return Error();
  };
  return s;
}

AppRoleSet CatalogueRoles() {
  // The role set holds just a pointer to the catalogue, so the object is static and outlives the
  // function.
  static FakeCatalogue catalogue;
  AppRoleSet set;
  set.catalogue = &catalogue;
  return set;
}

// One test's services with the catalogue that notes its calls.
struct CatalogueScope {
  ServicesScope services{Catalogue()};
  kwtest::RolesScope roles{CatalogueRoles()};
};

}  // namespace

class TestShelfAndTrayOptions : public QObject {
  Q_OBJECT

 private slots:
  // Qt runs this before each table row too, so the calls of one row do not show up in the next.
  void init() {
    databaseOpen = false;
    calls.clear();
  }

  // The entry is stored for each kind listed, the other two options depend on the kind. Kind 1
  // writes both, kind 6 writes the shelf-or-pack option alone, and kinds 2 and 3 leave both at the
  // "Old" and "OldPack" set beforehand.
  void storingAShelfTouchesItsKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<QString>("shelfOrPack");
    QTest::newRow("folder shelf") << 1 << "Mine*" << "Mine*" << "Mine*";
    QTest::newRow("pack") << 6 << "Mine*" << "Old" << "Mine*";
    QTest::newRow("label shelf") << 2 << "Mine*" << "Old" << "OldPack";
    QTest::newRow("special shelf") << 3 << "Mine*" << "Old" << "OldPack";
  }
  void storingAShelfTouchesItsKinds() {
    QFETCH(int, kind);
    QFETCH(QString, entry);
    QFETCH(QString, shelf);
    QFETCH(QString, shelfOrPack);
    SettingsWorld world;
    KwApp& app = world.App();
    app.User().activeShelfShelf.SetValue(Value(String("Old")));
    app.User().activeShelfOrOwnedPack.SetValue(Value(String("OldPack")));
    app.SetActiveShelfSpec(String("Mine*"), kind);
    QCOMPARE(QString(app.User().activeShelf.GetString()), entry);
    QCOMPARE(QString(app.User().activeShelfShelf.GetString()), shelf);
    QCOMPARE(QString(app.User().activeShelfOrOwnedPack.GetString()), shelfOrPack);
  }

  void theActiveShelfFallsBack_data() {
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("activeShelf");
    QTest::addColumn<QString>("shelfOrPack");
    QTest::newRow("empty options") << "" << "" << true << "Tesselmarquin" << "Tesselmarquin";
    QTest::newRow("pack with catalogue") << "Mine*" << "Pack" << true << "Mine*" << "Pack";
    // Without the catalogue no pack can be shown: the folder shelf's name.
    QTest::newRow("pack without catalogue") << "Mine*" << "Pack" << false << "Mine*" << "Mine";
    // The shelf keeps its trailing mark, while the shelf-or-pack answer comes without it: "Far@"
    // gives "Far", just as "Mine*" gives "Mine" above.
    QTest::newRow("secondary shelf") << "Far@" << "" << true << "Far@" << "Far";
  }
  void theActiveShelfFallsBack() {
    QFETCH(QString, shelf);
    QFETCH(QString, pack);
    QFETCH(bool, database);
    QFETCH(QString, activeShelf);
    QFETCH(QString, shelfOrPack);
    SettingsWorld world;
    CatalogueScope services;
    databaseOpen = database;
    KwApp& app = world.App();
    app.User().activeShelfShelf.SetValue(Value(String(shelf)));
    app.User().activeShelfOrOwnedPack.SetValue(Value(String(pack)));
    QCOMPARE(QString(app.GetActiveShelfSpec()), activeShelf);
    QCOMPARE(QString(app.GetActiveShelfOrPackSpec()), shelfOrPack);
    // An empty active entry falls back to the built-in name, not to the stored shelf: it is
    // "Tesselmarquin" even in the rows where the shelf is "Mine*".
    app.User().activeShelf.SetValue(Value(String()));
    QCOMPARE(QString(app.GetActiveEntrySpec()), QString("Tesselmarquin"));
  }

  void theGalleryViewNeedsTheCatalogue_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<int>("view");
    QTest::newRow("with catalogue") << true << 3;
    QTest::newRow("without catalogue") << false << 1;
  }
  void theGalleryViewNeedsTheCatalogue() {
    QFETCH(bool, database);
    QFETCH(int, view);
    SettingsWorld world;
    CatalogueScope services;
    databaseOpen = database;
    world.App().SetViewInGallery(3);
    // The stored choice stays 3 in both rows; without the catalogue the getter alone answers 1, so
    // the player's setting is not overwritten.
    QCOMPARE(world.App().User().viewInGallery.GetInt(), 3);
    QCOMPARE(world.App().GetViewInGallery(), view);
  }

  void theDataFolderMovesTheCatalogue_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("shown");
    // With an open catalogue the folder is asked for once before the close and once between close
    // and open. The reopen fails with 19110, which is reported a single time, and Forget follows
    // as "drop". A closed catalogue is neither closed nor opened.
    QTest::newRow("open catalogue") << true << QStringList{"dirPuzzles", "close", "dirPuzzles", "open /p", "drop"}
                                    << QList<int>{19110};
    QTest::newRow("no catalogue") << false << QStringList{"dirPuzzles"} << QList<int>{};
  }
  // The new folder is written at once; the new locations find it before the
  // catalogue reopens there, and a failure to reopen is shown once.
  void theDataFolderMovesTheCatalogue() {
    QFETCH(bool, database);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, shown);
    SettingsWorld world;
    CatalogueScope services;
    databaseOpen = database;
    reported.clear();
    const ReportErrorFn previous = SetErrorReporter(&NoteReport);
    world.App().SetDataFolder(String("/srv/new"));
    // The former reporter returns before the comparisons, because a failed QCOMPARE leaves the
    // function and would skip this line.
    SetErrorReporter(previous);
    QCOMPARE(calls, expected);
    QCOMPARE(reported, shown);
    QCOMPARE(world.User().value("DirData").toString(), QString("/srv/new"));
    world.App().Global().dirData.SetValue(Value(String()));
  }

  // The option stores the distance from 7, and the answer is 7 minus that step. For 3.5 the step
  // is 4, the answer 7 - 4 = 3 and the ghost opacity 3 / 10 = 0.3. Nothing is clamped: 9 stores -2
  // and gives 0.9.
  void theGhostStepFollowsTheOpacity_data() {
    QTest::addColumn<float>("opacity");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("answer");
    QTest::addColumn<float>("ghost");
    QTest::newRow("zero") << 0.0f << 7 << 0 << 0.0f;
    QTest::newRow("full") << 7.0f << 0 << 7 << 0.7f;
    QTest::newRow("half up") << 3.5f << 4 << 3 << 0.3f;
    QTest::newRow("beyond") << 9.0f << -2 << 9 << 0.9f;
  }
  void theGhostStepFollowsTheOpacity() {
    QFETCH(float, opacity);
    QFETCH(int, step);
    QFETCH(int, answer);
    QFETCH(float, ghost);
    SettingsWorld world;
    QCOMPARE(world.App().GhostStepFromOpacity(opacity), answer);
    QCOMPARE(world.App().User().ghostTransparency.GetInt(), step);
    // Tenths have no exact float form, hence a tolerance instead of equality.
    QVERIFY(qAbs(world.App().GhostOpacity() - ghost) < 1e-5f);
    world.App().User().ghostTransparency.SetValue(Value(7));
  }

  // The tray number is an index into the text, counted from 0. The characters '1' and '3' count as
  // on, '0' and 'x' as off, and an index below 0 or past the end answers false.
  void aTrayShowsTheMiniImageByItsCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tray");
    QTest::addColumn<bool>("shows");
    QTest::newRow("second of four") << "0100" << 1 << true;
    QTest::newRow("first of four") << "0100" << 0 << false;
    QTest::newRow("third of four") << "0100" << 2 << false;
    QTest::newRow("past the text") << "0100" << 7 << false;
    QTest::newRow("other digit") << "03" << 1 << true;
    QTest::newRow("not a digit") << "0x" << 1 << false;
    QTest::newRow("negative tray") << "1" << -1 << false;
  }
  void aTrayShowsTheMiniImageByItsCharacter() {
    QFETCH(QString, text);
    QFETCH(int, tray);
    QFETCH(bool, shows);
    SettingsWorld world;
    world.App().User().miniImageInTraysAlways.SetValue(Value(String(text)));
    QCOMPARE(world.App().MiniImageAlwaysInTray(tray), shows);
    world.App().User().miniImageInTraysAlways.SetValue(Value(String()));
  }

  // Switching on past the end fills the gap with zeros: tray 5 on "10" needs six characters and
  // gives "100001". Switching off past the end leaves the text alone, since a missing character
  // already means off.
  void settingATrayGrowsTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tray");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("after");
    QTest::newRow("on past the end") << "10" << 5 << true << "100001";
    QTest::newRow("off past the end") << "10" << 5 << false << "10";
    QTest::newRow("off inside") << "11" << 0 << false << "01";
    QTest::newRow("on inside") << "00" << 1 << true << "01";
    // Here the index equals the length, so one character is added and no filler.
    QTest::newRow("on at the end") << "0" << 1 << true << "01";
  }
  void settingATrayGrowsTheText() {
    QFETCH(QString, text);
    QFETCH(int, tray);
    QFETCH(bool, on);
    QFETCH(QString, after);
    SettingsWorld world;
    world.App().User().miniImageInTraysAlways.SetValue(Value(String(text)));
    world.App().SetMiniImageAlwaysInTray(tray, on);
    QCOMPARE(QString(world.App().User().miniImageInTraysAlways.GetString()), after);
    world.App().User().miniImageInTraysAlways.SetValue(Value(String()));
  }

  void anchoringEndsWithTheGame_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("can");
    QTest::newRow("on, playing") << true << false << true;
    QTest::newRow("on, completed") << true << true << false;
    QTest::newRow("off") << false << false << false;
  }
  void anchoringEndsWithTheGame() {
    QFETCH(bool, option);
    QFETCH(bool, completed);
    QFETCH(bool, can);
    SettingsWorld world;
    FakeGame game;
    game.completed = completed;
    world.App().SetGame(&game);
    world.App().User().canAnchor.SetValue(Value(option ? 1 : 0));
    QCOMPARE(world.App().CanAnchorNow(), can);
    world.App().User().canAnchor.SetValue(Value(1));
    // The game is a local declared after the world and is destroyed first, so the application must
    // let go of it here.
    world.App().SetGame(nullptr);
  }

  // The path stays for a later replay, whether the install works or not.
  void aGiftKeepsItsPath() {
    SettingsWorld world;
    {
      // The inner block ends the catalogue's services before the empty set below is installed.
      CatalogueScope services;
      QVERIFY(world.App().OpenGift(String("/g/one.KwzlGift")).IsOk());
      QCOMPARE(calls, QStringList{"gift /g/one.KwzlGift 0"});
    }
    ServicesScope none;
    Error failed = world.App().OpenGift(String("/g/two.KwzlGift"));
    // With no installer the call fails and carries the path as its detail; GiftFile must still
    // answer the second path, not the one that worked.
    QVERIFY(failed.IsCode(IdNum(KwApp::ErrNoGiftInstaller)));
    QCOMPARE(QString(failed.Detail()), QString("/g/two.KwzlGift"));
    QCOMPARE(QString(world.App().GiftFile()), QString("/g/two.KwzlGift"));
    // An error left unseen would be reported when it is destroyed.
    failed.MarkSeen();
  }
};

ZE4_TEST(TestShelfAndTrayOptions)
#include "test_ShelfAndTrayOptions.moc"

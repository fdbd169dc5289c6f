/*
 * Checks the declared table of user, game and global options against literal expectations. One
 * test pins the size and order of the containers, which the data table then relies on to reach
 * options by index. The table test compares each option as constructed, reads its container from
 * empty settings, compares the getters, and finally writes the container to show that nothing
 * reaches the file. The remaining tests cover defaults worked out from the installation's mask and
 * a similar-looking text that is not worked out. A SettingsWorld comes first in each test and
 * supplies the mask, the stored settings and the record of announced changes.
 */
#include <QtTest/QtTest>

#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// Bits 0 and 3 of the installation's defaults mask are set.
constexpr qint32 Seed = 0x9;

// Uses the key both as the row's name in the test log and as the value of the first column. The
// caller therefore streams only the other eight columns, in the order they were added.
QTestData& Row(const char* key) { return QTest::newRow(key) << QByteArray(key); }
}  // namespace

// QtTest runs a slot once per row of the slot with the same name plus "_data", and each run builds
// its own SettingsWorld and containers, so no row depends on an earlier one. Because Q_OBJECT
// stands in a .cpp file, the generated moc file has to be included after the class, as the last
// line does.
class TestOptionTable : public QObject {
  Q_OBJECT

 private slots:
  // Fixes the counts and positions that the index column of the table below depends on. An option
  // added, removed or moved must be changed in both places.
  void theContainersHoldTheirOptions() {
    // Declared before the containers, so it is also destroyed after them.
    SettingsWorld world;
    UserOptions user;
    GameOptions game;
    GlobalOptions global;
    QCOMPARE(user.Count(), 90);
    QCOMPARE(game.Count(), 4);
    QCOMPARE(global.Count(), 5);
    // The user's options begin with the same keys in the same order as the game's: competition,
    // showScore, hideMiniImage, ghostImage.
    for (int i = 0; i < game.Count(); ++i)
      QCOMPARE(game.At(i)->settingsName, user.At(i)->settingsName);
    // Compares addresses, not contents: the container must hand out its own member. The cast gives
    // both sides of QCOMPARE the same type. Together with the last entry below and the count of
    // 90, this ties indexes 0 to 89 to the ends of the table.
    QCOMPARE(user.At(0), static_cast<PropsOfId*>(&user.competition));
    QCOMPARE(user.At(89), static_cast<PropsOfId*>(&user.scaleHiResFont));
  }

  // Each option in declaration order with its key (letter case as written),
  // id, declaration bits and default, and what the getters read once the
  // options were read from empty settings.
  void everyOptionReadsFromEmptySettings_data() {
    // Column types must match the values streamed into each row and the types named in QFETCH,
    // otherwise QtTest aborts the run.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("global");
    // Position inside the container chosen by the "global" column, so it starts again at 0 for the
    // global options.
    QTest::addColumn<int>("index");
    // Many rows share id 0, so an id cannot pick out one option; the test goes by index instead.
    QTest::addColumn<int>("id");
    // A sum of declaration bits, taken apart again by masking in the test.
    QTest::addColumn<int>("declaration");
    // Kept as a QVariant because the type matters too: some options declare the number 0, others
    // the text "0".
    QTest::addColumn<QVariant>("declared");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<QString>("asString");
    // Declared as a number, yet GetString still gives the text "0".
    Row("competition") << false << 0 << 12499 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("showScore") << false << 1 << 0 << 16 << QVariant(1) << true << 1 << QString("1");
    Row("hideMiniImage") << false << 2 << 12501 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("ghostImage") << false << 3 << 12510 << 1 << QVariant(0) << false << 0 << QString("0");
    // Text that is not a number reads as false and 0, while GetString returns it whole.
    Row("activeShelf") << false << 4 << 0 << 16 << QVariant(QString("Tesselmarquin")) << false << 0
                       << QString("Tesselmarquin");
    Row("activeShelfShelf") << false << 5 << 0 << 16 << QVariant(QString("Tesselmarquin")) << false
                            << 0 << QString("Tesselmarquin");
    Row("activeShelfOrOwnedPack") << false << 6 << 0 << 16 << QVariant(QString("Tesselmarquin"))
                                  << false << 0 << QString("Tesselmarquin");
    Row("LastDirImageCreaPuz") << false << 7 << 0 << 16 << QVariant(QString("")) << false << 0
                               << QString("");
    Row("LastDirSaveGift") << false << 8 << 0 << 16 << QVariant(QString("")) << false << 0
                           << QString("");
    // The list as a whole is not a number, so GetInt gives 0 and not the leading 50. The next row
    // holds "50" alone and does read as 50.
    Row("piecesPerLevelCreating") << false << 9 << 0 << 0 << QVariant(QString("50,100,180,300,500"))
                                  << false << 0 << QString("50,100,180,300,500");
    Row("piecesPerGiftCreating") << false << 10 << 0 << 0 << QVariant(QString("50")) << true << 50
                                 << QString("50");
    Row("lastGiftCreatedNoRotable")
        << false << 11 << 0 << 0 << QVariant(QString("1")) << true << 1 << QString("1");
    Row("LastSavedGame") << false << 12 << 0 << 16 << QVariant(QString("")) << false << 0
                         << QString("");
    Row("LastAutoSavedGame") << false << 13 << 0 << 16 << QVariant(QString("")) << false << 0
                             << QString("");
    // Reads exactly like a numeric 0, but the declared value is text; only the type comparison
    // tells the two apart.
    Row("ContinueLastSavedGame") << false << 14 << 12525 << 1 << QVariant(QString("0")) << false
                                 << 0 << QString("0");
    Row("RClickTurnsPiece") << false << 15 << 12526 << 1 << QVariant(QString("0")) << false << 0
                            << QString("0");
    Row("AutoloadLastPuz") << false << 16 << 0 << 16 << QVariant(QString("")) << false << 0
                           << QString("");
    Row("completedSave") << false << 17 << 12534 << 1 << QVariant(QString("1")) << true << 1
                         << QString("1");
    Row("completedAskErase") << false << 18 << 12535 << 1 << QVariant(QString("0")) << false << 0
                             << QString("0");
    Row("noActivateOnPopupClipboard")
        << false << 19 << 12537 << 1 << QVariant(QString("0")) << false << 0 << QString("0");
    Row("noMessageOnPopupClipboard")
        << false << 20 << 12538 << 1 << QVariant(QString("0")) << false << 0 << QString("0");
    Row("disableMultiSPuzs") << false << 21 << 12539 << 1 << QVariant(QString("0")) << false << 0
                             << QString("0");
    Row("showToolTips") << false << 22 << 173 << 1 << QVariant(QString("1")) << true << 1
                        << QString("1");
    Row("hideAcBar") << false << 23 << 12541 << 1 << QVariant(QString("0")) << false << 0
                     << QString("0");
    Row("mouseByKeyboard") << false << 24 << 12540 << 1 << QVariant(QString("0")) << false << 0
                           << QString("0");
    Row("useSecoMons") << false << 25 << 12524 << 1 << QVariant(QString("1")) << true << 1
                       << QString("1");
    Row("solutionFrameCentered") << false << 26 << 12545 << 1 << QVariant(QString("0")) << false
                                 << 0 << QString("0");
    Row("hideEmptyTrays") << false << 27 << 12516 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("oneTrayAtATime") << false << 28 << 13071 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("clockInDesktop") << false << 29 << 12515 << 1 << QVariant(1) << true << 1 << QString("1");
    Row("time0_24") << false << 30 << 0 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("miniImageInTraysAlways") << false << 31 << 0 << 0 << QVariant(QString("")) << false << 0
                                  << QString("");
    Row("adjustMiniImage") << false << 32 << 12508 << 1 << QVariant(QString("1")) << true << 1
                           << QString("1");
    Row("ghostTransparency") << false << 33 << 12511 << 0 << QVariant(QString("7")) << true << 7
                             << QString("7");
    // 17 is 16 + 1, two declaration bits in one option.
    Row("hiddenPiecesTransparent")
        << false << 34 << 13061 << 17 << QVariant(0) << false << 0 << QString("0");
    Row("hideOutlinesWhenCompleted")
        << false << 35 << 12513 << 1 << QVariant(QString("1")) << true << 1 << QString("1");
    Row("frameCompleted") << false << 36 << 12514 << 1 << QVariant(QString("1")) << true << 1
                          << QString("1");
    Row("canAnchor") << false << 37 << 12528 << 1 << QVariant(QString("1")) << true << 1
                     << QString("1");
    Row("lowShadow") << false << 38 << 12529 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("noTitInMystery") << false << 39 << 12530 << 1 << QVariant(0) << false << 0 << QString("0");
    Row("flashConnecting") << false << 40 << 12531 << 1 << QVariant(QString("0")) << false << 0
                           << QString("0");
    Row("sparkleConnecting") << false << 41 << 12532 << 1 << QVariant(QString("1")) << true << 1
                             << QString("1");
    Row("noAnimations") << false << 42 << 13005 << 1 << QVariant(QString("0")) << false << 0
                        << QString("0");
    Row("noMouseWheel") << false << 43 << 13006 << 0 << QVariant(QString("0")) << false << 0
                        << QString("0");
    Row("alternateSound") << false << 44 << 13008 << 0 << QVariant(QString("0")) << false << 0
                          << QString("0");
    Row("secondaryDirShelves") << false << 45 << 13003 << 0 << QVariant(QString("")) << false << 0
                               << QString("");
    Row("WAdvancedOptsAlways") << false << 46 << 13007 << 1 << QVariant(QString("0")) << false << 0
                               << QString("0");
    // A computed default: "?0" asks for bit 0 of the mask. Seed 0x9 has that bit set, so the
    // option reads 1 after ReadAll, although the declared text before it is still "?0".
    Row("wDirThumbsMode") << false << 47 << 0 << 0 << QVariant(QString("?0")) << true << 1
                          << QString("1");
    Row("sortThumbsBy") << false << 48 << 0 << 0 << QVariant(QString("I")) << false << 0
                        << QString("I");
    Row("reinstallDe5Puzzles") << false << 49 << 12619 << 1 << QVariant(QString("1")) << true << 1
                               << QString("1");
    Row("checkWDirShowCompleted") << false << 50 << 13344 << 1 << QVariant(QString("0")) << false
                                  << 0 << QString("0");
    Row("loadDefaultLevel") << false << 51 << 0 << 4 << QVariant(QString("")) << false << 0
                            << QString("");
    Row("loadDefaultShape") << false << 52 << 0 << 0 << QVariant(QString("C")) << false << 0
                            << QString("C");
    // Any number other than 0 counts as true, negative ones included.
    Row("loadDefaultNoRotable") << false << 53 << 0 << 4 << QVariant(QString("-1")) << true << -1
                                << QString("-1");
    Row("rememberCustomLevel") << false << 54 << 0 << 0 << QVariant(QString("0")) << false << 0
                               << QString("0");
    Row("hiddenShapes") << false << 55 << 0 << 0 << QVariant(QString("")) << false << 0
                        << QString("");
    Row("clickReleDepends") << false << 56 << 12549 << 17 << QVariant(QString("1")) << true << 1
                            << QString("1");
    Row("clickReleNever") << false << 57 << 12548 << 17 << QVariant(QString("0")) << false << 0
                          << QString("0");
    Row("clickReleAlways") << false << 58 << 12547 << 17 << QVariant(QString("0")) << false << 0
                           << QString("0");
    Row("sharpBorders") << false << 59 << 12552 << 1 << QVariant(QString("1")) << true << 1
                        << QString("1");
    // Without a "?" nothing is computed: the text survives reading and, not being a number, gives
    // false and 0.
    Row("thinBorders") << false << 60 << 12551 << 1 << QVariant(QString("~1")) << false << 0
                       << QString("~1");
    Row("boldBorders") << false << 61 << 12553 << 1 << QVariant(QString("~1")) << false << 0
                       << QString("~1");
    Row("mute") << false << 62 << 12555 << 0 << QVariant(QString("0")) << false << 0
                << QString("0");
    Row("soundVolume") << false << 63 << 12556 << 0 << QVariant(QString("50")) << true << 50
                       << QString("50");
    // Bit 3 of 0x9 is set. The result is 1 and not the bit's weight of 8, because a computed
    // default answers only yes or no.
    Row("softSounds") << false << 64 << 12559 << 1 << QVariant(QString("?3")) << true << 1
                      << QString("1");
    Row("defaultBkg") << false << 65 << 0 << 4 << QVariant(QString("")) << false << 0
                      << QString("");
    Row("bkgImageFile") << false << 66 << 0 << 0 << QVariant(QString("")) << false << 0
                        << QString("");
    Row("canUndoAllMoves") << false << 67 << 13154 << 0 << QVariant(QString("0")) << false << 0
                           << QString("0");
    Row("scatterNoAnim") << false << 68 << 13150 << 0 << QVariant(QString("0")) << false << 0
                         << QString("0");
    Row("scatterFlagsCtl") << false << 69 << 0 << 0 << QVariant(3840) << true << 3840
                           << QString("3840");
    Row("scatterFlagsAlt") << false << 70 << 0 << 0 << QVariant(1536) << true << 1536
                           << QString("1536");
    Row("scatterByColor") << false << 71 << 13509 << 1 << QVariant(QString("0")) << false << 0
                          << QString("0");
    Row("giftEulaAgree") << false << 72 << 0 << 1 << QVariant(QString("0")) << false << 0
                         << QString("0");
    Row("kwcloudOptout") << false << 73 << 12621 << 1 << QVariant(QString("0")) << false << 0
                         << QString("0");
    Row("rankingOptoutAll") << false << 74 << 12766 << 1 << QVariant(QString("0")) << false << 0
                            << QString("0");
    Row("independentSaveds") << false << 75 << 12611 << 0 << QVariant(QString("0")) << false << 0
                             << QString("0");
    // Digits inside the text do not help: it starts with a letter and reads as 0.
    Row("modeDisplayShelves") << false << 76 << 13317 << 0 << QVariant(QString("f0l1p1P1s2"))
                              << false << 0 << QString("f0l1p1P1s2");
    Row("viewInGallery") << false << 77 << 12598 << 0 << QVariant(1) << true << 1 << QString("1");
    Row("startGalleryViewShelves")
        << false << 78 << 12603 << 0 << QVariant(QString("1")) << true << 1 << QString("1");
    Row("downloadPacksMystery") << false << 79 << 12604 << 0 << QVariant(0) << false << 0
                                << QString("0");
    // 32770 is above 32767, the largest signed 16-bit number, so this row would fail if the value
    // were cut to 16 bits on its way.
    Row("sortOwnedPacks") << false << 80 << 12605 << 0 << QVariant(32770) << true << 32770
                          << QString("32770");
    Row("confirmAddingLabels") << false << 81 << 12610 << 0 << QVariant(0) << false << 0
                               << QString("0");
    Row("scaleThumbnails") << false << 82 << 12616 << 0 << QVariant(QString("90")) << true << 90
                           << QString("90");
    Row("pauseWhenInactive") << false << 83 << 12620 << 1 << QVariant(QString("0")) << false << 0
                             << QString("0");
    Row("piecesLevel") << false << 84 << 13014 << 0 << QVariant(QString("")) << false << 0
                       << QString("");
    Row("fSizeFrameCompleted") << false << 85 << 13171 << 0 << QVariant(QString("40")) << true << 40
                               << QString("40");
    Row("modeTablet") << false << 86 << 13172 << 1 << QVariant(QString("0")) << false << 0
                      << QString("0");
    Row("disableModeTablet") << false << 87 << 13173 << 1 << QVariant(QString("1")) << true << 1
                             << QString("1");
    Row("scaleHiRes") << false << 88 << 13174 << 0 << QVariant(QString("")) << false << 0
                      << QString("");
    Row("scaleHiResFont") << false << 89 << 13175 << 0 << QVariant(QString("")) << false << 0
                          << QString("");
    // From here on the rows address GlobalOptions, with indexes 0 to 4.
    Row("ProgramLocation") << true << 0 << 0 << 0 << QVariant(QString("")) << false << 0
                           << QString("");
    Row("DirData") << true << 1 << 12562 << 0 << QVariant(QString("")) << false << 0 << QString("");
    Row("VersionsInstalled") << true << 2 << 0 << 0 << QVariant(QString("")) << false << 0
                             << QString("");
    Row("Zu4ShareGallery") << true << 3 << 13001 << 1 << QVariant(QString("1")) << true << 1
                           << QString("1");
    Row("Zu4DirPuzzles") << true << 4 << 0 << 0 << QVariant(QString("")) << false << 0
                         << QString("");
  }
  // Works in three stages whose order matters: the option as constructed, the same option after
  // ReadAll, and the file after WriteAll.
  void everyOptionReadsFromEmptySettings() {
    QFETCH(QByteArray, key);
    QFETCH(bool, global);
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(int, declaration);
    QFETCH(QVariant, declared);
    QFETCH(bool, asBool);
    QFETCH(int, asInt);
    QFETCH(QString, asString);
    SettingsWorld world(Seed);
    UserOptions user;
    GlobalOptions globals;
    // The cast is needed because the two container classes have no common type of their own for
    // the conditional; with one side an Options&, the other converts to it.
    Options& container = global ? static_cast<Options&>(globals) : user;
    // QVERIFY leaves the function on failure, so At is not called with an index past the end.
    QVERIFY(index < container.Count());
    // The cast is not checked at run time; it relies on the containers holding Option objects.
    auto* option = static_cast<Option*>(container.At(index));
    QCOMPARE(option->settingsName, key);
    QCOMPARE(option->id.Get(), id);
    // Comparing with 0 turns the masked bit into a bool. For a declaration of 17, masking with 16
    // leaves 16, which must count as true.
    QCOMPARE(option->IsBoolean(), (declaration & Option::Switch) != 0);
    QCOMPARE(option->Flag(POIdParms::FlagList), (declaration & Option::List) != 0);
    QCOMPARE(option->Flag(POIdParms::FlagSaveAtOnce), (declaration & Option::WriteThrough) != 0);
    // Compared before the value because QVariant's own comparison can convert between types, which
    // would let a number 0 pass for the text "0".
    QCOMPARE(option->value.type(), declared.type());
    QCOMPARE(option->value, declared);
    QVERIFY(option->Has(PropsOfId::StateDefault));
    // The declared default sits in "value"; "defaultValue" is an empty text at this point, even
    // for options declared as 1 or "50".
    QCOMPARE(option->defaultValue, QVariant(QString("")));

    // Computed defaults are replaced here, so the checks on the declared value have to come before
    // this call and the getter checks after it.
    container.ReadAll();
    QCOMPARE(option->GetBool(), asBool);
    QCOMPARE(option->GetInt(), asInt);
    QCOMPARE(option->GetString(), String(asString));
    // Asking for an entry that does not exist falls back to the option's plain value, for lists
    // and for ordinary options alike.
    QCOMPARE(option->ListEntry(String("no such entry")).variant.toString(), asString);
    // Nothing read, nothing chosen: no notice, no write, even when the
    // whole container is written. A list counts as read once its group
    // was looked at, empty or not.
    QCOMPARE(option->Has(PropsOfId::StateDefault), (declaration & Option::List) == 0);
    QVERIFY(!option->Has(PropsOfId::StateDirty));
    // "changes" collects the ids of announced options in order; reading defaults must not add one.
    QCOMPARE(world.changes, QList<int>());
    container.WriteAll();
    // Flushes pending writes first; otherwise a key written by WriteAll might not be in the file
    // yet and the next check would miss it.
    world.User().sync();
    QCOMPARE(world.FileKeys(), QStringList());
  }

  // The two computed defaults follow the mask at every start while the
  // settings hold nothing for them; "~" before a computed default inverts
  // it. A stored value wins, and the computed one is never stored.
  void computedDefaultsFollowTheMask_data() {
    QTest::addColumn<int>("seed");
    // Settings file content present before the options are read; empty means nothing was stored.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("thumbsMode");
    QTest::addColumn<bool>("soft");
    // wDirThumbsMode follows bit 0 and softSounds bit 3, so the rows can switch them
    // independently.
    QTest::newRow("no bit") << 0 << QByteArray() << 0 << false;
    QTest::newRow("bit 0") << 0x1 << QByteArray() << 1 << false;
    QTest::newRow("bit 3") << 0x8 << QByteArray() << 0 << true;
    // A negative mask counts by its magnitude, the answer inverted.
    QTest::newRow("negative mask") << -0x8 << QByteArray() << 1 << false;
    // Mask 0x9 would turn both options on, so the two zeros can only come from the file.
    QTest::newRow("stored values win")
        << 0x9 << QByteArray("[General]\nwDirThumbsMode=0\nsoftSounds=0\n") << 0 << false;
    // wDirThumbsMode has no stored key and is still computed as 1 from bit 0. softSounds has one,
    // and its empty text reads as false although bit 3 is set.
    QTest::newRow("a stored empty text is no choice, but no expression either")
        << 0x9 << QByteArray("[General]\nsoftSounds=\n") << 1 << false;
  }
  void computedDefaultsFollowTheMask() {
    QFETCH(int, seed);
    QFETCH(QByteArray, ini);
    QFETCH(int, thumbsMode);
    QFETCH(bool, soft);
    SettingsWorld world(seed, ini);
    // Taken before any option exists, since the rows start with no key, one key or two.
    const QStringList before = world.FileKeys();
    UserOptions user;
    // Set before ReadAll, so that the key comparison at the end also covers writes made while
    // reading.
    user.SetWriteAtOnce();
    user.ReadAll();
    QCOMPARE(user.wDirThumbsMode.GetInt(), thumbsMode);
    QCOMPARE(user.softSounds.GetBool(), soft);
    QCOMPARE(world.changes, QList<int>());
    user.WriteAll();
    world.User().sync();
    // Compares key names only: a computed default must not add a key, and a stored one must not
    // vanish.
    QCOMPARE(world.FileKeys(), before);
    // The short form names no key: nothing goes to the common settings.
    QCOMPARE(world.CommonKeys(), QStringList());
  }

  // "~1" is no computed default: the text stays and reads 0 until the user
  // chooses.
  void aTildeWithoutQuestionMarkStaysText() {
    // Bit 1 of this mask is clear. If "~1" were taken as an inverted "?1", thinBorders would read
    // 1, so the 0 expected below shows that nothing is computed.
    SettingsWorld world(0x1);
    UserOptions user;
    user.ReadAll();
    QCOMPARE(user.thinBorders.value, QVariant(QString("~1")));
    QCOMPARE(user.thinBorders.GetInt(), 0);
    QVERIFY(!user.thinBorders.GetBool());
    QVERIFY(!user.boldBorders.GetBool());
    // Declared as a plain "1", this is the one of the three border options that is on before the
    // user chooses.
    QVERIFY(user.sharpBorders.GetBool());
    // The user's choice replaces the text, and from then on the option reads like any other
    // number.
    user.thinBorders.SetValue(Value(1));
    QVERIFY(user.thinBorders.GetBool());
  }
};

ZE4_TEST(TestOptionTable)
#include "test_OptionTable.moc"

// Puzzle files and saved games as catalogue items: header to item (columns,
// attributes, properties, the relation to the puzzle, the guid forms), item
// to header, the store in one transaction with the pending mark, and the
// save of a game reaching the catalogue through the puzzle files' hooks.

#include <QtTest/QtTest>

#include "app/KwApp.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/GameEvents.h"
#include "gallery/catalogue/InfoDKw.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

const QByteArray Id = QByteArray::fromHex("00112233445566778899aabbccddeeff0011223344556677");

QStringList PropsOf(IDItem& item) {
  QStringList list;
  for (int i = 0; i < item.props.Count(); ++i) {
    IDProp& prop = *item.props.At(i);
    list << QString(prop.GetLabelName()) + "=" + QString(prop.value.Text());
  }
  list.sort();
  return list;
}

// The stored item of the guid with its lists.
IDPuzzle Stored(const QString& guid) {
  IDPuzzle item;
  item.SetDatabase(InfoDKw::Get()->MainDatabase());
  item.LoadByGuid(String(guid), true);
  return item;
}

}  // namespace

class TestPuzzleItems : public QObject {
  Q_OBJECT

 private slots:
  void guidForms() {
    QCOMPARE(QString(IdBytesToGuid(QByteArray::fromHex("fbff"))), QString("_~8"));
    QCOMPARE(GuidToIdBytes(String("_~8")), QByteArray::fromHex("fbff"));
    QCOMPARE(GuidToIdBytes(String("_~8.")), QByteArray::fromHex("fbff"));
    QCOMPARE(GuidToIdBytes(IdBytesToGuid(Id)), Id);
    const String hash = ShortHash(String("/p/Game.Kwzl5Save"), 0, 4);
    QCOMPARE(hash.size(), 6);
    QVERIFY(!hash.contains('=') && !hash.contains('+') && !hash.contains('/'));
    QCOMPARE(ShortHash(String("/p/Game.Kwzl5Save"), 0, 4), hash);
    QVERIFY(ShortHash(String("/p/Other.Kwzl5Save"), 0, 4) != hash);
  }

  // A puzzle file: its columns, its folder's shelf, its categories, its
  // pack code and its flags.
  void aPuzzleFileBecomesAnItem() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString path = f.MakeFile("Shelf A/Tower.KwzlPuzzle");
    QVERIFY(WriteCategories(path, "Red\nBlue\n"));
    auto header = PuzzleHeader(path, Id, "Tower");
    header->kind |= PuzHeader::KindGift;
    header->mystery = true;
    header->SetCataloguePending(true);
    QVERIFY(header->galleryItem.StoreHeader(*header).Check());
    QVERIFY(!header->IsCataloguePending());

    IDPuzzle item = Stored(QString(IdBytesToGuid(Id)));
    QVERIFY(item.uid.ToInt() > 0);
    QCOMPARE(item.uid.ToInt(), header->galleryItem.uid.ToInt());
    QCOMPARE(QString(item.type.Text()), QString("pz"));
    QCOMPARE(QString(item.title.Text()), QString("Tower"));
    QCOMPARE(QString(item.path.Text()), QString(":r:/Shelf A/Tower.KwzlPuzzle"));
    QVERIFY(item.dateCreated.ToInt64() > 0);
    QCOMPARE(item.GetAttrib("gift"), String("1"));
    QCOMPARE(item.GetAttrib("myst"), String("1"));
    // A gift puzzle keeps no pack code.
    QVERIFY(item.GetAttrib("pk").isEmpty());
    const int shelf = InfoDKw::Get()->GetUidByGuid(String(":r:/Shelf A"));
    QVERIFY(shelf > 0);
    QCOMPARE(PropsOf(item), (QStringList{"@Shelf=" + QString::number(shelf), "Blue=", "Red="}));
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT type FROM IDLabel WHERE name IN ('Red','Blue')"), (QStringList{"C1", "C1"}));
    QCOMPARE(peek.Column("SELECT type || title FROM IDItem WHERE uid=" + QString::number(shelf)),
             QStringList{"shShelf A"});

    // And back: a header made from the item.
    PuzHeader back;
    QVERIFY(item.FillHeader(back).Check());
    QCOMPARE(QString(back.puzzleFile), path);
    QCOMPARE(QString(back.title), QString("Tower"));
    QCOMPARE(QByteArray(back.puzzleId), Id);
    QVERIFY(back.IsGift());
    QVERIFY(back.IsMystery());
    QCOMPARE(back.galleryItem.uid.ToInt(), item.uid.ToInt());
    QCOMPARE(back.galleryItem.props.Count(), item.props.Count());
  }

  // The pack rules read the header's pack code, a pack path's pack id.
  void packCodes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("idFile");
    QTest::newRow("PZPCLR2") << ":pk:PZPCLR2/Tower.KwzlPuzzle" << "PZCLR2" << "PZPCLR2" << "Tower";
    // The attribute reads trimmed: "Tower " is stored.
    QTest::newRow("bracket") << ":pk:PZA/Tower (2).KwzlPuzzle" << "PZA" << "PZA" << "Tower";
    QTest::newRow("two brackets") << ":pk:PZA/T(1)(2).KwzlPuzzle" << "PZA" << "PZA" << "T";
    QTest::newRow("not PZ") << ":pk:XY/Tower.KwzlPuzzle" << "" << "XY" << "";
    QTest::newRow("lower pz") << ":pk:pzA/Tower.KwzlPuzzle" << "" << "pzA" << "";
  }
  void packCodes() {
    QFETCH(QString, path);
    QFETCH(QString, pack);
    QFETCH(QString, code);
    QFETCH(QString, idFile);
    CatalogueFixture f;
    QVERIFY(f.Open());
    auto header = PuzzleHeader(path, path.toUtf8());
    IDPuzzle item;
    item.FillFromHeader(*header);
    QCOMPARE(QString(item.GetProp("@Pack")), pack);
    QCOMPARE(QString(item.GetAttrib("pk")), code);
    QCOMPARE(QString(item.GetAttrib("idFile")), idFile);
    // A pack's puzzle is known by its id text, and lies on no shelf.
    QCOMPARE(QString(item.guid.Text()), path);
    QCOMPARE(QString(item.GetProp("@Shelf")), QString("-1"));
  }

  // A pack's puzzle file outside its pack carries the pack code in its id
  // text; the item's guid stays the one of the first id block.
  void aPackCodeFromTheIdText() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString path = "/g/Tower (2).KwzlPuzzle";
    auto coded = PuzzleHeader(path, QByteArray("123456789012"));
    QVERIFY(PuzGuidCoder::WriteText(String("PZA"), 77, coded->secondBlock.data(), int(coded->secondBlock.size())));
    IDPuzzle item;
    item.FillFromHeader(*coded);
    QCOMPARE(QString(item.GetProp("@Pack")), QString("PZA"));
    QCOMPARE(QString(item.GetAttrib("idFile")), QString("Tower"));

    auto plain = PuzzleHeader(path, QByteArray("123456789012"));
    IDPuzzle other;
    other.FillFromHeader(*plain);
    QCOMPARE(QString(other.GetProp("@Pack")), QString());
    QCOMPARE(QString(item.guid.Text()), QString(other.guid.Text()));
    QVERIFY(!item.guid.Text().contains("PZA"));
  }

  // A saved game: its relation to its puzzle, its guid, its attributes.
  void aSavedGameBecomesAnItem() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString puzzlePath = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto puzzle = PuzzleHeader(puzzlePath, Id);
    QVERIFY(puzzle->galleryItem.StoreHeader(*puzzle).Check());
    const QString gamePath = f.MakeFile("Shelf/Tower by Ann.Kwzl5Save");
    auto game = GameHeader(gamePath, puzzlePath);
    game->player = "Ann";
    game->state |= PuzHeader::StCompleted;
    game->level.flags |= PuzLevel::NoRotation;
    game->level.levelIndex = 2;
    game->rows[2] = 4;
    game->cols[2] = 5;
    game->startedOn = DateTime(QDateTime::fromMSecsSinceEpoch(1600000000000LL));
    QVERIFY(game->galleryItem.StoreHeader(*game).Check());
    // Stored twice: still one relation to the puzzle.
    QVERIFY(game->galleryItem.StoreHeader(*game).Check());

    const QString guid = QString(IdBytesToGuid(Id)) + "|" + QString(ShortHash(String(gamePath), 0, 4));
    IDPuzzle item = Stored(guid);
    QCOMPARE(QString(item.type.Text()), QString("ps"));
    QCOMPARE(QString(item.title.Text()), QString("Tower by Ann"));
    QCOMPARE(item.dateCreated.ToInt64(), 1600000000000LL);
    QCOMPARE(item.relations.Count(), 1);
    QCOMPARE(item.relations.At(0)->uid2.ToInt(), puzzle->galleryItem.uid.ToInt());
    QCOMPARE(item.GetAttrib("cpltd"), String("1"));
    QCOMPARE(item.GetAttrib("lvl"), String("2"));
    QCOMPARE(item.GetAttrib("pcs"), String("20"));
    QCOMPARE(item.GetAttrib("nr"), String("1"));
    QCOMPARE(item.GetPlayer(), String("Ann"));
    // The puzzle's date follows its latest saved game.
    QCOMPARE(Stored(QString(IdBytesToGuid(Id))).dateUpdated.ToInt64(), item.dateUpdated.ToInt64());
    QCOMPARE(item.GetRelatedPuzzle().uid.ToInt(), puzzle->galleryItem.uid.ToInt());
    QVERIFY(PuzzleSeams::catalogueHasSavedGames(String(puzzlePath)));

    PuzHeader back;
    QVERIFY(item.FillHeader(back).Check());
    QVERIFY(back.IsSavedGame());
    QCOMPARE(QString(back.savedGameFile), gamePath);
    QCOMPARE(QString(back.puzzleFile), puzzlePath);
    QCOMPARE(QByteArray(back.puzzleId), Id);
    QCOMPARE(QString(back.player), QString("Ann"));
    QVERIFY(back.IsCompleted());
  }

  // A saved game whose puzzle the catalogue does not know relates to 0.
  void aSavedGameWithoutItsPuzzle() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString gamePath = f.MakeFile("Shelf/Lost.Kwzl5Save");
    auto game = GameHeader(gamePath, f.dir.filePath("Shelf/Gone.KwzlPuzzle"));
    QVERIFY(game->galleryItem.StoreHeader(*game).Check());
    QCOMPARE(game->catalogueFileId, 0);
    QVERIFY(game->galleryItem.guid.Text().startsWith("|"));
    QCOMPARE(game->galleryItem.guid.Text().size(), 7);
    QCOMPARE(game->galleryItem.relations.Count(), 1);
    QCOMPARE(game->galleryItem.relations.At(0)->uid2.ToInt(), 0);
    QCOMPARE(game->galleryItem.GetRelatedPuzzle().uid.ToInt(), -1);
    QVERIFY(!PuzzleSeams::catalogueHasSavedGames(String(f.dir.filePath("Shelf/Gone.KwzlPuzzle"))));
  }

  // The pending mark goes only with a store that worked.
  void aFailedStoreKeepsThePendingMark() {
    CatalogueFixture f;
    const QString path = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto header = PuzzleHeader(path, Id);
    header->SetCataloguePending(true);
    Error none = header->galleryItem.StoreHeader(*header);
    QVERIFY(!none.IsOk());
    none.MarkSeen();
    QVERIFY(header->IsCataloguePending());

    QVERIFY(f.Open());
    {
      // The items' table holds a guid only once: the save fails.
      Peek peek(f.File());
      QSqlQuery query(peek.Db());
      QVERIFY(query.exec("CREATE UNIQUE INDEX one_path ON IDItem(path)"));
      QVERIFY(query.exec("INSERT INTO IDItem (type, guid, path) VALUES ('pz', 'other', ':r:/Shelf/Tower.KwzlPuzzle')"));
    }
    Error failed = header->galleryItem.StoreHeader(*header);
    // The probe by path found the other row: the save looks up by guid and
    // inserts, which the index refuses.
    QVERIFY(!failed.IsOk());
    failed.MarkSeen();
    QVERIFY(header->IsCataloguePending());
    QCOMPARE(InfoDKw::Get()->GetUidByGuid(IdBytesToGuid(Id)), -1);
    f.reports.Take();
  }

  void theMysteryOptionMakesEveryListedPuzzleAMystery() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    KwApp* app = KwApp::Get();
    QVERIFY(app);
    app->User().downloadPacksMystery.SetValue(Value(1));
    const QString path = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto header = PuzzleHeader(path, Id);
    QVERIFY(header->galleryItem.StoreHeader(*header).Check());
    PuzHeader back;
    QVERIFY(Stored(QString(IdBytesToGuid(Id))).FillHeader(back).Check());
    app->User().downloadPacksMystery.SetValue(Value(0));
    QVERIFY(back.IsMystery());
    PuzHeader plain;
    QVERIFY(Stored(QString(IdBytesToGuid(Id))).FillHeader(plain).Check());
    QVERIFY(!plain.IsMystery());
  }

  // A save in play reaches the catalogue through the puzzle files' hooks,
  // and the mystery mark writes the item's row.
  void theSaveHooksStoreTheHeader() {
    CatalogueFixture f;
    SaveHooks& hooks = PuzzleSeams::save;
    const QString path = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto header = PuzzleHeader(path, Id);
    QVERIFY(!hooks.hasCatalogue());
    QVERIFY(f.Open());
    QVERIFY(hooks.hasCatalogue());
    QVERIFY(!hooks.hasCatalogueItem(*header));
    hooks.updateCatalogueItem(*header);
    QVERIFY(hooks.hasCatalogueItem(*header));
    QVERIFY(InfoDKw::Get()->GetUidByGuid(IdBytesToGuid(Id)) > 0);
    header->galleryItem.SetAttrib("myst", "1");
    QVERIFY(PuzzleSeams::saveGalleryItem(*header).Check());
    QCOMPARE(Stored(QString(IdBytesToGuid(Id))).GetAttrib("myst"), String("1"));
    // Across a reopening the header's record writes to the new catalogue.
    f.SetBuilt(1);
    QVERIFY(f.Open());
    QVERIFY(PuzzleSeams::saveGalleryItem(*header).Check());
    InfoDKw::Close();
    Error closed = PuzzleSeams::saveGalleryItem(*header);
    QVERIFY(closed.IsCode(IdNum(InfoDKw::ErrNotOpen)));
    closed.MarkSeen();
  }

  // A header finds its item by its path; a missing one is made only when
  // asked for, from a header that reads.
  void aHeadersItemUid() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString path = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto stored = PuzzleHeader(path, Id);
    QVERIFY(stored->galleryItem.StoreHeader(*stored).Check());
    auto header = PuzzleHeader(path, Id);
    const int uid = header->GetItemUid(KwParms());
    QCOMPARE(uid, stored->galleryItem.uid.ToInt());
    QCOMPARE(header->galleryItem.props.Count(), stored->galleryItem.props.Count());
    QCOMPARE(header->GetItemUid(KwParms()), uid);

    const QString other = f.MakeFile("Shelf/Damaged.KwzlPuzzle");
    auto missing = PuzzleHeader(other, QByteArray("\x09\x08", 2));
    QCOMPARE(missing->GetItemUid(KwParms()), 0);
    QCOMPARE(missing->GetItemUid(KwParms().SetCreateMissingItems().SetQuiet()), 0);
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDItem WHERE path LIKE '%Damaged%'"), QStringList{"0"});
    f.reports.Take();
  }

  void smallOperations() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    IDPuzzle item;
    QVERIFY(item.TitleFromUid(String("Tower")).isEmpty());
    QVERIFY(item.TitleFromUid(String("99")).isEmpty());
    item.type = "pz";
    item.guid = "g";
    item.title = "Named";
    item.SetCategories({"Red", "Blue"}, {});
    item.SetCategories({}, {"Red"});
    QVERIFY(item.Save().Check());
    QCOMPARE(item.TitleFromUid(String::number(item.uid.ToInt())), String("Named"));
    QCOMPARE(PropsOf(item), QStringList{"Blue="});
    item.SetAttribReal("zoom", 1.5);
    QCOMPARE(item.GetAttribReal("zoom"), 1.5);
    item.SetAttribOnOff("nr", true);
    QCOMPARE(item.GetAttrib("nr"), String("1"));
    item.SetAttribOnOff("nr", false);
    QVERIFY(item.GetAttrib("nr").isEmpty());
    item.guid = ":pk:PZA/t1";
    QCOMPARE(item.PackServerPath(), String("/PZA/t1"));
    item.guid = "other";
    item.SetAttrib("pk", "PZB");
    item.SetAttrib("idFile", "t2");
    QCOMPARE(item.PackServerPath(), String("/PZB/t2"));
  }
};

ZE4_TEST(TestPuzzleItems)
#include "test_PuzzleItems.moc"

// Shelf thumbnails deleted at once or held back while the gallery holds
// the block counter, and categories cleaned up.

#include <QtTest/QtTest>

#include "Ze4/sys/Incrementer.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

// Stores a thumbnail row of the shelf's kind letter and key; the key.
int StoreShelfThumb(Shelf& shelf) {
  if (shelf.GetUid() < 1 && !shelf.IsLabel()) {
    Error saved = shelf.SaveToDb();
    saved.MarkSeen();
  }
  IDThumb thumb;
  thumb.SetDatabase(InfoDKw::Get()->ThumbDatabase());
  const int key = shelf.ThumbKey();
  Error saved = thumb.Save(String(QString(QChar(shelf.KindLetter()))), key, QByteArray("jpeg"), String());
  return saved.Check() ? key : -1;
}

QStringList ThumbRows(const CatalogueFixture& f) {
  Peek peek(f.ThumbFile());
  return peek.Column("SELECT type || uidItem FROM IDThumb ORDER BY type, uidItem");
}

int AddCategory(const QString& name) {
  IDLabel label(0, InfoDKw::Get()->MainDatabase());
  label.type = "C1";
  label.name = String(name);
  label.uidUser = 0;
  return label.Insert().Check() ? label.uid.ToInt() : -1;
}

}  // namespace

class TestShelfThumbDeletion : public QObject {
  Q_OBJECT

 private slots:
  // Held once: two requests for one shelf and one for another queue two
  // shelves; the release deletes both and tells everybody twice.
  void heldThenReleased() {
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    Listener listener;
    Shelf a = Shelf::OfFile(String(f.MakeFile("A/t.KwzlPuzzle")));
    Shelf b = Shelf::OfFile(String(f.MakeFile("B/t.KwzlPuzzle")));
    const int keyA = StoreShelfThumb(a), keyB = StoreShelfThumb(b);
    const QStringList before = ThumbRows(f);
    QCOMPARE(before.size(), 2);
    {
      Incrementer hold(catalogue, InfoDKw::CounterBlockShelfThumbs);
      QCOMPARE(catalogue->Counter(InfoDKw::CounterBlockShelfThumbs), 1);
      QCOMPARE(Failure(catalogue->DeleteShelfThumbs(a)), QString("ok"));
      a.DropThumb();
      b.DropThumb();
      QCOMPARE(catalogue->QueuedShelfThumbs(), (QStringList{"A", "B"}));
      QCOMPARE(ThumbRows(f), before);
      QCOMPARE(listener.Posted(), QStringList());
    }
    QCOMPARE(catalogue->Counter(InfoDKw::CounterBlockShelfThumbs), 0);
    QCOMPARE(catalogue->QueuedShelfThumbs(), QStringList());
    QCOMPARE(ThumbRows(f), QStringList());
    QCOMPARE(listener.Posted(), (QStringList{"12422:", "12422:"}));
    QVERIFY(keyA != keyB);
  }

  // Nested holds keep the queue until the last goes; another counter's
  // release touches nothing; a count below 0 keeps the block.
  void countsAndNames() {
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    Shelf a = Shelf::OfFile(String(f.MakeFile("A/t.KwzlPuzzle")));
    StoreShelfThumb(a);
    const String block = InfoDKw::CounterBlockShelfThumbs;
    catalogue->Step(2, block);
    a.DropThumb();
    catalogue->Step(-1, block);
    QCOMPARE(ThumbRows(f).size(), 1);
    catalogue->Step(1, "other");
    catalogue->Step(-1, "other");
    QCOMPARE(catalogue->Counter("other"), 0);
    QCOMPARE(catalogue->QueuedShelfThumbs(), QStringList{"A"});
    catalogue->Step(-1, block);
    QCOMPARE(ThumbRows(f), QStringList());
    // Below 0 the block holds; back at 0 it lets go.
    StoreShelfThumb(a);
    catalogue->Step(-1, block);
    a.DropThumb();
    QCOMPARE(ThumbRows(f).size(), 1);
    catalogue->Step(1, block);
    QCOMPARE(ThumbRows(f), QStringList());
  }

  // A category shelf, a pack shelf and a program-data folder shelf queued
  // lose exactly the rows an immediate request deletes.
  void queuedKindsLikeImmediate_data() {
    QTest::addColumn<bool>("held");
    QTest::newRow("at once") << false;
    QTest::newRow("queued") << true;
  }
  void queuedKindsLikeImmediate() {
    QFETCH(bool, held);
    CatalogueFixture f;
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    AddCategory("Red");
    Shelf label = Shelf::Label("Red");
    Shelf pack = Shelf::Pack("PZA", 3);
    Shelf data = Shelf::OfFile(String(GetDirProgramShelves() + "/Extra/t.KwzlPuzzle"));
    Shelf keep = Shelf::Label("Red");
    QVERIFY(data.InProgramData());
    for (Shelf* shelf : {&label, &pack, &data}) QVERIFY(StoreShelfThumb(*shelf) > 0);
    // A row of another kind under the label's key stays.
    IDThumb other;
    other.SetDatabase(catalogue->ThumbDatabase());
    QVERIFY(other.Save("i", keep.ThumbKey(), QByteArray("x"), String()).Check());
    {
      std::unique_ptr<Incrementer> hold;
      if (held) hold.reset(new Incrementer(catalogue, InfoDKw::CounterBlockShelfThumbs));
      for (Shelf* shelf : {&label, &pack, &data}) QCOMPARE(Failure(catalogue->DeleteShelfThumbs(*shelf)), QString("ok"));
    }
    QCOMPARE(ThumbRows(f), QStringList{"i" + QString::number(keep.ThumbKey())});
  }

  // Deleting a category takes its shelf thumbnail and its "C1" label, not
  // a label of that name of another type.
  void deleteCategory() {
    CatalogueFixture f;
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    AddCategory("Red");
    IDLabel app(0, catalogue->MainDatabase());
    app.type = "AP";
    app.name = "Red";
    app.uidUser = 1;
    QVERIFY(app.Insert().Check());
    Shelf label = Shelf::Label("Red");
    StoreShelfThumb(label);
    QCOMPARE(Failure(catalogue->DeleteCategory("Red")), QString("ok"));
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT type FROM IDLabel WHERE name='Red'"), QStringList{"AP"});
    QCOMPARE(ThumbRows(f), QStringList());
    QCOMPARE(Failure(catalogue->DeleteCategory("None")), QString("ok"));
  }

  // Of three categories only the first is carried: the other two go.
  void purge() {
    CatalogueFixture f;
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    Peek peek(f.File());
    const QStringList fixed = peek.Column("SELECT name FROM IDLabel ORDER BY uid");
    AddCategory("Red");
    const int green = AddCategory("Green"), blue = AddCategory("Blue");
    QCOMPARE(blue, green + 1);
    IDPuzzle item;
    item.BindTo(catalogue->MainDatabase());
    item.type = "pz";
    item.guid = "g";
    item.SetCategories({"Red"}, {});
    QVERIFY(item.Save().Check());
    QCOMPARE(Failure(catalogue->PurgeUnusedCategories()), QString("ok"));
    QCOMPARE(peek.Column("SELECT name FROM IDLabel ORDER BY uid"), fixed + QStringList{"Red"});
    // Nothing left to purge: no statement, no failure.
    QCOMPARE(Failure(catalogue->PurgeUnusedCategories()), QString("ok"));
  }
};

ZE4_TEST(TestShelfThumbDeletion)
#include "test_ShelfThumbDeletion.moc"

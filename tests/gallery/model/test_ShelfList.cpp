// The gallery's shelves list by display mode, its registration in the
// catalogue, the filter and the selection, and the description under it.

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/model/ShelfDrawing.h"
#include "puzzle/files/IDPuzzle.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::TestGallery;

namespace {

// A puzzle item carrying the categories.
void StoreCategories(const QString& guid, const QStringList& categories) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.type = "pz";
  item.guid = String(guid);
  item.path = String("/p/" + guid);
  item.SetCategories(categories, {});
  QVERIFY(item.Save().Check());
}

void StorePackItem(const QString& id, const QString& title) {
  IDItem pack(0, InfoDKw::Get()->MainDatabase());
  pack.uid = 0;
  pack.type = "pk";
  pack.guid = String(":pk:" + id);
  pack.title = String(title);
  pack.dateCreated = 100;
  pack.dateUpdated = 100;
  pack.attribs = "/npuzzles:3";
  QVERIFY(pack.Save().Check());
}

QStringList ListedSpecs(BaseGallery& gallery) {
  QStringList specs;
  for (int i = 0; i < gallery.shelves.shelves.Count(); ++i) specs << QString(gallery.shelves.shelves[i].GetSpec());
  return specs;
}

int CountShelfItems() {
  IDItem probe(0, InfoDKw::Get()->MainDatabase());
  DBParms which;
  which.SetSql("SELECT * FROM IDItem WHERE type='sh'");
  arrIDItem found;
  found.Select(which, false);
  return found.Count();
}

// A statement on the catalogue file through a connection of its own.
bool ShelfSql(const QString& folder, const QString& statement) {
  bool done = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shelfListTest");
    db.setDatabaseName(folder + "/database.");
    if (db.open()) {
      QSqlQuery query(db);
      done = query.exec(statement);
    }
    db.close();
  }
  QSqlDatabase::removeDatabase("shelfListTest");
  return done;
}

int QueuedShelfRemoved() { return CountQueuedCommands(IdNum(BaseGallery::CmdShelfRemoved)); }

// The world with three folder shelves and the catalogue open, the view
// option put back afterwards.
struct ShelfListWorld {
  ShelfListWorld() {
    world.MakeShelf("Birds");
    world.MakeShelf("Cats");
    world.MakeShelf("Dogs");
    world.WritePuzzle("Birds", "Owl", 1);
    viewBefore = world.Options().viewInGallery.GetInt();
    styleBefore = world.Options().modeDisplayShelves.GetString();
  }
  ~ShelfListWorld() {
    world.Options().viewInGallery.SetValue(Value(viewBefore));
    world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString(styleBefore))));
    DropPostedCommands(IdNum(BaseGallery::CmdShelfRemoved));
  }
  void SetMode(int mode) { world.Options().viewInGallery.SetValue(Value(mode)); }

  GalleryWorld world;
  int viewBefore = 1;
  String styleBefore;
};

}  // namespace

class TestShelfList : public QObject {
  Q_OBJECT

 private slots:
  void modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("specs");
    QTest::newRow("labels") << 2 << QStringList{"Blue", "Red", "#s#13308"};
    QTest::newRow("packs") << 6 << QStringList{"#P#PKA"};
    QTest::newRow("special") << 10 << QStringList{"#s#13306", "#s#13307", "#s#13308", "#s#13313"};
    QTest::newRow("3") << 3 << QStringList();
    QTest::newRow("4") << 4 << QStringList();
    QTest::newRow("7") << 7 << QStringList();
    QTest::newRow("8") << 8 << QStringList();
    QTest::newRow("9") << 9 << QStringList();
  }
  void modes() {
    QFETCH(int, mode);
    QFETCH(QStringList, specs);
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    StoreCategories("a", {"Red", "Blue"});
    StorePackItem("PKA", "Apples");
    w.SetMode(mode);
    TestGallery gallery;
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    QStringList listed = ListedSpecs(gallery);
    // The labels' order is by name; the names' letter forms are the labels'.
    QCOMPARE(listed.count(), specs.count());
    for (int i = 0; i < specs.count(); ++i) QVERIFY2(listed[i].endsWith(specs[i]), qPrintable(listed.join(",")));
  }

  // Without categories the labels mode lists only "without categories".
  void labelsWithoutCategories() {
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    w.SetMode(2);
    TestGallery gallery;
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    QCOMPARE(ListedSpecs(gallery), QStringList{"#s#13308"});
  }

  // The folders are listed and each stored once as a shelf item; a second
  // rebuild of the same shelves with SkipIfSame stores nothing, selects
  // nothing and leaves the filter unapplied.
  void foldersStoredAndSkipIfSame() {
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    w.SetMode(1);
    TestGallery gallery;
    WPrms prms;
    Edit* filter = new Edit(IdNum(BaseGallery::IdShelfFilter), &gallery, prms);
    GalleryParms parms;
    parms.index = 1;
    gallery.BuildShelfList(parms);
    const QStringList first = ListedSpecs(gallery);
    QVERIFY2(first.count() >= 3, qPrintable(first.join(",")));
    QCOMPARE(int(gallery.shelvesList->GetDouble()), 1);
    const int stored = CountShelfItems();
    QCOMPARE(stored, first.count());
    // The same shelves again: nothing changes, not even by the filter.
    filter->SetValue(QVariant(QString("Cat")), ValueSetOpts());
    QVERIFY(ShelfSql(w.world.Root(), "DELETE FROM IDItem WHERE type='sh'"));
    GalleryParms same;
    same.SetSkipIfSame();
    same.index = 2;
    gallery.BuildShelfList(same);
    QCOMPARE(ListedSpecs(gallery), first);
    QCOMPARE(int(gallery.shelvesList->GetDouble()), 1);
    QCOMPARE(CountShelfItems(), 0);
    // Without SkipIfSame the filter applies and the shelves are stored.
    GalleryParms again;
    again.index = 0;
    gallery.BuildShelfList(again);
    QCOMPARE(ListedSpecs(gallery).count(), 1);
    QVERIFY(ListedSpecs(gallery).first().endsWith("Cats"));
    QCOMPARE(CountShelfItems(), first.count());
  }

  // A shelf that cannot be stored stays listed; the failure is shown once
  // per run under its key.
  void storeFailureReportedOnce() {
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    w.SetMode(10);
    itemdbtest::ReportCatcher reports;
    QVERIFY(ShelfSql(w.world.Root(), "DROP TABLE IDItem"));
    TestGallery gallery;
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    QCOMPARE(ListedSpecs(gallery).count(), 4);
    gallery.BuildShelfList(parms);
    // The failing stores' own report, once for the eight of both rebuilds;
    // the lookups inside each store report their failures themselves.
    QCOMPARE(reports.TakeDetails().filter("ins-prep").count(), 1);
  }

  // A filter matching no title empties the list, and the window still
  // hears that nothing is selected.
  void filterMatchingNothing() {
    ShelfListWorld w;
    TestGallery gallery;
    WPrms prms;
    Edit* filter = new Edit(IdNum(BaseGallery::IdShelfFilter), &gallery, prms);
    filter->SetValue(QVariant(QString("zebra")), ValueSetOpts());
    DropPostedCommands(IdNum(BaseGallery::CmdShelfRemoved));
    GalleryParms parms;
    gallery.BuildShelfList(parms);
    QCOMPARE(ListedSpecs(gallery), QStringList());
    QCOMPARE(QueuedShelfRemoved(), 1);
    // A shelf named that is not listed selects nothing.
    GalleryParms named;
    named.shelf = Shelf(String("Birds"));
    gallery.BuildShelfList(named);
    QCOMPARE(QueuedShelfRemoved(), 1);
    QCOMPARE(int(gallery.shelvesList->GetDouble()), -1);
  }

  // Selecting a pack while folders are shown lists the packs first.
  void selectingAPackSwitchesTheMode() {
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    StorePackItem("PKA", "Apples");
    StorePackItem("PKB", "Bananas");
    w.SetMode(1);
    TestGallery gallery;
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    QCOMPARE(gallery.GetDisplayMode(), 1);
    GalleryParms pack;
    pack.shelf = Shelf::Pack("PKB", 3);
    pack.shelf.SetFromSpec("#P#PKB");
    gallery.SelectShelf(pack);
    QCOMPARE(gallery.GetDisplayMode(), 6);
    QCOMPARE(ListedSpecs(gallery).count(), 2);
    QCOMPARE(gallery.GetCurrentShelf().GetName(), String("PKB"));
    // The same mode again stores nothing and rebuilds nothing.
    gallery.shelves.shelves[0].SetTitle("kept");
    gallery.SetDisplayMode(6);
    QCOMPARE(gallery.shelves.shelves[0].Title(), String("kept"));
  }

  // Without a catalogue the mode is the folders', whatever the option.
  void modeWithoutCatalogue() {
    ShelfListWorld w;
    w.SetMode(10);
    TestGallery gallery;
    QCOMPARE(gallery.GetDisplayMode(), 1);
  }

  // --- The description ---
  void description_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("kindControl");
    QTest::newRow("ordinary folder") << 1 << "Birds" << "" << true;
    QTest::newRow("gift shelf") << 1 << "_gift_puzzles" << "Gifts<br>for you" << true;
    QTest::newRow("labels") << 2 << "#s#13308" << "Your labels." << false;
    QTest::newRow("special") << 10 << "#s#13306" << "Games in progress" << false;
    QTest::newRow("special without text") << 10 << "#s#13399" << "" << false;
    QTest::newRow("packs") << 6 << "#P#PKA" << "" << false;
  }
  void description() {
    QFETCH(int, mode);
    QFETCH(QString, shelf);
    QFETCH(QString, shown);
    QFETCH(bool, kindControl);
    ShelfListWorld w;
    QVERIFY(w.world.OpenCatalogue());
    auto* table = new Translator;
    table->Add(String("Gifts\nfor you"), Translator::MakeId(0, BaseGallery::TextGiftShelfDescription));
    table->Add(String("Your labels"), Translator::MakeId(0, BaseGallery::TextLabelsDescription));
    table->Add(String("Games in progress"), Translator::MakeId(0, 13306));
    Application::Get()->SetTranslator(table);
    w.SetMode(mode);
    TestGallery gallery;
    WPrms prms;
    auto* layout = new VBoxLayout(nullptr, prms);
    gallery.descriptionLayout = layout;
    auto* kind = new Label(IdNum(BaseGallery::IdShelfKindControl), &gallery, prms);
    gallery.show();
    kind->setVisible(!kindControl);
    gallery.SetShelves({shelf});
    gallery.SetFlag(BaseGallery::FlagDescription, true);
    gallery.description->setVisible(shown.isEmpty());
    gallery.ShowShelfDescription();
    QCOMPARE(gallery.description->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty()) QCOMPARE(gallery.description->text(), shown);
    QCOMPARE(kind->isVisible(), kindControl);
    QVERIFY(!gallery.Flag(BaseGallery::FlagDescription));
    const QMargins margins = layout->contentsMargins();
    QCOMPARE(margins.left() > 0, !shown.isEmpty());
    QCOMPARE(margins.top(), 0);
    // While the program ends nothing changes.
    gallery.SetFlag(BaseGallery::FlagDescription, true);
    AppLink::terminating = true;
    gallery.ShowShelfDescription();
    AppLink::terminating = false;
    QVERIFY(gallery.Flag(BaseGallery::FlagDescription));
    gallery.descriptionLayout = nullptr;
    delete layout;
    Application::Get()->SetTranslator(nullptr);
  }
};

ZE4_TEST(TestShelfList)
#include "test_ShelfList.moc"

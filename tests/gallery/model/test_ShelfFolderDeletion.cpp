// A folder shelf whose folder cannot be removed keeps its catalogue item
// and its row: the item goes only with the folder. Run without root's
// power over every file, so that a protected folder stays protected.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "gallery/itemdb/IDItem.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::TestGallery;

namespace {

// The folder without write permission while the scope lives.
class Protected {
 public:
  explicit Protected(const QString& path) : path(path), was(QFile::permissions(path)) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  ~Protected() { QFile::setPermissions(path, was); }
  bool Holds() const {
    QFile probe(path + "/probe");
    const bool written = probe.open(QIODevice::WriteOnly);
    if (written) probe.remove();
    return !written;
  }

 private:
  QString path;
  QFileDevice::Permissions was;
};

}  // namespace

class TestShelfFolderDeletion : public QObject {
  Q_OBJECT

 private slots:
  void itemStaysWithTheFolder_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("folder removed") << false;
    QTest::newRow("folder stays") << true;
  }
  void itemStaysWithTheFolder() {
    QFETCH(bool, locked);
    // The failed removal reaches the player as an error nobody looked at.
    itemdbtest::ReportCatcher reports;
    GalleryWorld world;
    world.MakeShelf("Birds");
    const QString folder = world.MakeShelf("Stuck");
    QVERIFY(world.OpenCatalogue());
    world.Options().viewInGallery.SetValue(Value(1));
    TestGallery gallery;
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    for (int i = 0; i < gallery.shelves.shelves.Count(); ++i)
      if (QString(gallery.shelves.shelves[i].GetName()) == "Stuck") gallery.shelvesList->SetValue(QVariant(i), ValueSetOpts());
    Shelf shelf = gallery.GetCurrentShelf();
    QCOMPARE(QString(shelf.GetName()), QString("Stuck"));
    const int listed = gallery.shelves.shelves.Count();
    {
      std::unique_ptr<Protected> guard;
      if (locked) {
        guard.reset(new Protected(folder));
        QVERIFY2(guard->Holds(), "the test runs with the power to write any folder");
      }
      EvnCommand command(IdNum(13390));
      gallery.Event(command);
    }
    IDItem after(0, InfoDKw::Get()->MainDatabase());
    QCOMPARE(after.LoadByGuid(shelf.MakeGuid(), false), locked);
    QCOMPARE(QDir(folder).exists(), locked);
    QCOMPARE(gallery.shelves.shelves.Count(), locked ? listed : listed - 1);
    QCOMPARE(reports.Take().size(), locked ? 1 : 0);
  }
};

ZE4_TEST(TestShelfFolderDeletion)
#include "test_ShelfFolderDeletion.moc"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::MakeHeader;
using gallerytest::SteppedClock;
using gallerytest::TestGallery;

namespace {

// Puzzle files of their own pictures on a shelf, listed in name order.
QStringList WritePuzzles(GalleryWorld& world, int count) {
  world.MakeShelf("Load");
  QStringList paths;
  for (int i = 0; i < count; ++i)
    paths << world.WritePuzzle("Load", QString("p%1").arg(i, 2, 10, QChar('0')), i, QString("P%1").arg(i, 2, 10, QChar('0')));
  return paths;
}

void ShowAll(TestGallery& gallery, GalleryWorld& world) {
  world.Options().sortThumbsBy.SetValue(Value(String("A")));
  GalleryParms parms;
  gallery.ShowShelf(parms);
}

// Answers the pack-thumbnails request with the files of the table, written
// where it is told; fails it when told to.
class PackClient : public cattest::TableClient {
 public:
  Error RequestNow(CatalogueRequest& request) override {
    if (request.command != "tp") return TableClient::RequestNow(request);
    asked << "tp:" + QString(request.text);
    if (failing.contains("tp")) return Error(IdNum(392), String("no thumbnails"));
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
      const QString path = QDir(request.targetFolder).filePath(file.key());
      QFile out(path);
      if (out.open(QIODevice::WriteOnly)) out.write(file.value());
      request.files << QDir::cleanPath(path);
    }
    return Error();
  }
  int PackRequests() const { return asked.filter(QRegularExpression("^tp:")).size(); }
  QMap<QString, QByteArray> files;
};

int StorePackPuzzle(const QString& fileId) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.type = "pz";
  item.guid = String(":pk:PZA/" + fileId);
  item.path = item.guid.Text();
  return item.Save().Check() ? item.uid.ToInt() : -1;
}

// The notices the player is shown meanwhile stay out of the way.
struct QuietNotices {
  QuietNotices() : saved(KwApp::Services()) {
    KwAppServices services = saved;
    services.showNotice = [](IdNum, const String&, int, bool) {};
    KwApp::SetServices(services);
  }
  ~QuietNotices() { KwApp::SetServices(saved); }
  KwAppServices saved;
};

}  // namespace

class TestThumbLoader : public QObject {
  Q_OBJECT

 private slots:
  void emptyShelfStartsNoRun() {
    GalleryWorld world;
    TestGallery gallery;
    const qint64 before = gallery.thumbs.Run();
    ShowAll(gallery, world);
    QCOMPARE(gallery.thumbs.Run(), before);
    QVERIFY(!gallery.thumbs.IsRunning());
    gallery.Deliver();
    QVERIFY(gallery.commands.isEmpty());
  }

  // 13362 first, then 13361 for each row read, and 13363 a second after
  // the run ended.
  void commandsOfARun() {
    GalleryWorld world;
    SteppedClock clock;
    TestGallery gallery;
    for (const QString& path : WritePuzzles(world, 3)) gallery.headers.Add(MakeHeader(path, "", 0, true));
    ShowAll(gallery, world);
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.Commands(13362), QVector<qint64>{19});
    QCOMPARE(gallery.Commands(13361), (QVector<qint64>{0, 1, 2}));
    QCOMPARE(gallery.taken, (QVector<int>{0, 1, 2}));
    QVERIFY(gallery.Commands(13363).isEmpty());
    for (int i = 0; i < 3; ++i) {
      PuzHeader* header = gallery.items.At(i).header;
      QVERIFY(header->Picture());
      QCOMPARE(QString(header->title), QString("P0%1").arg(i));
    }
    clock.Advance(999);
    gallery.Deliver();
    QVERIFY(gallery.Commands(13363).isEmpty());
    clock.Advance(1);
    gallery.Deliver();
    QCOMPARE(gallery.Commands(13363), QVector<qint64>{20});
  }

  // The model's own handling takes the rows over.
  void rowsTakenByTheModel() {
    GalleryWorld world;
    TestGallery gallery;
    gallery.rowsByBase = true;
    for (const QString& path : WritePuzzles(world, 2)) gallery.headers.Add(MakeHeader(path, "", 0, true));
    ShowAll(gallery, world);
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.Commands(13361), (QVector<qint64>{0, 1}));
    for (int i = 0; i < 2; ++i) QVERIFY(gallery.items.At(i).header->Picture());
  }

  void nothingToLoad() {
    GalleryWorld world;
    SteppedClock clock;
    TestGallery gallery;
    gallery.headers.Add(MakeHeader("/s/a.KwzlPuzzle", "a"));
    ShowAll(gallery, world);
    QVERIFY(gallery.WaitForLoader());
    clock.Advance(1000);
    gallery.Deliver();
    QCOMPARE(gallery.Commands(13362), QVector<qint64>{19});
    QVERIFY(gallery.Commands(13361).isEmpty());
    QCOMPARE(gallery.Commands(13363), QVector<qint64>{20});
  }

  // A damaged file keeps its error as title and is marked unreadable; a
  // header without thumbnail is skipped unread; the others load.
  void damagedAndSkipped() {
    GalleryWorld world;
    TestGallery gallery;
    const QStringList paths = WritePuzzles(world, 2);
    const QString broken = world.Root() + "/Load/p00b.KwzlPuzzle";
    ze4test::WriteFile(broken, QByteArray("KWZL but nothing else"));
    gallery.headers.Add(MakeHeader(paths[0], "a", 0, true));
    gallery.headers.Add(MakeHeader(broken, "b", 0, true));
    PuzHeader* skipped = MakeHeader(paths[1], "c kept", PuzHeader::NoThumb, true);
    gallery.headers.Add(skipped);
    ShowAll(gallery, world);
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.Names(), (QStringList{"p00", "p00b", "p01"}));
    QCOMPARE(gallery.Commands(13361), (QVector<qint64>{0, 1}));
    PuzHeader* damaged = gallery.items.At(1).header;
    QVERIFY(damaged->IsUnreadable());
    QVERIFY(!damaged->Picture());
    QVERIFY(QString(damaged->title) != QString("b"));
    QVERIFY(!damaged->title.isEmpty());
    QVERIFY(gallery.items.At(0).header->Picture());
    QCOMPARE(QString(skipped->title), QString("c kept"));
    QVERIFY(!skipped->Picture());
    // The next listing sorts the damaged file first.
    ShowAll(gallery, world);
    QCOMPARE(gallery.Names().first(), QString("p00b"));
    QVERIFY(gallery.WaitForLoader());
  }

  // Rows read for a listing that was replaced are never taken over: the
  // new run's rows are.
  void staleRowsDropped() {
    GalleryWorld world;
    TestGallery gallery;
    for (const QString& path : WritePuzzles(world, 3)) gallery.headers.Add(MakeHeader(path, "", 0, true));
    ShowAll(gallery, world);
    QVERIFY(gallery.thumbs.Wait(20000));
    const qint64 firstRun = gallery.thumbs.Run();
    // A new listing before the old run's commands were delivered.
    ShowAll(gallery, world);
    QVERIFY(gallery.thumbs.Run() > firstRun);
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.Commands(13361).size(), 6);
    QCOMPARE(gallery.taken, (QVector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) QVERIFY(gallery.items.At(i).header->Picture());
  }

  // Opening another shelf stops the run and leaves none of its rows.
  void reopenStopsTheRun() {
    GalleryWorld world;
    TestGallery gallery;
    WritePuzzles(world, 12);
    world.MakeShelf("Other");
    world.WritePuzzle("Other", "solo", 40, "Solo");
    world.Options().sortThumbsBy.SetValue(Value(String("A")));
    gallery.OpenShelf(Shelf(String("Load")));
    gallery.OpenShelf(Shelf(String("Other")));
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.Titles(), QStringList{"Solo"});
    for (int row : gallery.taken) QCOMPARE(row, 0);
    QVERIFY(gallery.items.At(0).header->Picture());
  }

  // Pack puzzles without stored thumbnails: one request for the pack, then
  // each item is read from the catalogue; a failing request is not
  // repeated for the other items of the pack.
  void packThumbnails_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("answered") << false;
    QTest::newRow("failing") << true;
  }
  void packThumbnails() {
    QFETCH(bool, fails);
    GalleryWorld world;
    QuietNotices notices;
    QVERIFY(world.OpenCatalogue());
    PackClient client;
    client.files["f1.png"] = puzzlefile::GradientPng(40, 30);
    client.files["f2.png"] = puzzlefile::GradientPng(30, 40);
    if (fails) client.failing << "tp";
    CatalogueSeams::web = &client;
    const int first = StorePackPuzzle("f1");
    const int second = StorePackPuzzle("f2");
    QVERIFY(first > 0 && second > 0);
    TestGallery gallery;
    gallery.headers.Add(MakeHeader(":pk:PZA/f1", "One", 0, true));
    gallery.headers.Add(MakeHeader(":pk:PZA/f2", "Two", 0, true));
    ShowAll(gallery, world);
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(client.PackRequests(), 1);
    QCOMPARE(gallery.Commands(13361), (QVector<qint64>{0, 1}));
    QCOMPARE(InfoDKw::Get()->HasThumb(first), !fails);
    QCOMPARE(InfoDKw::Get()->HasThumb(second), !fails);
    for (int i = 0; i < 2; ++i) QCOMPARE(gallery.items.At(i).header->Picture() != nullptr, !fails);
    CatalogueSeams::web = nullptr;
  }

  // The main thread repaints and scrolls the list while the loader reads.
  void paintsWhileLoading() {
    GalleryWorld world;
    TestGallery gallery;
    for (const QString& path : WritePuzzles(world, 24)) gallery.headers.Add(MakeHeader(path, "", 0, true));
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    ShowAll(gallery, world);
    int passes = 0;
    while (gallery.thumbs.IsRunning() || passes < 3) {
      ++passes;
      gallery.puzzlesList->ScrollToTop(passes % gallery.items.Count());
      gallery.puzzlesList->viewport()->repaint();
      for (int i = 0; i < gallery.items.Count(); ++i) {
        const PuzHeader* header = gallery.items.At(i).header;
        QVERIFY(header->title.size() >= 0);
        if (const Image* picture = header->Picture()) QVERIFY(picture->Width() >= 0);
      }
      gallery.Deliver();
      QCoreApplication::processEvents();
      if (passes > 100000) break;
    }
    QVERIFY(gallery.WaitForLoader());
    QCOMPARE(gallery.taken.size(), 24);
  }
};

ZE4_TEST(TestThumbLoader)
#include "test_ThumbLoader.moc"

// The catalogue's stored thumbnails: items' and shelves', and a pack's
// fetched from the web service.

#include <QtTest/QtTest>
#include <atomic>

#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

using namespace cattest;

namespace {

// Answers "tp" with the files of the table, written where it is told.
class ThumbClient : public TableClient {
 public:
  Error RequestNow(CatalogueRequest& request) override {
    if (request.command != "tp") return TableClient::RequestNow(request);
    asked << "tp:" + QString(request.text);
    if (failWith != 0) return Error(IdNum(failWith), String("no thumbnails"));
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
      const QString path = QDir(request.targetFolder).filePath(file.key());
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile out(path);
      if (out.open(QIODevice::WriteOnly)) out.write(file.value());
      request.files << QDir::cleanPath(path);
    }
    return Error();
  }
  QMap<QString, QByteArray> files;
  int failWith = 0;
};

int StorePackPuzzle(const QString& fileId) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.type = "pz";
  item.guid = String(":pk:PZA/" + fileId);
  item.path = item.guid.Text();
  return item.Save().Check() ? item.uid.ToInt() : -1;
}

// The stored picture's size, "none" without one.
QString StoredSize(int uid) {
  Image image;
  if (!InfoDKw::Get()->GetThumbImage(uid, image, String())) return "none";
  return QString("%1x%2").arg(image.Width()).arg(image.Height());
}

QByteArray Picture(int width, int height) { return puzzlefile::GradientPng(width, height); }

// The notices the player is shown meanwhile.
struct Notices {
  static QStringList& Shown() {
    static QStringList shown;
    return shown;
  }
  Notices() : saved(KwApp::Services()) {
    Shown().clear();
    KwAppServices services = saved;
    services.showNotice = [](IdNum, const String& text, int, bool) { Shown() << QString(text); };
    KwApp::SetServices(services);
  }
  ~Notices() { KwApp::SetServices(saved); }
  KwAppServices saved;
};

}  // namespace

class TestCatalogueThumbs : public QObject {
  Q_OBJECT

 private slots:
  // One row per item; a source text given must be the stored one.
  void itemThumbs() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    InfoDKw* catalogue = InfoDKw::Get();
    QVERIFY(catalogue->StoreThumb(5, "first", "/PZA/f1").Check());
    QVERIFY(catalogue->StoreThumb(5, "second", "/PZA/f1").Check());
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Column("SELECT data FROM IDThumb WHERE uidItem=5 AND type='i'"), QStringList{"second"});
    QByteArray bytes = "untouched";
    QVERIFY(!catalogue->GetThumb(5, bytes, "/PZB/f1"));
    QCOMPARE(bytes, QByteArray("untouched"));
    QVERIFY(catalogue->GetThumb(5, bytes, String()));
    QCOMPARE(bytes, QByteArray("second"));
    QVERIFY(catalogue->GetThumb(5, bytes, "/PZA/f1"));
    QVERIFY(catalogue->HasThumb(5));
    QVERIFY(!catalogue->HasThumb(6));
    QVERIFY(!catalogue->DeleteThumb(6));
    QVERIFY(catalogue->DeleteThumb(5));
    QVERIFY(!catalogue->HasThumb(5));
  }

  void shelfThumbs() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf special = Shelf::Special(13313);
    // A special shelf's item is made at the first asking.
    QVERIFY(special.ThumbKey() < 1 && special.ThumbKey() > 0);
    Image picture(ImgGeometry(Size(30, 20), 3));
    QVERIFY(InfoDKw::Get()->StoreShelfThumb(special, picture).Check());
    Image read;
    QVERIFY(InfoDKw::Get()->GetShelfThumb(special, read));
    QCOMPARE(read.Width(), 30);
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Column("SELECT type FROM IDThumb"), QStringList{"s"});
    Shelf other = Shelf::Special(13307);
    QVERIFY(!InfoDKw::Get()->GetShelfThumb(other, read));
  }

  // A download replaces a stored picture of fewer pixels only; base names
  // up to their first "_" name the file ids; a file that is no picture
  // stores nothing.
  void download_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("none stored") << "f1.jpg" << Picture(100, 80) << QSize() << "100x80";
    QTest::newRow("bigger stored") << "f1.jpg" << Picture(100, 80) << QSize(120, 80) << "120x80";
    QTest::newRow("smaller stored") << "f1.jpg" << Picture(100, 80) << QSize(90, 80) << "100x80";
    QTest::newRow("as big stored") << "f1.jpg" << Picture(100, 80) << QSize(100, 80) << "100x80";
    QTest::newRow("underscore") << "f1_small_2.png" << Picture(40, 30) << QSize() << "40x30";
    QTest::newRow("other file id") << "f2_x.png" << Picture(40, 30) << QSize() << "none";
    QTest::newRow("no picture") << "f1.jpg" << QByteArray("junk") << QSize() << "none";
  }
  void download() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, stored);
    QFETCH(QString, after);
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int uid = StorePackPuzzle("f1");
    if (stored.isValid())
      QVERIFY(InfoDKw::Get()->StoreThumb(uid, Picture(stored.width(), stored.height()), "/PZA/f1").Check());
    ThumbClient client;
    client.files[name] = bytes;
    CatalogueSeams::web = &client;
    Listener notified;
    QCOMPARE(Failure(InfoDKw::Get()->DownloadPackThumbs("PZA", &notified, nullptr)), QString("ok"));
    QCOMPARE(StoredSize(uid), after);
    QCOMPARE(notified.Posted(), QStringList{"189:"});
    // The downloaded files and their folder are gone.
    QVERIFY(!QFileInfo::exists(GetDirTemp() + "/" + name));
    f.reports.Take();
  }

  // With the requester's stop counter set nothing is imported, yet the
  // files go, the pack's shelf thumbnail goes and the requester is told.
  void stopped() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int uid = StorePackPuzzle("f1");
    Shelf pack = Shelf::Pack("PZA", 0);
    QVERIFY(pack.SaveToDb().Check());
    IDThumb thumb;
    thumb.SetDatabase(InfoDKw::Get()->ThumbDatabase());
    QVERIFY(thumb.Save(String(QString(QChar(pack.KindLetter()))), pack.ThumbKey(), "old", String()).Check());
    ThumbClient client;
    client.files["f1.jpg"] = Picture(50, 40);
    CatalogueSeams::web = &client;
    Listener notified;
    std::atomic<int> stop{1};
    QCOMPARE(Failure(InfoDKw::Get()->DownloadPackThumbs("PZA", &notified, &stop)), QString("ok"));
    QCOMPARE(StoredSize(uid), QString("none"));
    QVERIFY(!QFileInfo::exists(GetDirTemp() + "/f1.jpg"));
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Count("IDThumb"), 0);
    QCOMPARE(notified.Posted(), (QStringList{"12422:", "189:"}));
  }

  // A file the reply names outside the folder is neither read nor removed.
  void onlyFilesOfTheFolder() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int uid = StorePackPuzzle("f1");
    const QString outside = f.MakeFile("keep/f1.jpg", Picture(20, 20));
    ThumbClient client;
    client.files["../../" + QDir(GetDirTemp()).relativeFilePath(outside)] = Picture(20, 20);
    CatalogueSeams::web = &client;
    QCOMPARE(Failure(InfoDKw::Get()->DownloadPackThumbs("PZA", nullptr, nullptr)), QString("ok"));
    QVERIFY(QFileInfo::exists(outside));
    QCOMPARE(StoredSize(uid), QString("none"));
  }

  // A failed request is shown once a quarter of an hour, one the requester
  // stopped (391) never.
  void failures() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    ThumbClient client;
    CatalogueSeams::web = &client;
    Notices notices;
    client.failWith = 391;
    QCOMPARE(Failure(InfoDKw::Get()->DownloadPackThumbs("PZA", nullptr, nullptr)), QString("other:no thumbnails"));
    QCOMPARE(Notices::Shown(), QStringList());
    client.failWith = 392;
    InfoDKw::Get()->DownloadPackThumbs("PZA", nullptr, nullptr).MarkSeen();
    InfoDKw::Get()->DownloadPackThumbs("PZA", nullptr, nullptr).MarkSeen();
    QCOMPARE(Notices::Shown().size(), 1);
    cattest::Clock::Now() += 16 * 60 * 1000;
    InfoDKw::Get()->DownloadPackThumbs("PZA", nullptr, nullptr).MarkSeen();
    QCOMPARE(Notices::Shown().size(), 2);
  }
};

ZE4_TEST(TestCatalogueThumbs)
#include "test_CatalogueThumbs.moc"

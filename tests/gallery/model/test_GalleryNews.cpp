#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "app/KwApp.h"
#include "gallery/itemdb/IDMessage.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::TestGallery;

namespace {

// The notices the application showed: title id and text.
QStringList notices;
void NoteNotice(IdNum title, const String& text, int autoCloseMs, bool closeOnClick) {
  notices << QString("%1 %2 %3 %4").arg(title.Value()).arg(QString(text)).arg(autoCloseMs).arg(closeOnClick);
}

// The catalogue's message of new packs, as its pack listing stores it.
bool StoreNews(const QString& text) {
  IDMsgParms message;
  message.SetContext(String("gallery")).SetMessage(IdNum(104), String(text));
  return InfoD::Get()->StoreMessage(message);
}

int NewsLeft() {
  arrIDItem found;
  IDMsgParms which;
  which.SetContext(String("gallery")).SetMessage(IdNum(104)).SetNoSuffix();
  InfoD::Get()->SelectMessages(found, which);
  return found.Count();
}

}  // namespace

class TestGalleryNews : public QObject {
  Q_OBJECT

 private slots:
  void init() { notices.clear(); }

  // The catalogue's news of new packs reach a gallery that asked for the
  // gallery's messages and become the application's notice; the message
  // is then gone. Once the gallery withdrew, news wait.
  void newPacksBecomeANotice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");
    QTest::newRow("one pack") << "PZBIRDS|4" << "19460 one:PZBIRDS 15000 1";
    QTest::newRow("three packs") << "PZA,PZB,PZC|0" << "19460 3 many:PZA, PZB, PZC 15000 1";
    QTest::newRow("no names") << ",|2" << "";
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve << QString("PZ%1").arg(i);
    QTest::newRow("twelve packs, ten listed")
        << twelve.join(",") + "|1" << "19460 12 many:" + twelve.mid(0, 10).join(", ") + ", ... 15000 1";
  }
  void newPacksBecomeANotice() {
    QFETCH(QString, text);
    QFETCH(QString, notice);
    GalleryWorld world;
    gallerytest::GalleryTexts texts;
    texts.Add(KwApp::TextNewItem, "one:%1");
    texts.Add(KwApp::TextNewItems, "%1 many:%2");
    texts.AddName(104, "newPacks");
    world.MakeShelf("Birds");
    QVERIFY(world.OpenCatalogue());
    KwAppServices services;
    services.itemStore = []() -> Object* { return InfoD::Get(); };
    services.showNotice = &NoteNotice;
    kwtest::ServicesScope scope(services);
    KwApp* app = KwApp::Get();
    QVERIFY(app);
    TestGallery gallery;
    app->AddMsgContext(String("gallery"), &gallery, 0);
    DispatchPosted(Application::Get());

    QVERIFY(StoreNews(text));
    QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
    // The gallery took the news, shown or empty: they are gone.
    QCOMPARE(NewsLeft(), 0);

    app->RemoveMsgContext(String("gallery"), &gallery);
    notices.clear();
    QVERIFY(StoreNews("PZLATER|5"));
    QVERIFY(notices.isEmpty());
    gallery.WaitForLoader();
  }

  // A request not yet delivered is withdrawn with the gallery: the store
  // never shows a gone window its messages.
  void aQueuedRequestGoesWithTheGallery() {
    GalleryWorld world;
    gallerytest::GalleryTexts texts;
    texts.AddName(104, "newPacks");
    world.MakeShelf("Birds");
    QVERIFY(world.OpenCatalogue());
    KwAppServices services;
    services.itemStore = []() -> Object* { return InfoD::Get(); };
    services.showNotice = &NoteNotice;
    kwtest::ServicesScope scope(services);
    KwApp* app = KwApp::Get();
    {
      TestGallery gallery;
      app->AddMsgContext(String("gallery"), &gallery, 3000);
      QueueFilter queued(EvnCommand::evnKind, InfoD::Get());
      QVERIFY(FindQueueRecord(queued) >= 0);
      app->RemoveMsgContext(String("gallery"), &gallery);
      QueueFilter left(EvnCommand::evnKind, InfoD::Get());
      QCOMPARE(FindQueueRecord(left), -1);
      gallery.WaitForLoader();
    }
    QVERIFY(StoreNews("PZA|1"));
    QVERIFY(notices.isEmpty());
  }
};

ZE4_TEST(TestGalleryNews)
#include "test_GalleryNews.moc"

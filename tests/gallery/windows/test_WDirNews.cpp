// The gallery window and the item store's news: a modeless gallery asks for
// the gallery's messages a while after it opened, a chooser never does, and
// hiding or closing the gallery withdraws the request.

#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "gallery/windows/WDir.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"
#include "tests/gallery/model/GalleryTestKit.h"

namespace {

// The requests for the gallery's messages queued for the item store, and
// the delay of the first.
int QueuedRequests(qint64* dueInMs = nullptr) {
  int found = 0;
  MutexLocker lock(QueueLock());
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
    if (record->target != InfoD::Get() || !record->event || record->event->kind != EvnCommand::evnKind.Value()) continue;
    const auto* request = static_cast<const EvnCommand*>(record->event);
    if (!request->cmd.Is(KwApp::CmdMsgContext) || request->text != String(WDir::MessageContext)) continue;
    if (found == 0 && dueInMs) *dueInMs = record->due.value - Ticks::NowMs();
    ++found;
  }
  return found;
}

}  // namespace

class TestWDirNews : public QObject {
  Q_OBJECT

 private slots:
  void aModelessGalleryAsksForNewsUntilHidden_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("left");
    QTest::newRow("hidden") << false << 0;
    // A quiet hide leaves the gallery where it was.
    QTest::newRow("hidden quietly") << true << 1;
  }
  void aModelessGalleryAsksForNewsUntilHidden() {
    QFETCH(bool, quiet);
    QFETCH(int, left);
    desktest::Shared()->Refresh();
    std::unique_ptr<System> ownSystem;
    if (!System::Get()) ownSystem = std::make_unique<System>();
    System::Get()->ScreenList().SetScreens({Rect(0, 0, 1600, 1000)}, {Rect(0, 0, 1600, 960)});
    gallerytest::GalleryWorld world;
    world.MakeShelf("Animals");
    world.WritePuzzle("Animals", "cat", 1, "Cat");
    UserOptions& options = world.Options();
    options.noAnimations.SetValue(Value(1));
    for (Option* option : {&options.activeShelf, &options.activeShelfShelf, &options.activeShelfOrOwnedPack})
      option->SetValue(Value(String("Animals")));
    QVERIFY(world.OpenCatalogue());
    const KwAppServices before = KwApp::Services();
    KwAppServices services = before;
    services.itemStore = []() -> Object* { return InfoD::Get(); };
    KwApp::SetServices(services);
    {
      auto dir = std::make_unique<WDir>(GalleryParms());
      dir->setAttribute(Qt::WA_DeleteOnClose, false);
      qint64 dueIn = 0;
      QCOMPARE(QueuedRequests(&dueIn), 1);
      // Due once the gallery has settled, not at once.
      QVERIFY(dueIn > 0 && dueIn <= WDir::MessageContextDelayMs);
      dir->CloseGallery(quiet, IdNum(159));
      QCOMPARE(QueuedRequests(), left);
    }
    // Gone with the window.
    QCOMPARE(QueuedRequests(), 0);
    KwApp::SetServices(before);
    options.noAnimations.SetValue(Value(String("0")));
    System::Get()->ScreenList().Scan();
    desktest::Shared()->Refresh();
  }
};

ZE4_TEST(TestWDirNews)
#include "test_WDirNews.moc"

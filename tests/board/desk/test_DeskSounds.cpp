#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/AppSeams.h"
#include "board/desk/DeskRoles.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardRoles.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/platform/SoundTestKit.h"

namespace {

// The sound thread as the desk reaches it: what was handed over.
class HandedOver final : public SoundOutput {
 public:
  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override { handed << slot; }
  bool PlayNow(int, float) override { return true; }
  void SetGameInPlay(bool) override {}
  QList<int> handed;
};

// The desk's sound slots over a folder of shipped sounds, and the sound
// thread a recorder, for one test.
struct DeskSounds {
  DeskSounds() : desk(*desktest::Shared()), kept(AppRoles::Installed()) {
    AppRoleSet roles = kept;
    roles.sound = &output;
    AppRoles::Install(roles);
    desk.Sounds().Load(nullptr);
    desk.Sounds().SetResourcesFolder(String(sounds.Folder()));
  }
  ~DeskSounds() {
    AppRoles::Install(kept);
    desk.Sounds().SetResourcesFolder(String());
    desk.Sounds().Load(nullptr);
    desk.Sounds().GiftVolume = 0.5f;
  }
  KwAppDesk& desk;
  AppRoleSet kept;
  HandedOver output;
  soundtest::ShippedSounds sounds{{"drop", "link"}};
};

}  // namespace

class TestDeskSounds : public QObject {
  Q_OBJECT

 private slots:
  // The board's sounds are the application's: its plays, whether a slot
  // sounds (on and with its file), and the gift volume a saved game keeps.
  void theBoardsSoundsAreTheApplications() {
    DeskSounds w;
    SoundsAndNotices& sounds = BoardRoles::Sounds();
    QVERIFY(dynamic_cast<DeskSoundsAndNotices*>(&sounds));
    QVERIFY(sounds.IsSoundOn(6));
    QVERIFY(!sounds.IsSoundOn(2));
    w.desk.Sounds().Muted.At(6) = 1;
    QVERIFY(!sounds.IsSoundOn(6));
    sounds.PlaySound(6);
    sounds.PlaySound(3);
    QCOMPARE(w.output.handed, QList<int>{3});
    QCOMPARE(sounds.SoundVolume(), 0.5);
    sounds.SetSoundVolume(0.25);
    QCOMPARE(w.desk.Sounds().GiftVolume, 0.25f);
    QCOMPARE(sounds.SoundVolume(), 0.25);
  }

  // The join at the end of a flight posts its command to the puzzle, which
  // passes it on: the link sound plays.
  void aJoinAfterAFlightPlaysTheLinkSound() {
    spritetest::Scene scene;
    DeskSounds w;
    PostCommand(&scene.puzzle, IdNum(KwApp::CmdLinkSound), 201, 0);
    DispatchPosted(Application::Get(), true);
    QCOMPARE(w.output.handed, QList<int>{6});
  }
};

ZE4_TEST(TestDeskSounds)
#include "test_DeskSounds.moc"

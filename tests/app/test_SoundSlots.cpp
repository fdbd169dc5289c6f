#include <QtTest/QtTest>

#include <QtCore/QSettings>
#include <QtWidgets/QMessageBox>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/KwApp.h"
#include "app/SoundSlots.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/board/LangTestKit.h"
#include "tests/platform/SoundTestKit.h"

using namespace soundtest;

namespace {

// The sound thread as the slots reach it: what was handed over, and what
// an immediate play answers.
class SoundRecorder final : public SoundOutput {
 public:
  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override { calls << QString("post %1").arg(slot); }
  bool PlayNow(int slot, float volume) override {
    calls << QString("now %1 %2").arg(slot).arg(double(volume));
    return plays;
  }
  void SetGameInPlay(bool) override {}

  QStringList calls;
  bool plays = true;
};

// A settings file of the test's own with the group "Sounds" as given.
struct StoredSounds {
  explicit StoredSounds(const QMap<QString, QString>& values = {})
      : settings(dir.filePath("user.ini"), QSettings::IniFormat) {
    for (auto it = values.begin(); it != values.end(); ++it) settings.setValue("Sounds/" + it.key(), it.value());
  }
  QTemporaryDir dir;
  QSettings settings;
};

// The record over shipped sounds, with the thread a recorder.
struct SlotsWorld {
  explicit SlotsWorld(const QMap<QString, QString>& values = {}) : stored(values), record(&stored.settings) {
    AppRoleSet roles = AppRoles::Installed();
    roles.sound = &recorder;
    scope.reset(new kwtest::RolesScope(roles));
    record.SetResourcesFolder(String(sounds.Folder()));
  }
  QString Shipped(const QString& name) const { return QFileInfo(sounds.Path(name)).absoluteFilePath(); }

  SoundOptions options;
  ShippedSounds sounds;
  StoredSounds stored;
  SoundSlots record;
  SoundRecorder recorder;
  std::unique_ptr<kwtest::RolesScope> scope;
};

}  // namespace

class TestSoundSlots : public QObject {
  Q_OBJECT

 private slots:
  // A stored text is the flag, a comma and the path; everything after the
  // first comma is the path, so a comma or a quote in it reads back.
  void aStoredSlotReadsBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("muted");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("plays");
    QTest::newRow("silenced") << "1," << 1 << "" << "drop";
    QTest::newRow("a file with blanks") << "0, /x/a.wav " << 0 << " /x/a.wav " << "/x/a.wav";
    QTest::newRow("no comma") << "3" << 3 << "" << "drop";
    QTest::newRow("none") << QString() << 0 << "" << "drop";
    QTest::newRow("not a number") << "x,/y.wav" << 0 << "/y.wav" << "/y.wav";
    QTest::newRow("comma and quotes") << "0,/x/it's, \"b\".wav" << 0 << "/x/it's, \"b\".wav"
                                      << "/x/it's, \"b\".wav";
  }
  void aStoredSlotReadsBack() {
    QFETCH(QString, stored);
    QFETCH(int, muted);
    QFETCH(QString, custom);
    QFETCH(QString, plays);
    QMap<QString, QString> values;
    if (!stored.isNull()) values["drop"] = stored;
    SlotsWorld w(values);
    QCOMPARE(w.record.Muted.Count(), 9);
    QCOMPARE(w.record.Muted.At(3), muted);
    QCOMPARE(QString(w.record.CustomPath(3)), custom);
    QCOMPARE(w.record.Changes, 0);
    const QString expected = plays == "drop" ? w.Shipped("drop") : plays;
    QCOMPARE(QString(w.record.FilePath(3, false)), expected);
    // The first look-up trims the stored path itself.
    QCOMPARE(QString(w.record.CustomPath(3)), custom.trimmed());
    QCOMPARE(QString(w.record.FilePath(3, true)), w.Shipped("drop"));
    // Saved and read again, the text keeps its form.
    w.record.Save(w.stored.settings);
    SoundSlots again(&w.stored.settings);
    QCOMPARE(again.Muted.At(3), muted);
    QCOMPARE(QString(again.CustomPath(3)), custom.trimmed());
    QCOMPARE(w.stored.settings.value("Sounds/drop").toString(), QString::number(muted) + "," + custom.trimmed());
    QCOMPARE(w.stored.settings.value("Sounds/0").toString(), QString("0,"));
  }

  void eachSlotHasItsKeyAndFile_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("file");
    QTest::newRow("0") << 0 << "0" << ".wav";
    QTest::newRow("start-up") << 1 << "1" << "0.wav";
    QTest::newRow("pick") << 2 << "pick" << "pick.wav";
    QTest::newRow("drop") << 3 << "drop" << "drop.wav";
    QTest::newRow("turn") << 4 << "turn" << "turn.wav";
    QTest::newRow("clash") << 5 << "clash" << "clash.wav";
    QTest::newRow("connect") << 6 << "connect" << "link.wav";
    QTest::newRow("anchor") << 7 << "anchor" << "anchor.wav";
    QTest::newRow("success") << 8 << "success" << "ovation.wav";
    QTest::newRow("9") << 9 << "9" << "";
    QTest::newRow("stop") << 10 << "10" << "";
    QTest::newRow("below") << -1 << "-1" << "";
  }
  void eachSlotHasItsKeyAndFile() {
    QFETCH(int, slot);
    QFETCH(QString, key);
    QFETCH(QString, file);
    SlotsWorld w({{key, "0,"}});
    QCOMPARE(QString(SoundSlots::SettingKey(slot)), key);
    const QString path = w.record.FilePath(slot, false);
    QCOMPARE(path, file.isEmpty() ? QString() : QString(w.sounds.Folder() + "/" + file));
  }

  // With "softSounds" on the "_b" form is taken where it exists.
  void softSoundsTakeTheSofterForm() {
    SlotsWorld w;
    w.sounds.Add("link_b");
    w.options.options.softSounds.SetValue(Value(1));
    QCOMPARE(QString(w.record.FilePath(6, false)), w.Shipped("link_b"));
    QCOMPARE(QString(w.record.FilePath(4, false)), w.Shipped("turn"));
  }

  // The success sound picks anew at each look-up among every ovation and
  // success file.
  void theSuccessSoundPicksAmongItsFiles() {
    ShippedSounds none({"drop"});
    SoundOptions options;
    SoundSlots record(nullptr);
    record.SetResourcesFolder(String(none.Folder()));
    QCOMPARE(QString(record.FilePath(8, false)), none.Folder() + "/ovation.wav");
    ShippedSounds three({"ovation", "ovation2", "success-a", "other"});
    record.SetResourcesFolder(String(three.Folder()));
    Randomize(17);
    QSet<QString> picked;
    for (int i = 0; i < 60; ++i) picked << QFileInfo(record.FilePath(8, false)).fileName();
    QCOMPARE(picked, (QSet<QString>{"ovation.wav", "ovation2.wav", "success-a.wav"}));
  }

  // The slot's own default file, however it is reached, is stored as none;
  // a name that differs in case is another file here.
  void theDefaultFileIsStoredAsNone_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("stored");
    QTest::newRow("itself") << "drop.wav" << false;
    QTest::newRow("through ./") << "./drop.wav" << false;
    QTest::newRow("through a link") << "link-to-drop.wav" << false;
    QTest::newRow("another case") << "DROP.wav" << true;
    QTest::newRow("another file") << "link.wav" << true;
    QTest::newRow("a missing file") << "gone.wav" << true;
  }
  void theDefaultFileIsStoredAsNone() {
    QFETCH(QString, given);
    QFETCH(bool, stored);
    SlotsWorld w;
    w.sounds.Add("DROP");
    QVERIFY(QFile::link(w.sounds.Path("drop"), w.sounds.Folder() + "/link-to-drop.wav"));
    const QString path = w.sounds.Folder() + "/" + given;
    w.record.SetCustomFile(3, String(path));
    QCOMPARE(QString(w.record.CustomPath(3)), stored ? path : QString());
    QCOMPARE(w.record.Changes, 1);
  }

  // A new file plays at once through the sound thread; an empty one goes
  // back to the default without a play.
  void aChangedFilePlaysAtOnce() {
    SlotsWorld w;
    const QString mine = w.sounds.Add("mine");
    QVERIFY(w.record.ChangeFile(3, String(mine), nullptr));
    QCOMPARE(QString(w.record.CustomPath(3)), mine);
    QCOMPARE(w.recorder.calls, QStringList{"now 3 -1"});
    QCOMPARE(w.record.Changes, 2);
    QVERIFY(w.record.ChangeFile(3, String(), nullptr));
    QVERIFY(w.record.CustomPath(3).isEmpty());
    QCOMPARE(w.recorder.calls, QStringList{"now 3 -1"});
    QCOMPARE(w.record.Changes, 4);
  }

  // A file that cannot play is reported, and the slot keeps exactly what
  // it stored: none stays none, a file stays that file.
  void aFileThatCannotPlayLeavesTheSlotAsItWas_data() {
    QTest::addColumn<bool>("hadOwn");
    QTest::newRow("the default") << false;
    QTest::newRow("a file of its own") << true;
  }
  void aFileThatCannotPlayLeavesTheSlotAsItWas() {
    QFETCH(bool, hadOwn);
    SlotsWorld w;
    langtest::EnglishScope english;
    const QString own = w.sounds.Add("own");
    if (hadOwn) w.record.SetCustomFile(5, String(own));
    const int changes = w.record.Changes;
    w.recorder.plays = false;
    QString text;
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      if (!box) return;
      text = box->text();
      QTest::keyClick(box, Qt::Key_Escape);
    }});
    QVERIFY(!w.record.ChangeFile(5, String(w.sounds.Add("bad", "no sound")), nullptr));
    QCOMPARE(driver.Left(), 0);
    QCOMPARE(text, QString("This sound file cannot be played. The sound keeps the file it had."));
    QCOMPARE(QString(w.record.CustomPath(5)), hadOwn ? own : QString());
    QCOMPARE(w.record.Changes, changes + 1);
  }

  // The test button's play goes to the thread whether the slot is
  // silenced or not.
  void aRequestGoesToTheThread() {
    SlotsWorld w;
    w.record.Muted.At(2) = 1;
    SoundSlots::RequestPlay(2);
    SoundSlots::RequestPlay(10);
    QCOMPARE(w.recorder.calls, (QStringList{"post 2", "post 10"}));
  }
};

class TestAppSounds : public QObject {
  Q_OBJECT

 private slots:
  // A sound is on when "mute" is off, its slot is not silenced and its file
  // is there.
  void aSoundIsOnWithItsFile_data() {
    QTest::addColumn<bool>("mute");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << false << 6 << true;
    QTest::newRow("mute") << true << 6 << false;
    QTest::newRow("silenced") << false << 3 << false;
    QTest::newRow("no file") << false << 2 << false;
    QTest::newRow("no slot") << false << 9 << false;
  }
  void aSoundIsOnWithItsFile() {
    QFETCH(bool, mute);
    QFETCH(int, slot);
    QFETCH(bool, on);
    kwtest::FreshKwApp fresh;
    KwApp& app = *kwtest::Shared();
    ShippedSounds sounds({"drop", "link"});
    app.Sounds().Load(nullptr);
    app.Sounds().SetResourcesFolder(String(sounds.Folder()));
    app.Sounds().Muted.At(3) = 1;
    app.User().mute.SetValue(Value(mute ? 1 : 0));
    QCOMPARE(app.IsSoundOn(slot), on);
    app.User().mute.SetValue(Value(0));
    app.Sounds().SetResourcesFolder(String());
  }

  // The join at the end of a flight plays the link sound; the stop
  // command is handed over like a slot.
  void theLinkCommandPlaysTheConnectSlot() {
    kwtest::FreshKwApp fresh;
    KwApp& app = *kwtest::Shared();
    app.Sounds().Load(nullptr);
    SoundRecorder recorder;
    AppRoleSet roles = AppRoles::Installed();
    roles.sound = &recorder;
    kwtest::RolesScope scope(roles);
    EvnCommand link(IdNum(KwApp::CmdLinkSound), 201);
    app.Event(link);
    QVERIFY(link.IsHandled());
    app.Sounds().Muted.At(6) = 1;
    EvnCommand silenced(IdNum(KwApp::CmdLinkSound), 300);
    app.Event(silenced);
    QCOMPARE(recorder.calls, QStringList{"post 6"});
  }
};

ZE4_TEST(TestSoundSlots)
ZE4_TEST(TestAppSounds)
#include "test_SoundSlots.moc"

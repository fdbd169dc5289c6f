// The Sounds, Advanced, About and Account pages on real widgets offscreen:
// sounds go to a player that keeps what it was asked, folders come from a
// chooser of the test's, and the account's requests go to a stand-in
// service on loopback.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "app/AppSeams.h"
#include "app/CloudAccount.h"
#include "app/SoundSlots.h"
#include "board/windows/BoardWindows.h"
#include "net/KwCloud.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/net/GameTestKit.h"
#include "tests/windows/options/OptionsTestKit.h"
#include "windows/options/OptionsDialogs.h"
#include "windows/options/WOptsAbout.h"
#include "windows/options/WOptsAccount.h"
#include "windows/options/WOptsAdvanced.h"
#include "windows/options/WOptsSounds.h"

namespace optionpages {

using optionstest::Opened;

// Stands in for the sound player and keeps the slot number of every Play and PlayNow call in two
// separate lists, in call order. The tests compare whole lists, so one extra sound fails them, and
// a test with several phases clears played in between. Start, Stop and SetGameInPlay leave no
// trace.
class RecordingSound : public SoundOutput {
 public:
  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override { played << slot; }
  // The answer is whatever playable holds, so a test sets it to false to have every file refused,
  // whatever the file contains.
  bool PlayNow(int slot, float) override {
    playedNow << slot;
    return playable;
  }
  void SetGameInPlay(bool) override {}
  QVector<int> played;
  QVector<int> playedNow;
  bool playable = true;
};

// The recording player installed, the slots back to the built-in sounds.
class SoundScope {
 public:
  // Only the sound role is swapped; the copy leaves the other roles as they were installed. The
  // role set holds the address of the member sound, so the destructor puts the kept roles back in
  // its body, before the members are destroyed.
  SoundScope() : kept(AppRoles::Installed()) {
    AppRoleSet roles = kept;
    roles.sound = &sound;
    AppRoles::Install(roles);
    KwApp::Get()->Sounds().Load(nullptr);
  }
  ~SoundScope() {
    AppRoles::Install(kept);
    KwApp::Get()->Sounds().Load(nullptr);
  }
  RecordingSound sound;

 private:
  AppRoleSet kept;
};

// Gives null when the page has no such child or the child is no button. Most callers use the
// result unchecked, so a wrong id ends in a crash rather than a failed check.
QAbstractButton* ButtonOf(WOptsPage* page, int id) {
  return dynamic_cast<QAbstractButton*>(page->FindChild(IdNum(id)));
}
QWidget* WidgetOf(WOptsPage* page, int id) { return AWidget::ToQWidget(page->FindChild(IdNum(id))); }
UserOptions& User() { return KwApp::Get()->User(); }

// Plain functions, because KwAppDesk::keyModifiers takes the address of one. A programmatic
// click() has no keyboard behind it, so this is how a test holds Control down.
int controlModifier() { return Qt::ControlModifier; }
int noModifier() { return 0; }

// Creates the missing folders and a file of four bytes, which is enough for tests that need the
// file to exist but not to sound. A failing QVERIFY leaves this helper only; the calling test runs
// on.
void TouchFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("RIFF");
}

// The stand-in service, settings that point at it and a client of the
// game with a session open.
class WebSession {
 public:
  // The settings are built from the service's address, so service must stay declared before
  // settings. The reply to "s1" has to be in place before Open, which waits for a session.
  WebSession() : settings(QString(service.server.Address(""))) { service.SetItems("s1", "-si:sess-17"); }
  // The client goes first, while the service and the settings it works with are still alive, and
  // Settle comes after it for the same reason.
  ~WebSession() {
    client.reset();
    optionstest::Settle();
  }
  // Replaces the client the program has at the moment with one owned by this scope, then waits for
  // the session. The result is false if none comes in time, so callers verify it before they go
  // on.
  bool Open() {
    delete KwCloud::Get();
    client = std::make_unique<KwCloud>(CloudParms());
    CloudParms parms;
    parms.SetUserText(String("anna"));
    client->ApplyParms(parms);
    return nettest::WaitFor([this] { return client->HasSession(); });
  }
  // Leaves exactly one account, so the tests can read it back as At(0). It saves as well, so call
  // it while a WebSession with its own settings is alive.
  static void OneAccount(const CloudAccount& account) {
    CloudAccountList& list = KwApp::Get()->Accounts();
    list.Clear();
    list.Add(account);
    list.Save();
  }

  nettest::ServiceStandIn service;
  optionstest::OwnSettings settings;
  std::unique_ptr<KwCloud> client;
};

// RecordPage is a free function without an object to write to, so the path lands here. Only the
// last path is kept; compare it after each link, before the next one overwrites it.
String recordedPage;
void RecordPage(Application*, const String& path, const WwwParms&) { recordedPage = path; }

}  // namespace optionpages

using namespace optionpages;

// The cases work on the one running application, so a change in one can reach the next. What
// cleanup does not reset, such as giftPlayer, the scaling or the second shelves folder, a case has
// to put back itself. A slot ending in _data feeds its rows to the slot of the same name.
class TestWOptsPages : public QObject {
  Q_OBJECT

 private slots:
  // Each case starts from the defaults, whatever an earlier run stored.
  void init() { cleanup(); }
  // Runs before each case too, through init, and once per data row, so a case that stopped at a
  // failed check does not pass its options on. Reset also drops choosers whose lambdas refer to a
  // finished test's locals.
  void cleanup() {
    OptionsDialogs::Reset();
    KwAppDesk::keyModifiers = nullptr;
    User().mute.SetValue(QVariant(0));
    User().softSounds.SetValue(QVariant(QString("?3")));
    User().kwcloudOptout.SetValue(QVariant(0));
    User().soundVolume.SetValue(QVariant(50));
  }

  // --- Sounds ---

  // The defaults: the normal set checked, every button naming its slot and
  // the set; the grid's ids and the slots' names.
  void soundDefaultsAndGrid() {
    langtest::EnglishScope english;
    SoundScope sounds;
    Opened opened(IdNum(12567));
    auto* page = dynamic_cast<WOptsSounds*>(opened.Page(12567));
    QVERIFY(page);
    QVERIFY(!ButtonOf(page, 12559)->isChecked());
    QVERIFY(ButtonOf(page, 12558)->isChecked());
    page->RefreshSlot(2);
    QCOMPARE(ButtonOf(page, 12784)->text(), QStringLiteral("Pick up  (Normal)"));
    // The slots run from 2 to 8, and their text ids follow them one by one: 12776 for slot 2,
    // 12782 for slot 8.
    QCOMPARE(WOptsSounds::SlotTextId(2), 12776);
    QCOMPARE(WOptsSounds::SlotTextId(8), 12782);
    // The ids count ten to a row from 12783. 12846 is 63 further on, which gives row 6 and column
    // 3; 12782 lies before the grid and gets a negative column.
    QCOMPARE(WOptsSounds::ColumnOf(12846), 3);
    QCOMPARE(WOptsSounds::RowOf(12846), 6);
    QVERIFY(WOptsSounds::ColumnOf(12782) < 0);
    // A row uses only the first four of its ten ids, so the loop skips columns 4 to 9. 12853 would
    // open an eighth row, 70 past the start, and must not exist.
    for (int id = 12783; id <= 12846; ++id)
      if (WOptsSounds::ColumnOf(id) < 4) QVERIFY2(page->HasChild(IdNum(id)), qPrintable(QString::number(id)));
    QVERIFY(!page->HasChild(IdNum(12853)));
  }

  // A file's text: its base name and its folder below the program's
  // "Sounds" folder, or its whole folder; the folder part at most half the
  // button.
  void soundFileTexts_data() {
    // An empty folderText stands for the whole temporary folder, whose path is known only at run
    // time. A file directly in the Sounds folder has no folder below it to name, hence the empty
    // brackets.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("folderText");
    QTest::newRow("in Sounds") << "sounds" << " ()";
    QTest::newRow("below Sounds") << "sub" << " (/s60test)";
    QTest::newRow("elsewhere") << "temp" << "";
  }
  void soundFileTexts() {
    langtest::EnglishScope english;
    QFETCH(QString, where);
    QFETCH(QString, folderText);
    SoundScope sounds;
    QTemporaryDir temp;
    const QString below = QString(WOptsSounds::SoundsFolder());
    const QString path = where == "sounds" ? below + "/s60test_own.wav"
                         : where == "sub"  ? below + "/s60test/own.wav"
                                           : temp.filePath("own.wav");
    TouchFile(path);
    Opened opened(IdNum(12567));
    auto* page = dynamic_cast<WOptsSounds*>(opened.Page(12567));
    QWidget* button = WidgetOf(page, 12784);
    // Wide enough that nothing has to be shortened, so the exact text can be compared. The text is
    // fitted to the button's width at the refresh, which is why each resize is followed by
    // RefreshSlot.
    button->resize(2000, button->height());
    KwApp::Get()->Sounds().SetCustomFile(2, String(path));
    page->RefreshSlot(2);
    const QString text = ButtonOf(page, 12784)->text();
    const QString name = QFileInfo(path).completeBaseName();
    QCOMPARE(text, name + (folderText.isEmpty() ? " (" + temp.path() + ")" : folderText));
    // A narrow button: the folder part gets no more than half of it.
    button->resize(200, button->height());
    page->RefreshSlot(2);
    // Measures the whole text in the button's own font: it has to fit the 200 pixels, with 8
    // allowed over.
    QVERIFY(QFontMetrics(button->font()).horizontalAdvance(ButtonOf(page, 12784)->text()) <= 200 + 8);
    QFile::remove(path);
    QDir(below + "/s60test").removeRecursively();
    // The Sounds folder goes only when nothing else is in it, so sounds that were there before the
    // test stay.
    if (QDir(below).isEmpty()) QDir(below).removeRecursively();
  }

  // Control-click puts the slot back on its built-in sound; the soft set
  // throws every own file away and unchecks the normal box.
  void soundResetsAndSets() {
    SoundScope sounds;
    QTemporaryDir temp;
    TouchFile(temp.filePath("a.wav"));
    SoundSlots& record = KwApp::Get()->Sounds();
    record.SetCustomFile(3, String(temp.filePath("a.wav")));
    record.SetCustomFile(4, String(temp.filePath("a.wav")));
    Opened opened(IdNum(12567));
    WOptsPage* page = opened.Page(12567);
    // Read after the page has opened, so that only a change caused by the click can raise it.
    const int before = record.Changes;
    KwAppDesk::keyModifiers = &controlModifier;
    // 12794 is 11 past the start of the grid: row 1, column 1, the file button of slot 3. Slot 4
    // has a file of its own to show that the reset touches one slot only.
    ButtonOf(page, 12794)->click();
    QVERIFY(record.CustomPath(3).isEmpty());
    QVERIFY(record.Changes > before);
    QVERIFY(!record.CustomPath(4).isEmpty());
    ButtonOf(page, 12559)->click();
    QVERIFY(record.CustomPath(4).isEmpty());
    QVERIFY(!ButtonOf(page, 12558)->isChecked());
    QVERIFY(User().softSounds.GetBool());
  }

  // A file that cannot play is reported and the slot keeps its sound.
  void soundUnplayableFile() {
    langtest::EnglishScope english;
    SoundScope sounds;
    sounds.sound.playable = false;
    QTemporaryDir temp;
    TouchFile(temp.filePath("bad.wav"));
    // Hands out the file only when the page asks with the filter "*.wav"; with another filter it
    // answers like a cancelled dialog, and the checks below fail.
    OptionsDialogs::Current().chooseFile = [&temp](QWidget*, const String&, const String&, const String& filter) {
      return filter == "*.wav" ? String(temp.filePath("bad.wav")) : String();
    };
    // Without this, a Control key really held on the machine could turn the click into a reset of
    // the slot.
    KwAppDesk::keyModifiers = &noModifier;
    Opened opened(IdNum(12567));
    WOptsPage* page = opened.Page(12567);
    // Has to exist before the click, because the message box comes up while click() is still
    // running and needs an answer for it to return.
    optionstest::BoxAnswerer boxes;
    ButtonOf(page, 12784)->click();
    QCOMPARE(sounds.sound.playedNow, QVector<int>{2});
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].startsWith("This sound file cannot be played"));
    QVERIFY(KwApp::Get()->Sounds().CustomPath(2).isEmpty());
  }

  // The test button plays while muted and on a silenced slot; the ticks
  // take turns between pick and drop and respect both.
  void soundTestButtonAndTicks() {
    SoundScope sounds;
    Opened opened(IdNum(12567));
    auto* page = dynamic_cast<WOptsSounds*>(opened.Page(12567));
    opened.window->SetCurrentPage(IdNum(12567));
    User().mute.SetValue(QVariant(1));
    // Columns 2 and 3 of the first row: 12786 silences slot 2, and 12785 is its test button, which
    // must play in spite of both the mute and the silenced slot.
    ButtonOf(page, 12786)->click();
    QCOMPARE(KwApp::Get()->Sounds().Muted.At(2), 1);
    ButtonOf(page, 12785)->click();
    QCOMPARE(sounds.sound.played, QVector<int>{2});
    sounds.sound.played.clear();
    ButtonOf(page, 12561)->click();
    page->Tick();
    page->Tick();
    QVERIFY(sounds.sound.played.isEmpty());
    User().mute.SetValue(QVariant(0));
    // Four ticks make two turns for each sound, whichever comes first. Slot 2 is silenced, so of
    // 2, 3, 2, 3 only the two 3s arrive.
    for (int i = 0; i < 4; ++i) page->Tick();
    // Pick is silenced: only the drops of the four ticks sound.
    QCOMPARE(sounds.sound.played, (QVector<int>{3, 3}));
    // A new volume has the sound thread make its copies again.
    sounds.sound.played.clear();
    // A slider reports only a value that differs from the present one; cleanup has set the volume
    // to 50, so 70 counts as a change.
    dynamic_cast<QSlider*>(WidgetOf(page, 12556))->setValue(70);
    QCOMPARE(User().soundVolume.GetInt(), 70);
    QCOMPARE(sounds.sound.played, QVector<int>{SoundSlots::CommandRefresh});
  }

  // --- Advanced ---

  void dataFolderButtons() {
    optionstest::OwnSettings settings;
    QTemporaryDir chosen;
    // An empty data folder is the starting state in which button 13000 is hidden; it shows once a
    // folder is chosen and hides again after clearing it.
    KwApp::Get()->Global().dirData.SetValue(QVariant(QString()));
    OptionsDialogs::Current().chooseFolder = [&chosen](QWidget*, const String&, const String&) {
      return String(chosen.path());
    };
    Opened opened(IdNum(12568));
    WOptsPage* page = opened.Page(12568);
    QVERIFY(page);
    QVERIFY(!WidgetOf(page, 13000)->isVisibleTo(page));
    ButtonOf(page, 12999)->click();
    QCOMPARE(QString(KwApp::Get()->Global().dirData.GetString()), chosen.path());
    QVERIFY(WidgetOf(page, 13000)->isVisibleTo(page));
    QCOMPARE(QString(page->GetChildText(IdNum(12562))), chosen.path());
    // A second shelves folder brings its shelves in and keeps the data
    // folder chosen.
    ButtonOf(page, 13004)->click();
    QCOMPARE(QString(User().secondaryDirShelves.GetString()), chosen.path());
    // Read from the settings file and not from the option, so the choice must have been written at
    // once, without waiting for the window's OK.
    QCOMPARE(settings.OnDisk("secondaryDirShelves").toString(), chosen.path());
    QCOMPARE(QString(KwApp::Get()->Global().dirData.GetString()), chosen.path());
    QCOMPARE(QString(page->GetChildText(IdNum(13003))), chosen.path());
    ButtonOf(page, 13000)->click();
    QVERIFY(!WidgetOf(page, 13000)->isVisibleTo(page));
    QVERIFY(page->GetChildText(IdNum(12562)).isEmpty());
    QVERIFY(KwApp::Get()->Global().dirData.GetString().isEmpty());
    User().secondaryDirShelves.SetValue(QVariant(QString()));
  }

  // The second folder's field turns red for a name that does not exist and
  // stores nothing; one of the tablet pair shows at a time.
  void secondShelvesAndTabletPair() {
    User().secondaryDirShelves.SetValue(QVariant(QString()));
    Opened opened(IdNum(12568));
    WOptsPage* page = opened.Page(12568);
    auto* field = dynamic_cast<QLineEdit*>(WidgetOf(page, 13003));
    field->setText(QDir::tempPath());
    QCOMPARE(field->palette().color(QPalette::Text), QColor(0, 0, 0));
    field->setText(QDir::tempPath() + "/no-such-folder-s60");
    QCOMPARE(field->palette().color(QPalette::Text), QColor(192, 0, 0));
    // Still empty at this point, although an existing folder was typed just before the missing
    // one.
    QVERIFY(User().secondaryDirShelves.GetString().isEmpty());
    QVERIFY(WidgetOf(page, 13173)->isVisibleTo(page));
    QVERIFY(!WidgetOf(page, 13172)->isVisibleTo(page));
    ButtonOf(page, 13173)->click();
    QVERIFY(WidgetOf(page, 13172)->isVisibleTo(page));
    // This click does not swap the pair back: 13173 is expected to be hidden afterwards.
    ButtonOf(page, 13172)->click();
    QVERIFY(!WidgetOf(page, 13173)->isVisibleTo(page));
  }

  // Leaving a scale field: the largest factor of the screen caps it, an
  // unchanged text does nothing, other texts are stored as they stand, and
  // a change closes the window.
  void scaleFields_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("closes");
    // A screen 1000 high allows at most 200, so 250 is stored as 200 and 150 stays. At a height of
    // 400 the largest factor is 0, and 150 becomes 0. Empty text and "big" are no numbers to cap
    // and pass unchanged.
    QTest::newRow("above the largest") << 1000 << "" << "250" << "200" << true;
    QTest::newRow("allowed") << 1000 << "" << "150" << "150" << true;
    QTest::newRow("unchanged") << 1000 << "120" << "120" << "120" << false;
    QTest::newRow("emptied") << 1000 << "120" << "" << "" << true;
    QTest::newRow("no number") << 1000 << "" << "big" << "big" << true;
    QTest::newRow("short screen") << 400 << "" << "150" << "0" << true;
  }
  void scaleFields() {
    QFETCH(int, screenHeight);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, closes);
    Application* app = Application::Get();
    const HiRes kept = app->Scaling();
    // Made-up metrics keep the real screen and font out of the result. The lambda captures the
    // height by value, so it does not depend on this function's locals when it is called.
    app->Scaling() = HiRes(HiRes::SettingReader(), [screenHeight] {
      HiRes::Metrics metrics;
      metrics.screenHeight = screenHeight;
      metrics.referenceFontHeight = 10;
      return metrics;
    });
    User().scaleHiRes.SetValue(QVariant(before));
    // The command to reopen the window is addressed to the main board, so a board must exist
    // before the field is left.
    auto board = std::make_unique<WPuz>(WinId(WinId::kMainBoard), nullptr, WPrms());
    {
      Opened opened(IdNum(12568));
      WOptsPage* page = opened.Page(12568);
      dynamic_cast<QLineEdit*>(WidgetOf(page, 13174))->setText(typed);
      // Setting the text does not move the focus, so the event for leaving the field is built and
      // sent by hand, with the field's id.
      EvnCtl left(dynamic_cast<Object*>(page->FindChild(IdNum(13174))), EvnCtl::FocusOut);
      left.id = IdNum(13174);
      SendEvn(left, page);
      QCOMPARE(QString(User().scaleHiRes.GetString()), stored);
      QCOMPARE(QString(page->GetChildText(IdNum(13174))), stored);
      // The board is to open the window again on this page half a second on.
      QueueFilter filter(EvnCommand::evnKind, board.get());
      // Looked up before Settle, while the command is still waiting in the queue. A text that
      // changed nothing must leave no command at all.
      const int found = FindQueueRecord(filter);
      QCOMPARE(found >= 0, closes);
      if (found >= 0) {
        QueueRecord* record = QueueRecordAt(found);
        auto* reopen = static_cast<EvnCommand*>(record->event);
        QCOMPARE(reopen->cmd.Get(), 13009);
        QCOMPARE(reopen->param, qint64(12568));
        QVERIFY(!record->due.IsNow());
        // Some time has passed since the command was queued, so the remaining wait is checked
        // against an upper limit and not for equality.
        QVERIFY(record->due.Value() - Ticks::NowMs() <= WOptsAdvanced::kReopenMs);
      }
      optionstest::Settle();
      QCOMPARE(opened.window.isNull(), closes);
    }
    board.reset();
    app->Scaling() = kept;
    User().scaleHiRes.SetValue(QVariant(QString()));
  }

  // --- About ---

  void aboutPage_data() {
    QTest::addColumn<bool>("gift");
    QTest::newRow("player") << false;
    QTest::newRow("gift player") << true;
  }
  void aboutPage() {
    QFETCH(bool, gift);
    KwApp* app = KwApp::Get();
    const quint32 kept = app->giftPlayer;
    // Set before the window opens, because the page chooses its controls while it is built. The
    // inner block closes the window before the flag is put back.
    app->giftPlayer = gift ? 1 : 0;
    {
      Opened opened(IdNum(12572));
      WOptsPage* page = opened.Page(12572);
      QVERIFY(page);
      // The version is written out here, so a new version number needs this line changed too.
      QVERIFY(page->GetChildText(IdNum(12991)).endsWith(": 5.8.5(007)"));
      QCOMPARE(page->HasChild(IdNum(13063)), gift);
      QCOMPARE(page->HasChild(IdNum(13368)), !gift);
      if (gift) QVERIFY(page->minimumHeight() >= 450);
    }
    app->giftPlayer = kept;
  }

  // The host link opens the site's index page; the notices link opens the
  // notices over the page; the diagnostics close the window first.
  void aboutLinks() {
    const auto keptOpener = KwApp::webPageOpener;
    KwApp::webPageOpener = &RecordPage;
    // Static, so that the lambda can reach it without a capture.
    static Object* noticesParent = nullptr;
    WOptsAbout::SetNoticesOpener([](Object* parent) { noticesParent = parent; });
    Opened opened(IdNum(12572));
    WOptsPage* page = opened.Page(12572);
    // The command carries an address of its own, yet the page that opens is the fixed index.html.
    EvnCommand host(IdNum(12994), String("https://www.example.com"), 1, 1);
    SendEvn(host, page);
    QCOMPARE(QString(recordedPage), QStringLiteral("index.html"));
    SendCommand(page, IdNum(13368), 1);
    QCOMPARE(QString(recordedPage), QStringLiteral("checkvers.htm"));
    SendCommand(page, IdNum(12996), 1);
    QCOMPARE(noticesParent, static_cast<Object*>(page));
    // The window is gone only after Settle, and its result 131 tells the caller what was asked
    // for.
    SendCommand(page, IdNum(213), 1);
    optionstest::Settle();
    QVERIFY(opened.window.isNull());
    QCOMPARE(opened.result, 131);
    KwApp::webPageOpener = keptOpener;
    WOptsAbout::SetNoticesOpener(nullptr);
  }

  // --- Account ---

  void accountRows() {
    optionstest::OwnSettings settings;
    CloudAccountList& list = KwApp::Get()->Accounts();
    list.Clear();
    list.Save();
    {
      Opened opened(IdNum(12571));
      WOptsPage* page = opened.Page(12571);
      // Row 0 consists of the address field 12625, the current mark 12650, the status text 12676
      // and the assign button 12701; later rows add their index to each. With no accounts a single
      // empty row shows, and its assign button appears once an address is typed.
      QVERIFY(WidgetOf(page, 12625)->isVisibleTo(page));
      QVERIFY(!WidgetOf(page, 12626)->isVisibleTo(page));
      QVERIFY(!WidgetOf(page, 12701)->isVisibleTo(page));
      dynamic_cast<QLineEdit*>(WidgetOf(page, 12625))->setText("a@example.com");
      QVERIFY(WidgetOf(page, 12701)->isVisibleTo(page));
    }
    list.Add(CloudAccount(String("a@example.com"), String("-ok-")));
    list.Add(CloudAccount(String("b@example.com"), String()));
    list.Add(CloudAccount(String("c@example.com"), String("-curr-")));
    list.Save();
    Opened opened(IdNum(12571));
    WOptsPage* page = opened.Page(12571);
    // Three accounts and one empty row for a new one make four; the fifth field, 12629, stays
    // hidden. Row 0 is already linked and needs no assign button, while row 1 still offers 12702.
    for (int i = 0; i < 4; ++i) QVERIFY(WidgetOf(page, 12625 + i)->isVisibleTo(page));
    QVERIFY(!WidgetOf(page, 12629)->isVisibleTo(page));
    QVERIFY(!WidgetOf(page, 12701)->isVisibleTo(page));
    QCOMPARE(QString(page->GetChildText(IdNum(12676))), QStringLiteral("ok"));
    QVERIFY(WidgetOf(page, 12702)->isVisibleTo(page));
    QVERIFY(ButtonOf(page, 12652)->isChecked());
    // A current mark unchecks the others and saves; a cleared address is
    // kept; a typed row becomes an account.
    dynamic_cast<QLineEdit*>(WidgetOf(page, 12626))->setText("");
    dynamic_cast<QLineEdit*>(WidgetOf(page, 12628))->setText("d@example.com");
    // The click also takes over the texts typed above. The cleared account keeps its place at
    // index 1, so the indexes of the others hold, and the typed one is added at the end as number
    // 3.
    ButtonOf(page, 12650)->click();
    QVERIFY(!ButtonOf(page, 12652)->isChecked());
    QCOMPARE(list.Count(), 4);
    QVERIFY(list.At(1).Name().isEmpty());
    QVERIFY(list.At(0).IsCurrent());
    QVERIFY(!list.At(2).IsCurrent());
    QCOMPARE(QString(list.At(3).Name()), QStringLiteral("d@example.com"));
    QCOMPARE(settings.OnDisk("Account/current").toString(), QStringLiteral("a@example.com"));
  }

  void accountOptOutDisables() {
    optionstest::OwnSettings settings;
    // Set before the window opens. The rows are disabled, while 12621 stays usable.
    User().kwcloudOptout.SetValue(QVariant(1));
    Opened opened(IdNum(12571));
    WOptsPage* page = opened.Page(12571);
    QVERIFY(!WidgetOf(page, 12625)->isEnabled());
    QVERIFY(!WidgetOf(page, 12650)->isEnabled());
    QVERIFY(WidgetOf(page, 12621)->isEnabled());
  }

  void accountAssign_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("message");
    QTest::newRow("assigned") << "a@example.com" << QByteArray("-res:1") << true << "";
    QTest::newRow("already") << "a@example.com" << QByteArray("-res:2") << true << "";
    QTest::newRow("taken") << "a@example.com" << QByteArray("-res:11") << false << "This address already belongs";
    QTest::newRow("refused") << "a@example.com" << QByteArray("-res:5") << false << "The web service could not link";
    // The invalid address brings up its message, but the request is still sent; reply 1 then links
    // the account, which is why linked is true here.
    QTest::newRow("no address") << "not an address" << QByteArray("-res:1") << true << "This is not a valid e-mail";
  }
  void accountAssign() {
    langtest::EnglishScope english;
    QFETCH(QString, address);
    QFETCH(QByteArray, reply);
    QFETCH(bool, linked);
    QFETCH(QString, message);
    WebSession web;
    web.service.SetItems("ad", reply);
    QVERIFY(web.Open());
    web.OneAccount(CloudAccount(String(address), String()));
    nettest::ServiceStandIn& service = web.service;
    {
      Opened opened(IdNum(12571));
      auto* page = dynamic_cast<WOptsAccount*>(opened.Page(12571));
      optionstest::BoxAnswerer boxes;
      // No wait stands between the click and the checks: the page must have finished the request,
      // stored the result and ended its waiting state by the time click() returns, with the window
      // still open.
      ButtonOf(page, 12701)->click();
      QVERIFY(opened.window);
      QVERIFY(!opened.window->IsWaiting());
      QVERIFY(service.Commands().contains("ad"));
      QCOMPARE(KwApp::Get()->Accounts().At(0).IsOk(), linked);
      QCOMPARE(boxes.texts.isEmpty(), message.isEmpty());
      if (!message.isEmpty()) QVERIFY2(boxes.texts[0].contains(message), qPrintable(boxes.texts.join("|")));
      if (!linked) {
        // The subject is percent-encoded, since a raw space would not be valid in a mailto link.
        QVERIFY(page->LastSupportLink().startsWith("mailto:support@example.com?Subject=Assign%20new%20email"));
        QVERIFY(!page->LastSupportLink().contains(' '));
      }
    }
  }

  // In developer mode the row's address leaves the web-service user again.
  void accountRemoveAlias() {
    WebSession web;
    QVERIFY(web.Open());
    web.OneAccount(CloudAccount(String("a@example.com"), String("-ok-")));
    nettest::ServiceStandIn& service = web.service;
    {
      Opened opened(IdNum(12571));
      WOptsPage* page = opened.Page(12571);
      optionstest::BoxAnswerer boxes;
      // Sent straight to the page as a command, with no button involved.
      SendCommand(page, IdNum(12775), 0);
      QString sent;
      // Picks the last "nsy" request out of everything the service received, the session start
      // included. An empty string means that none was sent.
      for (const QString& query : service.Queries())
        if (nettest::CommandOf(query) == "nsy") sent = query;
      QVERIFY(!sent.isEmpty());
      QCOMPARE(nettest::KeyValueOf(sent, "undo"), QStringLiteral("1"));
      QCOMPARE(boxes.texts.size(), 1);
      QVERIFY(boxes.texts[0].startsWith("Result "));
      QVERIFY(!KwApp::Get()->Accounts().At(0).IsOk());
    }
  }
};

ZE4_TEST(TestWOptsPages)
#include "test_WOptsPages.moc"

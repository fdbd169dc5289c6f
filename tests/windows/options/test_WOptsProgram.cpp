// The Program page on real widgets offscreen, its options in settings files
// of the test's own, read back from disk: the grid on one screen, the
// ranking boxes by the score display, the radio rows, the keyboard pointer,
// and the web-service opt-out against a stand-in service on loopback.

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Settings.h"
#include "board/desk/KwAppDesk.h"
#include "net/KwCloud.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/net/GameTestKit.h"
#include "tests/net/NetTestKit.h"
#include "tests/windows/options/OptionsTestKit.h"

using optionstest::Opened;
using optionstest::OwnSettings;
using optionstest::Settle;

namespace {

QAbstractButton* Button(WOptsPage* page, int id) { return dynamic_cast<QAbstractButton*>(page->FindChild(IdNum(id))); }

QWidget* Widget(WOptsPage* page, int id) { return dynamic_cast<QWidget*>(page->FindChild(IdNum(id))); }

}  // namespace

class TestWOptsProgram : public QObject {
  Q_OBJECT

 private slots:
  // On one screen the mirror boards' box is left out: the second row holds
  // full screen and the last game's continuation side by side.
  void oneScreenGrid() {
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    QVERIFY(!page->HasChild(IdNum(12524)));
    QWidget* full = Widget(page, 12522);
    QWidget* last = Widget(page, 12525);
    QWidget* first = Widget(page, 173);
    QVERIFY(full && last && first);
    QCOMPARE(full->y(), last->y());
    QVERIFY(full->y() > first->y());
    QCOMPARE(full->x(), first->x());
  }

  // A puzzle without helps leaves the ghost image's slider and its caption
  // disabled, still showing the option's value.
  void ghostSliderWithoutHelps_data() {
    QTest::addColumn<bool>("noHelps");
    QTest::newRow("helps allowed") << false;
    QTest::newRow("no helps") << true;
  }
  void ghostSliderWithoutHelps() {
    QFETCH(bool, noHelps);
    OwnSettings settings;
    KwApp::Get()->User().ghostTransparency.SetValue(QVariant(5));
    Puzzle puzzle;
    if (noHelps) puzzle.options |= PuzHeader::OptNoHelps;
    Puzzle* prior = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
    {
      Opened opened;
      WOptsPage* page = opened.Page(12566);
      QVERIFY(page);
      auto* slider = dynamic_cast<QSlider*>(page->FindChild(IdNum(12511)));
      QVERIFY(slider);
      QCOMPARE(slider->isEnabled(), !noHelps);
      QCOMPARE(slider->value(), 5);
      QCOMPARE(slider->minimum(), 3);
      QCOMPARE(slider->maximum(), 9);
      AWidget* caption = page->FindChild(IdNum(12511)) ? page->FindChild(IdNum(12511))->Prms()->captionLabel : nullptr;
      if (QWidget* label = AWidget::ToQWidget(caption)) QCOMPARE(label->isEnabled(), !noHelps);
    }
    Puzzle::SetCurrent(prior);
  }

  // With no score shown the ranking box is disabled; choosing a display
  // that shows one enables it at once.
  void rankingBoxesFollowTheScoreDisplay() {
    OwnSettings settings;
    KwApp::Get()->User().showScore.SetValue(QVariant(0));
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    QWidget* all = Widget(page, 12766);
    QVERIFY(all);
    QVERIFY(!all->isEnabled());
    auto* display = dynamic_cast<QComboBox*>(page->FindChild(IdNum(12519)));
    QVERIFY(display);
    display->setCurrentIndex(0);
    QCOMPARE(KwApp::Get()->User().showScore.GetInt(), 2);
    QVERIFY(all->isEnabled());
  }

  // Each radio row excludes only its own buttons; the choice reaches the
  // settings file.
  void radioRowsApart() {
    OwnSettings settings;
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    Button(page, 12552)->click();
    Button(page, 12534)->click();
    Button(page, 12548)->click();
    QVERIFY(Button(page, 12548)->isChecked());
    QVERIFY(!Button(page, 12549)->isChecked());
    QVERIFY(!Button(page, 12547)->isChecked());
    QVERIFY(Button(page, 12552)->isChecked());
    QVERIFY(Button(page, 12534)->isChecked());
    KwApp::Get()->User().SaveDirty();
    QSettings* user = KwApp::Get()->UserSettings();
    user->sync();
    QCOMPARE(settings.OnDisk("clickReleNever").toInt(), 1);
    QCOMPARE(settings.OnDisk("clickReleDepends").toInt(), 0);
  }

  // The keyboard pointer is made and dropped with its box.
  void keyboardPointerFollowsItsBox() {
    OwnSettings settings;
    KwApp::Get()->User().mouseByKeyboard.SetValue(QVariant(0));
    KwAppDesk::Get()->UpdateKeyMover();
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    QVERIFY(!KwAppDesk::Get()->GetKeyMover());
    Button(page, 12540)->click();
    QVERIFY(KwAppDesk::Get()->GetKeyMover());
    Button(page, 12540)->click();
    QVERIFY(!KwAppDesk::Get()->GetKeyMover());
  }

  // Opting out with a session open sends the opt-out, then ends the
  // session as an opt-out; opting back in without a client makes one with
  // its opt-in pending.
  void webOptOut() {
    nettest::ServiceStandIn service;
    service.SetItems("s1", "-si:sess-17");
    OwnSettings settings(QString(service.server.Address("")));
    delete KwCloud::Get();
    // The client made by the opt-in asks for a session for this machine.
    gametest::SetMachineId(ByteArray("machine-17"));
    KwApp::Get()->User().kwcloudOptout.SetValue(QVariant(0));
    {
      auto client = std::make_unique<KwCloud>(CloudParms());
      CloudParms parms;
      parms.SetUserText(String("anna"));
      client->ApplyParms(parms);
      QVERIFY(nettest::WaitFor([&client] { return client->HasSession(); }));
      const int before = service.Queries().size();
      Opened opened;
      WOptsPage* page = opened.Page(12566);
      QVERIFY(page);
      Button(page, 12621)->click();
      QVERIFY(opened.window);
      QVERIFY(!opened.window->IsWaiting());
      const QStringList sent = service.Queries().mid(before);
      QCOMPARE(sent.size(), 2);
      QCOMPARE(nettest::CommandOf(sent[0]), QStringLiteral("opto"));
      QCOMPARE(nettest::KeyValueOf(sent[0], "vl"), QStringLiteral("1"));
      QCOMPARE(nettest::CommandOf(sent[1]), QStringLiteral("s0"));
      QVERIFY(nettest::KeyValueOf(sent[1], "xt").endsWith("optout"));
      QVERIFY(!client->HasSession());
      QCOMPARE(KwApp::Get()->User().kwcloudOptout.GetInt(), 1);
    }
    Settle();
    QVERIFY(!KwCloud::Get());
    {
      Opened opened;
      WOptsPage* page = opened.Page(12566);
      Button(page, 12621)->click();
      KwCloud* made = KwCloud::Get();
      QVERIFY(made);
      QVERIFY(made->IsOptInPending());
      QCOMPARE(KwApp::Get()->User().kwcloudOptout.GetInt(), 0);
      QCOMPARE(settings.OnDisk("kwcloudOptout").toInt(), 0);
      // Once its session is open the new client sends the opt-in.
      const auto optIn = [&service] {
        for (const QString& query : service.Queries())
          if (nettest::CommandOf(query) == "opto" && nettest::KeyValueOf(query, "vl") == "0") return true;
        return false;
      };
      QVERIFY(nettest::WaitFor(optIn));
      QVERIFY(!made->IsOptInPending());
    }
    delete KwCloud::Get();
    Settle();
  }

  // While the opt-out waits for its reply the window's own events run: a
  // close asked meanwhile is ignored, and a window that goes meanwhile is
  // not touched after the wait.
  void whileTheOptOutWaits_data() {
    QTest::addColumn<bool>("deleteWindow");
    QTest::newRow("close asked") << false;
    QTest::newRow("window gone") << true;
  }
  void whileTheOptOutWaits() {
    QFETCH(bool, deleteWindow);
    nettest::ServiceStandIn service;
    service.SetItems("s1", "-si:sess-17");
    OwnSettings settings(QString(service.server.Address("")));
    delete KwCloud::Get();
    KwApp::Get()->User().kwcloudOptout.SetValue(QVariant(0));
    auto client = std::make_unique<KwCloud>(CloudParms());
    CloudParms parms;
    parms.SetUserText(String("anna"));
    client->ApplyParms(parms);
    QVERIFY(nettest::WaitFor([&client] { return client->HasSession(); }));
    Opened opened;
    WOptsPage* page = opened.Page(12566);
    QVERIFY(page);
    bool ranDuringWait = false;
    // The loopback service answers only once the main thread runs its Qt
    // events, which the wait does: this runs first.
    QTimer::singleShot(0, opened.window.data(), [&] {
      ranDuringWait = opened.window->IsWaiting();
      if (deleteWindow)
        delete opened.window.data();
      else
        SendCommand(opened.window, IdNum(131));
    });
    if (deleteWindow) {
      // Qt's own click goes on with its button once the change signal
      // returns, which a deleted window takes along; the program cannot
      // delete the window while it waits (it ignores its commands), so the
      // window's end is tested with the change sent as the signal bridge
      // sends it, with no click of Qt's on the stack.
      QAbstractButton* box = Button(page, 12621);
      {
        const QSignalBlocker quiet(box);
        box->setChecked(true);
      }
      EvnCtlChanged changed(dynamic_cast<Object*>(page->FindChild(IdNum(12621))));
      SendEvn(changed, page);
    } else {
      Button(page, 12621)->click();
    }
    QVERIFY(ranDuringWait);
    QCOMPARE(opened.result, 0);
    QCOMPARE(opened.window.isNull(), deleteWindow);
    if (!deleteWindow) {
      QVERIFY(!opened.window->IsWaiting());
      SendCommand(opened.window, IdNum(131));
      QCOMPARE(opened.result, 131);
    }
    QCOMPARE(KwApp::Get()->User().kwcloudOptout.GetInt(), 1);
    client.reset();
    Settle();
  }
};

ZE4_TEST(TestWOptsProgram)
#include "test_WOptsProgram.moc"

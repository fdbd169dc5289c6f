/*
 * Checks the entries that Doing puts up and the list, arrDoing, that holds them. A test makes an
 * entry with new, gives it text through SetTextAndStart and then looks it up in the list by text,
 * count or index. Time comes from a test clock: the tests advance it and then call Step, which
 * lets an entry go once its time is up.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/ProgressWindow.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "windows/Doing.h"

using kwtest::FreshKwApp;
using kwtest::ServicesScope;

namespace {

QLabel* LabelOf(Doing& doing, int id) {
  return dynamic_cast<QLabel*>(FindChild(doing.ProgressWindow(), IdNum(id)));
}

// Every entry a test leaves is ended with it.
class DoingWorld {
 public:
  // The body runs before the members are destroyed, so the entries go while the application and
  // the clock still exist.
  ~DoingWorld() { arrDoing::RemoveAll(); }
  testclock::ClockScope clock;
  FreshKwApp fresh;
};

}  // namespace

class TestDoing : public QObject {
  Q_OBJECT

 private slots:
  // What the web service sends is shown as it came, never as mark-up.
  void textsAreShownAsPlainText() {
    DoingWorld world;
    const QString sent = "<b>Free</b> <img src='http://example.org/x.png'> <a href='http://example.org'>pack</a>";
    Doing* doing = new Doing(IdNum(KwApp::TextServerTitle), DoingParms());
    doing->SetTextAndStart(String(sent));
    QLabel* text = LabelOf(*doing, WProgress::kStatusId);
    QVERIFY(text);
    // QLabel's default format would detect the tags and render them, while text() gives back the
    // set string either way, so the format check is the one that counts.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), sent);
    QCOMPARE(LabelOf(*doing, WProgress::kMessageId)->textFormat(), Qt::PlainText);
    doing->SetDetailAndStart(String("<i>second</i>"));
    QCOMPARE(text->text(), sent + "\n<i>second</i>");
  }

  void aRunningEntryIsFoundByPartOfItsText() {
    DoingWorld world;
    QVERIFY(!arrDoing::FindText(String("noon")));
    Doing* doing = new Doing(IdNum(KwApp::TextServerTitle), DoingParms());
    // An entry that has no text yet matches nothing.
    QVERIFY(!arrDoing::FindText(String("noon")));
    doing->SetTextAndStart(String("Server response: maintenance at noon"));
    QCOMPARE(arrDoing::FindText(String("noon")), doing);
    QVERIFY(!arrDoing::FindText(String("Noon")));
    Doing::Finish(doing);
    QVERIFY(!arrDoing::FindText(String("noon")));
  }

  void anEntryClosesItselfAfterItsTime() {
    DoingWorld world;
    Doing* doing = new Doing(IdNum(KwApp::TextServerTitle), DoingParms().SetAutoClose(10000));
    doing->SetTextAndStart(String("soon gone"));
    QCOMPARE(arrDoing::Get()->Count(), 1);
    world.clock.Advance(9999);
    arrDoing::Get()->Step();
    QCOMPARE(arrDoing::Get()->Count(), 1);
    // 9999 + 1 = 10000: the entry goes on reaching its time, not one tick later.
    world.clock.Advance(1);
    arrDoing::Get()->Step();
    QCOMPARE(arrDoing::Get()->Count(), 0);
  }

  // Through the application's seam a server text becomes a closable,
  // self-closing entry, and a second one stays away while it is up.
  void serverMessagesBecomeEntries() {
    DoingWorld world;
    ServicesScope scope;
    InstallDoingNotices();
    world.fresh.App().ShowServerMessage(String("Scores are back"), false);
    QCOMPARE(arrDoing::Get()->Count(), 1);
    Doing* doing = arrDoing::Get()->At(0);
    QVERIFY(doing->ClosesOnClick());
    QCOMPARE(QString(doing->Text()), QString("Scores are back"));
    // The same text again adds no entry, although the flag differs from the first call's.
    world.fresh.App().ShowServerMessage(String("Scores are back"), true);
    QCOMPARE(arrDoing::Get()->Count(), 1);
    world.clock.Advance(10000);
    arrDoing::Get()->Step();
    QCOMPARE(arrDoing::Get()->Count(), 0);
  }
};

ZE4_TEST(TestDoing)
#include "test_Doing.moc"

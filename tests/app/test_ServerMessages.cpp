/*
 * Checks which server texts and errors reach the notice list and which repeats are held back.
 * NoticeWorld installs two callbacks in the application: one records the notices shown, the other
 * answers from a list the test fills with notices still up. Both work on file-scope lists, which
 * the constructor empties so that one test does not see the entries of another. A test clock lets
 * time be advanced by hand.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/ErrorReporter.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"

using kwtest::FreshKwApp;
using kwtest::ServicesScope;

namespace {

// The progress window's list as the application sees it.
QStringList shown;
QStringList running;
QList<int> shownWith;

// Looks for the text inside each entry, because an entry may carry a prefix: "Scores are back"
// matches "Server response: Scores are back".
bool NoticeRunning(const String& text) {
  for (const QString& entry : running)
    if (entry.contains(text)) return true;
  return false;
}
// Errors that went away unseen.
int reportedUnseen = 0;
void CountReport(ErrorData&, const String&) { ++reportedUnseen; }

void ShowNotice(IdNum title, const String& text, int autoCloseMs, bool closeOnClick) {
  shown << text;
  shownWith << title.Get() << autoCloseMs << (closeOnClick ? 1 : 0);
}

class NoticeWorld {
 public:
  NoticeWorld() : scope(Services()) {
    shown.clear();
    running.clear();
    shownWith.clear();
  }
  KwApp& App() { return fresh.App(); }

  // Members are built in the order they are declared, so the clock and the application exist
  // before the services are installed, and the services are taken out first at the end.
  testclock::ClockScope clock;
  FreshKwApp fresh;

 private:
  static KwAppServices Services() {
    KwAppServices services;
    services.noticeRunning = &NoticeRunning;
    services.showNotice = &ShowNotice;
    return services;
  }
  ServicesScope scope;
};

}  // namespace

class TestServerMessages : public QObject {
  Q_OBJECT

 private slots:
  void aTextIsShownOnceInAQuarterOfAnHour() {
    NoticeWorld world;
    world.App().ShowServerMessage(String("Maintenance at noon"), false);
    QCOMPARE(shown, QStringList{"Maintenance at noon"});
    // A self-closing entry titled by its id that a click closes.
    QCOMPARE(shownWith, (QList<int>{KwApp::TextServerTitle, 10000, 1}));
    world.clock.Advance(60 * 1000);
    world.App().ShowServerMessage(String("Maintenance at noon"), false);
    world.App().ShowServerMessage(String("Another text"), false);
    // The clock now stands at exactly 15 minutes and the text is still held back; 1001 ms later it
    // shows. The refused call at one minute did not restart the wait.
    world.clock.Advance(14 * 60 * 1000);
    world.App().ShowServerMessage(String("Maintenance at noon"), false);
    QCOMPARE(shown, (QStringList{"Maintenance at noon", "Another text"}));
    // Fifteen minutes after it was first shown it may come again.
    world.clock.Advance(1000 + 1);
    world.App().ShowServerMessage(String("Maintenance at noon"), false);
    QCOMPARE(shown, (QStringList{"Maintenance at noon", "Another text", "Maintenance at noon"}));
    QCOMPARE(world.App().ServerMessages().Count(), 2);
  }

  void forceShowsAgainUnlessTheTextIsStillUp() {
    NoticeWorld world;
    world.App().ShowServerMessage(String("Scores are back"), false);
    world.App().ShowServerMessage(String("Scores are back"), true);
    QCOMPARE(shown.count(), 2);
    running << "Server response: Scores are back";
    world.App().ShowServerMessage(String("Scores are back"), true);
    QCOMPARE(shown.count(), 2);
    // The list keeps one entry per text.
    QCOMPARE(world.App().ServerMessages().Count(), 1);
  }

  // Letter case makes another text.
  void textsCompareWithTheirCase() {
    NoticeWorld world;
    world.App().ShowServerMessage(String("ok"), false);
    world.App().ShowServerMessage(String("OK"), false);
    world.App().ShowServerMessage(String("ok"), false);
    QCOMPARE(shown, (QStringList{"ok", "OK"}));
  }

  void serverErrorsAreShownUnlessQuietAndAlwaysMarkedSeen() {
    NoticeWorld world;
    reportedUnseen = 0;
    const ReportErrorFn before = SetErrorReporter(&CountReport);
    {
      // Both errors end with this block, because an error nobody marked as seen is reported when
      // it is destroyed; the count is read after that.
      Error failed(IdNum(351), String("session expired"));
      world.App().ShowError(failed, false, true);
      QVERIFY(shown.isEmpty());
      Error other(IdNum(351), String("rankings closed"));
      world.App().ShowError(other, false, false);
      QCOMPARE(shown.count(), 1);
      QVERIFY(shown.first().startsWith("Server response: "));
      QVERIFY(shown.first().contains("rankings closed"));
    }
    // Shown once is enough: the framework does not report them again, as it
    // does an error nobody looked at.
    const int afterShown = reportedUnseen;
    { Error unseen(IdNum(351), String("never looked at")); }
    // Put back before the last two checks, because a failed QCOMPARE leaves the function at once.
    SetErrorReporter(before);
    QCOMPARE(afterShown, 0);
    QCOMPARE(reportedUnseen, 1);
  }

  void withoutAProgressListNothingIsShown() {
    testclock::ClockScope clock;
    FreshKwApp fresh;
    ServicesScope none;
    // Even without the callback the text enters the list, hence the count of 1.
    fresh.App().ShowServerMessage(String("nobody hears this"), true);
    QCOMPARE(fresh.App().ServerMessages().Count(), 1);
  }
};

ZE4_TEST(TestServerMessages)
#include "test_ServerMessages.moc"

// The running operations and their progress window on a standing clock:
// when the window opens and closes, the list's own polling, worker threads,
// hiding, progress bars, lifetimes, clicks and Escape, the window's width
// and the activation grace; and the application's notices.

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/windows/install/DoingTestKit.h"
#include "windows/install/Doing.h"
#include "windows/install/WArrow.h"
#include "windows/install/WDoing.h"

using doingtest::DoingWorld;
using doingtest::Queued;

namespace {

const IdNum kTitle(KwApp::TextServerTitle);

// Made by new, as its makers make it; the list owns it.
Doing* Make(int delay = 0, int lifetime = 0, const String& text = String()) {
  DoingParms parms;
  parms.SetDelay(delay).SetLifetime(lifetime).SetText(text);
  return new Doing(kTitle, parms);
}

// An object that counts what reaches it.
class Receiver : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind == EvnMou::evnKind || event.kind == EvnKey::evnKind) ++heard;
    return 1;
  }
  int heard = 0;
};

EvnMou LeftPress() {
  EvnMou mou;
  mou.action = UsrMouPress;
  mou.code = 0;
  return mou;
}

}  // namespace

class TestDoing : public QObject {
  Q_OBJECT

 private slots:
  void aDelayedOperationFinishedEarlyOpensNoWindow() {
    DoingWorld world;
    Doing* doing = Make(3000);
    const int id = doing->Id();
    world.clock.Advance(2000);
    arrDoing::Get()->Update();
    QVERIFY(!arrDoing::Get()->Window());
    Doing::Finish(id);
    QVERIFY(!arrDoing::Get()->Contains(doing));
    world.clock.Advance(2000);
    arrDoing::Get()->Update();
    QVERIFY(!arrDoing::Get()->Window());
  }

  void idsFollowOneAnotherAndAreNeverGivenTwice() {
    DoingWorld world;
    DoingParms first;
    new Doing(kTitle, first);
    DoingParms second;
    new Doing(kTitle, second);
    QCOMPARE(second.id, first.id + 1);
    Doing::Finish(first.id);
    DoingParms third;
    new Doing(kTitle, third);
    QCOMPARE(third.id, second.id + 1);
    // A finished or unknown id is ignored.
    Doing::Finish(first.id);
    Doing::Finish(-5);
    QCOMPARE(arrDoing::Get()->Count(), 2);
  }

  // The last due operation finished: the next update closes the window and
  // forgets it; a later operation opens a new one.
  void theWindowClosesWithTheLastDueOperation() {
    DoingWorld world;
    Doing* shown = Make();
    Make(5000);
    WDoing* window = arrDoing::Get()->Window();
    QVERIFY(window);
    Doing::Finish(shown->Id());
    QCOMPARE(arrDoing::Get()->Window(), window);
    arrDoing::Get()->Update();
    QVERIFY(!arrDoing::Get()->Window());
    QCOMPARE(Queued(window, arrDoing::CmdClose), QList<qint64>{0});
    world.clock.Advance(5000);
    arrDoing::Get()->Update();
    QVERIFY(arrDoing::Get()->Window());
  }

  // With no window the list asks itself again in 200 ms, empty or not,
  // with one waiting command; not once the application is terminating.
  void withoutAWindowTheListLooksAgainEvery200Ms() {
    DoingWorld world;
    Doing::Finish(Make(10000)->Id());
    DiscardQueue();
    arrDoing* list = arrDoing::Get();
    QCOMPARE(list->Count(), 0);
    list->Update();
    QCOMPARE(Queued(list, arrDoing::CmdUpdate), QList<qint64>{200});
    world.clock.Advance(120);
    list->Update();
    QCOMPARE(Queued(list, arrDoing::CmdUpdate), QList<qint64>{200});
    DiscardQueue();
    Application::Get()->SetTerminating(true);
    list->Update();
    Application::Get()->SetTerminating(false);
    QCOMPARE(Queued(list, arrDoing::CmdUpdate), QList<qint64>());
  }

  // A worker's operation is listed and the list is told to update; the
  // window comes when the main thread handles that.
  void aWorkersStartPostsAnUpdate() {
    DoingWorld world;
    // The list exists before a worker makes an operation: the program makes
    // it at its start.
    Doing::Finish(Make()->Id());
    arrDoing* list = arrDoing::Get();
    if (WDoing* window = list->Window()) delete window;
    DiscardQueue();
    int id = 0;
    QThread* worker = QThread::create([&id] {
      DoingParms parms;
      parms.SetText("From the worker");
      new Doing(kTitle, parms);
      id = parms.id;
    });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(list->FindByCaption("worker"));
    QVERIFY(!list->Window());
    QVERIFY(Queued(list, arrDoing::CmdUpdate).contains(0));
    doingtest::Settle();
    QVERIFY(list->Window());
    Doing::Finish(id);
  }

  // While the application hides the operations the window fades out and
  // the arrows hide; they come back with the count at 0.
  void hidingFadesTheWindowAndHidesTheArrows() {
    DoingWorld world;
    Doing* doing = Make();
    doing->SetTarget(RectF(700, 400, 100, 50), 8, false);
    WArrow* arrow = doing->Arrow();
    QVERIFY(arrow);
    QVERIFY(arrow->isVisible());
    OpenBoxCount() = 1;
    arrDoing::Get()->Update();
    QVERIFY(arrDoing::Get()->IsFaded());
    QVERIFY(!arrow->isVisible());
    OpenBoxCount() = 0;
    arrDoing::Get()->Update();
    QVERIFY(!arrDoing::Get()->IsFaded());
    QVERIFY(arrow->isVisible());
  }

  // The range (a, -1) is 0..a; the bar comes with the next progress once
  // the window is there; the plain fraction setter changes nothing.
  void aRangeGetsItsBarAtTheNextProgress() {
    DoingWorld world;
    Doing* doing = Make();
    doing->SetRange(50, -1);
    QCOMPARE(doing->Minimum(), 0);
    QCOMPARE(doing->Maximum(), 50);
    QVERIFY(!doing->Bar());
    doing->SetFraction(20);
    QCOMPARE(doing->Value(), 0.0f);
    Doing::SetFractionIfListed(doing, 20);
    QVERIFY(doing->Bar());
    QCOMPARE(doing->Bar()->minimum(), 0);
    QCOMPARE(doing->Bar()->maximum(), 50);
    QCOMPARE(doing->Bar()->value(), 20);
    doing->SetRange(5, 9);
    QCOMPARE(doing->Minimum(), 5);
    QCOMPARE(doing->Maximum(), 9);
  }

  void aLifetimeCountsDownAndEnds() {
    DoingWorld world;
    Doing* doing = Make(0, 10000);
    QCOMPARE(QString(doing->CountdownText()), QString("(11)"));
    world.Tick(9999);
    QVERIFY(Doing::IsListed(doing));
    QCOMPARE(QString(doing->CountdownText()), QString("(01)"));
    world.Tick(1);
    QVERIFY(!Doing::IsListed(doing));
  }

  // A click anywhere ends the newest closable operation, Escape every
  // closable one; both still reach their receiver.
  void clicksAndEscapeEndClosableOperations() {
    DoingWorld world;
    Doing* older = Make();
    older->SetClosable(true);
    Doing* kept = Make();
    Doing* newest = Make();
    newest->SetClosable(true);
    Doing* another = Make();
    another->SetClosable(true);
    QVERIFY(arrDoing::Get()->Window());
    Receiver receiver;
    EvnMou click = LeftPress();
    SendEvn(click, &receiver);
    QCOMPARE(receiver.heard, 1);
    QVERIFY(!Doing::IsListed(another));
    QVERIFY(Doing::IsListed(newest));
    // A click on the window itself ends one operation, not two.
    EvnMou onWindow = LeftPress();
    SendEvn(onWindow, arrDoing::Get()->Window());
    QVERIFY(!Doing::IsListed(newest));
    QVERIFY(Doing::IsListed(older));
    EvnKey escape;
    escape.action = UsrKeyPress;
    escape.code = Qt::Key_Escape;
    SendEvn(escape, &receiver);
    QCOMPARE(receiver.heard, 2);
    QVERIFY(!Doing::IsListed(older));
    QVERIFY(Doing::IsListed(kept));
  }

  // A hint points at its control from above with a moving arrow, and the
  // player's next click takes it away.
  void aHintPointsUntilTheNextClick() {
    DoingWorld world;
    Doing* hint = PointAtTarget(IdNum(13370), RectF(100, 120, 80, 20), 7);
    QVERIFY(Doing::IsListed(hint));
    QCOMPARE(hint->Side(), 7);
    QVERIFY(hint->ArrowMoves());
    QVERIFY(hint->IsClosable());
    QVERIFY(hint->EndsOnActivation());
    QCOMPARE(hint->Target().x, 100.0f);
    QCOMPARE(hint->Target().width, 80.0f);
    QVERIFY(hint->Arrow());
    Receiver receiver;
    EvnMou click = LeftPress();
    SendEvn(click, &receiver);
    QVERIFY(!Doing::IsListed(hint));
  }

  // A quarter to a half of screen 0 wide, wrapping long captions, and
  // never narrower once laid out.
  void theWindowsWidth() {
    DoingWorld world;
    Doing* doing = Make(0, 0, String("Short"));
    WDoing* window = arrDoing::Get()->Window();
    QVERIFY(window);
    window->Layout();
    QCOMPARE(window->width(), 400);
    doing->SetCaption(String(QString("A caption that goes on and on ").repeated(20)));
    window->Layout();
    const int wide = window->width();
    QVERIFY2(wide > 400 && wide <= 800, qPrintable(QString::number(wide)));
    QVERIFY(doing->CaptionRect().width <= 800 - 2 * WDoing::Margin());
    QVERIFY(doing->CaptionRect().height > 40);
    doing->SetCaption(String("Short again"));
    window->Layout();
    QCOMPARE(window->width(), wide);
  }

  // An operation that ends on activation changes: within its grace it
  // lives on to the grace's end, past it it ends at once.
  void theActivationGrace() {
    DoingWorld world;
    Doing* young = Make();
    young->SetEndOnActivation(true).SetActivationGrace(5000);
    world.clock.Advance(4000);
    Doing* old = Make();
    old->SetEndOnActivation(true).SetActivationGrace(5000);
    world.clock.Advance(2000);
    // young is 6000 ms old, old 2000 ms.
    EvnAppActivation deactivated(0);
    SendEvn(deactivated, arrDoing::Get()->Window());
    QVERIFY(!Doing::IsListed(young));
    QVERIFY(Doing::IsListed(old));
    QCOMPARE(old->Lifetime(), 5000);
    world.Tick(2999);
    QVERIFY(Doing::IsListed(old));
    world.Tick(1);
    QVERIFY(!Doing::IsListed(old));
  }

  // Through the application's seam a server text becomes a closable,
  // self-ending operation with that caption, and a second one stays away
  // while it is up.
  void serverMessagesBecomeOperations() {
    DoingWorld world;
    kwtest::ServicesScope scope;
    InstallDoingNotices();
    world.fresh.App().ShowServerMessage(String("Scores are back"), false);
    Doing* doing = arrDoing::Get()->FindByCaption(String("Scores"));
    QVERIFY(doing);
    QVERIFY(doing->IsClosable());
    QCOMPARE(QString(doing->Caption()), QString("Scores are back"));
    QVERIFY(!arrDoing::Get()->FindByCaption(String("scores")));
    const int count = arrDoing::Get()->Count();
    world.fresh.App().ShowServerMessage(String("Scores are back"), true);
    QCOMPARE(arrDoing::Get()->Count(), count);
    world.Tick(10000);
    QVERIFY(!arrDoing::Get()->FindByCaption(String("Scores")));
  }
};

ZE4_TEST(TestDoing)
#include "test_Doing.moc"

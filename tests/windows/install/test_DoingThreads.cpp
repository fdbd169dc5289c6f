// A worker makes, changes and finishes running operations while the main
// thread updates the list and paints its window: the worker only stores
// and posts, the main thread makes the windows and deletes what is done.

#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <atomic>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/windows/install/DoingTestKit.h"
#include "windows/install/Doing.h"
#include "windows/install/WDoing.h"

using doingtest::DoingWorld;

class TestDoingThreads : public QObject {
  Q_OBJECT

 private slots:
  void aWorkerChangesOperationsWhileTheWindowPaints() {
    DoingWorld world;
    // The program makes the list at its start, on the main thread.
    DoingParms shown;
    shown.SetText("Always there");
    new Doing(IdNum(KwApp::TextServerTitle), shown);
    std::atomic<bool> done{false};
    std::atomic<int> made{0};
    QThread* worker = QThread::create([&] {
      for (int i = 0; i < 200; ++i) {
        DoingParms parms;
        parms.SetText(String("Copying ") + String::FromInt(i));
        auto* doing = new Doing(IdNum(KwApp::TextServerTitle), parms);
        doing->SetSubText(String("file ") + String::FromInt(i));
        Doing::SetFractionIfListed(doing, float(i));
        doing->SetCaption(String("Copied ") + String::FromInt(i));
        if (i % 3 != 0) Doing::Finish(parms.id);
        ++made;
      }
      done = true;
    });
    worker->start();
    int paints = 0;
    while (!done || paints < 10) {
      doingtest::Settle();
      if (WDoing* window = arrDoing::Get()->Window()) {
        window->repaint();
        ++paints;
      }
      QThread::yieldCurrentThread();
    }
    QVERIFY(worker->wait(30000));
    delete worker;
    doingtest::Settle();
    QCOMPARE(made.load(), 200);
    // Every third stayed, with its last caption; the others are gone.
    QCOMPARE(arrDoing::Get()->Count(), 1 + 67);
    QVERIFY(arrDoing::Get()->FindByCaption("Copied 198"));
    QVERIFY(!arrDoing::Get()->FindByCaption("Copied 197"));
    Doing::Finish(shown.id);
  }
};

ZE4_TEST(TestDoingThreads)
#include "test_DoingThreads.moc"

/*
 * Checks the nesting lock, which holds a flush back until the outermost lock ends, and what the
 * application puts in its rotate menu. For each test a recording flusher is swapped in, and the
 * modes it receives land in a shared list that the tests compare.
 */
#include <QtTest/QtTest>

#include "app/DefaultAnswers.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "app/SecoMonsUpdateLock.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"

using kwtest::FreshKwApp;

namespace {

QVector<int> flushes;
void RecordFlush(int mode) { flushes << mode; }

struct FakeMenu : GrMenuItems {
  void RemoveAllItems() override { items.clear(); }
  void AddItem(const GrMenuItemParms& parms) override { items.push_back(parms); }
  std::vector<GrMenuItemParms> items;
};

}  // namespace

class TestSecoMonsUpdateLock : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    flushes.clear();
    // SetFlusher hands back the flusher it replaces, which cleanup needs.
    previous = SecoMonsUpdateLock::SetFlusher(RecordFlush);
  }
  // A desk's flusher from before the test is put back.
  void cleanup() { SecoMonsUpdateLock::SetFlusher(previous); }

  void nestedLocksFlushOnceWithTheOuterMode() {
    {
      SecoMonsUpdateLock outer(0);
      {
        // Ending the inner lock takes the count from 2 to 1 and flushes nothing; its mode 1 is
        // dropped, and the end of the outer lock flushes 0.
        SecoMonsUpdateLock inner(1);
        QCOMPARE(SecoMonsUpdateLock::Nesting(), 2);
      }
      QVERIFY(flushes.isEmpty());
    }
    QCOMPARE(flushes, QVector<int>{0});
    QCOMPARE(SecoMonsUpdateLock::Nesting(), 0);
    { SecoMonsUpdateLock again(1); }
    QCOMPARE(flushes, (QVector<int>{0, 1}));
  }

  void aLockWithoutDeskOnlyCounts() {
    SecoMonsUpdateLock::SetFlusher(nullptr);
    { SecoMonsUpdateLock lock(1); }
    QCOMPARE(SecoMonsUpdateLock::Nesting(), 0);
    QVERIFY(flushes.isEmpty());
  }

  void theRotateMenuHoldsTheTwoTurnButtons() {
    FreshKwApp fresh;
    FakeMenu menu;
    // Three stale items and two fills must still end as two items, so a fill has to clear the menu
    // first.
    menu.items.resize(3);
    fresh.App().SetRotateMenu(&menu);
    fresh.App().FillRotateMenu();
    fresh.App().FillRotateMenu();
    // The menu is destroyed before the application, so its pointer is withdrawn first.
    fresh.App().SetRotateMenu(nullptr);
    QCOMPARE(int(menu.items.size()), 2);
    const GrMenuItemParms& left = menu.items[0];
    const GrMenuItemParms& right = menu.items[1];
    QCOMPARE(left.command.Value(), 13077);
    QCOMPARE(right.command.Value(), 13078);
    QCOMPARE(QString(left.icon), QString("RotateCW.svg"));
    QCOMPARE(QString(right.icon), QString("RotateCW.svg"));
    // Only the left button shows the graphic mirrored; both are light.
    QCOMPARE(left.flag4, 1u);
    QCOMPARE(right.flag4, 0u);
    QCOMPARE(left.flag5 & right.flag5, 1u);
    // An OR of 0 needs both flags to be 0.
    QCOMPARE(left.flag1 | right.flag1, 0u);
    LoadIcons();
    QVERIFY(QFile::exists(":/icons/RotateCW.svg"));
  }

 private:
  SecoMonsUpdateLock::Flusher previous = nullptr;
};

ZE4_TEST(TestSecoMonsUpdateLock)
#include "test_SecoMonsUpdateLock.moc"

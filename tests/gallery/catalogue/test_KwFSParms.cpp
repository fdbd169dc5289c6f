/*
 * Checks a parameter object that starts empty and is filled by setters which can be chained. Its
 * options are flags held by index, so a named setter, the matching reader and the plain Has(i)
 * must all agree on one index. The data table feeds one flag at a time through the same test, and
 * the last test changes an object after copying it to see what the two still share.
 */
#include <QtTest/QtTest>

#include "gallery/catalogue/KwFSParms.h"
#include "tests/TestRegistry.h"

namespace {
// Does nothing when refreshed; the copy test needs only its address.
class SilentProgress : public ProgressReceiver {
 public:
  void Refresh() override {}
};
}  // namespace

class TestKwFSParms : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    const KwFSParms parms;
    for (int i = 0; i < KwFSParms::kFlagCount; ++i) QVERIFY(!parms.Has(i));
    QVERIFY(!parms.progress);
    QVERIFY(!parms.byteCounter);
    QCOMPARE(parms.files.Count(), 0);
    QVERIFY(parms.text1.isEmpty() && parms.text2.isEmpty() && parms.text3.isEmpty());
  }

  void namedFlags_data() {
    QTest::addColumn<int>("flag");
    QTest::newRow("remove source") << int(KwFSParms::kRemoveSource);
    QTest::newRow("as mystery") << int(KwFSParms::kAsMystery);
    QTest::newRow("with saved games") << int(KwFSParms::kWithSavedGames);
    QTest::newRow("no cloud") << int(KwFSParms::kNoCloud);
    QTest::newRow("by time") << int(KwFSParms::kByTime);
  }
  void namedFlags() {
    QFETCH(int, flag);
    KwFSParms parms;
    // Binding the returned reference lets the address check below tell a setter that returns the
    // object itself from one that returns a copy, on which chained calls would be lost.
    KwFSParms& back = [&]() -> KwFSParms& {
      switch (flag) {
        case KwFSParms::kRemoveSource: return parms.SetRemoveSource();
        case KwFSParms::kAsMystery: return parms.SetAsMystery();
        case KwFSParms::kWithSavedGames: return parms.SetWithSavedGames();
        case KwFSParms::kNoCloud: return parms.SetNoCloud();
        // A row added to the table without a case here lands on SetByTime and fails the loop
        // below.
        default: return parms.SetByTime();
      }
    }();
    QCOMPARE(&back, &parms);
    for (int i = 0; i < KwFSParms::kFlagCount; ++i) QCOMPARE(parms.Has(i), i == flag);
    QCOMPARE(parms.RemoveSource(), flag == KwFSParms::kRemoveSource);
    QCOMPARE(parms.AsMystery(), flag == KwFSParms::kAsMystery);
    QCOMPARE(parms.WithSavedGames(), flag == KwFSParms::kWithSavedGames);
    QCOMPARE(parms.IsNoCloud(), flag == KwFSParms::kNoCloud);
    QCOMPARE(parms.ByTime(), flag == KwFSParms::kByTime);
    QCOMPARE(parms.SortByTime(), parms.ByTime());
    parms.Set(flag, false);
    QVERIFY(!parms.Has(flag));
  }

  // A copy has its own file list and texts; the counter and the progress
  // receiver are the same.
  void copiesAreIndependent() {
    qint32 bytes = 0;
    SilentProgress progress;
    KwFSParms parms;
    parms.SetWithSavedGames().SetProgress(&progress).SetByteCounter(&bytes);
    parms.files << "/a/one.KwzlPuzzle";
    parms.text1 = String("folder");
    KwFSParms copy(parms);
    parms.files << "/a/two.KwzlPuzzle";
    *parms.files.At(0) = String("/changed");
    // Every change comes after the copy. The element is also rewritten in place, because an append
    // alone would not reveal shared elements.
    parms.text1 = String("other");
    parms.SetWithSavedGames(false);
    QCOMPARE(copy.files.Count(), 1);
    QCOMPARE(QString(*copy.files.At(0)), QString("/a/one.KwzlPuzzle"));
    QCOMPARE(QString(copy.text1), QString("folder"));
    QVERIFY(copy.WithSavedGames());
    QCOMPARE(copy.Progress(), static_cast<ProgressReceiver*>(&progress));
    QCOMPARE(copy.byteCounter, &bytes);
  }
};

ZE4_TEST(TestKwFSParms)
#include "test_KwFSParms.moc"

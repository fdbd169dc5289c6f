/*
 * Checks the parameter records and events that the game posts, then a tracking rectangle and a
 * menu that act on a window. The parameter tests work on plain objects: they build one, change it
 * through its setters or fields, and read the result back. The last two tests need the text
 * fixture and a window, because their results show up outside the object under test: in the global
 * post queue, or in the application's counter of command checks. What the tracking test leaves in
 * that queue it must also remove.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/window/Window.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

// The tests create this window on the stack, so deletion on close is switched off; with it on,
// closing the window would call delete on a stack object.
class BoardWindow : public Window {
 public:
  BoardWindow() : Window(IdNum(41), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The targets of the queued commands with the id.
QList<Object*> QueuedTargets(int cmd) {
  QList<Object*> targets;
  // The walk ends at the first index that yields a null record. The kind is compared before the
  // static_cast, since cmd may be read only from an event that really is an EvnCommand; records
  // without an event are skipped.
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i)
    if (record->event && record->event->kind == EvnCommand::evnKind &&
        static_cast<EvnCommand*>(record->event)->cmd == IdNum(cmd))
      targets << record->target;
  return targets;
}

}  // namespace

class TestGameEvents : public QObject {
  Q_OBJECT

 private slots:
  void kindsAreDrawnApart() {
    const QList<quint32> kinds{EvnKwMeta::evnKind,      EvnKwPickPiece::evnKind, EvnKwDropPiece::evnKind,
                               EvnKwNewPuzzle::evnKind, EvnKwResetPuzzle::evnKind, EvnCommand::evnKind};
    // Compares each pair once, 15 pairs for the six kinds. Code such as QueuedTargets picks its
    // cast by kind, so two event types sharing a number would be cast to the wrong type.
    for (int i = 0; i < kinds.size(); ++i)
      for (int j = i + 1; j < kinds.size(); ++j) QVERIFY2(kinds[i] != kinds[j], qPrintable(QString("%1 %2").arg(i).arg(j)));
    QCOMPARE(EvnKwResetPuzzle().kind, quint32(EvnKwResetPuzzle::evnKind));
    QCOMPARE(EvnKwNewPuzzle(1).kind, quint32(EvnKwNewPuzzle::evnKind));
  }

  void defaultParameters() {
    const KwParms parms;
    QCOMPARE(parms.window, WinId(WinId::kMainBoard));
    QCOMPARE(parms.point.x, 0.0f);
    QCOMPARE(parms.offset.x, 0.0f);
    QCOMPARE(parms.offset.y, 0.0f);
    QCOMPARE(parms.angle.Degrees(), 0.0f);
    for (int i = 0; i < KwParms::kOptionCount; ++i) QVERIFY(!parms.Has(i));
    for (void* pointer : parms.pointers) QVERIFY(!pointer);
    QVERIFY(!parms.Partners());
    QCOMPARE(parms.index, -1);
    QCOMPARE(parms.index2, -1);
    QCOMPARE(parms.slot64, qint64(0));
    QCOMPARE(parms.slot32, 0);
    QCOMPARE(parms.id, IdNum(0));
    QCOMPARE(parms.reach, 0.0f);
    QCOMPARE(parms.linkCount, 0);
    QCOMPARE(parms.connectionTotal, 0);
    QCOMPARE(parms.snapCount, 0);
  }

  // Each named setter sets its one slot and clears it again; the header
  // readers take either header-only slot.
  void namedOptionSetters_data() {
    QTest::addColumn<int>("setter");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("headerOnly");
    QTest::newRow("quick read") << 0 << 0 << false;
    QTest::newRow("header only") << 1 << 27 << true;
    QTest::newRow("state only") << 2 << 28 << true;
    QTest::newRow("for play") << 3 << 29 << false;
    QTest::newRow("copy") << 4 << 30 << false;
  }
  void namedOptionSetters() {
    QFETCH(int, setter);
    QFETCH(int, slot);
    QFETCH(bool, headerOnly);
    const auto set = [setter](KwParms& parms, bool on) -> KwParms& {
      switch (setter) {
        case 0: return parms.SetQuickRead(on);
        case 1: return parms.SetHeaderOnly(on);
        case 2: return parms.SetStateOnly(on);
        case 3: return parms.SetForPlay(on);
        default: return parms.SetCopyFlag(on);
      }
    };
    KwParms parms;
    // The setter must return the very object it was called on, not a copy, or chained calls would
    // lose their later settings.
    QCOMPARE(&set(parms, true), &parms);
    // Checks the whole range, so a setter that also touches a second slot fails too.
    for (int i = 0; i < KwParms::kOptionCount; ++i) QCOMPARE(parms.Has(i), i == slot);
    QCOMPARE(parms.options[slot].word, 1u);
    QCOMPARE(parms.IsHeaderOnly(), headerOnly);
    set(parms, false);
    for (int i = 0; i < KwParms::kOptionCount; ++i) QVERIFY(!parms.Has(i));
  }

  void optionFlagsAndCopies() {
    KwParms parms;
    // 32 is the last valid index, as the flags run from 0 to 32.
    parms.Set(KwParms::kTestOnly).Set(KwParms::kKeepPicture).Set(32);
    // Outside the 33 flags: nothing is set and nothing is read.
    parms.Set(33).Set(-1);
    QVERIFY(parms.IsTestOnly());
    QVERIFY(parms.Has(31) && parms.Has(32));
    QVERIFY(!parms.Has(33) && !parms.Has(-1) && !parms.Has(8));
    parms.Set(KwParms::kKeepPicture, false);
    QVERIFY(!parms.Has(KwParms::kKeepPicture));

    // The values differ from the defaults, so a field the copy missed would show: index2 would
    // read -1 instead of 7.
    parms.window = WinId(4);
    parms.point = PointF(1.5f, 2.5f);
    parms.offset = PointF(-3, 4);
    parms.angle = Degree(90);
    parms.linkCount = 3;
    parms.snapCount = 1;
    parms.index2 = 7;
    parms.reach = 12.5f;
    const KwParms copy(parms);
    QVERIFY(copy.IsTestOnly() && copy.Has(32));
    QCOMPARE(copy.window, WinId(4));
    QCOMPARE(copy.point.y, 2.5f);
    QCOMPARE(copy.offset.x, -3.0f);
    QCOMPARE(copy.angle.Degrees(), 90.0f);
    QCOMPARE(copy.linkCount, 3);
    QCOMPARE(copy.snapCount, 1);
    QCOMPARE(copy.index2, 7);
    QCOMPARE(copy.reach, 12.5f);
  }

  void pickAndDropCarryTheirOwnCopy() {
    KwParms parms;
    parms.window = WinId(2);
    // The cast address serves only as a recognisable non-null value to compare; it does not point
    // to a Pieces object and must not be dereferenced.
    parms.SetPartners(reinterpret_cast<Pieces*>(&parms));
    EvnKwPickPiece pick(parms);
    EvnKwDropPiece drop(parms);
    // Changed after both events were built: they must still show window 2 and a link count of 0.
    parms.window = WinId(5);
    parms.linkCount = 9;
    QCOMPARE(pick.parms.window, WinId(2));
    QCOMPARE(drop.parms.window, WinId(2));
    QCOMPARE(drop.parms.linkCount, 0);
    QCOMPARE(drop.parms.Partners(), reinterpret_cast<Pieces*>(&parms));
    QCOMPARE(pick.kind, quint32(EvnKwPickPiece::evnKind));
    QCOMPARE(drop.kind, quint32(EvnKwDropPiece::evnKind));
  }

  void metaEventPayload() {
    const PosInWin at(Point(10, 20), WinId(3));
    const EvnKwMeta none(IdNum(13001), nullptr, at, 5);
    // A null piece pointer is stored as -2, which differs from the -1 that KwParms uses for an
    // unset index.
    QCOMPARE(none.piece, IdxPiece(-2));
    QCOMPARE(none.metaId, IdNum(13001));
    QCOMPARE(none.position.point, Point(10, 20));
    QCOMPARE(none.position.id, WinId(3));
    QCOMPARE(none.value, 5);
    QCOMPARE(int(none.flags16), 0);
    const IdxPiece piece = 17;
    QCOMPARE(EvnKwMeta(IdNum(1), &piece, at, 0).piece, IdxPiece(17));
    QCOMPARE(EvnKwNewPuzzle(1).payloadValue, 1);
    QCOMPARE(EvnKwNewPuzzle(0).payloadValue, 0);
  }

  void defaultScatterParameters() {
    const ScatterParms parms;
    QCOMPARE(parms.window, WinId(-998));
    QVERIFY(!parms.extraObstacles);
    QCOMPARE(parms.area.width, 0.0f);
    for (const Flag32& option : parms.options) QVERIFY(!option.IsSet());
  }

  void positionMakers() {
    // Halves round away from zero: 2.5 becomes 3 and -1.5 becomes -2, where truncation would give
    // 2 and -1.
    const PosInWin rounded = MakePosInWin(PointF(2.5f, -1.5f), WinId(3));
    QCOMPARE(rounded.point, Point(3, -2));
    QCOMPARE(rounded.id, WinId(3));
    const PosInWin moved = OffsetPosInWin(rounded, Point(10, 20));
    QCOMPARE(moved.point, Point(13, 18));
    QCOMPARE(moved.id, WinId(3));
  }

  // The window hears that the tracking ended however it ended.
  void trackingEndTellsTheWindow_data() {
    QTest::addColumn<int>("ending");
    QTest::newRow("deleted") << 0;
    QTest::newRow("cancelled by the player") << 1;
    QTest::newRow("closed by the window") << 2;
  }
  void trackingEndTellsTheWindow() {
    QFETCH(int, ending);
    puztest::Texts texts;
    BoardWindow window;
    // Allocated on the heap because each ending destroys it, either by the direct delete or
    // through the pending deletions after Close.
    auto* track = new KwTrackRect(&window, TrackParms(), Point(5, 5));
    QCOMPARE(track->value1, 0);
    QCOMPARE(track->value2, 0);
    // Nothing may be queued yet, so the command found later can only come from the ending.
    QVERIFY(QueuedTargets(KwTrackRect::kCmdTrackingEnded).isEmpty());
    if (ending == 0) {
      delete track;
    } else {
      // Close gets true for the player's cancel and false for the window's own close. The object
      // goes away only when the pending deletions are run.
      QVERIFY(track->Close(ending == 1));
      DeletePendingObjects();
    }
    QCOMPARE(QueuedTargets(KwTrackRect::kCmdTrackingEnded), QList<Object*>{static_cast<Object*>(&window)});
    // The queued command still targets the window, which dies with this function, and a leftover
    // would also break the empty-queue check of the next row.
    DropPostedCommands(IdNum(KwTrackRect::kCmdTrackingEnded));
  }

  void menuEntriesFollowTheMode() {
    puztest::Texts texts;
    BoardWindow board;
    KwMenu menu(&board, &board);
    QCOMPARE(menu.action.id, IdNum(0));
    // The counter is compared with its earlier value; a rise of 2 shows that the accepted and the
    // refused command were each put to the application.
    const int before = texts.App().checks;
    QVERIFY(menu.AddAction(IdNum(13001), WPrms()));
    // A command the application's mode refuses gets no entry.
    QVERIFY(!menu.AddAction(IdNum(12482), WPrms()));
    QCOMPARE(texts.App().checks, before + 2);
    QCOMPARE(menu.actions().size(), 1);
  }
};

ZE4_TEST(TestGameEvents)
#include "test_GameEvents.moc"

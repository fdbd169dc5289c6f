/*
 * Checks what happens when held pieces are dropped: they may snap to their home, link with
 * neighbours in reach, become anchored and complete the puzzle. Hold on a DropSink gives the
 * puzzle a held group, and the sink records the calls that follow as text. Some tests call
 * DropAndConnect or SnapToHome on a set and read the results from KwParms; others send
 * EvnKwDropPiece to an EvnKwDropAgent, which adds sounds, refreshes, score and posted commands.
 * Those commands stay in the queue, where PostedCommands reads them until cleanup discards it.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using dropkit::CanAnchorScope;
using dropkit::DropSink;
using dropkit::LinkText;
using piecestest::Grid;

namespace {

// The commands waiting for the puzzle, as "command:parameter".
QStringList PostedCommands(const Puzzle* puzzle) {
  QStringList posted;
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    // The queue may hold other targets and other kinds of event. The kind has to match before the
    // cast below, which checks nothing itself.
    if (!record || record->target != puzzle || !record->event || record->event->kind != EvnCommand::evnKind)
      continue;
    const auto* command = static_cast<const EvnCommand*>(record->event);
    posted << QString("%1:%2").arg(command->cmd.Value()).arg(command->param);
  }
  return posted;
}

QList<int> Indices(const QString& text) {
  QList<int> list;
  // Empty parts are skipped so that an empty column gives no pieces; toInt on an empty part would
  // give 0 and name piece 0.
  for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) list << part.toInt();
  return list;
}

// Drops the pieces of the text, the first held, through an agent.
void Drop(DropSink& sink, Grid& grid, const QString& dragged) {
  // The group starts empty and is filled in the order of the text, since its first member counts
  // as the held piece.
  sink.Hold(grid, {});
  for (int index : Indices(dragged)) sink.group->Add(grid.Piece(index));
  EvnKwDropAgent agent;
  EvnKwDropPiece drop{KwParms()};
  agent.Event(drop);
  QVERIFY(drop.IsHandled());
}

}  // namespace

class TestDrop : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and each data row, so no command is left waiting for a puzzle that went
  // out of scope with its Grid.
  void cleanup() { DiscardQueue(); }

  // On a 2 x 2 grid of 40 x 30 pieces (tolerance 8; every piece's home is
  // its cell moved by (2, 2)): the links given are closed, the pieces
  // "away" are laid far off, and the dragged pieces, turned as given, are
  // moved by the offset from their cells and dropped.
  void dropAndConnect_data() {
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("anchoring");
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("sound");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<int>("connections");
    QTest::newRow("far from everything") << "" << "" << "0" << QPoint(300, 300) << 0 << false << "" << 3 << 0 << 0;
    // Piece 0 lies 3 right and 2 down of its cell, within the tolerance of 8. Two links close and
    // the total is 4, since each link is counted once for each of its two pieces.
    QTest::newRow("one piece joins two") << "" << "" << "0" << QPoint(3, 2) << 0 << false << "0-1 0-2" << 6 << 0 << 4;
    QTest::newRow("a turned piece joins none") << "" << "" << "0" << QPoint(0, 0) << 90 << false << "" << 3 << 0 << 0;
    QTest::newRow("neighbours far off") << "" << "1 2" << "3" << QPoint(0, 0) << 0 << false << "" << 3 << 0 << 0;
    // 2-3 closes in the closing pass: 2 and 3 now share the group.
    QTest::newRow("a group closes the square")
        << "0-1" << "" << "0 1" << QPoint(2, -3) << 0 << false << "0-1 0-2 1-3 2-3" << 6 << 0 << 6;
    // Joined through 1 and 3 but not to each other: the closing pass links
    // 0-2, counted in the total, and the puzzle is complete.
    QTest::newRow("the closing pass") << "0-1 1-3 2-3" << "" << "0 1 2 3" << QPoint(100, 100) << 0 << false
                                      << "0-1 0-2 1-3 2-3" << 3 << 0 << 2;
    // Home is (2, 2) from the cell, so an offset of (4, 4) leaves piece 0 two pixels off each way.
    // It snaps, and with no neighbour in reach sound 7 is played; the next row links too, and
    // there the link's sound 6 takes its place.
    QTest::newRow("snaps home alone") << "" << "1 2 3" << "0" << QPoint(4, 4) << 0 << true << "" << 7 << 1 << 0;
    QTest::newRow("snaps and links") << "" << "" << "0" << QPoint(4, 4) << 0 << true << "0-1 0-2" << 6 << 1 << 4;
    QTest::newRow("a turned piece never snaps") << "" << "1 2 3" << "0" << QPoint(4, 4) << 90 << true << "" << 3 << 0
                                                << 0;
    // Piece 1 is held, 298 pixels right of its home at (42, 2), while its linked partner 0 lies
    // exactly at home. That does not make the group snap.
    QTest::newRow("only the first piece decides")
        << "0-1" << "2 3" << "1 0" << QPoint(300, 2) << 0 << true << "0-1" << 3 << 0 << 0;
  }
  // Each row is dropped twice from the same layout: directly, to read links and counts, then
  // through the agent, to see which sound it picks.
  void dropAndConnect() {
    QFETCH(QString, linked);
    QFETCH(QString, away);
    QFETCH(QString, dragged);
    QFETCH(QPoint, offset);
    QFETCH(int, rotation);
    QFETCH(bool, anchoring);
    QFETCH(QString, links);
    QFETCH(int, sound);
    QFETCH(int, snapped);
    QFETCH(int, connections);
    CanAnchorScope anchor(anchoring);
    // The tag is a char pointer; comparing it with a QByteArray compares the text. If the row is
    // renamed, this name must change with it.
    const bool firstDecides = QTest::currentDataTag() == QByteArray("only the first piece decides");
    auto layOut = [&](Grid& grid) {
      grid.LinkPairs(linked);
      // The shift grows with the index, so pieces laid away also lie out of reach of each other: 1
      // goes to (640, 400), 2 to (700, 430).
      for (int index : Indices(away)) dropkit::Shift(grid, index, 500 + 100 * index, 400);
      for (int index : Indices(dragged)) {
        dropkit::Shift(grid, index, offset.x(), offset.y());
        grid.Piece(index)->rotation = rotation;
      }
      // Piece 0 lies at its home; the held piece 1 is far from its own.
      if (firstDecides) grid.Piece(0)->rect.SetPos(2, 2);
    };

    DropSink sink;
    Grid grid(2, 2);
    layOut(grid);
    sink.Hold(grid, {});
    for (int index : Indices(dragged)) sink.group->Add(grid.Piece(index));
    KwParms parms;
    sink.group->DropAndConnect(parms);
    QCOMPARE(LinkText(grid), links);
    QCOMPARE(parms.snapCount, snapped);
    QCOMPARE(parms.connectionTotal, connections);
    QCOMPARE(parms.Partners(), nullptr);
    for (int i = 0; i < grid.Count(); ++i) QVERIFY(!grid.Piece(i)->IsLinkedInDrop());
    if (snapped) QVERIFY(grid.Piece(Indices(dragged).first())->IsAnchored());

    // The same drop through the agent plays the one sound; a drop that
    // completes the puzzle also has the celebration's.
    DropSink again;
    Grid second(2, 2);
    layOut(second);
    Drop(again, second, dragged);
    QCOMPARE(again.CountOf("PlaySound ") - (second.puzzle.IsCompleted() ? 1 : 0), 1);
    QVERIFY2(again.Has(QString("PlaySound %1").arg(sound)), qPrintable(again.calls.join(" | ")));
    // This call is expected only when a drop both snaps and leaves links; a snap alone or a link
    // alone does not bring it.
    QCOMPARE(again.Has("CutFirstAnimation 200"), snapped != 0 && !links.isEmpty());
  }

  void aJoinedPieceLiesExactlyAgainstItsPartner() {
    CanAnchorScope anchor(false);
    DropSink sink;
    Grid grid(1, 2);
    // Piece 1 is put at (45, -4), 5 right and 4 up of the fit. The dropped piece makes up the
    // difference; the one lying on the board does not move.
    dropkit::Shift(grid, 1, 5, -4);
    sink.Hold(grid, {1});
    KwParms parms;
    sink.group->DropAndConnect(parms);
    QCOMPARE(LinkText(grid), QString("0-1"));
    QCOMPARE(boardtest::RectText(grid.Piece(1)->GetRect()), QString("40,0 40x30"));
    QCOMPARE(boardtest::RectText(grid.Piece(0)->GetRect()), QString("0,0 40x30"));
    QVERIFY(grid.puzzle.OrderHolds());
    // Both pieces were linked: both wait for the highlight.
    QCOMPARE(grid.puzzle.HighlightSet().Count(), 1);
    QCOMPARE(grid.puzzle.HighlightSet().GetIndex(0), IdxPiece(1));
    QCOMPARE(parms.linkCount, 2);
  }

  // A piece put down near its place snaps there; a partner it joins that
  // lies a few pixels off its own place comes to it, and both are in place
  // (before, the arranging moved the snapped piece to fit the partner and
  // left it marked as in its place).
  void aSnappedPieceStaysInPlaceWhenItJoins() {
    CanAnchorScope anchor(true);
    DropSink sink;
    Grid grid(1, 2);
    // Piece 1 goes to (48, 2), 6 right of its home (42, 2), and piece 0 to (3, 3), one off its
    // home (2, 2) each way. Once 0 has snapped, the pair can fit in place only if 1 moves by those
    // 6 pixels. In a join without a snap it is the dropped piece that gives way.
    dropkit::Shift(grid, 1, 8, 2);
    dropkit::Shift(grid, 0, 3, 3);
    sink.Hold(grid, {0});
    KwParms parms;
    sink.group->DropAndConnect(parms);
    QCOMPARE(LinkText(grid), QString("0-1"));
    QCOMPARE(parms.snapCount, 1);
    for (int i = 0; i < 2; ++i) {
      const Piece* piece = grid.Piece(i);
      QCOMPARE(piece->GetPos().ToQPoint(), piece->GetHomePos().ToQPoint());
      QVERIFY(piece->IsAnchored());
    }
    QVERIFY(grid.puzzle.OrderHolds());
  }

  void theAgentsFollowUp_data() {
    QTest::addColumn<bool>("link");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("posted");
    QTest::newRow("a plain drop") << false
                                  << QStringList{"EndSprite",   "FreeSprite",         "FinishDrop -1", "PlaySound 3",
                                                 "RefreshLoupe", "RefitBoardFrame", "UpdateGraphicMenus"}
                                  << QStringList{"12437:2"};
    QTest::newRow("a drop that links")
        << true
        << QStringList{"EndSprite",    "RefreshScoreLine", "FreeSprite",        "FinishDrop -1",
                       "PlaySound 6", "RefreshLoupe",     "RefitBoardFrame", "UpdateGraphicMenus"}
        << QStringList{"13084:0", "12437:1", "12437:2"};
  }
  void theAgentsFollowUp() {
    QFETCH(bool, link);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, posted);
    CanAnchorScope anchor(false);
    DropSink sink;
    Grid grid(1, 3);
    // Piece 2 is out of reach in both rows, so piece 1 can link only with 0. In the row without a
    // link, 1 itself is set 200 down, away from 0 too.
    dropkit::Shift(grid, 2, 300, 0);
    if (!link) dropkit::Shift(grid, 1, 0, 200);
    const double drops = grid.puzzle.score.Num(ScoreRecord::Mo);
    const double connections = grid.puzzle.score.Num(ScoreRecord::Cn);
    Drop(sink, grid, "1");
    QCOMPARE(sink.Steps(), steps);
    QCOMPARE(PostedCommands(&grid.puzzle), posted);
    QCOMPARE(grid.puzzle.sprite, nullptr);
    QVERIFY(grid.puzzle.IsModified());
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Mo), drops + 1);
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Cn), connections + (link ? 2 : 0));
  }

  void aDropIntoATrayWidensIt() {
    CanAnchorScope anchor(false);
    DropSink sink;
    Grid grid(1, 2);
    for (int i = 0; i < 2; ++i) grid.Piece(i)->window = WinId(2);
    // Piece 1 starts at (41, 1) and joins piece 0. The tray is given the rectangle after that fit,
    // 40,0, and not the one where the piece was let go.
    dropkit::Shift(grid, 1, 1, 1);
    Drop(sink, grid, "1");
    QVERIFY2(sink.Has("TakeIntoTray 2 40,0 40x30"), qPrintable(sink.calls.join(" | ")));
  }

  void completingDropCelebratesOnce_data() {
    QTest::addColumn<bool>("ovation");
    QTest::addColumn<bool>("linkSound");
    QTest::newRow("ovation on") << true << false;
    QTest::newRow("ovation muted") << false << true;
  }
  void completingDropCelebratesOnce() {
    QFETCH(bool, ovation);
    QFETCH(bool, linkSound);
    CanAnchorScope anchor(false);
    DropSink sink;
    // With the ovation on, sound 8 is the only one; muted, the link's sound 6 is played as well.
    // The command 13087:0 is posted once either way.
    sink.ovationOn = ovation;
    Grid grid(1, 2);
    dropkit::Shift(grid, 1, 2, 0);
    Drop(sink, grid, "1");
    QVERIFY(grid.puzzle.IsCompleted());
    QVERIFY(!grid.puzzle.completedOn.IsNull());
    QVERIFY(grid.puzzle.state & PuzHeader::StCelebrated);
    // The celebration plays the completion sound and shows the picture.
    QCOMPARE(PostedCommands(&grid.puzzle).count("13087:0"), 1);
    QCOMPARE(sink.CountOf("PlaySound 8"), 1);
    QCOMPARE(sink.Has("PlaySound 6"), linkSound);
    QCOMPARE(sink.CountOf("PlaySound"), linkSound ? 2 : 1);
  }

  void joiningAnAnchoredGroupAnchors() {
    // Without the snap, which would anchor the group by itself.
    CanAnchorScope anchor(false);
    DropSink sink;
    Grid grid(1, 3);
    grid.Link(1, 2);
    grid.Piece(0)->SetAnchored(true);
    grid.Piece(0)->rect.SetPos(2, 2);
    for (int i = 1; i < 3; ++i) dropkit::Shift(grid, i, 1, 2);
    // Piece 1, at (41, 2), is the one that meets the anchored 0; piece 2 is held first and has no
    // side in common with 0. Anchoring must therefore spread through the group and not stop at the
    // piece that linked.
    sink.Hold(grid, {2, 1});
    KwParms parms;
    sink.group->DropAndConnect(parms);
    QCOMPARE(LinkText(grid), QString("0-1 1-2"));
    QVERIFY(grid.Piece(1)->IsAnchored());
    QVERIFY(grid.Piece(2)->IsAnchored());
  }

  void aDropWithoutAGroupHeldDoesNothing() {
    DropSink sink;
    Grid grid(1, 2);
    Puzzle::SetCurrent(&grid.puzzle);
    EvnKwDropAgent first;
    EvnKwDropAgent second;
    EvnKwDropPiece drop{KwParms()};
    first.Event(drop);
    QVERIFY(drop.IsHandled());
    QVERIFY(sink.calls.isEmpty());
    QVERIFY(PostedCommands(&grid.puzzle).isEmpty());
    // Two agents: the first performs the drop, the second finds no sprite.
    dropkit::Shift(grid, 1, 0, 200);
    sink.Hold(grid, {1});
    // The event still bears the handled mark from the first call, and the drop is performed all
    // the same. What keeps the second agent idle is the sprite, already released by the first.
    first.Event(drop);
    second.Event(drop);
    QCOMPARE(sink.CountOf("PlaySound"), 1);
    QCOMPARE(PostedCommands(&grid.puzzle).size(), 1);
  }

  void theAgentGoesWithTheGame() {
    // On the heap, since the reset makes the agent give itself up for deletion; the other agents
    // here are locals and are not sent that event. The object goes only in DeletePendingObjects,
    // after its handler has returned.
    auto* agent = new EvnKwDropAgent;
    QVERIFY(Object::Exists(agent));
    EvnKwResetPuzzle reset;
    agent->Event(reset);
    QVERIFY(reset.IsHandled());
    DeletePendingObjects();
    QVERIFY(!Object::Exists(agent));
  }

  void checkCompleted_data() {
    QTest::addColumn<bool>("atLoad");
    QTest::addColumn<bool>("hideOutlines");
    QTest::addColumn<bool>("celebrates");
    QTest::addColumn<QStringList>("posted");
    QTest::newRow("in play") << false << true << true << QStringList{"13085:0", "13087:0"};
    QTest::newRow("at load") << true << true << false << QStringList{"13085:0"};
    QTest::newRow("outlines kept") << false << false << true << QStringList{"13087:0"};
  }
  void checkCompleted() {
    QFETCH(bool, atLoad);
    QFETCH(bool, hideOutlines);
    QFETCH(bool, celebrates);
    QFETCH(QStringList, posted);
    kwtest::Shared()->User().hideOutlinesWhenCompleted.SetValue(Value(hideOutlines ? 1 : 0));
    DropSink sink;
    Grid grid(2, 2);
    // Three of the four links already join all pieces into one group, yet the puzzle is not
    // complete until 2-3 closes as well.
    grid.LinkPairs("0-1 0-2 1-3");
    grid.puzzle.CheckCompleted(atLoad);
    QVERIFY(!grid.puzzle.IsCompleted());
    grid.Link(2, 3);
    grid.puzzle.CheckCompleted(atLoad);
    // The setting is shared with other tests. It goes back to 1 before the checks that follow, as
    // a failed check returns from the test at once.
    kwtest::Shared()->User().hideOutlinesWhenCompleted.SetValue(Value(1));
    QVERIFY(grid.puzzle.IsCompleted());
    QCOMPARE(bool(grid.puzzle.state & PuzHeader::StCompletedAtLoad), atLoad);
    QCOMPARE(sink.Has("PlaySound 8"), celebrates);
    QCOMPARE(sink.Has("RepaintSolutionFrame"), !hideOutlines);
    QCOMPARE(PostedCommands(&grid.puzzle), posted);
    QVERIFY(!grid.puzzle.marks[3].IsUnset());
    // A completed puzzle stays so: nothing more happens.
    sink.Clear();
    grid.puzzle.CheckCompleted(false);
    QVERIFY(sink.calls.isEmpty());
  }

  void aPieceWithSixteenNeighboursCompletes() {
    DropSink sink;
    Grid grid(1, 2);
    for (int p = 0; p < 2; ++p) {
      Piece* piece = grid.Piece(p);
      piece->neighbours.RemoveAll();
      for (int i = 0; i < 16; ++i) piece->neighbours.Add(1 - p);
      // With 16 neighbours each bit of the signed field is in use, so a full mask reads as -1.
      // Comparing that with 65535 without going through quint16 would never find the piece fully
      // linked.
      piece->linkMask = qint16(quint16(0xFFFF));
    }
    grid.puzzle.CheckCompleted(false);
    QVERIFY(grid.puzzle.IsCompleted());
  }

  void snapToHome_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("testOnly");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<QString>("rect");
    QTest::newRow("near home") << -1 << 0 << false << false << 1 << "2,2 40x30";
    // A test run reports the snap it would make, yet leaves position, anchoring and highlight
    // untouched.
    QTest::newRow("test only") << -1 << 0 << true << false << 1 << "9,9 40x30";
    QTest::newRow("turned") << -1 << 90 << false << false << 0 << "9,9 40x30";
    QTest::newRow("in a tray") << 2 << 0 << false << false << 0 << "9,9 40x30";
    QTest::newRow("on a mirror board") << -2 << 0 << false << false << 0 << "9,9 40x30";
    QTest::newRow("completed puzzle") << -1 << 0 << false << true << 0 << "9,9 40x30";
  }
  void snapToHome() {
    QFETCH(int, window);
    QFETCH(int, rotation);
    QFETCH(bool, testOnly);
    QFETCH(bool, completed);
    QFETCH(int, snapped);
    QFETCH(QString, rect);
    CanAnchorScope anchor(true);
    DropSink sink;
    Grid grid(1, 2);
    Piece* piece = grid.Piece(0);
    piece->window = WinId(window);
    piece->rotation = rotation;
    piece->rect.SetPos(9, 9);  // 9.9 from home, within 12
    if (completed) grid.puzzle.state |= PuzHeader::StCompleted;
    Pieces set(&grid.puzzle);
    set.Add(piece);
    KwParms parms;
    parms.Set(KwParms::kTestOnly, testOnly);
    QCOMPARE(set.SnapToHome(parms), snapped);
    QCOMPARE(boardtest::RectText(piece->GetRect()), rect);
    QCOMPARE(piece->IsAnchored(), snapped == 1 && !testOnly);
    QCOMPARE(sink.Has("HighlightPiece 0 snapped"), snapped == 1 && !testOnly);
    // A snapped piece goes to the last slot, here from 0 to 1, behind the piece that is not yet in
    // place.
    if (snapped == 1 && !testOnly) QCOMPARE(piece->GetOrderSlot(), grid.Count() - 1);
  }
};

ZE4_TEST(TestDrop)
#include "test_Drop.moc"

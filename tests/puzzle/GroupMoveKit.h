#pragma once
// A board side for the tests of the player aids: the animated drag of a
// group lands at once. StartGroupMove records the request, turns the group
// of the request's piece about `from` by the turn, carries it so that `from`
// ends at `to`, and ends in the ordinary drop (the snap to the solution
// place and the connect test); a tray hidden to clear the way is shown
// again. PlayGroupMoveToEnd then has nothing left to do. Everything else is
// recorded as the drop sink records it; the trays' windows answer from what
// the test sets.
//
//   groupmove::GroupMoveSink sink;             // before the grid
//   piecestest::Grid grid(2, 2);
//   sink.Hold(grid, {});                       // the grid's puzzle is current
//   ... piece->HelpJoinNeighbour(click, parms);
//   QCOMPARE(sink.moves.size(), 1);
//   QCOMPARE(dropkit::LinkText(grid), QString("0-1"));

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QVector>
#include <cmath>

#include "app/graphics/Tray.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "tests/puzzle/DropTestKit.h"

namespace groupmove {

class GroupMoveSink : public dropkit::DropSink {
 public:
  // The requests so far, in order.
  QVector<GroupMove> moves;
  // Off: the requests are only recorded, nothing moves.
  bool land = true;
  // What the drop of the last landed move counted.
  int lastLinks = 0;
  int lastSnaps = 0;

  // The trays' windows: a tray given a screen rectangle is shown there.
  QMap<int, Rect> trayRects;
  QSet<int> minimised;

  int StartGroupMove(const GroupMove& move) override {
    moves.append(move);
    calls << QString("StartGroupMove %1 %2,%3 %4 %5,%6 %7 %8ms")
                 .arg(move.piece ? move.piece->GetIndex() : -1)
                 .arg(move.from.point.x)
                 .arg(move.from.point.y)
                 .arg(move.to.id.Value())
                 .arg(move.to.point.x)
                 .arg(move.to.point.y)
                 .arg(move.turn)
                 .arg(move.durationMs);
    if (land && move.piece) Land(move);
    return moves.size();
  }
  void PlayGroupMoveToEnd(int id) override { calls << QString("PlayGroupMoveToEnd %1").arg(id); }

  bool IsTrayShown(const ::Tray& tray) override { return trayRects.contains(tray.number); }
  bool IsTrayMinimised(const ::Tray& tray) override { return minimised.contains(tray.number); }
  Rect TrayScreenRect(const ::Tray& tray) override { return trayRects.value(tray.number); }
  void RestoreTray(::Tray& tray) override {
    minimised.remove(tray.number);
    calls << QString("RestoreTray %1").arg(tray.number);
  }
  void FocusTray(::Tray& tray) override { calls << QString("FocusTray %1").arg(tray.number); }
  void RepaintTrayNow(::Tray& tray) override { calls << QString("RepaintTrayNow %1").arg(tray.number); }
  void ShowTrayWindow(::Tray& tray, bool show) override {
    calls << QString("ShowTrayWindow %1 %2").arg(tray.number).arg(show ? "show" : "hide");
  }
  void WaitForWindows(int ms) override { calls << QString("WaitForWindows %1").arg(ms); }

  // Any tray call at all: the quiet help touches none.
  bool TouchedTrays() const {
    for (const QString& call : calls)
      if (call.startsWith("RestoreTray") || call.startsWith("FocusTray") || call.startsWith("RepaintTrayNow") ||
          call.startsWith("ShowTrayWindow") || call.startsWith("WaitForWindows"))
        return true;
    return false;
  }

 private:
  void Land(const GroupMove& move) {
    Puzzle* owner = move.piece->GetOwner();
    Pieces group(owner, move.piece);
    const int quarter = int(std::lround(move.turn / 90.0)) * 90;
    const PosInWin pivot(move.from.ToWin(move.piece->GetWindow()), move.piece->GetWindow());
    for (int i = 0; i < group.Count(); ++i) {
      Piece* member = group.GetPiece(i);
      if (!member) continue;
      if (quarter % 360 != 0) {
        int degrees = (member->GetRotation() + quarter) % 360;
        if (degrees < 0) degrees += 360;
        KwParms turn;
        turn.angle = Degree(degrees, true);
        turn.window = pivot.id;
        turn.point = PointF(pivot.point);
        member->Rotate(turn).MarkSeen();
      }
      // Kept relative to `from`, which ends at `to`.
      const Point at = member->GetPosInWin().ToWin(move.from.id) - move.from.point;
      member->MoveTo(PosInWin(move.to.point + at, move.to.id));
    }
    KwParms drop;
    group.DropAndConnect(drop);
    lastLinks = drop.linkCount;
    lastSnaps = drop.snapCount;
    if (move.hiddenTray) ShowTrayWindow(*move.hiddenTray, true);
  }
};

}  // namespace groupmove

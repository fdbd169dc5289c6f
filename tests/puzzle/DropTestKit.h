#pragma once
// For the tests of moves, linking, snapping and the drop: the option
// "canAnchor" for one test, the closed links of a grid as text, and a board
// side that also records the drop's calls and hands out the dragged group
// as the sprite's.
//
//   dropkit::DropSink sink;                    // before the grid
//   piecestest::Grid grid(2, 2);
//   sink.Hold(grid, {1});                      // piece 1 is dragged
//   QCOMPARE(dropkit::LinkText(grid), QString("0-1"));

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <initializer_list>
#include <memory>

#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

namespace dropkit {

// "canAnchor" as the test sets it, back to its default afterwards.
class CanAnchorScope {
 public:
  explicit CanAnchorScope(bool on) { Set(on); }
  ~CanAnchorScope() { Set(true); }
  CanAnchorScope(const CanAnchorScope&) = delete;
  CanAnchorScope& operator=(const CanAnchorScope&) = delete;

 private:
  static void Set(bool on) { kwtest::Shared()->User().canAnchor.SetValue(Value(on ? 1 : 0)); }
};

// Every closed link once, as "a-b" with a < b, by a; a link closed on one
// side only shows as "a>b".
inline QString LinkText(const piecestest::Grid& grid) {
  QStringList links;
  for (int a = 0; a < grid.Count(); ++a) {
    const Piece* piece = grid.Piece(a);
    for (int i = 0; i < piece->CountNeighbours(); ++i) {
      const int b = piece->GetNeighbour(i);
      if (!piece->IsLinked(i)) continue;
      const Piece* other = grid.Piece(b);
      const bool mutual = other->IsLinked(other->IndexOfNeighbour(piece));
      if (!mutual)
        links << QString("%1>%2").arg(a).arg(b);
      else if (a < b)
        links << QString("%1-%2").arg(a).arg(b);
    }
  }
  return links.join(' ');
}

// Moves the piece by the offset from its cell.
inline void Shift(piecestest::Grid& grid, int index, int dx, int dy) {
  Piece* piece = grid.Piece(index);
  piece->rect.SetPos(piece->cellRect.x + dx, piece->cellRect.y + dy);
}

class DropSink : public boardtest::BoardSink {
 public:
  // The grid's puzzle becomes current (its destructor makes it no longer
  // so) and holds the pieces as its sprite's group, the first of them the
  // piece the player held.
  void Hold(piecestest::Grid& grid, std::initializer_list<int> dragged) {
    puzzle = &grid.puzzle;
    Puzzle::SetCurrent(puzzle);
    group = std::make_unique<Pieces>(puzzle);
    for (int index : dragged) group->Add(grid.Piece(index));
    puzzle->sprite = FakeSprite();
  }

  bool pieceMenu = false;
  bool loupe = false;
  bool ovationOn = false;

  bool IsPieceMenuOpen() override { return pieceMenu; }
  bool IsLoupeShown() override { return loupe; }
  void RefreshLoupe() override { calls << "RefreshLoupe"; }
  void HighlightPiece(const Piece& piece, const KwParms& parms) override {
    calls << QString("HighlightPiece %1%2").arg(piece.GetIndex()).arg(parms.Has(24) ? " snapped" : "");
  }
  Pieces* SpriteGroup(KwSprite& sprite) override { return &sprite == FakeSprite() ? group.get() : nullptr; }
  void EndSprite(KwSprite&) override { calls << "EndSprite"; }
  void FinishDrop(WinId window) override { calls << QString("FinishDrop %1").arg(window.Value()); }
  void UpdateGraphicMenus() override { calls << "UpdateGraphicMenus"; }
  void TakeIntoTray(::Tray& tray, const Rect& rect) override {
    calls << QString("TakeIntoTray %1 %2").arg(tray.number).arg(boardtest::RectText(rect));
  }
  bool IsSoundOn(int slot) override { return slot == 8 && ovationOn; }
  void CutFirstAnimation(int ms) override { calls << QString("CutFirstAnimation %1").arg(ms); }
  void RepaintSolutionFrame() override { calls << "RepaintSolutionFrame"; }

  std::unique_ptr<Pieces> group;
  Puzzle* puzzle = nullptr;
};

}  // namespace dropkit

#pragma once
// The flights' and piece animators' tests: a grid puzzle of solid pieces
// laid on the board where the test puts them, made the current puzzle; two
// fake screens side by side with a board window on each that the animators
// may draw into; an animator list of the test's own; the injected clock.
//
//   flighttest::Scene scene;                 // 2 x 3 pieces of 40 x 30
//   scene.Place(0, Point(100, 100));
//   auto* move = new AniMovePieces;

#include <QtCore/QVector>
#include <memory>

#include "board/animation/Animator.h"
#include "board/input/Sprite.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace flighttest {

// A board window that the animators draw into (every board window answers
// their drawing as itself).
using DrawnBoard = boardtest::Board;

using spritetest::AlphaAt;
using spritetest::SolidPicture;

// A transparent picture of the size that the drawing goes into.
inline std::unique_ptr<Image> Canvas(int width, int height) {
  auto canvas = std::make_unique<Image>(ImgGeometry(width, height, 4));
  canvas->Clear();
  return canvas;
}

struct Scene {
  explicit Scene(int rows = 2, int cols = 3, int cellWidth = 40, int cellHeight = 30)
      : screens(QVector<Rect>{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600)}, 0.25f),
        puzzle(rows, cols, cellWidth, cellHeight) {
    desktest::Shared()->Refresh();
    main.reset(new DrawnBoard(Rect(0, 0, 800, 600), WinId(WinId::kMainBoard), nullptr, WPrms()));
    mirror.reset(new DrawnBoard(Rect(800, 0, 800, 600), WinId::MirrorBoard(1), nullptr, WPrms()));
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->homeRect = piece->cellRect;
      piece->rect = piece->cellRect;
      piece->cutImage = SolidPicture(cellWidth, cellHeight, Color(200, 40 * i % 255, 30, 255));
      piece->dispImage = SolidPicture(cellWidth, cellHeight, Color(200, 40 * i % 255, 30, 255));
      piece->dispOffset = Point();
    }
    priorList = AnimatorList::Current();
    AnimatorList::SetCurrent(&list);
    // The desk keeps a puzzle of its own current; it is given back at the end.
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~Scene() {
    list.DeleteAll();
    AnimatorList::SetCurrent(priorList);
    if (puzzle.sprite) {
      delete puzzle.sprite;
      puzzle.sprite = nullptr;
    }
    Puzzle::SetCurrent(priorPuzzle);
    desktest::Shared()->Refresh();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Piece* P(int index) const { return puzzle.GetPiece(index); }
  void Place(int index, const Point& at, WinId window = WinId(WinId::kMainBoard)) {
    Piece* piece = puzzle.GetPiece(index);
    piece->rect.x = at.x;
    piece->rect.y = at.y;
    piece->window = window;
  }
  // Closes the link between two neighbours on both of them.
  void Link(IdxPiece a, IdxPiece b) {
    Piece* first = P(a);
    Piece* second = P(b);
    first->linkMask = qint16(first->linkMask | (1 << first->IndexOfNeighbour(second)));
    second->linkMask = qint16(second->linkMask | (1 << second->IndexOfNeighbour(first)));
  }
  // Steps the list until it is empty or the time is up, ms at a time.
  void Run(qint64 total, qint64 every = 10) {
    for (qint64 t = 0; t < total && !list.IsEmpty(); t += every) {
      clock.Advance(every);
      StepAnimators(list);
    }
  }

  testclock::ClockScope clock;
  testscreen::ScreenScope screens;
  gridtest::GridPuzzle puzzle;
  std::unique_ptr<DrawnBoard> main;
  std::unique_ptr<DrawnBoard> mirror;
  AnimatorList list;
  AnimatorList* priorList = nullptr;
  Puzzle* priorPuzzle = nullptr;
};

}  // namespace flighttest

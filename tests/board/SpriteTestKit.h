#pragma once
// The dragged group's tests: a grid puzzle whose pieces carry solid pictures
// of their own colours at places the test gives, made the current puzzle;
// two fake screens side by side with a board window on each; a pointer the
// test moves; the injected clock.
//
//   spritetest::Scene scene;                 // 2 x 2 pieces of 40 x 30
//   scene.Place(0, Point(100, 100));
//   KwSprite sprite(scene.main.get(), scene.Set({0}), Degree(0), false, false);

#include <QtCore/QVector>
#include <memory>

#include "board/animation/AnimationDriver.h"
#include "board/input/Sprite.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace spritetest {

// The pointer the sprite reads, moved by the tests.
inline Point& Pointer() {
  static Point at;
  return at;
}
inline Point ReadPointer() { return Pointer(); }

inline Image* SolidPicture(int width, int height, const Color& colour) {
  auto* picture = new Image(ImgGeometry(width, height, 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->SetPixel(x, y, colour);
  // SetPixel keeps alpha as the picture had it: opaque on purpose.
  const int alpha = picture->ChannelOffset(Channel::Alpha);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->PixelAt(x, y)[alpha] = colour.Alpha();
  return picture;
}

inline int AlphaAt(const Image& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return -1;
  return picture.PixelAt(x, y)[picture.ChannelOffset(Channel::Alpha)];
}

// Colours of the pieces by index.
inline Color PieceColour(int index) {
  static const Color colours[] = {Color(220, 30, 30, 255), Color(30, 200, 40, 255), Color(40, 60, 230, 255),
                                  Color(230, 200, 20, 255)};
  return colours[index % 4];
}

struct Scene {
  explicit Scene(int rows = 2, int cols = 2, int cellWidth = 40, int cellHeight = 30)
      : screens(QVector<Rect>{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600)}, 0.25f),
        puzzle(rows, cols, cellWidth, cellHeight) {
    desktest::Shared()->Refresh();
    priorPointer = KwAppDesk::pointerPos;
    KwAppDesk::pointerPos = ReadPointer;
    Pointer() = Point();
    main.reset(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 800, 600)));
    mirror.reset(boardtest::MakeBoard(WinId::MirrorBoard(1), Rect(800, 0, 800, 600)));
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->rect = Rect(0, 0, cellWidth, cellHeight);
      piece->cutImage = SolidPicture(cellWidth, cellHeight, PieceColour(i));
      piece->dispImage = SolidPicture(cellWidth, cellHeight, PieceColour(i));
      piece->dispOffset = Point();
    }
    // The desk keeps a puzzle of its own current; it is given back at the end.
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~Scene() {
    // Animation groups read the scene's clock: they end and leave the
    // driver while it still exists, so that no later test steps them.
    if (AnimationDriver* driver = AnimationDriver::Get(false)) {
      driver->FinishAll(nullptr);
      driver->StepAll(true);
    }
    trays.clear();
    if (puzzle.sprite) {
      delete puzzle.sprite;
      puzzle.sprite = nullptr;
    }
    Puzzle::SetCurrent(priorPuzzle);
    KwAppDesk::pointerPos = priorPointer;
    Sprite::shadowSizeOverride = 0;
    desktest::Shared()->Refresh();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Place(int index, const Point& at, WinId window = WinId(WinId::kMainBoard)) {
    Piece* piece = puzzle.GetPiece(index);
    piece->rect.x = at.x;
    piece->rect.y = at.y;
    piece->window = window;
  }
  // A new set of the pieces, in the order given.
  Pieces* Set(const QVector<int>& indices) {
    auto* set = new Pieces(&puzzle);
    for (int i : indices) set->Add(puzzle.GetPiece(i));
    return set;
  }
  // A tray with its window at the place on the screen.
  boardtest::TrayWindow* AddTray(int number, const Rect& onScreen) {
    auto* tray = new Tray(number);
    desktest::Shared()->Windows().trays.Add(tray);
    auto* window = new boardtest::TrayWindow(onScreen, *tray, nullptr, WPrms());
    trays.push_back(std::unique_ptr<boardtest::TrayWindow>(window));
    return window;
  }

  testclock::ClockScope clock;
  testscreen::ScreenScope screens;
  gridtest::GridPuzzle puzzle;
  std::unique_ptr<boardtest::Board> main;
  std::unique_ptr<boardtest::Board> mirror;
  std::vector<std::unique_ptr<boardtest::TrayWindow>> trays;
  Point (*priorPointer)() = nullptr;
  Puzzle* priorPuzzle = nullptr;
};

}  // namespace spritetest

// Where the board windows are and what lies in them: lookups by WinId, the
// solution frame, the obstacles of a window for pieces sent into it, the
// sending itself, activation and the hand-over of the pointer.

#include <QtWidgets/QApplication>

#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/AppSeams.h"
#include "app/graphics/DeskWindows.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "board/desk/GroupSender.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniScore.h"
#include "board/windows/OccupancyGrid.h"
#include "image/Image.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Falls back to a factor of 1 while there is no application object, so sizes computed from it stay
// usable.
float HiResFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// Takes a pointer to member, so one helper reads whichever flag the caller names. Without current
// options the answer is false, the same as for an option that is switched off.
bool OptionOn(Option UserOptions::*option) {
  UserOptions* options = UserOptions::Current();
  return options && (options->*option).GetBool();
}

// The picture the pieces are cut from, as large as it shows on the board.
const Image* PlayedPicture(const Puzzle* puzzle) {
  if (!puzzle) return nullptr;
  // The working picture wins over the puzzle's own one. The puzzle keeps ownership, so callers use
  // the pointer at once and do not delete it.
  if (puzzle->workingPicture) return puzzle->workingPicture.get();
  return puzzle->Picture();
}

Rect LocalRectOf(const QWidget& widget) { return Rect(0, 0, widget.width(), widget.height()); }

// The frame rectangle of a top-level window on the screen, in the
// coordinates of the board window.
Rect FrameIn(const QWidget& window, const QWidget& board) {
  Rect frame(window.frameGeometry());
  // Qt gives the geometry of a child widget relative to its parent, so its corner is first taken
  // to the screen. A top-level window is already in screen coordinates, and both then go through
  // the same mapping into the board.
  if (window.parentWidget() && !window.isWindow())
    frame.MoveTo(Point(window.parentWidget()->mapToGlobal(window.pos())));
  frame.MoveTo(Point(board.mapFromGlobal(QPoint(frame.x, frame.y))));
  return frame;
}

// The piece that the last send moved and where it then lay, so that a
// repeated command on it does nothing until it moved again.
struct LastSent {
  // Starts at -1, which is no index of a piece, so the first send is not mistaken for a repeat.
  IdxPiece index = -1;
  PosInWin position;
};
// Shared by all puzzle windows. SendToWindow writes it only for a single piece; sending a
// selection leaves it as it was.
LastSent lastSent;

}  // namespace

// SendToWindow calls through this pointer, so the sender can be exchanged. finishFirst is true
// only when the piece was looked up under the pointer.
void (*WPuz::moveToWindow)(Pieces& set, WinId target, bool finishFirst) = GroupSender::MoveToWindow;

// ---- Lookups

WPuz* PuzWindowOf(WinId id) { return dynamic_cast<WPuz*>(id.GetWindow()); }

// Without a rectangle the whole window counts. Inside one window the local coordinates compare
// directly.
bool OverlapsRect(const WPuz& window, const Piece& piece, const Rect* rect) {
  const WinId id = window.GetWinId();
  const Rect area = rect ? *rect : LocalRectOf(window);
  if (piece.window == id) return piece.rect.Intersects(area);
  // A tray has no overlap with pieces of another window, even where the two cover each other on
  // the screen.
  if (piece.window.IsTray() || id.IsTray()) return false;
  // The two windows have different origins, so both rectangles are compared in screen coordinates.
  return piece.window.RectToScreen(piece.rect).Intersects(id.RectToScreen(area));
}

// ---- The solution frame

Rect WPuz::ComputeFrameRect(bool keepAtCorner) const {
  const Puzzle* puzzle = Puzzle::Current();
  const Image* picture = PlayedPicture(puzzle);
  // A null rectangle stands for no frame; MarkObstacles tests for it.
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return Rect();
  // The border is the sum of both sides. At factor 1 it is 4, so an 800 by 600 picture gets a
  // frame of 804 by 604; at factor 1.5 it is 6.
  const float border = 2.0f * 2.0f * HiResFactor();
  const int w = int(float(picture->Width()) + border);
  const int h = int(float(picture->Height()) + border);
  KwApp* app = KwApp::Get();
  const bool centred =
      OptionOn(&UserOptions::solutionFrameCentered) || (app && app->IsGiftPlayer());
  // In a board 1000 wide a frame of 804 starts at 98 when centred and at 195 in the right corner.
  // Nothing clamps it: in a board 700 wide the centred frame starts at -52.
  if (centred && !keepAtCorner) return Rect((width() - w) / 2, (height() - h) / 2, w, h);
  return Rect(width() - 1 - w, 0, w, h);
}

void WPuz::SetFrameRect(const Rect& rect) {
  // The old place has to be invalidated before the assignment overwrites it. The anchored pieces
  // are placed only once the member holds the new frame.
  InvalidateRect(solutionFrame);
  solutionFrame = rect;
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->PlaceAnchoredPieces(false);
  InvalidateRect(solutionFrame);
}

// Unites only the pieces lying in this window; if there are none, the result stays an empty
// rectangle.
Rect WPuz::PiecesBounds() const {
  const Puzzle* puzzle = Puzzle::Current();
  Rect bounds;
  if (!puzzle) return bounds;
  for (int i = 0; i < puzzle->CountPieces(); ++i)
    if (const Piece* piece = puzzle->GetPiece(i); piece && piece->window == winId)
      bounds.Unite(piece->rect);
  return bounds;
}

bool WPuz::IsMinimized() const {
  // The state of a tray is kept in its Tray object, not in the widget; Qt is asked only for other
  // windows or when the id yields no tray.
  if (winId.IsTray())
    if (const Tray* tray = winId.GetTray()) return tray->IsMinimized();
  return isMinimized();
}

// Answers for the current board, whichever window it is called on.
RectF WPuz::FrameRectF(bool shifted) {
  const WPuz* board = PuzWindowOf(WinId::kCurrentBoard);
  if (!board) return RectF();
  RectF frame(board->solutionFrame);
  if (shifted) {
    // The shift is cut to whole pixels: at factor 1.25 it is 2, not 2.5.
    const float by = float(int(2.0f * HiResFactor()));
    frame.MoveTo(frame.x + by, frame.y + by);
  }
  return frame;
}

// ---- Obstacles

void WPuz::MarkObstacles(OccupancyGrid& grid, const ObstacleFlags& flags,
                         std::vector<Rect>* marked) const {
  // Every obstacle goes through here, so the optional list holds the same rectangles as the grid.
  auto mark = [&](const Rect& rect) {
    grid.MarkRect(rect);
    if (marked) marked->push_back(rect);
  };
  const Puzzle* puzzle = Puzzle::Current();
  // In a tray only the mini image and the selection rectangle can be obstacles.
  if (!winId.IsTray()) {
    if (flags.frame && !solutionFrame.IsNull()) {
      Rect frame = solutionFrame;
      const Image* picture = PlayedPicture(puzzle);
      if (flags.growFrame && Puzzle::IsPlaying(puzzle) && picture) {
        // One piece is estimated as picture size by columns and rows, with at least 1 each to
        // avoid dividing by zero. A 1000 by 700 picture in 10 by 7 pieces gives 100 by 100, so
        // Inflate gets 200 and 200.
        const int cols = qMax(1, puzzle->GetCols(-1));
        const int rows = qMax(1, puzzle->GetRows(-1));
        const int pieceW = int(float(picture->Width()) / float(cols));
        const int pieceH = int(float(picture->Height()) / float(rows));
        frame.Inflate(2 * pieceW, 2 * pieceH, Rect::kInflateCentre);
      }
      mark(frame);
    }
    if (puzzle)
      if (auto* score = dynamic_cast<WMiniScore*>(puzzle->score.MiniScore());
          score && score->isVisible())
        if (const WPuz* board = PuzWindowOf(WinId::kCurrentBoard)) mark(FrameIn(*score, *board));
    if (const DeskWindows* desk = DeskWindows::Current()) {
      const bool hideEmpty = OptionOn(&UserOptions::hideEmptyTrays);
      for (int i = 0; i < desk->trays.Count(); ++i) {
        const Tray* tray = desk->trays.At(i);
        const QWidget* window = tray ? tray->GetWindow() : nullptr;
        if (!window) continue;
        // A minimized tray is left out only if it is empty and empty trays are hidden; an open one
        // counts only if the flags ask for open trays.
        if (tray->IsMinimized() ? hideEmpty && tray->count == 0 : !flags.openTrays) continue;
        mark(FrameIn(*window, *this));
      }
    }
  }
  if (flags.miniImage)
    if (const Rect mini = GetMiniImageRect(); !mini.IsNull()) mark(mini);
  if (flags.selection && trackRect) mark(*trackRect);
}

// ---- Sending pieces into another window

void WPuz::SendToWindow(WinId target, Piece* piece) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  if (puzzle->sprite) {
    // The carried group lands first, so that it is sent from where it lies.
    Application* app = Application::Get();
    // Posted events are dispatched on both sides of the Qt events, so that what those post in turn
    // is also done before positions are read below.
    puzzle->PostDrop();
    DispatchPosted(app);
    QCoreApplication::processEvents();
    DispatchPosted(app);
  }
  // A piece that is passed in wins over an open selection rectangle. With neither, the piece under
  // the pointer is taken, unless it is selected.
  if (piece || !trackRect) {
    const bool underPointer = !piece;
    if (underPointer) {
      PosInWin pointer(KwAppDesk::pointerPos(), WinId::kScreen);
      pointer.ConvertTo(winId);
      piece = puzzle->PieceUnder(pointer, false);
      if (!piece || piece->HasFlag(Piece::kSelected)) return;
    }
    const PosInWin at = piece->GetPosInWin();
    // Index, window and point must all match for the command to be ignored. A nailed or anchored
    // piece is refused after this test and is not recorded.
    if (piece->index == lastSent.index && at.id == lastSent.position.id &&
        at.point == lastSent.position.point)
      return;
    if (piece->IsNailed() || piece->IsAnchored()) return;
    lastSent.index = piece->index;
    lastSent.position = at;
    Pieces group(puzzle, piece);
    moveToWindow(group, target, underPointer);
    return;
  }
  // Flags are cleared while collecting; anchored pieces stay behind with theirs. The set is sent
  // on even if it turns out empty.
  Pieces selection(puzzle);
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* member = puzzle->GetPiece(i);
    if (!member || !member->HasFlag(Piece::kSelected) || member->IsAnchored()) continue;
    member->SetFlag(Piece::kSelected, false);
    selection.Add(member);
  }
  moveToWindow(selection, target, false);
  EndTrackRect();
}

// ---- Activation

void WPuz::Activate() {
  // The tray takes place 0 in the desk's order before Qt activates its window.
  if (winId.IsTray())
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->MoveTrayInOrder(winId.Value(), 0);
  activateWindow();
}

// Pass null when no window has to give up the mouse, as Pick does.
void WPuz::SwitchActive(WPuz* previous) {
  if (previous) {
    previous->releaseMouse();
    previous->UpdateCursor(0, false);
  }
  Activate();
  UpdateCursor(0, false);
}

// ---- What the window ids ask of the boards

namespace {
// Handed to AppSeams by the comma expression below, which assigns the function during static
// initialisation and yields true. Without a current board it answers an empty rectangle.
Rect CurrentFrameRect() {
  const WPuz* board = PuzWindowOf(WinId::kCurrentBoard);
  return board ? board->solutionFrame : Rect();
}
// The pointer starts out null, constant-initialised before any code runs.
const bool frameHookInstalled = (AppSeams::currentFrameRect = CurrentFrameRect, true);
}  // namespace

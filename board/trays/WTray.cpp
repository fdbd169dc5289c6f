// The tray window: its commands, clicks, the system's minimise, moves and
// resizes, the drawing of a minimised tray's square, the window's minimum
// size, its fitting to its pieces and the emptying of its pieces onto the
// board (the board window's side of these is here too: they share the
// tray's geometry).

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "app/graphics/Bkg.h"
#include "board/desk/KwAppDesk.h"
#include "board/trays/Tray.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Only the address counts: ClassTag returns it as the mark of this class, and the value is never
// read.
int WTrayMarker = 0;

}  // namespace

namespace {

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

bool IsEmpty(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

// The pieces lying in the window, each group once: act gets the piece and
// whether it is the first of its group met in this pass.
template <class F>
void ForPiecesOf(WinId window, Puzzle& puzzle, F&& act) {
  // Visiting a group once matters to callers that move it: a second visit would shift the whole
  // group by the offset again.
  PendProcPieces marks(&puzzle);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    if (!piece || piece->GetWindow() != window || marks.IsVisited(i)) continue;
    Pieces group(&puzzle, piece, &marks);
    marks.SetVisited(i);
    act(*piece, group);
  }
}

// Moves the piece by the offset and its group around it.
void MoveGroupBy(Piece& piece, Pieces& group, const Point& by, bool quiet) {
  PosInWin to = piece.GetPosInWin();
  to.point = Point(to.point.x + by.x, to.point.y + by.y);
  // Only this piece gets the offset; the rest of its group is then arranged around its new place,
  // which a single piece does not need.
  piece.MoveTo(to, quiet);
  if (group.Count() > 1) piece.ArrangePosConnecteds(&group);
}

}  // namespace

// ---- Event

long WTray::Event(Evn& event) {
  // taken means that the tray window has dealt with the event. Whatever is not taken, or is marked
  // to pass to the base, goes on to WPuz::Event with its handled state cleared.
  bool taken = false;
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    // A command the application refuses ends here; it is not offered to the base class either.
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) {
      event.SetHandled(false);
      return 0;
    }
    // CmdPiecesToBoard and CmdCloseRequest only post the change of state that may follow them, so
    // the window outlives them and they can use the common ending below.
    const int id = int(command.cmd.Value());
    taken = OnCommand(command);
    // A state change has replaced this window: nothing of it may be touched
    // (the event is the queue's, not the window's).
    if (taken && id != CmdPiecesToBoard && id != CmdCloseRequest) {
      event.SetHandled();
      return 1;
    }
  } else if (event.kind == EvnCreated::evnKind) {
    if (tray.IsOpen()) lastGeometry = ScreenRect();
    taken = true;
  } else if (event.kind == EvnMou::evnKind) {
    taken = OnMouse(static_cast<EvnMou&>(event));
  } else if (event.kind == EvnShow::evnKind) {
    // A system minimise becomes a tray minimise of the tray's own kind.
    if (!static_cast<EvnShow&>(event).shown && isMinimized() && !(tray.flags & Tray::kRebuilding))
      PostCommand(this, IdNum(CmdMinimizeUnlessMinimized), tray.number);
    taken = true;
  } else if (event.kind == CmdPaint::evnKind) {
    WPuz::Event(event);
    event.SetHandled();
    return 1;
  } else if (event.kind == EvnTimer::evnKind) {
    // The timer ends itself at the first tick that finds the left button up.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
      killTimer(static_cast<EvnTimer&>(event).timerId);
    taken = true;
  } else if (event.kind == EvnMove::evnKind) {
    if (!tray.IsMinimized()) lastGeometry = ScreenRect();
    taken = true;
  } else if (event.kind == EvnSize::evnKind) {
    auto& size = static_cast<EvnSize&>(event);
    OnSize(size.size, size.oldSize);
    taken = true;
  } else if (EvnSetVar::Answer(event)) {
    taken = true;
  }
  if (taken && !event.IsPassToBase()) {
    event.SetHandled();
    return 1;
  }
  event.SetHandled(false);
  return WPuz::Event(event);
}

bool WTray::OnCommand(EvnCommand& command) {
  const int id = int(command.cmd.Value());
  switch (id) {
    case CmdMinimizeUnlessMinimized:
    case CmdToggleHideEmpty:
    case CmdOpen:
    case CmdMinimizeTray:
    case CmdToggleOpen:
    case CmdToggleMaximized:
      // The state changes rebuild this window: they run from the queue,
      // never inside the event that asked for them.
      if (!command.WasPosted()) {
        // The same command returns from the queue with WasPosted true and then reaches the second
        // switch. CmdMinimize is not in this list, so its senders have to post it, as
        // CmdCloseRequest does.
        PostCommand(this, command.cmd, command.param);
        return true;
      }
      break;
    default:
      break;
  }
  KwAppDesk* desk = KwAppDesk::Get();
  switch (id) {
    case CmdMinimize:
    case CmdMinimizeTray:
      tray.Minimize(false);
      return true;
    case CmdCloseRequest:
      // A close request minimises the tray instead of ending its window, and the minimise waits in
      // the queue until the request has been handled.
      PostCommand(this, IdNum(CmdMinimize), 0);
      command.SetStopped();
      if (desk)
        if (WPuz* board = desk->MainBoard()) board->Activate();
      return true;
    case CmdMinimizeUnlessMinimized:
      if (!tray.IsMinimized()) tray.Minimize(false);
      return true;
    case CmdToggleHideEmpty:
      if (UserOptions* options = UserOptions::Current())
        options->hideEmptyTrays.SetValue(Value(!options->hideEmptyTrays.GetBool()));
      // PlaceTrays reads the option, so the option has to be changed first.
      if (desk) desk->PlaceTrays();
      return true;
    case CmdOpen:
      tray.Open();
      return true;
    case CmdToggleOpen:
      if (tray.IsMinimized())
        tray.Open();
      else
        tray.Minimize(false);
      return true;
    case CmdPiecesToBoard:
      MovePiecesToBoard(false);
      return true;
    case CmdToggleMaximized:
      if (tray.IsMaximized())
        tray.Open();
      else
        tray.Maximize();
      return true;
    default:
      return false;
  }
}

bool WTray::OnMouse(EvnMou& mou) {
  KwAppDesk* desk = KwAppDesk::Get();
  const int action = mou.action;
  // Moves and wheel turns leave the tray order alone; other mouse actions bring this tray to the
  // front, which decides what IsCoveredByMaximized answers.
  if (action != UsrMouMove && action != UsrMouWheel && desk) desk->MoveTrayInOrder(tray.number, 0);
  const bool dragging = desk && desk->IsDragging();
  // Asked only where the answer matters; without a desk no piece counts as hit.
  auto pieceUnderPointer = [&] {
    return desk && desk->PieceAtPoint(PosInWin(mou.pos, GetWinId())) >= 0;
  };
  if (!dragging && mou.IsDoubleClick(0)) {
    // A square toggles wherever it is double-clicked, an expanded tray only beside its pieces. A
    // double click on a piece is left to the base class.
    if (tray.IsMinimized() || !pieceUnderPointer()) {
      PostCommand(this, IdNum(CmdToggleOpen), tray.number);
      return true;
    }
    return false;
  }
  switch (action) {
    case UsrMouPress:
      if (mou.code != 0) return false;
      // The press is taken so that the base class does not treat it as a press among pieces; the
      // square opens on a double click.
      if (tray.IsMinimized()) return true;
      // The comparison is exact, so Control together with another modifier in the mask does not
      // start a window drag.
      if ((mou.modifiers & ModifierMask) == Qt::ControlModifier && !tray.IsMaximized()) {
        setFocus();
        // Control and a press beside the pieces moves the window itself.
        if (!pieceUnderPointer()) {
          if (Application* app = Application::Get()) app->StartWindowDrag(this, mou.pos);
          return true;
        }
      }
      return false;
    case UsrMouMove:
      if (tray.IsMinimized())
        if (Application* app = Application::Get()) {
          HoverParms hover;
          hover.target = this;
          hover.control = this;
          hover.pos = PointF(float(mou.pos.x), float(mou.pos.y));
          hover.area = Rect(0, 0, width(), height());
          hover.id = IdNum(TxtTrayTip);
          hover.item = tray.number;
          app->UpdateHover(hover);
        }
      return false;
    case UsrMouNcPress:
      if (!(flags & kEdgeResize) && !tray.IsMaximized()) {
        const int x = mou.pos.x, y = mou.pos.y;
        // Only the left and top edges count, since moving them moves the content's origin. A press
        // at (2, 100) gives edgeFlags 1, one at (200, -5) gives 2 and one at (2, -5) gives 3. Over
        // the buttons k drops back to 0 and no resize begins.
        int k = (x <= 3 || y <= 3) ? 1 : 0;
        // The title bar's buttons at its right end are no edge.
        if (y < 0 &&
            x > frameGeometry().width() - 1.5 * style()->pixelMetric(QStyle::PM_TitleBarHeight))
          --k;
        if (k != 0) {
          edgeFlags = (x <= 3 ? 1 : 0) + (y <= 3 ? 2 : 0);
          BeginEdgeResize();
        }
      }
      return false;
    case UsrMouNcRelease:
      // Ends the resize of whichever window the desk has recorded, which need not be this one.
      EndDeskEdgeResize();
      return false;
    case UsrMouNcDoubleClick:
      PostCommand(this, IdNum(CmdToggleMaximized), 0);
      return false;
    default:
      return false;
  }
}

void WTray::OnSize(const Size& size, const Size& oldSize) {
  (void)size;
  // isMinimized is the system's state of the window, while tray.IsMinimized means the small square
  // on the board. Neither may reach lastGeometry or the scrolling below.
  if (isMinimized()) {
    setWindowState(windowState() | Qt::WindowMinimized);
    return;
  }
  if (tray.IsMaximized() || tray.IsMinimized()) return;
  // A drag that was not announced by UsrMouNcPress is recognised from the geometry. This call may
  // set kEdgeResize, so the flag is tested again afterwards.
  if (!(flags & kEdgeResize)) DetectEdgeResize();
  if (flags & kEdgeResize)
    ScrollForEdgeResize(Size(oldSize.x - size.x, oldSize.y - size.y));
  else
    lastGeometry = ScreenRect();
}

// ---- Title, square, hiding

void WTray::UpdateTitle(const String& extra) {
  // Trays are numbered from 0 inside and from 1 in the title; a name takes the number's place.
  String title = tray.name.isEmpty() ? Tr(IdNum(TxtTray)) + " " + String::FromInt(tray.number + 1)
                                     : Tr(IdNum(TxtTray)) + ": " + tray.name;
  title += " (" + String::FromInt(tray.count) + " " + Tr(IdNum(TxtPieces)) + ")" + extra;
  setWindowTitle(title);
}

String WTray::DrawPieces(Painter& painter, const Rect& area, const Point& offset) {
  if (!tray.IsMinimized()) {
    WPuz::DrawPieces(painter, area, offset);
    return String();
  }
  const Rect r(offset.x, offset.y, width(), height());
  const Bkg* bkg = Bkg::OfWin(GetWinId());
  QColor fill = bkg ? QColor(Color::Mix(bkg->color1, bkg->color2, 0.5f)) : QColor(128, 128, 128);
  // hsvHueF gives -1 for a grey, so it is raised to 0. The brightness is held between 0.3 and 0.7,
  // which keeps the outline distinct: 0.3 becomes 0.45, and 0.7 becomes 1.05, cut to 1.
  fill = QColor::fromHsvF(qMax(0.0, fill.hsvHueF()), fill.hsvSaturationF(),
                          qBound(0.3, fill.valueF(), 0.7), 1.0);
  const QColor outline = QColor::fromHsvF(qMax(0.0, fill.hsvHueF()), fill.hsvSaturationF(),
                                          qMin(1.0, fill.valueF() * 1.5));
  const QPen outlinePen = MakePen(Color(outline), int(Qt::SquareCap), int(Qt::BevelJoin), 1.0f);
  const QBrush brush(fill);
  painter.DrawRect(RectF(r), &outlinePen, &brush);
  const Color fillColor(fill);
  // The bevel is what tells a tray with pieces from an empty one.
  if (!tray.IsEmpty()) painter.DrawBevel(r, 5, 0, &fillColor, nullptr);
  // Half fill colour, half black.
  const QColor text(fill.red() / 2, fill.green() / 2, fill.blue() / 2);
  painter.SetPen(MakePen(Color(text), int(Qt::SquareCap), int(Qt::BevelJoin), 0.8f));
  if (tray.name.isEmpty()) {
    QFont font("Helvetica");
    // A font's pixel size has to be above zero, whatever the factor; 1.5 gives 28.
    font.setPixelSize(qMax(1, int(19 * Factor())));
    font.setWeight(75);
    painter.SetFont(font);
    painter.Qp()->drawText(r.Translated(0, 1).ToQRect(), 0x84, QString::number(tray.number + 1));
  } else {
    Application* app = Application::Get();
    if (app && app->MessageFont()) painter.SetFont(*app->MessageFont());
    painter.Qp()->drawText(r.ToQRect(), 0x3004, tray.name);
  }
  return String();
}

void WTray::HideForMaximized(bool hide) {
  if (hide) {
    this->hide();
    // The mark belongs to this window and not to the tray, so a window rebuilt in the meantime
    // starts without it.
    flags |= kHiddenForMaximized;
  } else if (flags & kHiddenForMaximized) {
    show();
  }
}

// ---- Edge resizing

void WPuz::BeginEdgeResize() {
  // The desk remembers the window so that EndDeskEdgeResize can end the resize from another one. A
  // caller whose resize should scroll the pieces sets edgeFlags itself.
  flags |= kEdgeResize;
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->edgeResizeWindow = this;
  InvalidateRect(Rect());
}

void WPuz::EndEdgeResize() {
  // The desk's entry is cleared only if it still names this window, so ending one resize cannot
  // drop another's.
  if (KwAppDesk* desk = KwAppDesk::Get(); desk && desk->edgeResizeWindow == this)
    desk->edgeResizeWindow = nullptr;
  flags &= quint16(~kEdgeResize);
  UpdateMinSizeBySide(false);
  repaint();
  UpdateMiniImageCover();
  repaint();
  // Later size changes are compared with the finished geometry, not with the one from before the
  // drag.
  lastGeometry = ScreenRect();
  setFocus();
}

void WPuz::EndDeskEdgeResize() {
  KwAppDesk* desk = KwAppDesk::Get();
  if (desk && desk->edgeResizeWindow) desk->edgeResizeWindow->EndEdgeResize();
}

void WTray::DetectEdgeResize() {
  if (adjusting > 0) return;
  const Rect g = ScreenRect();
  // l refers to lastGeometry itself, so every comparison has to come before the assignment below.
  const Rect& l = lastGeometry;
  const Point p = KwAppDesk::PointerOnScreen();
  int found = 0;
  // A plain move changes only x and a drag of the right edge only the width; a drag of the left
  // edge changes both. Going from x 100, width 300 to x 80, width 320 sets bit 1. A pointer less
  // than 32 pixels below the top adds bit 2, for the corner.
  if (g.x != l.x && g.width != l.width) {
    found |= 1;
    if (p.y < g.y + 32) found |= 2;
  }
  if (g.y != l.y && g.height != l.height) {
    found |= 2;
    if (p.x < g.x + 32) found |= 1;
  }
  lastGeometry = g;
  if (found) {
    edgeFlags = found;
    BeginEdgeResize();
  }
}

void WTray::ScrollForEdgeResize(const Size& change) {
  if (adjusting > 0) return;
  // change is the old size minus the new. If the left edge moves out by 20, change.x is -20 and
  // the pieces move by +20, keeping their place on the screen. With the right edge moving, bit 1
  // is unset and nothing scrolls.
  const Point p((edgeFlags & 1) ? change.x : 0, (edgeFlags & 2) ? change.y : 0);
  if (p.x == 0 && p.y == 0) return;
  if (Puzzle* puzzle = Puzzle::Current())
    ForPiecesOf(GetWinId(), *puzzle, [&](Piece& piece, Pieces& group) {
      MoveGroupBy(piece, group, Point(-p.x, -p.y), true);
    });
  scroll(-p.x, -p.y);
  repaint();
  // The background's pattern stays with the pieces.
  tray.background.texOrigin = Point(tray.background.texOrigin.x - p.x, tray.background.texOrigin.y - p.y);
}

// ---- Minimum size

void WPuz::SetMinSize(QWidget& window, const Size& size) {
  // A negative side leaves that minimum as it is.
  if (size.x >= 0) window.setMinimumWidth(size.x);
  if (size.y >= 0) window.setMinimumHeight(size.y);
}

void WPuz::UpdateMinSize(int sides, bool keepCurrentSize) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->IsPlaying()) {
    SetMinSize(*this, Size(100, 100));
    return;
  }
  if (isMaximized() || IsMinimized()) return;
  piecesRect = PiecesBounds();
  Size q(piecesRect.x + piecesRect.width, piecesRect.y + piecesRect.height);
  if (!IsEmpty(piecesRect)) {
    // When the left edge moves, the pieces keep their distance from the right one, so the window
    // must still reach from their left side to its right edge. At width 400 with pieces from x 150
    // that is 399 - 150 = 249. The height works likewise for the top edge.
    if (sides & 1) q.x = (width() - 1) - piecesRect.x;
    if (sides & 2) q.y = (height() - 1) - piecesRect.y;
  }
  const int cols = qMax(1, puzzle->GetCols(-1)), rows = qMax(1, puzzle->GetRows(-1));
  const Image* picture = puzzle->Picture();
  // The average of a piece's mean width and height: a picture of 1000 by 600 in 10 columns and 10
  // rows gives (100 + 60) / 2 = 80. It is the least height, so that a row of pieces has room.
  const int mean = picture ? (picture->Width() / cols + picture->Height() / rows) / 2 : 0;
  q = Size(qMax(q.x, 100), qMax(q.y, qMax(25, mean)));
  // A minimum above the current size would enlarge the window at once, so here it is capped at
  // that size.
  if (keepCurrentSize || GetWinId() == WinId(WinId::kMainBoard))
    q = Size(qMin(q.x, width()), qMin(q.y, height()));
  SetMinSize(*this, q);
  sideFlags = sides;
}

void WPuz::UpdateMinSizeBySide(bool force) {
  if (IsMinimized() || isMinimized() || isMaximized()) return;
  if (const Tray* tray = GetWinId().GetTray(); tray && tray->IsMaximized()) return;
  const Point at = PosInWin(KwAppDesk::PointerOnScreen(), WinId(WinId::kScreen)).ToWin(GetWinId());
  const int w = width(), h = height();
  // Picks the nearer side on each axis: 1 left or 4 right, plus 2 top or 8 bottom. In a window of
  // 400 by 300 a pointer at (30, 280) gives 1 + 8 = 9. UpdateMinSize acts on bits 1 and 2.
  const int sides = (qAbs(at.x) < qAbs(at.x - w) ? 1 : 4) + (qAbs(at.y) < qAbs(at.y - h) ? 2 : 8);
  if (sides != sideFlags || force) UpdateMinSize(sides, false);
}

// ---- Fitting and emptying

void WTray::RefitOpenTray(WinId window) {
  if (!window.IsTray()) return;
  const Tray* tray = window.GetTray();
  if (!tray || !tray->IsOpen()) return;
  if (auto* view = dynamic_cast<WTray*>(window.GetWindow())) view->UpdateTrayView();
}

void WTray::UpdateTrayView() {
  // Raised for the whole fit, so each way out has to lower it again.
  ++adjusting;
  const Rect b = PiecesBounds();
  const Rect r(0, 0, width(), height());
  if (IsEmpty(b)) {
    --adjusting;
    return;
  }
  Rect n = r;
  bool endResize = false;
  // Pieces may stick out by up to 2 pixels before the window grows.
  if (!RectContains(Rect(r.x - 2, r.y - 2, r.width + 4, r.height + 4), b)) {
    n = r.Union(b);
    const Point origin = ScreenRect().TopLeft();
    Rect target(origin.x + n.x, origin.y + n.y, n.width, n.height);
    if (b.x < 0 || b.y < 0) {
      // Growth to the left or top moves the origin. ScrollForEdgeResize stays idle because
      // adjusting is raised; the pieces are shifted further down instead.
      BeginEdgeResize();
      QApplication::processEvents();
      endResize = true;
    }
    if (System::Get()) {
      const Rect screens = System::Get()->ScreenList().AvailScreenRect(-1);
      if (!IsEmpty(screens)) target.FitInto(screens, true, false);
    }
    QPoint at = target.TopLeft().ToQPoint();
    if (!isWindow() && parentWidget()) at = parentWidget()->mapFromGlobal(at);
    setGeometry(QRect(at, QSize(target.width, target.height)));
    repaint();
  }
  // The origin moved left or up by the growth: pieces shift back so that
  // they keep their place on the screen.
  const Point s(n.x < r.x - 2 ? r.x - n.x : 0, n.y < r.y - 2 ? r.y - n.y : 0);
  if ((s.x != 0 || s.y != 0))
    if (Puzzle* puzzle = Puzzle::Current()) {
      // The size is read again because fitting to the screens can leave the window smaller than
      // asked. A piece that would not lie wholly inside after the shift stays where it is.
      const Rect now(0, 0, width(), height());
      ForPiecesOf(GetWinId(), *puzzle, [&](Piece& piece, Pieces& group) {
        const Rect moved = piece.GetRect().Translated(s.x, s.y);
        if (RectContains(now, moved)) MoveGroupBy(piece, group, s, false);
      });
    }
  if (endResize) EndEdgeResize();
  // Forced, because the window or its pieces may have changed while the pointer's nearest sides
  // have not.
  UpdateMinSizeBySide(true);
  const QRect frame = frameGeometry();
  // A top-level window must not have its title bar above the top of the screen.
  if (isWindow() && frame.y() < 0) move(frame.x(), 0);
  --adjusting;
}

void WPuz::MovePiecesToBoard(bool force) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  const WinId own = GetWinId();
  const WinId board(WinId::kMainBoard);
  puzzle->BeginHistory(PuzHistory::KindTrayOut);
  int leftBehind = 0;
  // Held by value, so that changes to the puzzle's order during the moves do not disturb the loop.
  const ArrayR<IdxPiece> order = puzzle->Order();
  for (int slot = 0; slot < order.Count(); ++slot) {
    Piece* piece = puzzle->GetPiece(order.At(slot));
    if (!piece || piece->GetWindow() != own) continue;
    // Nailed pieces stay unless force is set, and a single one left behind keeps the tray from
    // being toggled at the end.
    if (piece->IsNailed() && !force) {
      ++leftBehind;
      continue;
    }
    // Recorded while the piece still has its old place; the surrounding begin and end calls gather
    // the moves into one history entry.
    puzzle->RecordMove(*piece);
    PosInWin to = piece->GetPosInWin();
    // Out of a tray the point is converted, so the piece keeps its place on the screen; from
    // another window only the id changes. Either place may be out of sight, hence BringIntoView.
    if (own.IsTray())
      to = PosInWin(to.ToWin(board), board);
    else
      to.id = board;
    piece->MoveTo(to, false);
    BoardRoles::Game().BringIntoView(*piece);
  }
  puzzle->EndHistory(PuzHistory::KindTrayOut);
  KwAppDesk* desk = KwAppDesk::Get();
  if (WPuz* main = desk ? desk->MainBoard() : nullptr) {
    main->InvalidateRect(Rect());
    main->UpdateMiniImageCover();
  }
  // A tray that is not minimised goes once nothing was left behind, even if it held no pieces. The
  // toggle is posted because it deletes this window.
  if (const Tray* tray = own.GetTray(); tray && !tray->IsMinimized() && leftBehind == 0)
    PostCommand(this, IdNum(WTray::CmdToggleOpen), tray->number);
}

WTray::WTray(Tray& tray, Object* owner, const WPrms& prms) : WPuz(WinId(tray.number), owner, prms), tray(tray) {
  // The tray can find its window from here on, before BuildWindow stores the pointer itself.
  tray.window = this;
}

const void* WTray::ClassTag() const { return &WTrayMarker; }

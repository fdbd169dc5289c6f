// Help to join a neighbour: the group of a clicked piece carried to where it
// fits the neighbour nearest the click, or, with anchoring on, to its
// solution place; the help is marked on the link and counted in the score.

#include <cmath>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/graphics/DeskWindows.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/TrayWindows.h"

namespace {

enum : int { kNeighbourMs = 500, kHomeMs = 1000, kRestoreWaitMs = 250 };
// Bit 0 of the animation's flag word: the travelling group ends in a drop.
enum : quint32 { kDropAtEnd = 0x1 };

// The developer marker is looked up once per run.
bool LookUpDeveloperMarker() {
  static DeveloperMarker marker;
  if (marker.lookedUp) return marker.present;
  Application* application = Application::Get();
  StdDirParms dirs;
  dirs.neverCreate.Set(true);
  const String documents = DocumentsFolder(dirs);
  if (documents.isEmpty()) {
    marker.lookedUp = true;
    return false;
  }
  return HasDeveloperMarker(marker, documents,
                            DeveloperLockNumber(application ? application->CommonSettings() : nullptr));
}

PointF Rounded(const PointF& p) { return PointF(std::round(p.x), std::round(p.y)); }
Point ToPoint(const PointF& p) { return Point(int(std::lround(p.x)), int(std::lround(p.y))); }

// The vector turned clockwise on the screen by the rotation.
PointF Turned(const PointF& d, int degrees) { return RotateAround(d, PointF(), Degree(degrees, true)); }

Rect OnScreen(const Rect& rect, WinId window) {
  const Point at = PosInWin(rect.TopLeft(), window).ToScreen();
  return Rect(at.x, at.y, rect.width, rect.height);
}

// Hides every shown tray window that is not minimised, is not the window
// itself and covers the screen rectangle; the last one hidden, or none.
Tray* HideTraysOver(const Rect& screenRect, WinId window, bool quiet) {
  DeskWindows* desk = DeskWindows::Current();
  if (!desk) return nullptr;
  Tray* hidden = nullptr;
  for (int i = 0; i < desk->trays.Count(); ++i) {
    Tray* tray = desk->trays.At(i);
    if (!tray || WinId(tray->number) == window || !BoardRoles::Trays().IsTrayShown(*tray) || BoardRoles::Trays().IsTrayMinimised(*tray)) continue;
    if (!BoardRoles::Trays().TrayScreenRect(*tray).Intersects(screenRect)) continue;
    if (!quiet) BoardRoles::Trays().ShowTrayWindow(*tray, false);
    hidden = tray;
  }
  return hidden;
}

// Clears the way to the screen rectangle in the target window: the piece's
// own tray when it covers the way (the click then counts in the target
// window), else the trays over the rectangle.
Tray* ClearTheWay(const Piece& piece, WinId target, const Rect& screenRect, PosInWin& from, bool quiet) {
  Tray* own = piece.GetTray();
  if (own && target != piece.GetWindow() && !BoardRoles::Trays().IsTrayMinimised(*own) &&
      BoardRoles::Trays().TrayScreenRect(*own).Intersects(screenRect)) {
    from.ConvertTo(target);
    if (!quiet) BoardRoles::Trays().ShowTrayWindow(*own, false);
    return own;
  }
  return HideTraysOver(screenRect, target, quiet);
}

// Marks the help on the link at the position of the piece, on both pieces,
// and counts it.
void MarkHelp(Piece& piece, Piece& neighbour, int position) {
  if (position >= 0 && position < Piece::kMaxNeighbours)
    piece.helpLinkMask = qint16(quint16(piece.helpLinkMask) | (1u << position));
  piece.GetOwner()->score.AddHelp(0);
  const int back = neighbour.IndexOfNeighbour(&piece);
  if (back >= 0 && back < Piece::kMaxNeighbours)
    neighbour.helpLinkMask = qint16(quint16(neighbour.helpLinkMask) | (1u << back));
}

bool IsHelpMarked(const Piece& piece, int position) {
  return position >= 0 && position < Piece::kMaxNeighbours && ((quint16(piece.helpLinkMask) >> position) & 1u) != 0;
}

}  // namespace

bool (*Piece::developerMode)() = LookUpDeveloperMarker;

Error Piece::TurnTo(int degrees) {
  const int target = NormalRotation(degrees);
  if (target == rotation) return Error();
  KwParms parms;
  parms.angle = Degree(target, true);
  parms.window = window;
  parms.point = Rounded(rect.CenterF());
  return Rotate(parms);
}

bool Piece::HelpJoinNeighbour(const PosInWin& click, KwParms& parms) {
  const bool query = parms.Has(KwParms::kHelpQuery);
  const bool direct = parms.Has(KwParms::kHelpDirect);
  const bool quiet = parms.Has(KwParms::kHelpQuiet);
  if (owner->IsAnchoringOn() && !IsAnchored() && !direct) return HelpToHome(click, parms);
  if (!owner->CanUseHelps(true)) return false;

  // The neighbour whose place in the picture lies nearest the clicked point.
  const Point c = ToCutPicture(click.ToWin(window) - rect.TopLeft());
  const PointF cut(c);
  Piece* neighbour = nullptr;
  int position = -1;
  double best = 1000000;
  for (int j = 0; j < CountNeighbours(); ++j) {
    Piece* other = owner->GetPiece(GetNeighbour(j));
    if (!other) continue;
    const PointF centre = other->homeRect.CenterF() - PointF(homeRect.TopLeft());
    const double dx = double(centre.x) - cut.x;
    const double dy = double(centre.y) - cut.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {
      best = distance;
      neighbour = other;
      position = j;
    }
  }
  if (!neighbour || IsLinked(position) || !neighbour->IsVisible()) return false;
  if (query) return true;
  Piece& n = *neighbour;

  if (direct && developerMode && developerMode()) {
    InvalidateRect();
    n.InvalidateRect();
    if (n.rotation != rotation) {
      Pieces group(owner, &n);
      for (int i = 0; i < group.Count(); ++i)
        if (Piece* member = group.GetPiece(i)) {
          Error error = member->TurnTo(rotation);
          if (!error.IsOk()) error.Report(String());
        }
    }
    n.ArrangePosConnecteds(nullptr, 0, nullptr);
    SetLink(position, false);
    ArrangePosConnecteds(nullptr, 0, nullptr);
    Pieces group(owner, &n);
    KwParms connect;
    connect.SetPartners(&group);
    group.TryConnectAll(connect);
    ArrangePosConnecteds(nullptr, 0, nullptr);
    group.SnapToHome(KwParms());
    MarkHelp(*this, n, position);
    return true;
  }

  Tray* neighbourTray = n.GetTray();
  if (n.window != window && neighbourTray && BoardRoles::Trays().IsTrayMinimised(*neighbourTray) && !quiet) {
    BoardRoles::Trays().RestoreTray(*neighbourTray);
    BoardRoles::Trays().FocusTray(*neighbourTray);
    BoardRoles::Trays().RepaintTrayNow(*neighbourTray);
    BoardRoles::Repaint().WaitForWindows(kRestoreWaitMs);
  }
  PosInWin from = click;
  Tray* hidden = ClearTheWay(*this, n.window, OnScreen(n.rect, n.window), from, quiet);

  n.MoveInOrder(0);

  // Where this piece's centre belongs beside the neighbour, and where the
  // clicked point ends when the piece is turned to the neighbour's rotation.
  const int turn = NormalRotation(n.rotation - rotation);
  const PointF centre = rect.CenterF();
  const PointF target = n.rect.CenterF() + Turned(homeRect.CenterF() - n.homeRect.CenterF(), n.rotation);
  const PointF p(click.ToWin(window));
  const PointF e = target + Turned(p - centre, turn);
  const PosInWin end(ToPoint(e), n.window);

  if (!quiet) {
    GroupMove move;
    move.piece = this;
    move.from = from;
    move.to = end;
    move.turn = turn;
    move.durationMs = kNeighbourMs;
    move.flags = kDropAtEnd;
    move.neighbour = &n;
    move.hiddenTray = hidden;
    BoardRoles::Animations().StartGroupMove(move);
  }
  if (!IsHelpMarked(*this, position)) MarkHelp(*this, n, position);

  parms.SetHelpNeighbour(&n);
  parms.angle = Degree(turn, true);
  parms.window = end.id;
  parms.point = PointF(end.point);
  parms.offset = e - p;
  return true;
}

bool Piece::HelpToHome(const PosInWin& click, KwParms& parms) {
  if (parms.Has(KwParms::kHelpQuery)) return true;
  if (!owner->CanUseHelps(true)) return false;

  const WinId boardId(WinId::kMainBoard);
  const Point homePos = GetHomePos();
  const Rect home(homePos.x, homePos.y, homeRect.width, homeRect.height);
  PosInWin from = click;
  Tray* hidden = ClearTheWay(*this, boardId, OnScreen(home, boardId), from, false);

  const int turn = NormalRotation(0 - rotation);
  const PointF centre = rect.CenterF();
  const PointF p(click.ToWin(window));
  const PointF e = home.CenterF() + Turned(p - centre, turn);

  GroupMove move;
  move.piece = this;
  move.from = from;
  move.to = PosInWin(ToPoint(e), boardId);
  move.turn = turn;
  move.durationMs = kHomeMs;
  move.flags = kDropAtEnd;
  move.hiddenTray = hidden;
  BoardRoles::Animations().StartGroupMove(move);
  owner->score.AddHelp(0);
  return true;
}

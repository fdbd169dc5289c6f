#include <QtCore/QMap>
#include <cmath>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/win/window/BusyCursor.h"
#include "app/KwImgParms.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/WinId.h"
#include "image/Image.h"
#include "puzzle/cut/PictureRead.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Where a piece lay before the pieces were made again.
struct Remembered {
  PosInWin at;
  bool dropped = false;
};

// The anchors tried, in this order, when the frame follows the desk; the
// first of equally near ones wins.
const int kAnchors[] = {1, 2, 3, 5, 4};

// The new frame keeps its distance to the desk's anchor nearest the old
// frame (the player put the frame there).
Rect FollowDesk(const Rect& oldFrame, const Rect& desk, Rect frame) {
  int best = 999999;
  int anchor = 1;
  Point offset;
  for (int code : kAnchors) {
    const Point was = oldFrame.AnchorPoint(code);
    const Point deskPoint = desk.AnchorPoint(code);
    const int distance = was.Distance(deskPoint);
    if (distance < best) {
      best = distance;
      anchor = code;
      offset = Point(was.x - deskPoint.x, was.y - deskPoint.y);
    }
  }
  const Point deskPoint = desk.AnchorPoint(anchor);
  return frame.PlaceAt(anchor, Point(deskPoint.x + offset.x, deskPoint.y + offset.y));
}

}  // namespace

void Puzzle::Rerender(Puzzle* puzzle, KwImgParms& parms) {
  if (!puzzle || !puzzle->Picture() || !puzzle->workingPicture) return;
  // A factor of 0 would make a scale of 0 and divide by it below; it names
  // no scale, so nothing changes. The same for a factor that is no number.
  if (parms.factor == 0.0f || !std::isfinite(parms.factor)) return;
  Puzzle& p = *puzzle;
  const float oldScale = p.resizeFactor > 0.0f ? p.resizeFactor : 1.0f;
  float newScale = 0.0f;
  if (parms.factor > 0.0f) {
    newScale = parms.factor * oldScale;
  } else {
    newScale = -parms.factor;
    parms.factor = newScale / oldScale;
  }
  const float factor = parms.factor;
  const bool placesItself = parms.PlacesPiecesItself();

  if (p.sprite) p.PostDrop();
  SecoMonsUpdateLock lock(0);
  OPleaseWait wait(500);
  p.state |= StPiecesKept;
  p.random.Seed(quint32(p.seed));

  // Every scale is made from the size at scale 1, so that zooming in and out
  // again never scales an already scaled picture.
  if (p.unscaledSize.x <= 0 || p.unscaledSize.y <= 0)
    p.unscaledSize = Size(int(p.workingPicture->Width() / oldScale + 0.5f),
                          int(p.workingPicture->Height() / oldScale + 0.5f));
  const Size size(int(p.unscaledSize.x * newScale + 0.5f), int(p.unscaledSize.y * newScale + 0.5f));

  QMap<IdxPiece, Remembered> remembered;
  for (IdxPiece i = 0; i < p.CountPieces(); ++i) {
    Piece* piece = p.GetPiece(i);
    remembered.insert(i, Remembered{piece->GetPosInWin(), piece->HasFlag(Piece::kPutDown)});
    piece->InvalidateRect();
  }

  if (size.x > 0 && size.y > 0) {
    // A picture decoded reduced for a smaller board is read again at the
    // resolution the new size needs.
    if (PictureTooReducedFor(p, size)) {
      std::unique_ptr<Image> sharper;
      if (ReadPuzzlePicture(p, [&](const Size&) { return size; }, sharper).Check()) p.picture = std::move(sharper);
    }
    p.MakeWorkingImage(size, &parms).MarkSeen();
  }
  wait.Step(1);
  StepAnimationsIfDue();

  const Rect oldFrame = BoardRoles::Geometry().SolutionFrame();
  const Rect desk = BoardRoles::Geometry().DeskRect();
  Rect frame = BoardRoles::Geometry().NewSolutionFrame();
  if (p.solutionFrameMoved) {
    if (placesItself)
      frame = Rect(oldFrame.x, oldFrame.y, frame.width, frame.height);
    else
      frame = FollowDesk(oldFrame, desk, frame);
  }
  if (desk.width > 0 && desk.height > 0) frame.FitInto(desk, false, false);
  BoardRoles::Geometry().SetSolutionFrame(frame);

  // The pieces are made anew; their saved records bring back places, turns
  // and links.
  ByteArray states;
  for (IdxPiece i = 0; i < p.CountPieces(); ++i) p.GetPiece(i)->WriteState(states, SaveFormatVersion);
  p.BuildPieces(factor).MarkSeen();
  Piece::ReadStates(p, states, 0, SaveFormatVersion).MarkSeen();
  for (auto it = remembered.constBegin(); it != remembered.constEnd(); ++it)
    if (Piece* piece = p.GetPiece(it.key())) piece->SetFlag(Piece::kPutDown, it.value().dropped);

  if (!placesItself) {
    const WinId mainBoard(WinId::kMainBoard);
    for (IdxPiece i = 0; i < p.CountPieces(); ++i) {
      Piece* piece = p.GetPiece(i);
      const Remembered was = remembered.value(i);
      wait.Step(1);
      if (piece->IsAnchored()) {
        piece->MoveTo(PosInWin(piece->GetHomePos(), mainBoard));
      } else if (was.at.id == mainBoard && was.dropped && oldFrame.Contains(was.at.point)) {
        const Point moved(frame.x + int((was.at.point.x - oldFrame.x) * factor),
                          frame.y + int((was.at.point.y - oldFrame.y) * factor));
        piece->MoveTo(PosInWin(moved, mainBoard));
      } else {
        Rect inWindow(was.at.point.x, was.at.point.y, piece->rect.width, piece->rect.height);
        BoardRoles::Geometry().FitRectInView(inWindow, was.at.id);
        piece->MoveTo(PosInWin(inWindow.TopLeft(), was.at.id));
      }
    }
    PendProcPieces done(&p);
    for (IdxPiece i = 0; i < p.CountPieces(); ++i) {
      Piece* piece = p.GetPiece(i);
      if (!done.IsVisited(i) && piece->CountLinks() > 0) piece->ArrangePosConnecteds(nullptr, 0, &done);
    }
  }

  p.state &= ~quint32(StPiecesKept);
  p.resizeFactor = newScale;
  if ((p.state & StLoading) == 0) PostCommand(&p, IdNum(CmdAutoSave), 1, 100);
  if (!placesItself) BoardRoles::Repaint().UpdateMiniImageCover(WinId(WinId::kMainBoard));
  BoardRoles::Repaint().InvalidateMiniImage(WinId(WinId::kMainBoard));
  BoardRoles::Repaint().UpdateMirrorBoards(Rect());
}

void Puzzle::ApplyPictureParms(const KwImgParms* parms, float factor) {
  const float current = resizeFactor > 0.0f ? resizeFactor : 1.0f;
  if (!parms && factor == current) return;
  KwImgParms use = parms ? *parms : KwImgParms(factor / current);
  // The game keeps the adjustments it was last made with: they are saved
  // with it and come back at the next rebuild.
  if (use.adjusted) pictureProcessing = use.ToText();
  Rerender(this, use);
  BoardRoles::Game().ResetMiniImageZoom();
}

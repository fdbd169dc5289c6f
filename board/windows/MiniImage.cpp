/*
 * Shows the puzzle's picture in small form in two ways: as an area inside a board window and as a
 * frameless window of its own. For the first, GetMiniImageRect works out the place and
 * UpdateMiniImageCover tracks whether a piece lies over it. The window registers itself with the
 * desk when built; Layout then derives its size, mask and border from the picture and the scale,
 * and Draw and PaintTrackRect rely on that border. Event sorts paints, keys, mouse and commands to
 * the methods below it. Both parts fetch the picture through PuzzlePicture.
 */
#include "board/windows/MiniImage.h"

#include <QtGui/QPen>
#include <QtGui/QRegion>
#include <algorithm>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/GameDrawing.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animator.h"
#include "board/animation/WindowFades.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Only the address counts: ClassTag returns it as the tag of this class, and the value is not
// read.
int WImageMarker = 0;

// Asked with the flags of a window's own command.
constexpr quint16 kAskedByWindow = 0x80;
// The mini image stays where the player put it unless it is at its default
// place, left of this.
constexpr int kDefaultPlaceLimit = 5;
// The least overlap with a free strip that makes "adjustMiniImage" move the
// mini image there.
constexpr float kStripAreaLimit = 30000.0f;

// The working picture wins over the puzzle's own. A non-null result also proves that the puzzle is
// non-null; Layout, Draw and PutFrameHere depend on this when they use the puzzle after testing
// just the picture.
const Image* PuzzlePicture(const Puzzle* puzzle) {
  if (!puzzle) return nullptr;
  if (puzzle->workingPicture) return puzzle->workingPicture.get();
  return puzzle->Picture();
}

WPuz* MainBoard() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->MainBoard() : nullptr;
}

bool AdjustMiniImage() {
  UserOptions* options = UserOptions::Current();
  return options && options->adjustMiniImage.GetBool();
}

WPrms ImagePrms(bool stayOnTop) {
  WPrms prms;
  prms.winStyle = WPrms::kFrameless;
  if (stayOnTop) prms.winStyle |= WPrms::kStayOnTop;
  prms.given |= WPrms::kStyleGiven;
  return prms;
}

QPen FramePen(const Color& colour) { return MakePen(colour, 16, 64, 1.0f); }

// A 1-pixel line along the rectangle's outermost pixels. With antialiasing
// on, a line on whole coordinates would smear over two pixels: it runs
// through the pixels' centres instead.
void DrawFrameLine(Painter& painter, const Rect& rect, const Color& colour) {
  const QPen pen = FramePen(colour);
  painter.DrawRect(RectF(float(rect.x) + 0.5f, float(rect.y) + 0.5f, float(rect.width), float(rect.height)), &pen);
}

}  // namespace

// ---- The mini image inside a board window

ArrayR<Rect> WPuz::FreeStrips(const Rect& outer, const Rect& inner) {
  // The order is fixed: 0 above the inner rectangle, 1 left of it, 2 below, 3 right.
  // GetMiniImageRect tests for 2 and 3 by number. Each strip runs the full width or height of the
  // outer rectangle, so neighbours overlap in the corners.
  ArrayR<Rect> strips;
  strips << Rect(outer.TopLeft(), Point(outer.Right(), inner.y));
  strips << Rect(outer.TopLeft(), Point(inner.x, outer.Bottom()));
  strips << Rect(Point(outer.x, inner.Bottom()), outer.BottomRight());
  strips << Rect(Point(inner.Right(), outer.y), outer.BottomRight());
  return strips;
}

// The area is half the picture's size plus 2 pixels each way, so an 800 x 600 picture gives 402 x
// 302. "placed" becomes 1 when the image counts as being at its default place, moved aside or not,
// and 0 for a tray or a place the player chose. Without a picture or main board it is not written
// at all.
Rect WPuz::GetMiniImageRect(int* placed) const {
  const Image* picture = PuzzlePicture(Puzzle::Current());
  const WPuz* mainBoard = MainBoard();
  if (!picture || !mainBoard) return Rect();
  Rect r(miniImagePos, Size(int(float(picture->Width()) * 0.5f) + 2, int(float(picture->Height()) * 0.5f) + 2));
  if (placed) *placed = 0;
  if (IsTray() || r.x >= kDefaultPlaceLimit) return r;
  const Rect frame = mainBoard->solutionFrame;
  if (AdjustMiniImage() && r.Intersects(frame)) {
    const ArrayR<Rect> strips = FreeStrips(Rect(0, 0, width(), height()), frame);
    float best = -999999.0f;
    int chosen = -1;
    for (int i = 0; i < strips.Count(); ++i) {
      const float area = float(r.Intersection(strips.At(i)).Area());
      // The limit is exclusive and equal areas keep the earlier strip. If no strip passes,
      // "chosen" stays -1 and the image keeps its full size, even though it lies over the frame.
      if (area > kStripAreaLimit && area > best) {
        best = area;
        chosen = i;
      }
    }
    if (chosen >= 0) {
      const Rect part = strips.At(chosen).Intersection(r);
      // The smaller ratio scales both sides, which keeps the picture's proportions. If 300 x 400
      // of a 600 x 400 image lies in the strip, f = min(0.5, 1) = 0.5 and the image becomes 300 x
      // 200.
      const float f = std::min(float(part.width) / float(r.width), float(part.height) / float(r.height));
      r.width = int(float(r.width) * f);
      r.height = int(float(r.height) * f);
      // Shrinking leaves the top-left corner in place, which suits the strips above and to the
      // left. For the right and lower strips that corner may still lie on the frame, so the image
      // is pushed past the frame's edge.
      if (chosen == 3 && r.x < frame.Right()) r.MoveTo(frame.Right(), r.y);
      if (chosen == 2 && r.y < frame.Bottom()) r.MoveTo(r.x, frame.Bottom());
    }
  }
  if (placed) *placed = 1;
  return r;
}

// Looks for the first piece in this window that touches the image area and repaints the area just
// when the answer changes, so it can be called often while pieces move.
void WPuz::UpdateMiniImageCover() {
  const Rect r = GetMiniImageRect();
  Puzzle* puzzle = Puzzle::Current();
  int covered = 0;
  if (puzzle && r.width > 0 && r.height > 0) {
    const Image* picture = PuzzlePicture(puzzle);
    const bool round = puzzle->ellipticMiniImage;
    for (int i = 0; i < puzzle->CountPieces() && !covered; ++i) {
      Piece* piece = puzzle->GetPiece(i);
      if (!piece || PuzWindowOf(piece->GetWindow()) != this || !piece->GetRect().Intersects(r)) continue;
      // For a round image a touching rectangle is not enough, since the piece may lie in an empty
      // corner. The offset is doubled because the image is shown at half size: a piece 50 pixels
      // right of the area's edge is at 100 in the picture.
      if (round && piece->dispImage && picture) {
        // Only where the piece lies over the picture's visible (round) part.
        Point at((piece->GetPos().x - r.x) * 2, (piece->GetPos().y - r.y) * 2);
        int total = 0;
        if (piece->dispImage->CountVisiblePoints(*picture, at, total, false) <= 0) continue;
      }
      covered = 1;
    }
  }
  if (covered == miniImageCovered) return;
  miniImageCovered = covered;
  InvalidateRect(GetMiniImageRect());
}

// ---- The mini-image window

WImage::WImage(Window* parent, bool stayOnTop) : WinKw(IdNum(0), parent, ImagePrms(stayOnTop)) {
  Init();
  Layout();
  // The board's corner goes through screen coordinates because the board need not be this window's
  // parent; with no parent, move() takes the screen position itself. Without a main board the
  // window is not moved.
  if (WPuz* board = MainBoard()) {
    const QPoint corner = board->mapToGlobal(QPoint(0, 0));
    move(parentWidget() ? parentWidget()->mapFromGlobal(corner) : corner);
  }
}

// Unlike the other constructor, this one neither sizes nor moves the window; the caller has to
// call Layout itself.
WImage::WImage(Object* owner, const WPrms& prms) : WinKw(IdNum(0), owner, prms) { Init(); }

// The desk keeps the pointer in two places. Both are set here and both are checked in the
// destructor, so a change to one needs the same change to the other.
void WImage::Init() {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    desk->miniImage = this;
    desk->Windows().miniImage = this;
  }
}

WImage::~WImage() {
  if (auto* parent = dynamic_cast<Window*>(parentWidget())) PostCommand(parent, IdNum(CmdRepaint));
  KwAppDesk* desk = KwAppDesk::Get();
  if (desk) {
    if (Window* deskWindow = desk->DeskWindow()) PostCommand(deskWindow, IdNum(CmdRepaint));
    // A fade may still be running on this window; its animator must be dropped before the target
    // is gone.
    if (AnimatorList* animators = desk->RunningAnimators()) animators->RemoveTarget(this);
    // Cleared only while it still points here: a newer mini-image window may have registered
    // since, and its entry has to survive.
    if (desk->miniImage == this) desk->miniImage = nullptr;
    if (desk->Windows().miniImage == this) desk->Windows().miniImage = nullptr;
  }
  delete trackRect;
  trackRect = nullptr;
}

const void* WImage::ClassTag() const { return &WImageMarker; }

// With a border of 2, an 800 x 600 picture at scale 0.5 gives a 404 x 304 window; a round puzzle
// has no border and gives 400 x 300. Without a picture the old size, mask and cover all stay.
void WImage::Layout() {
  const Puzzle* puzzle = Puzzle::Current();
  const Image* picture = PuzzlePicture(puzzle);
  if (!picture) return;
  const bool round = puzzle->ellipticMiniImage;
  border = round ? 0 : kBorder;
  const int w = int(float(picture->Width()) * scale) + 2 * border;
  const int h = int(float(picture->Height()) * scale) + 2 * border;
  // The ellipse follows the window's scaled size, so that a rescaled round
  // picture is not cut.
  if (round)
    setMask(QRegion(0, 0, w, h, QRegion::Ellipse));
  else
    clearMask();
  // The copy was made from the picture shown until now; DrawPlaceholder makes a new one when it
  // next needs it.
  cover.reset();
  resize(w, h);
  update();
}

// The scale is kept even when there is no picture to lay out, and takes effect at the next Layout.
void WImage::SetScale(float newScale) {
  scale = newScale;
  Layout();
}

void WImage::Toggle() {
  if (isVisible()) {
    Hide();
    return;
  }
  Puzzle* puzzle = Puzzle::Current();
  // While the puzzle has a sprite the window is not shown. Hiding, handled above, is not held back
  // by this.
  if (puzzle && puzzle->sprite) return;
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->ShowMiniImageWindow(dynamic_cast<Window*>(parentWidget()), true, kToggleFadeMs);
  raise();
}

void WImage::Hide() {
  if (isVisible()) {
    AWidget::Hide();
    if (auto* parent = dynamic_cast<Window*>(parentWidget())) SendCommand(parent, IdNum(CmdRepaint));
  }
  // Outside the visibility test on purpose of order: the desk gets value 0 even if the window was
  // already hidden.
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    auto* changed = new EvnOptionChanged(nullptr, IdNum(CmdShown));
    changed->value = 0;
    PostEvn(changed, desk);
  }
}

// ---- Drawing

void WImage::Draw(Painter& painter, const Rect& area, const Point& offset) {
  // The area serves only to skip empty paints. After that the whole window is drawn, whatever part
  // was asked for.
  const Rect moved = area.Translated(offset.x, offset.y);
  if (moved.width <= 0 || moved.height <= 0) return;
  painter.SetAntialias(true);
  const Rect b = Rect(0, 0, width(), height()).Translated(offset.x, offset.y);
  Puzzle* puzzle = Puzzle::Current();
  const bool round = puzzle && puzzle->ellipticMiniImage;
  if (round) {
    WPuz* board = MainBoard();
    // A round window has no frame lines; it is filled with the main board's background first, and
    // the picture goes over it.
    if (Bkg* bkg = board ? Bkg::OfWin(board->GetWinId()) : nullptr) bkg->Paint(painter, b, b, Point(0, 0), false);
  } else {
    Rect inner = b;
    inner.Inflate(-2, -2, Rect::kInflateCentre);
    DrawFrameLine(painter, b, Color(255, 255, 255, 255));
    DrawFrameLine(painter, inner, Color(0, 0, 0, 255));
  }
  const Image* picture = PuzzlePicture(puzzle);
  if (!picture) return;
  const RectF p(static_cast<float>(border), static_cast<float>(border), float(picture->Width()) * scale, float(picture->Height()) * scale);
  // The puzzle cannot be null here, because a picture was found.
  if (puzzle->IsMystery()) {
    DrawPlaceholder(painter, b, *picture);
  } else {
    painter.DrawImage(Rect(int(p.x) + offset.x, int(p.y) + offset.y, int(p.width), int(p.height)), *picture);
  }
  if (round) painter.SetAntialias(true);
  // Both counts must be above zero, as each is a divisor below.
  if (grid.x <= 0 || grid.y <= 0) return;
  const QPen line = FramePen(Color(255, 255, 255, 255));
  painter.UsePenBrush(&line);
  const float left = p.x + float(offset.x), top = p.y + float(offset.y);
  const float columnStep = p.width / float(grid.x), rowStep = p.height / float(grid.y);
  // Counting starts at 0 and stops before the count, so the left and top edges get a line but the
  // right and bottom ones do not. With 4 columns over 400 pixels, lines stand at 0, 100, 200 and
  // 300.
  for (int i = 0; i < grid.x; ++i)
    painter.DrawLine(PointF(left + float(i) * columnStep, top), PointF(left + float(i) * columnStep, top + p.height));
  for (int j = 0; j < grid.y; ++j)
    painter.DrawLine(PointF(left, top + float(j) * rowStep), PointF(left + p.width, top + float(j) * rowStep));
  painter.RestorePenBrush();
}

// The copy is made at the first paint that needs it and reused until Layout drops it. If copying
// fails, nothing is drawn and the next paint tries again.
void WImage::DrawPlaceholder(Painter& painter, const Rect& box, const Image& picture) {
  if (!cover) cover = KwImage::CopyOf(picture);
  if (!cover) return;
  // The cover paints from its painter's origin.
  PainterSave keep(painter);
  painter.Qp()->translate(box.x, box.y);
  DrawMysteryCover(*cover, painter, Rect(0, 0, box.width, box.height));
}

// Creates the rectangle during the first paint that finds a task in the application. The crop is
// read just then; later paints draw the existing rectangle as it stands, so the player's changes
// to it are kept.
void WImage::PaintTrackRect(Painter& painter) {
  KwApp* app = KwApp::Get();
  if (!app || app->Task().IsEmpty()) return;
  if (trackRect && trackRect->Owner() != this) {
    delete trackRect;
    trackRect = nullptr;
  }
  if (!trackRect) {
    TrackParms parms;
    parms.colour = Rgb(0, 0, 255, 255);
    const Image* picture = PuzzlePicture(Puzzle::Current());
    Rect crop = BoardSeams::makingCropRect ? BoardSeams::makingCropRect() : Rect();
    if (crop.IsNull() && picture) crop = Rect(0, 0, picture->Width(), picture->Height());
    // Crop values are in picture pixels and become window pixels here: a crop at x = 100 with
    // scale 0.5 and border 2 starts at 2 + 50 = 52. The border shifts the position but not the
    // size.
    const Point at(border + int(float(crop.x) * scale), border + int(float(crop.y) * scale));
    trackRect = new TrackRect(this, parms, at);
    trackRect->width = int(float(crop.width) * scale);
    trackRect->height = int(float(crop.height) * scale);
  }
  trackRect->Draw(painter, Point(0, 0));
}

// ---- Events

long WImage::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) return OnCommand(event);
  if (kind == CmdPaint::evnKind) {
    auto& paint = static_cast<CmdPaint&>(event);
    if (paint.painter) {
      Draw(*paint.painter, paint.area.IsNull() ? Rect(0, 0, width(), height()) : paint.area, Point(0, 0));
      PaintTrackRect(*paint.painter);
    }
    // The base class gets the paint as well, after the window's own drawing.
    return WinKw::Event(event);
  }
  if (kind == EvnTrackRect::evnKind) {
    auto& track = static_cast<EvnTrackRect&>(event);
    event.SetHandled();
    if (track.code == EvnTrackRect::Resized || track.code == EvnTrackRect::Moved) {
      update();
    } else if (track.code == EvnTrackRect::Closing || track.code == EvnTrackRect::ClosingByOwner) {
      // The rectangle deletes itself after this event.
      if (track.rect == trackRect) trackRect = nullptr;
    }
    return 1;
  }
  if (kind == EvnMou::evnKind) return OnMouse(event);
  if (kind == EvnKey::evnKind) {
    auto& key = static_cast<EvnKey&>(event);
    const int pickKey = KwAppDesk::MouseByKeyboard() ? Qt::Key_Return : Qt::Key_Space;
    // Each key but the pick key closes the window. The command is posted, not sent, so the key is
    // first passed on to the board below.
    if (key.code != pickKey) PostCommand(this, IdNum(CmdHide));
    event.SetHandled();
    if (WPuz* board = MainBoard()) SendEvn(event, board);
    return 1;
  }
  return WinKw::Event(event);
}

long WImage::OnCommand(Evn& event) {
  auto& command = static_cast<EvnCommand&>(event);
  Application* app = Application::Slot();
  // A refused command is marked as not handled and left to the base class. This test comes first,
  // so it covers CmdHide too, including the one that CmdCancel sends.
  if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
    event.ClearHandled();
    return WinKw::Event(event);
  }
  event.SetHandled();
  switch (command.cmd.Value()) {
    case CmdCancel:
      SendCommand(this, IdNum(CmdHide));
      return 1;
    case CmdAnimate:
      // The pending bit is cleared once the fade has started, so a repeated command does not start
      // a second one. The fade works on a copy, which leaves the stored target and start flag as
      // they were.
      if (animation.flags[Animator::kFadePending] & 1) {
        AnimationParms fade = animation;
        if (!fade.target) fade.target = this;
        fade.flags[Animator::kStartNow] = 1;
        new AniOpacity(fade);  // the running list owns it
        animation.flags[Animator::kFadePending] = 0;
      }
      return 1;
    case CmdHide:
      Hide();
      return 1;
    case CmdFrameHere:
      PutFrameHere();
      return 1;
    default:
      event.ClearHandled();
      return WinKw::Event(event);
  }
}

// Turns the window's place into the board's solution frame, then hides the window, even if there
// was no board or picture to work with.
void WImage::PutFrameHere() {
  WPuz* board = MainBoard();
  Puzzle* puzzle = Puzzle::Current();
  const Image* picture = PuzzlePicture(puzzle);
  if (board && picture) {
    const QPoint onBoard = board->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
    // The frame takes the picture's own size, not the scaled size of this window. A window at
    // (100, 80) on the board with an 800 x 600 picture gives 800 x 600 at (101, 81), before it is
    // enlarged.
    Rect frame(Point(onBoard.x() + 1, onBoard.y() + 1), Size(picture->Width(), picture->Height()));
    Application* app = Application::Get();
    const float factor = app ? app->Scaling().Factor() : 1.0f;
    // The product is cut to a whole number: 4 at a scaling factor of 1, 6 at 1.5.
    const int grow = int(2.0f * factor * 2.0f);
    frame.Inflate(grow, grow, Rect::kInflateCentre);
    board->SetFrameRect(frame);
    puzzle->solutionFrameMoved = true;
    puzzle->SetModified(true);
  }
  Hide();
}

long WImage::OnMouse(Evn& event) {
  auto& mou = static_cast<EvnMou&>(event);
  if (mou.action == UsrMouPress && mou.code == 0) {
    // While a track rectangle exists it gets the press, so the window cannot be dragged from under
    // it.
    if (trackRect) return trackRect->Event(event);
    event.SetHandled();
    KwAppDesk* desk = KwAppDesk::Get();
    if (Loupe* loupe = desk ? desk->GetLoupe() : nullptr) loupe->HideForDrag(this, 0);
    if (Application* app = Application::Get()) app->StartWindowDrag(this, mou.pos);
    Puzzle* puzzle = Puzzle::Current();
    // Dragging the window marks a game in play as changed.
    if (puzzle && Puzzle::IsPlaying(puzzle)) puzzle->SetModified(true);
    return 1;
  }
  if (mou.action == UsrMouDoubleClick && mou.code == 0) {
    event.SetHandled();
    Toggle();
    return 1;
  }
  if (mou.action == UsrMouPress && mou.code == 1) {
    event.SetHandled();
    // Both entries carry command ids that OnCommand handles.
    Menu menu(this, this, IdNum(0));
    menu.AddAction(IdNum(CmdFrameHere), WPrms());
    menu.AddAction(IdNum(CmdHide), WPrms());
    menu.Exec();
    return 1;
  }
  return WinKw::Event(event);
}

// ---- The desk's showing of the window


// How a puzzle window paints itself: the layers under the pieces and the
// fixed decorations (DrawPieces), then the pieces over the shared plane of
// the boards, the carried group, the cross-fade and the maker's banner
// (Draw). The same code serves the board, the further-monitor boards and
// the tray windows.

#include <QtCore/QDateTime>
#include <QtCore/QVarLengthArray>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/NailPicture.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animator.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/DragImages.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr const char* kPausedMarker = "/paused";

bool IsEmptyRect(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

// Where the piece paints when placed at the point of the window being
// painted: its own rectangle, and its picture, which reaches past it by
// the picture's offset and, on the member that holds a joined group's
// picture, covers the whole group; the other members paint nothing of
// their own, so an area over them must still draw the holder.
Rect PaintedRect(const Piece& piece, const Point& at) {
  Rect painted(at.x, at.y, piece.GetRect().width, piece.GetRect().height);
  if (const Image* picture = piece.dispImage)
    painted.Unite(Rect(at.x - piece.dispOffset.x, at.y - piece.dispOffset.y, picture->Width(), picture->Height()));
  if (piece.HasFlag(Piece::kNailHolder)) {
    const Image& nail = NailPicture();
    const Point tip = piece.NailPoint() - piece.GetPos() + at - Nail::HotSpot(nail);
    painted.Unite(Rect(tip.x, tip.y, nail.Width(), nail.Height()));
  }
  return painted;
}

// Whether the piece, placed at the point, surely paints nothing in the area:
// a box a pixel wider on every side than anything PaintedRect can give for
// a piece without a nail misses it. A few comparisons, where the exact
// rectangle takes calls; on a board of many pieces most miss a small area.
bool SurelyMisses(const Piece& piece, const Point& at, const Rect& area) {
  if (piece.HasFlag(Piece::kNailHolder)) return false;
  const Rect& own = piece.rect;
  int left = std::min(at.x, at.x + own.width), right = std::max(at.x, at.x + own.width);
  int top = std::min(at.y, at.y + own.height), bottom = std::max(at.y, at.y + own.height);
  if (const Image* picture = piece.dispImage) {
    const int x = at.x - piece.dispOffset.x, y = at.y - piece.dispOffset.y;
    left = std::min(left, std::min(x, x + picture->Width()));
    right = std::max(right, std::max(x, x + picture->Width()));
    top = std::min(top, std::min(y, y + picture->Height()));
    bottom = std::max(bottom, std::max(y, y + picture->Height()));
  }
  const int areaLeft = std::min(area.x, area.x + area.width), areaRight = std::max(area.x, area.x + area.width);
  const int areaTop = std::min(area.y, area.y + area.height), areaBottom = std::max(area.y, area.y + area.height);
  return right + 1 < areaLeft || areaRight + 1 < left || bottom + 1 < areaTop || areaBottom + 1 < top;
}

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

Option* UserOption(Option UserOptions::*option) {
  KwApp* app = KwApp::Get();
  return app ? &(app->User().*option) : nullptr;
}

bool UserSwitch(Option UserOptions::*option, bool fallback) {
  Option* found = UserOption(option);
  return found ? found->GetBool() : fallback;
}

String UserText(Option UserOptions::*option, const String& fallback) {
  Option* found = UserOption(option);
  return found ? found->GetString() : fallback;
}

QFont BoldFont(const char* family, float pixels) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(std::max(1, int(pixels)));
  font.setWeight(75);
  return font;
}

// The more saturated of the two background colours (the second on a tie).
Color MoreSaturated(const Bkg& bkg) {
  return bkg.color1.SaturationF() > bkg.color2.SaturationF() ? bkg.color1 : bkg.color2;
}

// A text colour that stands apart from the background: a third of the
// circle round from its stronger colour, darkened towards black.
Color PauseTextColor(const Bkg* bkg) {
  if (!bkg) return Color(64, 64, 64);
  const Color base = MoreSaturated(*bkg);
  float hue = base.HueF();
  if (hue < 0) hue = 0;
  hue = float(std::fmod(hue + 0.333333, 1.0));
  Color turned;
  turned.SetHsv(hue, base.SaturationF(), 0.5f, 1.0f);
  return turned.Mix(Color(0, 0, 0), 0.5f);
}

// The solution frame's colour: the two background colours mixed, little
// saturated, half dark.
Color FrameColor(const Bkg* bkg) {
  const Color mixed = bkg ? bkg->color1.Mix(bkg->color2, 0.5f) : Color(128, 128, 128);
  float hue = mixed.HueF();
  if (hue < 0) hue = 0;
  Color frame;
  frame.SetHsv(hue, std::min(0.4f * mixed.SaturationF(), 0.25f), 0.5f, 1.0f);
  return frame;
}

RectF ShrunkAboutCentre(const Rect& rect, float dx, float dy) {
  return RectF(rect.x + dx / 2, rect.y + dy / 2, rect.width - dx, rect.height - dy);
}

const QImage& IconImage(const char* which) {
  // Kept for the run: the icons never change while the program runs.
  static QImage pin;
  static QImage loupe;
  // Tried again while missing: the icons' resource may be registered
  // after the first paint.
  if (pin.isNull() || loupe.isNull()) {
    pin.load(QStringLiteral(":/icons/pin.png"));
    loupe.load(QStringLiteral(":/icons/loupe.png"));
    const float f = Factor();
    if (f != 1.0f) {
      if (!pin.isNull()) pin = pin.scaled(pin.size() * f, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      if (!loupe.isNull()) loupe = loupe.scaled(loupe.size() * f, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  return qstrcmp(which, "pin") == 0 ? pin : loupe;
}

Size IconSize(const char* which) {
  const QImage& icon = IconImage(which);
  return Size(icon.width(), icon.height());
}

Rect Grown(Rect rect, bool grow) {
  if (grow) rect = Rect(rect.x - 3, rect.y - 3, rect.width + 6, rect.height + 6);
  return rect;
}

// The shift from the coordinates of the windows the pieces lie in to those
// of the window being painted, asked of the window system once a window a
// paint: mapping both windows to the screen costs far more than drawing a
// small piece, and every piece of the shared plane needs it on every board
// but its own.
class WindowShifts {
 public:
  explicit WindowShifts(WinId target) : target(target) {}
  Point From(WinId id) {
    for (const Known& known : shifts)
      if (known.id == id) return known.shift;
    const Point shift = PosInWin(Point(0, 0), id).ToWin(target);
    shifts.append(Known{id, shift});
    return shift;
  }

 private:
  struct Known {
    WinId id;
    Point shift;
  };
  WinId target;
  QVarLengthArray<Known, 4> shifts;
};

bool IsMiniImageDraggedOver(const WPuz& window) {
  Application* app = Application::Get();
  if (!app) return false;
  auto* drag = dynamic_cast<DragMiniImage*>(app->Drag().current);
  return drag && drag->Window() == static_cast<const AWidget*>(&window);
}

// The tray's digit of "miniImageInTraysAlways" says whether its window
// shows the mini image.
bool TrayShowsMiniImage(int number) {
  const String digits = UserText(&UserOptions::miniImageInTraysAlways, String());
  if (number < 0 || number >= digits.size()) return false;
  const QChar digit = digits.at(number);
  return digit.isDigit() && digit != QLatin1Char('0');
}

}  // namespace

int WPuz::haloBuilding = 0;
QTime (*WPuz::clockNow)() = nullptr;

// ---- Rectangles of the decorations

Rect WPuz::PinIconRect(bool grow) const {
  const Size icon = IconSize("pin");
  return Grown(Rect(0, height() - icon.y, icon.x, icon.y), grow);
}

Rect WPuz::LoupeIconRect(bool grow) const {
  const Rect pin = PinIconRect(false);
  const Size icon = IconSize("loupe");
  const int y = pin.y + (pin.height - icon.y) / 2 + 2;
  return Grown(Rect(pin.x + pin.width - 1, y, icon.x, icon.y), grow);
}

Rect WPuz::ClockRect() const {
  const Rect loupe = LoupeIconRect(false);
  return Rect(loupe.x + loupe.width + 6, loupe.y, clockSize.x, clockSize.y);
}

bool WPuz::ShowsMiniImage() const {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->ShowsMiniImage()) return false;
  if (GetWinId().IsBoard() && miniImagePos.x == kUnset && miniImagePos.y == kUnset)
    return false;
  if (IsMiniImageDraggedOver(*this)) return false;
  if (GetWinId().IsTray()) return TrayShowsMiniImage(GetWinId().Value()) || trayShowsMiniImage;
  return true;
}

// ---- The layers under the pieces

String WPuz::DrawPieces(Painter& painter, const Rect& rect, const Point& offset) {
  Puzzle* puzzle = Puzzle::Current();
  const bool playing = puzzle && puzzle->IsPlaying();
  const bool snapshot = (flags & kSnapshot) != 0;
  const bool edgeResize = (flags & kEdgeResize) != 0;
  const Rect local(0, 0, width(), height());
  const Rect update = IsEmptyRect(rect) ? local : rect;
  const float f = Factor();
  const float frameHeight = float(frameGeometry().height());
  Bkg* bkg = Bkg::OfWin(GetWinId());

  // 1. Background.
  if (bkg)
    bkg->Paint(painter, local, update, offset, snapshot);
  else
    painter.FillRect(RectF(update.Translated(offset.x, offset.y)), Color(0, 0, 0));

  // 2. Pause: a short one only schedules a repaint, so a brief pause
  // causes no flicker.
  if (playing && puzzle->score.IsPaused()) {
    if (puzzle->score.PauseLength() > 999) {
      DrawPauseScreen(painter, bkg, frameHeight);
      return String(kPausedMarker);
    }
    PostCommand(this, IdNum(26), 0, 1000);
  }

  // 3. The filter's caption.
  if (puzzle && puzzle->filter.IsOn() && !(puzzle->filter.flags & PieceFilter::kBorder)) {
    painter.SetOpacity(0.25f);
    const QFont small = BoldFont("Times New Roman", frameHeight * 0.05f * f * 0.75f);
    const QFont large = BoldFont("Times New Roman", frameHeight * 0.05f * f);
    const int bottom = int(0.96f * float(height()));
    painter.SetFont(small);
    const RectF first(float(offset.x), float(offset.y), float(width()), float(bottom));
    const RectF drawn = painter.DrawTextIn(Tr(IdNum(13059)), first, 4164);
    painter.SetFont(large);
    String caption = Tr(IdNum(13058));
    caption.replace(QStringLiteral("%1"), puzzle->filter.Describe());
    const RectF second(float(offset.x), float(offset.y), float(width()), drawn.y - 7 * f - float(offset.y));
    painter.DrawTextIn(caption, second, 4164);
    painter.SetOpacity(1.0f);
  }

  // 4. Solution frame and ghost picture.
  const bool solvedHidden =
      puzzle && (puzzle->state & 0x400000u) != 0 && UserSwitch(&UserOptions::frameCompleted, true);
  if (!GetWinId().IsTray() && !solvedHidden && playing && !IsEmptyRect(solutionFrame)) {
    const Rect frame = solutionFrame.Translated(offset.x, offset.y);
    if (!snapshot) DrawSolutionFrame(painter, frame, bkg, puzzle->ellipticMiniImage);
    DrawGhost(painter, *puzzle, frame);
  }

  // 5. Halos of the anchored pieces. Building one paints the board under
  // it, and that paint must not build or draw halos again.
  if (!snapshot) {
    if (haloBuilding > 0) return String();
    if (GetWinId() == WinId(WinId::kMainBoard) && playing) DrawAnchorHalos(painter, *puzzle, offset);
  }

  // 6. Mini image.
  if (ShowsMiniImage() && !(puzzle->state & PuzHeader::StLoading) && !edgeResize)
    DrawMiniImage(painter, *puzzle, offset);

  // 7. The rubber band.
  if (trackRect) trackRect->Draw(painter, offset);

  // 8. Icons, clock and version.
  if (!snapshot && !edgeResize) {
    if (playing) {
      const Rect pin = PinIconRect(false).Translated(offset.x, offset.y);
      const Rect loupe = LoupeIconRect(false).Translated(offset.x, offset.y);
      painter.Qp()->drawImage(pin.x, pin.y, IconImage("pin"));
      painter.Qp()->drawImage(loupe.x, loupe.y, IconImage("loupe"));
      DrawClock(painter, offset);
    } else {
      DrawVersion(painter, offset);
    }
  }

  // 9. The frame of a completed puzzle.
  if (puzzle) puzzle->DrawCompletedFrame(GetWinId(), painter);
  return String();
}

void WPuz::DrawPauseScreen(Painter& painter, const Bkg* bkg, float frameHeight) {
  const QFont title = BoldFont("Times New Roman", 0.2f * frameHeight);
  TextParms parms;
  parms.font = &title;
  parms.textColor = PauseTextColor(bkg);
  parms.shadowOpacity = 1;
  parms.highlightOffset = 0;
  parms.haloSize = 0.1f * float(QFontMetricsF(title).height());
  parms.haloStrength = 0.15f;
  parms.haloOffset = 16;
  const RectF upperHalf(0, 0, float(width()), float(height()) / 2);
  const RectF drawn = DrawText(painter, Tr(IdNum(13717)), upperHalf, 132, parms);

  const int scoresOpen = BoardSeams::scoresPagesOpen ? BoardSeams::scoresPagesOpen() : 0;
  if (scoresOpen > 0) {
    const QFont second = BoldFont("Helvetica", 0.075f * frameHeight);
    TextParms below = parms;
    below.font = &second;
    below.haloSize = 5;
    below.haloOffset = 4;
    const RectF box(0, drawn.y + drawn.height, float(width()), float(height()) / 2);
    DrawText(painter, Tr(IdNum(13719)), box, 36, below);
  }
}

void WPuz::DrawSolutionFrame(Painter& painter, const Rect& frame, const Bkg* bkg, bool round) {
  const Color colour = FrameColor(bkg);
  if (round) {
    const bool priorAntialias = painter.IsAntialias();
    painter.SetAntialias(true);
    painter.SetOpacity(0.5f);
    for (int i = 0; i < 3; ++i) {
      const RectF ring(frame.x + i, frame.y - i, frame.width - 2 * i, frame.height + 2 * i);
      const QPen pen = MakePen(colour.ScaledValue(1.0f - 0.07f * float(i)), 16, 64, 2.0f);
      painter.DrawEllipse(ring, &pen);
    }
    painter.SetOpacity(1.0f);
    painter.SetAntialias(priorAntialias);
    return;
  }
  painter.DrawBevel(frame, int(2 * Factor()) + 1, 1, &colour);
}

float WPuz::GhostOpacity() {
  bool ok = false;
  double t = UserText(&UserOptions::ghostTransparency, String("7")).toDouble(&ok);
  if (!ok) t = 7;
  t = std::max(t, kGhostMinimum);
  return float(1.0 - t / 10.0);
}

void WPuz::DrawGhost(Painter& painter, Puzzle& puzzle, const Rect& frame) {
  if (!puzzle.workingPicture || !puzzle.gameOptions.ghostImage.GetBool()) return;
  if (!puzzle.CanUseHelps(false) || puzzle.IsMystery()) return;
  KwApp* app = KwApp::Get();
  if (app && app->IsGiftPlayer()) return;
  const float opacity = GhostOpacity();
  if (opacity <= 0) return;
  const float f = Factor();
  painter.SetOpacity(opacity);
  const RectF into = ShrunkAboutCentre(frame, 4 * f, 4 * f);
  painter.DrawImage(Rect(int(into.x), int(into.y), int(into.width), int(into.height)), *puzzle.workingPicture);
  painter.SetOpacity(1.0f);
}

void WPuz::DrawAnchorHalos(Painter& painter, Puzzle& puzzle, const Point& offset) {
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    bool hidden = false;
    if (!piece->IsDrawnIn(GetWinId(), hidden) || !piece->IsAnchored() || !piece->dispImage) continue;
    if (!piece->anchoredImage) {
      ++haloBuilding;
      piece->MakeBackdrop();
      --haloBuilding;
    }
    const Image* halo = piece->anchoredImage;
    if (!halo || !halo->IsValid()) continue;
    // The halo was made of the board under the piece's display picture,
    // which for the holder of a joined group covers the whole group and
    // need not be centred on the piece itself: it goes back where it was made.
    const Rect r = piece->GetRect();
    const Image& shown = *piece->dispImage;
    const Point at(r.x - piece->dispOffset.x + (shown.Width() - halo->Width()) / 2 + offset.x,
                   r.y - piece->dispOffset.y + (shown.Height() - halo->Height()) / 2 + offset.y);
    painter.DrawImage(at, *halo);
  }
}

void WPuz::DrawMiniImage(Painter& painter, Puzzle& puzzle, const Point& offset) {
  if (miniImageCovered) painter.SetOpacity(0.5f);
  const Rect r = GetMiniImageRect().Translated(offset.x, offset.y);
  const bool priorAntialias = painter.IsAntialias();
  painter.SetAntialias(false);
  const bool round = puzzle.ellipticMiniImage;
  if (round) {
    painter.SetAntialias(true);
    const QPen pen = MakePen(Color(255, 255, 255), 16, 64, 3.0f);
    painter.DrawEllipse(RectF(r), &pen);
  } else {
    const QPen pen = MakePen(Color(180, 180, 180), 16, 64, 1.0f);
    painter.DrawRect(RectF(r), &pen);
  }
  if (puzzle.workingPicture) {
    const int shrink = round ? 4 : 2;
    const Rect inner(r.x + shrink / 2, r.y + shrink / 2, r.width - shrink, r.height - shrink);
    painter.DrawImage(inner, *puzzle.workingPicture);
  }
  painter.SetAntialias(priorAntialias);
  painter.SetOpacity(1.0f);
}

void WPuz::DrawClock(Painter& painter, const Point& offset) {
  if (WinId(WinId::kCurrentBoard).GetWindow() != static_cast<QWidget*>(this)) return;
  if (!UserSwitch(&UserOptions::clockInDesktop, true)) {
    if (clockTimer != 0) killTimer(clockTimer);
    clockTimer = 0;
    return;
  }
  if (clockTimer == 0) clockTimer = startTimer(1000);
  const QString format = UserSwitch(&UserOptions::time0_24, false) ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm ap");
  const String text = clockNow ? clockNow().toString(format) : QTime::currentTime().toString(format);
  const QFont font = BoldFont("Helvetica", 15 * Factor());
  painter.SetFont(font);
  clockSize = painter.TextSize(text);
  const Rect box = ClockRect().Translated(offset.x, offset.y);
  const PointF base(float(box.x), float(box.y + box.height - 1));
  painter.SetPenColor(Color(45, 45, 45));
  painter.DrawTextAt(PointF(base.x, base.y + 3), text);
  painter.SetPenColor(Color(220, 250, 250));
  painter.DrawTextAt(PointF(base.x - 1, base.y + 2), text);
  lastClockText = text;
  clockSize = painter.TextSize(text);
}

void WPuz::DrawVersion(Painter& painter, const Point& offset) {
  Application* app = Application::Get();
  if (!app) return;
  VersionParms parms;
  parms.flags = 0x2 | 0x40 | 0x100 | 0x400;
  String text = VersionNumber::ToText(app->version, parms);
  if (BoardSeams::catalogueOpen && !BoardSeams::catalogueOpen()) text += QStringLiteral("*noDB");
  Puzzle* puzzle = Puzzle::Current();
  painter.SetFont(puzzle && puzzle->boardFont ? *puzzle->boardFont : app->font());
  const RectF box(float(offset.x + 4), float(offset.y), float(width() - 4), float(height() - 5));
  painter.SetPenColor(Color(0, 0, 0));
  painter.DrawTextIn(text, RectF(box.x + 1, box.y + 1, box.width, box.height), 65);
  painter.SetPenColor(Color(255, 255, 255));
  painter.DrawTextIn(text, box, 65);
}

// ---- The whole content

void WPuz::Draw(Painter& painter, const Rect& rect, const Point& offset) {
  const String markers = DrawPieces(painter, rect, offset);
  piecesDrawn = 0;
  Puzzle* puzzle = Puzzle::Current();
  if (!markers.contains(QLatin1String(kPausedMarker))) DrawPlane(painter, rect, offset);

  if (puzzle && puzzle->sprite && !(puzzle->sprite->flags & Sprite::kHidden)) puzzle->sprite->Draw(*this, painter, offset);

  if (overlay) {
    painter.SetOpacity(overlayOpacity);
    painter.Qp()->drawPixmap(0, 0, *overlay);
    painter.SetOpacity(1.0f);
  }

  KwApp* app = KwApp::Get();
  if (app && !app->Task().IsEmpty()) {
    painter.SetOpacity(0.5f);
    const float band = 2.0f * float(painter.Qp()->fontMetrics().height());
    const RectF top(0, 0, float(width()), band);
    painter.FillRect(top, Color(0, 0, 255));
    painter.SetOpacity(1.0f);
    painter.DrawTextIn(String("YmMakePuzz"), top, 132);
  }
}

void WPuz::DrawPlane(Painter& painter, const Rect& rect, const Point& offset) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->IsPlaying()) return;
  if (IsTray()) {
    const Tray* tray = GetWinId().GetTray();
    if (tray && tray->IsMinimized()) return;
  }
  const WinId own = GetWinId();
  const Rect update = IsEmptyRect(rect) ? Rect(0, 0, width(), height()) : rect;
  const bool faintHidden = UserSwitch(&UserOptions::hiddenPiecesTransparent, false);
  const ArrayR<IdxPiece>& order = puzzle->Order();
  WindowShifts shifts(own);
  // The order holds the topmost piece first: the topmost is drawn last.
  for (int slot = order.Count() - 1; slot >= 0; --slot) {
    Piece* piece = puzzle->GetPiece(order.At(slot));
    if (!piece || piece->HasFlag(Piece::kDragged)) continue;
    // Only the pieces of this window and of the shared plane of the boards
    // are drawn here, faint ones among them.
    const WinId from = piece->GetWindow();
    if (from != own && !Piece::BothMirrored(from, own)) continue;
    Point at = piece->GetPos();
    if (from != own) at = at + shifts.From(from);
    if (SurelyMisses(*piece, at, update)) continue;
    bool hidden = false;
    const bool lies = piece->IsDrawnIn(own, hidden);
    // Only the filter keeps a hidden piece from lying here; it may show
    // faintly.
    const bool faint = !lies && hidden && faintHidden && !(piece->hideFlags & 0x8000);
    if (!lies && !faint) continue;
    if (!PaintedRect(*piece, at).Intersects(update)) continue;
    if (faint) painter.SetOpacity(0.1f);
    piece->Draw(painter, at, offset);
    if (faint) painter.SetOpacity(1.0f);
    ++piecesDrawn;
  }
}

// ---- The paint command and the capture

void WPuz::Paint(CmdPaint& paint) {
  Draw(*paint.painter, paint.area, Point(0, 0));
  if (AnimatorList* animators = AnimatorList::Current()) animators->DrawRunning(*paint.painter, this, paint.area, Point(0, 0));
  // The desk's graphic menu is painted by the window it is open on.
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    GrMenu& menu = desk->RotateGrMenu();
    if (menu.GetWindow() == this && (menu.IsOpen() || menu.IsClosing())) menu.PaintItems(*paint.painter, this);
  }
}

void WPuz::SetCapturing(bool on) {
  if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard)))
    board->flags = on ? quint16(board->flags | kSnapshot) : quint16(board->flags & ~kSnapshot);
}

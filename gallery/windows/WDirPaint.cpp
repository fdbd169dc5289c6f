// One cell of the gallery's item lists: the group frame that binds a puzzle
// to its saved games, the card and its shadow, the thumbnail, the badges,
// the marks, the title overlay, the caption and the tint of marked items;
// and the two pieces of window state the painting keeps: the puzzle of the
// selected or hovered item's group, and how far the card is inset in its
// cell (the pointer's hot area).

#include <QtCore/QDir>
#include <QtGui/QCursor>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cmath>

#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/graphics/Palette.h"
#include "app/options/UserOptions.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/windows/WDir.h"
#include "image/Image.h"
#include "puzzle/files/PuzHeader.h"

namespace {

// The pens of the cells: square cap, bevel join unless a frame asks for miter.
constexpr Qt::PenCapStyle kSquareCap = Qt::SquareCap;
constexpr Qt::PenJoinStyle kBevelJoin = Qt::BevelJoin;
constexpr Qt::PenJoinStyle kMiterJoin = Qt::MiterJoin;
constexpr int kShadowSize = 5;

const Color kMarkBlue(64, 192, 255);
const Color kMarkRed(255, 0, 0);
const Color kGroupGrey(124, 124, 124);
const Color kMysteryBlue(20, 100, 220);
const Color kDuplicateColour(20, 220, 200);
const Color kDeletedColour(220, 200, 20);
const Color kBackupCyan(0, 255, 255);

QPen SolidPen(const Color& colour, double width, Qt::PenJoinStyle join = kBevelJoin) {
  QPen pen(QColor(colour), width, Qt::SolidLine, kSquareCap, join);
  return pen;
}

// The rectangle made smaller by dw in width and dh in height, its centre kept.
QRectF Shrunk(const QRectF& r, double dw, double dh) { return r.adjusted(dw / 2, dh / 2, -dw / 2, -dh / 2); }

QRectF CentredOn(QSizeF size, const QRectF& on) {
  return QRectF(on.center().x() - size.width() / 2, on.center().y() - size.height() / 2, size.width(), size.height());
}

// The size scaled up or down into the bounds, its aspect kept, truncated.
QSizeF FittedSize(const QSizeF& size, const QSizeF& bounds) {
  if (size.width() <= 0 || size.height() <= 0) return QSizeF(0, 0);
  const double f = std::min(bounds.width() / size.width(), bounds.height() / size.height());
  return QSizeF(std::trunc(size.width() * f), std::trunc(size.height() * f));
}

double AreaOf(const QRectF& r) { return std::abs(r.width() * r.height()); }

// A colour's shade (its value times f, capped) as a 1-pixel line colour.
QColor Scaled(const Color& colour, float f) { return QColor(colour.ScaledValue(f)); }

bool SameGroup(const GalleryItem* a, const GalleryItem* b) { return a && b && a->paintValue == b->paintValue; }

bool IsSaved(const GalleryItem* item) { return item && item->header && item->header->IsSavedGame(); }

bool IsPuzzle(const GalleryItem* item) { return item && item->header && !item->header->IsSavedGame(); }

// The text drawn three times: darker down-right, lighter up-left, then
// plain, so that it stands out on any picture.
void DrawEmbossed(QPainter& q, const QString& text, const QRectF& in, const Color& colour) {
  q.setPen(Scaled(colour, 0.5f));
  q.drawText(in.translated(1, 1), Qt::AlignCenter, text);
  q.setPen(Scaled(colour, 1.5f));
  q.drawText(in.translated(-1, -1), Qt::AlignCenter, text);
  q.setPen(QColor(colour));
  q.drawText(in, Qt::AlignCenter, text);
}

// A font of the family and weight whose size, from the point size down,
// lets the text fit the rectangle.
QFont FittedFont(Painter& painter, const char* family, int weight, int pointSize, const QString& text,
                 const QRectF& rect) {
  FontParms parms;
  parms.family = String(family);
  parms.size.Points(float(std::max(1, pointSize)));
  parms.weight = unsigned(weight);
  parms.fitRect = RectF(rect);
  parms.text = String(text);
  parms.textFlags = Qt::AlignCenter;
  parms.painter = &painter;
  QFont font = parms.GetFont();
  return FitFont(font, parms);
}

Color HighlightColour() {
  if (Palette* palette = Palette::Get()) return palette->highlightColour;
  return Color(255, 255, 255);
}

float PaletteLineWidth() { return BasePalette::Current() ? BasePalette::Current()->thickWidth : 3.0f; }

float ThumbZoom() {
  UserOptions* options = UserOptions::Current();
  const double percent = options ? options->scaleThumbnails.GetString().ToFloat() : 90.0;
  return float(percent / 100.0);
}

// The first "*.svg" file of the player's puzzles folder; empty when none.
QString DeveloperBadge() {
  const QDir folder{QString(GetDirPuzzles())};
  const QStringList found = folder.entryList(QStringList() << "*.svg", QDir::Files, QDir::Name);
  return found.isEmpty() ? QString() : folder.filePath(found.first());
}

void DrawTintedSvg(Painter& painter, const QRectF& rect, const String& file, const Color& colour) {
  GraphicsParms gp;
  gp.rect = RectF(rect);
  gp.colour = colour;
  DrawGlyph(painter, file, gp);
}

}  // namespace

Image* WDir::CardShadow(const Size& card) {
  if (cardShadow && cardShadow->Width() == card.x + kShadowSize && cardShadow->Height() == card.y + kShadowSize)
    return cardShadow.get();
  cardShadow.reset();
  if (card.x <= 0 || card.y <= 0) return nullptr;
  auto shadow = std::make_unique<Image>(ImgGeometry(card.x + kShadowSize, card.y + kShadowSize, 4));
  if (!shadow->IsValid()) return nullptr;
  // The shape goes in white on opaque black, so that the red channel
  // carries its coverage, edges included; that becomes the alpha of a
  // black picture.
  shadow->FillChannel(Channel::Alpha, 255).MarkSeen();
  {
    Painter p(*shadow);
    p.SetAntialias(true);
    QPainter* q = p.Qp();
    q->setPen(Qt::NoPen);
    q->setBrush(Qt::white);
    const int inset = int(1.5 * kShadowSize);
    q->drawRoundedRect(QRectF(kShadowSize, kShadowSize, card.x - inset, card.y - inset), 4, 4, Qt::RelativeSize);
  }
  shadow->CopyChannel(*shadow, Channel::Red, Channel::Alpha, false).MarkSeen();
  for (int channel : {Channel::Red, Channel::Green, Channel::Blue}) shadow->FillChannel(channel, 0).MarkSeen();
  shadow->Blur(Channel::Alpha, 2, nullptr, float(kShadowSize)).MarkSeen();
  cardShadow = std::move(shadow);
  return cardShadow.get();
}

bool WDir::IsMarkedItem(const PuzHeader* header) const {
  if (!header) return false;
  const String path = header->GetFilePath();
  for (int i = 0; i < selection.Count(); ++i) {
    const int row = selection.At(i);
    if (row < 0 || row >= items.Count()) continue;
    const PuzHeader* marked = items.At(row).header;
    if (!marked) continue;
    // Both lists point at the gallery's own headers: one file, one header.
    // The path covers a header read again since.
    if (marked == header || marked->GetFilePath().Equals(path)) return true;
  }
  return false;
}

bool WDir::IsOutsideHotArea(int row, const Point& pos) {
  if (!puzzlesList) return true;
  const QRectF cell = QRectF(puzzlesList->ItemRect(row).ToQRectF());
  const QRectF card = Shrunk(cell, 2 * CardInset.x, 2 * CardInset.y);
  const QRectF core = Shrunk(cell, 0.2 * cell.width(), 0.2 * cell.height());
  return !card.intersected(core).contains(QPointF(pos.x, pos.y));
}

void WDir::TrackItem(GalleryItem* item, GalleryItem*& last, GalleryItem*& groupPuzzle) {
  if (item == last) return;
  last = item;
  GalleryItem* puzzle = nullptr;
  for (int i = 0; i < items.Count(); ++i) {
    GalleryItem* record = &items.At(i);
    if (IsPuzzle(record)) puzzle = record;
    if (record != item) continue;
    if (puzzle && puzzle != groupPuzzle) {
      // The old record may have gone with a rebuilt list: only its address
      // is looked at, and only when it still lies in the list.
      const quintptr first = quintptr(&items.At(0));
      const quintptr old = quintptr(groupPuzzle);
      if (groupPuzzle && puzzlesList && old >= first && old < first + sizeof(GalleryItem) * quintptr(items.Count()))
        puzzlesList->UpdateItem(int((old - first) / sizeof(GalleryItem)));
      groupPuzzle = puzzle;
      if (puzzlesList) puzzlesList->UpdateItem(int(puzzle - &items.At(0)));
    }
    return;
  }
}

void WDir::TrackHoveredItem(GalleryItem* item) {
  if (!item) {
    LastHoveredItem = HoveredGroupPuzzle = nullptr;
    return;
  }
  TrackItem(item, LastHoveredItem, HoveredGroupPuzzle);
}

void WDir::TrackSelectedItem(GalleryItem* item) {
  if (!item) return;
  TrackItem(item, LastSelectedItem, SelectedGroupPuzzle);
}

void WDir::PaintItem(CmdDrawItem& draw) {
  if (!draw.painter || !draw.painter->Qp()) return;
  Painter& p = *draw.painter;
  QPainter& q = *p.Qp();
  const bool savedPane = draw.id == IdNum(IdSavedGames);
  arrGalleryItem& model = savedPane ? savedItems : items;
  ListBox* list = savedPane ? savedList : puzzlesList;
  const int row = draw.info.row;
  if (row < 0 || row >= model.Count()) return;
  GalleryItem* item = &model.At(row);
  PuzHeader* header = item->header;
  const int n = std::max(1, ItemsPerRow());
  const int c = row % n;
  const bool compact = (DisplayMode & ModeCompact) != 0;
  const bool rowPerGroup = (DisplayMode & ModeRowPerGroup) != 0;
  const QRectF request(draw.rect.ToQRectF());
  const Color background = GetBackColor();

  // Neighbours in the grid.
  auto at = [&](int i) -> GalleryItem* { return i >= 0 && i < model.Count() ? &model.At(i) : nullptr; };
  GalleryItem* above = row - n >= 0 ? at(row - n) : nullptr;
  GalleryItem* below = at(row + n);
  GalleryItem* left = row >= 1 ? at(row - 1) : nullptr;
  GalleryItem* right = at(row + 1);
  GalleryItem* belowRight = c != n - 1 ? at(row + n + 1) : nullptr;
  GalleryItem* next = at(row + 1);
  const bool saved = IsSaved(item);
  const bool puzzleWithSaves = IsPuzzle(item) && IsSaved(next);
  const bool lastOfGroup = !IsSaved(next);

  // Starting state.
  float w = compact ? std::trunc(PaletteLineWidth()) : 2.0f;
  Color frameColour(192, 192, 192);
  Color textColour(32, 32, 32);
  Color cardColour(224, 224, 224);
  bool blueTint = false;
  bool redTint = false;
  const bool byOperation = Flag(FlagSelectionMark);
  if (IsMarkedItem(header)) {
    if (byOperation) {
      frameColour = kMarkRed;
      w = 6;
      redTint = true;
    } else {
      blueTint = true;
    }
  }
  const bool selected = draw.info.selected || blueTint;
  const bool singleMark = selection.Count() == 1;
  bool showTitle = false;

  // Hover and selection.
  bool hovered = false;
  if (list && list->HoveredRow() == row) {
    const QPoint pointer = list->viewport()->mapFromGlobal(QCursor::pos());
    hovered = !IsOutsideHotArea(row, Point(pointer.x(), pointer.y()));
  }
  if (hovered) TrackHoveredItem(item);
  if (saved) cardColour = Color(224, 240, 240);
  const bool selectedGroupPuzzle = !selected && item == SelectedGroupPuzzle;
  const bool hoveredGroupPuzzle = !selected && item == HoveredGroupPuzzle;
  if (hovered || selectedGroupPuzzle) {
    textColour = Color(64, 64, 64);
    frameColour = Rgb("#dcdcff");
  }
  if (hovered || hoveredGroupPuzzle) showTitle = true;
  if (selectedGroupPuzzle) cardColour = Color(255, 255, 255);
  if (selected) {
    textColour = Color(13, 75, 255);
    frameColour = Color(32, 64, 255);
    TrackSelectedItem(item);
    if (IsSavedApart()) showTitle = true;
  }

  // Group frames.
  const bool groupsOn = showNew != 0 && (showInProgress || showCompleted);
  const bool active = groupsOn && !IsSavedApart() && (saved || puzzleWithSaves);
  const float zoom = ThumbZoom();
  double m = 0;
  if (active) {
    m = std::trunc((1.0f - zoom) * 50.0f + 2.0f);
    w = 1;
  }
  {
    bool edgeLeft, edgeRight;
    if (!rowPerGroup) {
      edgeLeft = IsPuzzle(item);
      edgeRight = lastOfGroup;
    } else {
      edgeLeft = !SameGroup(left, item);
      edgeRight = !SameGroup(right, item) || c == n - 1;
    }
    const bool edgeTop = !SameGroup(above, item);
    const bool edgeBottom = !SameGroup(below, item);
    const bool notch = SameGroup(below, item) && belowRight && !SameGroup(belowRight, below);
    QRectF g = request;
    if (edgeLeft) g.setLeft(request.left() + m);
    if (edgeRight) g.setRight(request.right() - m);
    if (edgeTop) g.setTop(request.top() + m);
    if (edgeBottom) g.setBottom(request.bottom() - m);
    if (!header && item->paintValue == -1.0f) return;
    const Color groupColour(Hsl(item->paintValue / 360.0f, 0.4f, 0.5f));
    const Color fill = compact ? groupColour : kGroupGrey;
    q.setRenderHint(QPainter::Antialiasing, true);
    q.fillRect(g, QColor(fill));
    const QColor dark = Scaled(fill, 0.25f);
    const QColor light = Scaled(fill, 2.0f);
    if (edgeLeft) {
      q.setPen(SolidPen(Color(dark), 1));
      q.drawLine(g.topLeft(), g.bottomLeft());
    }
    if (edgeTop) {
      q.setPen(SolidPen(Color(dark), 1));
      q.drawLine(g.topLeft(), g.topRight());
    }
    if (edgeRight) {
      q.setPen(SolidPen(Color(light), 1));
      q.drawLine(g.topRight(), g.bottomRight());
    }
    if (edgeBottom) {
      q.setPen(SolidPen(Color(light), 1));
      q.drawLine(g.bottomLeft(), g.bottomRight());
    }
    if (notch) {
      const QRectF square(g.right() - m, g.bottom() - m, m + 1, m + 1);
      q.fillRect(square, QColor(background));
      q.setPen(SolidPen(Color(light), 1));
      q.drawLine(square.topLeft(), square.bottomLeft());
      q.drawLine(square.topLeft(), square.topRight());
    }
    if (c > 0 && SameGroup(above, item) && IsPuzzle(above)) {
      const QRectF square(g.left(), g.top(), m + 1, m + 1);
      q.fillRect(square, QColor(background));
      q.setPen(SolidPen(Color(dark), 1));
      q.drawLine(square.topRight(), square.bottomRight());
      q.drawLine(square.bottomLeft(), square.bottomRight());
    }
    if (active) frameColour = groupColour;
  }
  if (!header) return;

  // The cell's inner area.
  const Image* thumb = header->Picture();
  const bool hasThumb = thumb && thumb->IsValid() && thumb->Width() > 0 && thumb->Height() > 0;
  QRectF source = hasThumb ? QRectF(0, 0, thumb->Width(), thumb->Height()) : QRectF();
  QRectF cell = Shrunk(request, request.width() * (1 - zoom), request.height() * (1 - zoom));
  QRectF b;
  if (!compact) {
    if (saved)
      cell = Shrunk(cell, 20, 20);
    else if (active)
      cell = Shrunk(cell, 24, 24);
    b = cell;
  } else {
    const double tw = hasThumb ? thumb->Width() : cell.width();
    const double th = hasThumb ? thumb->Height() : cell.height();
    if (saved && tw > th) {
      if (showNew != 0) {
        cell = Shrunk(cell, 8 + 2 * m, 8 + 2 * m);
        if (c > 0) cell.translate(-6, 0);
      }
      cell = CentredOn(QSizeF(cell.width(), std::trunc(cell.width() * th / tw)), cell);
    }
    if (!saved) {
      const double by = std::trunc(12 + 2.0f * float(m));
      cell = Shrunk(cell, by, by);
    }
    b = Shrunk(cell, 2 * w, 2 * w);
    if (!saved && hasThumb && b.width() > 0 && b.height() > 0) {
      const double aspect = b.width() / b.height();
      QSizeF part(tw, th);
      if (tw / th > aspect)
        part.setWidth(th * aspect);
      else
        part.setHeight(tw / aspect);
      source = CentredOn(part, QRectF(0, 0, tw, th));
    } else if (saved && hasThumb) {
      b = CentredOn(FittedSize(QSizeF(tw, th), b.size()), cell);
      cell = Shrunk(b, -2 * w, -2 * w);
    }
  }

  // The card, with its shadow.
  if (!compact) {
    q.setRenderHint(QPainter::Antialiasing, true);
    const Size cardSize(int(b.width()), int(b.height()));
    if (!selected) {
      if (Image* shadow = CardShadow(cardSize)) {
        q.setOpacity(0.5);
        p.DrawImage(Point(int(cell.left()), int(cell.top())), *shadow);
        q.setOpacity(1);
      }
      b.setWidth(b.width() - kShadowSize);
      b.setHeight(b.height() - kShadowSize);
      q.setPen(SolidPen(Color(96, 96, 96), 1));
      q.setBrush(QColor(cardColour));
      q.drawRoundedRect(b, 4, 4, Qt::RelativeSize);
    } else {
      b.setWidth(b.width() - kShadowSize);
      b.setHeight(b.height() - kShadowSize);
      b.translate(2, 2);
      q.setPen(SolidPen(HighlightColour(), 3));
      q.setBrush(QColor(160, 160, 160));
      q.drawRoundedRect(b, 4, 4, Qt::RelativeSize);
    }
    q.setBrush(Qt::NoBrush);
    CardInset = PointF(float((request.width() - b.width()) * 0.5), float((request.height() - b.height()) * 0.5));
    b = Shrunk(b, 4, 4);
  }

  // An unreadable header shows why instead of a card content.
  if (header->IsUnreadable()) {
    const QRectF in = Shrunk(cell, 20, 20);
    q.setPen(QColor(textColour));
    q.drawText(in, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere,
               QString(Tr(IdNum(TextUnreadable)) + String(": \n") + header->title));
    return;
  }

  // The thumbnail.
  if (compact) b = CentredOn(b.size(), request);
  QRectF t = b;
  if (!hasThumb) {
    if (saved && header->savedHeaderText.Contains(String("/bk"))) {
      if (TitleFont) q.setFont(*TitleFont);
      q.setPen(SolidPen(kBackupCyan, 1));
      const QRectF notice = t.translated(0, 0.15 * t.height());
      q.drawText(notice, Qt::AlignCenter, QString(Tr(IdNum(TextSavedWithoutPicture))));
    }
  } else {
    if (!compact) {
      const QSizeF size = FittedSize(QSizeF(thumb->Width(), thumb->Height()),
                                     QSizeF(b.width() - 2, std::floor(3 * b.height() / 4)));
      t = QRectF(b.left() + (b.width() - size.width()) / 2, b.top() + 3, size.width(), size.height());
      source = QRectF(0, 0, thumb->Width(), thumb->Height());
      showTitle = false;
    }
    q.setRenderHint(QPainter::SmoothPixmapTransform, AreaOf(source) < AreaOf(t));
    p.DrawImage(Rect::FromRectF(RectF(t), true), *thumb, Rect::FromRectF(RectF(source), true));
    if (!compact) {
      q.setRenderHint(QPainter::Antialiasing, false);
      q.setPen(SolidPen(Color(0, 0, 0), 1));
      q.setBrush(Qt::NoBrush);
      q.drawRect(t.adjusted(-1, -1, 0, 0));
      showTitle = false;
    }

    // Badges.
    const bool gift = saved ? (header->state & PuzHeader::StSingleGift) != 0 : header->IsGift();
    if (gift) {
      QPixmap icon(":/icons/giftMed.png");
      if (icon.isNull()) icon = QPixmap(":/icons/giftSmall.png");
      if (!icon.isNull()) {
        const QSize size = icon.size().boundedTo(QSize(100, 100));
        q.drawPixmap(QRectF(t.left() + 5, t.bottom() - 5 - size.height(), size.width(), size.height()), icon,
                     QRectF(icon.rect()));
      }
    }
    if (header->IsInPack()) {
      QRectF r(0, 0, std::trunc(t.width() * 0.55), std::trunc(t.height() * 0.55));
      if (header->IsDeleted()) r = Shrunk(r, r.width() * 0.7, r.height() * 0.7);
      const double h = r.height();
      r.moveBottomLeft(QPointF(t.left() + std::trunc(0.2 * h), t.bottom() + std::trunc(-0.1 * h)));
      q.setOpacity(0.8);
      DrawTintedSvg(p, r.translated(-2, -2), String(":/icons/cloud.svg"), Color(255, 255, 255));
      q.setOpacity(1);
    } else if (KwApp::developerMarker && KwApp::developerMarker()) {
      const QString badge = DeveloperBadge();
      if (!badge.isEmpty()) {
        QRectF r(0, 0, t.width() * 0.25, t.height() * 0.25);
        const double h = r.height();
        r.moveBottomLeft(QPointF(t.left() + std::trunc(0.4 * h), t.bottom() + std::trunc(-0.4 * h)));
        DrawTintedSvg(p, r, String(badge), Rgb("#00FFFF"));
      }
    }
  }

  // The question mark of a mystery puzzle; its saved games show none.
  const bool mysteryPuzzleGame = saved && header->puzzleOfSavedGame && header->puzzleOfSavedGame->IsMystery();
  if (header->IsMystery() && !mysteryPuzzleGame) {
    int size = int(0.7 * cell.height() > 8 ? 0.7 * cell.height() : 8);
    if (t.height() < size) size = int(0.9 * t.height());
    q.setFont(FittedFont(p, "Times New Roman", 75, size, "?", Shrunk(cell, 8, 8)));
    DrawEmbossed(q, "?", t, kMysteryBlue);
  }

  // The gallery's marks.
  if (header->IsDuplicate() || header->IsDeleted()) {
    const QString mark = header->IsDeleted() ? "Deleted" : "Duplicate";
    const int size = int(0.15 * cell.height() > 8 ? 0.15 * cell.height() : 8);
    q.setFont(FittedFont(p, "Arial", 50, size, mark, Shrunk(t, 8, 8)));
    DrawEmbossed(q, mark, t, header->IsDuplicate() ? kDuplicateColour : kDeletedColour);
  }

  // The frames of compact mode.
  if (compact) {
    cell = CentredOn(cell.size(), t);
    q.setBrush(Qt::NoBrush);
    if (!selected) {
      q.setPen(SolidPen(frameColour, w));
      q.drawRect(cell);
    } else {
      const double W = 2 * PaletteLineWidth();
      Color colour(255, 255, 255);
      if (selection.Count() > 1) colour = redTint ? kMarkRed : blueTint ? kMarkBlue : colour;
      const double grow = std::trunc(1.8 * W);
      const QRectF outer = Shrunk(t, -grow, -grow);
      q.setPen(SolidPen(colour, W, kMiterJoin));
      q.drawRect(outer);
      CardInset = PointF(float((request.width() - outer.width()) * 0.5), float((request.height() - outer.height()) * 0.5));
      if (!byOperation) {
        q.setPen(SolidPen(HighlightColour(), 0.3 * W, kMiterJoin));
        q.drawRect(Shrunk(outer, 0.35 * W, 0.35 * W));
      }
    }
  }

  // The title over the card.
  if (showTitle) {
    const String text = saved ? header->GetDescription(false) : header->GetTitleShown();
    if (TitleFont) q.setFont(*TitleFont);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRectF measured = q.boundingRect(Shrunk(cell, 16, 0), flags, QString(text));
    const QRectF inner = Shrunk(cell, 8, 8);
    const double off = std::trunc(1.5 * w);
    const QRectF band(inner.left() + off, inner.top() + off, inner.width() - 3 * w, measured.height() + 4);
    const QRectF area = CentredOn(QSizeF(cell.width() - 16, cell.height()), band);
    TextParms tp;
    tp.font = TitleFont.get();
    tp.textColor = Color(255, 255, 255);
    tp.boxColor = textColour;
    tp.boxOpacity = 0.4f;
    tp.margin = PointF(999, 4);
    tp.shadowOffset = 1;
    DrawText(p, text, RectF(area), flags, tp);
  }

  // The caption under the card.
  if (!compact) {
    const QRectF area(QPointF(b.left() + 2, t.bottom() + 2), QPointF(b.right() - 2, b.bottom() - 2));
    q.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (!saved) {
      const QString title = QString(header->GetTitleShown());
      if (!selected) {
        q.setPen(QColor(255, 255, 255));
        q.drawText(area, flags, title);
        q.setPen(QColor(0, 0, 128));
        q.drawText(area.translated(-1, -1), flags, title);
      } else {
        q.setPen(QColor(207, 231, 0));
        q.drawText(area, flags, title);
      }
    } else {
      q.setRenderHint(QPainter::Antialiasing, true);
      const QString text = QString(header->GetDescription(true));
      QRectF box = q.boundingRect(Shrunk(b, 8, 0), flags, text);
      if (box.height() > area.height())
        box.moveBottom(b.bottom());
      else
        box.moveTop(area.top() + (area.height() - box.height()) / 2);
      box.moveLeft(b.left() + (b.width() - box.width()) / 2);
      QRectF back = Shrunk(box, -16, -2).intersected(b);
      q.setOpacity(0.75);
      q.setPen(Qt::NoPen);
      q.setBrush(QColor(255, 255, 255));
      q.drawRoundedRect(back, 8, 10, Qt::RelativeSize);
      q.setBrush(Qt::NoBrush);
      q.setOpacity(1);
      q.setPen(QColor(255, 255, 255));
      q.drawText(box, flags, text);
      q.setPen(QColor(0, 96, 64));
      q.drawText(box.translated(-1, -1), flags, text);
    }
  }

  // The tint of marked items.
  if (blueTint || redTint) {
    q.setOpacity(redTint ? 0.25 : singleMark ? 0.0 : 0.25);
    q.fillRect(cell, QColor(redTint ? kMarkRed : kMarkBlue));
    q.setOpacity(1);
  }
  q.setRenderHint(QPainter::Antialiasing, true);
}

// The gallery window's own painting around its lists: the dark background,
// the grey gradient behind the shelves, the wedge that joins the selected
// shelf row to the items, the filter bar's frame, the owner-drawn small
// controls in the colour of the kind of shelves viewed, and the row sizes
// of the three lists.

#include <QtGui/QPolygonF>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "app/AppSeams.h"
#include "app/graphics/Palette.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/model/GalleryMarks.h"
#include "gallery/model/ShelfDrawing.h"
#include "gallery/windows/WDir.h"

namespace {

float Scale() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

float UiBase() {
  Application* app = Application::Get();
  return app && app->Ui() ? app->Ui()->Scaled(1) : 40.0f;
}

QRect LayoutRect(ALayout* layout) {
  return layout && layout->QtLayout() ? layout->QtLayout()->geometry() : QRect();
}

void DrawSymbolIn(Painter& painter, const RectF& rect, const char* symbol, const Color& colour) {
  Application* app = Application::Get();
  if (app && app->Ui()) app->Ui()->DrawSymbol(painter, rect, String(symbol), colour);
}

// The text id naming the kind of shelves on the view button.
int KindTextId(int kind) {
  const int id = ShelfKind::GetTextId(kind);
  if (id == 0 && kind == Shelf::KindPack) return 12595;
  return id;
}

}  // namespace

const Color WDir::ChromeFill(40, 40, 40);
const Color WDir::ChromeLight(214, 214, 214);
const Color WDir::ChromeOutline(128, 128, 128);

Color WDir::KindColour() {
  Palette* palette = Palette::Get();
  if (!palette) return Color(255, 231, 99);
  switch (GetDisplayMode()) {
    case Shelf::KindFolder: return palette->viewColour1;
    case Shelf::KindPack: return palette->viewColour5;
    case Shelf::KindPack2: return palette->viewColour6;
    case Shelf::KindSpecial: return palette->viewColour10;
    default: return palette->otherViewColour;
  }
}

Color WDir::AccentColour() {
  Palette* palette = Palette::Get();
  return palette ? palette->accentColour : Color(45, 141, 250);
}

Color WDir::CaptionColour() {
  Palette* palette = Palette::Get();
  if (palette) {
    const Color c = BasePalette::Resolve(palette->itemThree.Slot(PalItem::Text, PalItem::Normal));
    if (c.isValid()) return c;
  }
  return Color(240, 255, 255);
}

int WDir::ChromeMargin() { return int(4 * Scale()); }

void WDir::PaintChrome(CmdPaint& paint) {
  if (!LeftColumn || !paint.painter || !paint.painter->Qp()) return;
  Painter& p = *paint.painter;
  QPainter& q = *p.Qp();
  const QRect window = rect();
  q.fillRect(window, QColor(ChromeFill));

  Rect left(LayoutRect(LeftColumn));
  left.Inflate(12, 12, Rect::kInflateCentre);
  QRect l(left.ToQRect());
  l.setTop(0);
  if (shelvesList) l.setRight(shelvesList->geometry().right() + 2 * ChromeMargin());
  p.FillGradient(RectF(Rect(l)), PointF(float(l.left()), float(l.top())), PointF(float(l.right()), float(l.top())),
                 Gray(92), Gray(160));
  QRect r = l;
  r.setLeft(l.right());
  r.setRight(window.width());
  p.FillGradient(RectF(Rect(r)), PointF(float(r.left()), float(r.top())),
                 PointF(float(r.right()) + UiBase(), float(r.top())), ChromeFill, ChromeLight);

  const int current = shelvesList ? int(shelvesList->GetDouble()) : -1;
  if (current >= 0 && RightColumn) {
    const QRect item = shelvesList->ItemRect(current).ToQRect();
    if (!item.isEmpty()) {
      const QRect row(shelvesList->viewport()->mapTo(this, item.topLeft()), item.size());
      const QPointF p1(row.x() + row.width(), row.y() + row.height() / 2.0);
      QPointF p2(LayoutRect(RightColumn).left(), p1.y());
      const double w = (p2.x() - p1.x()) * 0.15;
      p2.rx() -= 0.35 * w;
      const double d = std::min(2 * (p2.x() - p1.x()), 0.8 * row.height());
      QRect clip = shelvesList->geometry();
      clip.setRight(window.width());
      q.save();
      q.setClipRect(clip);
      q.setRenderHint(QPainter::Antialiasing, true);
      q.setPen(Qt::NoPen);
      q.setBrush(QColor(AccentColour()));
      q.drawPolygon(QPolygonF() << p2 << p1 + QPointF(0, d / 2) << p1 - QPointF(0, d / 2));
      q.restore();
    }
  }

  if (BottomBar) {
    Rect bar(LayoutRect(BottomBar));
    bar.Inflate(12, 0, Rect::kInflateCentre);
    q.setOpacity(0.6);
    p.DrawBevel(bar, 1, 1, &ChromeOutline, nullptr);
    q.setOpacity(1);
  }
}

void WDir::DrawViewButton(CmdDrawItem& draw) {
  Painter& p = *draw.painter;
  const String text = Tr(IdNum(KindTextId(GetDisplayMode())));
  const Rect item = draw.rect;
  const int width = shelvesList ? shelvesList->geometry().width() : item.width;
  const RectF textRect(float(item.x), float(item.y), float(width - item.height), float(item.height));
  const float s = Scale();
  if (!viewFontFitted) {
    FontParms parms;
    parms.family = String("Helvetica");
    parms.size.Points(16 * s);
    parms.weight = 75;
    parms.fitRect = textRect;
    parms.text = text;
    parms.textFlags = Qt::AlignLeft | Qt::AlignTop;
    parms.painter = &p;
    QFont font = parms.GetFont();
    FitFont(font, parms);
    p.SetFont(font);
    if (button) button->setFont(font);
    viewFontFitted = true;
  } else if (button) {
    p.SetFont(button->font());
  }
  p.Qp()->setPen(QColor(KindColour()));
  p.DrawTextIn(text, textRect, Qt::AlignHCenter | Qt::AlignVCenter);
  if (!IsChooser() && InfoDKw::Get()) {
    const float side = std::min(22 * s, float(item.height));
    const RectF mark(float(item.x + item.width) - 1.2f * side, float(item.y) + (float(item.height) - side) / 2, side,
                     side);
    DrawSymbolIn(p, mark, "v", KindColour());
  }
}

void WDir::DrawNewVersionButton(CmdDrawItem& draw) {
  Painter& p = *draw.painter;
  const bool pressed = draw.info.selected;
  const Color frame = Rgb("#4090a0");
  p.DrawBevel(draw.rect, 2, pressed ? 1 : 0, &frame, &frame);
  const float s = Scale();
  p.Qp()->setPen(QColor(ChromeLight));
  RectF t(draw.rect);
  t.y += 2 * s;
  t.height -= 4 * s;
  if (pressed) {
    t.x += s;
    t.y += s;
  }
  p.DrawTextIn(Tr(IdNum(IdNewVersion)), t, Qt::AlignHCenter | Qt::AlignTop);
  VersionNumber announced;
  if (AppRoles::Versions().Latest(&announced)) {
    VersionParms parms;
    parms.flags = 0x1000 | 0x400;
    p.DrawTextIn(VersionNumber::ToText(announced, parms), t, Qt::AlignHCenter | Qt::AlignBottom);
  }
}

bool WDir::DrawChromeItem(CmdDrawItem& draw) {
  if (!draw.painter || !draw.painter->Qp()) return false;
  Painter& p = *draw.painter;
  const int id = draw.id.Get();
  switch (id) {
    case IdShelves:
      DrawShelf(draw);
      return true;
    case IdButton:
      DrawViewButton(draw);
      return true;
    case IdShelfDisplayMode:
    case IdSettings: {
      GraphicsParms gp;
      gp.rect = RectF(draw.rect);
      gp.colour = draw.info.selected ? ChromeLight : id == IdShelfDisplayMode ? KindColour() : CaptionColour();
      DrawGlyph(p, String(":/icons/settings.svg"), gp);
      return true;
    }
    case IdViewDropDown:
      DrawSymbolIn(p, RectF(draw.rect), "v", KindColour());
      return true;
    case IdPuzzles:
    case IdSavedGames:
      PaintItem(draw);
      return true;
    case IdPuzzlesCaption:
    case IdSavedCaption: {
      QFont font = MakeFont(String("Helvetica"), FontSize().Set(16 * Scale()), 75, false);
      p.SetFont(font);
      p.Qp()->setPen(QColor(id == IdPuzzlesCaption ? Rgb("#ffe763") : CaptionColour()));
      const String text = draw.control ? draw.control->GetText() : String();
      p.DrawTextIn(text, RectF(draw.rect), Qt::AlignLeft | Qt::AlignVCenter);
      return true;
    }
    case IdNewVersion:
      DrawNewVersionButton(draw);
      return true;
    case IdShelfFilterClear:
      DrawSymbolIn(p, RectF(draw.rect), "x", KindColour());
      return true;
    default:
      return false;
  }
}

bool WDir::MeasureItem(QryMeasureItem& query) {
  const int id = query.id.Get();
  if (id == IdShelves) {
    const int w = shelvesList ? shelvesList->geometry().width() : 0;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    query.answer = ShelfRowSize(w, scrollBar, GetShelfRowStyle().Value(), Scale());
    return true;
  }
  if (id == IdPuzzles) {
    query.answer = CellSize;
    return true;
  }
  if (id == IdSavedGames) {
    query.answer = SavedCellSize;
    return true;
  }
  return false;
}

Size WDir::ShelfRowSize(int listWidth, int scrollBar, int rowStyle, float factor) {
  int height = int(30 * factor);
  if (rowStyle == ShelfThumbs) height = int(float(listWidth - scrollBar) / 3);
  if (rowStyle == ShelfBigThumbs) height = int(float(listWidth - scrollBar) * 2 / 3);
  return Size(listWidth, height);
}

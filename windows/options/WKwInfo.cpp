/*
 * Draws styled text blocks for information pages, with fonts that several windows can share. Flags
 * choose the font, alignment, colour and rules of each block.
 */
#include "windows/options/WKwInfo.h"

#include <QtGui/QFont>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"

// Copies the font pointers, not the fonts, so the source's fonts must outlive their use here.
// Ownership is not taken over.
WKwInfo::WKwInfo(IdNum id, Object* parent, const WPrms& prms, const WKwInfo* source)
    : Window(id, parent, prms), textColor(22, 22, 102, 255) {
  if (source) {
    bodyFont = source->bodyFont;
    headingFont = source->headingFont;
  }
}

// Of the windows sharing a pair of fonts, at most one may be marked as owner, or they would be
// deleted twice.
WKwInfo::~WKwInfo() {
  if (OwnsFonts()) {
    delete bodyFont;
    delete headingFont;
    bodyFont = nullptr;
    headingFont = nullptr;
  }
}

void WKwInfo::SetOwnsFonts(bool on) { infoFlags = on ? (infoFlags | kOwnsFonts) : (infoFlags & ~quint32(kOwnsFonts)); }

void WKwInfo::SetFillingValues(bool on) {
  stateFlags = on ? (stateFlags | kFillingValues) : (stateFlags & ~quint32(kFillingValues));
}

void WKwInfo::DrawTextBlock(Painter& painter, const String& text, const Rect& rect, int flags) {
  // The body flags win over the application font, and the heading font is the default. If the
  // chosen one is null, the painter keeps its current font.
  QFont* font = headingFont;
  if (flags & (kBlockBodyFont | kBlockBodyFontToo)) {
    font = bodyFont;
  } else if (flags & kBlockAppFont) {
    Application* app = Application::Get();
    font = app ? app->NormalFont() : nullptr;
  }
  if (font) painter.SetFont(*font);
  painter.SetAntialias(true);

  Rect box = rect;
  int align = 0;
  if (flags & (kBlockCentredBottomRule | kBlockCentred)) {
    align = Qt::AlignHCenter;
  } else {
    align = Qt::AlignLeft | Qt::AlignTop;
    // The right edge stays where it was.
    box.x += 6;
    box.width -= 6;
  }
  if (flags & kBlockVCentredTopRule) align |= Qt::AlignVCenter;

  // The white copy, one pixel right and down, must come first so that the coloured text lies on
  // top of it.
  painter.SetPen(MakePen(Color(255, 255, 255)));
  painter.DrawTextIn(text, RectF(box.Translated(1, 1)), align);
  painter.SetPen(MakePen((flags & kBlockBlack) ? Color(0, 0, 0) : textColor));
  painter.DrawTextIn(text, RectF(box), align);

  const bool inset = (flags & kBlockCentredBottomRule) && (flags & kBlockInsetRules);
  // The right-hand inset is twice the left-hand one, as the pages were laid
  // out for.
  const int m = inset ? 24 : 0;
  const int left = box.x + m;
  // With a left edge of 0 and Right() at 200, an inset rule runs from 24 to 152.
  const int right = box.Right() - 2 * m;
  if (flags & kBlockCentredBottomRule) {
    // Switched off only after the text is drawn, so the letters stay smooth and the rule is sharp.
    painter.SetAntialias(false);
    painter.SetPen(MakePen(Color(128, 128, 128)));
    painter.DrawLine(PointF(left, box.Bottom()), PointF(right, box.Bottom()));
  }
  if (flags & kBlockVCentredTopRule) {
    painter.SetAntialias(false);
    painter.SetPen(MakePen(Color(128, 128, 128)));
    painter.DrawLine(PointF(left, box.y), PointF(right, box.y));
  }
}

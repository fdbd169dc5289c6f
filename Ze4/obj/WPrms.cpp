/*
 * Holds the settings for a control and turns some of them into Qt values. The setters return the
 * record itself so that calls can be chained, and some also set a bit in given to record that a
 * rectangle or style was supplied. Order matters where a setter reads earlier state:
 * SetWidthForText may measure the stored value, and SetTop adjusts the stored rectangle.
 */
#include "Ze4/obj/WPrms.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

WPrms::WPrms() {
  // A fresh record has no colours: a control keeps its palette until a
  // caller gives one.
  textColor = Color(QColor());
  bgColor = Color(QColor());
}

WPrms::WPrms(const WPrms& other) : WPrms() { *this = other; }

// The copy constructor relies on this too, so a new field must be added here or copies lose it.
// Assigning value leaves its ownership bit behind, so a copy does not take over an object that the
// source owns.
WPrms& WPrms::operator=(const WPrms& other) {
  if (this == &other) return *this;
  caption = other.caption;
  value = other.value;
  minSize = other.minSize;
  maxSize = other.maxSize;
  range = other.range;
  rect = other.rect;
  font = other.font;
  options = other.options;
  actionCode = other.actionCode;
  placement = other.placement;
  stretch = other.stretch;
  spacing = other.spacing;
  rowSpan = other.rowSpan;
  colSpan = other.colSpan;
  gridColumns = other.gridColumns;
  buttonRole = other.buttonRole;
  textColor = other.textColor;
  bgColor = other.bgColor;
  given = other.given;
  variantSource = other.variantSource;
  ctlFlags = other.ctlFlags;
  winStyle = other.winStyle;
  alignment = other.alignment;
  captionLabel = other.captionLabel;
  return *this;
}

WPrms& WPrms::SetCaption(const String& text) {
  caption = text;
  return *this;
}

WPrms& WPrms::SetValue(const Value& v) {
  value = v;
  return *this;
}

WPrms& WPrms::SetFont(QFont* f) {
  font = f;
  return *this;
}

WPrms& WPrms::SetTextColor(const Color& color) {
  textColor = color;
  return *this;
}

WPrms& WPrms::SetOptions(Options* set) {
  options = set;
  return *this;
}

WPrms& WPrms::SetMinSize(int width, int height) {
  minSize.Set(width, height);
  return *this;
}

WPrms& WPrms::SetMaxSize(int width, int height) {
  maxSize.Set(width, height);
  return *this;
}

WPrms& WPrms::SetMinWidth(int width) {
  minSize.x = width;
  return *this;
}

WPrms& WPrms::SetFixedSize(int width, int height) {
  minSize.Set(width, height);
  maxSize.Set(width, height);
  return *this;
}

// Fixes the width and leaves the heights alone. With an empty text the stored value is measured,
// so SetValue has to come first. The font is not stored, and the padding is the total for both
// sides: a text 80 pixels wide with padding -1 gives 86.
WPrms& WPrms::SetWidthForText(const QFont& f, int padding, const String& text) {
  if (padding == -1) padding = 6;
  const QString measured = text.isEmpty() ? value.variant.toString() : QString(text);
  const int width = QFontMetrics(f).horizontalAdvance(measured) + padding;
  maxSize.x = width;
  minSize.x = width;
  return *this;
}

WPrms& WPrms::SetRange(float lo, float hi) {
  range.Set(lo, hi);
  return *this;
}

WPrms& WPrms::SetRect(float x, float y, float w, float h) {
  rect.Set(x, y, w, h);
  given |= kRectGiven;
  return *this;
}

WPrms& WPrms::SetTop(float y) {
  // Changing the height before y is overwritten keeps the bottom edge in place: y 10 and height 50
  // with a new top of 20 become y 20 and height 40.
  rect.height -= y - rect.y;
  rect.y = y;
  given |= kRectGiven;
  return *this;
}

WPrms& WPrms::SetHMargins(int a) {
  rect.height = rect.y + rect.height;
  rect.x = float(a);
  rect.width = float(a);
  given |= kRectGiven;
  return *this;
}

WPrms& WPrms::SetStyle(int code) {
  actionCode = code;
  // Marks the code as given even when it is 0.
  given |= kStyleGiven;
  return *this;
}

WPrms& WPrms::SetPlacement(int code) {
  placement = code;
  return *this;
}

WPrms& WPrms::SetPlacementInParent(int code) {
  placement = code;
  return SetInParent(true);
}

WPrms& WPrms::SetStretch(int n) {
  stretch = qint16(n);
  return *this;
}

WPrms& WPrms::SetSpacing(int n) {
  spacing = qint16(n);
  return *this;
}

WPrms& WPrms::SetColSpan(int n) {
  colSpan = qint16(n);
  return *this;
}

WPrms& WPrms::SetGridColumns(int n) {
  gridColumns = qint16(n);
  return *this;
}

WPrms& WPrms::SetButtonRole(int role) {
  buttonRole = qint16(role);
  return *this;
}

WPrms& WPrms::SetCheck(bool checked) {
  SetCheckable(true);
  return checked ? SetChecked(true) : *this;
}

WPrms& WPrms::SetCentered(bool on) {
  // Switching off clears just these two bits; other alignment bits stay.
  const Qt::Alignment both = Qt::AlignHCenter | Qt::AlignVCenter;
  if (on)
    alignment |= both;
  else
    alignment &= ~both;
  return *this;
}

// Bits add up: kDialog with kStayOnTop gives a fixed-size dialog that stays on top. Qt::Widget is
// 0, so a style with no listed bit yields no flags.
Qt::WindowFlags WPrms::MakeQtWindowFlags() const {
  struct Entry {
    quint16 bit;
    Qt::WindowFlags flags;
  };
  static const Entry table[] = {
      {kTopLevel, Qt::Window},
      {kDialog, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint},
      {kStayOnTop, Qt::WindowStaysOnTopHint},
      {kToolWindow, Qt::Tool},
      {kPopup, Qt::Popup},
      {kFrameless, Qt::FramelessWindowHint},
      {kSeparateWindow, Qt::Window},
      {kSubWindow, Qt::Window | Qt::SubWindow},
      {kTitleOnly, Qt::WindowTitleHint | Qt::CustomizeWindowHint},
      {kNoFocusWindow, Qt::WindowDoesNotAcceptFocus},
      {kPopupDialog, Qt::Dialog | Qt::Popup},
  };
  Qt::WindowFlags flags = Qt::Widget;
  for (const Entry& e : table)
    if (winStyle & e.bit) flags |= e.flags;
  return flags;
}

QMargins WPrms::ContentsMargins() const {
  return QMargins(int(rect.x), int(rect.y), int(rect.x + rect.width), int(rect.y + rect.height));
}

Size WPrms::SizeInPixels(const Size& size, const QFont& font) {
  if (size.y >= 0) return size;
  // Cut to whole pixels before multiplying, so a line height of 17.6 counts as 17.
  const int lineHeight = int(QFontMetricsF(font).size(0, QStringLiteral("Aj")).height());
  return Size(size.x, -size.y * lineHeight);
}

#pragma once
// How a window, control, layout, menu action or button definition is made.
// A caller builds one on the stack, chains the setters it needs and hands it
// to a constructor, which keeps its own copy. Readers use the public fields
// and the bit tests; the three flag words are the framework's vocabulary for
// windows and controls.

#include <QtCore/QMargins>
#include <QtCore/QVariant>
#include <QtCore/Qt>

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class Options;
class QFont;

class WPrms : public Parameters {
 public:
  // Control-flag bits. Several high bits mean different things to different
  // control classes; the names give the widest use.
  enum CtlFlag : quint32 {
    kNoCaption = 0x1,
    kOwnerDraw = 0x2,
    kVertical = 0x4,
    kDisabled = 0x8,
    kHidden = 0x10,
    kFlag5 = 0x20,  // take the focus when the parameters are applied
    kCheckable = 0x40,
    kChecked = 0x80,
    kVScrollOn = 0x100,
    kVScrollOff = 0x200,
    kNoHScroll = 0x800,
    kNoButtonStretch = 0x1000,
    kNoFrame = 0x2000,
    kNotInLayout = 0x4000,
    kBold = 0x8000,
    kCaptionBeside = 0x10000,
    kCaptionAbove = 0x20000,
    kShowInactive = 0x40000,
    kBoxOnTop = 0x80000,
    kTranslucent = 0x100000,
    kMouseTransparent = 0x200000,
    kReadOnly = 0x400000,
    kNoFocus = 0x800000,
    kWrap = 0x1000000,
    kInParent = 0x2000000,
    kIconOnly = 0x4000000,
    kToolButtons = 0x8000000,
    kLinkEvents = 0x10000000,
    kKeepCaption = 0x20000000,
    kOwnerIcon = 0x40000000,
  };
  // Window-style bits, turned into Qt window flags by MakeQtWindowFlags.
  enum WinStyle : quint16 {
    kTopLevel = 0x1,
    kDialog = 0x2,
    kStayOnTop = 0x4,
    kToolWindow = 0x8,
    kPopup = 0x10,
    kFrameless = 0x20,
    kSeparateWindow = 0x40,
    kSubWindow = 0x80,
    kDragByBackground = 0x100,
    kTitleOnly = 0x200,
    kNoFocusWindow = 0x400,
    kPopupDialog = 0x800,
  };
  // Which optional fields were set.
  enum Given : quint16 { kStyleGiven = 0x1, kRectGiven = 0x2 };

  WPrms();
  WPrms(const WPrms& other);
  WPrms& operator=(const WPrms& other);
  ~WPrms() = default;

  String caption;
  Value value;
  // 0 leaves a side unset; a negative height counts lines of text.
  Size minSize;
  Size maxSize;
  // (minimum, maximum) of a slider or progress bar; (0, 0) is not set.
  PointF range;
  // A window's geometry, or a control's or layout's margins as left, top,
  // right, bottom; read only when kRectGiven is set.
  RectF rect;
  // The pointers are shared with whoever set them, never owned.
  QFont* font = nullptr;
  Options* options = nullptr;
  qint32 actionCode = 0;
  qint32 placement = 0;
  qint16 stretch = 0;
  qint16 spacing = -1;
  qint16 rowSpan = 1;
  qint16 colSpan = 1;
  qint16 gridColumns = 0;
  qint16 buttonRole = -1;
  Color textColor;
  Color bgColor;
  quint16 given = 0;
  QVariant* variantSource = nullptr;
  quint32 ctlFlags = 0;
  quint16 winStyle = 0;
  Qt::Alignment alignment;
  AWidget* captionLabel = nullptr;

  WPrms& SetCaption(const String& text);
  WPrms& SetValue(const Value& v);
  WPrms& SetFont(QFont* f);
  WPrms& SetTextColor(const Color& color);
  WPrms& SetOptions(Options* set);

  WPrms& SetMinSize(int width, int height);
  WPrms& SetMaxSize(int width, int height);
  WPrms& SetMinWidth(int width);
  // Minimum and maximum alike; fix only the height with width 0.
  WPrms& SetFixedSize(int width, int height);
  WPrms& SetFixedSize(const Size& size) { return SetFixedSize(size.x, size.y); }
  // Minimum and maximum width become the text's width in the font plus the
  // padding (-1 for 6); an empty text measures the value as text.
  WPrms& SetWidthForText(const QFont& f, int padding, const String& text);

  WPrms& SetRange(float lo, float hi);
  WPrms& SetRange(const PointF& r) { return SetRange(r.x, r.y); }
  WPrms& SetRect(float x, float y, float w, float h);
  WPrms& SetMargins(float m) { return SetRect(m, m, m, m); }
  // Moves the top edge and keeps the bottom.
  WPrms& SetTop(float y);
  // Left and right margins a; the old top is added to the bottom margin.
  WPrms& SetHMargins(int a);

  WPrms& SetStyle(int code);
  WPrms& SetPlacement(int code);
  WPrms& SetCentred() { return SetPlacement(1); }
  // Centred on the parent window.
  WPrms& SetPlacementCentred() { return SetPlacement(1); }
  WPrms& SetPlacementInParent(int code);
  WPrms& SetStretch(int n);
  WPrms& SetSpacing(int n);
  WPrms& SetColSpan(int n);
  WPrms& SetGridColumns(int n);
  WPrms& SetButtonRole(int role);

  WPrms& SetNoCaption(bool on = true) { return SetCtl(kNoCaption, on); }
  WPrms& SetOwnerDraw(bool on = true) { return SetCtl(kOwnerDraw, on); }
  WPrms& SetDisabled(bool on = true) { return SetCtl(kDisabled, on); }
  WPrms& SetHidden(bool on = true) { return SetCtl(kHidden, on); }
  WPrms& SetFlag5(bool on = true) { return SetCtl(kFlag5, on); }
  WPrms& SetCheckable(bool on = true) { return SetCtl(kCheckable, on); }
  WPrms& SetChecked(bool on = true) { return SetCtl(kChecked, on); }
  // Checkable, and checked when asked.
  WPrms& SetCheck(bool checked);
  WPrms& SetNoHScroll(bool on = true) { return SetCtl(kNoHScroll, on); }
  WPrms& SetNoButtonStretch(bool on = true) { return SetCtl(kNoButtonStretch, on); }
  WPrms& SetNoFrame(bool on = true) { return SetCtl(kNoFrame, on); }
  WPrms& SetNotInLayout(bool on = true) { return SetCtl(kNotInLayout, on); }
  WPrms& SetBold(bool on = true) { return SetCtl(kBold, on); }
  WPrms& SetCaptionBeside(bool on = true) { return SetCtl(kCaptionBeside, on); }
  WPrms& SetCaptionAbove(bool on = true) { return SetCtl(kCaptionAbove, on); }
  WPrms& SetTranslucent(bool on = true) { return SetCtl(kTranslucent, on); }
  WPrms& SetReadOnly(bool on = true) { return SetCtl(kReadOnly, on); }
  WPrms& SetWrap(bool on = true) { return SetCtl(kWrap, on); }
  WPrms& SetInParent(bool on = true) { return SetCtl(kInParent, on); }
  WPrms& SetIconOnly(bool on = true) { return SetCtl(kIconOnly, on); }
  WPrms& SetToolButtons(bool on = true) { return SetCtl(kToolButtons, on); }
  WPrms& SetLinkEvents(bool on = true) { return SetCtl(kLinkEvents, on); }
  WPrms& SetKeepCaption(bool on = true) { return SetCtl(kKeepCaption, on); }
  WPrms& SetOwnerIcon(bool on = true) { return SetCtl(kOwnerIcon, on); }

  WPrms& SetTopLevel(bool on = true) { return SetWin(kTopLevel, on); }
  WPrms& SetDialog(bool on = true) { return SetWin(kDialog, on); }
  WPrms& SetStayOnTop(bool on = true) { return SetWin(kStayOnTop, on); }
  WPrms& SetToolWindow(bool on = true) { return SetWin(kToolWindow, on); }
  WPrms& SetPopup(bool on = true) { return SetWin(kPopup, on); }
  WPrms& SetFrameless(bool on = true) { return SetWin(kFrameless, on); }
  WPrms& SetSeparateWindow(bool on = true) { return SetWin(kSeparateWindow, on); }
  WPrms& SetDragByBackground(bool on = true) { return SetWin(kDragByBackground, on); }
  WPrms& SetTitleOnly(bool on = true) { return SetWin(kTitleOnly, on); }
  WPrms& SetPopupDialog(bool on = true) { return SetWin(kPopupDialog, on); }

  // The alignment setters only add bits.
  WPrms& AlignLeft() { return AddAlign(Qt::AlignLeft); }
  WPrms& AlignRight() { return AddAlign(Qt::AlignRight); }
  WPrms& AlignHCenter() { return AddAlign(Qt::AlignHCenter); }
  WPrms& AlignTop() { return AddAlign(Qt::AlignTop); }
  WPrms& AlignBottom() { return AddAlign(Qt::AlignBottom); }
  WPrms& AlignVCenter() { return AddAlign(Qt::AlignVCenter); }
  WPrms& SetCentered(bool on);

  bool IsNoCaption() const { return HasCtl(kNoCaption); }
  bool IsOwnerDraw() const { return HasCtl(kOwnerDraw); }
  bool IsVertical() const { return HasCtl(kVertical); }
  bool IsDisabled() const { return HasCtl(kDisabled); }
  bool IsHidden() const { return HasCtl(kHidden); }
  bool IsFlag5() const { return HasCtl(kFlag5); }
  bool IsCheckable() const { return HasCtl(kCheckable); }
  bool IsChecked() const { return HasCtl(kChecked); }
  bool IsVScrollOn() const { return HasCtl(kVScrollOn); }
  bool IsVScrollOff() const { return HasCtl(kVScrollOff); }
  bool IsNoHScroll() const { return HasCtl(kNoHScroll); }
  bool IsNoButtonStretch() const { return HasCtl(kNoButtonStretch); }
  bool IsNoFrame() const { return HasCtl(kNoFrame); }
  bool IsNotInLayout() const { return HasCtl(kNotInLayout); }
  bool IsBold() const { return HasCtl(kBold); }
  bool IsCaptionBeside() const { return HasCtl(kCaptionBeside); }
  bool IsCaptionAbove() const { return HasCtl(kCaptionAbove); }
  bool IsShowInactive() const { return HasCtl(kShowInactive); }
  bool IsBoxOnTop() const { return HasCtl(kBoxOnTop); }
  bool IsTranslucent() const { return HasCtl(kTranslucent); }
  bool IsMouseTransparent() const { return HasCtl(kMouseTransparent); }
  bool IsReadOnly() const { return HasCtl(kReadOnly); }
  bool IsNoFocus() const { return HasCtl(kNoFocus); }
  bool IsWrap() const { return HasCtl(kWrap); }
  bool IsInParent() const { return HasCtl(kInParent); }
  bool IsIconOnly() const { return HasCtl(kIconOnly); }
  bool IsToolButtons() const { return HasCtl(kToolButtons); }
  bool IsLinkEvents() const { return HasCtl(kLinkEvents); }
  bool IsKeepCaption() const { return HasCtl(kKeepCaption); }
  bool IsOwnerIcon() const { return HasCtl(kOwnerIcon); }

  bool IsTopLevel() const { return HasWin(kTopLevel); }
  bool IsDialog() const { return HasWin(kDialog); }
  bool IsStayOnTop() const { return HasWin(kStayOnTop); }
  bool IsToolWindow() const { return HasWin(kToolWindow); }
  bool IsPopup() const { return HasWin(kPopup); }
  bool IsFrameless() const { return HasWin(kFrameless); }
  bool IsSeparateWindow() const { return HasWin(kSeparateWindow); }
  bool IsSubWindow() const { return HasWin(kSubWindow); }
  bool IsDragByBackground() const { return HasWin(kDragByBackground); }
  bool IsTitleOnly() const { return HasWin(kTitleOnly); }
  bool IsNoFocusWindow() const { return HasWin(kNoFocusWindow); }
  bool IsPopupDialog() const { return HasWin(kPopupDialog); }

  bool IsStyleGiven() const { return (given & kStyleGiven) != 0; }
  bool IsRectGiven() const { return (given & kRectGiven) != 0; }

  // The Qt window flags of the window-style word, from Qt::Widget.
  Qt::WindowFlags MakeQtWindowFlags() const;

  // The contents margins of a control or layout made with the record, for
  // setContentsMargins when IsRectGiven: the right and bottom margins are the
  // rectangle's right and bottom edges, each truncated toward zero.
  QMargins ContentsMargins() const;
  // A minimum or maximum size in pixels: a negative height -n becomes n
  // times the height of "Aj" in the font; widths are kept as they are.
  static Size SizeInPixels(const Size& size, const QFont& font);

 private:
  WPrms& SetCtl(quint32 bit, bool on) {
    ctlFlags = on ? (ctlFlags | bit) : (ctlFlags & ~bit);
    return *this;
  }
  bool HasCtl(quint32 bit) const { return (ctlFlags & bit) != 0; }
  WPrms& SetWin(quint16 bit, bool on) {
    winStyle = quint16(on ? (winStyle | bit) : (winStyle & ~bit));
    return *this;
  }
  bool HasWin(quint16 bit) const { return (winStyle & bit) != 0; }
  WPrms& AddAlign(Qt::Alignment bits) {
    alignment |= bits;
    return *this;
  }
};

// One entry of a list of control definitions (button rows, message-box
// buttons): a control id with the parameters it is made with.
class CtlDef {
 public:
  CtlDef() = default;
  CtlDef(IdNum id, const WPrms& prms) : id(id), prms(prms) {}
  CtlDef(const CtlDef& other) = default;
  CtlDef& operator=(const CtlDef& other) = default;

  IdNum id;
  WPrms prms;
};

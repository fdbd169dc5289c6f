#pragma once
// The framework part of every window and control: a numeric id, a value, its
// own copy of the creation record, the rectangle on the screen, animated
// properties and the Object event interface. Every AWidget is also a QWidget
// (windows and controls both are); ToQWidget is the one way from the
// framework part to the Qt widget.

#include <QtCore/QVariant>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/Value.h"
#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Animable.h"

class AniValue;
class AWindow;
class QBrush;
class QFont;
class QWidget;

// The id-and-value interface of every widget. The owner is the object given
// at construction (the parent window or dialog); the parameters are the
// widget's own copy of its creation record.
class IdWithValue {
 public:
  explicit IdWithValue(Object* owner = nullptr, WPrms* prms = nullptr) : wprms(prms), owner(owner) {}
  virtual ~IdWithValue() = default;

  // Controls take the value; a plain widget keeps none.
  virtual void SetValue(const QVariant& value, const ValueSetOpts& opts) {}
  // A widget without a value of its own answers an empty value; the text and
  // the double read whatever GetValue of the subclass answers.
  virtual Value GetValue();
  virtual String GetText();
  virtual double GetDouble();
  // Replaces the caption of the parameters; nothing without parameters.
  virtual void SetText(const String& text);

  IdNum Id() const { return id; }
  void SetId(IdNum newId) { id = newId; }
  Object* Owner() const { return owner; }
  WPrms* Prms() const { return wprms; }

 protected:
  IdNum id;
  WPrms* wprms;
  Object* owner;
};

// Objects that know their rectangle in global screen coordinates.
class IsRectGlobal {
 public:
  virtual RectGlobal GetRectGlobal() const = 0;

 protected:
  ~IsRectGlobal() = default;
};

class AWidget : public IdWithValue, public IsRectGlobal, public Animable, public virtual Object {
 public:
  // Bits of the widget state word.
  enum : quint16 {
    kFrameKnown = 0x2,     // shown once or measured off-screen
    kMovesWithBody = 0x10  // a press on the background moves the window
  };
  // Bits of the control state word; the control classes own the others.
  enum : quint16 { kOwnerDrawn = 0x1, kPressed = 0x100 };
  // The kind numbers: 0 for windows, the others for controls.
  enum Kind : quint16 {
    KindWindow = 0,
    KindLabel = 1,
    KindButton = 2,
    KindToolButton = 3,
    KindCheckBox = 4,
    KindRadioButton = 5,
    KindGroupBox = 6,
    KindEdit = 7,
    KindTextEdit = 8,
    KindListBox = 9,
    KindComboBox = 10,
    KindProgressBar = 11,
    KindSlider = 12,
    KindTabWidget = 13,
    KindTextBrowser = 14,
  };

  // kind: 0 for windows, the control kind for controls. The widget keeps its
  // own copy of the parameters.
  AWidget(IdNum id, Object* owner, const WPrms& prms, int kind = 0);
  ~AWidget() override;

  IdNum GetId() const override { return id; }
  AWidget* AsWidget() override { return this; }
  // Null; a window answers itself.
  virtual AWindow* AsWindow() { return nullptr; }
  // The widget's rectangle on the screen.
  RectGlobal GetRectGlobal() const override;
  Rect GlobalRect() const;
  // Shows a text in the control; controls with a text of their own override it.
  virtual void ShowText(const String& text) {}
  // Repaints the rectangle, turned into whole pixels edge by edge; a null
  // rectangle repaints the whole widget.
  virtual void UpdateRect(const RectF& rect);
  // The animated properties: 59 and 60 move the frame to a point (in the
  // parent's and in screen coordinates), 61 and 62 set the frame rectangle
  // the same two ways, 71 the opacity, 85 moves the pointer.
  bool SetAniValue(IdNum property, const AniValue& value, Animation* animation) override;
  // The same with the value in a QVariant: a point, a rectangle or a number.
  bool SetAniValue(IdNum property, const QVariant& value) override;

  // The set-up shared by windows and controls, run by their constructors
  // once the Qt widget exists, with the record the creator passed: margins,
  // the owner-drawn state, font, focus, visibility, the caption buddy, sizes,
  // enabling, frame and transparency attributes, colours; a widget with an
  // owner and an id then posts CmdApplyGenericWPrms to its owner, and the
  // widget (a control, or a window that sits inside another) enters the
  // layout being built.
  void SetupWidget(const WPrms& given);
  // While a layout is being built, a widget with a caption (or a translated
  // id) and without the no-caption flag gets a label "caption: " placed
  // before it, in a caption box of its own when the record asks for one. The
  // label is noted in the widget's record and, when given, the caller's.
  void MakeCaptionLabel(WPrms* caller);

  int Kind() const { return kind; }
  bool IsLabel() const { return kind == KindLabel; }
  bool IsButton() const { return kind == KindButton; }
  bool IsToolButton() const { return kind == KindToolButton; }
  bool IsCheckBox() const { return kind == KindCheckBox; }
  bool IsRadioButton() const { return kind == KindRadioButton; }
  bool IsListBox() const { return kind == KindListBox; }
  bool IsTextEntry() const { return kind == KindEdit || kind == KindTextEdit; }
  // Control state bit of a multi-line text: Return and Enter reach the
  // control instead of the window's default button.
  enum : quint16 { kKeepsReturn = 0x4 };
  // The value a control starts with, set silently: the record's initial
  // value, then the text of its bound variant, and, when the record gave no
  // initial value, the application's property with the control's id.
  void ApplyInitialValue(const WPrms& given);
  quint16 WidgetState() const { return widgetState; }
  quint16 ControlState() const { return controlState; }
  bool IsOwnerDrawn() const { return (controlState & kOwnerDrawn) != 0; }
  // Sets or clears bits of the control state word.
  void SetControlState(quint16 bits, bool on) {
    controlState = on ? quint16(controlState | bits) : quint16(controlState & ~bits);
  }
  bool IsFrameKnown() const { return (widgetState & kFrameKnown) != 0; }
  bool MovesWithBody() const { return (widgetState & kMovesWithBody) != 0; }
  // The frame is measured again before the widget is next placed (its
  // layouts are being rebuilt).
  void ForgetFrame() { widgetState &= quint16(~kFrameKnown); }

  // --- Simple operations on the Qt widget ---
  // A null font changes nothing.
  void SetFont(const QFont* font);
  void SetWindowTitle(const String& title);
  void SetFocus();
  bool IsVisible() const;
  bool IsFullScreen() const;
  bool IsMaximized() const;
  void ShowFullScreen();
  void ShowMaximized();
  void ShowNormalState();
  void Move(const Point& pos);
  // Moves the top-left corner to a point on the screen.
  void MoveToGlobal(const Point& global);
  Rect Geometry() const;
  // Shows or hides without placing the window.
  void SetVisible(bool on);
  // Enables or disables the widget and its caption label alike.
  void EnableWithCaption(bool on);
  // The Qt parent as a framework window, or null.
  AWindow* ParentWindow() const;
  // The Base brush in every colour group.
  void SetBaseBrush(const QBrush& brush);
  // The text colour of the active group; an invalid colour gives the widget
  // the application's palette back.
  void SetTextColour(const Color& colour);

  // --- Geometry, placement and visibility ---
  // The frame rectangle in the parent's coordinates. A window never shown is
  // measured by showing it off-screen once.
  void FrameRect(Rect& out);
  Rect GetFrameRect();
  // The frame rectangle with its top-left in screen coordinates.
  Rect MappedFrameRect();
  // The geometry and the frame's margins around it, measured off-screen when
  // the window was never shown.
  void FrameMargins(Rect& geometry, Size& topLeft, Size& bottomRight);
  // The frame's extra width and height.
  Size FrameExtra();
  // Moves the frame's top-left to the point.
  void MoveFrameTo(const Point& pos);
  // Places and shows the window as the record says; a hidden record hides.
  void Show(const WPrms& prms);
  // Ends a move of the window with the pointer, then hides.
  void Hide();
  // The frame rectangle in the parent's coordinates, and in the screen's.
  void SetFrameRect(const RectF& rect);
  void SetGlobalFrameRect(const Rect& rect);
  void SetOpacity(float opacity);
  // Repaints at once, then lets Qt deliver what is pending; a null
  // rectangle is the whole widget.
  void RepaintNow();
  void RepaintRect(const Rect& rect = Rect());
  // Repaints the rectangle at once, without delivering anything else; a
  // null rectangle is the whole widget.
  void Repaint(const Rect& rect = Rect());
  // The screen that overlaps most with the mapped frame rectangle, or with
  // the rectangle given instead; the first wins ties; 0 when none overlaps.
  int ScreenOfWidget(const Rect& instead = Rect());
  // The framework widget on the screen under the point (in this widget's
  // coordinates), or its parent when that is one; out receives the point in
  // the found widget's coordinates.
  AWidget* WidgetAt(const Point& pos, Point& out);
  // The pointer in this widget's coordinates.
  void CursorPos(Point& out);
  // Has the widget's cursor set anew: without a drag, a CmdSetCursor goes to
  // the widget (posted when post is set).
  void UpdateCursor(int unused, bool post);
  void SetArrowCursor();

  // The QWidget that the framework widget also is; null for null and for a
  // framework widget that is no QWidget.
  static QWidget* ToQWidget(const AWidget* widget);

  // --- Shortened texts ---
  // The text cut in the middle with "..." so that it fits the width in the
  // font (none: the widget's own font); a text that fits comes back as it is.
  // The cuts stop when either half is down to one character, so the answer
  // may still be too wide.
  static String ElideMiddle(AWidget* widget, const String& text, int maxWidth, const QFont* font = nullptr);

  // Called by every widget's destructor, so that the tooltips forget a
  // widget that goes; null calls nothing.
  using WidgetGoneHook = void (*)(AWidget* widget);
  static void SetTipForgetter(WidgetGoneHook hook);

 protected:
  // Applies one animated property from its three possible readings.
  bool ApplyAniValue(IdNum property, const PointF& point, const RectF& rect, double number);

  WPrms prms;
  quint16 widgetState = 0;
  quint16 controlState = 0;
  quint16 kind = 0;
};

// The anchor points of a rectangle by code: 1 centre, 2 top-left, 3
// top-right, 4 bottom-right, 5 bottom-left, 10 to 13 the middles of the left,
// top, right and bottom edges; (0, 0) for any other code.
Point AnchorPoint(const Rect& rect, int code);
// Moves the rectangle so that its anchor a lands on the bounds' anchor b,
// plus the offset.
void AlignAnchor(Rect& rect, int a, const Rect& bounds, int b, const Point& offset = Point());
// Puts the window where the record's placement code says: 0 leaves it, 1
// centres it, 2 top-left, 4 bottom-right, 11 top middle, in the first
// screen's available area or, with the in-parent flag, in the parent
// window's frame.
void Place(AWidget* widget, const WPrms& prms);

// A single- or multi-line text entry (control kinds 7 and 8); false for none.
inline bool IsControlKind7or8(const AWidget* control) { return control && control->IsTextEntry(); }

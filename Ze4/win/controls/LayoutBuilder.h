#pragma once
// Building a widget's nested layouts. A window's constructor makes a
// LayoutBuilder on the stack, opens vertical, horizontal and grid layouts
// through it and creates its controls; each control places itself into the
// current layout while it is constructed (AddToCurrentLayout), and closing a
// layout adds it to the one that encloses it. Builders nest strictly; the
// innermost open layout of the innermost builder is the one current layout.
// All of this runs on the Qt main thread.

#include "Ze4/sys/Array.h"
#include "Ze4/win/controls/Layout.h"

class AWidget;
class QAbstractButton;

class LayoutBuilder {
 public:
  // Joins the builder stack as its top; the widget (a window or a control)
  // is measured again before it is next placed.
  explicit LayoutBuilder(Object* widget);
  LayoutBuilder(const LayoutBuilder&) = delete;
  LayoutBuilder& operator=(const LayoutBuilder&) = delete;
  // Closes the innermost layout when End was never called, leaves the
  // stack, and makes the new top builder's innermost layout current.
  ~LayoutBuilder();

  // Open a new layout as the current one. The first layout of a builder is
  // installed on the builder's widget.
  VBoxLayout* BeginV(const WPrms& prms = WPrms());
  HBoxLayout* BeginH(const WPrms& prms = WPrms());
  GridLayout* BeginGrid(const WPrms& prms = WPrms());
  // Closes the innermost open layout, adds it to the enclosing one (a framed
  // box already sits there as its group box; an in-parent grid is never
  // attached) and returns it. The builder must have an open layout.
  ALayout* End();
  // The innermost open layout of this builder, or null.
  ALayout* Current() const;

  Object* WidgetObject() const { return widget; }
  QWidget* Widget() const;
  int ClosedCount() const { return closedCount; }

  // The innermost builder, or null when none is active.
  static LayoutBuilder* Top();
  // The layout that controls being constructed go into, or null.
  static ALayout* CurrentLayout();

 private:
  ALayout* Opened(ALayout* layout);

  // Not owned: closing a layout hands it to Qt's parent chain.
  gArrayP<QVector<ALayout*>, ALayout> open;
  Object* widget;
  int closedCount = 0;
};

// Closes the layout it guards by calling End on the top builder when the
// scope ends: LayoutScope row(builder.BeginH());
class LayoutScope {
 public:
  explicit LayoutScope(ALayout* layout) : layout(layout) {}
  LayoutScope(const LayoutScope&) = delete;
  LayoutScope& operator=(const LayoutScope&) = delete;
  ~LayoutScope();

  ALayout* Layout() const { return layout; }

 private:
  ALayout* layout;
};

// The insertion of a newly constructed widget into the layout being built;
// the last step of a control's (or window's) set-up, with the widget's own
// record. Unless the record says not in layout, the current layout adds the
// widget with the record's stretch, spans and alignment. When the widget got
// an automatic caption label (prms.captionLabel) in a caption box of its own
// (caption beside or above), that box is then closed with a stretch of 1, so
// that it holds label, widget and stretch and sits in the enclosing layout.
// Nothing happens while no layout is being built.
void AddToCurrentLayout(QWidget* widget, const WPrms& prms);
// The same for a framework widget, with its own record.
void AddToCurrentLayout(AWidget* widget);

// Opens the caption box of a control whose record asks for one: caption
// beside gives a horizontal box with spacing 0, caption above a vertical one
// with spacing 2. False, and nothing opened, when the record asks for
// neither or no builder is active.
bool OpenCaptionBox(const WPrms& prms);

// The button group of the current layout, or null.
QButtonGroup* CurrentButtonGroup();
// A button, tool button, check box or radio button constructed while the
// current layout has a button group joins it with an automatic id; false
// when there is no group.
bool JoinCurrentButtonGroup(QAbstractButton* button);

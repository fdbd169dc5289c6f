#pragma once
// The framework's layouts: QBoxLayout and QGridLayout behind one interface,
// ALayout, through which dialogs and controls add widgets, nested layouts,
// stretches, spacings and grid cells without knowing the kind of layout.
// Layouts are made by a LayoutBuilder (LayoutBuilder.h); they are Qt objects
// owned through Qt's parent chain once added to a layout or set on a widget.

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/tRect.h"

class GridLayout;
class Object;
class QButtonGroup;
class QLayoutItem;
class QSpacerItem;
class QWidget;

class ALayout {
 public:
  enum : quint16 {
    // The button group belongs to an enclosing layout and is not deleted
    // with this one.
    kSharedGroup = 0x1
  };

  ALayout(const ALayout&) = delete;
  ALayout& operator=(const ALayout&) = delete;
  // Deletes an owned button group.
  virtual ~ALayout();

  virtual QLayout* QtLayout() = 0;
  virtual QLayout* Layout() { return QtLayout(); }
  // Null parameters place with the defaults (no stretch, spans 1).
  virtual void AddWidget(QWidget* widget, const WPrms* prms) = 0;
  virtual void AddLayout(ALayout* child, const WPrms* prms) = 0;
  virtual void AddItem(QLayoutItem* item, const WPrms* prms);
  virtual GridLayout* AsGrid() { return nullptr; }
  // The grid calls; other layouts ignore them.
  virtual int NextColumn() { return 0; }
  virtual void NextRow(int minHeight) {}
  virtual void SetColumnMinWidth(int column, int width) {}
  virtual void SetSpacing(int spacing) = 0;
  // A box honours only the spacing along its own direction.
  virtual void SetVerticalSpacing(int spacing) {}
  virtual void SetHorizontalSpacing(int spacing) {}
  // The layout's own alignment in its parent.
  virtual void SetAlignment(Qt::Alignment alignment) = 0;
  virtual void SetWidgetAlignment(Object* control, Qt::Alignment alignment) = 0;
  virtual void SetLayoutAlignment(ALayout* child, Qt::Alignment alignment) = 0;
  // The box calls; a grid ignores them and answers null.
  virtual void AddStretch(int factor) {}
  virtual QSpacerItem* AddSpacing(int pixels) { return nullptr; }
  virtual void InsertLayout(int index, ALayout* child, const WPrms* prms) {}

  // A -1 takes the value of left.
  void SetMargins(int left, int top = -1, int right = -1, int bottom = -1);
  // The union of the geometries of the visible widgets, nested framework
  // layouts included.
  Rect VisibleBounds();

  const WPrms& Prms() const { return prms; }
  // Null when neither this layout nor an enclosing one has a group.
  QButtonGroup* ButtonGroup() const { return buttonGroup; }
  quint16 Flags() const { return flags; }

 protected:
  // A record with the wrap flag gives the layout a button group of its own;
  // otherwise the layout shares the group of the current (enclosing) layout.
  explicit ALayout(const WPrms& prms);
  // Margins, spacing and alignment from the record, shared by both kinds.
  void ApplyPrms();

 private:
  WPrms prms;
  QButtonGroup* buttonGroup = nullptr;
  quint16 flags = 0;
};

class BoxLayout : public QBoxLayout, public ALayout {
 public:
  // A parent (a widget, or null) gets the layout installed. A record with
  // the in-parent flag frames the layout in a group box titled with its
  // caption, which takes the layout's place in the current layout.
  BoxLayout(bool vertical, Object* parent, const WPrms& prms);

  QLayout* QtLayout() override { return this; }
  void AddWidget(QWidget* widget, const WPrms* prms) override;
  void AddLayout(ALayout* child, const WPrms* prms) override;
  void AddItem(QLayoutItem* item, const WPrms* prms) override;
  void SetSpacing(int spacing) override { QBoxLayout::setSpacing(spacing); }
  void SetAlignment(Qt::Alignment alignment) override { QLayoutItem::setAlignment(alignment); }
  void SetWidgetAlignment(Object* control, Qt::Alignment alignment) override;
  void SetLayoutAlignment(ALayout* child, Qt::Alignment alignment) override;
  void AddStretch(int factor) override { QBoxLayout::addStretch(factor); }
  QSpacerItem* AddSpacing(int pixels) override;
  void InsertLayout(int index, ALayout* child, const WPrms* prms) override;

  // The group box the layout is framed in, or null.
  QWidget* Frame() const { return frame; }

 private:
  QWidget* frame = nullptr;
};

class VBoxLayout : public BoxLayout {
 public:
  VBoxLayout(Object* parent, const WPrms& prms) : BoxLayout(true, parent, prms) {}
  void SetVerticalSpacing(int spacing) override { QBoxLayout::setSpacing(spacing); }
};

class HBoxLayout : public BoxLayout {
 public:
  HBoxLayout(Object* parent, const WPrms& prms) : BoxLayout(false, parent, prms) {}
  void SetHorizontalSpacing(int spacing) override { QBoxLayout::setSpacing(spacing); }
};

// Fills rows from left to right with a cursor; with grid columns set in the
// record a new row starts after that many widgets.
class GridLayout : public QGridLayout, public ALayout {
 public:
  GridLayout(Object* parent, const WPrms& prms);

  QLayout* QtLayout() override { return this; }
  void AddWidget(QWidget* widget, const WPrms* prms) override;
  // Placed like a widget, but never wraps the row by itself.
  void AddLayout(ALayout* child, const WPrms* prms) override;
  void AddItem(QLayoutItem* item, const WPrms* prms) override;
  GridLayout* AsGrid() override { return this; }
  // Leaves an empty cell; answers the new column.
  int NextColumn() override { return ++column; }
  // A minimum height above 0 leaves an empty gap row of that height.
  void NextRow(int minHeight) override;
  void SetColumnMinWidth(int col, int width) override { QGridLayout::setColumnMinimumWidth(col, width); }
  void SetSpacing(int spacing) override { QGridLayout::setSpacing(spacing); }
  void SetVerticalSpacing(int spacing) override { QGridLayout::setVerticalSpacing(spacing); }
  void SetHorizontalSpacing(int spacing) override { QGridLayout::setHorizontalSpacing(spacing); }
  void SetAlignment(Qt::Alignment alignment) override { QLayoutItem::setAlignment(alignment); }
  void SetWidgetAlignment(Object* control, Qt::Alignment alignment) override;
  void SetLayoutAlignment(ALayout* child, Qt::Alignment alignment) override;

  int Row() const { return row; }
  int Column() const { return column; }

 private:
  // Where the next cell goes, and after how many cells a row wraps (0 never).
  int column = 0;
  int row = 0;
  int columnsPerRow = 0;
};

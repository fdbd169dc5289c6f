/*
 * Gives Qt's box and grid layouts a common ALayout side that takes its settings from a WPrms
 * record. The box and grid constructors apply margins, spacing and alignment; widgets and nested
 * layouts are then added with stretch or span and alignment from their own records. A box appends
 * along its direction, while a grid keeps a current row and column and moves on after each
 * addition. Button groups pass down from an enclosing layout to those built inside it.
 */
#include "Ze4/win/controls/Layout.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QWidget>

#include "Ze4/obj/Object.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/controls/GroupBox.h"
#include "Ze4/win/controls/LayoutBuilder.h"

namespace {
QWidget* WidgetOf(Object* object) { return object ? AWidget::ToQWidget(object->AsWidget()) : nullptr; }

int StretchOf(const WPrms* prms) { return prms && prms->stretch > 0 ? prms->stretch : 0; }

// The titled frame of a box layout opened with the in-parent flag. Like any
// control it places itself into the current layout, which is still the one
// enclosing the box.
QWidget* MakeFrame(const String& caption, Object* parent, const WPrms& prms) {
  // GroupBox marks the record it is given as having no caption, so it gets a copy and the caller's
  // stays unchanged.
  WPrms own(prms);
  return new GroupBox(caption, parent, own);
}
}  // namespace

// --- ALayout ---

ALayout::ALayout(const WPrms& prms) : prms(prms) {
  // A wrap layout owns a new button group. Any other borrows the enclosing layout's, if there is
  // one, and the flag keeps the destructor from deleting what it does not own.
  if (prms.IsWrap()) {
    buttonGroup = new QButtonGroup();
  } else if (ALayout* enclosing = LayoutBuilder::CurrentLayout(); enclosing && enclosing->buttonGroup) {
    buttonGroup = enclosing->buttonGroup;
    flags |= kSharedGroup;
  }
}

ALayout::~ALayout() {
  if (!(flags & kSharedGroup)) delete buttonGroup;
}

void ALayout::AddItem(QLayoutItem* item, const WPrms* prms) { QtLayout()->addItem(item); }

void ALayout::ApplyPrms() {
  QLayout* layout = QtLayout();
  if (prms.IsRectGiven()) layout->setContentsMargins(prms.ContentsMargins());
  if (prms.spacing >= 0) layout->setSpacing(prms.spacing);
  if (prms.alignment) layout->setAlignment(prms.alignment);
}

void ALayout::SetMargins(int left, int top, int right, int bottom) {
  // Negative values fall back to the left margin, not to the opposite side: (5, 2, -1, -1) gives
  // 5, 2, 5, 5.
  QtLayout()->setContentsMargins(left, top < 0 ? left : top, right < 0 ? left : right, bottom < 0 ? left : bottom);
}

Rect ALayout::VisibleBounds() {
  QRect bounds;
  QLayout* layout = QtLayout();
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    QRect part;
    if (QWidget* widget = item->widget()) {
      // Qt also counts a widget as not visible while an ancestor is hidden, so a window not yet
      // shown yields an empty rectangle.
      if (!widget->isVisible()) continue;
      part = widget->geometry();
    } else if (ALayout* nested = dynamic_cast<ALayout*>(item->layout())) {
      part = nested->VisibleBounds();
    }
    // Spacers and layouts that are not an ALayout leave the part empty and do not count.
    if (!part.isEmpty()) bounds = bounds.isEmpty() ? part : bounds.united(part);
  }
  return Rect(bounds);
}

// --- BoxLayout ---

// A framed box is installed on its group box, so it never takes the parent
// widget as its own.
BoxLayout::BoxLayout(bool vertical, Object* parent, const WPrms& prms)
    : QBoxLayout(vertical ? TopToBottom : LeftToRight, prms.IsInParent() ? nullptr : WidgetOf(parent)),
      ALayout(prms) {
  ApplyPrms();
  if (!prms.IsInParent()) return;
  if (prms.IsRectGiven())
    setContentsMargins(prms.ContentsMargins());
  else
    setContentsMargins(8, 4, 8, 4);
  Object* frameParent = parent;
  if (!frameParent)
    if (LayoutBuilder* top = LayoutBuilder::Top()) frameParent = top->WidgetObject();
  frame = MakeFrame(prms.caption, frameParent, prms);
  frame->setLayout(this);
}

void BoxLayout::AddWidget(QWidget* widget, const WPrms* prms) {
  addWidget(widget, StretchOf(prms), Qt::Alignment());
  if (prms && prms->alignment) setAlignment(widget, prms->alignment);
}

void BoxLayout::AddLayout(ALayout* child, const WPrms* prms) { addLayout(child->QtLayout(), StretchOf(prms)); }

void BoxLayout::AddItem(QLayoutItem* item, const WPrms* prms) {
  addItem(item);
  if (prms && prms->stretch >= 1) setStretch(indexOf(item), prms->stretch);
}

void BoxLayout::SetWidgetAlignment(Object* control, Qt::Alignment alignment) {
  if (QWidget* widget = WidgetOf(control)) setAlignment(widget, alignment);
}

void BoxLayout::SetLayoutAlignment(ALayout* child, Qt::Alignment alignment) {
  if (child) setAlignment(child->QtLayout(), alignment);
}

QSpacerItem* BoxLayout::AddSpacing(int pixels) {
  addSpacing(pixels);
  // addSpacing appends, so the new spacer is the last item; the layout owns it.
  return itemAt(count() - 1)->spacerItem();
}

void BoxLayout::InsertLayout(int index, ALayout* child, const WPrms* prms) {
  insertLayout(index, child->QtLayout(), prms ? prms->stretch : 0);
}

// --- GridLayout ---

GridLayout::GridLayout(Object* parent, const WPrms& prms) : QGridLayout(), ALayout(prms) {
  if (QWidget* widget = WidgetOf(parent)) widget->setLayout(this);
  ApplyPrms();
  columnsPerRow = prms.gridColumns;
}

void GridLayout::AddWidget(QWidget* widget, const WPrms* prms) {
  addWidget(widget, row, column, prms ? prms->rowSpan : 1, prms ? prms->colSpan : 1, Qt::Alignment());
  ++column;
  if (prms && prms->alignment) setAlignment(widget, prms->alignment);
  // With two columns per row and no spans, the third widget lands in row 1, column 0. Zero leaves
  // row changes to the caller's NextRow.
  if (columnsPerRow != 0 && column >= columnsPerRow) NextRow(0);
}

void GridLayout::AddItem(QLayoutItem* item, const WPrms* prms) {
  addItem(item, row, column, prms ? prms->rowSpan : 1, prms ? prms->colSpan : 1, Qt::Alignment());
  ++column;
  if (columnsPerRow != 0 && column >= columnsPerRow) NextRow(0);
}

void GridLayout::AddLayout(ALayout* child, const WPrms* prms) {
  addLayout(child->QtLayout(), row, column, prms ? prms->rowSpan : 1, prms ? prms->colSpan : 1, Qt::Alignment());
  ++column;
  if (prms && prms->alignment) setAlignment(child->QtLayout(), prms->alignment);
}

void GridLayout::NextRow(int minHeight) {
  column = 0;
  ++row;
  // The height goes to an empty row of its own as a gap: from row 0, NextRow(10) makes row 1 at
  // least ten pixels high and continues in row 2.
  if (minHeight > 0) {
    setRowMinimumHeight(row, minHeight);
    ++row;
  }
}

void GridLayout::SetWidgetAlignment(Object* control, Qt::Alignment alignment) {
  // An object without a widget is ignored.
  if (QWidget* widget = WidgetOf(control)) setAlignment(widget, alignment);
}

void GridLayout::SetLayoutAlignment(ALayout* child, Qt::Alignment alignment) {
  if (child) setAlignment(child->QtLayout(), alignment);
}

#pragma once
// The list control: a list view over a framework list model, optionally with
// its items painted by the window that owns it. Its current-row changes reach
// the window through the selection model that the signal bridge supplies;
// its presses, moves and scrolling reach it as control events that carry the
// item's row and column.

#include <QtWidgets/QItemDelegate>
#include <QtWidgets/QListView>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Iterable.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Control.h"
#include "Ze4/win/controls/ListModel.h"

extern template class TQControl<QListView>;

class ListBox;
class QItemSelectionModel;

// Asks the owner of a control for the size of one of its items.
class QryMeasureItem : public Evn {
 public:
  static EvnKind evnKind;
  QryMeasureItem(AWidget* control, const ItemInfo& info);

  AWidget* control;
  IdNum id;
  // (0, 0) until someone answers.
  Size answer;
  ItemInfo info;
};

// Has the list's window paint and measure the items of an owner-drawn list.
class ItemDelegate : public QItemDelegate {
 public:
  ItemDelegate(ListBox* control, Object* handler) : control(control), handler(handler) {}

  // Sends CmdDrawItem with the item's rectangle and state; the opacity the
  // handler leaves is put back to 1.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The handler's answer to QryMeasureItem, (0, 0) when nobody answers.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  ListBox* control;
  Object* handler;
};

// The part of a list control that holds its model, its selection model and
// its item delegate.
class AMultiItemControl {
 public:
  // Bits of the flag word.
  enum : quint16 { kOwnsModel = 0x1 };

  // Makes the selection model of a list for its new model; the list keeps
  // the result in holder. The signal bridge installs it, so that current-row
  // changes are reported; without one the view's own selection model serves.
  using SelectionModelMaker = QItemSelectionModel* (*)(QAbstractItemModel* model, AMultiItemControl* list,
                                                      QItemSelectionModel** holder);
  static void SetSelectionModelMaker(SelectionModelMaker maker);

  virtual ~AMultiItemControl() = default;
  // The control this part belongs to.
  virtual AWidget* Control() = 0;

  // Shows the model, which stays the caller's; the selection, the current
  // row and the view's state start afresh, also for the same model.
  void SetModel(AbstractListModel* model);
  // Shows the caller's texts through a model the control owns.
  void SetStrings(ArrayP<String>* strings);
  // Shows the current model again after its data changed.
  void Reset();
  // Empties the model's data and shows it again.
  void Clear();
  // The rows of the selected items in the selection model's order; none
  // without a model.
  void SelectedRows(ArrayR<int>& rows) const;
  void SelectAll();
  void Deselect(int row);
  // The rectangle of the row's item in the viewport; empty past the last row.
  Rect ItemRect(int row) const;
  // The row under a point of the viewport, -1 when none.
  int RowAt(const Point& pos) const;
  // Scrolls the row to the top of the view.
  void ScrollToTop(int row);
  // Repaints the row's item.
  void UpdateItem(int row);

  AbstractListModel* Model() const { return listModel; }
  // The selection model made for the current model, null when none was.
  QItemSelectionModel* Selection() const { return selection; }
  ItemDelegate* Delegate() const { return delegate; }
  bool OwnsModel() const { return (listFlags & kOwnsModel) != 0; }

 protected:
  // The view's selection model while it shows a model, else null.
  QItemSelectionModel* ViewSelection() const;
  int RowCount() const { return listModel ? listModel->rowCount() : 0; }
  // Deletes the selection model, the owned model and the delegate; run by
  // the control's destructor while the view is still whole.
  void ReleaseParts();

  QListView* view = nullptr;
  AbstractListModel* listModel = nullptr;
  ItemDelegate* delegate = nullptr;
  QItemSelectionModel* selection = nullptr;
  quint16 listFlags = 0;
};

class ListBox : public TQControl<QListView>, public AMultiItemControl, public Iterable {
 public:
  // Bit 0 of the fourth flag word of the value options: select without
  // scrolling the row into view.
  enum : int { kNoScrollFlagWord = 3 };

  // Owner-drawn with kOwnerDraw (icons with kWrap as well); kVScrollOn,
  // kVScrollOff (applied second) and kNoHScroll set the scroll bars; a
  // maximum width or height fixes that side; kTranslucent lets the viewport
  // show through. The initial value comes with the parameters' command.
  ListBox(IdNum id, Object* parent, WPrms& prms);
  ~ListBox() override;

  AWidget* Control() override { return this; }

  // Selects the row and makes it current; a negative row clears the
  // selection. Nothing happens without rows or past the last one.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // The current row, -1 without one.
  Value GetValue() override;
  double GetDouble() override;
  // Repaints the rectangle of the viewport; the null rectangle repaints all.
  void UpdateRect(const RectF& rect) override;

  // The row's text; row -1 is the current row, empty when nothing is
  // selected. Empty for a row without an item.
  Value RowValue(int row);
  // The row the tooltips' hover is on when it is over this list, else -1.
  int HoveredRow() const;

  // Walks the rows' texts.
  bool IsEnd(const IterPos& pos) const override;
  // The text of the row at pos; advances pos.
  Value ValueAt(IterPos& pos);

 protected:
  // The press reaches the window first; a stopped press goes on to the
  // list's parent widget instead of the list.
  void mousePressEvent(QMouseEvent* event) override;
  // Feeds the tooltips with the row under the pointer.
  void mouseMoveEvent(QMouseEvent* event) override;
  // Tells the window, after the current delivery, that the list scrolled.
  void scrollContentsBy(int dx, int dy) override;
  // Only repaints the two items: the view's own handling would scroll to the
  // current row also when the value was set without scrolling.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // The (row, column) of the item under the point, (0, 0) over empty space.
  Point ItemPoint(const QPoint& pos) const;
};

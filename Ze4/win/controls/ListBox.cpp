/*
 * Connects a Qt list view to the framework's events, for its items as well as its input. The
 * view's paint and size requests pass through the delegate, which sends them to a handler object
 * as events and uses what comes back. A model change goes through SetModel, which rebuilds the
 * view's state and its selection model and settles which old objects are deleted. Presses go to
 * the owner before the view handles them, while scroll notices are posted to the event queue, so
 * the destructor has to look through that queue as well. The view pointer must be set before a
 * model is shown, and ReleaseParts must run before the view is torn down.
 */
#include "Ze4/win/controls/ListBox.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QMutexLocker>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/ControlInput.h"
#include "Ze4/win/controls/Painter.h"

EvnKind QryMeasureItem::evnKind;

QryMeasureItem::QryMeasureItem(AWidget* control, const ItemInfo& info)
    : Evn(evnKind), control(control), id(control ? control->GetId() : IdNum()), answer(0, 0), info(info) {}

// --- ItemDelegate ---

namespace {
// Describes one cell for both painting and measuring; paint adds the state bits, which a size
// request leaves at their defaults.
ItemInfo InfoOf(const QModelIndex& index) {
  ItemInfo info;
  info.row = index.row();
  info.column = index.column();
  info.wholeControl = false;
  return info;
}
}  // namespace

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  ItemInfo info = InfoOf(index);
  info.selected = (option.state & QStyle::State_Selected) != 0;
  info.focused = (option.state & QStyle::State_HasFocus) != 0;
  info.hovered = (option.state & QStyle::State_MouseOver) != 0;
  Painter framework(painter);
  CmdDrawItem draw(control, &framework, Rect(option.rect), info);
  if (handler) SendEvn(draw, handler);
  // Qt paints the view's items with one painter, so an opacity left by the handler would carry
  // over to the items painted next.
  painter->setOpacity(1.0);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  QryMeasureItem query(control, InfoOf(index));
  if (handler) SendEvn(query, handler);
  return QSize(query.answer.x, query.answer.y);
}

// --- AMultiItemControl ---

namespace {
// Shared by all lists and read only inside SetModel, so installing a maker does not change the
// selection model of a list that already shows its model.
AMultiItemControl::SelectionModelMaker selectionMaker = nullptr;
}

void AMultiItemControl::SetSelectionModelMaker(SelectionModelMaker maker) { selectionMaker = maker; }

// Old objects are deleted only after the view has let go of them: the retired model once the new
// one is set, the previous selection model at the very end. Passing the model already shown
// retires nothing and keeps the ownership bit, which Reset and Clear rely on.
void AMultiItemControl::SetModel(AbstractListModel* model) {
  const Incrementer held(&CtlNotifySuppress);
  AbstractListModel* retired = nullptr;
  if (model != listModel) {
    if (OwnsModel()) retired = listModel;
    listFlags &= quint16(~kOwnsModel);
  }
  listModel = model;
  // Qt's setModel returns at once when given the model it already has, so without this step
  // showing the same model again would not reset the view.
  view->setModel(nullptr);
  view->setModel(model);
  delete retired;
  QItemSelectionModel* previous = selection;
  if (model) {
    selection = selectionMaker ? selectionMaker(model, this, &selection) : nullptr;
    if (selection) view->setSelectionModel(selection);
    model->control = Control();
  } else {
    selection = nullptr;
  }
  delete previous;
}

void AMultiItemControl::SetStrings(ArrayP<String>* strings) {
  SetModel(new StringListModel(strings));
  // Set only after SetModel, which clears this bit for a new model. Set earlier, it would make
  // SetModel delete the model shown before, even one that belongs to the caller.
  listFlags |= kOwnsModel;
}

void AMultiItemControl::Reset() { SetModel(listModel); }

void AMultiItemControl::Clear() {
  if (!listModel) return;
  listModel->Clear();
  SetModel(listModel);
}

QItemSelectionModel* AMultiItemControl::ViewSelection() const { return listModel ? view->selectionModel() : nullptr; }

void AMultiItemControl::SelectedRows(ArrayR<int>& rows) const {
  rows.clear();
  QItemSelectionModel* model = ViewSelection();
  if (!model) return;
  for (const QModelIndex& index : model->selectedIndexes()) rows.Add(index.row());
}

void AMultiItemControl::SelectAll() {
  QItemSelectionModel* model = ViewSelection();
  const int rows = RowCount();
  if (!model || rows == 0) return;
  // One range covers everything: with 5 rows it runs from index 0 to index 4. The early return
  // keeps rows - 1 from becoming -1.
  model->select(QItemSelection(listModel->index(0), listModel->index(rows - 1)), QItemSelectionModel::Select);
}

void AMultiItemControl::Deselect(int row) {
  QItemSelectionModel* model = ViewSelection();
  if (model && row >= 0 && row < RowCount()) model->select(listModel->index(row), QItemSelectionModel::Deselect);
}

Rect AMultiItemControl::ItemRect(int row) const {
  if (row < 0 || row >= RowCount()) return Rect();
  return Rect(view->visualRect(listModel->index(row, 0)));
}

// Over empty space indexAt gives an invalid index, whose row is -1.
int AMultiItemControl::RowAt(const Point& pos) const { return view->indexAt(pos).row(); }

void AMultiItemControl::ScrollToTop(int row) {
  if (row >= 0 && row < RowCount()) view->scrollTo(listModel->index(row), QAbstractItemView::PositionAtTop);
}

void AMultiItemControl::UpdateItem(int row) {
  const Rect rect = ItemRect(row);
  if (!rect.IsNull()) view->viewport()->update(rect);
}

// Calls the virtual Control(), so it has to run from the destructor of the class that overrides
// it; in a base destructor the override would no longer be reached.
void AMultiItemControl::ReleaseParts() {
  const Incrementer held(&CtlNotifySuppress);
  delete selection;
  selection = nullptr;
  if (OwnsModel()) {
    delete listModel;
  } else if (listModel && listModel->control == Control()) {
    // The caller's model outlives the list; it must not ask a dead control.
    listModel->control = nullptr;
  }
  listModel = nullptr;
  delete delegate;
  delegate = nullptr;
}

// --- ListBox ---

ListBox::ListBox(IdNum id, Object* parent, WPrms& prms) : TQControl<QListView>(id, parent, prms, KindListBox) {
  view = this;
  if (prms.IsOwnerDraw()) {
    // The view paints itself; only its items are the window's to draw.
    SetControlState(kOwnerDrawn, false);
    delegate = new ItemDelegate(this, parent);
    // The view may then take one item's size for all, so the handler should answer QryMeasureItem
    // with the same size for every row.
    setUniformItemSizes(true);
    if (prms.IsWrap()) setViewMode(QListView::IconMode);
    setItemDelegate(delegate);
  }
  if (prms.IsVScrollOn()) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (prms.IsVScrollOff()) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (prms.IsNoHScroll()) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const Size maxSize = WPrms::SizeInPixels(prms.maxSize, font());
  // A zero side means no limit. For (200, 0) the maximum becomes 200 by QWIDGETSIZE_MAX, with a
  // Fixed horizontal and an Expanding vertical policy; for (0, 0) the size policy is left alone.
  if (maxSize.x != 0 || maxSize.y != 0) {
    QSizePolicy policy = sizePolicy();
    const int unbounded = QWIDGETSIZE_MAX;
    if (maxSize.x != 0) {
      resize(maxSize.x, height());
      setMaximumSize(maxSize.x, maxSize.y != 0 ? maxSize.y : unbounded);
      policy.setHorizontalPolicy(QSizePolicy::Fixed);
    } else {
      policy.setHorizontalPolicy(QSizePolicy::Expanding);
    }
    if (maxSize.y != 0) {
      resize(width(), maxSize.y);
      setMaximumSize(maxSize.x != 0 ? maxSize.x : unbounded, maxSize.y);
      policy.setVerticalPolicy(QSizePolicy::Fixed);
    } else {
      policy.setVerticalPolicy(QSizePolicy::Expanding);
    }
    setSizePolicy(policy);
  }
  if (Owner())
    QObject::connect(this, &QAbstractItemView::activated, &Owner()->dealer,
                     static_cast<void (SignalDealer::*)(const QModelIndex)>(&SignalDealer::ctlChanged));
  if (prms.IsTranslucent()) {
    viewport()->setAutoFillBackground(true);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
  }
}

ListBox::~ListBox() {
  ReleaseParts();
  // A scroll notice still queued names no control once the list is gone.
  QMutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    // The kind is checked first because the cast below is valid only for an EvnCtl. The record
    // itself stays in the queue; only its control pointer is cleared.
    if (!record || !record->event || record->event->kind != EvnCtl::evnKind) continue;
    auto* notice = static_cast<EvnCtl*>(record->event);
    if (notice->control == static_cast<Object*>(this)) notice->control = nullptr;
  }
}

void ListBox::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  // A value that does not convert to a number gives 0 and so selects the first row.
  const int row = value.toInt();
  const int rows = RowCount();
  QItemSelectionModel* model = ViewSelection();
  if (rows == 0 || !model || row >= rows) return;
  const Incrementer guard = NotifyGuard(opts);
  if (row < 0) {
    // Clears the selection but not the current index, so GetValue can still answer the old row
    // afterwards.
    model->clearSelection();
    return;
  }
  const QModelIndex index = listModel->index(row);
  model->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Current);
  // Scrolling has to be asked for here, since this class's currentChanged only repaints.
  if (!opts.flags[kNoScrollFlagWord].IsSet()) scrollTo(index, QAbstractItemView::EnsureVisible);
}

Value ListBox::GetValue() { return Value(currentIndex().row()); }

double ListBox::GetDouble() {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ListBox::UpdateRect(const RectF& rect) {
  if (rect.IsNull())
    viewport()->update();
  else
    viewport()->update(Rect::FromRectF(rect, true));
}

Value ListBox::RowValue(int row) {
  if (row == -1) {
    QItemSelectionModel* model = ViewSelection();
    // The current row can outlast its selection, so the selection is checked before the current
    // row is used. Without a model the row becomes -1 and the range check below answers empty.
    if (model && !model->hasSelection()) return Value();
    row = currentIndex().row();
  }
  if (row < 0 || row >= RowCount()) return Value();
  return Value(listModel->data(listModel->index(row), Qt::DisplayRole));
}

int ListBox::HoveredRow() const {
  Application* app = Application::Get();
  if (!app) return -1;
  const HoverParms& hover = app->Tips().Hover();
  // Matches the control that mouseMoveEvent stores in the hover record together with the row.
  return hover.control == static_cast<const AWidget*>(this) ? hover.item : -1;
}

bool ListBox::IsEnd(const IterPos& pos) const { return pos.index >= RowCount(); }

Value ListBox::ValueAt(IterPos& pos) {
  // Advances even when the row is out of range. With 3 rows, index 2 gives the last text and
  // leaves 3, where IsEnd is true.
  const int row = pos.index++;
  if (row < 0 || row >= RowCount()) return Value();
  return Value(listModel->data(listModel->index(row, 0), Qt::DisplayRole));
}

// The row travels in x and the column in y, so the item in row 3 gives (3, 0).
Point ListBox::ItemPoint(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? Point(index.row(), index.column()) : Point(0, 0);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  const Point at = ItemPoint(event->pos());
  EvnCtl ctl(static_cast<Object*>(this), event, &at);
  Application* app = Application::Get();
  if (app && ctl.mou.action == UsrMouPress && ctl.mou.code == 0) app->SetLastLeftPress(ctl.mou.pos, this);
  Object* target = Owner();
  // The handler may delete the owner, and this list with it. The guard is therefore made before
  // sending, and when the owner is gone only the event is touched, no member. Without an owner the
  // press goes straight to the view.
  DeleteGuard guard(target);
  if (target) SendEvn(ctl, target);
  if (ctl.IsStopped() || (target && !guard.IsAlive(target))) {
    event->ignore();
    return;
  }
  event->accept();
  QAbstractItemView::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
  Application* app = Application::Get();
  // Hover is updated only while no button is held, and a move over empty space leaves the last
  // hover record as it was.
  if (app && event->buttons() == Qt::NoButton) {
    const int row = RowAt(Point(event->pos()));
    if (row >= 0) {
      HoverParms hover;
      Object* parent = Owner();
      hover.target = parent ? parent->AsWidget() : nullptr;
      hover.control = this;
      hover.pos = PointF(event->localPos());
      Rect area = ItemRect(row);
      area.width = -1;
      hover.area = area;
      hover.id = GetId();
      hover.item = row;
      app->UpdateHover(hover);
    }
  }
  const Point at = ItemPoint(event->pos());
  EvnCtl ctl(static_cast<Object*>(this), event, &at);
  // The application's filter comes first and can consume the move; after that the view sees it
  // only if ControlInput::Send returns true.
  if (app && app->FilterControlMouse(this, ctl.mou)) return;
  if (ControlInput::Send(this, ctl, event)) QListView::mouseMoveEvent(event);
}

void ListBox::scrollContentsBy(int dx, int dy) {
  // Posted rather than sent, so the owner's handler does not run in the middle of the view's
  // scrolling. The notice can outlive the list, which is why the destructor clears its control
  // pointer.
  if (Object* parent = Owner()) PostEvn(new EvnCtl(static_cast<Object*>(this), int(EvnCtl::ListScrolled)), parent);
  QListView::scrollContentsBy(dx, dy);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Either index can be invalid: there is no previous item when the first row becomes current, and
  // no current one when the current index is cleared.
  if (previous.isValid()) update(previous);
  if (current.isValid()) update(current);
}

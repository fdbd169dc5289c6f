/*
 * Serves a caller's array of strings to Qt's views, reading it afresh on each request. Tooltips
 * are not kept here: a query event carries the item's place to the window that owns the showing
 * control, and the answer is read from the query.
 */
#include "Ze4/win/controls/ListModel.h"

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/window/AWidget.h"

int StringListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !strings) return 0;
  return strings->Count();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  if (role == Qt::DisplayRole) return QVariant(QString(*strings->At(index.row())));
  if (role != Qt::ToolTipRole) return QVariant();
  HoverParms hover;
  hover.id = control ? control->GetId() : IdNum();
  hover.item = index.row();
  hover.column = index.column();
  QryToolTip query(hover);
  // With no control or no owner nobody is asked, and the query's tip is returned as constructed.
  if (Object* window = control ? control->Owner() : nullptr) SendEvn(query, window);
  return QVariant(QString(query.tip));
}

QVariant StringListModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

void StringListModel::Clear() {
  if (!strings) return;
  // The views drop their rows and persistent indexes with the reset.
  beginResetModel();
  strings->Clear();
  endResetModel();
}

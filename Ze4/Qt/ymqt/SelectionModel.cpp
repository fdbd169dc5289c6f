#include "Ze4/Qt/ymqt/SelectionModel.h"

#include "Ze4/win/AWidget.h"

SelectionModel::SelectionModel(QAbstractItemModel* model, AWidget* control, SelectionModel** holder)
    : QItemSelectionModel(model), control(control), holder(holder) {}

SelectionModel::~SelectionModel() {
  if (holder && *holder == this) *holder = nullptr;
}

bool SelectionModel::Connect() {
  Object* parent = control ? control->Owner() : nullptr;
  if (!parent) return false;
  SignalDealer* dealer = &parent->dealer;
  const bool current =
      connect(this, &QItemSelectionModel::currentChanged, dealer,
              qOverload<const QModelIndex&, const QModelIndex&>(&SignalDealer::selChanged));
  const bool selection =
      connect(this, &QItemSelectionModel::selectionChanged, dealer,
              qOverload<const QItemSelection&, const QItemSelection&>(&SignalDealer::selChanged));
  return current && selection;
}

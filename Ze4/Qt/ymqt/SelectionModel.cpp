/*
 * Selection model that sends its signals to the dealer of the control's owner. Make builds and
 * connects it; the destructor clears the list's pointer to it.
 */
#include "Ze4/Qt/ymqt/SelectionModel.h"

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/win/controls/ListBox.h"

SelectionModel::SelectionModel(QAbstractItemModel* model, AMultiItemControl* list, QItemSelectionModel** holder)
    : QItemSelectionModel(model), list(list), control(list ? list->Control() : nullptr), holder(holder) {
  QtSignalBridge::ForgetReportedRow(control);
}

SelectionModel::~SelectionModel() {
  // A holder that already points to a newer model is left alone, so the old model may go after its
  // replacement is in place. The holder itself must still exist here.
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
  // Both connections are tried even if the first fails.
  return current && selection;
}

QItemSelectionModel* SelectionModel::Make(QAbstractItemModel* model, AMultiItemControl* list,
                                          QItemSelectionModel** holder) {
  auto* made = new SelectionModel(model, list, holder);
  // The answer is dropped: without an owner the list still gets its model, just unconnected.
  made->Connect();
  return made;
}

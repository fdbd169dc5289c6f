#pragma once
// The item-selection model of a list control: its current-row and selection
// signals reach the list's parent object through the signal bridge.

#include <QtCore/QItemSelectionModel>

class AWidget;

class SelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  // holder is the list control's pointer to its current selection model;
  // the destructor clears it while it still points here.
  SelectionModel(QAbstractItemModel* model, AWidget* control, SelectionModel** holder);
  ~SelectionModel() override;

  // The list control this model serves.
  AWidget* Control() const { return control; }

  // Connects currentChanged and selectionChanged to the signal bridge of the
  // control's parent object; false when the control has none.
  bool Connect();

 private:
  AWidget* control;
  SelectionModel** holder;
};

#pragma once
// The item-selection model of a list control: its current-row and selection
// signals reach the list's parent object through the signal bridge.

#include <QtCore/QItemSelectionModel>

class AMultiItemControl;
class AWidget;

class SelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  // holder is the list's pointer to its current selection model; the
  // destructor clears it while it still points here. A new selection model
  // means a new model for the list: the row the bridge last reported for
  // the list is forgotten, so the same row picked again is reported.
  SelectionModel(QAbstractItemModel* model, AMultiItemControl* list, QItemSelectionModel** holder);
  ~SelectionModel() override;

  // The list this model serves and its control, null without a list.
  AMultiItemControl* List() const { return list; }
  AWidget* Control() const { return control; }

  // Connects currentChanged and selectionChanged to the signal bridge of the
  // control's parent object; false when the control has none.
  bool Connect();

  // What the bridge installs for the list controls: a connected selection
  // model for the list's new model.
  static QItemSelectionModel* Make(QAbstractItemModel* model, AMultiItemControl* list, QItemSelectionModel** holder);

 private:
  AMultiItemControl* list;
  // Taken from the list when it is made: the list may be half destroyed by
  // the time this model goes.
  AWidget* control;
  QItemSelectionModel** holder;
};

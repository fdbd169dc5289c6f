#pragma once
// The models behind the framework's list controls. A list control that takes
// a model tells it which control shows it, so that the model can ask that
// control's window for what only the window knows (an item's tooltip).
// Windows with lists of their own derive their models from AbstractListModel.

#include <QtCore/QAbstractListModel>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class AWidget;

class AbstractListModel : public QAbstractListModel {
 public:
  // Removes all of the model's data.
  virtual void Clear() = 0;

  // The control that shows the model; null while none does.
  AWidget* control = nullptr;
};

// A list of texts kept by the caller; the model only reads the array, so the
// caller resets the list control after changing it.
class StringListModel : public AbstractListModel {
 public:
  explicit StringListModel(ArrayP<String>* strings) : strings(strings) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The text for the display role; for the tooltip role the answer of the
  // showing control's window to a tooltip query about the item.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Empties the array; its texts are deleted when the array owns them.
  void Clear() override;

  ArrayP<String>* strings;
};

#pragma once
// The drop-down choice. A change of its current item, picked by the user or
// set with the notify bit, reaches the owner as a control change; adding
// items never does.

#include <QtWidgets/QComboBox>

#include "Ze4/sys/Array.h"
#include "Ze4/win/controls/Control.h"

extern template class TQControl<QComboBox>;

class QStyledItemDelegate;

class ComboBox : public TQControl<QComboBox> {
 public:
  // Editable with kWrap; kInParent draws a down arrow over the right end.
  ComboBox(IdNum id, Object* parent, WPrms& prms);
  ~ComboBox() override;

  // Appends an item with its datum, silently.
  void AddItem(const String& text, int data);
  // Empties the box without a change notice.
  void ClearQuietly();
  // Appends each text as an item, in order, silently.
  void AddItems(const ArrayP<String>& texts);

  // An integer text is the index to make current (an empty text or a lone
  // sign is 0); any other text picks the first item with exactly that text,
  // and changes nothing when there is none.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // The current text.
  Value GetValue() override;
  String GetText() override;
  // The current index, -1 without one.
  double GetDouble() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStyledItemDelegate* itemStyle;
};

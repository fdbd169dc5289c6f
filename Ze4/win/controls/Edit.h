#pragma once
// The text entries: the one-line Edit and the multi-line TextEdit. Every
// change of their text, typed or set with the notify bit, reaches the owner
// as a control change through its SignalDealer. Both keep the caller's
// record as it is, so they get the automatic caption unless told otherwise.

#include <QtCore/QVector>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QLineEdit>;
extern template class TQControl<QTextEdit>;

class Edit : public TQControl<QLineEdit> {
 public:
  // kWrap makes it a password entry, kReadOnly read-only; a non-zero
  // alignment of the record aligns the text.
  Edit(IdNum id, Object* parent, WPrms& prms);

  // The same text changes and reports nothing, whatever the options.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;
  void SetMaxLength(int length) { setMaxLength(length); }
};

class TextEdit : public TQControl<QTextEdit> {
 public:
  // Return and Enter stay in the control and break lines instead of
  // reaching the window's default button.
  TextEdit(IdNum id, Object* parent, WPrms& prms);

  // Sets the plain text without comparing first: with the notify bit every
  // call is reported, also one with the same text.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;
  // The rectangles of the text's visual lines, top to bottom; an empty text
  // has the one line of the cursor.
  QVector<Rect> LineRects();
};

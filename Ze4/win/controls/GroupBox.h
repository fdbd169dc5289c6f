#pragma once
// The titled frame around a group of controls. A box layout opened with the
// in-parent flag makes one, in the place the layout would have taken, and
// installs itself as its layout; the frame is then a control like the others
// (id 0, its own record, its input through the control translators).

#include <QtWidgets/QGroupBox>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QGroupBox>;

class GroupBox : public TQControl<QGroupBox> {
 public:
  // The caller's record is marked as having no caption label: the caption is
  // the frame's title. The frame enters the layout being built.
  GroupBox(const String& caption, Object* parent, WPrms& prms);

  // The value's text becomes the title.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;

 protected:
  // Pointer moves pass through to the widget beneath: a frame reports none.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  static WPrms& Prepared(WPrms& prms);
};

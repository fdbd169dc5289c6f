/*
 * Puts a caption on a Qt group box as its title, set at construction and later through SetValue,
 * where the notify guard is held meanwhile.
 */
#include "Ze4/win/controls/GroupBox.h"

#include <QtGui/QMouseEvent>

WPrms& GroupBox::Prepared(WPrms& prms) { return prms.SetNoCaption(); }

GroupBox::GroupBox(const String& caption, Object* parent, WPrms& prms)
    : TQControl<QGroupBox>(IdNum(0), parent, Prepared(prms), KindGroupBox) {
  setTitle(caption);
}

void GroupBox::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  setTitle(value.toString());
}

void GroupBox::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

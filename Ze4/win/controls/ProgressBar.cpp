/*
 * Sets up a Qt progress bar from a parameter record and passes it later values as whole numbers.
 */
#include "Ze4/win/controls/ProgressBar.h"

// Runs while the base class's arguments are evaluated, so the base constructor already sees the
// caption mark.
WPrms& ProgressBar::Prepared(WPrms& prms) {
  if (!(prms.ctlFlags & WPrms::kKeepCaption)) prms.SetNoCaption();
  return prms;
}

ProgressBar::ProgressBar(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QProgressBar>(id, parent, Prepared(prms), KindProgressBar) {
  if (prms.ctlFlags & WPrms::kVertical) setOrientation(Qt::Vertical);
  setTextVisible((prms.ctlFlags & WPrms::kWrap) != 0);
  // Set before the initial value, since QProgressBar ignores values outside its range.
  setRange(int(prms.range.x), int(prms.range.y));
  ApplyInitialValue(prms);
}

void ProgressBar::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  setValue(int(value.toDouble()));
}

#pragma once
// The progress bar: the simplest control, a value without a report. It
// connects no signals, so no change of its value ever reaches its owner.

#include <QtWidgets/QProgressBar>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QProgressBar>;

class ProgressBar : public TQControl<QProgressBar> {
 public:
  // Unless the parameters keep the caption (kKeepCaption), the caller's
  // record is marked as having no caption. Vertical with kVertical; the
  // percentage text shows only with kWrap; the range is the record's range
  // point (minimum x, maximum y), both truncated; (0, 0) is Qt's busy bar.
  ProgressBar(IdNum id, Object* parent, WPrms& prms);

  // The value read as a number and truncated.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;

 private:
  static WPrms& Prepared(WPrms& prms);
};

#include "Ze4/win/controls/Slider.h"

#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <limits>

#include "Ze4/obj/Value.h"
#include "image/Image.h"

namespace {
// a * b / c in 64 bits, truncated toward zero, kept within int; 0 when c
// is not above 0 (an empty range or a span without width).
int MulDiv(qint64 a, qint64 b, qint64 c) {
  if (c <= 0) return 0;
  return int(
      qBound<qint64>(std::numeric_limits<int>::min(), a * b / c, std::numeric_limits<int>::max()));
}
}  // namespace

Slider::Slider(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QSlider>(id, parent, prms, KindSlider) {
  setOrientation(Qt::Horizontal);
  setMaximum(100);
  if (prms.range.x != 0 || prms.range.y != 0) setRange(int(prms.range.x), int(prms.range.y));
  if (parent) {
    const auto changed = qOverload<int>(&SignalDealer::ctlChanged);
    connect(this, &QSlider::sliderMoved, &parent->dealer, changed);
    connect(this, &QSlider::valueChanged, &parent->dealer, changed);
  }
  setAttribute(Qt::WA_TranslucentBackground);
  if (prms.IsWrap()) setTickPosition(QSlider::TicksBelow);
  ApplyInitialValue(prms);
}

Slider::~Slider() {
  delete track;
  delete handle;
}

void Slider::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  setValue(VariantToInt(value));
}

Value Slider::GetValue() { return Value(value()); }

void Slider::SetRange(int minimum, int maximum) {
  const Incrementer guard(&CtlNotifySuppress, true);
  setRange(minimum, maximum);
}

Rect Slider::SpanRect(Rect* handleRect) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  if (handleRect)
    *handleRect =
        Rect(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this));
  const QRect r = rect();
  const int space = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
  const int margin = (r.width() - space) / 2;
  return Rect(r.x() + margin, r.y(), r.width() - 2 * margin, r.height());
}

// QSlider keeps maximum >= minimum, so the range is never negative; a
// slider narrower than its handle has a span below 0, which counts as none.
int Slider::ValueToPixel(int value) {
  return MulDiv(value, qMax(0, SpanRect().width), qint64(maximum()) - minimum());
}

int Slider::PixelToValue(int pixel) {
  return MulDiv(pixel, qint64(maximum()) - minimum(), SpanRect().width);
}

void Slider::SetTrackImage(Image* image) {
  if (image == track) return;
  delete track;
  track = image;
}

void Slider::SetHandleImage(Image* image) {
  if (image == handle) return;
  delete handle;
  handle = image;
}

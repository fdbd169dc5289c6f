/*
 * Maps a Qt combo box to the framework's value interface. The box's index signal runs straight to
 * the owner's SignalDealer, so the methods that change items raise the shared CtlNotifySuppress
 * count first and release it on return. SetValue does the same through NotifyGuard, depending on
 * its options. Painting goes through the base class and then adds the arrow.
 */
#include "Ze4/win/controls/ComboBox.h"

#include <QtWidgets/QStyledItemDelegate>

#include "Ze4/obj/SignalDealer.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/WidgetCoords.h"

ComboBox::ComboBox(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QComboBox>(id, parent, prms, KindComboBox), itemStyle(new QStyledItemDelegate()) {
  setItemDelegate(itemStyle);
  if (prms.IsWrap()) setEditable(true);
  if (Owner())
    QObject::connect(this, qOverload<int>(&QComboBox::currentIndexChanged), &Owner()->dealer,
                     static_cast<void (SignalDealer::*)(int)>(&SignalDealer::ctlChanged));
  ApplyInitialValue(prms);
}

ComboBox::~ComboBox() { delete itemStyle; }

void ComboBox::AddItem(const String& text, int data) {
  // The first item becomes current, which Qt reports as a change.
  const Incrementer held(&CtlNotifySuppress);
  addItem(text, QVariant(data));
}

void ComboBox::ClearQuietly() {
  const Incrementer held(&CtlNotifySuppress);
  clear();
}

void ComboBox::AddItems(const ArrayP<String>& texts) {
  const Incrementer held(&CtlNotifySuppress);
  // count() is read before each append, so an item's datum equals its own index: in a box that
  // already holds two items, the next two get 2 and 3.
  for (int i = 0; i < texts.Count(); ++i) addItem(*texts.At(i), QVariant(count()));
}

void ComboBox::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  const String text(value.toString());
  // The integer test comes first, so "2" means index 2 even when some item reads "2".
  if (text.IsInteger()) {
    setCurrentIndex(text.trimmed().toInt());
    return;
  }
  const int found = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) setCurrentIndex(found);
}

Value ComboBox::GetValue() { return Value(QVariant(currentText())); }

String ComboBox::GetText() { return String(currentText()); }

double ComboBox::GetDouble() { return currentIndex(); }

namespace {
// The extra arrow over the right end of the local rectangle r: a triangle in
// a box as wide as r is high, shrunk about the box's centre.
arrPointF ArrowCorners(const Rect& r) {
  // With r 20 high, the box starts 15 left of r's right end and is 20 wide and 19 high. The flat
  // side of the triangle runs across its vertical centre and the tip points down.
  const Rect box(r.Right() - int(0.75 * r.height), r.y, r.height, int(0.95 * r.height));
  Rect tri = box;
  tri.ScaleAboutCentre(Rect::kInflateCentre, 0.27f, 0.5f);
  tri.CenterIn(box);
  arrPointF corners;
  corners << PointF(float(tri.x), float(tri.CenterY())) << PointF(float(tri.Right()), float(tri.CenterY()))
          << PointF(float(tri.CenterX()), float(tri.Bottom() - int(0.2 * tri.height)));
  return corners;
}
}  // namespace

void ComboBox::paintEvent(QPaintEvent* event) {
  // The base paints first, since the arrow has to lie on top of what it draws.
  TQControl<QComboBox>::paintEvent(event);
  if (!prms.IsInParent()) return;
  const arrPointF triangle = ArrowCorners(LocalRectOf(this));
  Painter painter(static_cast<QWidget*>(this));
  painter.SetAntialias(true);
  painter.FillPolygon(triangle, Brush(Color(0, 0, 0, 255)));
}

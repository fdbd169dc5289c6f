/*
 * Joins the two halves of a control during construction and puts a translator in front of Qt's
 * input and paint handlers. An event from Qt arrives in the override here, goes to ControlInput
 * together with the control, and continues to T's handler on a true result. The template bodies
 * are visible only here, so other units can link only against the instances listed at the end.
 */
#include "Ze4/win/controls/Control.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include "Ze4/win/window/ControlInput.h"
#include "Ze4/win/controls/LayoutBuilder.h"

namespace {
// Without a Qt parent the control starts as a top-level widget, and no parent widget deletes it.
QWidget* QtParentOf(Object* parent) {
  AWidget* widget = parent ? parent->AsWidget() : nullptr;
  return AWidget::ToQWidget(widget);
}
}  // namespace

template <class T>
TQControl<T>::TQControl(IdNum id, Object* parent, WPrms& prms, int kind)
    : AWidget(id, parent, prms, kind), T(QtParentOf(parent)) {
  // These calls stand in the body because they need both bases built. The concrete class does not
  // exist yet, so a virtual call from here stops at this class; that is why applying an initial
  // value is left to the derived constructors.
  MakeCaptionLabel(&prms);
  SetupWidget(prms);
  Unregister();
}

template <class T>
Value TQControl<T>::GetValue() {
  return Value(QVariant(QString()));
}

template <class T>
QWidget* TQControl<T>::QtWidget() {
  // The conversion to the T part may change the address, because the AWidget part lies first. Code
  // holding an AWidget pointer must therefore convert it properly and not reinterpret it.
  return this;
}

template <class T>
void TQControl<T>::keyPressEvent(QKeyEvent* event) {
  // When T's handler is skipped, the event keeps the accepted state the translator left, and that
  // decides whether Qt offers the key to the parent widget.
  if (ControlInput::KeyPress(this, event)) T::keyPressEvent(event);
}

template <class T>
void TQControl<T>::keyReleaseEvent(QKeyEvent* event) {
  if (ControlInput::KeyRelease(this, event)) T::keyReleaseEvent(event);
}

template <class T>
void TQControl<T>::mouseMoveEvent(QMouseEvent* event) {
  if (ControlInput::MouseMove(this, event)) T::mouseMoveEvent(event);
}

template <class T>
void TQControl<T>::mousePressEvent(QMouseEvent* event) {
  if (ControlInput::MousePress(this, event)) T::mousePressEvent(event);
}

template <class T>
void TQControl<T>::mouseReleaseEvent(QMouseEvent* event) {
  // Press and release should be passed on as a pair: a button that got the press but not the
  // release stays down.
  if (ControlInput::MouseRelease(this, event)) T::mouseReleaseEvent(event);
}

template <class T>
void TQControl<T>::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ControlInput::DoubleClick(this, event)) T::mouseDoubleClickEvent(event);
}

template <class T>
void TQControl<T>::wheelEvent(QWheelEvent* event) {
  if (ControlInput::Wheel(this, event)) T::wheelEvent(event);
}

template <class T>
void TQControl<T>::focusInEvent(QFocusEvent* event) {
  if (ControlInput::Focus(this, event)) T::focusInEvent(event);
}

template <class T>
void TQControl<T>::focusOutEvent(QFocusEvent* event) {
  // Shares its translator with focusInEvent, so only the event itself tells the two directions
  // apart.
  if (ControlInput::Focus(this, event)) T::focusOutEvent(event);
}

template <class T>
void TQControl<T>::paintEvent(QPaintEvent* event) {
  if (ControlInput::Paint(this, event)) T::paintEvent(event);
}

// A control on a further Qt class needs its instance here, or linking fails; the class must be
// constructible from a parent widget alone.
template class TQControl<QLabel>;
template class TQControl<QPushButton>;
template class TQControl<QToolButton>;
template class TQControl<QCheckBox>;
template class TQControl<QRadioButton>;
template class TQControl<QGroupBox>;
template class TQControl<QLineEdit>;
template class TQControl<QTextEdit>;
template class TQControl<QListView>;
template class TQControl<QComboBox>;
template class TQControl<QProgressBar>;
template class TQControl<QSlider>;
template class TQControl<QTabWidget>;
template class TQControl<QTextBrowser>;

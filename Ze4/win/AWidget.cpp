/*
 * Answers a widget's value, screen rectangle and repaint requests. Text and number are both
 * derived from the virtual GetValue, so a subclass that overrides only that changes all three.
 */
#include "Ze4/win/AWidget.h"

#include <QtWidgets/QWidget>

#include "Ze4/win/WidgetCoords.h"

Value IdWithValue::GetValue() { return Value(0); }

String IdWithValue::GetText() { return String(GetValue().variant.toString()); }

double IdWithValue::GetDouble() { return GetValue().variant.toDouble(); }

void IdWithValue::SetText(const String& text) {
  if (wprms) wprms->caption = text;
}

// The base stores just the address of the member prms, which is constructed after it; this-> is
// needed because the parameter hides the member.
AWidget::AWidget(IdNum id, Object* owner, const WPrms& prms, int kind)
    : IdWithValue(owner, &this->prms), prms(prms), kind(quint16(kind)) {
  this->id = id;
  widgetState |= kBuilt;
}

AWidget::~AWidget() = default;

RectGlobal AWidget::GetRectGlobal() const { return RectGlobal(RectF(GlobalRect())); }

Rect AWidget::GlobalRect() const { return GlobalRectOf(this); }

void AWidget::UpdateRect(const RectF& rect) {
  QWidget* widget = ToQWidget(this);
  if (!widget) return;
  if (rect.IsNull())
    widget->update(LocalRectOf(this));
  else
    widget->update(Rect::FromRectF(rect, true));
}

bool AWidget::SetAniValue(IdNum property, const QVariant& value) { return Object::SetAniValue(property, value); }

// A sideways cast decided by the run-time type, so it gives null while the AWidget constructor is
// still running.
QWidget* AWidget::ToQWidget(const AWidget* widget) {
  return dynamic_cast<QWidget*>(const_cast<AWidget*>(widget));
}

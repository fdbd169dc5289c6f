// The window's child-control accessors: dialog code reads and writes its
// controls by id instead of holding pointers to them.

#include <QtWidgets/QWidget>

#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/Window.h"

void AWindow::SetChild(IdNum id, const Value& value, const ValueSetOpts& opts) {
  AWidget* child = FindChild(id);
  // A write to a control that ChangingControls lists for this window is dropped like one to an
  // unknown id, and the caller is not told.
  if (!child || ChangingControls::Contains(this, id)) return;
  child->SetValue(value.variant, opts);
}

double AWindow::GetChildDouble(IdNum id, double fallback) {
  AWidget* child = FindChild(id);
  return child ? child->GetDouble() : fallback;
}

String AWindow::GetChildText(IdNum id, const String& fallback) {
  AWidget* child = FindChild(id);
  return child ? child->GetText() : fallback;
}

Value AWindow::ChildValue(IdNum id) {
  AWidget* child = FindChild(id);
  return child ? child->GetValue() : Value();
}

bool AWindow::IsChildVisible(IdNum id) {
  QWidget* child = ToQWidget(FindChild(id));
  // Qt reports a child as visible only while its ancestors are shown too, so this is false inside
  // a hidden window.
  return child && child->isVisible();
}

void AWindow::EnableChild(IdNum id, bool on) {
  if (AWidget* child = FindChild(id)) child->EnableWithCaption(on);
}

void AWindow::ShowChild(IdNum id, bool on) {
  AWidget* child = FindChild(id);
  if (!child) return;
  if (QWidget* w = ToQWidget(child)) w->setVisible(on);
  // The caption is a widget of its own and would stay behind if it did not follow.
  if (QWidget* label = ToQWidget(child->Prms()->captionLabel)) label->setVisible(on);
}

void AWindow::ShowChildren(const int* ids, bool on) {
  if (!ids) return;
  // Zero ends the list: {5, 7, 0} reaches 5 and 7. Without it the loop would run past the array.
  for (; *ids != 0; ++ids) ShowChild(IdNum(*ids), on);
}

void AWindow::UpdateChild(IdNum id) {
  if (AWidget* child = FindChild(id)) child->UpdateRect(RectF());
}

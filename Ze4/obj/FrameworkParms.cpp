/*
 * Gives the parameter records their start values and pairs a stored colour or brush with the flag
 * that marks it as given, so a reader of the record can tell it from a default.
 */
#include "Ze4/obj/FrameworkParms.h"

#include "Ze4/sys/System.h"

void HoverParms::Reset() {
  target = nullptr;
  control = nullptr;
  id = IdNum(0);
  item = -1;
  column = -1;
  pos = PointF(0, 0);
  area = Rect();
  options = 0;
  // Without a System (tools, early start) the System's start value holds.
  const System* system = System::Get();
  delayMs = system ? system->HoverDelayMs() : 1000;
}

XtraText::XtraText() {
  textColor = Color(128, 128, 128, 255);
  shadowOffset = 1.0f;
  haloOffset = 1.0f;
}

GraphicsParms& GraphicsParms::SetColour(const Color& c) {
  colour = c;
  useColour.Set(true);
  return *this;
}

GraphicsParms& GraphicsParms::SetSecondColour(const Color& c) {
  colour2 = c;
  gradient.Set(true);
  return *this;
}

// Changes the flag alone; the stored colour stays, so switching it on again brings that colour
// back.
GraphicsParms& GraphicsParms::SetUseColour(bool on) {
  useColour.Set(on);
  return *this;
}

GraphicsParms& GraphicsParms::SetGradient(bool on) {
  gradient.Set(on);
  return *this;
}

GraphicsParms& GraphicsParms::SetBrush(const QBrush& b) {
  brush = b;
  useBrush.Set(true);
  return *this;
}

ObjectParms& ObjectParms::operator=(const ObjectParms& other) {
  // Clear would empty the source of a self-assignment before it is copied.
  if (this == &other) return *this;
  all = other.all;
  objects.Clear();
  for (int i = 0; i < other.objects.Count(); ++i) objects.Add(other.objects.At(i));
  return *this;
}


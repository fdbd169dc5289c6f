#include "Ze4/obj/FrameworkParms.h"

#include "Ze4/sys/System.h"

HoverParms& HoverParms::operator=(const HoverParms& other) {
  target = other.target;
  control = other.control;
  id = other.id;
  item = other.item;
  column = other.column;
  pos = other.pos;
  area = other.area;
  options = other.options;
  delayMs = other.delayMs;
  return *this;
}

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

TextParms& TextParms::operator=(const TextParms& other) {
  font = other.font;
  rect = other.rect;
  rect2 = other.rect2;
  sampleText = other.sampleText;
  margin = other.margin;
  opacity = other.opacity;
  textColor = other.textColor;
  boxColor = other.boxColor;
  boxOpacity = other.boxOpacity;
  shadowOffset = other.shadowOffset;
  shadowOpacity = other.shadowOpacity;
  highlightOffset = other.highlightOffset;
  highlightColor = other.highlightColor;
  haloSize = other.haloSize;
  haloStrength = other.haloStrength;
  haloColor = other.haloColor;
  haloOffset = other.haloOffset;
  fontSizeFactor = other.fontSizeFactor;
  sizeFactor = other.sizeFactor;
  options = other.options;
  flags = other.flags;
  return *this;
}

XtraText::XtraText() {
  textColor = Color(128, 128, 128, 255);
  shadowOffset = 1.0f;
  haloOffset = 1.0f;
}

GraphicsParms& GraphicsParms::operator=(const GraphicsParms& other) {
  rect = other.rect;
  scale = other.scale;
  mirror = other.mirror;
  colour = other.colour;
  colour2 = other.colour2;
  brush = other.brush;
  weight = other.weight;
  noAntialias = other.noAntialias;
  useColour = other.useColour;
  gradient = other.gradient;
  useBrush = other.useBrush;
  return *this;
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

StdDirParms& StdDirParms::operator=(const StdDirParms& other) {
  orgSubFolder = other.orgSubFolder;
  appSubFolder = other.appSubFolder;
  collectAll = other.collectAll;
  create = other.create;
  neverCreate = other.neverCreate;
  locations = other.locations;
  subFolder = other.subFolder;
  return *this;
}

ObjectParms& ObjectParms::operator=(const ObjectParms& other) {
  if (this == &other) return *this;
  all = other.all;
  objects.Clear();
  for (int i = 0; i < other.objects.Count(); ++i) objects.Add(other.objects.At(i));
  return *this;
}

GestParms& GestParms::operator=(const GestParms& other) {
  fromMouse = other.fromMouse;
  released = other.released;
  refused = other.refused;
  target = other.target;
  pos = other.pos;
  local = other.local;
  screen = other.screen;
  value = other.value;
  name = other.name;
  return *this;
}

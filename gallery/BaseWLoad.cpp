#include "gallery/BaseWLoad.h"

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Macro.h"

namespace {

int BaseWLoadClassMarker() { return 53; }

WPrms Frameless(const WPrms& prms) {
  WPrms copy(prms);
  copy.SetFrameless();
  return copy;
}

}  // namespace

BaseWLoad::BaseWLoad(Object* parent, const String& puzzleFile, int* result, const WPrms& prms)
    : Window(parent, Frameless(prms)), puzzleFile(puzzleFile) {
  SetResultPointer(result);
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowContextHelpButtonHint);
}

BaseWLoad::~BaseWLoad() = default;

const void* BaseWLoad::ClassTag() const { return reinterpret_cast<const void*>(&BaseWLoadClassMarker); }

void BaseWLoad::CheckButton(int controlId) {
  SetChild(IdNum(controlId), Value(QVariant(1)), ValueSetOpts(false).SetSecondFlag());
}

void BaseWLoad::CheckShape(int shapeType) {
  const int id = ShapeControlId(shapeType);
  if (id >= 0) CheckButton(id);
}

void BaseWLoad::CheckLevel(int levelIndex) {
  if (levelIndex >= 0) CheckButton(IdLevelFirst + levelIndex);
}

int BaseWLoad::GetCustomPieces() { return int(GetChildDouble(IdNum(IdCustomPieces), 0)); }

int BaseWLoad::GetCheckedLevel() {
  for (int id = IdLevelFirst; id <= IdLevelLast; ++id)
    if (GetChildDouble(IdNum(id), 0) != 0) return id - IdLevelFirst;
  return -1;
}

int BaseWLoad::GetCheckedShape() {
  for (int id = IdShapeFirst; id < IdShapeEnd; ++id)
    if (GetChildDouble(IdNum(id), 0) != 0) return ShapeOfButton(id);
  return -1;
}

int BaseWLoad::ShapeControlId(int shapeType) const {
  for (int i = 0; i < shapes.Count() && i < kMaxShapes; ++i)
    if (shapes.At(i) == shapeType) return IdShapeFirst + i;
  return -1;
}

int BaseWLoad::ShapeOfButton(int controlId) const {
  const int i = controlId - IdShapeFirst;
  return i >= 0 && i < shapes.Count() ? shapes.At(i) : -1;
}

long BaseWLoad::Event(Evn& event) {
  if (EvnSetVar::Answer(event)) return 1;
  return Window::Event(event);
}

#pragma once
// The base of the window in which the player sets a puzzle up before
// playing it: the level buttons (13469 + level index), the custom piece
// count (13474) and the shape buttons (13481 + position in the offered
// shapes). It reads and sets the choice on those controls; the window that
// derives from it makes them, each a radio button of its group.

#include <QtGui/QFont>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class BaseWLoad : public Window {
 public:
  enum : int {
    IdLevelFirst = 13469,
    IdLevelLast = 13473,
    IdCustomPieces = 13474,
    IdShapeFirst = 13481,
    // The scan of the shape buttons stops before this id.
    IdShapeEnd = 13497,
    kLevels = 5,
    kMaxShapes = IdShapeEnd - IdShapeFirst,
  };

  // The window is frameless; the id it closes with goes where result
  // points (nothing is written for null).
  BaseWLoad(Object* parent, const String& puzzleFile, int* result, const WPrms& prms);
  ~BaseWLoad() override;
  BaseWLoad(const BaseWLoad&) = delete;
  BaseWLoad& operator=(const BaseWLoad&) = delete;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Checks the shape type's button, without a change event; nothing when
  // the type is not offered.
  virtual void CheckShape(int shapeType);
  // Checks the level's button the same way; nothing for a negative index.
  virtual void CheckLevel(int levelIndex);
  // The custom count as a number, 0 without its control.
  virtual int GetCustomPieces();
  // No load window stays open after it started a puzzle.
  virtual bool StaysOpen() { return false; }
  // The first level button that is on, -1 when none is.
  virtual int GetCheckedLevel();
  // The shape type of the first shape button that is on, -1 when none is.
  virtual int GetCheckedShape();

  // 13481 + the type's position among the offered shapes, -1 when absent.
  int ShapeControlId(int shapeType) const;
  // The offered shape of the button; -1 for an id outside them.
  int ShapeOfButton(int controlId) const;

  String puzzleFile;
  // The shape types offered, in button order; filled by the window.
  ArrayR<int> shapes;
  int lastShape = -1;
  QFont font;
  QFont labelFont;
  Color textColor{32, 32, 80};
  Color secondColor{0, 0, 0};
  String noRotationOverrides;

 private:
  // Sets the button on, silently.
  void CheckButton(int controlId);
};

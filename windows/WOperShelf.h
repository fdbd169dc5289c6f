#pragma once
// The window of a shelf file operation: what the run will do, the shelf
// whose folder is to receive the puzzles (a new one can be made from it),
// and the button that runs the operation. It runs modal from its
// constructor and is deleted when it closes.

#include <functional>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"
#include "gallery/folders/ShelfArray.h"

class BaseGallery;
class ListBox;
class OPleaseWait;
class ShelfOperation;

class WOperShelf : public Window {
 public:
  enum : int {
    IdSpacer = 100,
    IdSummary = 13399,
    IdTargets = 13400,
    IdNewShelf = 13359,
    IdRun = 13402,
    TextRun = 13403,
    IdCancel = 131,
    IdUndo = 162,
  };

  // Builds the window over the parent (the gallery that started the
  // operation), records itself in the operation, fills the targets, ends
  // the gathering's wait and runs modally until it closes.
  WOperShelf(ShelfOperation& operation, OPleaseWait* pleaseWait, Object* parent);
  ~WOperShelf() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The shelf of the list's current row; false without one.
  bool Target(Shelf& target);

  // The window as the preparation opens it: over the window the gallery
  // stands for.
  static void Install(std::function<Object*(BaseGallery* gallery)> windowOfGallery);

  ShelfOperation* operation;
  arrShelf shelves;
  ListBox* list = nullptr;

 private:
  void Build();
  void ShowTitles();
  // Ends the window; the operation no longer knows it.
  void Finish();

  ArrayP<String> titles;
};

// The marker function behind WOperShelf's ClassTag.
int WOperShelfClassMarker();

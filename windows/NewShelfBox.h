#pragma once
// The box in which the player names a new shelf and chooses where its
// folder goes, and the step that checks the name, makes the folder and puts
// the new shelf into a shelf list. The owner of the box hears its buttons
// as EvnInMUBox; on OK it calls CreateShelfFromDialog and, when that
// answers nothing, stops the event so that the box stays open.

#include <vector>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"

class AWindow;
class DirLocations;
class MUBox;

class NewShelfBox : public Object {
 public:
  enum : int {
    IdBox = 13406,
    IdName = 13653,
    IdProgramShelves = 13655,
    IdSecondaryShelves = 13656,
    TextCreate = 13701,
    ErrForbidden = 13688,
    ErrExists = 13689,
    kMaxName = 30,
  };
  // The characters a shelf name may not hold, as the message shows them.
  static const char* const Forbidden;

  // Builds the box over the parent; the owner hears its buttons.
  NewShelfBox(Object* owner, AWindow* parent);
  ~NewShelfBox() override;
  NewShelfBox(const NewShelfBox&) = delete;
  NewShelfBox& operator=(const NewShelfBox&) = delete;

  MUBox& Box() { return *box; }
  // Runs the box modally; the button that ended it.
  int Exec();

  long Event(Evn& event) override;

 private:
  void AddControls(Evn& event);

  Object* owner;
  MUBox* box;
};

// Builds and runs the box.
void NewShelfDialog(Object* owner, AWindow* parent);
// The trimmed name when the shelf was made and put into the list (before
// the first shelf that sorts after it, letter case aside, or the gift
// shelf); empty when it was refused, after its message.
String CreateShelfFromDialog(MUBox& dialog, std::vector<Shelf>& shelves, DirLocations* locations = nullptr);

#pragma once
// The object that answers the drop of the dragged group: an event object
// that is also a registered framework object, so that it receives every
// event posted to all objects. The puzzle makes one when a game is ready;
// it deletes itself when the game is reset.

#include "Ze4/obj/Object.h"
#include "puzzle/model/GameEvents.h"

class EvnKwDropAgent : public EvnKw, public Object {
 public:
  // Commands the agent posts to the puzzle.
  enum : int { CmdAutoSave = 12437, CmdHiliteLinked = 13084 };
  // The parameter of the automatic save: after a link, after a drop.
  enum : int { kSaveAfterLink = 1, kSaveAfterDrop = 2 };
  // The wait before a drop's follow-up commands: the save, the highlight of
  // the pieces just linked.
  enum : int { kDropDelayMs = 100 };
  // Sound slots.
  enum : int { kSoundDrop = 3, kSoundLink = 6, kSoundAnchor = 7, kSoundOvation = 8 };

  static EvnKind evnKind;

  EvnKwDropAgent();
  ~EvnKwDropAgent() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Nothing sets it: the agent goes with every reset.
  qint32 keepOnReset = 0;

  // How many agents live now: the puzzle makes one only while there is
  // none, so an agent a test made itself is not doubled.
  static int Live();
  // The agent the puzzle makes for a game, and its end when the program
  // ends: no reset is posted then, so it would otherwise outlive the
  // program.
  static void MakeForGame();
  static void EndForGame();

 private:
  void Drop(const EvnKwDropPiece& drop);

  // Inside this agent's own Event: it may not be freed there.
  int delivering = 0;
};

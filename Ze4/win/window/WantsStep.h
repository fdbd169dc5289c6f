#pragma once
// Objects that the application's timer steps on every tick, after the
// posted events and the application's own step. The list is global and
// never owns its members; the newest member is stepped first.

class WantsStep {
 public:
  // Joins the step list unless noRegister is set.
  explicit WantsStep(bool noRegister = false);
  virtual ~WantsStep();
  WantsStep(const WantsStep&) = delete;
  WantsStep& operator=(const WantsStep&) = delete;

  virtual void Step() = 0;

  // Joins the list; a member joins once only.
  void Register();
  void Unregister();
  bool IsRegistered() const;

  // Steps every member from the last to the first. A stepper may make
  // members leave the list (itself included): each step takes the member at
  // the index lowered to the last valid one, and the walk ends when no index
  // is left.
  static void StepAll();
  static int Count();
};

/*
 * Keeps one process-wide list of plain pointers that joining and leaving members edit and StepAll
 * walks by index, so a step may change the list under the walk.
 */
#include "Ze4/win/window/WantsStep.h"

#include <algorithm>
#include <vector>

namespace {
// Main thread only, like the timer that walks it.
std::vector<WantsStep*>& Steppers() {
  static std::vector<WantsStep*> list;
  return list;
}
}  // namespace

WantsStep::WantsStep(bool noRegister) {
  if (!noRegister) Register();
}

WantsStep::~WantsStep() { Unregister(); }

void WantsStep::Register() {
  if (!IsRegistered()) Steppers().push_back(this);
}

void WantsStep::Unregister() {
  std::vector<WantsStep*>& list = Steppers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool WantsStep::IsRegistered() const {
  const std::vector<WantsStep*>& list = Steppers();
  return std::find(list.begin(), list.end(), this) != list.end();
}

void WantsStep::StepAll() {
  std::vector<WantsStep*>& list = Steppers();
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    // With three members, if the one at index 2 removes itself and another, the next index 1 is
    // lowered to 0; an emptied list gives -1, which ends the walk.
    if (i >= int(list.size())) i = int(list.size()) - 1;
    if (i < 0) break;
    list[size_t(i)]->Step();
  }
}

int WantsStep::Count() { return int(Steppers().size()); }

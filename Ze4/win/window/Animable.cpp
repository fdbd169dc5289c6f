/*
 * Lets the animation driver drop a target that is being destroyed.
 */
#include "Ze4/win/window/Animable.h"

#include <atomic>

#include "Ze4/win/shell/Application.h"

namespace {
std::atomic<Animable::TargetForgetter> targetForgetter{nullptr};
}  // namespace

void Animable::SetTargetForgetter(TargetForgetter forgetter) { targetForgetter.store(forgetter); }

Animable::~Animable() {
  // Loaded once, so the test and the call use the same pointer even if it is replaced meanwhile.
  const TargetForgetter forget = targetForgetter.load();
  if (!forget) return;
  Application* app = Application::Get();
  if (app && app->Animations()) forget(app->Animations(), this);
}

#pragma once
// Driving modal boxes from a test without blocking it: the steps run one
// after the other from inside the box's own loop, each on a later pass of
// the loop than the one before. Showing a box may deliver timers before its
// loop runs, so every step waits until a modal box is really up.

#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <functional>

#include "Ze4/win/window/Window.h"

namespace boxtest {

using Steps = QList<std::function<void()>>;

// The modal box that waits for the user now, or null: a framework window
// once its loop runs, a Qt dialog once it is visible.
inline QWidget* OpenModal() {
  QWidget* widget = QApplication::activeModalWidget();
  if (!widget) return nullptr;
  if (auto* window = dynamic_cast<AWindow*>(widget)) return window->ModalLoop() ? widget : nullptr;
  return widget->isVisible() ? widget : nullptr;
}

// Runs its steps while it lives; steps that never found a box are dropped
// with it.
class LoopDriver : public QObject {
 public:
  explicit LoopDriver(Steps steps) : steps(std::move(steps)) {
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
    timer.start();
  }
  // Steps not run yet.
  int Left() const { return steps.size(); }

 private:
  void Tick() {
    if (!steps.isEmpty() && OpenModal()) {
      const std::function<void()> step = steps.takeFirst();
      step();
    }
    if (steps.isEmpty()) timer.stop();
  }

  Steps steps;
  QTimer timer;
};

}  // namespace boxtest

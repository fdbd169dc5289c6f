#pragma once
// Walks the Qt widgets under a widget (all descendants, or only the direct
// children) and stops at the framework ones: a Window is given as the
// current window, any other framework widget as the current control. The
// controls-only form passes over the windows. The widgets are listed when
// the iterator is made; one that dies during the walk is passed over.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AWidget;
class Window;

class ChildIterator {
 public:
  enum Stops { ControlsAndWindows, ControlsOnly };

  explicit ChildIterator(QWidget* parent, bool directOnly = false, Stops stops = ControlsAndWindows);

  // Goes to the next stop; false when there is none left.
  bool Next();
  // At a control: the control, else null.
  AWidget* Control() const { return control; }
  // At a window: the window, else null.
  Window* CurrentWindow() const { return window; }

 private:
  QList<QPointer<QWidget>> widgets;
  int next = 0;
  Stops stops;
  AWidget* control = nullptr;
  Window* window = nullptr;
};

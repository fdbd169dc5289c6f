#include "Ze4/win/window/ChildIterator.h"

#include <algorithm>

#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/Window.h"

ChildIterator::ChildIterator(QWidget* parent, bool directOnly, Stops stops) : stops(stops) {
  if (!parent) return;
  const Qt::FindChildOptions options = directOnly ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively;
  for (QWidget* child : parent->findChildren<QWidget*>(QString(), options)) widgets << QPointer<QWidget>(child);
}

bool ChildIterator::Next() {
  control = nullptr;
  window = nullptr;
  while (next < widgets.size()) {
    QWidget* widget = widgets.at(next++).data();
    if (!widget) continue;
    if (Window* asWindow = dynamic_cast<Window*>(widget)) {
      if (stops == ControlsOnly) continue;
      window = asWindow;
      return true;
    }
    if (AWidget* framework = dynamic_cast<AWidget*>(widget)) {
      control = framework;
      return true;
    }
  }
  return false;
}

// The labels' text, read line by line: a control that starts at or below the
// lowest bottom seen so far begins a new line.
String AWindow::LabelsText() {
  String text;
  QWidget* self = ToQWidget(this);
  if (!self) return text;
  int lowestBottom = 0;
  int labelsOnLine = 0;
  ChildIterator children(self, false, ChildIterator::ControlsOnly);
  while (children.Next()) {
    AWidget* control = children.Control();
    QWidget* widget = ToQWidget(control);
    if (!widget) continue;
    // In the window's coordinates, so that controls inside groups line up
    // with the others.
    const Rect place(Point(widget->mapTo(self, QPoint(0, 0))), Size(widget->width(), widget->height()));
    if (place.y >= lowestBottom) {
      text += "\n";
      labelsOnLine = 0;
    }
    lowestBottom = std::max(lowestBottom, place.Bottom());
    if (control->Kind() != KindLabel) continue;
    if (labelsOnLine > 0) text += "    ";
    text += control->GetText();
    ++labelsOnLine;
  }
  return text;
}

#pragma once
// Windows and controls for the layout tests: a window that stays alive until
// its test ends, and a bare control that places itself into the current
// layout with its caption label.

#include <QtWidgets/QWidget>

#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/Window.h"

namespace layouttest {

class Host : public Window {
 public:
  explicit Host(Object* owner = nullptr) : Window(owner, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

class Ctl : public QWidget, public AWidget {
 public:
  // A control that places itself the way the framework's controls do: a
  // caption in the record gets it a caption label while a layout is being
  // built, in a caption box when the record asks for one.
  Ctl(QWidget* parent, WPrms prms = WPrms()) : QWidget(parent), AWidget(IdNum(0), nullptr, prms, KindEdit) {
    MakeCaptionLabel(nullptr);
    caption = ToQWidget(this->prms.captionLabel);
    AddToCurrentLayout(this);
  }
  QWidget* caption = nullptr;
};

}  // namespace layouttest

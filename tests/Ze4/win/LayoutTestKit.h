#pragma once
// Windows and controls for the layout tests: a window that stays alive until
// its test ends, and a control that places itself into the current layout
// the way the framework's controls do, optionally with a caption label in a
// caption box of its own.

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "Ze4/win/LayoutBuilder.h"
#include "Ze4/win/Window.h"

namespace layouttest {

class Host : public Window {
 public:
  explicit Host(Object* owner = nullptr) : Window(owner, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

class Caption : public QLabel, public AWidget {
 public:
  Caption(const String& text, QWidget* parent, const WPrms& prms)
      : QLabel(text, parent), AWidget(IdNum(0), nullptr, prms, KindLabel) {
    AddToCurrentLayout(this);
  }
};

class Ctl : public QWidget, public AWidget {
 public:
  // A caption in the record gets the control a caption label while a layout
  // is being built, in a caption box when the record asks for one.
  Ctl(QWidget* parent, WPrms prms = WPrms()) : QWidget(parent), AWidget(IdNum(0), nullptr, prms, KindEdit) {
    if (LayoutBuilder::Top() && !prms.IsNoCaption() && !prms.caption.isEmpty()) {
      OpenCaptionBox(prms);
      caption = new Caption(prms.caption + ": ", parent, WPrms().SetNoCaption());
      this->prms.captionLabel = caption;
    }
    AddToCurrentLayout(this);
  }
  Caption* caption = nullptr;
};

}  // namespace layouttest

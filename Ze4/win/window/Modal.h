#pragma once
// The colour chooser: a Qt colour dialog run modally for a framework window,
// which hears about every colour the user tries while the dialog is open.
// The modal loops of windows themselves are AWindow's (Window.h).

#include <QtWidgets/QColorDialog>

#include "Ze4/sys/Color.h"

class AWindow;
class Object;

class ColorDialog : public QColorDialog {
 public:
  // The owner is the window the colour changes are reported to; it is also
  // the dialog's Qt parent.
  explicit ColorDialog(AWindow* owner);

  // The owner as the object that receives EvnColorChanged; null without one.
  Object* Owner() const;

 private:
  AWindow* owner;
};

// Runs the dialog from the initial colour. The chosen colour, or an invalid
// colour when the user cancelled (the caller then keeps its own).
Color ChooseColor(ColorDialog& dialog, const Color& initial);

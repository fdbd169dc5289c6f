#pragma once
// Driving the board's modal dialogs from the tests: the open dialog of a
// class, its controls by id clicked as the player clicks them, and the
// game's animations switched off or on for one test.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"
#include "tests/Ze4/win/BoxTestKit.h"

namespace dialogtest {

// The modal dialog of the class that waits for the player now, or null.
template <class T>
T* Open() {
  return dynamic_cast<T*>(boxtest::OpenModal());
}

inline QWidget* Control(AWindow& dialog, int id) { return AWidget::ToQWidget(dialog.FindChild(IdNum(id))); }

// A click on the button, check box or radio button: its signals as the
// player's click gives them.
inline void Click(AWindow& dialog, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id))) button->click();
}

inline bool IsChecked(AWindow& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id));
  return button && button->isChecked();
}

inline bool IsEnabled(AWindow& dialog, int id) {
  QWidget* control = Control(dialog, id);
  return control && control->isEnabled();
}

// The game's "noAnimations" option for the scope's life.
class AnimationsScope {
 public:
  explicit AnimationsScope(bool on) : kept(KwApp::Get()->User().noAnimations.GetBool()) {
    KwApp::Get()->User().noAnimations.SetValue(Value(QVariant(on ? 0 : 1)));
  }
  ~AnimationsScope() { KwApp::Get()->User().noAnimations.SetValue(Value(QVariant(kept ? 1 : 0))); }

 private:
  bool kept;
};

}  // namespace dialogtest

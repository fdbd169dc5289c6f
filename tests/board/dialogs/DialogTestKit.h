#pragma once
// Driving the board's modal dialogs from the tests: the open dialog of a
// class, its controls by id clicked as the player clicks them, and the
// game's animations switched off or on for one test.

#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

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

// Types the text into the edit as the player does, over what it held.
inline void Type(AWindow& dialog, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(dialog, id));
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

inline QString TextOf(AWindow& dialog, int id) {
  auto* edit = qobject_cast<QLineEdit*>(Control(dialog, id));
  return edit ? edit->text() : QString();
}

inline bool IsShown(AWindow& dialog, int id) {
  QWidget* control = Control(dialog, id);
  return control && control->isVisibleTo(AWidget::ToQWidget(&dialog));
}

// The text of the message box that waits now, which the step closes with
// its first button; empty when none is up.
inline QString CloseMessageBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return QString();
  const QString text = box->text();
  const QList<QAbstractButton*> buttons = box->buttons();
  if (!buttons.isEmpty()) buttons.first()->click();
  return text;
}

// The help topics asked for while the scope lives.
class HelpRecorder {
 public:
  HelpRecorder() {
    topics().clear();
    AWindow::SetHelpOpener(&Note);
  }
  ~HelpRecorder() { AWindow::SetHelpOpener(nullptr); }
  static QStringList& topics() {
    static QStringList list;
    return list;
  }

 private:
  static void Note(const String& topic, AWindow*, bool) { topics() << QString(topic); }
};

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

#pragma once
// A stand-in for the game's application class until the desk window is
// built: it fills the product definition and shows one small window that
// says what the framework can do so far.

#include <QtWidgets/QLabel>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ProgramEntry.h"

class ShellApp : public Application {
 public:
  explicit ShellApp(AppCreateRecord& record);
  ~ShellApp() override;

  static Application* Create(AppCreateRecord& record);
  static void Define(AppDefinition& definition);

  // With "--smoke" the event loop ends at once; otherwise it ends when the
  // window is closed.
  bool Start() override;
  void End() override;
  void Step() override {}

 private:
  std::unique_ptr<QLabel> window;
};

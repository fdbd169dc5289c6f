#include "Ze4/win/cUi.h"

#include "Ze4/win/Application.h"

cUi::cUi() {
  if (Application* app = Application::Get()) app->SetUi(this);
}

// The application must not keep a pointer to a metrics object that is gone.
cUi::~cUi() {
  Application* app = Application::Get();
  if (app && app->Ui() == this) app->SetUi(nullptr);
}

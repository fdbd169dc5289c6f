#include "windows/FirstStart.h"

#include <QFileInfo>

#include "Ze4/win/shell/Application.h"
#include "windows/StockPuzzles.h"
#include "windows/install/AgreementText.h"
#include "windows/install/WSplash.h"

FirstStart::FirstStart(QSettings* common) : record(common) {}

String FirstStart::ProgramVersionText() { return WWelcome::ProgramVersionText(); }

int FirstStart::AgreementNumber() { return ::AgreementNumber(); }

bool FirstStart::AgreementDue() const {
  StartRecord asked = record;
  asked.force = force;
  return asked.NeedsAgreement();
}

bool FirstStart::WelcomeDue() const { return WWelcome::WelcomeIsDue(record.settings, force); }

int FirstStart::AskAgreement() {
  // Closed in any other way than by its buttons, the window leaves the
  // answer as it is: not agreed.
  int answer = 0;
  new WEula(nullptr, answer, false);
  // The window records the agreement in the application's shared settings;
  // this record's own store may be another one.
  if (answer == WEula::kAgree) record.SaveAgreed();
  return answer;
}

void FirstStart::ShowWelcome() {
  new WWelcome();
  if (record.settings) WWelcome::SaveProgramVersion(record.settings);
}

Error FirstStart::InstallStockPuzzles() {
  // A program run away from its built stock folder (a copied executable, a
  // test program) makes the stock puzzles from their pictures instead.
  if (!QFileInfo(StockSourceFolder()).isDir()) return ::InstallStockPuzzles();
  KwApp* app = KwApp::Get();
  const bool reinstall = app ? app->User().reinstallDe5Puzzles.GetBool() : true;
  return CopyStockPuzzles(StockSourceFolder(), StockShelfFolder(), record.settings, reinstall);
}

std::unique_ptr<FirstStartRecord> FirstStart::Make() {
  const Application* app = Application::Get();
  return std::make_unique<FirstStart>(app ? app->CommonSettings() : nullptr);
}

void OpenWelcome() {
  // The window runs from its constructor and deletes itself once closed.
  new WWelcome();
}

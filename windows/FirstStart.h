#pragma once
// The first start on this machine, and every start after it: the agreement
// while the shared settings do not hold the current agreement's number
// under "wl", the welcome while they do not hold this program's version
// under "wp", then the stock puzzles.

#include <memory>

#include "Ze4/sys/String.h"
#include "app/KwApp.h"
#include "windows/install/WEula.h"

class QSettings;

class FirstStart : public FirstStartRecord {
 public:
  static constexpr const char* kProgramKey = StartRecord::kVersionKey;
  static constexpr const char* kAgreementKey = StartRecord::kAgreementKey;

  // The settings are the application's common ones; null: nothing is
  // stored and everything is due.
  explicit FirstStart(QSettings* common);

  // The running program's version text and the current agreement number.
  static String ProgramVersionText();
  static int AgreementNumber();

  bool AgreementDue() const override;
  bool WelcomeDue() const override;
  // The agreement window; an agreement is stored under "wl".
  int AskAgreement() override;
  // The welcome window; then the version is stored under "wp".
  void ShowWelcome() override;
  Error InstallStockPuzzles() override;

  // The record of the application's common settings (the program entry's
  // service).
  static std::unique_ptr<FirstStartRecord> Make();

 private:
  StartRecord record;
};

// The welcome window from the command line.
void OpenWelcome();

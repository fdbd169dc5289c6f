#pragma once
// The first start on this machine: the agreement, the welcome and the
// stock puzzles. The common settings keep the version of the program that
// last welcomed the player under "wp" and the number of the agreement the
// player agreed to under "wl"; a newer program or agreement asks again.

#include <QtWidgets/QDialog>

#include "Ze4/sys/String.h"
#include "app/KwApp.h"

class QSettings;

class FirstStart : public FirstStartRecord {
 public:
  static constexpr const char* kProgramKey = "wp";
  static constexpr const char* kAgreementKey = "wl";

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
  QSettings* common;
};

// The agreement and its section of the language file: the text after an
// "@@@vers: n" line, whose n is the agreement's number.
String AgreementBody();

// The agreement window: the text, an agree and a decline button. The
// answer is the id of the button the player chose (KwApp::AnswerAgree or
// AnswerDecline); closing the window declines.
class WEula : public QDialog {
  Q_OBJECT
 public:
  enum : int { AnswerDecline = 19143 };
  WEula(QWidget* parent, int* answer, bool gift);
  // Runs the window until the player answers; the answer.
  int Ask();
  // The player's choice, as a click on its button makes it.
  void Answer(int id);

 private:
  int* answer;
  int own = AnswerDecline;
};

// The welcome window from the command line.
void OpenWelcome();

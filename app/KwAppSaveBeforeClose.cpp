// The question before a game closes or the program quits: save the game,
// and keep the saved copy of a completed one.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>

#include "Ze4/obj/Value.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"

namespace {

enum : int {
  TextTitle = 13734,
  TextSaveChoice = 13735,
  TextDontSaveChoice = 13736,
  TextNotWorked = 13737,
  TextWithChanges = 13738,
  TextCompleted = 13739,
  TextSaveFailed = 13662,
  TextSaveFolder = 19185,
  TextEraseCompleted = 12536,
  ButtonsErase = 770,
  AnswerOk = 130,
  AnswerCancel = 131,
  AnswerErase = 132,
  AnswerYes = 135,
  AnswerNo = 136,
  SaveOnClose = 144,
};

int AskCloseInBox(CloseQuestion& question) {
  MessageBox box(nullptr, question.message, BaseMessageBox::kQuestion);
  box.setWindowTitle(Tr(question.title));
  box.dontAskKey = question.key;
  WPrms choice;
  if (question.twoChoices) {
    box.AddButtonDef(IdNum(TextDontSaveChoice), choice);
    box.AddButtonDef(IdNum(TextSaveChoice), choice);
  } else {
    box.AddButtonDef(IdNum(AnswerOk), choice);
  }
  const int answer = box.Exec(false);
  question.dontAsk = (box.boxFlags & BaseMessageBox::kAnsweredFromSetting) != 0;
  return answer;
}

int Ask(IdNum text, int buttons) {
  if (KwApp::Services().askQuestion) return KwApp::Services().askQuestion(text, buttons);
  MessageBox box(nullptr, text, buttons);
  return box.Exec(false);
}

// The question after a failed save names what went wrong and the folder the
// game was going to; Return and Escape keep the game open, since closing
// now loses the moves the save did not keep.
int AskCloseUnsaved(const Error& failure, const String& savedGame) {
  MessageBox box(nullptr, IdNum(TextSaveFailed), BaseMessageBox::kWarning);
  String details = failure.Text();
  const String folder = savedGame.isEmpty() ? String() : String(QFileInfo(savedGame).absolutePath());
  if (!folder.isEmpty()) {
    String where = Tr(IdNum(TextSaveFolder));
    where.ReplaceVar("%1", folder);
    details += "\n\n" + where;
  }
  // Set after the marks were cut: a path may hold anything a mark is made of.
  box.setInformativeText(details);
  WPrms yes;
  yes.SetButtonRole(QMessageBox::YesRole);
  WPrms no;
  no.SetButtonRole(QMessageBox::NoRole).SetWrap(true);
  box.AddButtonDef(IdNum(AnswerYes), yes);
  box.AddButtonDef(IdNum(AnswerNo), no);
  return box.Exec(false);
}

}  // namespace

namespace {

// One when the game has changes that are not saved, one more when its
// score has changed.
int ReasonsToSave(CurrentGame& current) {
  int reasons = 0;
  if (current.HeaderState() & (CurrentGame::StChanged | CurrentGame::StChangedMore)) ++reasons;
  if (current.ScoreChanged()) ++reasons;
  return reasons;
}

}  // namespace

Error KwApp::SaveBeforeClose(CurrentGame* current, bool closing) {
  if (!current || !current->IsPlaying() || !makeTask.IsEmpty()) return Error();
  const quint32 state = current->HeaderState();
  int reasons = ReasonsToSave(*current);

  if (!(state & CurrentGame::StFromSavedGame) && !IsGiftPlayer() && !(state & CurrentGame::StSavedAs)) {
    CloseQuestion question;
    question.title = IdNum(TextTitle);
    if (current->IsCompleted()) {
      if (!userOptions.completedAskErase.GetBool()) {
        question.message = IdNum(TextCompleted);
        question.key = "frstSavCompltd";
      }
    } else if (reasons > 0) {
      question.message = IdNum(TextWithChanges);
      question.key = "frstSav";
    } else {
      question.message = IdNum(TextNotWorked);
      question.key = "frstSavNotWorked";
      question.twoChoices = true;
    }
    if (!question.message.Is(0)) {
      const KwAppServices& s = Services();
      int answer = s.askCloseQuestion ? s.askCloseQuestion(question) : AskCloseInBox(question);
      if (question.twoChoices && question.dontAsk) answer = TextDontSaveChoice;
      if (answer == TextSaveChoice) ++reasons;
      if (answer == TextDontSaveChoice) reasons = 0;
      if (answer == AnswerCancel) return Error(IdNum(ErrCancelled), String());
    }
  }

  Error result;
  if (reasons > 0) {
    const Value saved = saveMacro.Evaluate(Value(QVariant(SaveOnClose)));
    if (saved.IsError()) result = saved.error;
  }
  if (!result.IsOk() && !result.IsCancelled()) {
    // Offered once: the player may close without the save, and then the
    // close goes on as if the save had worked. Either way the player has
    // read the failure in the box.
    const bool closeAnyway = AskCloseUnsaved(result, current->SavedGameFile()) == AnswerYes;
    result.MarkSeen();
    if (closeAnyway) result = Error();
  }
  if (result.IsOk() && closing) {
    if (userOptions.completedAskErase.GetBool() && current->IsCompleted() && !IsGiftPlayer() &&
        Ask(IdNum(TextEraseCompleted), ButtonsErase) == AnswerErase) {
      const String file = current->SavedGameFile();
      if (!file.isEmpty()) QFile::remove(file);
    }
    current->FinishScore();
    current->CloseGame(true);
  }
  return result;
}

bool KwApp::ConfirmClose() {
  Error result = SaveBeforeClose(game, false);
  const bool ok = result.IsOk();
  // The player has seen the question (and the failure box) already.
  result.MarkSeen();
  return ok;
}

Error KwApp::SaveAtEnd(CurrentGame* current) {
  if (!current || !current->IsPlaying() || !makeTask.IsEmpty() || ReasonsToSave(*current) == 0) return Error();
  // The start fills the macro a little after the desk is up; an end that
  // comes before must still save.
  FillSaveMacro();
  const Value saved = saveMacro.Evaluate(Value(QVariant(SaveOnClose)));
  Error failure = saved.IsError() ? saved.error : Error();
  if (failure.IsOk()) return Error();
  // A box would hold up the end the desktop waits for: the log and the
  // error output keep the reason.
  const QByteArray line = "The game could not be saved before the end: " + QString(failure.Text()).toUtf8() + "\n";
  LogLine(String(QString::fromUtf8(line.trimmed())));
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  failure.MarkSeen();
  return failure;
}

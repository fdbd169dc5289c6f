/*
 * Keeps a table of command numbers with the part that owns each, and builds the notice shown for a
 * command. ShowNotThereYet does not consult the table, so a caller that wants the notice for
 * listed commands alone asks FindLaterCommand first.
 */
#include "app/NotThereYet.h"

#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"

namespace {

enum : int { TextNotThereYet = 19177, TextNotThereYetTitle = 19178, kNoticeMs = 4000 };

// clang-format off
const LaterCommand kLater[] = {
  {169, 21, "help system"},
  {12481, 21, "help system"},
  {13009, 23, "options window"},
  {13063, 23, "options window"},
  {12470, 14, "board dialogs and backgrounds"},
  {13026, 14, "board dialogs and backgrounds"},
  {13065, 14, "board dialogs and backgrounds"},
  {13153, 14, "board dialogs and backgrounds"},
  {13033, 14, "board dialogs and backgrounds"},
  {13272, 14, "board dialogs and backgrounds"},
  {12482, 19, "gallery windows"},
  {13016, 19, "gallery windows"},
  {12435, 19, "gallery windows"},
  {13021, 24, "puzzle creator"},
  {214, 25, "installers and utility windows"},
};
// clang-format on

}  // namespace

const LaterCommand* LaterCommands(int& count) {
  count = int(sizeof(kLater) / sizeof(kLater[0]));
  return kLater;
}

const LaterCommand* FindLaterCommand(IdNum command) {
  for (const LaterCommand& later : kLater)
    if (command.Is(later.command)) return &later;
  return nullptr;
}

void ShowNotThereYet(IdNum command) {
  String caption = Tr(command);
  // A menu caption carries an accelerator mark and an ellipsis that read badly inside a sentence:
  // "&Options..." becomes "Options".
  caption.remove(QLatin1Char('&'));
  caption.remove(QChar(0x2026));
  if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
  // A command without a text is named by its number, so the notice never has a gap.
  if (caption.isEmpty()) caption = String(QString::number(command.Get()));
  String text = Tr(IdNum(TextNotThereYet));
  text.replace(QLatin1String("%1"), caption);
  // With no showNotice service set, nothing is shown.
  if (KwApp::Services().showNotice) KwApp::Services().showNotice(IdNum(TextNotThereYetTitle), text, kNoticeMs, true);
}

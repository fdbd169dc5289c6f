/*
 * Fills the language box from the application's offered list, each item carrying its index in that
 * list as its value, and gathers the notice texts, where the puzzle's credits come last and only
 * under conditions.
 */
#include "board/dialogs/LanguageChooser.h"

#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "puzzle/model/Puzzle.h"

void AddLanguageChooser(Object* window) {
  Application* app = Application::Get();
  if (!app || !window) return;
  const ArrayR<LanguageEntry>& languages = app->translatorParms.offered;
  if (languages.Count() < 2) return;
  WPrms prms;
  auto* chooser = new ComboBox(IdNum(kLanguageChooserId), window, prms);
  const String current = app->translatorParms.language;
  // Stays -1 when no offered language matches, and the box is then given no value. The loop does
  // not stop at a match, so of several the last one counts.
  int selected = -1;
  for (int i = 0; i < languages.Count(); ++i) {
    const LanguageEntry& language = languages.At(i);
    chooser->AddItem(language.displayName, i);
    // The framework's mapping, with letter case not counting either.
    if (SameLanguage(language.code.toLower(), current.toLower())) selected = i;
  }
  if (selected >= 0) chooser->SetValue(QVariant(QString::number(selected)), ValueSetOpts(false));
}

int NoticeMode(const KwApp* app) {
  (void)app;
  return 1;
}

void AddNoticeTexts(KwApp* app, QStringList& texts) {
  int version = 0;
  texts << QString(TextSection(String(), version, Tr(IdNum(kNoticeTextId))));
  texts << QString(Tr(IdNum(kNoticeFixedTextId)));
  (void)app;
  Puzzle* puzzle = Puzzle::Current();
  // Both early returns leave the two program texts in the list; only the credits are left out.
  if (!Puzzle::IsPlaying(puzzle)) return;
  const String credits = puzzle->GetCreditsText();
  if (credits.isEmpty()) return;
  texts << QString(Tr(IdNum(kNoticeCreditsId)) + String(": ") + puzzle->GetTitleShown() + String("\n") + credits);
}

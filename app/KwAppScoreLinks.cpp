// The web page of a puzzle's score among the rankings, and the choice of
// when the mini score window shows.

#include <QtCore/QUrl>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Value.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/AWidget.h"
#include "app/KwApp.h"
#include "app/options/KwOptions.h"

namespace {

// Texts come from puzzle headers and players; in an address they stay data.
String Escaped(const String& text) { return String(QString::fromLatin1(QUrl::toPercentEncoding(text))); }

// Only the value is escaped; the key goes in as it stands, so it must be a literal that needs no
// escaping.
void AddPair(WwwParms& parms, const char* key, const String& value) {
  parms.AddParam(String(key) + "=" + Escaped(value));
}

// Without an application object there are no user settings to take the lock number from, so the
// answer is no. The marker object is static and serves every later call too.
bool DeveloperMarkerPresent() {
  KwApp* app = KwApp::Get();
  if (!app) return false;
  static DeveloperMarker marker;
  StdDirParms folder;
  return HasDeveloperMarker(marker, DocumentsFolder(folder), DeveloperLockNumber(app->UserSettings()));
}

}  // namespace

// A replaceable hook: ScorePage calls it through this pointer, and a null pointer counts as no
// marker.
bool (*KwApp::developerMarker)() = DeveloperMarkerPresent;

// Returns the page name and fills parms with the query. Each selector letter adds its pair in the
// order given, and unknown letters are skipped: "bs" gives pz, bw, sh, ve, us, gm.
String KwApp::ScorePage(const ScoreEntries& score, const String& selector, WwwParms& parms) {
  AddPair(parms, "pz", score.EntryText("pz"));
  for (const QChar c : selector) {
    if (c == QLatin1Char('b'))
      AddPair(parms, "bw", score.EntryText("bw"));
    else if (c == QLatin1Char('p'))
      AddPair(parms, "ps", score.EntryText("ps"));
    else if (c == QLatin1Char('r'))
      AddPair(parms, "nr", score.EntryText("nr"));
    else if (c == QLatin1Char('s'))
      AddPair(parms, "sh", score.EntryPlain("sh"));
  }
  AddPair(parms, "ve", score.EntryText("ve"));
  AddPair(parms, "us", score.EntryText("us"));
  AddPair(parms, "gm", score.EntryText("gm"));
  if (developerMarker && developerMarker()) parms.AddParam(String("so=som"));
  // Added to the flags already in parms, so those the caller set stay.
  parms.SetFlags(quint16(parms.flags | WwwParms::NoVersion | WwwParms::NoPage));
  String title = score.TitleShown();
  // Done before escaping, or each space would become %20: "Red Barn" ends the name as Red-Barn.
  title.replace(QChar(' '), QChar('-'));
  return "jigsaw-puzzle-score-" + Escaped(title);
}

void KwApp::OpenScorePage(const ScoreEntries& score, const String& selector) {
  WwwParms parms;
  const String page = ScorePage(score, selector, parms);
  MakeWebUrl(this, page, parms);
}

void KwApp::AddShowScoreChoice(Object* window) {
  LayoutBuilder* open = LayoutBuilder::Top();
  std::unique_ptr<LayoutBuilder> own;
  // The innermost open builder is used only if it lays out this same window; otherwise a local one
  // does the work and goes at the return.
  if (!open || open->WidgetObject() != window) {
    own = std::make_unique<LayoutBuilder>(window);
    open = own.get();
  }
  open->BeginH();
  WPrms prms;
  auto* choice = new ComboBox(IdNum(kShowScoreChoice), window, prms);
  choice->AddItem(Tr(IdNum(323)), 0);
  choice->AddItem(Tr(IdNum(12521)), 1);
  choice->AddItem(Tr(IdNum(324)), 2);
  const int shown = userOptions.showScore.GetInt();
  // Maps the stored value to a list position: 2 to 0, 1 to 1, anything else to 2. SetShowScore
  // does the reverse, so the two must change together.
  choice->SetValue(QVariant(shown == 2 ? 0 : shown == 1 ? 1 : 2), ValueSetOpts());
  open->End();
}

void KwApp::SetShowScore(int index, bool apply) {
  const int value = index == 0 ? 2 : index == 1 ? 1 : 0;
  userOptions.showScore.SetValue(Value(value));
  // The open game carries the choice too, and is saved with it: a saved
  // game read back writes its own copy over the player's setting.
  if (game && game->OwnOptions().showScore.GetInt() != value) {
    game->OwnOptions().showScore.SetValue(Value(value));
    // Reached only when the value differs, so picking the same choice again does not mark the game
    // as changed.
    game->MarkChanged();
  }
  if (apply && game && game->IsPlaying()) game->UpdateMiniScore();
}

void KwApp::OnRankingOptOut(EvnCtlChanged& change, ScoreEntries& score) {
  AWidget* control = change.control ? change.control->AsWidget() : nullptr;
  const bool on = control && VariantToInt(control->GetValue().variant) != 0;
  const int id = change.id.Value();
  if (id == kOptOutThisPuzzle) {
    score.SetOptOut(on);
    score.SendOptOut(on, false);
  } else if (id == kOptOutAll) {
    userOptions.rankingOptoutAll.SetValue(Value(on ? 1 : 0));
    score.SendOptOut(on, true);
  } else {
    // Leaves before the resend below, which belongs to the two opt-out boxes alone.
    return;
  }
  // Back in the rankings: the score goes to them again at once.
  if (!on) score.SendNow();
}

// What a game in progress does at once when the player changes an option
// in the options window; the window has already stored the new value.

#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Value.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/window/AWidget.h"
#include "app/KwApp.h"
#include "app/options/KwOptions.h"

namespace {
enum : int {
  kLanguage = 179,
  kHideMiniImage = 12501,
  kShowMiniImage = 12502,
  kFrameCompleted = 12514,
  kClockInDesktop = 12515,
  kCanAnchor = 12528,
  kThinBorders = 12551,
  kSharpBorders = 12552,
  kBoldBorders = 12553,
};
// The notice of a state by its id alone, as the desk's check marks follow it.
std::unique_ptr<EvnOptionChanged> OptionState(int id, int value) {
  auto notice = std::make_unique<EvnOptionChanged>(nullptr, IdNum(id));
  notice->value = value;
  return notice;
}

}  // namespace

void KwApp::ApplyOptionChange(EvnCtlChanged& change) {
  AWidget* control = change.control ? change.control->AsWidget() : nullptr;
  const int id = change.id.Value();
  const auto number = [control]() { return control ? VariantToInt(control->GetValue().variant) : 0; };
  switch (id) {
    case kLanguage: {
      if (!control) return;
      const String name = control->GetText();
      for (int i = 0; i < translatorParms.offered.Count(); ++i) {
        const LanguageEntry& entry = translatorParms.offered.At(i);
        if (entry.displayName == name) {
          SetLanguage(*this, entry.code, false).MarkSeen();
          return;
        }
      }
      return;
    }
    case kHideMiniImage: {
      if (game) game->RepaintBoard(CurrentGame::RepaintWholeBoard);
      // The game's own copy decides what the board shows, which may differ
      // from the user's value the page wrote.
      const int hidden = game ? game->OwnOptions().hideMiniImage.GetInt() : 0;
      SendEvn(*OptionState(kHideMiniImage, hidden), this);
      SendEvn(*OptionState(kShowMiniImage, hidden != 0 ? 0 : 1), this);
      return;
    }
    case kFrameCompleted:
      // Forced, so that a frame switched off disappears at once.
      RepaintCompletionFrame(true);
      return;
    case kClockInDesktop:
      if (game) game->RepaintBoard(CurrentGame::RepaintBoardClock);
      return;
    case kCanAnchor:
      if (game) game->SetAnchoring(number() != 0);
      return;
    case kThinBorders:
    case kSharpBorders:
    case kBoldBorders:
      // The three are one choice: the box switched off changes nothing, so
      // going from one to another re-renders once.
      if (game && game->IsPlaying() && number() != 0) game->Rerender(1.0f);
      return;
    default:
      return;
  }
}

void KwApp::RepaintCompletionFrame(bool forced) {
  if (game) game->RepaintCompletionFrame(forced);
}

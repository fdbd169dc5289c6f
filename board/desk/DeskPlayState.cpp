#include "board/desk/DeskRoles.h"

#include "app/options/UserOptions.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"

namespace {

// The application's busy flag of a board fade at a change of puzzle; the
// board clears it when that fade ends.
constexpr int kBusyPuzzleChangeFade = 1;

}  // namespace

void DeskPlayState::SetGameInPlay(bool on) {
  Option& inPlay = desk.User().autoloadLastPuz;
  if (inPlay.GetBool() != on) inPlay.SetValue(Value(QVariant(on ? 1 : 0)));
}

void DeskPlayState::SetFadeFlag(bool on) {
  WPuz* board = DeskRoles::MainBoardWindow();
  if (!board) return;
  board->flags = on ? quint16(board->flags | WPuz::kPuzzleChangeFade) : quint16(board->flags & ~WPuz::kPuzzleChangeFade);
  desk.SetBusy(kBusyPuzzleChangeFade, on);
}

void DeskPlayState::FadeBoard(int ms) {
  if (WPuz* board = DeskRoles::MainBoardWindow()) board->StartCrossFade(ms);
}

void DeskPlayState::SetDeskPlaying(bool playing) {
  WKwDesk* window = WKwDesk::Get();
  if (!window) return;
  if (playing) window->RestoreFromMinimised();
  window->SetPlayingMode(playing);
  window->UpdateTitle();
}


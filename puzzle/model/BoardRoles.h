#pragma once
// The board's roles as the model reaches them: each accessor hands out the
// object the desk installed for that role, or the role's null object while
// none is installed (headless, and before the desk exists). Main thread only.
//
//   BoardRoles::Repaint().Invalidate(window, rect);
//   if (BoardRoles::Trays().IsTrayShown(tray)) ...

#include <type_traits>

class BoardControls;
class BoardGeometry;
class BoardLayoutRecord;
class BoardRepaint;
class CarriedSprite;
class ColourGrouping;
class GameWindows;
class PieceAnimations;
class PlayState;
class ScoreDisplay;
class SoundsAndNotices;
class TrayRecords;
class TrayWindows;

// One object for each role; an empty one leaves its role to the null object.
struct BoardRoleSet {
  BoardRepaint* repaint = nullptr;
  BoardGeometry* geometry = nullptr;
  BoardLayoutRecord* layoutRecord = nullptr;
  CarriedSprite* sprite = nullptr;
  TrayWindows* trays = nullptr;
  TrayRecords* trayTexts = nullptr;
  BoardControls* controls = nullptr;
  ScoreDisplay* score = nullptr;
  SoundsAndNotices* sounds = nullptr;
  PieceAnimations* animations = nullptr;
  GameWindows* game = nullptr;
  PlayState* play = nullptr;
  ColourGrouping* colours = nullptr;
};

class BoardRoles {
 public:
  static BoardRepaint& Repaint();
  static BoardGeometry& Geometry();
  static BoardLayoutRecord& LayoutRecord();
  static CarriedSprite& Sprite();
  static TrayWindows& Trays();
  static TrayRecords& TrayTexts();
  static BoardControls& Controls();
  static ScoreDisplay& Score();
  static SoundsAndNotices& Sounds();
  static PieceAnimations& Animations();
  static GameWindows& Game();
  static PlayState& Play();
  static ColourGrouping& Colours();

  // Installs the set in place of the one installed (an empty set: back to
  // the null objects); the caller keeps its objects alive while installed.
  // The trays' count changes go to the installed tray windows.
  static void Install(const BoardRoleSet& roles);
  // The set installed now, for a caller that puts it back later.
  static const BoardRoleSet& Installed();
  // Some role has an object of its own.
  static bool IsInstalled();

  // The set in which the object plays each role its class derives from (a
  // test's fake of the board); the other roles stay with their null objects.
  template <typename Fake>
  static BoardRoleSet PlayedBy(Fake* fake);
};

template <typename Fake>
BoardRoleSet BoardRoles::PlayedBy(Fake* fake) {
  BoardRoleSet set;
  if constexpr (std::is_base_of_v<BoardRepaint, Fake>) set.repaint = fake;
  if constexpr (std::is_base_of_v<BoardGeometry, Fake>) set.geometry = fake;
  if constexpr (std::is_base_of_v<BoardLayoutRecord, Fake>) set.layoutRecord = fake;
  if constexpr (std::is_base_of_v<CarriedSprite, Fake>) set.sprite = fake;
  if constexpr (std::is_base_of_v<TrayWindows, Fake>) set.trays = fake;
  if constexpr (std::is_base_of_v<TrayRecords, Fake>) set.trayTexts = fake;
  if constexpr (std::is_base_of_v<BoardControls, Fake>) set.controls = fake;
  if constexpr (std::is_base_of_v<ScoreDisplay, Fake>) set.score = fake;
  if constexpr (std::is_base_of_v<SoundsAndNotices, Fake>) set.sounds = fake;
  if constexpr (std::is_base_of_v<PieceAnimations, Fake>) set.animations = fake;
  if constexpr (std::is_base_of_v<GameWindows, Fake>) set.game = fake;
  if constexpr (std::is_base_of_v<PlayState, Fake>) set.play = fake;
  if constexpr (std::is_base_of_v<ColourGrouping, Fake>) set.colours = fake;
  return set;
}

/*
 * Keeps the one set of installed role objects and answers each accessor from it, with the role's
 * null object standing in for an empty pointer. The set is consulted on each call, so a reference
 * fetched before Install may still lead to the former object and should not be held across it.
 * Install also routes the trays' count changes to the tray windows.
 */
#include "puzzle/model/BoardRoles.h"

#include "app/AppSeams.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "puzzle/model/TrayRecords.h"
#include "puzzle/model/TrayWindows.h"

namespace {

// Bare pointers, none of them owned; all start null, so the accessors work before the first
// Install.
BoardRoleSet installed;

// Looks the role up when called, so the hook holds no tray windows object of its own.
void TellTrayCount(Tray& tray) { BoardRoles::Trays().TrayCountChanged(tray); }

}  // namespace

// A new role needs an accessor here, a pointer in BoardRoleSet, and its place in IsInstalled and
// PlayedBy.
BoardRepaint& BoardRoles::Repaint() { return RoleOrNull<NullBoardRepaint>(installed.repaint); }
BoardGeometry& BoardRoles::Geometry() { return RoleOrNull<NullBoardGeometry>(installed.geometry); }
BoardLayoutRecord& BoardRoles::LayoutRecord() { return RoleOrNull<NullBoardLayoutRecord>(installed.layoutRecord); }
CarriedSprite& BoardRoles::Sprite() { return RoleOrNull<NullCarriedSprite>(installed.sprite); }
TrayWindows& BoardRoles::Trays() { return RoleOrNull<NullTrayWindows>(installed.trays); }
TrayRecords& BoardRoles::TrayTexts() { return RoleOrNull<NullTrayRecords>(installed.trayTexts); }
BoardControls& BoardRoles::Controls() { return RoleOrNull<NullBoardControls>(installed.controls); }
ScoreDisplay& BoardRoles::Score() { return RoleOrNull<NullScoreDisplay>(installed.score); }
SoundsAndNotices& BoardRoles::Sounds() { return RoleOrNull<NullSoundsAndNotices>(installed.sounds); }
PieceAnimations& BoardRoles::Animations() { return RoleOrNull<NullPieceAnimations>(installed.animations); }
GameWindows& BoardRoles::Game() { return RoleOrNull<NullGameWindows>(installed.game); }
PlayState& BoardRoles::Play() { return RoleOrNull<NullPlayState>(installed.play); }
ColourGrouping& BoardRoles::Colours() { return RoleOrNull<NullColourGrouping>(installed.colours); }

void BoardRoles::Install(const BoardRoleSet& roles) {
  // The set is replaced, not merged: to change one role, copy the installed set, alter the copy
  // and install that.
  installed = roles;
  // Assigned in both cases, so that a set without trays also clears the hook an earlier set left.
  AppSeams::trayCountChanged = roles.trays ? TellTrayCount : nullptr;
}

// The reference shows later installs too, so a caller that wants to restore the set must copy it
// before calling Install.
const BoardRoleSet& BoardRoles::Installed() { return installed; }

bool BoardRoles::IsInstalled() {
  const BoardRoleSet& r = installed;
  return r.repaint || r.geometry || r.layoutRecord || r.sprite || r.trays || r.trayTexts || r.controls || r.score ||
         r.sounds || r.animations || r.game || r.play || r.colours;
}

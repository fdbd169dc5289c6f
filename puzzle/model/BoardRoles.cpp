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

BoardRoleSet installed;

// The role's installed object, or its null object (made once, kept to the
// end, so that what a null object remembers lasts as long as the program).
template <typename Null, typename Role>
Role& OrNull(Role* role) {
  static Null null;
  return role ? *role : null;
}

void TellTrayCount(Tray& tray) { BoardRoles::Trays().TrayCountChanged(tray); }

}  // namespace

BoardRepaint& BoardRoles::Repaint() { return OrNull<NullBoardRepaint>(installed.repaint); }
BoardGeometry& BoardRoles::Geometry() { return OrNull<NullBoardGeometry>(installed.geometry); }
BoardLayoutRecord& BoardRoles::LayoutRecord() { return OrNull<NullBoardLayoutRecord>(installed.layoutRecord); }
CarriedSprite& BoardRoles::Sprite() { return OrNull<NullCarriedSprite>(installed.sprite); }
TrayWindows& BoardRoles::Trays() { return OrNull<NullTrayWindows>(installed.trays); }
TrayRecords& BoardRoles::TrayTexts() { return OrNull<NullTrayRecords>(installed.trayTexts); }
BoardControls& BoardRoles::Controls() { return OrNull<NullBoardControls>(installed.controls); }
ScoreDisplay& BoardRoles::Score() { return OrNull<NullScoreDisplay>(installed.score); }
SoundsAndNotices& BoardRoles::Sounds() { return OrNull<NullSoundsAndNotices>(installed.sounds); }
PieceAnimations& BoardRoles::Animations() { return OrNull<NullPieceAnimations>(installed.animations); }
GameWindows& BoardRoles::Game() { return OrNull<NullGameWindows>(installed.game); }
PlayState& BoardRoles::Play() { return OrNull<NullPlayState>(installed.play); }
ColourGrouping& BoardRoles::Colours() { return OrNull<NullColourGrouping>(installed.colours); }

void BoardRoles::Install(const BoardRoleSet& roles) {
  installed = roles;
  AppSeams::trayCountChanged = roles.trays ? TellTrayCount : nullptr;
}

const BoardRoleSet& BoardRoles::Installed() { return installed; }

bool BoardRoles::IsInstalled() {
  const BoardRoleSet& r = installed;
  return r.repaint || r.geometry || r.layoutRecord || r.sprite || r.trays || r.trayTexts || r.controls || r.score ||
         r.sounds || r.animations || r.game || r.play || r.colours;
}

// The celebration of a completed puzzle: the completion sound, two waves of
// piece highlights over about half a minute, the completed-picture command
// and the mini score window.

#include <QtCore/QVector>
#include <algorithm>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "puzzle/files/ScoreKeeper.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// A highlight per this many pixels of the working picture, in each wave.
enum : int { kPixelsPerHighlight = 5000 };
// The first wave spreads over T ms; the second steps by S/2 with a jitter
// of up to S.
enum : int { kFirstWaveMs = 30000, kSecondWaveMs = 5000, kFirstWaveStepMs = 50 };

}  // namespace

void Puzzle::Celebrate() {
  PlaySoundSlot(kSoundCompleted);
  LightUpPieces();
  PostCommand(this, IdNum(CmdShowCompleted), 0, 0);
  ScoreKeeper(*this).ShowMiniScoreAsChosen();
}

void Puzzle::LightUpPieces() {
  const int count = CountPieces();
  if (count == 0 || !workingPicture) return;
  const qint64 area = qint64(workingPicture->Width()) * workingPicture->Height();
  const int n = int(area / kPixelsPerHighlight);
  QVector<IdxPiece> pool;
  int last = 0;
  for (int wave = 0; wave < 2; ++wave) {
    for (int k = 0; k < n; ++k) {
      // Each index once per pass; the pass starts again when one is left.
      if (pool.size() < 2) {
        pool.resize(count);
        for (int i = 0; i < count; ++i) pool[i] = i;
      }
      const int at = Random(pool.size());
      const IdxPiece index = pool[at];
      pool.remove(at);
      int start;
      if (wave == 0) {
        int spread = int(qint64(k) * kFirstWaveMs / n);
        if (k < 0.1 * n) spread = int(spread * 0.25);
        start = k * kFirstWaveStepMs + Random(spread);
        last = std::max(last, start);
      } else {
        start = int(last + k * kSecondWaveMs * 0.5 + Random(kSecondWaveMs));
      }
      KwParms parms;
      parms.Set(kHiliteCelebration);
      parms.slot32 = start;
      BoardRoles::Sprite().HighlightPiece(*GetPiece(index), parms);
    }
  }
}

#include "app/PendingSeams.h"

#include <cstring>
#include <iterator>

#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"

namespace {

using P = PendingSeams;

constexpr int kNoticeMs = 4000;

// One row per seam: the seam, the part that fills it, what the player meets
// meanwhile, the notice shown for it.
const PendingSeam rows[] = {
    // --- Board dialogs ---
    {"ColourGrouping::ApplyColourChoice", "board dialogs", "no choice of colour groups can be made", 0},
    // --- Puzzle folders and the gallery ---
    {"PlayState::SetGameInPlay", "gallery", "the start-up restore goes by the autoload option alone", 0},
};

}  // namespace

const PendingSeam* PendingSeams::Rows() { return rows; }

int PendingSeams::Count() { return int(std::size(rows)); }

const PendingSeam* PendingSeams::Find(const char* seam) {
  if (!seam) return nullptr;
  for (const PendingSeam& row : rows)
    if (std::strcmp(row.seam, seam) == 0) return &row;
  return nullptr;
}

bool PendingSeams::ShowNotThereYet(const char* seam) {
  const PendingSeam* row = Find(seam);
  if (!row || row->notice == 0) return false;
  if (const auto show = KwApp::Services().showNotice) show(IdNum(NoticeTitle), Tr(IdNum(row->notice)), kNoticeMs, true);
  return true;
}

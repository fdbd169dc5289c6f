#include "app/PendingSeams.h"

#include <array>
#include <cstring>

#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"

namespace {

constexpr int kNoticeMs = 4000;

// One row per seam: the seam, the part that fills it, what the player meets
// meanwhile, the notice shown for it. Every part is built, so no row is
// left; a seam found empty again gets its row back here.
constexpr std::array<PendingSeam, 0> rows{};

}  // namespace

const PendingSeam* PendingSeams::Rows() { return rows.data(); }

int PendingSeams::Count() { return int(rows.size()); }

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

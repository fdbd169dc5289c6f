// The page classes of the options window by page id. The window asks for a
// page only under its own conditions; a page without a maker here is not
// built in yet and its tab stays away.

#include "windows/options/WOptions.h"
#include "windows/options/WOptsGame.h"
#include "windows/options/WOptsProgram.h"

namespace {

template <class Page>
WOptsPage* Make(WOptions* owner) {
  return new Page(owner);
}

struct PageRow {
  int id;
  WOptions::PageMaker make;
};

const PageRow pageRows[] = {
    {WOptions::kPageGallery, nullptr},
    {WOptions::kPageGame, Make<WOptsGame>},
    {WOptions::kPageProgram, Make<WOptsProgram>},
    {WOptions::kPageAccount, nullptr},
    {WOptions::kPageSounds, nullptr},
    {WOptions::kPageAdvanced, nullptr},
    {WOptions::kPageAbout, nullptr},
};

}  // namespace

WOptions::PageMaker WOptions::MakerFor(IdNum pageId) {
  for (const PageRow& row : pageRows)
    if (IdNum(row.id) == pageId) return row.make;
  return nullptr;
}

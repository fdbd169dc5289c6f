// The page classes of the options window by page id. The window asks for a
// page only under its own conditions; a page without a maker here is not
// built in yet and its tab stays away.

#include "windows/options/WOptions.h"
#include "windows/options/WOptsAbout.h"
#include "windows/options/WOptsAccount.h"
#include "windows/options/WOptsAdvanced.h"
#include "windows/options/WOptsGallery.h"
#include "windows/options/WOptsGame.h"
#include "windows/options/WOptsProgram.h"
#include "windows/options/WOptsSounds.h"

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
    {WOptions::kPageGallery, Make<WOptsGallery>},
    {WOptions::kPageGame, Make<WOptsGame>},
    {WOptions::kPageProgram, Make<WOptsProgram>},
    {WOptions::kPageAccount, Make<WOptsAccount>},
    {WOptions::kPageSounds, Make<WOptsSounds>},
    {WOptions::kPageAdvanced, Make<WOptsAdvanced>},
    {WOptions::kPageAbout, Make<WOptsAbout>},
};

}  // namespace

WOptions::PageMaker WOptions::MakerFor(IdNum pageId) {
  for (const PageRow& row : pageRows)
    if (IdNum(row.id) == pageId) return row.make;
  return nullptr;
}

// Small operations on puzzle headers and their files that the gallery, the
// label editor, the creator and the catalogue share: saved games of a
// puzzle, the labels' blob, and the mystery mark.

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "gallery/itemdb/InfoD.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzzleSeams.h"

std::atomic<bool> PuzHeader::labelFailureShown{false};

namespace {

const char* const PackPrefix = ":pk:";
const char* const MysteryAttrib = "myst";
// Raised when a subsystem the operation needs has not plugged in.
constexpr int ErrNotAvailable = 13805;

}  // namespace

bool PuzHeader::HasSavedGames(const String& path) {
  return PuzzleSeams::catalogueHasSavedGames && PuzzleSeams::catalogueHasSavedGames(path);
}

void PuzHeader::SetMysteryBit(PuzHeader& header, bool on) { header.mystery = on; }

Error PuzHeader::SetMystery(PuzHeader& header, bool on) {
  SetMysteryBit(header, on);
  header.galleryItem.SetAttribInt(MysteryAttrib, on ? 1 : 0);
  Error e = PuzzleSeams::saveGalleryItem ? PuzzleSeams::saveGalleryItem(header)
                                         : Error(ErrNotAvailable, "item");
  if (e.IsOk() && !header.GetFilePath().startsWith(PackPrefix))
    e = PuzzleSeams::rewritePuzzleFile ? PuzzleSeams::rewritePuzzleFile(header.GetFilePath(), on) : Error(ErrNotAvailable, "rewrite");
  header.picture.reset();
  header.thumbnailObscured = false;
  return e;
}

Error PuzHeader::SetMysteryAll(const ArrayP<PuzHeader>& headers, bool on) {
  for (int i = 0; i < headers.Count(); ++i) {
    PuzHeader* header = headers.At(i);
    if (!header || header->IsSavedGame() || header->IsMystery() == on) continue;
    Error e = SetMystery(*header, on);
    if (!e.IsOk()) return e;
  }
  return Error();
}

Error PuzHeader::WriteLabelLines(PuzHeader& header, const ArrayP<String>& lines) {
  QStringList joined;
  for (int i = 0; i < lines.Count(); ++i) joined << *lines.At(i);
  BagFile bag(header.GetFilePath(), true);
  if (bag.OpenFailed()) {
    Error e = bag.Status();
    if (!labelFailureShown.exchange(true))
      e.Report(String());
    else
      e.MarkSeen();
    return e;
  }
  Error e = bag.PutBlob(BagFile::BlobLabels, ByteArray(joined.join("\n").toUtf8()));
  if (e.IsOk()) e = bag.WriteBag();
  const Error closed = bag.Close();
  return e.IsOk() ? closed : e;
}

void PuzHeader::CloseFiles() {
  ClosePuzzleReader();
  // File::Close, not QFile::close: a saved game opened for replacing is
  // only renamed over the old one there.
  if (savedFile.IsOpen()) savedFile.Close().MarkSeen();
}

void PuzHeader::FindPuzzleItem() {
  catalogueFileId = 0;
  cataloguePath = String();
  InfoD* store = InfoD::Get();
  if (!store || !store->MainDatabase()) return;
  IDItem puzzle(0, store->MainDatabase());
  if (!puzzle.LoadByPath(puzzleFile, false)) return;
  catalogueFileId = puzzle.uid.ToInt();
  cataloguePath = puzzle.guid.Text();
}

int PuzHeader::GetItemUid(const KwParms& parms) {
  const int known = galleryItem.uid.ToInt();
  return known > 0 ? known : galleryItem.EnsureForHeader(*this, parms);
}

bool PuzHeader::IsPackMember() {
  // The catalogue's relation is named by its label, as the item writer
  // stores it.
  static const String packLabel("@Pack");
  InfoD* store = InfoD::Get();
  if (!store || !store->MainDatabase()) return false;
  IDItem item(0, store->MainDatabase());
  if (!item.LoadByPath(GetFilePath(), false)) return false;
  return !item.GetProp(packLabel).isEmpty();
}

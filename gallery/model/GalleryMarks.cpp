/*
 * Answers small questions about suffixes, shelf kinds and sort orders from fixed tables and the
 * user's options. The sort functions share one table, whose first row is also the fallback, and
 * one remembered row where the next search by letter begins. SetSortOrder stores a letter, and
 * GetSortId turns the stored letter back into an id through Lookup.
 */
#include "gallery/model/GalleryMarks.h"

#include <atomic>

#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/BaseGallery.h"

namespace {

struct SortRow {
  const char* letter;
  int id;
};

const SortRow* SortTable() {
  static const SortRow rows[GallerySortOrders::Count] = {{"A", BaseGallery::SortByTitle},
                                                        {"I", BaseGallery::SortInProgress},
                                                        {"w", BaseGallery::SortRecent},
                                                        {"W", BaseGallery::SortOldest}};
  return rows;
}

// Atomic, so lookups on several threads can share it; an outdated value changes where a search
// begins but not what it finds.
std::atomic<int>& LastSortHit() {
  static std::atomic<int> last{0};
  return last;
}

}  // namespace

bool IsSavedGameExt(const String& suffix, bool withOld) {
  if (suffix.isEmpty()) return false;
  if (FolderOps::InList(suffix, FolderOps::SavedGameExtensions)) return true;
  return withOld && FolderOps::InList(suffix, FolderOps::SavedGameExtensionsOlder);
}

bool IsSavedGameFile(const String& path, bool withOld) { return IsSavedGameExt(FileInfo(path).Suffix(), withOld); }

int ShelfKind::GetTextId(int kind) {
  switch (kind) {
    case Shelf::KindFolder: return 12592;
    case Shelf::KindLabel: return 12593;
    case Shelf::KindPack2: return 12594;
    case Shelf::KindSpecial: return 12597;
    default: return 0;
  }
}

// After a hit at row 2, a search for "A" tries rows 2, 3 and 0. An unknown id rewrites the letter
// to the first row's, while an unknown letter is left as it was; neither moves the remembered row.
int GallerySortOrders::Lookup(int id, String& letter, int* row) {
  const SortRow* table = SortTable();
  if (id != 0) {
    for (int i = 0; i < Count; ++i)
      if (table[i].id == id) {
        letter = String(table[i].letter);
        if (row) *row = i;
        return id;
      }
    letter = String(table[0].letter);
    if (row) *row = 0;
    return table[0].id;
  }
  const int start = LastSortHit().load();
  for (int n = 0; n < Count; ++n) {
    const int i = (start + n) % Count;
    if (letter == String(table[i].letter)) {
      LastSortHit().store(i);
      if (row) *row = i;
      return table[i].id;
    }
  }
  if (row) *row = 0;
  return table[0].id;
}

// The row is not checked here and has to be 0 to 3.
String GallerySortOrders::LetterAt(int row) { return String(SortTable()[row].letter); }
int GallerySortOrders::IdAt(int row) { return SortTable()[row].id; }
int GallerySortOrders::LastHit() { return LastSortHit().load(); }

int BaseGallery::SortLookup(int id, String& letter) { return GallerySortOrders::Lookup(id, letter); }

int BaseGallery::GetSortId(const String& letter) {
  // A copy, because Lookup takes the letter by changeable reference and an empty one is replaced
  // by the user's stored order.
  String wanted = letter;
  if (wanted.isEmpty() && KwApp::Get()) wanted = KwApp::Get()->User().sortThumbsBy.GetString();
  return GallerySortOrders::Lookup(0, wanted);
}

bool BaseGallery::DeletedListed() const {
  if (!IsShowDeleted()) return false;
  return !KwApp::Get() || KwApp::Get()->User().viewInGallery.GetInt() != 1;
}

void BaseGallery::SetSortOrder(const String& letter, bool reshow) {
  if (KwApp::Get()) KwApp::Get()->User().sortThumbsBy.SetValue(Value(letter));
  // The empty letter makes GetSortId read the option just stored, so the store has to come first.
  // The id doubles as the text id of the order's name.
  const int id = GetSortId(String());
  if (AWidget* name = FindChild(IdNum(IdSortName))) name->SetValue(QVariant(QString(Tr(IdNum(id)))), ValueSetOpts());
  if (reshow) {
    GalleryParms parms;
    ShowShelf(parms);
  }
}

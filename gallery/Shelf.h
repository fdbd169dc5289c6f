#pragma once
// A shelf of the gallery as its naming text names it, and its item in the
// catalogue ("sh"). A folder shelf's naming text is its name with a mark of
// where its folder lives: "*" in the program's own shelves folder, "@" in
// the secondary shelves folder, none in the player's puzzles root; or the
// full path of its folder, or of a file in it. The other kinds carry a
// prefix: "#", the kind's letter ("f" folder, "l" label, "p" and "P" pack,
// "s" special) and "#", followed by the name (a label's name, a pack's
// key, a special shelf's text id in decimal).
//
// A folder shelf's folder may hold its shelf file "kwshelf.dat", an INI
// file of texts ("title", "downloaded", "pack", "builtDb" and the group
// "DeletedPuzzlesApp"). Values read from it never become paths.

#include <vector>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/ObjInInfoD.h"

class AWindow;
class DirLocations;

class Shelf : public ObjInInfoD {
 public:
  enum Kind : int {
    KindNone = 0,
    KindFolder = 1,
    KindLabel = 2,
    KindPack = 5,
    KindPack2 = 6,
    KindSpecial = 10,
  };
  static constexpr char MarkProgramData = '*';
  static constexpr char MarkSecondary = '@';
  // The name of the shelf of the puzzles root itself.
  static constexpr const char* RootShelfName = "Tesselmarquin";
  // The shelf of the puzzles given to the player, whose title is a text.
  static constexpr const char* GiftShelfName = "_gift_puzzles";
  enum : int { TextGiftShelf = 13458 };
  // The special shelves' captions: 13309 stands for 13309 to 13312, its
  // "_x_" replaced by the number of categories.
  enum : int { TextSpecialFirst = 13306, TextSpecialCategories = 13309, TextSpecialLast = 13313 };

  Shelf() = default;
  // A shelf from the text that names it (see above): a folder shelf's path
  // is found and its title read from its shelf file; a letter-form pack
  // shelf is filled from the catalogue's pack item when there is one. A
  // kind other than a folder makes the text the shelf's name as it stands.
  explicit Shelf(const String& text, int kind = KindFolder);
  // The folder shelf of a file's folder (the folder itself for a folder).
  static Shelf OfFile(const String& path);
  // A label shelf, a special shelf (its text id) and a pack shelf.
  static Shelf Label(const String& name);
  static Shelf Special(int textId);
  static Shelf Pack(const String& packId, int puzzles);

  // Sets the name and, for a text with a kind prefix, the kind.
  void SetFromSpec(const String& text);
  void SetPack(const String& packId, int puzzles);

  // The naming text that rebuilds this shelf.
  String GetSpec() const;
  // The name led by "#", the letter and "#", unless it begins so already.
  static String AddKindPrefix(const String& name, QChar letter);
  // The name: its naming text without its place mark or its kind prefix.
  const String& GetName() const { return name; }
  // The shelf's folder; empty for a shelf that has none.
  String GetPath() const;
  // A folder shelf of that folder and nothing else (its shelf file's
  // writes before the shelf is complete).
  void SetFolder(const String& path) {
    kind = KindFolder;
    folder = path;
  }
  // The title shown: the gift shelf's text, "*" or "@" and the name for a
  // shelf outside the puzzles root, else its own title, else the name.
  String GetTitle() const;
  // Its own title (from the shelf file or the pack); may be empty.
  const String& Title() const { return title; }
  void SetTitle(const String& text) { title = text; }
  int GetKind() const { return kind; }
  // The kind's letter, 0 for a kind without one.
  char KindLetter() const;
  bool IsFolder() const { return kind == KindFolder; }
  bool IsLabel() const { return kind == KindLabel; }
  bool IsPack() const { return kind == KindPack || kind == KindPack2; }
  bool IsPack2() const { return kind == KindPack2; }
  bool IsSpecial() const { return kind == KindSpecial; }
  bool InProgramData() const { return inProgramData; }
  bool InSecondary() const { return inSecondary; }
  void SetInProgramData(bool on) { inProgramData = on; }
  void SetInSecondary(bool on) { inSecondary = on; }
  bool InDataFolder() const { return inProgramData; }
  bool InSecondaryFolder() const { return inSecondary; }
  bool IsEmpty() const { return name.isEmpty(); }
  // The same kind and name (letter case counts).
  bool operator==(const Shelf& other) const { return kind == other.kind && name == other.name; }
  bool operator!=(const Shelf& other) const { return !(*this == other); }
  // The same name (letter case aside) and the same two folder marks.
  bool SameAs(const Shelf& other) const;
  int PackPuzzles() const { return packPuzzles; }
  const String& PackId() const { return packText; }
  void SetPackKey(const String& key) { packText = key; }
  // The special shelf's text id, 0 for any other name.
  int SpecialId() const;

  // --- The shelf's item in the catalogue ---
  String MakeGuid() override;
  // ":sp:" and the caption of the shelf's text id (the category shelves'
  // one caption with their number).
  String SpecialGuid() const;
  bool LoadFromDb() override;
  // Stores the shelf's item, or its changed title; the shelf then holds
  // the item's uid.
  Error SaveToDb() override;
  // The uid the shelf's puzzles and thumbnail are kept under: the label's
  // for a label shelf, the item's for the others (a special shelf's item is
  // made when missing, the uid read before is answered); 1 for any other
  // kind.
  int ThumbKey();
  // Deletes the shelf's stored thumbnail, so that it is made again.
  void DropThumb();
  // The catalogue deletes (or holds back) a shelf's thumbnails; until it
  // plugs in, every thumbnail row of the shelf's key goes at once.
  static inline Error (*deleteThumbs)(Shelf& shelf) = nullptr;

 private:
  // Fills the shelf from the catalogue's pack item of the key, when there
  // is one; true when found.
  bool FillFromPackItem(const String& key);

  String name;
  String folder;
  String title;
  String packText;
  int kind = KindNone;
  int packPuzzles = 0;
  bool inProgramData = false;
  bool inSecondary = false;
};

// The index of the first shelf equal to the shelf, -1 when none.
int IndexOfShelf(const std::vector<Shelf>& shelves, const Shelf& shelf);

// --- Shelf files ---
// "kwshelf.dat".
String ShelfFileName();
// False for a folder named "###temp"; else whether the folder holds the
// shelf file.
bool IsShelfFolder(const String& folder);
// Writes the value under the key (group/key when the group is not empty)
// of the shelf's shelf file, made when missing; a folder that cannot be
// written keeps its old file.
void WriteShelfValue(const Shelf& shelf, const String& group, const String& key, const String& value);
void WriteShelfKey(const Shelf& shelf, const String& key, const String& value);
// The value of the key; empty when the file or the key is missing.
String ReadShelfValue(const Shelf& shelf, const String& group, const String& key);
String ReadShelfKey(const Shelf& shelf, const String& key);

// --- Shelf folders ---
// Whether the shelf the text names, with its two folder marks forced to
// the ones given, has an existing shelf folder. "." and ".." name none.
bool ShelfFolderExists(const String& text, bool inProgramData, bool inSecondary);
// Makes the shelf's folder under its root (the program's shelves when
// inProgramData, else the secondary folder when inSecondary, else the
// puzzles root; the first two are made when missing) with its shelf file,
// and stores its item in the catalogue when it is open.
Error CreateShelf(DirLocations* locations, const String& name, bool inProgramData, bool inSecondary);
// Makes the folder with its missing parents and gives it its shelf file.
Error CreateShelfFolder(DirLocations* locations, const String& folder);
// Writes "downloaded" = "0" into the folder's shelf file.
Error InitShelfFile(DirLocations* locations, const String& folder);
// The dialog that gives the shelf a new title (its folder stays); true
// when the shelf got one.
bool RenameShelf(Shelf& shelf, AWindow* parent);
// Where RenameShelf's refusals (13690, 13689) go; null: a message box on
// the parent.
extern void (*renameShelfRefusal)(int textId);
// The absolute path of a free file in the folder for the file name:
// 'Cat.puz', else 'Cat(2).puz', 'Cat(3).puz' ...; a name that already ends
// in '(n)' counts on from n + 1.
String UniqueFileName(const String& folder, const String& fileName);
// The same in the shelf's folder, for the file-name part of the name.
String UniqueFileName(const Shelf& shelf, const String& fileName);

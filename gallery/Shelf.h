#pragma once
// A shelf of the gallery as its spec text names it, and its item in the
// catalogue ("sh"). A folder shelf's spec text's last character says where
// its folder lives: "*" in the program's data folder, "@" in the secondary
// shelves folder, none in the player's puzzles folder; the text before that
// mark is the shelf's name. The other kinds carry a prefix: "#", the kind's
// letter ("f" folder, "l" label, "p" and "P" pack, "s" special) and "#",
// followed by the name (a label's name, a pack's id, a special shelf's
// text id in decimal).

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/ObjInInfoD.h"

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
  // The shelf of the puzzles given to the player, whose title is a text.
  static constexpr const char* GiftShelfName = "_gift_puzzles";
  enum : int { TextGiftShelf = 13458 };
  // The special shelves' captions: 13309 stands for 13309 to 13312, its
  // "_x_" replaced by the number of categories.
  enum : int { TextSpecialFirst = 13306, TextSpecialCategories = 13309, TextSpecialLast = 13313 };

  Shelf() = default;
  // A shelf from the text that names it; the text names a folder shelf
  // unless the kind or its letter prefix ("#l#", "#s#", ...) says otherwise.
  explicit Shelf(const String& spec, int kind = KindFolder);
  // The folder shelf of a file's folder (the folder itself for a folder).
  static Shelf OfFile(const String& path);
  // A label shelf, a special shelf (its text id) and a pack shelf.
  static Shelf Label(const String& name);
  static Shelf Special(int textId);
  static Shelf Pack(const String& packId, int puzzles);

  // Sets the name and, for a text with a kind prefix, the kind.
  void SetFromSpec(const String& text);
  void SetPack(const String& packId, int puzzles);
  // The pack a downloaded folder shelf's puzzles came from; the kind stays.
  void SetPackKey(const String& key) { packText = key; }

  // Its spec text: a folder shelf's name with its mark, else the kind
  // prefix and the name.
  String GetSpec() const;
  // The name: its spec text without its place mark or its kind prefix.
  const String& GetName() const { return name; }
  // The shelf's folder; empty for a shelf that has none (empty name, not a
  // folder shelf or pack).
  String GetPath() const;
  // The title shown: the gift shelf's text, "*" or "@" and the name for a
  // shelf outside the puzzles folder, else the folder's shelf file's title,
  // else the name.
  String GetTitle() const;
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
  bool InDataFolder() const { return inProgramData; }
  bool InSecondaryFolder() const { return inSecondary; }
  bool IsEmpty() const { return name.isEmpty(); }
  // The same name (letter case aside) and the same two folder marks.
  bool SameAs(const Shelf& other) const;
  int PackPuzzles() const { return packPuzzles; }
  const String& PackId() const { return packText; }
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
  // The uid the shelf's thumbnail is kept under: the label's for a label
  // shelf, the item's for the others (a special shelf's item is made when
  // missing, the uid read before is answered); 1 for any other kind.
  int ThumbKey();
  // Deletes the shelf's stored thumbnail, so that it is made again.
  void DropThumb();

 private:
  String name;
  // A shelf made from a file's folder keeps that folder.
  String folder;
  String packText;
  int kind = KindNone;
  int packPuzzles = 0;
  bool inProgramData = false;
  bool inSecondary = false;
};

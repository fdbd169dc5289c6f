#pragma once
// The game's events, through which the board, the desk and the puzzle model
// talk, and KwParms, the parameter record of game operations that the pick
// and drop events carry by value. Every kind is drawn from the framework's
// pool at start-up; code compares an event's kind with the class's evnKind.

#include <QtCore/QtGlobal>
#include <memory>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Angle.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/tPoint.h"
#include "app/graphics/WinId.h"

class Piece;
class Pieces;

using IdxPiece = qint32;

class KwParms : public Parameters {
 public:
  // The option flags the puzzle model reads; the others belong to the
  // operations that set them.
  enum Option : int {
    // A stock puzzle's header is read without checking its stock data and
    // without updating the catalogue.
    kNoUpdate = 0,
    kTestOnly = 9,
    kIncludeHidden = 10,
    kAnchoredAside = 12,
    kNoBevel = 17,
    kNoHighlight = 18,
    // Reading a header for the catalogue: no lookup of its item afterwards;
    // the header read is stored in the catalogue; a missing item is made;
    // failures are only marked as seen.
    kSkipItemLookup = 19,
    kStoreInCatalogue = 21,
    kCreateMissingItems = 22,
    kQuiet = 23,
    // A header read for a list: the header, not the puzzle's pieces. The
    // reader treats it as kHeaderOnly.
    kListHeader = 27,
    // The reader stops after the header text, for a saved game after its
    // game-state record: no picture, no companion data; the file is closed.
    kHeaderOnly = 28,
    // The score companion is read too and the puzzle file stays open.
    kLoadForPlay = 29,
    // The saved-game reader copies the game into its copy target instead
    // of loading it.
    kCopySavedGame = 30,
    kKeepPicture = 31,
  };
  enum : int { kOptionCount = 33, kSlotCount = 6 };

  KwParms() = default;
  KwParms(const KwParms& other) = default;
  KwParms& operator=(const KwParms& other) = default;

  bool Has(int option) const { return option >= 0 && option < kOptionCount && options[option].IsSet(); }
  KwParms& Set(int option, bool on = true) {
    if (option >= 0 && option < kOptionCount) options[option].Set(on);
    return *this;
  }
  bool IsTestOnly() const { return Has(kTestOnly); }
  KwParms& SetQuickRead(bool on = true) { return Set(kNoUpdate, on); }
  KwParms& SetHeaderOnly(bool on = true) { return Set(kListHeader, on); }
  KwParms& SetStateOnly(bool on = true) { return Set(kHeaderOnly, on); }
  KwParms& SetForPlay(bool on = true) { return Set(kLoadForPlay, on); }
  KwParms& SetCopyFlag(bool on = true) { return Set(kCopySavedGame, on); }
  // What the header reader tests: either of the two header-only flags.
  bool IsHeaderOnly() const { return Has(kListHeader) || Has(kHeaderOnly); }
  KwParms& SetSkipItemLookup(bool on = true) { return Set(kSkipItemLookup, on); }
  KwParms& SetStoreInCatalogue(bool on = true) { return Set(kStoreInCatalogue, on); }
  KwParms& SetCreateMissingItems(bool on = true) { return Set(kCreateMissingItems, on); }
  KwParms& SetQuiet(bool on = true) { return Set(kQuiet, on); }

  // The drop's partner set lives in the last pointer slot.
  Pieces* Partners() const { return static_cast<Pieces*>(pointers[kSlotCount - 1]); }
  void SetPartners(Pieces* set) { pointers[kSlotCount - 1] = set; }

  Flag32 options[kOptionCount];
  WinId window = WinId(WinId::kMainBoard);
  PointF point;
  PointF offset;
  Degree angle;
  void* pointers[kSlotCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  qint32 index = -1;
  qint64 slot64 = 0;
  qint32 index2 = -1;
  IdNum id;
  qint32 slot32 = 0;
  // Hit test: above 0, a piece whose centre lies this near the point counts.
  float reach = 0;
  // The drop's results.
  qint32 linkCount = 0;
  qint32 connectionTotal = 0;
  qint32 snapCount = 0;

  // --- Help to join ---
  // The request's flags: only answer whether help is possible; skip the
  // anchoring help (in developer mode: join at once); no animation and no
  // tray window touched.
  enum HelpOption : int { kHelpQuery = 14, kHelpDirect = 15, kHelpQuiet = 16 };
  // The results: the neighbour in the first pointer slot, the turn in
  // `angle`, where the clicked point ends in `window` and `point`, its
  // displacement in `offset`.
  Piece* HelpNeighbour() const { return static_cast<Piece*>(pointers[0]); }
  void SetHelpNeighbour(Piece* piece) { pointers[0] = piece; }
};

// The base of the game's events.
class EvnKw : public Evn {
 public:
  explicit EvnKw(quint32 kind) : Evn(kind) {}
  ~EvnKw() override;
};

// A command or action of the board at a place, optionally about a piece.
class EvnKwMeta : public EvnKw {
 public:
  enum : IdxPiece { kNoPiece = -2 };
  enum : int { kPick = 12461, kDrop = 12462, kRotate = 12463 };
  // flags16: the pick takes the solution frame's contents along; the pick
  // is the second click of a double click; the handler answered the pick
  // with a warning.
  enum : quint16 { kWithFrame = 0x1, kSecondClick = 0x2, kWarned = 0x4 };
  static EvnKind evnKind;
  EvnKwMeta(IdNum metaId, const IdxPiece* piece, const PosInWin& position, qint32 value)
      : EvnKw(evnKind), metaId(metaId), piece(piece ? *piece : IdxPiece(kNoPiece)), position(position),
        value(value) {}

  IdNum metaId;
  IdxPiece piece;
  PosInWin position;
  qint32 value;
  quint16 flags16 = 0;
};

// Posted to all objects when the board picks up a group.
class EvnKwPickPiece : public EvnKw {
 public:
  static EvnKind evnKind;
  explicit EvnKwPickPiece(const KwParms& parms);
  ~EvnKwPickPiece() override;
  KwParms parms;
  // A set to pick as it is (the selection, the framed pieces); the puzzle
  // takes it. None: the group of the piece in the record.
  std::unique_ptr<Pieces> set;
};

// Posted to all objects when the held group is let go, with the window of
// the drop in the record.
class EvnKwDropPiece : public EvnKw {
 public:
  static EvnKind evnKind;
  explicit EvnKwDropPiece(const KwParms& parms) : EvnKw(evnKind), parms(parms) {}
  KwParms parms;
};

// Posted by the game start: payload 1 before the pieces are built, 0 once
// the game is ready (the puzzle then makes its drop agent).
class EvnKwNewPuzzle : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnKwNewPuzzle(qint32 payload) : Evn(evnKind), payloadValue(payload) {}
  qint32 payloadValue;
};

// Posted when a game is closed; the drop agent deletes itself.
class EvnKwResetPuzzle : public Evn {
 public:
  static EvnKind evnKind;
  EvnKwResetPuzzle() : Evn(evnKind) {}
};

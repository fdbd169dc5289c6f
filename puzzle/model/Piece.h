#pragma once
// One piece of the current puzzle: where it belongs in the picture, where it
// lies now (window, rectangle, rotation), its neighbours and which of those
// links are closed, its pictures and its state flags. The puzzle owns every
// piece in its list of all pieces; everything else names a piece by its
// index and reaches it through the puzzle.
//
// Piece is abstract: the outline families supply the outline operations.
// Until they exist, GridPiece (a piece whose outline is its grid cell)
// stands in for them.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"
#include "puzzle/model/NeighbourList.h"

class FitTurns;
class GraphicsParms;
class Image;
class KwParms;
struct BevelSettings;
class Painter;
class PendProcPieces;
class Pieces;
class Puzzle;
class Tray;

// The index of a piece in its puzzle's list of all pieces.
using IdxPiece = qint32;

// What an outline generator needs to know of one side of a piece on the
// regular grid of the current level. Sides run clockwise from the top: 0 top,
// 1 right, 2 bottom, 3 left; each from its start corner to its end corner.
// A new record is all zeros; only the fields that apply to the side are
// filled, so a diagonal that reads 0 may mean "none" and must only be read
// where the side sets it.
struct GridSide {
  // 1 when no piece lies across the side.
  qint32 border = 0;
  // The piece across the side, or -1.
  IdxPiece neighbour = 0;
  // That piece's number for the same side: (side + 2) mod 4.
  qint32 neighbourSide = 0;
  // 1 when the end corner lies on the right border (side 0), the bottom
  // border (side 1) or the left border (side 2).
  qint32 endCornerMark = 0;
  // The start corner in working-picture coordinates.
  PointF start;
  // Pieces of the row above touching the start corner (sides 0 and 1) and
  // the end corner (sides 0 and 3) diagonally.
  IdxPiece firstDiagonal = 0;
  IdxPiece secondDiagonal = 0;
};

// --- Piece shapes ---
// -- outlines --
// The drawing parameters of a piece's outline. Drawing the outline as a
// mask stroke sets the outline flag on its copy.
struct ShapeDrawParms {
  enum : quint8 { kOutline = 0x1 };
  Point offset;
  float scale = 1.0f;
  Color colour{255, 255, 255, 255};
  qint32 penWidth = 1;
  quint8 flags = 0;
};

class Piece {
 public:
  // Bits of the flags word.
  enum : quint16 {
    kNailed = 0x0001,
    kNailHolder = 0x0002,
    kPutDown = 0x0004,  // the player put it down; a re-rendering moves it with the frame
    kToShow = 0x0008,  // placed by the start-up placement
    kAnchored = 0x0010,
    kDragged = 0x0100,
    kLinkedInDrop = 0x0200,
    kSelected = 0x0400,
    kSecondBevel = 0x0800,
    kCoversOthers = 0x1000,  // cached answer of CoversOthers
    kPlaceCache = 0x2000,    // a second cached answer about the piece's place
    kHighlighted = 0x8000,
  };
  // Hide flag set while a colour-group filter hides the piece.
  enum : quint16 { kHiddenByColour = 0x0200 };
  // The largest neighbour list: the link masks are 16 bits wide.
  enum : int { kMaxNeighbours = 16 };
  // Size of one piece state record in a saved game, by version.
  enum : int { kRecordSize = 11, kRecordSize200 = 8 };
  // The first version with the order slot and 8-bit masks, and the first
  // with a help-link mask.
  enum : int { kVersionOrderSlot = 204, kVersionHelpLinks = 201 };
  // Text ids and error codes.
  enum : int {
    ErrBadRecords = 13796,
    ErrBuild = 356,
  };

  // Appends the index to the puzzle's drawing order, at the slot equal to
  // the index.
  Piece(Puzzle* owner, IdxPiece index);
  virtual ~Piece();
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  // --- The outline family's operations ---
  // Builds the outline for the shape type; a scale above 0 rescales an
  // outline already built.
  virtual Error BuildOutline(int shapeType, float scale) = 0;
  // Completes the outline once every piece has built its own (shared edges).
  virtual Error FinishOutline() = 0;
  virtual void DrawShape(Painter& painter, const GraphicsParms& parms) = 0;
  // Strokes the outline with the parameters' colour and weight (the line
  // width) over the picture's opaque pixels only.
  virtual void DrawMask(Painter& painter, const GraphicsParms& parms) = 0;
  virtual void RotateOutline(const Angle& angle) = 0;
  // Cuts the working picture into the display picture through the outline,
  // sets the rectangle's size and keeps a clone as the cut picture. Code 356
  // with "Pc:build" on failure.
  virtual Error CutPicture(const Image& working) = 0;
  // Makes a picture just cut (owned from here on) the display picture, with a
  // copy as the cut picture, sized to the home rectangle. A cut that failed,
  // or a copy that cannot be made, leaves the piece's pictures as they were.
  Error KeepCutPicture(Image* picture, Error error);

  // --- Place and state ---
  Rect GetRect() const { return rect; }
  Point GetPos() const { return Point(rect.x, rect.y); }
  PosInWin GetPosInWin() const { return PosInWin(GetPos(), window); }
  Rect GetRectInImage() const { return homeRect; }
  IdxPiece GetIndex() const { return index; }
  WinId GetWindow() const { return window; }
  int GetRotation() const { return rotation; }
  int GetOrderSlot() const { return orderSlot; }
  Puzzle* GetOwner() const { return owner; }
  bool IsVisible() const { return hideFlags == 0; }
  bool IsAnchored() const { return (flags & kAnchored) != 0; }
  bool IsNailed() const { return (flags & kNailed) != 0; }
  bool IsUpright() const { return rotation == 0; }
  // Linking asks for equal rotation ints; no normalising.
  bool IsSameRotation(const Piece& other) const { return rotation == other.rotation; }
  bool HasFlag(quint16 bits) const { return (flags & bits) != 0; }
  void SetFlag(quint16 bits, bool on) { flags = on ? quint16(flags | bits) : quint16(flags & ~bits); }
  void SetToShow(bool on) { SetFlag(kToShow, on); }
  bool IsToShow() const { return HasFlag(kToShow); }
  void ClearCoverCache() { SetFlag(kCoversOthers, false); }
  // Stores the rotation, one that comes to 360 as 0.
  void SetRotation(int degrees);

  // Grid place, on the current level's grid.
  int GetRow() const;
  int GetCol() const;
  // Sides (0 to 4) on which the home rectangle stands out beyond the cell.
  int CountKnobs() const;
  bool IsBorderPiece() const;
  int CountBorderSides() const;
  Piece* GetPieceAtOffset(int rowOffset, int colOffset) const;
  void GetSide(GridSide& record, int side) const;

  // The piece that holds the display picture drawn for this piece: itself
  // when it has one, else its holder; null when neither is there.
  Piece* GetGroupImageSource() const;
  // The picture cached for an anchored piece is dropped whenever it may be stale.
  void ReleaseAnchoredImage();

  // Where the piece's cell starts inside its turned picture; never negative.
  Point CellOffset() const;
  // The cell turned by the rotation and placed in the piece's window.
  Rect GetRotatedCellRect() const;

  // --- Links (read only) ---
  int CountNeighbours() const { return neighbours.Count(); }
  // A position outside the neighbour list names no link and no neighbour.
  bool IsLinked(int position) const {
    return position >= 0 && position < neighbours.Count() && position < kMaxNeighbours &&
           ((quint16(linkMask) >> position) & 1u) != 0;
  }
  IdxPiece GetNeighbour(int position) const {
    return position >= 0 && position < neighbours.Count() ? neighbours.At(position) : IdxPiece(-1);
  }
  int IndexOfNeighbour(const Piece* other) const { return other ? neighbours.indexOf(other->index) : -1; }
  int CountLinks() const;
  bool AreAllLinked() const;
  // The largest distance at which the piece still connects.
  int GetTolerance() const { return qMax(rect.width, rect.height) / 20 + 6; }

  // --- Groups and the drawing order ---
  int GetConnecteds(Pieces& set, PendProcPieces* visited = nullptr);
  bool CoversOthers();
  // Moves the set (the piece's group when none) to consecutive slots from slot.
  void MoveInOrder(int slot, Pieces* set = nullptr);
  // MoveInOrder(slot) with the piece's group walked already (Pieces(owner,
  // this), links unchanged since).
  void MoveWalkedGroupInOrder(int slot, Pieces& group);
  // The reordering of both, slot inside the order.
  void MoveSetInOrder(int slot, Pieces& moved);

  // --- Moving and anchoring ---
  void MoveTo(const PosInWin& position, bool quiet = false);
  bool IsNearHome(const Point& offset) const;
  void SetAnchored(bool on);
  // The piece's solution place on the board (window -1).
  Point GetHomePos() const;
  // Repaints a rectangle of the piece's window, or the piece's rectangle,
  // through the board side (in Piece.cpp).
  void InvalidateInWindow(const Rect& area) const;
  void InvalidateRect() const;

  // --- Saved games ---
  // The position stored for the piece: while it is dragged, the sprite's.
  Point GetSavePos() const;
  // Appends the piece's state record in the current form.
  void WriteState(ByteArray& bytes, int version) const;
  // Reads this piece's record, which starts at position + index x record
  // size, and moves the piece there. A record cut short is refused with
  // nothing of it applied. A window that does not exist puts the piece on
  // the board; an order slot outside the order is not applied, and
  // ReadStates rebuilds the order afterwards.
  Error ReadState(const ByteArray& bytes, int position, int version);
  static int RecordSize(int version);
  // Reads the records of every piece of the puzzle from position on, then
  // repairs the drawing order if the records left it broken.
  static Error ReadStates(Puzzle& puzzle, const ByteArray& bytes, int position, int version);
  // Rebuilds the drawing order from the pieces' order slots (ties by index)
  // unless it already names every piece once at its own slot. True when it
  // had to.
  static bool RepairOrder(Puzzle& puzzle);

  // --- Piece pictures: bevels, glow, merging, black-and-white colouring ---
  // Puts the relief on a picture of the piece in place, from the origin;
  // a light rotation of 90, 180 or 270 turns the light (BevelRecipe::kNoLight
  // or any other value leaves it). Failures leave the picture as it is. The
  // second form reads only the snapshot, so workers can run it, and returns
  // the first failure of the image operations.
  void BevelImage(Image& picture, const Point& origin, int lightRotation);
  Error BevelImage(Image& picture, const Point& origin, int lightRotation, const BevelSettings& settings);
  // The display picture rebuilt from the cut for the current rotation,
  // bevelled unless the parameters carry the no-bevel flag. A picture that
  // cannot be made leaves the display picture as it was.
  Error SetImageForRotation(const KwParms& parms);
  // The cut turned by the parameters' angle and bevelled with the light
  // turned by the light angle (below -998: the parameters' angle). The caller
  // owns it; null when it cannot be made.
  Image* MakeRotatedImage(const KwParms& parms, float lightAngle);
  // The brightened piece on a white glow; the parameters' offset gets where
  // the piece's top-left lies inside it. The caller owns it.
  Image* MakeHighlightImage(KwParms& parms);
  // The sunken backdrop of an anchored piece, kept as the anchored picture.
  void MakeBackdrop();
  // Draws the other's display picture into this one's, growing it when the
  // other sticks out, and makes this piece the holder of the set's members.
  Error MergeImageInto(Piece& other, Pieces* set);
  // Gives a grey piece with a closed link its colours back, fading towards
  // its open sides.
  void ColourIn();

  // --- Drawing, nails, invalidation, the working image ---
  // Paints the display picture with its top-left at the position (in the
  // painted window's coordinates), at half opacity while selected, then the
  // nail when the piece holds its group's nail. Everything moves by the
  // offset. A piece whose pixels live in its holder's picture paints none.
  void Draw(Painter& painter, const Point& position, const Point& offset);
  // Where the nail sits, in the piece's window: the cell's centre, pulled
  // up to two steps towards the side where the piece is most solid.
  Point NailPoint() const;
  // A point of the opaque body on a line: (-1, y) is the horizontal line at
  // y, (x, -1) the vertical one at x, in the piece's window; direction +1
  // scans left to right (top to bottom), -1 back. The middle of the opaque
  // run nearest the cell's centre, or (-999999, -999999) when none.
  PointF PointOnBody(const PointF& line, int direction) const;
  // The piece's rectangle in a window's coordinates (unset: its own),
  // moved by that window's top-left on the screen.
  RectF RectGlobal(WinId in = WinId()) const;

  // --- Hit-testing, links and the connect test, turning, snapping ---
  // The rectangle, and the turned cell rectangle, in another window's
  // coordinates.
  Rect RectIn(WinId target) const;
  Rect CellRectIn(WinId target) const;
  // A point relative to the rectangle's top-left, in the unturned cut
  // picture's coordinates.
  Point ToCutPicture(const Point& point) const;
  // Whether the board draws the piece in the window; hidden tells whether
  // only the hide flags keep it from being drawn.
  bool IsDrawnIn(WinId target, bool& hidden) const;
  // Both windows are mirror boards (negative ids), which show the same pieces.
  static bool BothMirrored(WinId a, WinId b);
  // More than fraction (0: 0.6) of the turned cell lies inside the area.
  bool IsMostlyInside(const RectF& area, float fraction = 0) const;

  // Closes (open false) or opens the link on both pieces; 2, the score's
  // count of one link.
  int SetLink(int position, bool open);
  // How far the other piece's centre lies from where it fits this one, with
  // the offset added to the other's centre.
  float DistanceTo(const Piece& other, const PointF& offset) const;
  // Two pieces drawn over it each cover more than 80% of its cell.
  bool IsBuried() const;
  // Links the piece to every fitting neighbour; the first linked, or none.
  Piece* TryConnect(KwParms& parms, const Pieces* dragged);
  // The neighbour position on each side (0 top, 1 right, 2 bottom, 3 left),
  // -1 where there is none.
  void GetNeighbourBySide(int sides[4]) const;
  Piece* GetNailHolder();
  void SetNailed(bool set, bool keepHolders);
  // Repaints the piece while its window is shown.
  void Invalidate() const;
  bool IsLinkedInDrop() const { return HasFlag(kLinkedInDrop); }

  // Turns the piece to the parameters' angle about their pivot.
  Error Rotate(const KwParms& parms);
  // Opens the closed link at the position, every one for -1.
  void Detach(int position);
  int CountGroup();
  // The tray the piece lies in, or none.
  Tray* GetTray() const;

  // --- Worker pool, arranging connected pieces, move history, the drop ---
  // Moves every linked member of the set (the piece's group when none)
  // exactly against the piece it is linked to, walking outward from the
  // first member, which never moves. A done set given by the caller keeps
  // its marks for the next call, so groups arranged in a row are arranged
  // once. unused has no effect. A black-and-white puzzle then renders the
  // set's pictures again on the worker pool.
  void ArrangePosConnecteds(Pieces* set = nullptr, int unused = 0, PendProcPieces* done = nullptr);
  // ArrangePosConnecteds() with the piece's group walked already: the set
  // and the marks of Pieces(owner, this, &reached), links unchanged since.
  // The turns may come from an earlier arranging of the same pieces. True
  // when the whole group was laid upright from its first member, so that
  // every member now fits every other exactly: arranged again from any
  // member, none would move.
  bool ArrangeWalkedGroup(Pieces& group, PendProcPieces& reached, FitTurns& turns);
  // The arranging of the members from the first, reached marked; a given
  // set is repainted over its bounds afterwards. True as above.
  bool ArrangeSet(Pieces& members, bool given, PendProcPieces& reached, PendProcPieces* done, FitTurns* turns);
  // The top-left point at which this piece fits the piece it is linked to.
  Point GetFitPos(const Piece& linked) const;
  // The same place, with the turns kept for the next call.
  Point GetFitPos(const Piece& linked, FitTurns& turns) const;
  // Puts a piece back as a journal record says. A record whose index names
  // no piece of the puzzle, or a marker, is refused and changes nothing.
  static Error ApplyHistoryRecord(Puzzle& puzzle, const struct HistoryRecord& record);
  // Turns a piece to the angle about the point and makes its picture again;
  // with noBevel (the black-and-white re-render) the point is the place the
  // picture is made at. The turning code fills it. None: only the rotation
  // is stored. Safe on a worker for the piece of its own item.
  static void (*turner)(Piece& piece, int angle, const PosInWin& point, bool noBevel);
  enum : int { ErrBadHistoryRecord = 13797 };

  // --- Help to join ---
  // Carries the piece's group to where it fits the neighbour on the side
  // nearest the clicked point, ending in the ordinary drop; with anchoring
  // on, an unanchored piece goes to its solution place instead. The request
  // and its results travel in the parameters (KwParms::kHelpQuery...). True
  // when help was given, or with the query flag would be.
  bool HelpJoinNeighbour(const PosInWin& click, KwParms& parms);
  // The anchoring help: carries the group to the piece's solution place on
  // the board. True when started.
  bool HelpToHome(const PosInWin& click, KwParms& parms);
  // Turns the piece to the rotation about the centre of its rectangle;
  // nothing when it already has it.
  Error TurnTo(int rotation);
  // A rotation in 0..359.
  static int NormalRotation(int degrees) { return (degrees % 360 + 360) % 360; }
  // Whether this is a developer's machine (the developer marker); the
  // direct help then joins at once. Tests replace it.
  static bool (*developerMode)();


  // --- Piece shapes ---
  // -- outlines --
  // Bit of the flags word: the piece keeps straight sides (saved games).
  enum : quint16 { kStraightSides = 0x0040 };
  bool KeepsStraightSides() const { return HasFlag(kStraightSides); }
  // The outline operations with the shape parameters; the default forwards
  // to the forms above with the colour and the pen width.
  virtual void DrawShape(Painter& painter, const ShapeDrawParms& parms);
  virtual void DrawMask(Painter& painter, const ShapeDrawParms& parms);
  // Appends the other's index to the neighbour list and, unless oneWay,
  // this one's to the other's; no check for duplicates.
  void AddNeighbour(Piece& other, bool oneWay);
  // -- cutting --
  // Cuts the piece's images out of the puzzle's working picture over the
  // image rectangle (homeRect): colour from the picture, alpha from the
  // colour map's pixels in the colour. Code 356 "Pc:build" when an image
  // cannot be made.
  Error CutImage(const Image& colourMap, const Color& colour);
  // The display picture still holds the cut's pixels (see cutCopy).
  bool ShowsCutCopy() const;

  // --- Grid shapes ---
  // Bit of the second flags word: a star cell of the starry family.
  enum : quint16 { kStarCell = 0x0001 };
  // A piece with a triangle tab is bevelled with sharp teeth: the relief at
  // half its offset and a second pass (the kSecondBevel bit).
  void SetSharpTeeth(bool on) { SetFlag(kSecondBevel, on); }
  bool HasSharpTeeth() const { return HasFlag(kSecondBevel); }
  void SetStarCell(bool on) { flags2 = on ? quint16(flags2 | kStarCell) : quint16(flags2 & ~kStarCell); }
  bool IsStarCell() const { return (flags2 & kStarCell) != 0; }

  // --- Fields ---
  // What a walk over a group reads of each member comes first, together, so
  // that a member of a large group costs one trip to memory, not several.
  const IdxPiece index;
  qint16 linkMask = 0;
  quint16 flags = 0;
  NeighbourList neighbours;
  Rect rect;
  qint32 rotation = 0;
  qint32 orderSlot;
  Rect homeRect;
  WinId window = WinId(WinId::kMainBoard);
  Image* dispImage = nullptr;
  Puzzle* owner;
  Image* cutImage = nullptr;
  // The display picture while it still holds the cut picture's pixels as
  // the cut made them, not turned, bevelled or drawn on; null once anything
  // changes it. A new piece's turn then turns that picture in its own memory
  // instead of copying the cut into it again.
  const Image* cutCopy = nullptr;
  IdxPiece dispHolder = -2;
  Point dispOffset;
  Image* anchoredImage = nullptr;
  Rect cellRect;
  qint16 helpLinkMask = 0;
  Color colour{0, 0, 0, 255};
  Point dragOffset;
  quint16 hideFlags = 0;
  quint8 hideValue = 0;
  quint8 sideBits = 0;
  quint16 flags2 = 0;
};

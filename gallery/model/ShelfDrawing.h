#pragma once
// The rows of the gallery's shelf list and the shelf thumbnails they show.
// A row is a shaded bar with the shelf's title, or a picture made of the
// shelf's puzzles' thumbnails (one or two rows of square cells) under a
// title plate. The pictures are composed on the catalogue's worker thread
// and stored (in the catalogue, else as "shThumb.png" in the shelf's
// folder); drawing only reads a stored picture and never composes one.

#include <QtCore/QStringList>
#include <atomic>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Image;
class Object;
class Painter;
class Shelf;

// How the rows of one kind of shelf look; the values are their caption ids.
enum ShelfRowStyle : int { ShelfNames = 12600, ShelfThumbs = 12601, ShelfBigThumbs = 12602 };

// Set while drawing may queue one thumbnail job; drawing clears it when it
// queues one, a rebuild of the shelf list and a dropped shelf thumbnail set
// it again. So a rebuild queues at most one job however many rows miss
// their picture.
extern std::atomic<int> ShelfThumbRequestArmed;

namespace ShelfDrawing {

// The file a shelf's picture is kept in without a catalogue.
constexpr const char* ThumbFileName = "shThumb.png";
// The window's command retimed once a picture was composed, and by how much.
enum : int { CmdRefreshAfterThumb = 123, RefreshAfterThumbMs = 150 };

// The letter a shelf kind has in "modeDisplayShelves"; 0 for a kind the
// option does not name.
char OptionLetter(int kind);
// The row style of the kind in the option text. A text of one character d
// stands for every kind with d: it is replaced by the letters each followed
// by d and expanded is set, so that the caller stores it.
int RowStyleOf(String& option, int kind, bool* expanded);
// 1 for ShelfThumbs, 2 for ShelfBigThumbs, 0 for ShelfNames.
int ThumbRows(int style);
bool ShowsThumbs(int style);
// The hue of a row in a list of count rows: row / count; in the thumbnail
// styles an odd row takes (count - row) / count, so neighbours contrast.
float RowHue(int row, int count, bool thumbs);
// The rectangle the picture fills inside a row of a thumbnail style: the
// row less the inset t at the bottom, less int(c) on every side (c the
// thick line width x 1.5, t = c x rows).
Rect ThumbArea(const Rect& row, int rows, float thickWidth);
// The key that tells two thumbnail jobs apart: mode, width "," height.
String ThumbJobKey(int mode, const Size& size);

// A title as a row shows it: a long title of a thumbnail style goes on two
// lines, breaking at the first space from its middle on, in a smaller font.
struct TitleLayout {
  String text;
  int flags = 0x84;
  bool twoLines = false;
  int pixelSize = 16;
};
TitleLayout LayoutTitle(const String& title, bool thumbs);

// Everything a row's drawing needs besides the painter and the picture.
struct RowLook {
  int row = 0;
  int count = 1;
  bool selected = false;
  int style = ShelfNames;
  // The list draws each item into a cached picture: the picture is cleared
  // to the panel colour first.
  bool cachesItems = false;
  String title;
  float hires = 1;
  float thickWidth = 3;
  // The pixels of a length in millimetres, at least 1; null: the screen's.
  float (*mmPixels)(float mm) = nullptr;
};
// Draws the row into rect. In a thumbnail style a picture, when given, is
// drawn at the top-left of ThumbArea (where the shelf colour shows without
// one).
void DrawRow(Painter& painter, const Rect& rect, const RowLook& look, const Image* picture);
// The title plate of a thumbnail style: the plate rectangle grown by 4 px
// at opacity 0.5, clipped to the text area less 4 px.
void DrawTitlePlate(Painter& painter, const RectF& textArea, const RectF& plate, bool selected);

// --- Stored pictures ---
// Whether the shelf has a stored picture for the size: from the catalogue
// (its height exact, its width at least the wanted one), else from the
// shelf's folder (exactly the size). A folder shelf whose folder is gone
// has none.
bool LoadShelfThumb(Shelf& shelf, const Size& size, int rows, Image& out);
// Composes the shelf's picture of its puzzles' thumbnails, newest first,
// and stores it; puzzles that cannot be shown are skipped. With a target,
// the target's pending refresh command is moved to 150 ms from now. Ends
// at once, storing nothing, when the application terminates. One
// composition at a time in the program. Always success.
Error MakeShelfThumb(Shelf& shelf, const Size& size, int rows, Object* target);
// The composition's picture alone, of the puzzle files in their order
// (saved games stand for their puzzles); null when the application
// terminates midway. The base names of the puzzles placed go to placed
// (may be null).
Image* ComposeShelfThumb(const QStringList& files, const Size& size, int rows, QStringList* placedNames = nullptr);

}  // namespace ShelfDrawing

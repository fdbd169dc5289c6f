#pragma once
// The creator's measures, apart from its windows so that they can be
// checked alone: which part of the picture becomes the puzzle, the range
// of display scales the dialog offers, the size the puzzle's picture gets,
// and the shapes a gift may have.

#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Bkg;

namespace creator {

enum : int {
  // The dialog rebuilds its preview after a scale change.
  kCmdRebuild = 13122,
  kRebuildDelayMs = 200,
  // The crop frame's line lies inside the part that is kept.
  kFrameInset = 2,
};
// The number and the mark that every created puzzle's id block carries.
constexpr quint16 kCreatorNumber = 0x5A3C;
String CreatorMark();

// The size of screen 0; a fixed size while no screen is known.
Size ScreenSize();
// The factor that fits a picture of the size into the screen, at most 1.
float FitScale(const Size& picture, const Size& screen);
// The scale at which a picture of the size covers about a quarter of the
// screen, never larger than the screen.
float DefaultImageScale(const Size& picture, const Size& screen);

struct ScaleLimits {
  float minimum = 1.0f;
  float maximum = 1.0f;
  float start = 1.0f;
};
// The slider's range and start for a source of the size: down to a picture
// of 38,400 pixels, up to four screens of pixels; a gift starts with its
// longer side at 1,000 pixels (not above the default scale when asked),
// a puzzle at the default scale; the start within the range and at most 1.
ScaleLimits ScaleRangeFor(const Size& source, const Size& screen, bool gift, bool keepPuzzleScale);

// The part of the picture (in picture pixels) that becomes the puzzle: the
// frame (desk pixels) at the scale, inside its line; without a frame the
// whole picture, limited to what the screen shows unless whole is set.
Rect SourceRectFor(const Size& picture, float scale, const Rect* frame, const Size& screen, bool whole);
// The same part in desk pixels.
Rect CutRectFor(const Rect& pictureOnDesk, const Rect* frame, const Size& screen);
// The size of the puzzle's picture: the source halved as often as it stays
// at least as large as the cut on the desk; with a preview exactly the
// size on the desk.
Rect PuzzleImageRectFor(const Rect& source, const Rect& cut, bool preview);

bool Contains(const Rect& outer, const Rect& inner);

// --- Gifts ---
// The file type of a gift puzzle, and the folder a gift is saved in when
// the last one is not writable.
constexpr const char* kGiftSuffix = "Kwzl5GiftPuzzle";
constexpr const char* kGiftFolderName = "Gift puzzles";
// The title as a gift's file name: the characters no file name may hold
// (and the full stop) become "_", then "." and the gift suffix.
String GiftFileName(const String& title);
// A gift carries no texture of the giver's disk: a texture file or image
// becomes the picture stored in the gift (kind 9, index -1), and the flag
// word records whether it was an image file.
void GiftBackground(Bkg& background);
// Line breaks of a text as rich-text breaks.
String RichLines(const String& text);

// Which warning a picture of the size deserves on the screen: text 13667
// (as large as the screen, never for a gift), 13668 (more than 0.6 of the
// screen's area) or 0.
enum : int { kWarnScreenSize = 13667, kWarnLarge = 13668 };
int LargePictureWarning(const Size& image, const Size& screen, bool gift);

struct ShapeChoice {
  int type = 0;
  String name;
};
// The shapes offered for new puzzles, in their order, with their names.
QVector<ShapeChoice> ShapeChoices();

}  // namespace creator

#pragma once
// Small value records of the game: the drawing parameters of a puzzle's
// picture with the player's colour adjustments, the description of a
// graphic-menu item, and ten slowly wandering values for decorations.

#include <vector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "image/ImgParms.h"

class Image;

class KwImgParms : public ImgParms {
 public:
  // factor > 0: relative to the current puzzle's image scale, and the relief
  // values (the sharpening passes and radius, its curve, the saturation and
  // its weights by lightness) follow from the scale; factor <= 0: -factor
  // is the absolute scale and the relief keeps its defaults.
  explicit KwImgParms(float factor);
  KwImgParms(const KwImgParms& other) = default;
  KwImgParms& operator=(const KwImgParms& other) = default;

  // The dialogs give percentages.
  void SetBrightness(float percent);
  void SetContrast(float percent);
  void SetSaturation(float percent);

  // The scale the picture is drawn at.
  float EffectiveScale() const;
  // Saturation, brightness and contrast applied to the picture in its
  // hue-saturation-lightness form when any of them is not 0 (a value that
  // is no number counts as not 0). The text form then goes to imgProc (the
  // puzzle header's "/ImgProc:"), when given, all zeros included.
  Error ApplyAdjustments(Image& image, String* imgProc = nullptr) const;

  // "b_0.25,c_0.1,s_-0.5": only the values that are not 0. Reading ignores
  // unknown keys and leaves missing values as they are.
  String ToText() const;
  void FromText(const String& text);

  // A rebuild of the pieces at the same size; the resize then leaves the
  // pieces where they are when keep-places is set.
  void SetRebuild(bool on) { rebuild = on ? quint8(rebuild | 1) : quint8(rebuild & ~1); }
  bool IsRebuild() const { return (rebuild & 1) != 0; }
  void SetKeepPlaces(bool on) { keepPlaces = on ? quint8(keepPlaces | 1) : quint8(keepPlaces & ~1); }
  bool IsKeepPlaces() const { return (keepPlaces & 1) != 0; }

  bool PlacesPiecesItself() const { return (placesPiecesItself & 1) != 0; }
  void SetPlacesPiecesItself(bool on) { placesPiecesItself = on ? 1u : 0u; }

  // The open puzzle's image scale, which the puzzle model fills; null
  // restores the default (scale 1).
  using ScaleSource = float (*)();
  static void SetScaleSource(ScaleSource source);
  static ScaleSource InstalledScaleSource();

  float factor;
  // Fractions: the dialogs' percentages / 100.
  float brightness = 0.0f;
  float contrast = 0.0f;
  float saturation = 0.0f;
  bool adjusted = false;
  // Bit 0: the caller of a re-render places the pieces itself.
  quint32 placesPiecesItself = 0;
  quint8 keepPlaces = 0;
  quint8 rebuild = 0;
};

// Fixed places of some items of a graphic menu, by item id. A search
// starts where the last one ended and wraps around.
class IdPositions {
 public:
  void Add(IdNum id, const PointF& at) { pairs.push_back({id, at}); }
  int Count() const { return int(pairs.size()); }
  // The pair's index, or -1; a found pair becomes the cursor.
  int IndexOf(IdNum id);
  // The place of the id, or null.
  const PointF* Find(IdNum id);

 private:
  struct Pair {
    IdNum id;
    PointF at;
  };
  std::vector<Pair> pairs;
  int cursor = 0;
};

// What a graphic menu makes one of its items from (the menu keeps a copy),
// and the parameters of an opening: rect1 the anchor, rect2 the bounds,
// positions the fixed places, flag 2 appear in place.
class GrMenuItemParms {
 public:
  GrMenuItemParms() = default;
  // Flag 0 is flag1, flag 10 flag11.
  bool Flag(int index) const;
  void SetFlag(int index, bool on);

  IdNum command = 0;
  // Bit 0 of each: 1 no background; 4 icon mirrored left to right; 5 light
  // background; 6, 7, 8 and 10 go into the caption's text options.
  quint32 flag1 = 0, flag2 = 0, flag3 = 0, flag4 = 0, flag5 = 0, flag6 = 0;
  quint32 flag7 = 0, flag8 = 0, flag9 = 0, flag10 = 0, flag11 = 0;
  String icon;
  Color color1 = Color(0xe0, 0x80, 0x40);
  Color color2 = Color(0xff, 0xff, 0xff);
  float scale = 1.0f;
  int margin = 6;
  quint32 value = 0;
  RectF rect1;
  RectF rect2;
  // The halo factor and the opacity factor.
  float from = 0.0f;
  float to = 1.0f;
  IdPositions positions;
};
using UiMenuParms = GrMenuItemParms;

// The item list of a graphic menu as the application fills it; the menus
// themselves live with the desk.
class GrMenuItems {
 public:
  virtual ~GrMenuItems() = default;
  virtual void RemoveAllItems() = 0;
  // The menu makes its item from a copy.
  virtual void AddItem(const GrMenuItemParms& parms) = 0;
};

// Ten values in 0..1 that drift at random, each towards a target over a
// random time, then on from there, so that each path is continuous.
class DriftingValues {
 public:
  static constexpr int Channels = 10;
  // Restart without a given start value.
  static constexpr float NoStart = -999999.0f;

  DriftingValues();
  // A new segment of channel t: from x (or from the channel's start range
  // when x is NoStart) to a new target, starting now.
  void Restart(int t, float x = NoStart);
  // The channel's value now; a channel whose time is up goes on from its
  // target first. Channels outside 0..9 read 0.
  float Value(int t);

  float start[Channels] = {};
  float target[Channels] = {};
  int startMs[Channels] = {};
  int durationMs[Channels] = {};
  int baseMs = 1000;
  int extraMs = 10000;
};

#pragma once
// The texts the player writes on the creator's picture. Each is a layer of
// its own (text, font, colour, see-through, a blurred drop shadow and a
// raised edge) that the desk draws over the picture on every repaint and
// the dialog draws into the puzzle's picture when it makes the puzzle; the
// puzzle file carries only the pixels. The look of the layer last confirmed
// is kept in the user settings' group "TxtImage", and a new layer starts
// from it, without its text.

#include <QtCore/QVector>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class AWindow;
class Painter;
class QFont;
class QSettings;
class TrackRect;
class WEdit;
class arrTxtImage;

class TxtImage {
 public:
  enum : quint16 { FlagPlaced = 0x1, FlagNew = 0x2 };
  // The editor's controls a layer trades values with.
  enum : int {
    IdText = 13613,
    IdFamily = 13616,
    IdSize = 13618,
    IdItalic = 13619,
    IdBold = 13620,
    IdBevel = 13621,
    IdCentered = 13622,
    IdTransparency = 13624,
    IdShadowOn = 13626,
    IdShBlur = 13627,
    IdShOpacity = 13628,
    IdShOffset = 13629,
    IdColor = 13630,
  };
  static constexpr const char* kGroup = "TxtImage";

  // The defaults, then the stored look; the text is always empty.
  explicit TxtImage(arrTxtImage* owner);

  // The look (and the text) as the defaults of the next new layer.
  void SaveDefaults() const;
  // Draws the layer; the desk draws at offset (0, 0) and scale 1, the
  // puzzle's picture at its own scale with the cut's offset.
  void Draw(Painter& painter, const PointF& offset, float scale);
  // Lays the text out on the desk as its next repaint will draw it, without
  // drawing: the drawn rectangle and the frame follow. The rectangle it
  // covers comes back.
  RectF LayOut();
  // Where the text is laid out, in desk pixels.
  RectF LayoutRect() const;
  // Between the layer's field and the editor's control of the id; other
  // ids do nothing.
  void ExchangeCtl(int id, bool toControl, AWindow* editor);
  // The desk repaints the picture.
  void NotifyChanged() const;
  static Color FrameColor(bool placed);
  // The list's frame while this layer is the current one, else null.
  TrackRect* SelectionFrame() const;
  // Takes the rectangle as its place and size for good.
  void PlaceAt(const RectF& rect);

  void SetPlaced() { flags |= FlagPlaced; }
  bool IsPlaced() const { return (flags & FlagPlaced) != 0; }
  void SetNew() { flags |= FlagNew; }
  bool IsNew() const { return (flags & FlagNew) != 0; }
  void ClearNew() { flags &= quint16(~FlagNew); }
  bool IsSized() const { return !(size.x == 0 && size.y == 0); }

  // The font at the scale and the drawing record for the layout rectangle.
  QFont Font(float scale) const;
  TextParms Parms(const QFont* font, const RectF& rect) const;
  // The raised edge's strength: 0 when off, up to 1 from 90 points.
  float BevelFactor() const;
  // The sizes in desk units follow a new display scale (new / old); the
  // drawn width gets a little extra, as a wider scale wraps a little later.
  void Rescale(float factor);

  arrTxtImage* owner;
  WEdit* desk;
  String text;
  String fontFamily;
  float fontSize = 80;
  int fontItalic = 0;
  int fontBold = 0;
  int fontCentered = 0;
  int fontTransparency = 0;
  int shadowOn = 1;
  int shBlur = 35;
  int shOpacity = 40;
  int shOffset = 20;
  int bevel = 1;
  Color color;
  quint16 flags = 0;
  RectF drawnRect;
  PointF position;
  SizeF size;

 private:
  void ReadDefaults(QSettings& store);
  Rect DeskPicture() const;
  // Draws, or with paint false only lays out, and records where on the desk.
  void Render(Painter& painter, const PointF& offset, float scale, bool paint);
};

// The desk's layers in the order they are drawn, the one being worked on
// and the frame the player moves and sizes it with.
class arrTxtImage : public HasMutex {
 public:
  explicit arrTxtImage(WEdit* desk) : desk(desk) {}
  ~arrTxtImage();
  arrTxtImage(const arrTxtImage&) = delete;
  arrTxtImage& operator=(const arrTxtImage&) = delete;

  // A copy goes to the end; its index.
  int Append(const TxtImage& layer);
  // The layer that becomes current, or null (and no tracking) below 0.
  TxtImage* SetCurrent(int index);
  TxtImage* Current();
  int CurrentIndex() const { return current; }
  // The first layer whose drawn text holds the point.
  TxtImage* HitTest(const PointF& point, int& index);
  void DrawAll(Painter& painter);
  // A new selection frame around the current layer.
  void BuildFrame();
  // The current layer loses its frame and stops being current.
  void Deselect();
  // Takes the layer out; the desk repaints where it stood.
  void Remove(int index);
  // The frame went by itself (its tracking ended): it is forgotten.
  void FrameGone() { frame = nullptr; }
  void Rescale(float factor);
  // Every layer drawn into a picture of the puzzle: desk pixels times the
  // scale, moved by the offset. What the desk shows is left as it was.
  void DrawInto(Painter& painter, const PointF& offset, float scale);

  int Count() const { return layers.size(); }
  TxtImage& At(int index) { return layers[index]; }
  const TxtImage& At(int index) const { return layers[index]; }
  WEdit* Desk() const { return desk; }
  TrackRect* Frame() const { return frame; }

 private:
  // The frame is taken off before it is closed, so that the desk does not
  // take its closing for one the player asked for.
  void DropFrame();

  QVector<TxtImage> layers;
  WEdit* desk;
  TrackRect* frame = nullptr;
  int current = -1;
};

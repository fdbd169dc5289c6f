#pragma once
// The background of one puzzle window: two colours (a third one frames the
// puzzle) and a texture, with the text form that saved games, the clipboard
// and the batch maker exchange, and the building of the texture tile.

#include <QtCore/QVector>
#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/TexId.h"
#include "app/graphics/WinId.h"
#include "image/Image.h"

class HslHistogram;
class Painter;

// The prepared tile that is painted.
class Texture : public Image {
 public:
  using Image::Image;
};

class Bkg {
 public:
  enum : quint16 {
    FlagBuildSource = 0x0001,
    FlagBuildTexture = 0x0002,
    FlagTwoColors = 0x0010,  // the text read held a second colour
    FlagHadOptions = 0x0200  // a stored puzzle texture read with options
  };
  enum : int { KeyNoPuzzle = 13247, KeyPuzzle = 13248, KeyEditor = 13249, KeyTray = 13250, KeyFrameDone = 13251 };

  Bkg(const WinId& winId, int key);
  ~Bkg();
  Bkg(const Bkg&) = delete;
  Bkg& operator=(const Bkg&) = delete;

  // The defaults of the window: white, a colour two of its own, Stucco.
  // While held nothing changes and the result is force; otherwise true.
  bool Reset(bool force);
  void SetKey(int newKey);
  // The settings name of the key, "tray" with the tray number for a tray.
  String SettingsName() const;

  // "c1,c2[c3/Texture:part"; textureOverride replaces the texture part.
  String ToText(const String& textureOverride = String()) const;
  // The first text form. sourceTexture is the "/Texture:" item of an
  // enclosing keyed text (a saved game); oldPuzzle marks a puzzle made before
  // lines textures were drawn as they are now; compat adapts old texture
  // files of saved games.
  void FromText(const String& text, const String& sourceTexture = String(), bool compat = false,
                bool oldPuzzle = false);
  // The second form: c1,c2,part or c1@part or @part.
  void FromAltText(const String& text);
  // The chooser's clipboard text and its paste.
  String ClipboardText() const;
  void FromClipboardText(const String& text);
  // A puzzle of this program version lacking the saved-game flag has its
  // lines textures replaced on reading.
  static bool IsOldPuzzleVersion(const String& version);

  void SetTexture(const TexId& id);
  // The texture named by a chooser's button: the index counts only for a
  // texture file and the path only for an image file.
  static bool SameTexture(const TexId& a, const TexId& b);
  void ImageChanged();
  void TextureChanged();
  void Changed();

  bool IsGradient() const { return tex.kind == TexId::DegradeV || tex.kind == TexId::DegradeH; }
  bool IsCustom() const {
    return tex.kind == TexId::Custom || (tex.kind == TexId::Bag && (flags & FlagHadOptions));
  }

  // Builds what the flags ask for, unless a build is already running.
  void EnsureTexture();
  // Paints the window rectangle's part in the update rectangle, both shifted
  // by the offset; blurred paints a blurred tile (the board while dragging).
  void Paint(Painter& painter, const Rect& window, const Rect& update, const Point& offset, bool blurred);

  // Colours one and two from the picture: colour one from a hue the picture
  // hardly holds, colour two a third of the circle away and of contrasting
  // lightness; with alsoContrast a random contrast too. The picture's
  // histogram is made on the first call and kept.
  void RandomColors(Image& picture, bool alsoContrast);

  // The background's picture (its source, built when missing) goes into
  // the puzzle file at the path as its stored texture, a PNG of the
  // quality; the file's owner stores it (AppSeams::storeBagTexture).
  Error SavePictureInPuzFile(const String& path, int quality);

  Error Build(const ::Size& wanted = ::Size());
  Error BuildSource(const ::Size& wanted);
  Error BuildTexture();

  const Image* SourceImage() const { return source; }
  // The built tile, which the caller then owns.
  Texture* TakeTexture() {
    Texture* t = texture;
    texture = nullptr;
    return t;
  }
  const Texture* GetTexture() const { return texture; }

  Color color1;
  Color color2;
  Color color3;  // invalid when absent
  // The frame round a completed picture, chosen against the picture on the
  // first paint; invalid until then, and again whenever the background
  // changes or is reset.
  Color frameColor = Color(QColor());
  int contrast = 0;
  float zoom = 100;
  bool colorize = false;
  bool mirror = false;
  int key = 0;
  WinId winId;
  TexId tex;
  quint16 flags = FlagBuildSource | FlagBuildTexture;
  Point texOrigin;
  int holdCount = 0;

  // The colours the player went through in the background chooser, kept
  // with the background across openings: base and second colour and the
  // contrast of each step, and the step shown.
  struct ColorHistory {
    enum : int { MaxEntries = 51 };
    QVector<Color> base;
    QVector<Color> second;
    QVector<int> contrasts;
    int index = -1;
    int Count() const { return base.size(); }
  };
  ColorHistory history;
  // Adds the colours as the newest step unless they are the newest already;
  // the steps after the one shown go first, and the oldest beyond the most.
  void PushHistory();
  // One step back or forward; false, and nothing changed, at either end.
  bool HistoryBack();
  bool HistoryForward();

  // The background that paints the window: the desk's for 100 (the puzzle
  // creator's editing desk), the current puzzle's for any board, the tray's
  // own for 0 to 99. Null while its owner has not registered it, and for a
  // tray number no tray of the desk's list has.
  static Bkg* OfWin(const WinId& id);
  // Filled by the owners: the current puzzle, the puzzle creator's desk;
  // trayBkg, when filled, answers for the trays instead of their own.
  static Bkg* puzzleBkg;
  static Bkg* deskBkg;
  static Bkg* (*trayBkg)(int tray);

 private:
  bool LoadFromSettings();
  void RefreshWindows() const;

  Image* source = nullptr;
  // What the source was made of, for a procedural tile, which only its
  // kind and the run's seed decide: a change of colours, contrast or zoom
  // keeps it. -1: not such a tile.
  int sourceKind = -1;
  quint32 sourceSeed = 0;
  Texture* texture = nullptr;
  HslHistogram* histogram = nullptr;
};

// The background chooser's cached preview pictures, one a button (seven
// patterns, the texture files, the puzzle's picture and the image file);
// the last slot serves the entry drawn afresh each time.
struct TexturePreviews {
  enum : int { Count = 32, Fresh = 31 };
  std::unique_ptr<Image> slot[Count];
};
// One entry of the chooser: the texture drawn black to white (white to black
// with swapColors) into the rectangle; slot -1 draws it afresh.
void DrawTexturePreview(Painter& painter, const Rect& rect, const TexId& tex, TexturePreviews& previews,
                        int slot, bool swapColors = false);

int ColorToInt(const Color& color);
void ColorFromInt(Color& color, int v);

// The texture part of the text form: name, then "*" options.
void ParseTexturePart(Bkg& bkg, const String& text);
String TexturePartText(const Bkg& bkg);
// Old saved games named texture files the program no longer has: the nearest
// procedural texture, with the colours pulled apart when they are close.
void AdaptLegacyTexture(Bkg& bkg, const String& textureText);
// The source image of the background's texture; null for a gradient or when
// even the default texture cannot be made.
Image* MakeTextureImage(Bkg& bkg, const ::Size& size);
Error ApplyContrastCurve(const Bkg& bkg, Image* image);

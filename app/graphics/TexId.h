#pragma once
// What a background's texture is and how it is named: a gradient, one of the
// procedural tiles, a texture file of the list, the puzzle's stored texture
// or any image file; the list of texture files; and the drawing of the
// procedural tiles.

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/RandomGen.h"
#include "Ze4/sys/String.h"

class Image;

class TexId {
 public:
  enum : int {
    Unknown = -1,
    DegradeV = 0,
    DegradeH = 1,
    Lines = 2,
    HorLines = 3,
    Stucco = 4,
    Noise = 5,
    Blobs = 6,
    File = 8,    // a texture file of the list, by index
    Bag = 9,     // the texture stored in the current puzzle's file
    Custom = 10  // an image file anywhere on disk, by path
  };
  enum : int { MenuFirst = 13179, MenuBag = 13240, MenuCustom = 13241 };

  TexId();

  // The built-in kinds 0 to 6 by name, without regard to case; -1 when none.
  static int KindOfName(const String& name);
  // The name of a built-in kind; empty for other kinds.
  static String NameOfKind(int kind);

  void FromMenuId(int id, const String& path);
  // The texture file whose base name is the name, else Lines.
  void FromFileName(const String& name);

  bool operator==(const TexId& o) const { return kind == o.kind && index == o.index && path == o.path; }

  int kind = Unknown;
  int index = -1;
  String path;
};

// Kind 10 keeps its path inside a keyed text, so the path's separators are
// replaced by control characters that such a text never holds.
String EscapePath(const String& path);
String UnescapePath(const String& text);

// The process-wide list of texture files "tex_*.*".
class TextureFiles {
 public:
  enum : int { MaxFiles = 22 };

  // Fills the list on the first call of the run: the folder "res" beside the
  // executable, then the global data folder.
  static void Refresh();
  // Looks in the folders again, as the background chooser does at every
  // opening so that files the player added since show.
  static void Scan();
  // The folder of the player's own texture files; empty when the program
  // has none.
  static String PlayerFolder();
  // The chooser's texture buttons: seven patterns, the files, the image
  // file, and the puzzle's own picture when asked.
  static int ButtonCount(bool withPuzzlePicture);
  // The list made from these folders in turn: names met before (without
  // regard to case) are dropped, and at most MaxFiles are kept.
  static QStringList Collect(const QStringList& folders);
  // Replaces the list (the chooser's tests and Refresh).
  static void Set(const QStringList& files);

  static int Count();
  static String BaseName(int position);
  // Kind 10: the texture's path; else the list entry at position, or at the
  // texture's index for -1; empty outside the list.
  static String Path(const TexId& tex, int position = -1);

};

// A texture path read from a puzzle file, a saved game or the clipboard may
// name anything on disk; only a regular file of at most maxBytes is opened.
// Code 357 (the path) when it does not exist, 382 (the path) when it is no
// regular file or too large.
enum : qint64 { MaxTextureFileBytes = 64 * 1024 * 1024 };
Error CheckTexturePath(const String& path, qint64 maxBytes = MaxTextureFileBytes);

// The procedural tiles of kinds 2 to 6, each drawn from the given generator
// (so a tile never disturbs the program's shared generator); 3-channel,
// seamless, tileSize x tileSize. Null for other kinds or without memory.
Image* MakeProceduralTexture(int kind, RandomGen& random, int tileSize = 512);
// The seed of every procedural tile of the run: taken from the clock on the
// first call, so a kind gives the same tile each time it is made in a run.
quint32 TextureSeed();
void SetTextureSeed(quint32 seed);

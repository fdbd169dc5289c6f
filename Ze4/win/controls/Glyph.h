#pragma once
// Single-colour glyph icons kept as SVG path data. Only the "d=" attributes
// of a file are read (SVG 1.1 path grammar without the arc commands); the
// outline is filled in one colour or brush, fitted to a rectangle.

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QSharedPointer>
#include <QtGui/QBrush>
#include <QtGui/QPainterPath>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Painter;

// One loaded glyph file: all its path data as one outline.
class SvgGlyph {
 public:
  SvgGlyph(const String& fileName, const String& glyphName);
  ~SvgGlyph() = default;
  SvgGlyph(const SvgGlyph&) = delete;
  SvgGlyph& operator=(const SvgGlyph&) = delete;

  int AddPath(const QPainterPath& path);
  int PathCount() const { return paths.Count(); }
  const QPainterPath* PathAt(int i) const { return paths.At(i); }
  float Scale() const { return scale; }
  const Error& Status() const { return status; }

  // Reads the data's path data into the path; a glyph name (as an SVG font's
  // glyph element names it) starts the search at that glyph.
  void Parse(const String& glyphName, QPainterPath& path);

  QByteArray data;

 private:
  ArrayP<QPainterPath> paths;
  float scale = 1.0f;
  Error status;
};

// The program's loaded glyphs by file name. A drawer holds its own reference,
// so evicting or replacing an entry never frees a glyph while it is drawn.
class GlyphCache {
 public:
  using GlyphRef = QSharedPointer<SvgGlyph>;
  using NowFn = qint32 (*)();
  enum : int { Limit = 100 };

  explicit GlyphCache(NowFn now = nullptr);

  static GlyphCache& Program();

  GlyphRef Find(const String& name);
  void Insert(const String& name, const GlyphRef& glyph);
  void Evict(const String& keep = String());
  int Count() const { return entries.size(); }
  bool Holds(const String& name) const { return entries.contains(name); }

 private:
  struct Entry {
    int kind = 1;
    GlyphRef glyph;
    qint32 lastUse = 0;
  };
  QMap<QString, Entry> entries;
  NowFn now;
};

// Appends the path data to the path; false when it meets a command it does
// not handle (the segments before it stay in the path).
bool ParsePathData(const String& text, QPainterPath& path);
// Reads the numbers at pos, moving pos past them and their separators.
void ParseNumbers(const String& text, int& pos, QVector<double>& out);
// Reads one number at pos (at least one character is taken).
double ReadNumber(const String& text, int& pos);

// Fills the glyph of the file (":/resources/" in front of a name without "/")
// into the parameters' rectangle. The painter's transform, brush and hints
// are as they were afterwards; a file that cannot be opened, an empty
// rectangle and a zero scale draw nothing.
void DrawGlyph(Painter& painter, const String& name, const GraphicsParms& gp);

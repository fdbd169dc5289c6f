/*
 * Maps texture choices between names, menu ids and file positions, keeps the shared list of
 * texture files, and paints the procedural tiles. The list is filled once by Refresh, and a File
 * texture refers to it by index. A tile starts as mid grey, is painted from the caller's random
 * generator, and, except for Stucco, passes through MakeSeamless, which blurs it and cuts it to
 * size. The order of random draws is part of the result: adding or moving one changes the tile a
 * seed gives.
 */
#include "app/graphics/TexId.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>
#include <cstdlib>

#include "Ze4/sys/tRect.h"
#include "app/AppSeams.h"
#include "image/Image.h"

namespace {

// The position in this table is the kind number, so the order must match the enum in TexId:
// "Stucco" at 4 is TexId::Stucco.
const char* const kBuiltInNames[] = {"ColorDegradeV", "ColorDegradeH", "Lines", "HorLines",
                                     "Stucco",        "Noise",         "Blobs"};
constexpr int kBuiltInCount = int(sizeof kBuiltInNames / sizeof kBuiltInNames[0]);

QStringList& FileList() {
  static QStringList files;
  return files;
}
bool filesFilled = false;

// Path separators of the keyed text and their stand-ins, in escaping order.
const QChar kEscapes[][2] = {{QChar(':'), QChar(1)},
                             {QChar('/'), QChar(2)},
                             {QChar('.'), QChar(3)},
                             {QChar('-'), QChar(4)},
                             {QChar('\\'), QChar(5)}};

// A flag of its own, because 0 is a valid seed.
bool seedSet = false;
quint32 seedValue = 0;

}  // namespace

// Even a default texture makes sure the file list exists; after the first time this returns at
// once.
TexId::TexId() { TextureFiles::Refresh(); }

int TexId::KindOfName(const String& name) {
  for (int k = 0; k < kBuiltInCount; ++k)
    if (name.compare(QLatin1String(kBuiltInNames[k]), Qt::CaseInsensitive) == 0) return k;
  return Unknown;
}

String TexId::NameOfKind(int kind) {
  return kind >= 0 && kind < kBuiltInCount ? String(kBuiltInNames[kind]) : String();
}

// Ids count up from MenuFirst: 13179 is kind 0, 13185 is kind 6, and 13186 is the first texture
// file. With at most 22 files from Collect the last is 13207, below MenuBag. An id that fits
// nothing leaves the texture as it was.
void TexId::FromMenuId(int id, const String& newPath) {
  if (id == MenuBag) {
    kind = Bag;
    index = -1;
    path.clear();
    return;
  }
  if (id == MenuCustom) {
    kind = Custom;
    index = -1;
    path = newPath;
    return;
  }
  const int n = id - MenuFirst;
  if (n < 0) return;
  if (n < kBuiltInCount) {
    kind = n;
    index = -1;
    path.clear();
  } else if (n - kBuiltInCount < TextureFiles::Count()) {
    kind = File;
    index = n - kBuiltInCount;
    path.clear();
  }
}

void TexId::FromFileName(const String& name) {
  path.clear();
  for (int i = 0; i < TextureFiles::Count(); ++i) {
    if (TextureFiles::BaseName(i).compare(name, Qt::CaseInsensitive) == 0) {
      kind = File;
      index = i;
      return;
    }
  }
  kind = Lines;
  index = -1;
}

String EscapePath(const String& path) {
  QString out = path;
  for (const auto& e : kEscapes) out.replace(e[0], e[1]);
  return out;
}

String UnescapePath(const String& text) {
  QString out = text;
  for (const auto& e : kEscapes) out.replace(e[1], e[0]);
  return out;
}

void TextureFiles::Refresh() {
  if (filesFilled) return;
  // Set before the folders are read, so an empty result also counts as filled and is not looked up
  // again until Scan.
  filesFilled = true;
  QStringList folders;
  // The program's folder comes first, so in Collect its names win over equal ones in the data
  // folder.
  folders << QCoreApplication::applicationDirPath() + QStringLiteral("/res");
  if (AppSeams::globalDataFolder) folders << AppSeams::globalDataFolder();
  FileList() = Collect(folders);
}

void TextureFiles::Scan() {
  filesFilled = false;
  Refresh();
}

String TextureFiles::PlayerFolder() { return AppSeams::globalDataFolder ? AppSeams::globalDataFolder() : String(); }

// With 3 files and the puzzle picture this is 7 + 3 + 1 + 1 = 12.
int TextureFiles::ButtonCount(bool withPuzzlePicture) { return 7 + Count() + 1 + (withPuzzlePicture ? 1 : 0); }

QStringList TextureFiles::Collect(const QStringList& folders) {
  QStringList files, bases;
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    const QFileInfoList found =
        dir.entryInfoList(QStringList() << QStringLiteral("tex_*.*"), QDir::Files, QDir::Name);
    for (const QFileInfo& info : found) {
      // Only the last suffix goes, so "tex_wood.png" and "TEX_WOOD.jpg" clash and the first one
      // found stays, while "tex_a.b.png" is known as "tex_a.b".
      const QString base = info.completeBaseName();
      if (bases.contains(base, Qt::CaseInsensitive)) continue;
      bases << base;
      files << info.absoluteFilePath();
    }
  }
  while (files.size() > MaxFiles) files.removeLast();
  return files;
}

void TextureFiles::Set(const QStringList& files) {
  // Keeps a later Refresh from overwriting the given list with the folders' files.
  filesFilled = true;
  FileList() = files;
}

int TextureFiles::Count() { return FileList().size(); }

String TextureFiles::BaseName(int position) {
  if (position < 0 || position >= Count()) return String();
  return QFileInfo(FileList().at(position)).completeBaseName();
}

String TextureFiles::Path(const TexId& tex, int position) {
  if (tex.kind == TexId::Custom) return tex.path;
  // Kinds that are not files carry index -1 as well, so they fall through to the empty result
  // below.
  if (position == -1) position = tex.index;
  if (position < 0 || position >= Count()) return String();
  return QFileInfo(FileList().at(position)).absoluteFilePath();
}

Error CheckTexturePath(const String& path, qint64 maxBytes) {
  const QFileInfo info(path);
  // A link whose target is gone counts as not existing, so it gives 357 and not the unfit code.
  if (path.isEmpty() || !info.exists()) return Error(357, path);
  // A symbolic link is followed to what it names; a device, pipe or folder is
  // refused, as is a file too large to be a texture.
  if (!info.isFile() || info.size() > maxBytes) return Error(Image::ErrUnfit, path);
  return Error();
}

quint32 TextureSeed() {
  if (!seedSet) {
    seedSet = true;
    // Milliseconds since midnight UTC, which fit in 32 bits.
    seedValue = quint32(QDateTime::currentMSecsSinceEpoch() % 86400000);
  }
  return seedValue;
}

void SetTextureSeed(quint32 seed) {
  seedSet = true;
  seedValue = seed;
}

namespace {

// Bends an even spread towards mid grey: d = 64 gives 64 * 64 / 128 + 128 = 160, while d = 0 and d
// = -128 both give 128. The result stays within 96 to 160.
int MidGrey(RandomGen& random) {
  const int d = random.Int(255) - 128;
  return int(d * (128.0 - std::abs(d)) / 128.0 + 128.0);
}

// Like MidGrey with more contrast: up to about 42 either way d is kept whole, beyond that it
// shrinks. d = 64 gives 64 * 0.75 + 128 = 176, the brightest; the darkest is 80.
int BlobGrey(RandomGen& random) {
  const int d = random.Int(255) - 128;
  return int(d * std::min(1.0, 1.5 * (128.0 - std::abs(d)) / 128.0) + 128.0);
}

Image* NewGreyTile(int width, int height) {
  Image* image = new Image(ImgGeometry(width, height, 3));
  if (!image->IsValid() || !image->Status().IsOk()) {
    delete image;
    return nullptr;
  }
  // Filled row by row, since a row in memory may be longer than its width * 3 bytes of pixels.
  for (int y = 0; y < height; ++y) std::fill_n(image->PixelAt(0, y), width * 3, uchar(128));
  return image;
}

// Wraps the image's own pixels without copying, so painting on the view changes the image, and the
// image must outlive the view.
QImage View(Image& image) {
  return QImage(image.Bits(), image.Width(), image.Height(), image.BytesPerLine(), QImage::Format_RGB888);
}

// A line that leaves the tile comes back in at the opposite edge.
void DrawLineWrapped(QPainter& painter, const QPoint& a, const QPoint& b, int width, int height) {
  // Draws nine copies, one per neighbouring tile. A line that ends 10 pixels past the right edge
  // has a copy shifted left by the width that ends at x = 10; copies wholly outside are clipped.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QPoint shift(dx * width, dy * height);
      painter.drawLine(a + shift, b + shift);
    }
}

void DrawLines(Image& image, RandomGen& random, int n, bool horizontal) {
  QImage view = View(image);
  QPainter painter(&view);
  painter.setOpacity(0.5);
  for (int i = 0; i < 2 * n; ++i) {
    const int g = MidGrey(random);
    painter.setPen(QPen(QColor(g, g, g), 1));
    QPoint from, to;
    if (horizontal) {
      from = QPoint(random.Int(image.Width()), random.Int(image.Height()));
      to = from + QPoint(random.Int(n / 2), random.Range(-5, 5));
    } else {
      from = QPoint(random.Int(n), random.Int(n));
      const int dx = random.Int(n / 2) * random.Sign(false);
      to = from + QPoint(dx, random.Int(n / 2) * random.Sign(false));
    }
    DrawLineWrapped(painter, from, to, image.Width(), image.Height());
  }
}

// Traces short random walks and uses the same points three times: dark and blurred, then lighter
// one pixel to the lower right and blurred less, then a faint light trace left sharp. The offset
// between dark and light makes the relief.
void DrawStucco(Image& image, RandomGen& random, int n) {
  struct P {
    float x, y;
  };
  std::vector<P> points;
  for (int walk = 0; walk < 2 * n; ++walk) {
    const int length = random.Int(20) + 20;
    float dx = float(random.Real(-2, 2));
    float dy = float(random.Real(-2, 2));
    const float sx = float(random.Int(n));
    P p{sx, float(random.Int(n))};
    for (int step = 0; step < length; ++step) {
      points.push_back(p);
      // Each direction component changes on its own in about three steps of ten, so the walks bend
      // instead of running straight.
      if (random.Int(10) < 3) dx = float(random.Real(-2, 2));
      if (random.Int(10) < 3) dy = float(random.Real(-2, 2));
      p.x += dx;
      p.y += dy;
      if (p.x < 0) p.x += n;
      if (p.x >= n) p.x -= n;
      if (p.y < 0) p.y += n;
      if (p.y >= n) p.y -= n;
    }
  }
  // The wrap can land exactly on n after float rounding; such points are
  // dropped rather than written past the tile.
  auto set = [&](int x, int y, int grey) {
    if (x >= 0 && y >= 0 && x < n && y < n) image.SetGrey(x, y, grey);
  };
  for (const P& p : points) set(int(p.x), int(p.y), 108);
  image.FastBlur(7, -1);
  for (const P& p : points)
    if (p.x < n - 1 && p.y < n - 1) set(int(p.x + 1), int(p.y + 1), 148);
  image.FastBlur(5, -1);
  for (const P& p : points)
    if (p.x < n - 1 && p.y < n - 1) set(int(p.x + 1), int(p.y + 1), 134);
}

// Copies the first 2b columns and rows past the tile's end and blurs, so
// that the tile's right edge runs into its left one; the tile is the top-left
// n x n of the result.
Image* MakeSeamless(Image* image, int n, int b) {
  // For n = 512 and b = 3 the image is 518 wide, and columns 0 to 5 are repeated at 512 to 517.
  // The corner needs its own copy because the other two strips stop at n.
  const Rect columns(0, 0, 2 * b, n), rows(0, 0, n, 2 * b), corner(0, 0, 2 * b, 2 * b);
  image->Copy(Point(n, 0), *image, &columns);
  image->Copy(Point(0, n), *image, &rows);
  image->Copy(Point(n, n), *image, &corner);
  image->Blur(-1, 2, nullptr, float(b));
  // The crop is a new image, so the working image, which this function took over, is deleted here.
  // A null crop is passed on to the caller.
  Image* tile = image->Crop(Rect(0, 0, n, n));
  delete image;
  return tile;
}

}  // namespace

Image* MakeProceduralTexture(int kind, RandomGen& random, int n) {
  Image* image = nullptr;
  int b = 0;
  switch (kind) {
    case TexId::Stucco:
      image = NewGreyTile(n, n);
      if (image) DrawStucco(*image, random, n);
      break;
    case TexId::Lines:
    case TexId::HorLines:
      b = 3;
      image = NewGreyTile(n + 2 * b, n + 2 * b);
      if (image) DrawLines(*image, random, n, kind == TexId::HorLines);
      break;
    case TexId::Noise: {
      b = random.Int(100) < 50 ? 3 : 5;
      image = NewGreyTile(n + 2 * b, 2 * (n + 2 * b));
      if (!image) break;
      for (int i = 0; i < n * n; ++i) {
        const int g = MidGrey(random);
        if (random.Int(100) < 50) {
          // Drawn into a local first, because the order in which call arguments are evaluated is
          // unspecified; x thus takes the earlier number.
          const int x = random.Int(n);
          image->SetPixel(x, random.Int(n), Color(g, g, g));
        }
      }
      break;
    }
    case TexId::Blobs: {
      b = 5;
      image = NewGreyTile(n + 2 * b, n + 2 * b);
      if (!image) break;
      // The view and its painter end with this block, before MakeSeamless deletes the image whose
      // pixels they use.
      QImage view = View(*image);
      QPainter painter(&view);
      painter.setOpacity(0.5);
      for (int i = 0; i < 12 * n; ++i) {
        const int g = BlobGrey(random);
        const int x = random.Int(n);
        const int y = random.Int(n);
        const int side = random.Int(3) + 2;
        painter.fillRect(x, y, side, side, QColor(g, g, g));
      }
      break;
    }
    default:
      return nullptr;
  }
  // Stucco leaves b at 0 and skips this step, as its walks already wrap at the tile's edges.
  if (image && b > 0) image = MakeSeamless(image, n, b);
  // Also catches a blur or crop that failed, so the caller gets either a usable tile, which it
  // then owns, or null.
  if (image && (!image->Status().IsOk() || image->Width() == 0)) {
    delete image;
    image = nullptr;
  }
  return image;
}

/*
 * Turns short icon texts into Qt icons and into drawn pictures. A text is split at its marks, and
 * ParseSpec makes a resource path and drawing options of the parts. Bitmap icons pass that path to
 * Qt, as a file or as a scaled pixmap. A glyph icon is composed on a square image instead:
 * DrawGraphicItems receives the parse and draw functions as hooks, and DrawGraphicItem hands
 * glyphs on to DrawGlyph.
 */
#include "Ze4/win/controls/Icon.h"

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPixmap>
#include <cmath>

#include "Ze4/sys/Color.h"
#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/PainterGraphics.h"
#include "image/Image.h"
#include "image/QtImgEngine.h"

namespace {

// The icon text's parts, each with its leading mark and without blanks
// around it; the first is the name. A "/" inside the name is a folder
// separator, unless the name so far is a plain resource name (no folder, no
// drive) or already ends in an extension: so ":/icons/x.svg/A", "x.svg/A"
// and "x/A" carry options, while ":/icons/x" and "/tmp/x.png" are paths.
QStringList SplitSpec(const String& spec) {
  QStringList parts;
  QString cur;
  bool inName = true;
  for (QChar c : spec) {
    const bool mark = c == '#' || c == '@';
    bool split = mark;
    if (c == '/') {
      if (!inName) split = true;
      else {
        const int lastSlash = cur.lastIndexOf('/');
        const bool plainName = !cur.trimmed().isEmpty() && lastSlash < 0 && !cur.contains(':');
        split = plainName || cur.indexOf('.', lastSlash + 1) >= 0;
      }
    }
    // The mark is added after the cut, so every part but the first begins with it and is never
    // empty. "x.svg#f00/A" gives "x.svg", "#f00" and "/A"; once the name has ended, each "/"
    // starts a part.
    if (split) {
      parts << cur.trimmed();
      cur.clear();
      inName = false;
    }
    cur += c;
  }
  parts << cur.trimmed();
  return parts;
}

}  // namespace

String Icon::ParseSpec(const String& spec, GraphicsParms& out) {
  const QStringList parts = SplitSpec(spec);
  int colours = 0;
  for (int i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const String body(part.mid(1).trimmed());
    switch (part.at(0).unicode()) {
      case '#':
        if (colours == 0) out.SetColour(Rgb(body));
        else if (colours == 1) out.SetSecondColour(Rgb(body));
        // A third colour and later ones are counted but change nothing.
        ++colours;
        break;
      case '@': {
        RectF r;
        r.FromString(body, ",");
        out.rect = r;
        break;
      }
      case '/':
        if (body.contains('A')) out.noAntialias.Set(true);
        break;
    }
  }
  String path(parts.first());
  if (!path.contains('/')) path = String(":/icons/" + path);
  // A name without one of these extensions is taken as a PNG: "open" becomes ":/icons/open.png".
  if (!path.endsWith(".png", Qt::CaseInsensitive) && !path.endsWith(".jpg", Qt::CaseInsensitive) &&
      !path.endsWith(".svg", Qt::CaseInsensitive))
    path += ".png";
  return path;
}

String Icon::FilePath(const String& spec) {
  GraphicsParms dropped;
  return ParseSpec(spec, dropped);
}

Icon::Icon(const String& name) : QIcon(FilePath(name)) {}

Icon::Icon(const String& spec, const Size& size, float scale) {
  if (spec.contains(".svg")) {
    // The side is cut to whole pixels: a scale of 1.5 gives 48, and 0.03 gives 0.96, so 0, which
    // leaves the icon empty.
    const int side = int(scale * 32);
    if (side <= 0) return;
    Image image(ImgGeometry(side, side, 4));
    {
      InstallIconHooks();
      // The inner block ends the painter before the image's pixels are viewed.
      Painter painter(image);
      ComposeIcon(painter, spec);
    }
    const QImage view = QtImgEngine::View(image);
    if (view.isNull()) return;
    // fromImage copies the pixels, so the image may go.
    addPixmap(QPixmap::fromImage(view, Qt::DiffuseAlphaDither), Normal, Off);
    return;
  }
  const String path = FilePath(spec);
  if (size.x == 0 && size.y == 0) {
    if (scale == 1.0f) {
      addFile(path, QSize(), Normal, Off);
      return;
    }
    const QPixmap pixmap(path);
    if (pixmap.isNull()) return;
    // Rounded, not cut: a width of 15 at scale 1.5 is 22.5 and becomes 23.
    const QSize target(int(std::lround(pixmap.width() * double(scale))), int(std::lround(pixmap.height() * double(scale))));
    addPixmap(pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), Normal, Off);
    return;
  }
  const QPixmap pixmap(path);
  if (pixmap.isNull()) return;
  addPixmap(pixmap.scaled(QSize(size.x, size.y), Qt::IgnoreAspectRatio, Qt::FastTransformation), Normal, Off);
}

QIcon IconFromName(const String& name) { return Icon(name); }

// ---- Icon descriptions drawn into pictures ----

bool ParseGraphicItem(const String& item, GraphicItem& out) {
  GraphicsParms gp;
  const String path = Icon::ParseSpec(item, gp);
  // ParseSpec returns a path even for a nameless item ("#f00" gives ":/icons/.png"), so the name
  // itself has to be tested.
  if (SplitSpec(item).first().isEmpty()) return false;
  out.name = path;
  out.hasRect = !gp.rect.IsNull();
  out.fractions = gp.rect;
  out.hasColor = gp.UseColour();
  out.first = gp.colour;
  out.second = gp.colour2;
  out.gradient = gp.IsGradient();
  return true;
}

void DrawGraphicItem(Painter& painter, const String& item, const GraphicItem& parsed, const RectF& rect,
                     const QBrush* gradient, const Color& colour) {
  GraphicsParms gp;
  // Parsed again for the antialiasing option, which ParseGraphicItem does not pass on; the
  // rectangle and colour read here are replaced by the caller's.
  Icon::ParseSpec(item, gp);
  gp.rect = rect;
  gp.colour = colour;
  if (gradient) gp.SetBrush(*gradient);
  // Each item says for itself whether it is smoothed.
  painter.SetAntialias(!gp.NoAntialias());
  if (parsed.name.endsWith(".svg", Qt::CaseInsensitive)) {
    DrawGlyph(painter, parsed.name, gp);
    return;
  }
  const QImage picture(parsed.name);
  if (picture.isNull() || !(rect.width > 0) || !(rect.height > 0)) return;
  painter.Qp()->drawImage(QRectF(rect.x, rect.y, rect.width, rect.height), picture);
}

void InstallIconHooks() {
  gGraphicItemHooks.parse = &ParseGraphicItem;
  gGraphicItemHooks.draw = &DrawGraphicItem;
}

void ComposeIcon(Painter& painter, const String& spec) {
  // Local hooks let this work before InstallIconHooks has run; only the default colour comes from
  // the global set.
  GraphicItemHooks hooks;
  hooks.parse = &ParseGraphicItem;
  hooks.draw = &DrawGraphicItem;
  hooks.defaultColor = gGraphicItemHooks.defaultColor;
  DrawGraphicItems(painter, spec, hooks);
}

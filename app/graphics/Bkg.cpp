/*
 * Holds the background of one window, its colours, texture and options, and paints it. Changes
 * only raise FlagBuildSource or FlagBuildTexture and ask for a repaint; Paint then has
 * EnsureTexture build the source image from a file, the puzzle or a generator, and from that the
 * texture with contrast and colours applied. Gradients need neither image. Settings and clipboard
 * share one text form, so ParseTexturePart and TexturePartText have to change together.
 */
#include "app/graphics/Bkg.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "app/AppSeams.h"
#include "app/graphics/GameDrawing.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "Ze4/sys/System.h"
#include "image/HslHistogram.h"
#include "image/ImgParms.h"
#include "image/Spline.h"

Bkg* Bkg::puzzleBkg = nullptr;
Bkg* Bkg::deskBkg = nullptr;
Bkg* (*Bkg::trayBkg)(int tray) = nullptr;

// The desk is tested first, then any negative id gives the puzzle's background. For a tray the
// trayBkg hook, when set, goes before the Tray itself. The answer may be null and stays owned by
// its holder.
Bkg* Bkg::OfWin(const WinId& id) {
  if (id.Value() == WinId::kDesk) return deskBkg;
  if (id.Value() < 0) return puzzleBkg;
  if (id.IsTray()) {
    if (trayBkg) return trayBkg(id.Value());
    Tray* tray = id.GetTray();
    return tray ? &tray->background : nullptr;
  }
  return nullptr;
}

namespace {

const QLatin1String kTextureKey("/Texture:");
const QLatin1String kAltKey("/Bk5:");
const QLatin1String kClipKey("/bkClr:");

// The value of a keyed item "/Key:value": up to the next "/" or the end.
bool ReadItem(const QString& text, const QString& key, QString& value) {
  // In "255,0/Texture:Stucco*15/Bk5:@Noise" the key "/Texture:" gives "Stucco*15". As the next
  // slash ends the value, a path cannot stand here with plain slashes.
  const int at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  const int start = at + key.size();
  const int end = text.indexOf(QChar('/'), start);
  value = text.mid(start, end < 0 ? -1 : end - start).trimmed();
  return true;
}

// Takes "0x1F" as 31, "12.7" as 12 and "1e3" as 1000; text that is no number gives 0. The range
// test matters because converting a double that does not fit an int is undefined.
int ReadOptionNumber(const QString& piece) {
  if (piece.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return piece.mid(2).toInt(nullptr, 16);
  if (piece.contains(QChar('.')) || piece.contains(QChar('e'), Qt::CaseInsensitive)) {
    const double v = piece.toDouble();
    return std::isfinite(v) && std::fabs(v) < 2.0e9 ? int(v) : 0;
  }
  return piece.toInt();
}

}  // namespace

// Red is the lowest byte: (255, 128, 0) becomes 255 + 256 * 128 = 33023. Alpha is not kept, and
// ColorFromInt makes every colour opaque.
int ColorToInt(const Color& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }

void ColorFromInt(Color& color, int v) { color = Color(v & 255, (v >> 8) & 255, (v >> 16) & 255, 255); }

Bkg::Bkg(const WinId& id, int newKey) : winId(id.Value()) {
  // An invalid color3 stands for no third colour, and ToText then leaves out its "[" item.
  color3 = QColor();
  if (newKey != 0)
    SetKey(newKey);
  else
    Reset(false);
}

Bkg::~Bkg() {
  delete source;
  delete texture;
  delete histogram;
}

void Bkg::SetKey(int newKey) {
  key = newKey;
  Reset(false);
  Changed();
}

bool Bkg::Reset(bool force) {
  // While the background is held nothing changes, and the answer merely repeats force.
  if (holdCount > 0) return force;
  frameColor = Color(QColor());
  if (!force && LoadFromSettings()) return true;
  color1 = Color(255, 255, 255);
  struct Hsv {
    float h, s, v;
  };
  static const Hsv trays[] = {{0, 0.5f, 0.8f},    {0.1f, 0.5f, 0.8f},  {0.25f, 0.5f, 0.8f},
                              {0.4f, 0.5f, 0.8f}, {0.52f, 0.6f, 0.7f}, {0.66f, 0.5f, 0.75f}};
  // An id that fits no case keeps the color2 it has.
  const int id = winId.Value();
  if (id >= 0 && id < 6)
    color2.SetHsv(trays[id].h, trays[id].s, trays[id].v, 1);
  else if (id == WinId::kDesk)
    color2.SetHsv(0.36f, 0.55f, 0.7f, 1);
  else if (winId.IsBoard())
    color2.SetHsv(0.56f, 0.5f, 0.65f, 1);
  color3 = QColor();
  // The defaults raise no build flags, because MakeTextureImage resets in the middle of a build;
  // SetKey calls Changed itself.
  tex.kind = TexId::Stucco;
  tex.index = -1;
  tex.path.clear();
  contrast = 15;
  mirror = true;
  colorize = false;
  zoom = 100;
  return true;
}

bool Bkg::LoadFromSettings() {
  if (holdCount > 0) return false;
  String text;
  // The hook, when set, replaces the user options altogether. An empty text from either makes
  // Reset go on to its defaults.
  if (AppSeams::bkgSettingsText) {
    text = AppSeams::bkgSettingsText(SettingsName());
  } else if (UserOptions* options = UserOptions::Current()) {
    const String name = SettingsName();
    if (!name.isEmpty()) text = options->defaultBkg.ListEntry(name).variant.toString();
  }
  if (text.isEmpty()) return false;
  FromText(text);
  return true;
}

String Bkg::SettingsName() const {
  String name;
  switch (key) {
    case KeyNoPuzzle: name = "nopuz"; break;
    case KeyPuzzle: name = "puz"; break;
    case KeyEditor: name = "editor"; break;
    case KeyTray: name = "tray"; break;
    case KeyFrameDone: name = "frameCompltd"; break;
    default: return String();
  }
  // Trays have an entry each: KeyTray on tray 2 reads "tray2".
  if (winId.IsTray()) name += QString::number(winId.Value());
  return name;
}

String Bkg::ToText(const String& textureOverride) const {
  // White and mid-grey with the default texture give "16777215,8421504/Texture:Stucco*15". The
  // override replaces the whole texture part, options included.
  QString text = QStringLiteral("%1,%2").arg(ColorToInt(color1)).arg(ColorToInt(color2));
  if (color3.isValid()) text += QStringLiteral("[%1").arg(ColorToInt(color3));
  text += kTextureKey;
  text += textureOverride.isEmpty() ? TexturePartText(*this) : textureOverride;
  return text;
}

void Bkg::FromText(const String& textIn, const String& sourceTexture, bool compat, bool oldPuzzle) {
  if (textIn.isEmpty()) return;
  QString text = textIn;
  QString part = sourceTexture;
  if (!part.isEmpty()) {
    if (oldPuzzle && part.contains(QLatin1String("Lines"))) part = QStringLiteral("Stucco*15");
    text += kTextureKey + part;
  }
  // The colours stand before the first keyed item.
  const int slash = text.indexOf(QChar('/'));
  const QString colours = text.left(slash < 0 ? text.size() : slash);
  int pos = 0;
  // Reads one number and steps over the separator behind it. A token that is no number counts as
  // 0, which is black.
  auto next = [&](QChar* separator) {
    int end = pos;
    while (end < colours.size() && colours[end] != ',' && colours[end] != '[') ++end;
    const QString token = colours.mid(pos, end - pos);
    *separator = end < colours.size() ? colours[end] : QChar();
    pos = end + 1;
    return token.trimmed().toInt();
  };
  QChar separator;
  ColorFromInt(color1, next(&separator));
  // The flag records whether the text held a second colour; a colour that is absent keeps its old
  // value. "255,0[65280" gives red, black and green.
  flags &= ~FlagTwoColors;
  if (pos < colours.size()) {
    ColorFromInt(color2, next(&separator));
    flags |= FlagTwoColors;
    if (separator == '[' && pos < colours.size()) ColorFromInt(color3, next(&separator));
  }
  // A texture passed by the caller wins over one in the text. With neither, the texture and its
  // options stay as they are.
  if (part.isEmpty()) ReadItem(text, kTextureKey, part);
  if (!part.isEmpty()) {
    ParseTexturePart(*this, part);
    if (compat) AdaptLegacyTexture(*this, part);
  }
  Changed();
}

void Bkg::FromAltText(const String& textIn) {
  // Reads "255,0@Stucco*15", or "@Stucco*15" alone, which leaves the colours as they are. In
  // "@@bag@" only the first "@" is the separator, and the rest is the texture part.
  const QString text = textIn.trimmed();
  int pos = 0;
  // One token up to the first of the separators; only that separator is
  // consumed, so a texture part that starts with "@" keeps it.
  auto next = [&](const QString& separators, QChar* separator) {
    int end = pos;
    while (end < text.size() && !separators.contains(text[end])) ++end;
    const QString token = text.mid(pos, end - pos);
    *separator = end < text.size() ? text[end] : QChar();
    pos = end < text.size() ? end + 1 : end;
    return token;
  };
  QChar separator;
  if (!text.startsWith(QChar('@'))) {
    ColorFromInt(color1, next(QStringLiteral(",@"), &separator).trimmed().toInt());
    flags &= ~FlagTwoColors;
    if (pos < text.size() && separator == ',') {
      ColorFromInt(color2, next(QStringLiteral(",@"), &separator).trimmed().toInt());
      flags |= FlagTwoColors;
    }
  } else {
    pos = 1;
  }
  if (pos < text.size()) ParseTexturePart(*this, next(QStringLiteral(","), &separator).trimmed());
  Changed();
}

// Gives for example "/bkClr:255,0/Texture:tex_0.jpg /Bk5:@Stucco*15". The second form starts with
// "@" and so has no colours; they come from the first.
String Bkg::ClipboardText() const {
  // A reader of the first form alone finds a texture file; this program
  // takes the texture from the second form.
  return kClipKey + ToText(QStringLiteral("tex_0.jpg") + QStringLiteral(" ") + kAltKey + QChar('@') +
                           TexturePartText(*this));
}

void Bkg::FromClipboardText(const String& textIn) {
  QString text = textIn.trimmed();
  if (text.startsWith(kClipKey, Qt::CaseInsensitive)) text = text.mid(kClipKey.size());
  if (text.startsWith(kAltKey, Qt::CaseInsensitive)) {
    FromAltText(text.mid(kAltKey.size()));
    return;
  }
  // The order matters: the first form sets the colours along with tex_0.jpg, and the second, read
  // after it, puts the real texture in its place.
  FromText(text);
  const int at = text.indexOf(kAltKey, 0, Qt::CaseInsensitive);
  if (at >= 0) FromAltText(text.mid(at + kAltKey.size()));
}

bool Bkg::IsOldPuzzleVersion(const String& version) {
  static const int newer[] = {5, 2, 6, 4};
  const QStringList parts = version.split(QChar('.'));
  for (int i = 0; i < 4; ++i) {
    const int v = i < parts.size() ? parts[i].toInt() : 0;
    if (v != newer[i]) return v < newer[i];
  }
  return false;
}

void Bkg::SetTexture(const TexId& id) {
  tex = id;
  ImageChanged();
}

// File textures differ by index and custom ones by path; for the rest the kind says everything.
bool Bkg::SameTexture(const TexId& a, const TexId& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TexId::File) return a.index == b.index;
  if (a.kind == TexId::Custom) return a.path == b.path;
  return true;
}

void Bkg::PushHistory() {
  ColorHistory& h = history;
  // Compared with the newest entry, not the current one, and by the two colours alone: a change of
  // contrast by itself adds no entry.
  if (h.Count() > 0 && h.base.last() == color1 && h.second.last() == color2) return;
  // A new entry after steps back drops those ahead of it: at index 1 of 5 entries two are kept,
  // and the new one becomes index 2. The three lists must change together, since one index reads
  // them all.
  if (h.index < h.Count() - 1) {
    const int keep = qMax(0, h.index + 1);
    h.base.resize(keep);
    h.second.resize(keep);
    h.contrasts.resize(keep);
  }
  if (h.Count() >= ColorHistory::MaxEntries) {
    h.base.removeFirst();
    h.second.removeFirst();
    h.contrasts.removeFirst();
  }
  h.base.append(color1);
  h.second.append(color2);
  h.contrasts.append(contrast);
  h.index = h.Count() - 1;
}

// Sets the fields without raising a build flag, so the new colours show only after the caller
// reports the change. HistoryForward does the same.
bool Bkg::HistoryBack() {
  ColorHistory& h = history;
  if (h.index <= 0 || h.index > h.Count()) return false;
  --h.index;
  color1 = h.base[h.index];
  color2 = h.second[h.index];
  contrast = h.contrasts[h.index];
  return true;
}

bool Bkg::HistoryForward() {
  ColorHistory& h = history;
  if (h.index < 0 || h.index >= h.Count() - 1) return false;
  ++h.index;
  color1 = h.base[h.index];
  color2 = h.second[h.index];
  contrast = h.contrasts[h.index];
  return true;
}

void Bkg::ImageChanged() {
  flags |= FlagBuildSource;
  RefreshWindows();
}

void Bkg::TextureChanged() {
  // Enough for colours, contrast and zoom, which are applied on the way from source to texture;
  // the source image is kept.
  flags |= FlagBuildTexture;
  RefreshWindows();
}

void Bkg::Changed() {
  flags |= FlagBuildSource | FlagBuildTexture;
  frameColor = Color(QColor());
  RefreshWindows();
}

void Bkg::RefreshWindows() const {
  if (AppSeams::refreshBkgWindows) {
    AppSeams::refreshBkgWindows(*this);
    return;
  }
  // Without the desk's own repaint (which also repaints the mirror boards),
  // the window itself.
  if (QWidget* widget = winId.GetWidget()) widget->update();
}

namespace {
// One build at a time: a paint from an event handled during a build paints
// with what exists.
bool buildRunning = false;
}  // namespace

void Bkg::EnsureTexture() {
  if (IsGradient()) return;
  if (texture && !(flags & (FlagBuildSource | FlagBuildTexture))) return;
  if (buildRunning) return;
  buildRunning = true;
  // The error is marked seen because a paint has nobody to hand it to; if no texture came of the
  // build, Paint fills with color1.
  Build().MarkSeen();
  buildRunning = false;
}

void Bkg::Paint(Painter& painter, const Rect& window, const Rect& update, const Point& offset, bool blurred) {
  if (winId.IsTray()) {
    const Tray* tray = winId.GetTray();
    if (tray && tray->IsMinimized()) return;
  }
  if (IsGradient()) {
    // The gradient runs over the whole window and not over the updated part, so that separately
    // repainted strips join without a step.
    const PointF from(window.x + offset.x, window.y + offset.y);
    const PointF to = tex.kind == TexId::DegradeV ? PointF(from.x, from.y + window.height)
                                                  : PointF(from.x + window.width, from.y);
    painter.FillGradient(RectF(update.Translated(offset.x, offset.y)), from, to, color1, color2);
    return;
  }
  EnsureTexture();
  Point origin(texOrigin.x + offset.x, texOrigin.y + offset.y);
  const Rect area = window.Intersection(update);
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
    painter.FillRect(RectF(area), color1);
    return;
  }
  if (blurred && !IsCustom() && area.width > 0 && area.height > 0) {
    Image blur(ImgGeometry(area.width, area.height, 3));
    if (blur.IsValid() && blur.Status().IsOk()) {
      {
        Painter into(blur);
        texture->DrawTiled(into, nullptr, Point(0, 0), false);
      }
      // The radius is a tenth of the width, made odd: 400 pixels give 40 and then 41.
      int radius = int(0.1f * area.width);
      if (radius % 2 == 0) ++radius;
      blur.Blur(-1, 2, nullptr, float(radius)).MarkSeen();
      painter.DrawImage(area.TopLeft(), blur);
      return;
    }
  }
  // The tiling starts at or before the painted area's left and top edges.
  if (texOrigin.x > 0) origin.x -= (texOrigin.x / texture->Width() + 1) * texture->Width();
  // The step back is in whole tiles: an origin of 130 with tiles 100 high moves by 200 to -70. An
  // origin of 0 or less needs none.
  if (texOrigin.y > 0) origin.y -= (texOrigin.y / texture->Height() + 1) * texture->Height();
  texture->DrawTiled(painter, &area, origin, IsCustom() && mirror);
}

void Bkg::RandomColors(Image& picture, bool alsoContrast) {
  // Built from the first picture and kept, so later calls do not look at theirs.
  if (!histogram) histogram = new HslHistogram(picture, 16, 16, 16, 1, 1);
  // The least frequent cells come first: as a rule colours the picture lacks.
  const int m = std::min(50, histogram->Count());
  if (m <= 0) return;
  const Hsl e = histogram->At(Random(m));
  // Half a turn from the chosen hue, wrapped into 0 to 1: 0.7 becomes 0.2.
  Hsl one(float(std::fmod(e.hue + 0.5, 1.0)), RandomRange(2, 8) / 10.0f, Random(5) / 10.0f + 0.5f);
  const float light = one.lightness;
  // Single precision on purpose: a lightness of 0.5 makes both ends 0.9.
  const float lo = light > 0.5f ? light - 0.4f : light + 0.4f;
  // The second colour lies on the other side in brightness: with the first near 0.7 it falls
  // between about 0.3 and 0.5, and with the first at 0.5 it is 0.9.
  const float hi = light > 0.5f ? 0.5f : 0.9f;
  const float loTenths = 10.0f * lo, hiTenths = 10.0f * hi;
  // The added 1 keeps the sum positive when a third is taken away, since fmod would return a
  // negative hue: 0.1 becomes about 0.77.
  Hsl two(float(std::fmod(e.hue + 1 + RandomSign(false) * 0.33333, 1.0)), RandomRange(1, 4) / 10.0f,
          RandomRange(int(loTenths), int(hiTenths)) / 10.0f);
  color1 = Color(one);
  color2 = Color(two);
  if (alsoContrast) contrast = Random(20);
}

Error Bkg::SavePictureInPuzFile(const String& path, int quality) {
  // The puzzle file's owner refuses it the same way: a blob not written.
  constexpr int kNotStored = 360;
  // The source is stored and not the texture, so contrast and colours are not baked into the
  // picture. The empty size leaves the choice to the main board's size.
  if (!source || (flags & FlagBuildSource)) BuildSource(::Size()).MarkSeen();
  if (!source || source->Width() <= 0 || source->Height() <= 0) return Error(IdNum(kNotStored), path);
  ByteArray bytes;
  ImgParms parms;
  parms.SetQuality(quality);
  Error encoded = source->WriteBuffer(bytes, parms.WithFormat("png"));
  if (!encoded.IsOk()) return encoded;
  if (bytes.isEmpty() || !AppSeams::storeBagTexture) return Error(IdNum(kNotStored), path);
  return AppSeams::storeBagTexture(path, bytes);
}

Error Bkg::Build(const ::Size& wanted) {
  Error error = BuildSource(wanted);
  // Built even after a source error, so that there may still be something to paint; the source's
  // error is the one reported.
  const Error textureError = BuildTexture();
  if (error.IsOk()) error = textureError;
  return error;
}

Error Bkg::BuildSource(const ::Size& wanted) {
  if (IsGradient()) return Error();
  if ((flags & FlagBuildSource) || !source) {
    const bool procedural = tex.kind >= TexId::Lines && tex.kind <= TexId::Blobs;
    // A generated tile depends on its kind and seed alone, so new colours reuse it instead of
    // generating it again. Images from files or the puzzle are always loaded anew.
    if (!(source && procedural && sourceKind == tex.kind && sourceSeed == TextureSeed())) {
      delete source;
      source = MakeTextureImage(*this, wanted);
      // The kind is tested again because MakeTextureImage may have reset it. A file that failed
      // and ended as Stucco leaves -1, so the next source build does not take it for a reusable
      // tile.
      sourceKind = source && procedural && tex.kind >= TexId::Lines && tex.kind <= TexId::Blobs ? tex.kind : -1;
      sourceSeed = TextureSeed();
    }
    flags &= ~FlagBuildSource;
    // The old texture was derived from the old source, so it has to follow.
    flags |= FlagBuildTexture;
  }
  return Error();
}

Error Bkg::BuildTexture() {
  if (IsGradient()) return Error();
  if (texture && !(flags & FlagBuildTexture)) return Error();
  delete texture;
  texture = nullptr;
  // Having no source is not an error: the flag is cleared, the texture stays null and Paint fills
  // with color1.
  if (!source) {
    flags &= ~FlagBuildTexture;
    return Error();
  }
  int w = source->Width(), h = source->Height();
  // Zoom only shrinks, and only custom pictures: 1000 x 600 at 50 becomes 500 x 300. Values of 100
  // and more leave the size alone.
  if (IsCustom() && zoom < 100) {
    w = std::max(1, int(w * zoom / 100));
    h = std::max(1, int(h * zoom / 100));
  }
  // The contrast is applied to a copy, since the source must stay unaltered for the next change.
  // If memory runs out, FlagBuildTexture stays set and a later paint tries again.
  Image* scaled = source->NewLike(w, h);
  if (!scaled || !scaled->IsValid()) {
    delete scaled;
    return Image::NoMemoryError();
  }
  Error error = source->CopyTo(*scaled);
  if (error.IsOk()) error = ApplyContrastCurve(*this, scaled);
  texture = new Texture(ImgGeometry(w, h, 3));
  if (!texture->IsValid()) {
    delete texture;
    texture = nullptr;
    delete scaled;
    return Image::NoMemoryError();
  }
  if (error.IsOk()) {
    // A custom picture keeps its own colours unless colorize is set; anything else is coloured
    // from color1 and color2.
    if (IsCustom() && !colorize)
      error = scaled->Copy(Point(0, 0), *texture);
    else
      error = texture->ColorizePerValue(color1, color2, scaled);
  }
  delete scaled;
  flags &= ~FlagBuildTexture;
  return error;
}

void ParseTexturePart(Bkg& bkg, const String& text) {
  // Options start from these values because an absent one means its default: "Stucco*15" sets
  // contrast 15 and nothing else. No build flag is raised here, so callers finish with Changed.
  bkg.contrast = 0;
  bkg.zoom = 100;
  bkg.colorize = false;
  bkg.mirror = false;
  const QStringList pieces = text.split(QChar('*'));
  for (int i = 1; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    if (piece == QLatin1String("c"))
      bkg.colorize = true;
    else if (piece == QLatin1String("m"))
      bkg.mirror = true;
    else if (piece.startsWith(QChar('z')))
      // Within this range the written zoom reads back as it was.
      bkg.zoom = float(qBound(0, ReadOptionNumber(piece.mid(1)), 100000));
    else
      bkg.contrast = ReadOptionNumber(piece);
  }
  const QString name = pieces.value(0);
  TexId& tex = bkg.tex;
  tex.index = -1;
  tex.path.clear();
  if (name == QLatin1String("@bag@")) {
    tex.kind = TexId::Bag;
    // Remembers that the part had a "*", even a bare one, so that TexturePartText can write it
    // back.
    if (text.contains(QChar('*')))
      bkg.flags |= Bkg::FlagHadOptions;
    else
      bkg.flags &= ~Bkg::FlagHadOptions;
  } else if (name.startsWith(QLatin1String("@f@"))) {
    tex.kind = TexId::Custom;
    tex.path = UnescapePath(name.mid(3));
  } else if (name.startsWith(QLatin1String("tex_"), Qt::CaseInsensitive)) {
    tex.FromFileName(name);
  } else {
    tex.kind = TexId::KindOfName(name);
  }
}

String TexturePartText(const Bkg& bkg) {
  const TexId& tex = bkg.tex;
  QString text;
  switch (tex.kind) {
    case TexId::Bag: text = QStringLiteral("@bag@"); break;
    case TexId::Custom: text = QStringLiteral("@f@") + EscapePath(tex.path); break;
    case TexId::File: text = TextureFiles::BaseName(tex.index); break;
    default: text = TexId::NameOfKind(tex.kind); break;
  }
  const int plain = text.size();
  if (bkg.contrast != 0) text += QStringLiteral("*%1").arg(bkg.contrast);
  if (bkg.colorize && bkg.IsCustom()) text += QStringLiteral("*c");
  if (bkg.mirror && bkg.IsCustom()) text += QStringLiteral("*m");
  if (bkg.zoom != 100) {
    QString zoom = QString::number(double(bkg.zoom));
    // A whole zoom is written with a decimal, as in "*z50.0".
    if (!zoom.contains(QChar('.')) && !zoom.contains(QChar('e'))) zoom += QStringLiteral(".0");
    text += QStringLiteral("*z") + zoom;
  }
  // The bare "*" reads back as an empty option, which is contrast 0, so it changes no value; for
  // the puzzle's own texture it restores FlagHadOptions.
  if (text.size() == plain &&
      (tex.kind == TexId::Custom || (tex.kind == TexId::Bag && (bkg.flags & Bkg::FlagHadOptions))))
    text += QChar('*');
  return text;
}

void AdaptLegacyTexture(Bkg& bkg, const String& textureText) {
  if (!textureText.startsWith(QLatin1String("tex_"), Qt::CaseInsensitive)) return;
  int end = 4;
  while (end < textureText.size() && textureText[end].isDigit()) ++end;
  // Only the digits after "tex_" count: "tex_8.jpg" gives 8, and no digits give 0.
  const int k = textureText.mid(4, end - 4).toInt();
  Hsl one(bkg.color1), two(bkg.color2);
  const float e = std::fabs(one.lightness - two.lightness);
  if (e < 0.25f) {
    if (one.lightness < 0.5f) {
      one.lightness += e;
      if (e < one.saturation) one.saturation -= e;
      bkg.color1 = Color(one);
    } else {
      two.lightness -= e;
      bkg.color2 = Color(two);
    }
  }
  // The first match wins: number 1 becomes HorLines however far apart the colours are, while a
  // number without a case becomes Stucco above a lightness distance of 0.6 and lines below.
  const char* name = "lines";
  if (k == 1 || k == 8)
    name = "HorLines";
  else if (k == 4)
    name = "Noise";
  else if (k == 6 || e > 0.6f)
    name = "Stucco";
  // Replaces what FromText has just parsed, so the old contrast and other options go too.
  ParseTexturePart(bkg, String(name));
  bkg.Changed();
}

namespace {
// The side of the procedural tiles made now: the chooser's samples, a few
// dozen pixels wide, need no tile of a board's size.
int proceduralTile = 512;
}  // namespace

Image* MakeTextureImage(Bkg& bkg, const ::Size& sizeIn) {
  ::Size size = sizeIn;
  // Returns an image the caller owns, or null. A texture that cannot be loaded is replaced through
  // Reset(true), which also sets the default colours, and generated instead.
  if (size.IsZero() && AppSeams::mainBoardSize) size = AppSeams::mainBoardSize();
  // Custom textures are loaded to cover the wanted size.
  const ::Size cover(-size.Width(), size.Height());
  Image* image = nullptr;
  if (bkg.tex.kind == TexId::Bag) {
    Error error;
    if (AppSeams::loadBagTexture) error = AppSeams::loadBagTexture(bkg, &image, cover);
    if (!error.IsOk() || !image || !image->Status().IsOk()) {
      delete image;
      image = nullptr;
      bkg.Reset(true);
    }
  } else if (bkg.tex.kind == TexId::File || bkg.tex.kind == TexId::Custom) {
    const String path = TextureFiles::Path(bkg.tex);
    // The path may come from a puzzle file, a saved game or the clipboard.
    // A refusal dies unconsumed, so the player is told why.
    if (CheckTexturePath(path).IsOk()) {
      image = new Image(path, &cover, 3);
      if (!image->Status().IsOk()) {
        delete image;
        image = nullptr;
      }
    }
    if (!image) bkg.Reset(true);
  }
  // Neither a known kind nor a file index: the defaults supply a kind for the generator.
  if (!image && bkg.tex.kind < 0 && bkg.tex.index < 0) bkg.Reset(true);
  if (!image) {
    // A generator of the textures' own, seeded alike each time, so a kind
    // gives the same tile all run and the program's shared sequence is left
    // as it was.
    RandomGen random;
    random.Seed(TextureSeed());
    image = MakeProceduralTexture(bkg.tex.kind, random, proceduralTile);
  }
  // An unusable image is dropped here, so callers need only test for null.
  if (image && (!image->Status().IsOk() || image->Width() == 0 || image->Height() == 0)) {
    delete image;
    image = nullptr;
  }
  return image;
}

Error ApplyContrastCurve(const Bkg& bkg, Image* image) {
  const int n = bkg.contrast;
  if (n == 0 || !image) return Error();
  arrFloat points;
  // Contrast 15 gives the points (0,0), (79,49), (177,207) and (255,255): dark values get darker
  // and light ones lighter. A negative contrast bends the curve the other way.
  const float xy[] = {0, 0, float(64 + n), float(64 - n), float(192 - n), float(192 + n), 255, 255};
  for (float v : xy) points.Add(v);
  float* table = CurveTable(points, false, 0, 255);
  if (!table) return Image::NoMemoryError();
  const Error error = image->Curve(table, -1);
  delete[] table;
  return error;
}

void DrawTexturePreview(Painter& painter, const Rect& rect, const TexId& tex, TexturePreviews& previews, int slot,
                        bool swapColors) {
  // A slot outside the cache uses Fresh, which is emptied first and so drawn anew each time. Other
  // slots are not compared with tex or swapColors, so a slot has to stand for the same sample
  // until it is reset.
  if (slot < 0 || slot >= TexturePreviews::Count) {
    slot = TexturePreviews::Fresh;
    previews.slot[slot].reset();
  }
  std::unique_ptr<Image>& cached = previews.slot[slot];
  if (tex.kind == TexId::DegradeV || tex.kind == TexId::DegradeH) {
    const PointF from(rect.x, rect.y);
    const PointF to = tex.kind == TexId::DegradeV ? PointF(rect.x, rect.y + rect.height)
                                                  : PointF(rect.x + rect.width, rect.y);
    painter.FillGradient(RectF(rect), from, to, Color(230, 230, 230), Color(20, 20, 20));
    return;
  }
  if (tex.kind == TexId::File || tex.kind == TexId::Custom) {
    const String path = TextureFiles::Path(tex);
    if (!QFileInfo::exists(path)) {
      DrawBarBackground(painter, rect, false);
      painter.DrawTextIn(Tr(TexId::MenuCustom), RectF(rect), Qt::AlignCenter | Qt::TextWordWrap);
      return;
    }
    if (!cached) {
      // Decoded no larger than needed to cover the sample: a list of large
      // texture files opens quickly.
      const ::Size cover(-rect.width, rect.height);
      // A path from the clipboard or a saved game may name anything; the
      // refusal is reported when it dies here.
      if (CheckTexturePath(path).IsOk()) cached.reset(new Image(path, &cover, 3));
    }
    if (cached && cached->Status().IsOk()) painter.DrawImage(rect, *cached);
    return;
  }
  if (!cached) {
    Bkg bkg(WinId(WinId::kMainBoard), 0);
    bkg.SetTexture(tex);
    bkg.contrast = 30;
    // This variable is shared with the boards' own builds, so it must be back at 512 right after
    // this one.
    proceduralTile = 128;
    bkg.BuildSource(rect.GetSize()).MarkSeen();
    proceduralTile = 512;
    // Set after BuildSource, which may reset the colours when a texture cannot be loaded.
    bkg.color1 = swapColors ? Color(255, 255, 255) : Color(0, 0, 0);
    bkg.color2 = swapColors ? Color(0, 0, 0) : Color(255, 255, 255);
    bkg.BuildTexture().MarkSeen();
    // The texture has to leave the temporary Bkg, whose destructor deletes whatever it still
    // holds.
    cached.reset(bkg.TakeTexture());
  }
  if (!cached) return;
  if (tex.kind == TexId::Bag)
    painter.DrawImage(rect, *cached);
  else
    painter.DrawImage(Point(0, 0), *cached);
}

/*
 * Draws the rows of the shelf list and makes, stores and reads the pictures shown in them.
 * Painting takes the row style from the user's option, looks for a stored picture of the right
 * size and draws the row with or without it. When a picture is missing, the first such row queues
 * one background job for all shelves, guarded by an atomic flag that painting clears. The
 * composing side lists a shelf's puzzles, fills square cells with their pictures, stores the
 * result and retimes the target's refresh command, after which painting can find it. Painting and
 * composing meet only through the stored picture, and both must compute the same size for it.
 */
#include "gallery/model/ShelfDrawing.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtGui/QFont>
#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Palette.h"
#include "Ze4/win/shell/Application.h"
#include "app/graphics/GameDrawing.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/model/BaseGallery.h"
#include "image/ImgParms.h"
#include "image/Image.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

std::atomic<int> ShelfThumbRequestArmed{1};

namespace {

// Text flags of Qt: centred both ways, word wrap.
constexpr int kShelfTextCentred = 0x84;
constexpr int kShelfTextWrap = 0x1000;
// Qt's pen styles: square cap, miter and bevel joins.
constexpr int kShelfSquareCap = 0x10;
constexpr int kShelfMiterJoin = 0x00;
constexpr int kShelfBevelJoin = 0x40;
// A title longer than this goes on two lines in the thumbnail styles.
constexpr int kShelfLongTitle = 18;

// The one composition running in the program.
QMutex& ShelfComposeLock() {
  // Being local to the function, the mutex is made on first use, whichever thread comes first.
  static QMutex lock;
  return lock;
}

float ShelfMm(const ShelfDrawing::RowLook& look, float mm) {
  return look.mmPixels ? look.mmPixels(mm) : BasePalette::MmPixels(mm);
}

// The smallest whole-pixel rectangle over r.
RectF OutwardToPixels(const RectF& r) {
  // The far edges are rounded up before the subtraction. With x 1.2 and width 2.5 the right edge
  // 3.7 becomes 4, so the result starts at 1 and is 3 wide; rounding the width alone could cut off
  // the end.
  const float left = std::floor(r.x);
  const float top = std::floor(r.y);
  return RectF(left, top, std::ceil(r.x + r.width) - left, std::ceil(r.y + r.height) - top);
}

// A soft white light over the area, fading out around it.
void DrawShelfGlow(Painter& painter, const RectF& clip, const RectF& area) {
  PainterSave keep(painter);
  painter.SetClipRect(clip);
  painter.SetAntialias(true);
  constexpr int steps = 6;
  const float grow = std::min(area.height, area.width) / 2;
  // The rings go from the widest to the narrowest and lie over each other, so the light adds up
  // towards the middle. An area 100 by 40 gives grow 20, and the last ring is grown by about 3.3.
  for (int i = steps; i >= 1; --i) {
    const float d = grow * float(i) / steps;
    const RectF ring = area.Inflated(RectF::kInflateCentre, d, d);
    // Together the rings reach alpha 96 in the middle.
    painter.FillRoundedRect(ring, SizeF(1, 1), Color(255, 255, 255, 96 / steps));
  }
}

// The part of the picture a square cell shows: its largest centred square;
// a mystery puzzle shows only a small middle part, blown up.
Rect ShelfCellSource(const Image& image, int side, bool mystery) {
  const int w = image.Width();
  const int h = image.Height();
  const int edge = std::min(w, h);
  // A picture of 300 by 200 gives the square at 50, 0 with edge 200. For a mystery puzzle in a
  // cell of 100 the part is 33 pixels, taken at 133, 83. The part is at least 1 and never larger
  // than the square, so the source stays inside the picture.
  Rect source((w - edge) / 2, (h - edge) / 2, edge, edge);
  if (mystery) {
    const int small = std::max(1, int(0.33f * float(side)));
    const int part = std::min(small, edge);
    source = Rect(source.x + (edge - part) / 2, source.y + (edge - part) / 2, part, part);
  }
  return source;
}

// The picture a cell shows for one puzzle file; null when it is skipped.
std::unique_ptr<Image> ShelfCellPicture(const String& file, int side, bool& mystery) {
  InfoDKw* catalogue = InfoDKw::Get();
  PuzHeader header(file);
  IDPuzzle record;
  if (catalogue) {
    record.SetDatabase(catalogue->MainDatabase());
    if (!record.LoadByPath(file, false)) return nullptr;
  }
  // The header's own failure shows as a missing picture below.
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  read.MarkSeen();
  mystery = header.IsMystery();
  std::unique_ptr<Image> picture;
  if (QFileInfo(file).suffix().compare(QLatin1String("KwzlThumb"), Qt::CaseInsensitive) == 0) {
    picture = std::make_unique<Image>(file, nullptr, 3);
  } else if (header.Picture()) {
    // The header is local and goes at the end of the function, so the picture is taken out of it
    // rather than pointed at.
    picture.reset(header.picture.release());
  } else {
    if (catalogue) {
      if (record.uid.ToInt() <= 0) record.LoadByPath(file, true);
      // A record with this property set is skipped altogether, without trying the remaining
      // sources.
      if (!record.GetProp("dltd").isNull()) {
        header.CloseFiles();
        return nullptr;
      }
      if (record.uid.ToInt() > 0) {
        // Loaded into an image of its own and adopted only when valid, so a failed read leaves
        // picture null and the header's thumbnail is tried next.
        auto stored = std::make_unique<Image>();
        if (catalogue->GetThumbImage(record.uid.ToInt(), *stored, String()) && stored->IsValid())
          picture = std::move(stored);
      }
    }
    if (!picture) {
      Error loaded = header.LoadThumbnail(Size(side, side), false);
      if (loaded.Check() && header.Picture()) picture.reset(header.picture.release());
    }
  }
  header.CloseFiles();
  if (!picture || !picture->IsValid() || !picture->Status().IsOk()) return nullptr;
  return picture;
}

// The puzzle a saved game stands for; empty when its header cannot be read.
String ShelfPuzzleOf(const String& file) {
  // Anything but a saved game is returned as it came, without opening it.
  if (!FolderOps::Get().IsSavedGameFile(file, false)) return file;
  PuzHeader header(file);
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  header.CloseFiles();
  if (!read.Check()) return String();
  return header.puzzleFile;
}

bool ShelfNameTaken(const QStringList& placed, const QString& base) {
  // A base name also counts as taken when it is part of a placed one: after "Castle 2" the name
  // "castle" is skipped, while after "Castle" the name "Castle 2" still gets a cell.
  for (const QString& name : placed)
    if (name.contains(base, Qt::CaseInsensitive)) return true;
  return false;
}

// Reads each time once into a pair and sorts the pairs. The sort is stable, so files with equal
// times keep the order in which they were listed.
void ShelfNewestFirst(QStringList& files) {
  std::vector<std::pair<qint64, QString>> timed;
  timed.reserve(size_t(files.size()));
  for (const QString& file : files) timed.emplace_back(QFileInfo(file).lastModified().toMSecsSinceEpoch(), file);
  std::stable_sort(timed.begin(), timed.end(),
                   [](const std::pair<qint64, QString>& a, const std::pair<qint64, QString>& b) { return a.first > b.first; });
  files.clear();
  for (const auto& entry : timed) files << entry.second;
}

// A missing application object counts as stopping too.
bool ShelfComposingStops() { return !Application::Get() || Application::IsTerminating(); }

}  // namespace

namespace ShelfDrawing {

char OptionLetter(int kind) {
  switch (kind) {
    case Shelf::KindFolder:
      return 'f';
    case Shelf::KindLabel:
      return 'l';
    case Shelf::KindPack2:
      return 'P';
    case Shelf::KindSpecial:
      return 's';
    default:
      return 0;
  }
}

int RowStyleOf(String& option, int kind, bool* expanded) {
  if (expanded) *expanded = false;
  if (option.length() == 1) {
    const QChar d = option.at(0);
    // The one arg call fills every %1, so "2" becomes "f2l2p2P2s2". The longer text no longer
    // meets the length test, so the expansion happens once if the caller stores it.
    option = String(QString("f%1l%1p%1P%1s%1").arg(d));
    if (expanded) *expanded = true;
  }
  const char letter = OptionLetter(kind);
  if (!letter) return ShelfNames;
  // The search minds case, which keeps "p" and "P" apart. With "f0l1P2" folders show names, labels
  // thumbnails and packs big thumbnails.
  const int at = option.indexOf(QLatin1Char(letter));
  if (at < 0) return ShelfNames;
  bool ok = false;
  const int digit = option.mid(at + 1, 1).toInt(&ok);
  // A letter at the very end has no digit after it; the conversion fails and the row shows names.
  // Every digit above 1 means big thumbnails.
  if (!ok || digit == 0) return ShelfNames;
  return digit == 1 ? ShelfThumbs : ShelfBigThumbs;
}

int ThumbRows(int style) { return style == ShelfBigThumbs ? 2 : style == ShelfThumbs ? 1 : 0; }

bool ShowsThumbs(int style) { return style == ShelfThumbs || style == ShelfBigThumbs; }

float RowHue(int row, int count, bool thumbs) {
  // An empty list would otherwise divide by zero.
  if (count <= 0) return 0;
  if (thumbs && row % 2 == 1) return float(count - row) / float(count);
  return float(row) / float(count);
}

Rect ThumbArea(const Rect& row, int rows, float thickWidth) {
  // With a thick width of 3, c is 4.5. For two rows t is 9, so a row of 200 by 150 at 0, 0 gives
  // an area at 4, 4 of 192 by 133. Pictures are stored for this size, so changing the arithmetic
  // makes the stored ones miss.
  const float c = thickWidth * 1.5f;
  const float t = c * float(rows);
  Rect area(row.x, row.y, row.width, row.height - int(t));
  const int side = int(c);
  return Rect(area.x + side, area.y + side, area.width - 2 * side, area.height - 2 * side);
}

String ThumbJobKey(int mode, const Size& size) { return String(QString("%1%2,%3").arg(mode).arg(size.x).arg(size.y)); }

TitleLayout LayoutTitle(const String& title, bool thumbs) {
  TitleLayout layout;
  layout.text = title;
  if (title.length() > kShelfLongTitle && thumbs) {
    layout.twoLines = true;
    layout.flags = kShelfTextWrap;
    // "Castles of the old north" has 24 characters, so the search starts at 12 and breaks at the
    // space at 14, before "old". With no space from there on, the text stays whole and the word
    // wrap flag alone may split it. The smaller font applies either way.
    const int from = int(float(title.length()) * 0.5f);
    const int space = layout.text.indexOf(QLatin1Char(' '), from);
    if (space >= 0) layout.text[space] = QLatin1Char('\n');
  }
  layout.pixelSize = layout.twoLines ? 14 : 16;
  return layout;
}

void DrawTitlePlate(Painter& painter, const RectF& textArea, const RectF& plate, bool selected) {
  painter.SetOpacity(0.5f);
  painter.SetClipRect(textArea.Inflated(RectF::kInflateCentre, -4, -4));
  painter.FillRect(plate.Inflated(RectF::kInflateCentre, 4, 4),
                   selected ? Rgb("4090ff") : Color::Gray64);
  painter.SetOpacity(1);
  // Clipping is switched off and opacity set to 1, not put back to what they were. A caller with a
  // clip of its own must set it again afterwards.
  painter.Qp()->setClipping(false);
}

// Works from back to front: background or picture, frame, then the title with its plate or glow.
// The title's font is fitted before its box is measured, because the plate and the glow take their
// size from the measured text.
void DrawRow(Painter& painter, const Rect& rowRect, const RowLook& look, const Image* picture) {
  const bool thumbs = ShowsThumbs(look.style);
  const bool sel = look.selected;
  if (look.cachesItems) painter.Fill(Rgb("202020"));
  painter.SetAntialias(true);
  const float h = RowHue(look.row, look.count, thumbs);
  Color shelfColour = Hsv(h, 0.65f, 0.5f, 1);
  const float c = look.thickWidth * 1.5f;
  Rect r = rowRect;
  if (thumbs) {
    r = ThumbArea(rowRect, ThumbRows(look.style), look.thickWidth);
    // An opaque picture covers the whole area: the colour would not show.
    const bool covered = picture && picture->Format() == 3 && picture->Width() >= r.width && picture->Height() >= r.height;
    if (!covered) painter.FillRect(RectF(r), shelfColour);
    if (picture) painter.DrawImage(Point(r.x, r.y), *picture);
    if (sel) {
      // The frame is grown by twice c, 9 pixels for a thick width of 3, so the selection line runs
      // in the margin that ThumbArea leaves around the picture instead of over it.
      Rect frame = r;
      frame.Inflate(int(2 * c), int(2 * c), Rect::kInflateCentre);
      const QPen pen = MakePen(Rgb("#40c0ff"), kShelfSquareCap, kShelfMiterJoin, c);
      painter.DrawRect(RectF(frame), &pen);
    } else {
      painter.NoAntialias();
      const QPen pen = MakePen(Color::Gray224, kShelfSquareCap, kShelfMiterJoin, 1);
      painter.DrawRect(RectF(r), &pen);
    }
  } else if (sel) {
    shelfColour = shelfColour.ScaledValue(0.7f);
    const int k = int(ShelfMm(look, 0.3f));
    Rect bevel = r;
    bevel.Inflate(2 * k, 2 * k, Rect::kInflateCentre);
    const Color light = shelfColour.ScaledValue(1.2f);
    painter.DrawBevel(bevel, 2, 0, &light, &shelfColour);
    const QPen pen = MakePen(Color::White, kShelfSquareCap, kShelfBevelJoin, float(k));
    painter.DrawRect(RectF(r), &pen);
  } else {
    DrawShadedBar(painter, r, false, shelfColour, 1.5f);
  }

  const TitleLayout layout = LayoutTitle(look.title, thumbs);
  RectF d(r);
  if (layout.twoLines) d.Translate(0, 3 * look.hires);
  const int flags = layout.flags;
  // QFont accepts only a pixel size above zero, so a very small scaling still gives 1.
  const int pixels = std::max(1, int(float(layout.pixelSize) * look.hires));
  QFont font = MakeFont("Helvetica", FontSize(), 75, false);
  font.setPixelSize(pixels);
  // The fitting starts from the size set and only ever shrinks it.
  FontParms fit;
  fit.size.Set(float(pixels));
  fit.weight = 75;
  fit.fitRect = d.ScaledAbout(RectF::kInflateCentre, 0.9f);
  fit.text = layout.text;
  fit.textFlags = unsigned(flags);
  fit.painter = &painter;
  painter.SetFont(font);
  FitFont(font, fit);
  // The font is set again because fitting may have shrunk it, and the measuring below goes by the
  // painter's font.
  painter.SetFont(font);

  Color titleColour = Color::White;
  if (!thumbs && sel) {
    RectF box = OutwardToPixels(painter.TextRect(layout.text, Size(int(d.width), 1000), flags));
    box = box.Inflated(RectF::kInflateCentre, 48, 12);
    box.CentreIn(d);
    DrawShelfGlow(painter, d, box);
    // Half way round the colour circle from the row's own hue: a hue of 0.2 gives a title of 0.7,
    // pale and at full brightness.
    titleColour = Hsv(h + 0.5f, 0.2f, 1, 1);
  }
  if (thumbs) {
    RectF box = OutwardToPixels(painter.TextRect(layout.text, Size(int(d.width), 1000), flags));
    box = box.ScaledAbout(RectF::kInflateCentre, layout.twoLines ? 1.1f : 1.3f);
    const PointF bottom = d.ScaledAbout(RectF::kInflateCentre, 0.9f).BottomCentre();
    // The plate hangs from the bottom middle of the same 0.9 area the font was fitted to, then
    // moves up a little, so it stays near the lower edge whatever its height.
    box.PlaceAt(RectF::kMidBottom, bottom);
    box.Translate(0, -float(int(ShelfMm(look, 0.75f))));
    DrawTitlePlate(painter, d, box, sel);
    const int shadow = int(ShelfMm(look, 0.5f));
    const QPen shadowPen = MakePen(Color::Gray64, kShelfSquareCap, kShelfBevelJoin, 1);
    painter.SetPen(shadowPen);
    // The shadow goes first, shifted right and down, so that the title itself lies on top.
    painter.DrawTextIn(layout.text, box.Translated(shadow, shadow), flags | kShelfTextCentred);
    const QPen textPen = MakePen(sel ? Gray(255) : Gray(242), kShelfSquareCap, kShelfBevelJoin, 1);
    painter.SetPen(textPen);
    painter.DrawTextIn(layout.text, box, flags | kShelfTextCentred);
  } else {
    const QPen pen = MakePen(titleColour, kShelfSquareCap, kShelfBevelJoin, 1);
    painter.SetPen(pen);
    painter.DrawTextIn(layout.text, sel ? d.Translated(1, 1) : d, flags | kShelfTextCentred);
  }
}

bool LoadShelfThumb(Shelf& shelf, const Size& size, int rows, Image& out) {
  (void)rows;
  if (shelf.IsFolder() && !QFileInfo(shelf.GetPath()).isDir()) return false;
  if (InfoDKw* catalogue = InfoDKw::Get()) {
    // With a catalogue open its answer is final: the picture file in the shelf's folder is not
    // tried as a second choice.
    if (!catalogue->GetShelfThumb(shelf, out)) return false;
    return out.IsValid() && out.Status().IsOk() && out.Height() == size.y && out.Width() >= size.x;
  }
  const String path = shelf.GetPath();
  if (path.isEmpty()) return false;
  const String file = String(QDir(path).filePath(QLatin1String(ThumbFileName)));
  if (!QFileInfo(file).isFile()) return false;
  Error loaded = out.Load(file);
  loaded.MarkSeen();
  return out.IsValid() && out.Status().IsOk() && out.Width() == size.x && out.Height() == size.y;
}

// The caller owns the returned image. Null means only that the application is stopping; a size for
// which no image can be made gives an invalid image instead, and a list without usable puzzles a
// plain grey one.
Image* ComposeShelfThumb(const QStringList& files, const Size& size, int rows, QStringList* placedNames) {
  rows = std::max(1, rows);
  auto image = std::make_unique<Image>(ImgGeometry(size, 4));
  if (!image->IsValid()) return image.release();
  const int side = size.y / rows;
  {
    // The painter lives in this inner block so that it has finished with the image before the
    // image is handed out.
    Painter painter(*image);
    painter.Fill(Color::Gray128);
    const float medium = BasePalette::Current() ? BasePalette::Current()->mediumWidth
                                                : std::max(2.0f, BasePalette::MmPixels(0.5f));
    const QPen line = MakePen(Color::White, kShelfSquareCap, kShelfBevelJoin, medium);
    int x = 0;
    int y = 0;
    int row = 0;
    QStringList placed;
    for (const QString& entry : files) {
      // Asked before every file, since reading each one may take a while and would hold up the
      // program's end.
      if (ShelfComposingStops()) return nullptr;
      if (side <= 0) break;
      const String puzzle = ShelfPuzzleOf(String(entry));
      if (puzzle.isEmpty()) continue;
      const QString base = QFileInfo(puzzle).completeBaseName();
      if (ShelfNameTaken(placed, base)) continue;
      bool mystery = false;
      std::unique_ptr<Image> picture = ShelfCellPicture(puzzle, side, mystery);
      // A puzzle without a picture uses no cell: x has not moved and its name is not noted, so the
      // next file takes the place.
      if (!picture) continue;
      const Rect cell(x, y, side, side);
      painter.Qp()->setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.DrawImage(cell, *picture, ShelfCellSource(*picture, side, mystery));
      painter.UsePenBrush(&line);
      painter.DrawLine(PointF(float(x + side), float(y)), PointF(float(x + side), float(y + side)));
      // The last row gets no line below it, as its lower edge is the edge of the picture.
      if (row + 1 < rows) painter.DrawLine(PointF(float(x), float(y + side)), PointF(float(x + side), float(y + side)));
      painter.RestorePenBrush();
      x += side;
      placed << base;
      if (placedNames) *placedNames << base;
      // A cell may run over the right edge and is cut off there, so the row is filled to its end.
      // At 250 by 200 with two rows the side is 100: cells start at 0, 100 and 200, then x is 300
      // and the second row begins at y 100.
      if (x > size.x) {
        if (row + 1 >= rows) break;
        y += side;
        x = 0;
        ++row;
      }
    }
  }
  return image.release();
}

Error MakeShelfThumb(Shelf& shelf, const Size& size, int rows, Object* target) {
  // Held until the function ends, through listing, composing and storing, so a second caller waits
  // for the whole of it.
  QMutexLocker hold(&ShelfComposeLock());
  KwFSParms parms;
  parms.SetWithSavedGames().Set(KwFSParms::kShelfDrawing);
  // A folder's files are put newest first here, each file's time read once:
  // the listing's own time order reads the times again at every comparison.
  const bool scanned = !InfoDKw::Get() || shelf.IsFolder();
  if (!scanned) parms.SetSortByTime();
  FolderOps::Get().ListShelfPuzzles(shelf, parms);
  QStringList files;
  for (int i = 0; i < parms.files.Count(); ++i) files << *parms.files.At(i);
  if (scanned) ShelfNewestFirst(files);
  std::unique_ptr<Image> image(ComposeShelfThumb(files, size, rows));
  // Composing was stopped by the program's end: nothing is stored and no refresh is asked for.
  if (!image) return Error();
  if (InfoDKw* catalogue = InfoDKw::Get()) {
    Error stored = catalogue->StoreShelfThumb(shelf, *image);
    stored.MarkSeen();
  } else if (!shelf.GetPath().isEmpty()) {
    // A picture half written would be read as the shelf's: it is written
    // beside the old one and then put in its place.
    const QString final = QDir(shelf.GetPath()).filePath(QLatin1String(ThumbFileName));
    const QString temporary = final + ".tmp.png";
    Error saved = image->Save(String(temporary), ImgParms());
    if (saved.Check()) {
      // QFile::rename does not replace an existing file, so the old picture has to go first. For
      // that moment the shelf has no picture, which LoadShelfThumb reports as missing. If the
      // renaming fails, the temporary file is removed as well.
      QFile::remove(final);
      if (!QFile::rename(temporary, final)) QFile::remove(temporary);
    } else {
      QFile::remove(temporary);
    }
  }
  // Each finished picture moves the waiting refresh, so pictures that follow each other within 150
  // ms share one refresh.
  if (target) RetimePostedCommand(target, IdNum(CmdRefreshAfterThumb), RefreshAfterThumbMs, 0);
  return Error();
}

}  // namespace ShelfDrawing

// --- The gallery's rows ---

namespace {

float GalleryThickWidth() { return BasePalette::Current() ? BasePalette::Current()->thickWidth : 3.0f; }

float GalleryHiRes() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

}  // namespace

IdNum BaseGallery::GetShelfRowStyle() {
  if (!InfoDKw::Get()) return IdNum(ShelfNames);
  UserOptions* options = UserOptions::Current();
  if (!options) return IdNum(ShelfNames);
  String text = options->modeDisplayShelves.GetString();
  bool expanded = false;
  const int style = ShelfDrawing::RowStyleOf(text, GetDisplayMode(), &expanded);
  // Stores the spelled-out form of a one-character option. This getter can therefore write the
  // user's options, even while a row is being painted.
  if (expanded) options->modeDisplayShelves.SetValue(Value(QVariant(QString(text))));
  return IdNum(style);
}

bool BaseGallery::ShelfThumbsShown() { return ShelfDrawing::ShowsThumbs(GetShelfRowStyle().Value()); }

float BaseGallery::ShelfThumbInset() {
  // The same product as t in ThumbArea, which must stay in step with it: thick width 3 and two
  // rows give 9, and the names style gives 0.
  return GalleryThickWidth() * 1.5f * float(ShelfDrawing::ThumbRows(GetShelfRowStyle().Value()));
}

void BaseGallery::DrawTitlePlate(Painter& painter, const RectF& textArea, const RectF& plate, bool selected) {
  ShelfDrawing::DrawTitlePlate(painter, textArea, plate, selected);
}

void BaseGallery::DrawShelf(CmdDrawItem& command) {
  // A command for the whole control names no row; it becomes -1 and is turned away by the check
  // below.
  const int row = command.info.wholeControl ? -1 : command.info.row;
  if (row < 0 || row >= shelves.shelves.Count() || !command.painter) return;
  Shelf& shelf = shelves.shelves[row];
  const int mode = GetDisplayMode();
  ShelfDrawing::RowLook look;
  look.row = row;
  look.count = shelves.shelves.Count();
  look.selected = command.info.selected;
  look.style = InfoDKw::Get() ? GetShelfRowStyle().Value() : int(ShelfNames);
  look.hires = GalleryHiRes();
  look.thickWidth = GalleryThickWidth();
  look.title = shelf.GetTitle();
  // Among the folders a pack is marked by a star before its title.
  if (mode == Shelf::KindFolder && shelf.GetKind() == Shelf::KindPack2) look.title = "* " + look.title;
  std::unique_ptr<Image> picture;
  if (ShelfDrawing::ShowsThumbs(look.style)) {
    const int rows = ShelfDrawing::ThumbRows(look.style);
    const Rect area = ShelfDrawing::ThumbArea(command.rect, rows, look.thickWidth);
    picture = std::make_unique<Image>();
    if (!ShelfDrawing::LoadShelfThumb(shelf, area.GetSize(), rows, *picture)) {
      picture.reset();
      // The exchange reads and clears the flag in one step, so of several rows missing their
      // pictures only the first queues a job. One is enough, as the job takes all the shelves.
      if (ShelfThumbRequestArmed.exchange(0) != 0) QueueShelfThumbJob(area.GetSize(), rows);
    }
  }
  ShelfDrawing::DrawRow(*command.painter, command.rect, look, picture.get());
}

void BaseGallery::QueueShelfThumbJob(const Size& size, int rows) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return;
  // Drops the jobs that have ended, through their deleter. Going backwards keeps the indexes still
  // to be visited valid after an erase.
  for (size_t i = shelfThumbJobs.size(); i-- > 0;)
    if (!shelfThumbJobs[i]->isRunning()) shelfThumbJobs.erase(shelfThumbJobs.begin() + long(i));
  // The job gets copies of the shelves, because the list may be rebuilt while its thread is still
  // working.
  std::vector<Shelf> copies;
  for (int i = 0; i < shelves.shelves.Count(); ++i) copies.push_back(shelves.shelves[i]);
  ShelfThumbJob job(new InfoDKwBatch(catalogue));
  job->target = this;
  job->SetThumbJob(ShelfDrawing::ThumbJobKey(GetDisplayMode(), size), copies, size, rows);
  // The gallery keeps the job, so no end notice hands it to the application.
  job->Start(QThread::InheritPriority);
  shelfThumbJobs.push_back(std::move(job));
}

void BaseGallery::ShelfThumbJobEnd::operator()(InfoDKwBatch* job) const {
  // A job belongs to its catalogue's group of workers: once that catalogue
  // closed (stopping and waiting for it) the job can no longer leave the
  // group, and is left alone rather than touch what went.
  if (job && job->Owner() == InfoDKw::Get()) delete job;
}

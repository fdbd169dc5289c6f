/*
 * Makes a picture of the selected pieces, shows it in a preview and saves it or puts it on the
 * clipboard. Capture is the centre: it reads the option controls, draws the pieces through a
 * sprite and leaves the result in image, from which the preview, the save and the clipboard copy
 * all work. A selection notice captures the board it names, and a changed control repeats the
 * capture of the last board. Build must come before the first Capture, since the options live in
 * the child controls. The desk's CaptureName, set by dropping a file on the window, decides the
 * folder and name of what is saved.
 */
#include "windows/install/WCapture.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/File.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DroppedFiles.h"
#include "board/input/Sprite.h"
#include "gallery/AddOnList.h"
#include "image/Image.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : quint16 { kCaptureAskedByWindow = 0x80 };

struct CapturePreset {
  const char* key;
  int width;
  int height;
};
// One table makes the buttons in Build and answers them in Event. The sizes are those wanted for
// the board, not for the desk window, and come from the numbers rather than the key: kp1060 gives
// 1024 by 600.
const CapturePreset kCapturePresets[] = {{"kp1060", 1024, 600}, {"kp1080", 1024, 800}, {"kp1280", 1280, 800}};

// Gives id 0 when there is no application or its add-ons are not an AddOnList.
IdNum AddOnIdOfKey(const String& key) {
  KwApp* app = KwApp::Get();
  const auto* list = app ? dynamic_cast<const AddOnList*>(app->AddOns()) : nullptr;
  return list ? list->IdOfKey(key) : IdNum(0);
}

KwAppDesk* CaptureDesk() { return KwAppDesk::Get(); }

int* SelectionKeeper() {
  KwAppDesk* desk = CaptureDesk();
  return desk ? &desk->SelectionKeepCount : nullptr;
}

Object* CaptureParent() {
  KwAppDesk* desk = CaptureDesk();
  return desk ? desk->DeskWindow() : nullptr;
}

QSettings* CaptureSettings() {
  Application* app = Application::Get();
  return app ? app->UserSettings() : nullptr;
}

// Gives an empty Value when there is no application or it has no settings, so callers must cope
// with a missing entry.
Value ReadCaptureSetting(const char* key) {
  QSettings* settings = CaptureSettings();
  return settings ? ReadSetting(*settings, String(WCapture::kSettingsGroup), String(key)) : Value();
}

// The source over the destination at the point: colour mixed by the
// source's alpha, alpha composed "over"; clipped to both.
void CaptureLayOver(Image& dst, const Image& src, const Point& at) {
  // Both pictures need four channels, and the same order of them, since one index c serves source
  // and destination.
  if (dst.Format() != 4 || src.Format() != 4 || !dst.Bits() || !src.Bits()) return;
  const int x0 = std::max(0, at.x), y0 = std::max(0, at.y);
  const int x1 = std::min(dst.Width(), at.x + src.Width());
  const int y1 = std::min(dst.Height(), at.y + src.Height());
  const int da = dst.ChannelOffset(Channel::Alpha);
  const int sa = src.ChannelOffset(Channel::Alpha);
  for (int y = y0; y < y1; ++y) {
    uchar* d = dst.PixelAt(x0, y);
    const uchar* s = src.PixelAt(x0 - at.x, y - at.y);
    for (int x = x0; x < x1; ++x, d += 4, s += 4) {
      const int a = s[sa];
      if (a == 0) continue;
      for (int c = 0; c < 4; ++c)
        if (c != da) d[c] = uchar((s[c] * a + d[c] * (255 - a) + 127) / 255);
      d[da] = uchar(a + (d[da] * (255 - a) + 127) / 255);
    }
  }
}

// The board's background over the whole picture, shifted by the offset.
void PaintBoardBackground(Image& picture, WPuz& board, const Point& offset) {
  Bkg* background = Bkg::OfWin(board.GetWinId());
  if (!background) return;
  Painter painter(picture);
  const Rect whole = picture.GetRect();
  // A gradient's offset moves what is filled, so its update area is moved
  // back to cover the whole picture. A texture's moves its tiling, which
  // starts at the offset: it is taken back by whole tiles, so that the
  // tiles reach the picture's top-left corner too.
  if (background->IsGradient()) {
    background->Paint(painter, whole, whole.Translated(-offset.x, -offset.y), offset, false);
    return;
  }
  background->EnsureTexture();
  Point shift = offset;
  if (const Texture* texture = background->GetTexture(); texture && texture->Width() > 0 && texture->Height() > 0) {
    // The added width keeps the remainder from going negative. With tiles 100 wide an offset of 30
    // becomes -70 and one of -30 stays -30, so the first tile starts at or left of the edge and
    // the pattern does not move.
    shift.x = (offset.x % texture->Width() + texture->Width()) % texture->Width() - texture->Width();
    shift.y = (offset.y % texture->Height() + texture->Height()) % texture->Height() - texture->Height();
  }
  background->Paint(painter, whole, whole, shift, false);
}

// Pieces drawn into a sprite's picture are marked as carried; a capture
// carries nothing.
void ReleaseCarried(Pieces& set) {
  for (int i = 0; i < set.Count(); ++i)
    if (Piece* piece = set.GetPiece(i)) piece->SetFlag(Piece::kDragged, false);
}

}  // namespace

// A replaceable lookup: every control id here goes through it, and a null pointer makes IdOf
// answer 0.
WCapture::KeyLookup WCapture::idOfKey = &AddOnIdOfKey;

void WCapture::Install() {
  // The services are read, changed in one entry and written back, so the others stay as they were.
  KwAppServices services = KwApp::Services();
  // The window deletes itself when it closes.
  services.openCapture = [] { new WCapture(); };
  KwApp::SetServices(services);
}

IdNum WCapture::IdOf(const char* key) { return idOfKey ? idOfKey(String(key)) : IdNum(0); }

// The order matters: the preview's side, a third of the available height (360 on 1080), is needed
// by Build for the label's fixed size, and Capture needs the controls Build makes. The first board
// with a trackRect is captured; without one the window opens with an empty preview.
WCapture::WCapture() : Window(CaptureParent(), WPrms().SetDialog()), keepSelection(SelectionKeeper()) {
  System* system = System::Get();
  const Rect available = system ? system->AvailScreenRect(0) : Rect();
  const int side = available.height / 3;
  preview = Size(side, side);
  Build();
  if (KwAppDesk* desk = CaptureDesk()) {
    for (WPuz* board : desk->SecoMonList) {
      if (board && board->trackRect) {
        Capture(board);
        break;
      }
    }
  }
  Show(WPrms());
}

WCapture::~WCapture() {
  // The settings are read from the child controls, so this runs here, before the base destructor
  // deletes the children.
  SaveSettings();
  image.reset();
}

const void* WCapture::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

void WCapture::Build() {
  KwAppDesk* desk = CaptureDesk();
  LayoutBuilder builder(this);
  const LayoutScope outer(builder.BeginV());
  {
    WPrms prms;
    prms.SetTextColor(Color(QColor(QLatin1String(kNameColour))));
    prms.SetValue(Value(QVariant(QString(desk ? desk->CaptureName : String()))));
    new Label(IdNum(kNameLabel), this, prms);
  }
  const LayoutScope row(builder.BeginH());
  {
    WPrms prms;
    prms.SetOwnerDraw().SetFixedSize(preview).SetNoCaption();
    new Label(IdOf("kzd"), this, prms);
  }
  const LayoutScope column(builder.BeginV());
  {
    WPuz* board = desk ? desk->MainBoard() : nullptr;
    const String size = board ? String("%1,%2").arg(board->width()).arg(board->height()) : String("0,0");
    WPrms prms;
    new Label(size, this, prms);
  }
  {
    const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(2)));
    for (const CapturePreset& preset : kCapturePresets) {
      WPrms prms;
      new Button(IdOf(preset.key), this, prms);
    }
  }
  builder.Current()->AddStretch(1);
  for (const char* key : {"ksh", "ksh1"}) {
    WPrms prms;
    prms.SetValue(ReadCaptureSetting(key));
    new CheckBox(IdOf(key), this, prms);
  }
  {
    WPrms prms;
    prms.SetRange(kShadowMin, kShadowMax).SetWrap().SetNoCaption().SetFixedSize(100, 0);
    Value stored = ReadCaptureSetting("kss");
    // On a first run nothing is stored, and the slider starts at its minimum.
    if (stored.variant.toString().isEmpty()) stored = Value(QVariant(int(kShadowMin)));
    prms.SetValue(stored);
    auto* slider = new Slider(IdOf("kss"), this, prms);
    slider->setFixedWidth(100);
  }
  {
    WPrms prms;
    new CheckBox(IdOf("kbk"), this, prms);
  }
  {
    WPrms prms;
    new Button(IdNum(kCloseText), this, prms);
  }
  for (const char* key : {"ki", "kt", "kof"}) {
    WPrms prms;
    new Button(IdOf(key), this, prms);
  }
}

void WCapture::SaveSettings() {
  QSettings* settings = CaptureSettings();
  if (!settings) return;
  const String group(kSettingsGroup);
  for (const char* key : {"kss", "ksh", "ksh1", "kbk"})
    WriteSetting(*settings, group, String(key), Value(QVariant(GetChildDouble(IdOf(key)))));
}

// Draws the selected pieces in up to two passes: all of them, or all but the first, through one
// sprite, then that first piece laid over the result. The old image is dropped at once, so a
// return on the way leaves none. source is set only at the end, so Recapture repeats the last
// capture that got through.
void WCapture::Capture(WPuz* board) {
  image.reset();
  if (!board || !board->trackRect) return;
  // Files can be dropped from the first capture attempt on a usable board, even if nothing is
  // selected.
  setAcceptDrops(true);
  const bool shadow = GetChildDouble(IdOf("ksh")) != 0;
  const bool background = GetChildDouble(IdOf("kbk")) != 0;
  const bool lift = GetChildDouble(IdOf("ksh1")) != 0;
  const int shadowSize = int(GetChildDouble(IdOf("kss"), kShadowMin));
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  QVector<Piece*> selected;
  for (IdxPiece index = 0; index < puzzle->CountPieces(); ++index) {
    Piece* piece = puzzle->GetPiece(index);
    if (piece && piece->HasFlag(Piece::kSelected)) selected << piece;
  }
  if (selected.isEmpty()) return;
  // Each piece's turned picture is made again for the turn it has.
  for (Piece* piece : selected) {
    KwParms turn;
    turn.angle = Degree(piece->GetRotation(), true);
    turn.window = piece->GetWindow();
    turn.point = PointF(piece->GetPos());
    Error turned = piece->Rotate(turn);
    // A failed turn is accepted, and the piece still goes into the picture.
    turned.MarkSeen();
  }
  Piece* lifted = nullptr;
  // With a single selected piece there is nothing to lift it from, so it is drawn in the normal
  // pass.
  if (lift && selected.size() > 1) lifted = selected.takeFirst();
  auto* set = new Pieces(puzzle);
  for (Piece* piece : selected) set->Add(piece);
  // This is a reference to a value that outlives the capture. It is set before the sprite is made
  // and must be back at 0 before leaving, or the capture's shadow size would stay in force.
  int& override = KwAppDesk::SpriteShadowOverride();
  override = shadowSize;
  std::unique_ptr<Image> result;
  Point spriteOrigin;
  {
    KwSprite sprite(board, set, Degree(0), !shadow, false);
    ReleaseCarried(*set);
    spriteOrigin = sprite.pos.point;
    const Image& drawn = *sprite.image;
    auto picture = std::make_unique<Image>(ImgGeometry(drawn.Width(), drawn.Height(), 4));
    if (background) {
      PaintBoardBackground(*picture, *board, Point(0, 0));
      CaptureLayOver(*picture, drawn, Point(0, 0));
    } else {
      drawn.Copy(Point(0, 0), *picture, nullptr, true).MarkSeen();
    }
    // release gives the picture up to Trim, and result takes whatever Trim returns, which need not
    // be the same object.
    result.reset(picture.release()->Trim(Channel::Alpha, 0, true));
  }
  if (lifted && result) {
    auto* single = new Pieces(puzzle);
    single->Add(lifted);
    // The lifted piece is drawn without the slider's size and regardless of the shadow box.
    override = 0;
    KwSprite sprite(board, single, Degree(0), false, false);
    ReleaseCarried(*single);
    const Image& drawn = *sprite.image;
    // p is the lifted piece's place relative to the first sprite and may be negative. With p (-20,
    // 10), a result of 100 by 80 and a piece picture of 50 by 50, the union is 120 by 80; the
    // result moves to (20, 0) and the piece goes to (0, 10).
    const Point p = lifted->GetPos() - spriteOrigin;
    const Rect united = Rect(0, 0, result->Width(), result->Height()).Union(Rect(p.x, p.y, drawn.Width(), drawn.Height()));
    const Point o1(std::max(0, -p.x), std::max(0, -p.y));
    const Point o2(std::max(0, p.x), std::max(0, p.y));
    auto picture = std::make_unique<Image>(ImgGeometry(united.width, united.height, 4));
    // The background is shifted by the same o1 as the first result, so the new area continues the
    // pattern already in it.
    if (background) PaintBoardBackground(*picture, *board, o1);
    result->Copy(o1, *picture, nullptr, true).MarkSeen();
    CaptureLayOver(*picture, drawn, o2);
    result.reset(picture.release()->Trim(Channel::Alpha, 0, true));
  }
  override = 0;
  image = std::move(result);
  UpdateChild(IdOf("kzd"));
  source = board;
}

void WCapture::Recapture() {
  if (!source || !source->trackRect) return;
  Capture(source);
}

// Returns the folder and fills name. A dropped "/pics/cat.png" gives "/pics" and "cat"; without
// one the name is empty and the folder is Captures in the pictures folder, or in the home folder
// if that is unknown.
String WCapture::CaptureFolder(String& name) {
  KwAppDesk* desk = CaptureDesk();
  const String dropped = desk ? desk->CaptureName : String();
  if (dropped.isEmpty()) {
    name = String();
    StdDirParms parms;
    const String pictures = PicturesFolder(parms);
    return (pictures.isEmpty() ? String(QDir::homePath()) : pictures) + "/Captures";
  }
  const QFileInfo file(dropped);
  name = String(file.completeBaseName());
  return String(file.absolutePath());
}

// After dropping cat.jpg, a png goes to cat.png, even if that file exists, while a jpg would hit
// the dropped file and becomes cat1.jpg. The numbered names take the first free number from 1, so
// gaps are filled again.
String WCapture::NextPath(const char* extension) {
  String name;
  const String folder = CaptureFolder(name);
  KwAppDesk* desk = CaptureDesk();
  const String dropped = desk ? String(QFileInfo(desk->CaptureName).absoluteFilePath()) : String();
  if (!name.isEmpty()) {
    const String path = folder + "/" + name + "." + extension;
    // The dropped file itself is never written over: it is the player's
    // picture, and the texture's JPEG would take its name.
    if (String(QFileInfo(path).absoluteFilePath()) != dropped) return path;
  }
  const String stem = name.isEmpty() ? String("Capture") : name;
  for (int n = 1;; ++n) {
    const String path = folder + "/" + stem + String::number(n) + "." + extension;
    if (!QFileInfo::exists(path)) return path;
  }
}

// A null picture is a valid call: it shows the "NoImage" message, and callers rely on that instead
// of checking themselves. Otherwise the folder is created first, and false means that either it or
// the file could not be written.
bool WCapture::SaveImage(Image* picture, const char* extension, int quality) {
  if (!picture) {
    KwApp* app = KwApp::Get();
    auto* parent = app ? dynamic_cast<AWindow*>(app->DialogParent()) : nullptr;
    MessageBox(parent, String("NoImage"), 16).Exec(false);
    return false;
  }
  String name;
  const String folder = CaptureFolder(name);
  Error made = Dir(folder).MakePath();
  if (!made.IsOk()) return false;
  ImgParms parms;
  parms = parms.WithFormat(extension);
  parms.SetQuality(quality);
  Error saved = picture->Save(NextPath(extension), parms);
  return saved.IsOk();
}

// Adds what the desk window has around its board to the wanted board size. With a frame of 1300 by
// 900 around a board of 1260 by 780, a board of 1024 by 600 needs 1064 by 720. Without a desk
// window or board the size comes back unchanged.
Size WCapture::DeskSizeFor(const Size& board) {
  KwAppDesk* desk = CaptureDesk();
  Window* deskWindow = desk ? desk->DeskWindow() : nullptr;
  WPuz* main = desk ? desk->MainBoard() : nullptr;
  if (!deskWindow || !main) return board;
  const Rect frame = deskWindow->MappedFrameRect();
  const Rect shown = main->GlobalRect();
  return Size(board.x + frame.width - shown.width, board.y + frame.height - shown.height);
}

void WCapture::SizeBoard(const Size& board) {
  KwAppDesk* desk = CaptureDesk();
  Window* deskWindow = desk ? desk->DeskWindow() : nullptr;
  if (!deskWindow) return;
  const Size size = DeskSizeFor(board);
  deskWindow->SetGlobalFrameRect(Rect(0, 0, size.x, size.y));
}

void WCapture::CopyToClipboard() {
  if (!image) {
    // Called only for its message; the format and quality play no part.
    SaveImage(nullptr, "png", 60);
    return;
  }
  KwApp* app = KwApp::Get();
  // hold stays alive to the end of the function and so spans the clipboard call.
  Incrementer hold(app ? &app->ClipboardHold() : nullptr);
  if (gImgEngine) gImgEngine->SetClipboard(image.get());
}

void WCapture::DrawPreview(CmdDrawItem& draw) {
  Painter& painter = *draw.painter;
  const Rect area = draw.rect;
  const QPen black = MakePen(Color(0, 0, 0), 16, 64, 1.0f);
  const QBrush grey{QColor(128, 128, 128)};
  painter.DrawRect(RectF(area), &black, &grey);
  if (!image) return;
  // The picture is centred at its own size, not scaled to the preview.
  Rect at(0, 0, image->Width(), image->Height());
  at.CenterIn(area);
  painter.DrawImage(at, *image);
  const QPen frame = MakePen(Color(128, 128, 128), 16, 64, 1.0f);
  const QBrush none(Qt::NoBrush);
  painter.DrawRect(RectF(Rect(at.x - 1, at.y - 1, at.width + 2, at.height + 2)), &frame, &none);
  painter.SetPen(black);
  painter.DrawTextIn(String("%1x%2").arg(image->Width()).arg(image->Height()),
                     RectF(Rect(at.x, at.y + at.height - 1, at.width, 18)), 2);
}

// Commands are settled in the first branch and do not reach the base class, even when no id
// matches. The other branches mark only item drawing and drags as handled; the rest falls through
// to the check at the end, so the base still sees creation, notices and control changes.
long WCapture::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kCaptureAskedByWindow)) {
      event.SetHandled(false);
      return 0;
    }
    const IdNum id = command.cmd;
    if (id.Is(kClose) || id.Is(kCloseText)) {
      CloseWithResult(IdNum(kCloseText));
      return 1;
    }
    // The ids come from a lookup at run time, so they cannot be case labels.
    if (id == IdOf("ki")) {
      SaveImage(image.get(), "png", 60);
    } else if (id == IdOf("kt")) {
      Puzzle* puzzle = Puzzle::Current();
      KwAppDesk* desk = CaptureDesk();
      WPuz* board = desk ? desk->MainBoard() : nullptr;
      Bkg* background = puzzle && board ? Bkg::OfWin(board->GetWinId()) : nullptr;
      if (background) background->EnsureTexture();
      const Texture* texture = background ? background->GetTexture() : nullptr;
      // SaveImage takes a pointer to non-const, hence the cast. With no puzzle, board or texture
      // the pointer is null and the message appears.
      SaveImage(const_cast<Texture*>(texture), "jpg", 60);
    } else if (id == IdOf("ktc")) {
      CopyToClipboard();
    } else if (id == IdOf("kof")) {
      String name;
      System::ShowInFolder(CaptureFolder(name));
    } else {
      for (const CapturePreset& preset : kCapturePresets)
        if (id == IdOf(preset.key)) SizeBoard(Size(preset.width, preset.height));
    }
    return 1;
  }
  if (event.kind == EvnCreated::evnKind) {
    Place(this, WPrms().SetPlacement(4));
  } else if (event.kind == EvnGeneric::evnKind) {
    auto& notice = static_cast<EvnGeneric&>(event);
    if (notice.id.Is(kSelectionNotice)) {
      auto* board = reinterpret_cast<WPuz*>(quintptr(notice.n1));
      KwAppDesk* desk = CaptureDesk();
      // Only a board that still exists is captured.
      if (desk && desk->SecoMonList.IndexOfItem(board) >= 0) Capture(board);
    }
  } else if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    if (draw.id == IdOf("kzd") && draw.painter) {
      event.SetHandled();
      DrawPreview(draw);
    }
  } else if (event.kind == EvnSysDrag::evnKind) {
    auto& drag = static_cast<EvnSysDrag&>(event);
    event.SetHandled();
    if (drag.phase == 1 && DragHasUrls(drag)) {
      QStringList files;
      DroppedFiles(drag, files);
      KwAppDesk* desk = CaptureDesk();
      if (!files.isEmpty() && desk) {
        // Only the first dropped file counts. Its path is kept by the desk, not the window, so it
        // is still there when the next capture window builds its name label.
        desk->CaptureName = String(QFileInfo(files.first()).absoluteFilePath());
        SetChild(IdNum(kNameLabel), Value(QVariant(QString(desk->CaptureName))));
      }
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    // Any changed control redraws the whole capture; before a first successful one Recapture
    // returns at once.
    Recapture();
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

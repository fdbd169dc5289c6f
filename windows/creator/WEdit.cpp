/*
 * Runs the full-screen desk on which a picture is framed, lettered and divided into a preview
 * grid. Event sorts what arrives: commands, paint requests, mouse input and rectangle notices go
 * to their handlers, while keys and focus changes end here. The dialog holds the picture, so the
 * picture's size, the cut and the grid are worked out afresh from it whenever they are needed. A
 * left press can start a text or crop rectangle, whose later notices return through TrackChanged;
 * changes to the crop frame then refresh the dialog. The destructor takes back what the
 * constructor registered with the application and queues the window that follows.
 */
#include "windows/creator/WEdit.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/GameDrawing.h"
#include "app/graphics/WinId.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/BoardRecords.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEditTxtImage.h"

namespace {

// Only the address is used, as the value ClassTag returns; the number stored here is never read.
int ClassMarker = 0;
// A QPointer turns null by itself when the window is destroyed, so Current() cannot return a
// dangling desk.
QPointer<WEdit> current;

// The frame is kept this far inside the picture's edge, the cut that far
// inside the frame: the frame's own line is not part of the puzzle.
constexpr int kFrameMargin = 2;

Incrementable* Activities() {
  Application* app = Application::Get();
  return app ? &app->appRuns : nullptr;
}

// The player chose a background for the creator's desk before.
bool HasSavedBackground() {
  UserOptions* options = UserOptions::Current();
  return options && !options->defaultBkg.ListEntry(String("editor")).variant.toString().isEmpty();
}

// The size of screen 0 with its corner moved to the origin, because the desk's own coordinates
// start at (0, 0). A screen at (1920, 0) of 1280 by 1024 gives (0, 0, 1280, 1024). Without a
// System the result is empty, which the constructor tests before it sets the geometry.
Rect ScreenArea() {
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect();
  return Rect(0, 0, screen.width, screen.height);
}

// The background's colours come from a histogram of the picture's colours:
// a sample of about a megapixel finds the same colours as every pixel of a
// camera's picture does, at a fraction of the time the desk takes to open.
constexpr int kColourSampleSide = 1024;
// A 4096 by 2048 picture gives f = 0.25 and a sample of 1024 by 512. The lower bound of 1 matters
// for very thin pictures: a height of 3 would become 0.75, truncated to 0, and the sample would
// have no rows.
void ColoursFromPicture(Bkg& background, Image& picture) {
  const int longer = qMax(picture.Width(), picture.Height());
  if (longer > kColourSampleSide) {
    const double f = double(kColourSampleSide) / double(longer);
    Image sample(ImgGeometry(qMax(1, int(picture.Width() * f)), qMax(1, int(picture.Height() * f)), picture.Format()));
    // Not smoothed: each pixel of the sample is one of the picture's own.
    if (sample.IsValid() && picture.Draw(sample, ImgParms().SetSmooth(false)).IsOk()) {
      background.RandomColors(sample, false);
      return;
    }
  }
  // Reached by small pictures, and also when the sample could not be made or drawn: the colours
  // are still chosen, only more slowly.
  background.RandomColors(picture, false);
}

Rect Shrunk(const Rect& rect, int by) { return Rect(rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by); }

}  // namespace

WEdit::WEdit(KwImage* image, const String& path, bool mystery)
    : WKwDesk(WKwDesk::Get(), true), activity(Activities(), kActivity) {
  // Owns the picture until the dialog takes it, so everything that needs it as a KwImage has to
  // come before the release further down.
  std::unique_ptr<KwImage> picture(image);
  flags = 0;
  background = std::make_unique<Bkg>(WinId(kWinId), kBkgSlot);
  // A shared pointer into an object this desk owns; the destructor clears it if it still names
  // this background.
  Bkg::deskBkg = background.get();
  KwAppDesk* app = KwAppDesk::Get();
  if (app) app->editor = this;
  current = this;
  if (mystery) {
    flags |= Mystery;
    if (picture) {
      // The two colours are copied now because the picture soon belongs to the dialog;
      // PaintPicture later builds the mystery face from these copies.
      if (!picture->color1.isValid()) picture->PictureColors();
      mysteryColor1 = picture->color1;
      mysteryColor2 = picture->color2;
    }
  }
  PostEvnToAll(new EvnCommand(IdNum(CmdNewDesk)), Ticks(), 0, this);
  if (UserOptions* options = UserOptions::Current()) options->autoloadLastPuz.SetValue(Value(QVariant(0)));
  if (!HasSavedBackground() && picture) ColoursFromPicture(*background, *picture);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 1, 1);
  column->setSpacing(0);
  ownBoard = new WPuz(WinId(WinId::kMainBoard), this, WPrms());
  column->addWidget(ownBoard);
  ownBoard->hide();

  // Where no window manager carries out the full-screen state, the desk
  // still covers the screen.
  const Rect screen = ScreenArea();
  if (screen.width > 0 && screen.height > 0) setGeometry(QRect(0, 0, screen.width, screen.height));
  RepaintNow();
  // Counted up once here and down once in the destructor, so the two must stay paired.
  if (app) ++app->editorOrOffer;
  setWindowState(windowState() | Qt::WindowFullScreen);
  setWindowState(windowState() | Qt::WindowMaximized);
  SetFocus();
  // Qt no longer clears the area before a paint event, so Paint has to cover all of it; it does so
  // by drawing the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The dialog receives this desk as its EditDesk, and DeskBackground and ShowBoard use the
  // background and the board without a check, so both are made before it. After the release,
  // picture is null.
  dialog = new WEditDlg(this, std::unique_ptr<Image>(picture.release()), path);
  Show(WPrms());
  raise();
  if (dialog) dialog->raise();
  displayScale = dialog ? dialog->DisplayScale() : 1.0f;
  ProcessQtEvents(Application::Get());
  PostCommand(this, IdNum(CmdFocusDialog), 0, 50);
}

WEdit::~WEdit() {
  KwAppDesk* app = KwAppDesk::Get();
  if (app) {
    // Cleared only if it still names this desk: a newer desk may have put itself there, and its
    // entry must stay. The same holds for current below.
    if (app->editor == this) app->editor = nullptr;
    if (app->editorOrOffer > 0) --app->editorOrOffer;
  }
  if (current == this) current = nullptr;
  // Hidden first: the focus leaves its controls while the dialog is still
  // whole, not while its widgets are being taken apart. It tells the desk
  // it goes; the pointer is cleared by then.
  if (dialog) dialog->hide();
  delete dialog;
  dialog = nullptr;
  delete textEditor;
  textEditor = nullptr;
  // The earlier board is put back before the own board is deleted, so the current board never
  // names a deleted one. If the earlier board has gone meanwhile, the QPointer yields null.
  if (boardShown) WinId::SetCurrentBoard(replacedBoard.data());
  delete ownBoard;
  ownBoard = nullptr;
  delete cropFrame;
  cropFrame = nullptr;
  if (WKwDesk* main = WKwDesk::Get()) {
    main->Show(WPrms());
    main->RepaintNow();
    // Copied into locals because the queued function runs when this object no longer exists; it
    // must not capture this.
    const bool fromCreator = IsFromCreator();
    const String written = puzzlePath;
    // Both may run windows of their own: they start once this desk is gone
    // and its destruction has returned, not inside it.
    QMetaObject::invokeMethod(
        qApp,
        [fromCreator, written] {
          if (fromCreator) {
            new WCreaPuz(WKwDesk::Get(), String(), 0);
          } else if (KwAppDesk* desk = KwAppDesk::Get()) {
            desk->GalleryOn(written);
          }
        },
        Qt::QueuedConnection);
  }
  // The background itself is freed after this body ends, so the shared pointer has to be cleared
  // here.
  if (Bkg::deskBkg == background.get()) Bkg::deskBkg = nullptr;
}

WEdit* WEdit::Current() { return current.data(); }

const void* WEdit::ClassTag() const { return &ClassMarker; }

// Changes one bit and keeps the others: flags 0x3 with on false becomes 0x2, so a mystery desk
// stays one.
void WEdit::SetFromCreator(bool on) { flags = on ? quint16(flags | FromCreator) : quint16(flags & ~FromCreator); }

Rect WEdit::CropFrame() const { return cropFrame ? Rect(*cropFrame) : Rect(); }

// Moves an existing frame but never creates one. The new rectangle is written straight into the
// tracker's Rect part and CutChanged is not called, so the dialog is not refreshed from here; a
// caller that needs that does it itself.
void WEdit::SetCropFrame(const Rect& frame, const Rect& limits) {
  if (!cropFrame) return;
  cropFrame->SetLimit(limits);
  static_cast<Rect&>(*cropFrame) = frame;
  update();
}

Rect WEdit::PictureRect() const {
  const Image* picture = dialog ? dialog->Picture() : nullptr;
  if (!picture || !picture->IsValid()) return Rect();
  return Rect(0, 0, int(float(picture->Width()) * displayScale), int(float(picture->Height()) * displayScale));
}

// A frame of (10, 10, 204, 154) gives the cut (12, 12, 200, 150). Without a frame, a picture shown
// at 3000 by 800 on a 1920 by 1080 screen gives (0, 0, 1920, 800).
Rect WEdit::CutRect() const {
  if (cropFrame) return Shrunk(*cropFrame, kFrameMargin);
  return PictureRect().Intersection(ScreenArea());
}

// Both counts are zeroed first, so they are 0 after the early refusal. A side of 100 is refused,
// 101 is accepted. The final test matters to PaintGrid, which divides by both counts.
bool WEdit::GridFor(const Rect& cut, const String& piecesText, int& rows, int& cols) {
  rows = cols = 0;
  if (piecesText.trimmed().isEmpty() || cut.width <= kMinGridSide || cut.height <= kMinGridSide) return false;
  KwApp::RowsColsFor(cut, piecesText, rows, cols);
  return rows > 0 && cols > 0;
}

void WEdit::ShowBoard() {
  // Remembered only on the first call: a second ShowBoard without a HideBoard would otherwise
  // record the own board as the one to restore.
  if (!boardShown) replacedBoard = WinId::CurrentBoard();
  boardShown = true;
  WinId::SetCurrentBoard(ownBoard);
  ownBoard->show();
  ownBoard->setEnabled(false);
}

void WEdit::HideBoard() {
  ownBoard->hide();
  // Without an earlier ShowBoard the current board is left as it is.
  if (boardShown) WinId::SetCurrentBoard(replacedBoard.data());
  boardShown = false;
  replacedBoard = nullptr;
}

void WEdit::CloseDesk(IdNum result) { CloseWithResult(result); }

// Needs a dialog with a valid picture and a rectangle that is not null; Paint checks this before
// the call.
void WEdit::PaintPicture(Painter& painter, const Rect& picture) {
  if (IsMystery()) {
    if (!mysteryFace || mysteryFace->Width() != picture.width || mysteryFace->Height() != picture.height) {
      mysteryFace = std::make_unique<KwImage>(ImgGeometry(qMax(1, picture.width), qMax(1, picture.height), 3));
      mysteryFace->color1 = mysteryColor1;
      mysteryFace->color2 = mysteryColor2;
    }
    DrawMysteryCover(*mysteryFace, painter, picture);
    return;
  }
  const Image* shown = dialog->GreyPicture() ? dialog->GreyPicture() : dialog->Picture();
  const Size sourceSize(shown->Width(), shown->Height());
  // The copy is reused while the source pointer, the source's size and the size on the desk are
  // all unchanged.
  if (!shownCopy || shownSource != shown || shownSourceSize != sourceSize || shownCopy->Width() != picture.width ||
      shownCopy->Height() != picture.height) {
    // Dropped before the new one is made, so that a failed attempt leaves null. The picture is
    // then scaled directly onto the desk below, and the next repaint tries again.
    shownCopy.reset();
    auto copy = std::make_unique<Image>(ImgGeometry(picture.width, picture.height, 3));
    if (copy->IsValid() && shown->Draw(*copy, ImgParms().SetSmooth(true)).IsOk()) shownCopy = std::move(copy);
    shownSource = shown;
    shownSourceSize = sourceSize;
  }
  if (shownCopy)
    painter.DrawImage(picture.TopLeft(), *shownCopy);
  else
    painter.DrawImage(picture, *shown);
}

// Drawn from back to front: background, picture, texts, the text's frame, the crop frame with its
// darkening, and the grid on top. A null update rectangle means the whole desk.
void WEdit::Paint(Painter& painter, const Rect& update) {
  const Rect whole(0, 0, width(), height());
  background->Paint(painter, whole, update.IsNull() ? whole : update, Point(0, 0), false);
  const Rect picture = PictureRect();
  if (dialog && !picture.IsNull()) {
    painter.SetAntialias(true);
    PaintPicture(painter, picture);
  }
  if (dialog) textLayers.DrawAll(painter);
  if (textLayers.Frame()) textLayers.Frame()->Draw(painter, Point(0, 0));
  if (cropFrame) {
    cropFrame->Draw(painter, Point(0, 0));
    if (!cropFrame->Has(TrackRect::StateNew)) {
      const QPen white = MakePen(Color(255, 255, 255), Qt::SquareCap, Qt::BevelJoin, 1);
      painter.DrawRect(RectF(*cropFrame), &white);
      // The picture outside the frame is darkened.
      QPainter* qp = painter.Qp();
      qp->save();
      // The clip is the picture less the frame, so the half-transparent fill leaves the frame's
      // inside untouched. The restore afterwards removes the clip, which would otherwise cut off
      // the grid.
      qp->setClipRegion(QRegion(QRect(picture)).subtracted(QRegion(QRect(*cropFrame))));
      painter.SetOpacity(0.5f);
      painter.FillRect(RectF(picture), Color(16, 32, 48));
      painter.SetOpacity(1);
      qp->restore();
    }
  }
  PaintGrid(painter);
}

void WEdit::PaintGrid(Painter& painter) {
  if (!dialog || dialog->activePieceField < 0) return;
  const Rect cut = CutRect();
  int rows = 0, cols = 0;
  if (!GridFor(cut, dialog->ActivePiecesText(), rows, cols)) return;
  painter.SetOpacity(0.7f);
  painter.SetPen(MakePen(Gray(224), Qt::SquareCap, Qt::BevelJoin, 1));
  for (int i = 0; i < cols; ++i) {
    // Each position is computed from the cut's left edge, so rounding does not add up. A cut at x
    // = 12, 200 wide with 4 columns, gets lines at 12, 62, 112 and 162; the right edge gets none,
    // and likewise the bottom edge below.
    const float x = float(cut.x) + float(i) * float(cut.width) / float(cols);
    painter.DrawLine(PointF(x, float(cut.y)), PointF(x, float(cut.y + cut.height)));
  }
  for (int j = 0; j < rows; ++j) {
    const float y = float(cut.y) + float(j) * float(cut.height) / float(rows);
    painter.DrawLine(PointF(float(cut.x), y), PointF(float(cut.x + cut.width), y));
  }
  painter.SetOpacity(1);
}

int WEdit::TextAt(const Point& point) {
  int index = -1;
  textLayers.HitTest(PointF(point), index);
  return index;
}

// The steps run in a fixed order: pick a text, start a crop frame, open the text editor, open the
// menu. A double click also counts as a left press, so it may pass through an earlier step before
// it reaches the editor.
void WEdit::Mouse(EvnMou& mou) {
  const bool leftPress = (mou.action == UsrMouPress || mou.action == UsrMouDoubleClick) && mou.code == 0;
  if (leftPress && !textLayers.Frame() && !textEditor) {
    const int hit = TextAt(mou.Pos());
    if (hit >= 0) {
      textLayers.SetCurrent(hit);
      // The press that selects a text also starts dragging it, so no second press is needed.
      if (TrackRect* frame = textLayers.Frame()) frame->StartMove(mou.Pos());
      mou.SetHandled();
    }
  }
  // The text's frame is asked for again because the step above may just have created it; a press
  // that picked up a text must not start a crop frame too.
  if (leftPress && !cropFrame && dialog && !textLayers.Frame()) {
    TrackParms parms;
    parms.trackAtCreation = true;
    parms.closeOnOutsidePress = true;
    Rect limit = PictureRect();
    // Widened by the margin that CutRect takes off again, so the cut can reach the picture's edge.
    // A 500 by 400 picture gives the limit (-2, -2, 504, 404), and a frame filling it cuts exactly
    // (0, 0, 500, 400).
    limit = Rect(limit.x - kFrameMargin, limit.y - kFrameMargin, limit.width + 2 * kFrameMargin,
                 limit.height + 2 * kFrameMargin);
    // Drawn out from the press, kept inside the limit from the start.
    Point start = mou.Pos();
    start.x = qBound(limit.x, start.x, limit.Right());
    start.y = qBound(limit.y, start.y, limit.Bottom());
    cropFrame = new KwTrackRect(this, parms, start, &start);
    cropFrame->SetLimit(limit);
    mou.SetHandled();
  }
  // Tested before the handled check, since a step above may already have marked this double click
  // as handled. The editor is not stored here: it enters itself in textEditor.
  if (mou.action == UsrMouDoubleClick && mou.code == 0 && !textEditor && dialog) {
    const int hit = TextAt(mou.Pos());
    if (hit >= 0) textLayers.SetCurrent(hit);
    new WEditTxtImage(this, Point(0, 0), textLayers.CurrentIndex());
    mou.SetHandled();
    return;
  }
  if (mou.IsHandled()) return;
  if (mou.action == UsrMouPress && mou.code == 1 && dialog && !textEditor) {
    mou.SetHandled();
    // Kept for AddText, which may place a new text at this point once the menu entry is chosen.
    menuPoint = mou.Pos();
    const int hit = TextAt(mou.Pos());
    // A right press on another text drops the selection, and the next line selects the text that
    // was hit. On empty ground the current text stays selected, so the menu offers to edit or
    // remove it.
    if (textLayers.Current() && hit >= 0 && hit != textLayers.CurrentIndex()) textLayers.SetCurrent(-1);
    if (!textLayers.Current() && hit >= 0) textLayers.SetCurrent(hit);
    ContextMenu();
  }
}

void WEdit::ContextMenu() {
  // The entries command the dialog, which turns the picture and hands the
  // text commands back to the desk.
  Menu menu(dialog, dialog, IdNum(0));
  if (textLayers.Current()) {
    menu.AddAction(IdNum(WEditDlg::kEditText), WPrms());
    menu.AddAction(IdNum(WEditDlg::kRemoveText), WPrms());
  } else {
    menu.AddAction(IdNum(WEditDlg::kAddText), WPrms().SetStyle(WEditDlg::kAtPointer));
  }
  menu.AddAction(IdNum(CmdTurnRight), WPrms());
  menu.AddAction(IdNum(CmdTurnLeft), WPrms());
  menu.Exec();
}

void WEdit::AddText(bool atPointer) {
  // One editor at a time: the request is ignored while another is open.
  if (textEditor) return;
  new WEditTxtImage(this, atPointer ? menuPoint : Point(0, 0), -1);
}

void WEdit::EditText() {
  if (textEditor) return;
  new WEditTxtImage(this, Point(0, 0), textLayers.CurrentIndex());
}

void WEdit::RemoveCurrentText() { textLayers.Remove(textLayers.CurrentIndex()); }

void WEdit::DrawTextLayers(Image& picture, const PointF& offset, float scale) {
  if (textLayers.Count() == 0) return;
  Painter painter(picture);
  textLayers.DrawInto(painter, offset, scale);
}

void WEdit::CutChanged() {
  // The repainted area is 4 pixels wider on each side because the crop frame may stand 2 pixels
  // outside the picture.
  update(QRect(PictureRect()).adjusted(-4, -4, 4, 4));
  if (!dialog) return;
  dialog->RefreshPages();
  dialog->UpdatePieceCounts(-1, dialog->IsGiftPage());
}

void WEdit::TextFrameChanged(EvnTrackRect& track) {
  switch (track.code) {
    case EvnTrackRect::Resized:
    case EvnTrackRect::Moved:
      if (TxtImage* layer = textLayers.Current()) layer->PlaceAt(RectF(*textLayers.Frame()));
      break;
    case EvnTrackRect::Closing:
    case EvnTrackRect::ClosingByOwner:
      // While the editor is open its text keeps the frame.
      if (textEditor) {
        // Refuses the closing, so the frame and the selection both stay.
        track.SetStopped();
      } else {
        // The rectangle deletes itself once the event is over.
        textLayers.FrameGone();
        textLayers.SetCurrent(-1);
      }
      break;
    default:
      break;
  }
}

void WEdit::TrackChanged(EvnTrackRect& track) {
  if (track.rect && track.rect == textLayers.Frame()) {
    TextFrameChanged(track);
    return;
  }
  // Notices from other rectangles are ignored, as are those a new crop frame sends from inside its
  // constructor, when cropFrame is not yet assigned.
  if (track.rect != cropFrame || !cropFrame) return;
  if (track.code == EvnTrackRect::MoveStarting || track.code == EvnTrackRect::ResizeStarting) {
    // A press on a text goes to the text, not to the crop frame.
    if (TextAt(Point(mapFromGlobal(QCursor::pos()))) >= 0) track.SetStopped();
    return;
  }
  switch (track.code) {
    case EvnTrackRect::Resized:
    case EvnTrackRect::Moved:
      CutChanged();
      break;
    case EvnTrackRect::Closing:
    case EvnTrackRect::ClosingByOwner:
      // The rectangle deletes itself once the event is over.
      cropFrame = nullptr;
      CutChanged();
      break;
    default:
      break;
  }
}

long WEdit::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, 0)) {
      // A command that is not allowed ends here unhandled and does not reach the base class.
      event.ClearHandled();
      return 0;
    }
    if (command.cmd.Get() == CmdFocusDialog) {
      event.SetHandled();
      // The command was posted, so the dialog may have gone by the time it arrives.
      if (dialog) {
        dialog->activateWindow();
        dialog->SetFocus();
        if (WEdPage* page = dialog->PuzzlePage()) page->Activate(IdNum(IdTitle));
      }
      return 1;
    }
    return WKwDesk::Event(event);
  }
  if (kind == CmdPaint::evnKind) {
    event.SetHandled();
    auto& paint = static_cast<CmdPaint&>(event);
    Paint(*paint.painter, paint.area);
    return 1;
  }
  if (kind == EvnMou::evnKind) {
    Mouse(static_cast<EvnMou&>(event));
    if (event.IsHandled()) return 1;
    return WKwDesk::Event(event);
  }
  if (kind == EvnTrackRect::evnKind) {
    event.SetHandled();
    TrackChanged(static_cast<EvnTrackRect&>(event));
    return 1;
  }
  if (kind == EvnKey::evnKind || kind == EvnFocus::evnKind) {
    // The desk's key bindings are not for this desk.
    event.SetHandled();
    return 1;
  }
  if (EvnSetVar::Answer(event)) return 1;
  return WKwDesk::Event(event);
}

/*
 * Drives the tool window in which the player turns a picture into a puzzle or a gift. Event sends
 * commands to their handlers and control changes to ControlChanged, which re-check the input
 * quietly while the player types. A make runs Validate loudly first, because that pass also
 * settles targetPath, and only then MakePuzzle. Most answers depend on CurrentPage, since each
 * page keeps its own display scale and fields. SourceRect works in picture pixels and CutRect in
 * desk pixels, and the two must not be mixed. Closing goes through the message queue, and the
 * desk, when there is one, ends the dialog.
 */
#include "windows/creator/WEditDlg.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Angle.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "board/dialogs/WBkg.h"
#include "app/options/UserOptions.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/Shelf.h"
#include "gallery/folders/FolderOps.h"
#include "image/Image.h"
#include "image/QtImgEngine.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/WEdPage.h"

namespace {

enum : int {
  kPostQuit = 151,
  kReposted = 997,
  kRotateLeft = 13077,
  kRotateRight = 13078,
  kCountHeading = 13720,
  kAgreed = 13556,
  kErrNoFolder = 372,
};
enum : quint16 { kAskedByWindow = 0x80 };
// The scale slider holds the display scale times this number: a scale of 0.35 stands at 3500.
constexpr int kSliderUnits = 10000;
const QColor kBad(192, 0, 0);
const int kIconSide = 80;

// Without an application object every command passes.
bool Allowed(IdNum command) {
  Application* app = Application::Get();
  return !app || app->IsCommandAllowed(command, kAskedByWindow);
}

UserOptions* UserOpts() {
  KwApp* app = KwApp::Get();
  return app ? &app->User() : nullptr;
}

// The five fields of the puzzle page have consecutive ids, 12399 to 12403; the gift page's field,
// 12409, lies outside that run and is tested on its own.
bool IsPieceField(IdNum id) {
  return (id.Get() >= WEditDlg::kFirstPieceField && id.Get() <= WEditDlg::kLastPieceField) ||
         id.Is(WEditDlg::kGiftPieceField);
}

String ActiveShelfSpec() {
  KwApp* app = KwApp::Get();
  return app ? app->GetActiveShelfSpec() : String();
}

// When the seam is set it answers in place of the message box, and no modal loop runs here. Either
// way the caller gets the id of the button chosen.
int CreatorAsk(AWindow* parent, const String& text, int kind) {
  if (CreatorSeams::ask) return CreatorSeams::ask(parent, text, kind);
  MessageBox box(parent, text, kind);
  return box.Exec(false);
}

}  // namespace

// In the body the name picture means the parameter, which is already moved from and null; code
// added here that needs the image must use this->picture.
WEditDlg::WEditDlg(EditDesk* desk, std::unique_ptr<Image> picture, const String& picturePath)
    : Window(IdNum(kCaption), desk ? desk->DeskWindow() : nullptr, WPrms().SetToolWindow()),
      desk(desk),
      picture(std::move(picture)),
      picturePath(picturePath) {
  // Closing must not delete the dialog: the desk does that, or the deleteLater in Close when there
  // is no desk.
  setAttribute(Qt::WA_DeleteOnClose, false);
  SetWindowTitle(Tr(IdNum(kCaption)));
  if (!picturePath.isEmpty()) title = String(FileInfo(picturePath).CompleteBaseName());
  {
    LayoutBuilder builder(this);
    builder.BeginV();
    WPrms tabPrms;
    tabs = new TabBar(IdNum(kTabs), this, tabPrms);
    // The new pages are not stored here, yet puzzlePage and giftPage are used unchecked just
    // below, so creating a page must fill in its pointer.
    new WEdPage(IdNum(kPuzzlePage), this);
    new WEdPage(IdNum(kGiftPage), this);
    // While a page builds its controls, CurrentPage has to name that page and not whichever tab is
    // in front; DisplayScale and IsGiftPage then answer for it as well.
    explicitPage = puzzlePage;
    puzzlePage->BuildPuzzlePage();
    explicitPage = giftPage;
    giftPage->BuildGiftPage();
    // Left set, this would pin CurrentPage to the gift page whatever tab the player opens.
    explicitPage = nullptr;
  }
  // The gift page was built last; the desk shows the puzzle page's scale.
  if (desk && puzzlePage) desk->SetDisplayScale(puzzlePage->displayScale);
  RefreshPages();
  show();
  // Placed after show() so that the frame's real size is known. The dialog goes to the bottom
  // right of the available area: a 400 x 600 frame on 1920 x 1080 lands at (1520, 480).
  const Rect screen = System::Get() ? System::Get()->AvailScreenRect(0) : Rect(0, 0, 1920, 1080);
  const QSize size = frameGeometry().size();
  move(screen.x + screen.width - size.width(), screen.y + screen.height - size.height());
}

WEditDlg::~WEditDlg() {
  // The desk forgets the dialog first, so that nothing done below can lead it back to an object
  // that is half gone. The preview goes next, while the pages still exist.
  if (desk) desk->DialogGone();
  if (IsPreviewBuilt()) DropPreview();
  // The pages go first: what they hear while they go must not reach a
  // dialog that is no longer one.
  for (WEdPage* page : {puzzlePage, giftPage})
    if (page) page->Detach();
  delete tabs;
  tabs = nullptr;
  // With tabs and explicitPage null as well, CurrentPage gives null from here on and not a deleted
  // widget.
  puzzlePage = giftPage = nullptr;
}

// The address of the static is the tag, its value means nothing; being local to this method, it
// differs from the tag of every other class.
const void* WEditDlg::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

// The explicit page wins over the visible tab. The result is null without tabs or when the front
// widget is no WEdPage, so callers have to check it.
WEdPage* WEditDlg::CurrentPage() const {
  if (explicitPage) return explicitPage;
  return tabs ? dynamic_cast<WEdPage*>(tabs->currentWidget()) : nullptr;
}

bool WEditDlg::IsGiftPage() const {
  WEdPage* page = CurrentPage();
  return page && page->IsGiftPage();
}

float WEditDlg::DisplayScale() const {
  WEdPage* page = CurrentPage();
  return page ? page->displayScale : 1.0f;
}

// The frame goes to the helper as a pointer, null meaning that the player drew none; the display
// scale goes along because the frame is in desk pixels and the result in picture pixels.
Rect WEditDlg::SourceRect(bool whole) const {
  const Size size = picture ? picture->Size() : Size();
  Rect frame;
  const bool framed = desk && desk->HasCropFrame();
  if (framed) frame = desk->CropFrame();
  return creator::SourceRectFor(size, DisplayScale(), framed ? &frame : nullptr, creator::ScreenSize(), whole);
}

Rect WEditDlg::CutRect() const {
  Rect frame;
  const bool framed = desk && desk->HasCropFrame();
  if (framed) frame = desk->CropFrame();
  // The desk shows the picture at the dialog's scale; until it knows the
  // dialog (while the dialog builds its pages) it has no rectangle yet.
  Rect onDesk = desk ? desk->PictureRect() : Rect();
  if ((onDesk.width <= 0 || onDesk.height <= 0) && picture) {
    const float scale = DisplayScale();
    onDesk = Rect(0, 0, int(picture->Width() * scale), int(picture->Height() * scale));
  }
  return creator::CutRectFor(onDesk, framed ? &frame : nullptr, creator::ScreenSize());
}

// The result is the product of a full grid and can differ from the number typed. Rows and columns
// start at 1, so the count is 1 should the rule leave them untouched.
int WEditDlg::PiecesFor(const String& piecesText) const {
  int rows = 1, cols = 1;
  KwApp::RowsColsFor(CutRect(), piecesText, rows, cols);
  return rows * cols;
}

Rect WEditDlg::PuzzleImageRect() const {
  return creator::PuzzleImageRectFor(SourceRect(false), CutRect(), IsPreviewBuilt());
}

// On the gift page the index only tells that the field is active. On the puzzle page it picks the
// field: index 2 reads id 12401.
String WEditDlg::ActivePiecesText() const {
  WEdPage* page = CurrentPage();
  if (!page || activePieceField < 0) return String();
  const int id = page->IsGiftPage() ? kGiftPieceField : kFirstPieceField + activePieceField;
  return page->GetChildText(IdNum(id)).trimmed();
}

// Field and label ids run in step, so index 3 reads field 12402 and writes label 12407. On the
// puzzle page a count is shown only when it differs from the number typed: if 100 typed pieces
// come out as a grid of 96, the label reads "(96)". The gift page shows its count whenever the
// field has text.
void WEditDlg::UpdatePieceCounts(int index, bool gift) {
  if (gift) {
    if (!giftPage) return;
    const String text = giftPage->GetChildText(IdNum(kGiftPieceField)).trimmed();
    String shown;
    if (!text.isEmpty())
      shown = String(QString("(%1 %2)").arg(QString(Tr(IdNum(kCountHeading)))).arg(PiecesFor(text)));
    giftPage->SetChild(IdNum(kGiftCountLabel), Value(QVariant(QString(shown))));
    return;
  }
  if (!puzzlePage) return;
  for (int i = 0; i < 5; ++i) {
    if (index >= 0 && i != index) continue;
    const String text = puzzlePage->GetChildText(IdNum(kFirstPieceField + i)).trimmed();
    // An empty field and a count that matches both leave a single space in the label, which wipes
    // an earlier number.
    String shown(" ");
    if (!text.isEmpty()) {
      const int n = PiecesFor(text);
      if (n != int(text.ToInt(10))) shown = String(QString("(%1)").arg(n));
    }
    puzzlePage->SetChild(IdNum(kFirstCountLabel + i), Value(QVariant(QString(shown))));
  }
}

// The pages do not carry the same controls, hence the HasChild test; a control found on both gets
// the same text on both, so a change of tab shows no stale value.
void WEditDlg::SetTextOnPages(IdNum id, const String& text) {
  for (WEdPage* page : {puzzlePage, giftPage})
    if (page && page->HasChild(id)) page->SetChild(id, Value(QVariant(QString(text))));
}

void WEditDlg::SetNumberOnPages(IdNum id, double number) {
  for (WEdPage* page : {puzzlePage, giftPage})
    if (page && page->HasChild(id)) page->SetChild(id, Value(QVariant(number)));
}

void WEditDlg::RefreshPages() {
  for (WEdPage* page : {puzzlePage, giftPage})
    if (page) page->Refresh();
}

// An id of 0 means the control named last, which is how MarkCurrent works. The id is remembered
// when a mark is cleared too, so after a run of checks markedControl is the last control looked
// at, and Validate puts the focus there. Only the current page's control is coloured.
void WEditDlg::MarkControl(IdNum id, bool bad) {
  if (!id.Is(0)) markedControl = id;
  WEdPage* page = CurrentPage();
  QWidget* widget = page ? AWidget::ToQWidget(page->FindChild(markedControl)) : nullptr;
  if (!widget) return;
  QPalette palette = widget->palette();
  const QColor colour = bad ? kBad : QColor(Qt::black);
  // Widgets draw their text with different palette roles: edits with Text, labels with WindowText,
  // buttons with ButtonText. Setting all three covers each kind.
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

// Composes the icon in layers: white ground, the middle square of the picture, the shape on top, a
// grey border. A missing picture or shape file only leaves its layer out.
QIcon WEditDlg::ShapeIcon(int shapeType) const {
  Application* app = Application::Get();
  const float f = app ? app->Scaling().Factor() : 1.0f;
  const int side = int(kIconSide * f);
  if (side <= 0) return QIcon();
  QPixmap canvas(side, side);
  if (canvas.isNull()) return QIcon();
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  if (picture && picture->Width() > 0 && picture->Height() > 0) {
    const QImage shown = QtImgEngine::ConstView(*picture);
    const int piece = qMin(shown.width(), shown.height());
    // The largest centred square keeps the picture undistorted: from 300 x 200 it takes 200 x 200
    // starting at x = 50.
    const QRect middle((shown.width() - piece) / 2, (shown.height() - piece) / 2, piece, piece);
    painter.drawImage(QRect(0, 0, side, side), shown, middle);
  }
  KwApp* kw = KwApp::Get();
  const QImage icon(kw ? QString(kw->ShapeIcon(shapeType)) : QString());
  const int margin = 6;
  const int iconSide = int(side * 0.75);
  if (!icon.isNull()) painter.drawImage(QRect(margin, margin, iconSide, iconSide), icon);
  painter.setPen(QColor(80, 80, 80));
  // An outline drawn with a one pixel pen reaches one pixel past the given size, so side - 1 keeps
  // the right and bottom lines on the canvas.
  painter.drawRect(0, 0, side - 1, side - 1);
  // Painting has to end before the pixmap is copied into the icon.
  painter.end();
  return QIcon(canvas);
}

// Each branch marks the event handled up front and takes that back if it turns out not to be its
// own. What stays unhandled, a command that is not allowed included, goes to Window::Event.
long WEditDlg::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    const IdNum cmd = command.cmd;
    if (!Allowed(cmd)) {
      event.SetHandled(false);
    } else if (cmd.Is(kClose) || cmd.Is(kPostQuit)) {
      Close(event);
    } else if (cmd.Is(kHelp)) {
      AWindow::ShowHelp(String(IsGiftPage() ? "wgift" : "wedpuz"), this, false);
    } else if (cmd.Is(kBackground)) {
      ChooseBackground();
    } else if (cmd.Is(kRotateLeft) || cmd.Is(kRotateRight)) {
      Rotate(cmd.Is(kRotateRight));
    } else if (cmd.Is(kChooseShelf)) {
      ChooseShelf();
    } else if (cmd.Is(kToGift)) {
      if (tabs && giftPage) tabs->setCurrentWidget(giftPage);
    } else if (cmd.Is(kMakePuzzle) || cmd.Is(kSaveGift) || cmd.Is(kSendGift)) {
      Make(cmd);
    } else if (cmd.Is(kAddText)) {
      if (desk) desk->AddText(command.param == kAtPointer);
    } else if (cmd.Is(kEditText)) {
      if (desk) desk->EditText();
    } else if (cmd.Is(kRemoveText)) {
      if (desk) desk->RemoveCurrentText();
    } else if (cmd.Is(kGiftMessages)) {
      if (CreatorSeams::editGiftMessages) CreatorSeams::editGiftMessages(this);
    } else if (cmd.Is(kLabels)) {
      EditLabels();
    } else if (cmd.Is(kGiftTermsLink)) {
      OpenGiftTerms();
    } else if (cmd.Is(creator::kCmdRebuild)) {
      Rebuild();
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnCreated::evnKind || event.kind == CmdPaint::evnKind) {
    event.SetHandled();
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    ControlChanged(event);
  } else if (event.kind == EvnCtl::evnKind) {
    auto& input = static_cast<EvnCtl&>(event);
    // Focus in a piece field makes it active and focus in any other control clears it; the desk
    // repaints on both because its grid follows ActivePiecesText. The event is not marked handled,
    // so the base class sees it too.
    if (input.origin == EvnCtl::FocusIn) {
      if (IsPieceField(input.id)) {
        activePieceField = input.id.Is(kGiftPieceField) ? 0 : input.id.Get() - kFirstPieceField;
        lastPieceField = input.id.Get();
        if (desk) desk->RepaintDesk();
      } else if (activePieceField >= 0) {
        activePieceField = -1;
        if (desk) desk->RepaintDesk();
      }
    }
  }
  if (!event.IsHandled()) return Window::Event(event);
  return 1;
}

// Runs twice for one closing. A command that was not posted only posts kClose and returns; the
// posted one then does the work.
void WEditDlg::Close(Evn& event) {
  auto& command = static_cast<EvnCommand&>(event);
  Activate(IdNum(0));
  if (command.origin != EvnCommand::PostedOrigin) {
    // Closing from inside a handler would delete the dialog under its
    // caller: the close ends where the queue delivers it again.
    PostCommand(this, IdNum(kClose), kReposted);
    return;
  }
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->Close(false);
  // CloseDesk may end with the deletion of this dialog, so the pointer is copied first and no
  // member may be touched after the call.
  EditDesk* closing = desk;
  if (closing) closing->CloseDesk(IdNum(kClose));
  else deleteLater();
}

void WEditDlg::Rotate(bool clockwise) {
  if (!picture) return;
  // A quarter turn swaps the sides, so an 800 x 600 picture needs a 600 x 800 target. The turn is
  // drawn into a new image, and a failure leaves the old picture in place.
  auto turned = std::make_unique<Image>(ImgGeometry(Size(picture->Height(), picture->Width()), picture->Format()));
  Error status = picture->CopyToRotatingQuadrant(picture->GetRect(), *turned, Degree(clockwise ? 90.0f : 270.0f));
  if (!status.Check()) return;
  picture = std::move(turned);
  // From now on the picture differs from its file, so a make can no longer store the file's own
  // bytes.
  sourceIntact = false;
  if (greyPicture) {
    // The grey copy is made anew from the turned picture, otherwise the desk would go on showing
    // the old orientation.
    greyPicture.reset(picture->Clone());
    if (greyPicture) greyPicture->MonoByColor().MarkSeen();
  }
  RefreshPages();
  if (desk) desk->RepaintDesk();
}

void WEditDlg::ChooseBackground() {
  if (!desk) return;
  // A reference, not a copy: the chooser works on the preview puzzle's own background while a
  // preview is up, and on the desk's otherwise.
  Bkg& background = IsPreviewBuilt() ? WorkPuzzle().background : desk->DeskBackground();
  WBkg::Run(desk->DeskWindow(), background, picture.get(), false);
  desk->RepaintDesk();
}

void WEditDlg::ChooseShelf() {
  if (!CreatorSeams::chooseShelf) return;
  const String spec = CreatorSeams::chooseShelf(this);
  // An empty spec means nothing was chosen, and the active shelf stays. A chosen one becomes the
  // shelf that ValidateSteps later checks for a folder.
  if (spec.isEmpty()) return;
  const Shelf shelf(spec);
  SetTextOnPages(IdNum(kShelfTitle), shelf.GetTitle());
  if (KwApp* app = KwApp::Get()) app->SetActiveShelfSpec(shelf.GetSpec(), Shelf::KindFolder);
}

void WEditDlg::EditLabels() {
  if (!CreatorSeams::editLabels) return;
  // The editor works on a copy, so labels stay as they were unless it returns true.
  ArrayP<String> edited = labels;
  if (CreatorSeams::editLabels(this, Rect(frameGeometry()), edited)) labels = edited;
}

// Without a terms seam the answer counts as a refusal. The tick box and the stored option are
// always written together, so they cannot disagree after this call.
void WEditDlg::OpenGiftTerms() {
  const bool agreed = CreatorSeams::giftTerms && CreatorSeams::giftTerms(this);
  SetNumberOnPages(IdNum(kGiftTerms), agreed ? 1 : 0);
  if (UserOptions* options = UserOpts()) options->giftEulaAgree.SetValue(Value(QVariant(agreed ? 1.0 : 0.0)));
}

void WEditDlg::TabChanged() {
  WEdPage* page = CurrentPage();
  if (!page) return;
  // Remembered before DropPreview, because the preview belongs to the page just left and is built
  // again for the new one.
  const bool previewed = IsPreviewBuilt();
  DropPreview();
  // The crop frame lies on the desk at the scale of the page left: the new
  // page scales it from there, not from the scale it had when last shown.
  if (WEdPage* left = page == puzzlePage ? giftPage : puzzlePage) page->displayScale = left->displayScale;
  // A page without the slider falls back on its own scale, put into slider units so that the
  // division below gives it back.
  const double slider = page->GetChildDouble(IdNum(kScaleSlider), page->displayScale * kSliderUnits);
  page->SetDisplayScale(float(slider / kSliderUnits));
  if (previewed) ShowPreview();
  SetNumberOnPages(IdNum(kPreview), IsPreviewBuilt() ? 1 : 0);
  UpdatePieceCounts(-1, page->IsGiftPage());
}

// The built state decides the direction, not the tick box. The box is written from that state at
// the end, so a preview that could not be built leaves it cleared.
void WEditDlg::PreviewChanged() {
  if (IsPreviewBuilt()) {
    DropPreview();
  } else {
    ShowPreview();
    WEdPage* page = CurrentPage();
    const int field = page && page->IsGiftPage() ? int(kGiftPieceField) : lastPieceField;
    if (QWidget* widget = page ? AWidget::ToQWidget(page->FindChild(IdNum(field))) : nullptr) widget->setFocus();
  }
  SetNumberOnPages(IdNum(kPreview), IsPreviewBuilt() ? 1 : 0);
}

void WEditDlg::BlackWhiteChanged() {
  const bool on = giftPage && int(giftPage->GetChildDouble(IdNum(kBlackWhite))) != 0;
  if (on && picture) {
    greyPicture.reset(picture->Clone());
    if (greyPicture) greyPicture->MonoByColor().MarkSeen();
  } else {
    greyPicture.reset();
  }
  if (IsPreviewBuilt()) PreviewBlackWhite(on);
  if (desk) desk->RepaintDesk();
}

// The checks run quietly here, since this is called on each change: they colour the controls but
// open no message. A piece field is handled after the chain because its ids form a group.
void WEditDlg::ControlChanged(Evn& event) {
  auto& changed = static_cast<EvnCtlChanged&>(event);
  const IdNum id = changed.id;
  WEdPage* page = CurrentPage();
  if (id.Is(kTabs)) {
    TabChanged();
  } else if (id.Is(kBlackWhite)) {
    BlackWhiteChanged();
  } else if (id.Is(kTitle)) {
    Validate(true).MarkSeen();
  } else if (id.Is(kPreview)) {
    PreviewChanged();
  } else if (id.Is(kScaleSlider) && page) {
    page->SetDisplayScale(float(page->GetChildDouble(IdNum(kScaleSlider)) / kSliderUnits));
    Validate(true).MarkSeen();
  } else if (id.Is(kGiftTerms) && page) {
    const bool ticked = int(page->GetChildDouble(IdNum(kGiftTerms))) != 0;
    if (ticked) {
      // Ticking is no agreement: the terms open, and their answer sets it.
      page->SetChild(IdNum(kGiftTerms), Value(QVariant(0.0)));
      OpenGiftTerms();
    } else if (UserOptions* options = UserOpts()) {
      options->giftEulaAgree.SetValue(Value(QVariant(0.0)));
    }
  }
  if (IsPieceField(id)) {
    if (desk) desk->RepaintDesk();
    if (id.Is(kGiftPieceField))
      UpdatePieceCounts(0, true);
    else
      UpdatePieceCounts(id.Get() - kFirstPieceField, false);
    Validate(true).MarkSeen();
  }
}

// Wraps ValidateSteps so that a failure is told to the player once at most: steps that have shown
// it themselves set reported, and a cancel is never shown. A loud failure also moves the focus to
// the control marked last.
Error WEditDlg::Validate(bool quiet) {
  bool reported = false;
  Error status = ValidateSteps(quiet, reported);
  if (!status.IsOk()) {
    if (!quiet && !reported && !status.IsCancelled()) {
      status.Report(String());
      reported = true;
    }
    if (reported || quiet || status.IsCancelled()) status.MarkSeen();
    if (!quiet) {
      WEdPage* page = CurrentPage();
      if (QWidget* widget = page ? AWidget::ToQWidget(page->FindChild(markedControl)) : nullptr) widget->setFocus();
    }
  }
  // Cleared so that a later MarkCurrent does not colour a control left over from this check.
  markedControl = IdNum();
  return status;
}

// The order matters: title, then the gift's limits or the puzzle's file, then the size of the cut,
// and the terms last, so that they open only for a gift that could be made. A loud pass on the
// puzzle page also sets targetPath, which the make relies on.
Error WEditDlg::ValidateSteps(bool quiet, bool& reported) {
  WEdPage* page = CurrentPage();
  if (!page) return Error(IdNum(ErrorData::CancelledCode), String());
  const bool gift = page->IsGiftPage();
  // A title of blanks names no file: it is refused like an empty one.
  const String titleText = page->GetChildText(IdNum(kTitle)).trimmed();
  if (titleText.isEmpty()) {
    if (!quiet) {
      const String text = String(QString(Tr(IdNum(ErrEmptyTitle))).arg(QString(Tr(IdNum(kTitle)))));
      CreatorAsk(this, text, BaseMessageBox::kWarning | BaseMessageBox::kOk);
    }
    MarkControl(IdNum(kTitle), true);
    return Error(IdNum(ErrorData::CancelledCode), String());
  }
  MarkControl(IdNum(kTitle), false);
  if (gift) {
    const int pieces = int(page->GetChildText(IdNum(kGiftPieceField)).ToInt(10));
    // 100 pieces pass and 101 are refused. A text that is no number does not stop here.
    if (pieces > kGiftMaxPieces) {
      MarkControl(IdNum(kGiftPieceField), true);
      return Error(IdNum(ErrGiftPieces), String::number(kGiftMaxPieces));
    }
    MarkControl(IdNum(kGiftPieceField), false);
    const int longer = picture ? qMax(picture->Width(), picture->Height()) : 0;
    // The longer side is measured as displayed: 2000 pixels pass at a scale of 0.5 (1000) and are
    // refused at 0.6 (1200).
    const bool tooLarge = DisplayScale() * longer > kGiftMaxSide;
    for (const int id : {kScaleSlider, kSizeText, kScaleText}) MarkControl(IdNum(id), tooLarge);
    if (tooLarge) return Error(IdNum(ErrGiftTooLarge), String::number(kGiftMaxSide - 1));
  } else if (!quiet) {
    FolderOps& folders = FolderOps::Get();
    // A shelf without a folder would put the file at the top of the disk.
    if (Shelf(ActiveShelfSpec()).GetPath().isEmpty()) return Error(IdNum(kErrNoFolder), ActiveShelfSpec());
    const String existing = folders.FindPuzzleByTitle(titleText);
    if (!existing.isEmpty()) {
      if (CreatorSeams::isCatalogued && CreatorSeams::isCatalogued(existing))
        return Error(IdNum(ErrCatalogued), titleText);
      MarkControl(IdNum(kTitle), true);
      // Any answer but cancel counts as consent, and the make then writes to the path of the
      // existing puzzle.
      if (CreatorAsk(this, Tr(IdNum(AskReplace)), 290) == BaseMessageBox::kCancelId)
        return Error(IdNum(ErrorData::CancelledCode), String());
      targetPath = existing;
    } else {
      targetPath = folders.NewPuzzlePath(titleText);
    }
    if (Shelf(ActiveShelfSpec()).GetName() == Shelf::GiftShelfName) {
      Error refused(IdNum(ErrGiftShelf), String(""));
      refused.Report(String());
      reported = true;
      // Posted, not called, so the chooser opens after this check has returned to its caller. The
      // error is already shown, and reported keeps Validate from showing it again.
      PostCommand(this, IdNum(kChooseShelf));
      return refused;
    }
  }
  // Clearing the slider also makes it the control remembered, so a cut that is too small sends the
  // focus to the scale.
  MarkControl(IdNum(kScaleSlider), false);
  const Rect cut = CutRect();
  // Measured in desk pixels, so the scale counts: a 600 x 400 picture at 0.25 is cut at 150 x 100
  // and refused for its height.
  if (cut.width < kMinCutSide || cut.height < kMinCutSide) {
    Error small(IdNum(ErrTooSmall), String::number(kMinCutSide));
    if (!quiet) {
      small.Report(String());
      reported = true;
    }
    return small;
  }
  if (gift && !quiet && int(page->GetChildDouble(IdNum(kGiftTerms), 1)) == 0) {
    OpenGiftTerms();
    // OpenGiftTerms writes its answer into the box, so the box is read again. The default of 1
    // lets a page without the box pass.
    if (int(page->GetChildDouble(IdNum(kGiftTerms), 1)) == 0) return Error(IdNum(ErrorData::CancelledCode), String());
  }
  return Error();
}

// Saving a gift sets the first creator flag, sending one sets both, and a plain puzzle sets
// neither. The desk is released from the creator whether or not the make succeeded, but the dialog
// closes only after a success, so the player can correct the input.
void WEditDlg::Make(IdNum command) {
  if (!Validate(false).IsOk()) return;
  Activate(IdNum(0));
  KwFSParms parms;
  parms.Set(KwFSParms::kCreator1, command.Is(kSaveGift) || command.Is(kSendGift));
  parms.Set(KwFSParms::kCreator2, command.Is(kSendGift));
  Error made = MakePuzzle(parms);
  if (desk) desk->ClearFromCreator();
  if (!made.IsOk()) {
    if (made.IsCancelled()) made.MarkSeen();
    return;
  }
  const bool gift = parms.Has(KwFSParms::kCreator1);
  if (!gift && desk) desk->RecordNewPuzzle(targetPath);
  if (desk && desk->IsMystery() && CreatorSeams::addCreatedMystery) CreatorSeams::addCreatedMystery(picturePath);
  // Events already waiting are handled before the close is posted, so the close is not delivered
  // within this call.
  QCoreApplication::processEvents();
  PostCommand(this, IdNum(kClose));
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->Close(false);
}


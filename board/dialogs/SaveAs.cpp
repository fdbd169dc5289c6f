/*
 * Runs the dialog that gives the current game its name, player and password, and moves it to the
 * saved-game file that the name and player lead to. The constructor fills the fields from the
 * puzzle, and Event then shows the confirmation row, draws the picture or calls Save. Save reads
 * the fields back, makes its two checks and only then writes to the puzzle, so a refused save
 * changes nothing and leaves the dialog open. After that the order matters: the new values are set
 * first, the clock pause ends, and the save macro runs last with everything in place.
 */
#include "board/dialogs/SaveAs.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPen>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/options/SecoMonUpdate.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "image/Image.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Its address is the class tag that ClassTag returns; the result 43 is not used as the tag. Giving
// each marker its own number keeps the functions different, so a linker that folds identical
// functions cannot give two classes one tag.
int WSaveAsClassMarker() { return 43; }

// The warning icon with an OK button.
constexpr int kWarningBox = BaseMessageBox::kWarning | BaseMessageBox::kOk;

// A minWidth of 0 sets no minimum. The password edit gets the same wrap flag that the constructor
// sets on the confirmation, so a change to one belongs in the other too.
Edit* NewEdit(int id, Object* owner, const String& text, bool password, int minWidth = 0) {
  WPrms prms;
  prms.SetValue(Value(QVariant(QString(text))));
  if (password) prms.SetWrap();
  if (minWidth > 0) prms.SetMinWidth(minWidth);
  return new Edit(IdNum(id), owner, prms);
}

}  // namespace

WSaveAs::WSaveAs(Object* parent, const Image* picture, int* result)
    : Window(parent, dialogparts::PlainDialogPrms()), picture(picture) {
  // The caller's variable must live until the dialog has ended, as the closing command is
  // delivered through this pointer.
  SetResultPointer(result);
  dialogparts::DropContextHelp(this);
  setWindowTitle(Tr(IdNum(kTitle)));
  const Puzzle* puzzle = Puzzle::Current();
  const QFontMetrics metrics(font());
  const int sampleWidth = metrics.horizontalAdvance(QString::fromLatin1(kSampleText));
  // The same password goes into both the password edit and the hidden confirmation. A player who
  // never touches the password therefore passes the comparison in Save without seeing the second
  // edit.
  const String password = puzzle ? puzzle->password : String();
  {
    LayoutBuilder builder(this);
    builder.BeginV();
    {
      const LayoutScope outer(builder.BeginGrid());
      WPrms picturePrms;
      picturePrms.SetOwnerDraw();
      // Two pixels more each way leave room for the outline that DrawPicture puts around the
      // picture: 160 x 160 gives a label of 162 x 162.
      if (picture) picturePrms.SetFixedSize(picture->Width() + 2, picture->Height() + 2);
      new Label(IdNum(kPicture), this, picturePrms);
      const LayoutScope fields(builder.BeginGrid());
      NewEdit(kName, this, puzzle ? DefaultName(*puzzle) : String(), false, sampleWidth);
      builder.Current()->NextRow(0);
      NewEdit(kPlayer, this, puzzle ? puzzle->player : String(), false);
      builder.Current()->NextRow(0);
      NewEdit(kPassword, this, password, true);
      builder.Current()->NextRow(0);
      WPrms notePrms;
      // Note, caption and confirmation all start hidden; Event shows the three together.
      notePrms.SetHidden();
      new Label(IdNum(kPasswordNote), this, notePrms);
    }
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(5);
      WPrms captionPrms;
      captionPrms.SetHidden().SetValue(Value(QVariant(QString(Tr(IdNum(kConfirmCaption)) + String(": ")))));
      new Label(IdNum(kConfirmCaption), this, captionPrms);
      WPrms confirmPrms;
      confirmPrms.SetNoCaption().SetHidden().SetWrap().SetFixedSize(sampleWidth, 0);
      confirmPrms.SetValue(Value(QVariant(QString(password))));
      new Edit(IdNum(kConfirm), this, confirmPrms);
      builder.Current()->AddStretch(5);
    }
    builder.Current()->AddSpacing(metrics.height());
    dialogparts::AddClosingRow(builder, this, {kSave, kCancel, kHelp}, 32);
  }
}

WSaveAs::~WSaveAs() = default;

// The picture is only borrowed: the dialog keeps the pointer and reads it at each drawing, so it
// must stay alive until this returns. The dialog is gone once ShowModal is back, so its pointer
// must not be used after that call.
void WSaveAs::Open(const Image* picture, int* result) {
  KwAppDesk* desk = KwAppDesk::Get();
  auto* dialog = new WSaveAs(desk ? desk->DeskWindow() : nullptr, picture, result);
  dialog->ShowModal(WPrms().SetPlacement(1));
}

const void* WSaveAs::ClassTag() const { return reinterpret_cast<const void*>(&WSaveAsClassMarker); }

String WSaveAs::DefaultName(const Puzzle& puzzle) {
  if (!puzzle.savedTitle.isEmpty()) return puzzle.savedTitle;
  return String(puzzle.title + "-" + QString::number(puzzle.CountPieces()) + puzzle.level.ShortText());
}

long WSaveAs::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    // Marked as handled up front and taken back in the default case, so an unknown command still
    // reaches Window::Event below.
    event.SetHandled();
    switch (static_cast<EvnCommand&>(event).cmd.Get()) {
      case kCancel:
        CloseWithResult(IdNum(kCancel));
        break;
      case kHelp:
        AWindow::ShowHelp(String("wsaveas"), this, false);
        break;
      case kSave:
        Save();
        break;
      default:
        event.SetHandled(false);
        break;
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    // Once the password is touched the confirmation stays for the dialog's
    // life, also when the password is emptied again.
    if (static_cast<EvnCtlChanged&>(event).id.Is(kPassword)) {
      event.SetHandled();
      for (const int id : {kPasswordNote, kConfirm, kConfirmCaption}) ShowChild(IdNum(id), true);
    }
  } else if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    if (draw.id.Is(kPicture)) {
      event.SetHandled();
      DrawPicture(*draw.painter, draw.rect);
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

// The password is compared first, then the path is tested, and nothing is stored before both have
// passed. An empty password is allowed as long as the confirmation is empty too.
bool WSaveAs::Save() {
  const String name = GetChildText(IdNum(kName));
  const String player = GetChildText(IdNum(kPlayer));
  const String password = GetChildText(IdNum(kPassword));
  const String confirm = GetChildText(IdNum(kConfirm));
  // Letter case is ignored here, so "Rose" and "rose" match; what is stored below is the spelling
  // in the password edit.
  if (password.compare(confirm, Qt::CaseInsensitive) != 0) {
    Warn(kPasswordsDiffer);
    if (QWidget* edit = AWidget::ToQWidget(FindChild(IdNum(kConfirm)))) edit->setFocus();
    return false;
  }
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return false;
  // Name and player alone decide the path. Changing just the password therefore keeps the file,
  // and the name check below lets the game's own file through.
  const String path = puzzle->SavedGamePath(name, player);
  // A copy, since savedGameFile is overwritten below while the old path is still needed.
  const String current = puzzle->savedGameFile;
  // Letter case counts: on a file system that tells "Game" from "game" the
  // other one is another game, which must not be overwritten.
  if (QFileInfo::exists(path) && !SamePath(path, current)) {
    Warn(kNameTaken);
    return false;
  }
  // A game without a file so far does not count as moved, so it ends with kSave; one that goes
  // from one file to another ends with kSavedElsewhere.
  const bool moved = !current.isEmpty() && !SamePath(current, path);
  // Remembers the old file for its later removal. If it no longer exists, secondPath keeps the
  // value it had.
  if (moved && QFileInfo::exists(current)) puzzle->secondPath = current;
  puzzle->savedGameFile = path;
  puzzle->savedTitle = name;
  puzzle->player = player;
  puzzle->password = password;
  // Ends the pause before the save macro runs, rather than when the dialog is destroyed.
  clockPause.Release();
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(Rect(), 1));
  // Must come after the path, title, player and password are set, so that whatever it sets off
  // finds the new values.
  if (KwApp* app = KwApp::Get()) app->SaveMacro().Evaluate(Value(QVariant(1)));
  puzzle->SetSavedAs(true);
  CloseWithResult(IdNum(moved ? kSavedElsewhere : kSave));
  return true;
}

void WSaveAs::Warn(int textId) {
  KwApp* app = KwApp::Get();
  Window* gallery = app ? app->GetGallery() : nullptr;
  // The box is placed over the gallery only while that is visible; otherwise it gets no parent.
  MessageBox box(gallery && gallery->isVisible() ? gallery : nullptr, IdNum(textId), kWarningBox);
  box.Exec(false);
}

// The half-pixel shift puts a pen of width 1 exactly on whole pixels. For a label of 162 x 162 at
// 0,0 the outline runs from 0.5 to 161.5 and covers pixels 0 and 161, and the picture fills 1 to
// 160 between them.
void WSaveAs::DrawPicture(Painter& painter, const Rect& rect) {
  QPen pen(QColor(0, 0, 0));
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  painter.SetPen(pen);
  painter.SetBrush(Qt::NoBrush);
  // The outline on the label's outer pixels, the picture inside it.
  painter.DrawRect(RectF(float(rect.x) + 0.5f, float(rect.y) + 0.5f, float(rect.width) - 1.0f, float(rect.height) - 1.0f));
  if (picture) painter.DrawImage(Point(rect.x + 1, rect.y + 1), *picture);
}

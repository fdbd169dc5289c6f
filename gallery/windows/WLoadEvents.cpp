// How the load dialog answers: starting, cancelling and opening again, the
// help and web links, files handed over by a second start, the level and
// shape buttons, the picture size, black and white and hiding shapes.

#include <QtCore/QFileInfo>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/ControlInput.h"
#include "app/AppServices.h"
#include "app/KwApp.h"
#include "app/KwWwwParms.h"
#include "app/ShapeRecord.h"
#include "app/options/UserOptions.h"
#include "board/windows/MiniImage.h"
#include "gallery/windows/WLoad.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The command gate's flag for a dialog's own commands.
constexpr quint16 kDialogCommandFlag = 0x80;
enum : int { kLeftButton = 0, kRightButton = 1 };

String Hint(int id) { return Tr(IdNum(id), 'H'); }

// IdLevelLast is itself a button, while IdShapeEnd lies one past the last shape id.
bool IsLevelButton(int id) { return id >= BaseWLoad::IdLevelFirst && id <= BaseWLoad::IdLevelLast; }
bool IsShapeButton(int id) { return id >= BaseWLoad::IdShapeFirst && id < BaseWLoad::IdShapeEnd; }

bool SameExtension(const String& extension, const char* other) {
  return extension.compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A handler returns -1 to leave the verdict to the event's flags, and 0 or more to give the final
// answer itself. With -1, an event not marked handled, or marked to pass to the base, goes on to
// BaseWLoad::Event; the rest are answered with 1.
long WLoad::Event(Evn& event) {
  long answer = -1;
  if (event.kind == EvnCreated::evnKind) {
    event.SetHandled();
    ApplyDefaults();
    update();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
  } else if (event.kind == EvnCommand::evnKind) {
    answer = OnCommand(event);
  } else if (event.kind == EvnOtherProcess::evnKind) {
    auto& handed = static_cast<EvnOtherProcess&>(event);
    event.SetHandled();
    const String extension = String(QFileInfo(handed.text).suffix());
    // An add-on leaves the dialog open; a puzzle, pack or backup cancels it, by a posted command
    // so that this event is answered first. Other files are stopped here. suffix() gives what
    // follows the last dot, so a.b.KwzlPack counts as a pack.
    if (SameExtension(extension, "KwzlAddOn")) {
      handed.SetTaken();
    } else if (IsPuzzleExt(extension) || SameExtension(extension, "KwzlPack") || SameExtension(extension, "KwzlBackup")) {
      handed.SetTaken();
      PostCommand(this, IdNum(CmdCancel), 0, 0);
    } else {
      event.SetStopped();
    }
  } else if (event.kind == EvnGeneric::evnKind) {
    auto& generic = static_cast<EvnGeneric&>(event);
    if (generic.id.Is(EvnAddOnInstalled)) {
      event.SetHandled();
      generic.value |= 1;
      CloseWithResult(IdNum(CmdReopen));
    }
  } else if (event.kind == QryFmtCtl::evnKind) {
    auto& query = static_cast<QryFmtCtl&>(event);
    if (query.id.Is(IdScale)) {
      event.SetHandled();
      query.defaultValue = 100;
      query.fmtFlags |= ControlInput::ResetsOnDoubleClick;
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    answer = OnChange(event);
  } else if (event.kind == EvnCtl::evnKind) {
    answer = OnControlInput(event);
  } else if (event.kind == QryToolTip::evnKind) {
    answer = OnToolTip(event);
  } else if (EvnSetVar::Answer(event)) {
    return 1;
  }
  if (answer >= 0) return answer;
  if (event.IsNotHandled() || event.IsPassToBase()) return BaseWLoad::Event(event);
  return 1;
}

long WLoad::OnCommand(Evn& event) {
  auto& command = static_cast<EvnCommand&>(event);
  const int id = command.cmd.Get();
  Application* app = Application::Get();
  // A refused command returns 0, which Event passes straight on, so BaseWLoad does not see it
  // either. An id unknown to the switch has its handled mark taken back instead and does reach
  // BaseWLoad.
  if (app && !app->IsCommandAllowed(command.cmd, kDialogCommandFlag)) {
    event.SetHandled(false);
    return 0;
  }
  event.SetHandled();
  switch (id) {
    case CmdStart:
      Accept();
      break;
    case CmdCancel:
      CloseWithResult(IdNum(CmdCancel));
      if (Puzzle* puzzle = Puzzle::Current()) puzzle->Close(false);
      break;
    case CmdCloseRequest:
      if (Puzzle* puzzle = Puzzle::Current()) puzzle->Close(false);
      break;
    case CmdHelp:
      AWindow::ShowHelp(String("wload"), this, false);
      break;
    case CmdComplements:
      MakeWebUrl(app, String("complements.htm"), KwWwwParms());
      break;
    case CmdHiddenShape:
      CloseWithResult(IdNum(CmdReopen));
      break;
    case IdShowHidden:
      // Runs twice: the click clears the list and posts the command again with -11, and that
      // second round closes with 163.
      if (UserOptions* options = LoadOptions()) options->hiddenShapes.SetValue(Value(QVariant(QString())));
      // The link's own click is still being delivered: the dialog closes
      // on a later turn of the event loop.
      if (command.param == kShowHiddenAgain)
        CloseWithResult(IdNum(CmdReopen));
      else
        PostCommand(this, IdNum(IdShowHidden), kShowHiddenAgain, 0);
      break;
    case IdRotationIcon:
    case IdScatterIcon:
    case IdDiscsIcon: {
      const int box = id == IdRotationIcon ? IdNoRotation : id == IdScatterIcon ? IdScatterByColour : IdBlackWhite;
      SetChild(IdNum(box), Value(QVariant(GetChildDouble(IdNum(box)) == 0 ? 1 : 0)), ValueSetOpts(true));
      break;
    }
    default:
      event.SetHandled(false);
      break;
  }
  return -1;
}

// The cached shape sample and the puzzle's setting are changed before the mini image and the
// dialog are repainted, so both are drawn from the new state. Scattering by colour is disabled for
// a grey picture, but its box keeps its value.
void WLoad::ToggleBlackWhite() {
  const bool grey = GetChildDouble(IdNum(IdBlackWhite)) != 0;
  UpdateChild(IdNum(IdDiscsIcon));
  shapeSample.reset();
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->SetBlackWhite(grey, false);
  EnableChild(IdNum(IdScatterByColour), !grey);
  EnableChild(IdNum(IdScatterIcon), !grey);
  if (miniImage) miniImage->update();
  update();
}

long WLoad::OnChange(Evn& event) {
  const auto& changed = static_cast<EvnCtlChanged&>(event);
  const int id = changed.id.Get();
  event.SetHandled();
  // A level and an own piece count exclude each other, so a level button empties the count field
  // and its note.
  if (IsLevelButton(id)) {
    SetChild(IdNum(IdCustomPieces), Value(QVariant(QString())), ValueSetOpts(false));
    SetChild(IdNum(IdCountNote), Value(QVariant(QString())), ValueSetOpts(false));
    ShowLevelGrid(GetCheckedLevel());
  } else if (id == IdRememberCustom) {
    // toInt gives 0 for an empty or non-numeric text, and an unchecked box also stores 0, which
    // BuildLayout reads as nothing remembered.
    int n = GetChildText(IdNum(IdCustomPieces)).toInt();
    if (GetChildDouble(IdNum(IdRememberCustom)) == 0) n = 0;
    if (UserOptions* options = LoadOptions()) options->rememberCustomLevel.SetValue(Value(QVariant(n)));
  } else if (id == IdScatterByColour) {
    UpdateChild(IdNum(IdScatterIcon));
  } else if (id == IdBlackWhite) {
    ToggleBlackWhite();
  } else if (id == IdScale) {
    // A slider value of 150 gives the label 150% and the mini image the scale 1.5. The 'g' format
    // keeps six significant digits, which hides the rounding error of dividing and multiplying by
    // 100.
    const double f = GetChildDouble(IdNum(IdScale)) / 100.0;
    SetChild(IdNum(IdScaleLabel), Value(QVariant(QString::number(f * 100, 'g') + "%")), ValueSetOpts(false));
    if (miniImage) miniImage->SetScale(float(f));
  } else if (IsShapeButton(id)) {
    // Checking one shape unchecks the rest, as radio buttons would; HasChild skips ids for which
    // no button was made.
    if (GetChildDouble(changed.id) != 0)
      for (int other = IdShapeFirst; other < IdShapeEnd; ++other)
        if (other != id && HasChild(IdNum(other)))
          SetChild(IdNum(other), Value(QVariant(0)), ValueSetOpts(false));
    UpdateNoRotation(-1);
    // When the only checked button is unchecked, lastShape still takes that button's shape, so one
    // is known although none is checked. Unchecking while another stays checked leaves it alone.
    if (GetChildDouble(changed.id) != 0 || GetCheckedShape() < 0) lastShape = ShapeOfButton(id);
  } else {
    event.SetHandled(false);
  }
  return -1;
}

// The letter of the shape is added to one string, so hiding b after a stores ab. Without options
// or a letter nothing is stored, but the dialog is still opened again.
void WLoad::HideShape(int controlId) {
  const String letter = GetShapeText(ShapeOfButton(controlId), ShapeRecord::KindLetter);
  UserOptions* options = LoadOptions();
  if (options && !letter.isEmpty()) options->hiddenShapes.SetValue(Value(QVariant(QString(options->hiddenShapes.GetString() + letter))));
  PostCommand(this, IdNum(CmdHiddenShape), 0, 0);
}

// Every path returns 1, so Event does not pass control input on to BaseWLoad; SetStopped marks the
// two mouse gestures that the dialog uses up itself.
long WLoad::OnControlInput(Evn& event) {
  auto& input = static_cast<EvnCtl&>(event);
  const int id = input.id.Get();
  // Every control input stays with the dialog; what it does not stop, the
  // control handles as usual.
  event.SetHandled();
  if (input.origin != EvnCtl::FromMouse) return 1;
  if (input.mou.IsDoubleClick(kLeftButton) && (IsLevelButton(id) || IsShapeButton(id))) {
    PostCommand(this, IdNum(CmdStart), 0, 0);
    event.SetStopped();
    return 1;
  }
  // With one shape left there is no menu, so the last one cannot be hidden from here. Dismissing
  // the menu makes exec return null, which does not equal hide.
  if (input.mou.action == UsrMouPress && input.mou.code == kRightButton && IsShapeButton(id) && shapes.Count() > 1) {
    QMenu menu(this);
    QAction* hide = menu.addAction(QString(Tr(IdNum(TextHideShape))));
    QWidget* button = AWidget::ToQWidget(input.Widget());
    const QPoint at = button ? button->mapToGlobal(QPoint(input.point.x, input.point.y)) : QCursor::pos();
    if (menu.exec(at) == hide) HideShape(id);
    event.SetStopped();
    return 1;
  }
  return 1;
}

long WLoad::OnToolTip(Evn& event) {
  auto& query = static_cast<QryToolTip&>(event);
  const int id = query.GetId();
  // The first level button is left out: its event stays unhandled and goes to BaseWLoad, while the
  // others borrow the first one's hint.
  if (id > IdLevelFirst && id <= IdLevelLast) {
    event.SetHandled();
    query.tip = Hint(IdLevelFirst);
  } else if (id == IdDiscsIcon) {
    event.SetHandled();
    query.tip = Hint(IdBlackWhite);
  } else if (IsShapeButton(id)) {
    event.SetHandled();
    const int type = ShapeOfButton(id);
    const ShapeRecord shape = ShapeRecord::FromType(type);
    String tip = Tr(IdNum(TextShapeWord)) + " " + GetShapeText(type, ShapeRecord::KindCaption) + "\n";
    // A shape with caption id 0 has no hint of its own; the tip is then its name, a blank line and
    // the general hint.
    const String hint = shape.caption.Is(0) ? String() : Hint(shape.caption.Get());
    if (!hint.isEmpty()) tip += "\n" + hint + "\n";
    tip += "\n" + Hint(IdShapeFirst);
    query.tip = tip;
  }
  return -1;
}

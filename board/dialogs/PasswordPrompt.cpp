/*
 * Runs a modal prompt whose outcome travels through the caller's string and not through the
 * window's result code. Event compares the entry with that string on OK and changes the string on
 * Cancel; once Run returns, AskPuzzlePassword looks only at whether any text is left.
 */
#include "board/dialogs/PasswordPrompt.h"

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Error.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Translator.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/BoardWindows.h"

namespace {

int WQryPasswClassMarker() { return 44; }

}  // namespace

WQryPassw::WQryPassw(Object* parent, String* password)
    : Window(parent, dialogparts::PlainDialogPrms()), password(password) {
  dialogparts::DropContextHelp(this);
  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetRect(32, 18, 32, 18).SetSpacing(18));
  WPrms textPrms;
  textPrms.SetValue(Value(QVariant(QString(Tr(IdNum(kText))))));
  new Label(IdNum(kText), this, textPrms);
  {
    const LayoutScope row(builder.BeginH());
    WPrms entryPrms;
    entryPrms.SetWrap();
    new Edit(IdNum(kEntry), this, entryPrms);
  }
  // OK comes first in the list and so becomes the default button; 32 is a fixed spacing that takes
  // the place of the stretch.
  dialogparts::AddClosingRow(builder, this, {kOk, kCancel}, 32);
}

void WQryPassw::Run(String* password) {
  KwAppDesk* desk = KwAppDesk::Get();
  QWidget* parent = desk ? desk->DialogParent(desk->DeskWindow()) : nullptr;
  // Without a desk, or when the widget is not an Object, the cast gives null and the prompt is
  // made without a parent.
  auto* prompt = new WQryPassw(dynamic_cast<Object*>(parent), password);
  prompt->ShowModal(WPrms().SetPlacement(1));
}

const void* WQryPassw::ClassTag() const { return reinterpret_cast<const void*>(&WQryPasswClassMarker); }

long WQryPassw::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    switch (static_cast<EvnCommand&>(event).cmd.Get()) {
      case kOk:
        if (GetChildText(IdNum(kEntry)) == *password) {
          CloseWithResult(IdNum(kOk));
          KwAppDesk* desk = KwAppDesk::Get();
          if (WPuz* board = desk ? desk->MainBoard() : nullptr) board->Activate();
        } else {
          // Reported to the player as the framework reports any failure;
          // the wrong entry stays for another try.
          Error(kWrong, String()).Report(String());
          if (QWidget* entry = AWidget::ToQWidget(FindChild(IdNum(kEntry)))) entry->setFocus();
        }
        break;
      case kCancel:
        // The emptied text is what tells the caller of the cancel, since the result code passed
        // below is not read in AskPuzzlePassword.
        password->clear();
        CloseWithResult(IdNum(kCancel));
        break;
      default:
        event.SetHandled(false);
        break;
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

bool AskPuzzlePassword(String& password) {
  // Has to be settled before the prompt runs: afterwards an empty text means a cancel, so a puzzle
  // without a password would be refused.
  if (password.IsEmpty()) return true;
  WQryPassw::Run(&password);
  return password.NotEmpty();
}

#include <QtCore/QPointer>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"

namespace {
// Text ids and the kind of the warning that names an empty field.
enum : int { kFillInText = 256, kWarningWithOk = BaseMessageBox::kWarning | BaseMessageBox::kOk };
}  // namespace

bool AWindow::CheckRequiredChild(IdNum id, bool quiet, bool noFocus) {
  if (!GetChildText(id).isEmpty()) return false;
  if (quiet) return true;
  const String message(Tr(IdNum(kFillInText)).arg(Tr(id), 0, QLatin1Char(' ')));
  // The window may go while the box waits, and its Qt children with it; so
  // the box lives on the heap and is deleted only when it is still there.
  Object* self = this;
  DeleteGuard guard(self);
  QPointer<MessageBox> box(new MessageBox(this, message, kWarningWithOk));
  box->Exec(false);
  delete box.data();
  if (!guard.IsAlive(self)) return true;
  // Posted, so that the field is focused once the box has gone.
  if (!noFocus) PostEvn(new CmdSetCtlFocus(id), this);
  return true;
}

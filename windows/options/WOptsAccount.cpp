/*
 * Keeps the player's cloud accounts in rows of an address, a current box, an assign button and a
 * state text. FillRows copies the list into the controls, SaveRows copies the controls back and
 * saves, and Refresh decides which controls of a row show. The ids in a column count up from a
 * base, so handlers get the row by subtraction. Assigning and removing an address run their
 * requests inside WaitingReaction and then bring list and rows up to date.
 */
#include "windows/options/WOptsAccount.h"

#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDesktopServices>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QMenu>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/TextUtil.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/ChildIterator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/CloudAccount.h"
#include "app/KwApp.h"
#include "net/KwCloud.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsProgram.h"

namespace {

enum : int { kClose = 131, kBoxLink = 258, kMarkedUpBox = 24, kRightButton = 1 };
enum : quint16 { kAskedByWindow = 0x80 };
const char* const kSupportMail = TM_SUPPORT_MAIL;
const char* const kSalesMail = TM_SALES_MAIL;

bool InRange(int id, int base) { return id >= base && id < base + WOptsAccount::kRows; }

void OpenWithDesktop(const String& link) { QDesktopServices::openUrl(QUrl(link)); }

// The state label's text: the marks without the current one, joined by commas.
String StateText(const CloudAccount& account) {
  String text = account.FlagsText();
  // One dash stays behind so that the neighbours remain apart: -a-curr-b- becomes -a-b- and in the
  // end a,b. A current mark alone leaves an empty text.
  text.replace(QStringLiteral("-curr-"), QStringLiteral("-"), Qt::CaseInsensitive);
  while (text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char('-'))) text.chop(1);
  text.replace(QLatin1Char('-'), QLatin1Char(','));
  return text;
}

}  // namespace

void (*WOptsAccount::openLink)(const String& link) = OpenWithDesktop;

// A given list is used as it stands; without one the page borrows the program's list and loads it.
// With neither, list stays null, which the methods using it test for.
WOptsAccount::WOptsAccount(WOptions* owner, CloudAccountList* given)
    : WOptsPage(IdNum(WOptions::kPageAccount), owner), list(given) {
  KwApp* app = KwApp::Get();
  if (!list && app) {
    list = &app->Accounts();
    app->LoadAccounts();
  }
  if (owner && owner->bodyFont) setFont(*owner->bodyFont);
  Application* shell = Application::Get();
  const float factor = shell ? shell->Scaling().Factor() : 1.0f;
  const QFont body = owner && owner->bodyFont ? *owner->bodyFont : font();
  // Column widths are measured from sample text, so they follow the fonts; the four extra letters
  // give the button some margin.
  const int editWidth = QFontMetrics(body).horizontalAdvance(QStringLiteral("a label as a sample large large "));
  const int buttonWidth = QFontMetrics(font()).horizontalAdvance(Tr(IdNum(kAssign)) + "aabb");
  QFont bold = font();
  bold.setBold(true);

  LayoutBuilder builder(this);
  builder.BeginV();
  {
    WPrms heading;
    heading.SetNoCaption();
    new Label(IdNum(kHeading), this, heading);
  }
  builder.Current()->AddSpacing(int(6 * factor));
  {
    // Four columns, filled in the order of creation: four labels for the heading, then four
    // controls per row. Adding or dropping one shifts all that follow.
    const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(4)));
    WPrms caption;
    caption.SetFont(&bold).SetNoCaption();
    new Label(Tr(IdNum(kAddress)), this, caption);
    new Label(Tr(IdNum(kCurrentCaption)), this, caption);
    WPrms spacer;
    spacer.SetNoCaption().SetFixedSize(buttonWidth, 0);
    new Label(String(), this, spacer);
    WPrms empty;
    empty.SetNoCaption();
    new Label(String(), this, empty);
    for (int i = 0; i < kRows; ++i) {
      WPrms address;
      address.SetNoCaption().SetFixedSize(editWidth, 0);
      new Edit(IdNum(kAddress + i), this, address);
      WPrms current;
      current.AlignHCenter();
      auto* box = new CheckBox(IdNum(kCurrent + i), this, current);
      box->setText(QString());
      WPrms assign;
      assign.SetFixedSize(buttonWidth, 0).SetCaption(Tr(IdNum(kAssign)));
      new Button(IdNum(kAssign + i), this, assign);
      WPrms state;
      state.SetNoCaption().SetTextColor(Color(0, 128, 128)).SetValue(Value(QVariant(QString())));
      if (shell && shell->SmallFont()) state.SetFont(shell->SmallFont());
      new Label(IdNum(kState + i), this, state);
    }
  }
  builder.Current()->AddStretch(1);
  {
    WPrms optOut;
    optOut.SetOptions(app ? &app->User() : nullptr);
    new CheckBox(IdNum(kWebOptOut), this, optOut);
  }
  builder.End();
  FillRows();
  // Comes last, because kDisable only reaches controls that already exist.
  if (app && app->User().kwcloudOptout.GetBool()) SendCommand(this, IdNum(kDisable), 1);
}

String WOptsAccount::RowText(int row) { return String(GetChildText(IdNum(kAddress + row)).trimmed()); }

void WOptsAccount::FillRows() {
  if (!list) return;
  // Silent, so that filling does not come back through OnControlChanged and save half-filled rows.
  const ValueSetOpts silent(false);
  for (int i = 0; i < list->Count() && i < kRows; ++i) {
    const CloudAccount& account = list->At(i);
    SetChild(IdNum(kAddress + i), Value(QVariant(QString(account.Name()))), silent);
    SetChild(IdNum(kCurrent + i), Value(account.IsCurrent() ? 1 : 0), silent);
    SetChild(IdNum(kState + i), Value(QVariant(QString(StateText(account)))), silent);
  }
  Refresh();
}

// Shows one row more than the list holds, as far as kRows allows, for a new address: with 2
// accounts rows 0 to 2 are visible. An account that is OK shows its state and no button; another
// with a name shows both. The extra row gets its button in OnControlChanged, once something is
// typed.
void WOptsAccount::Refresh() {
  const int count = list ? list->Count() : 0;
  for (int i = 0; i < kRows; ++i) {
    const bool visible = i <= count;
    ShowChild(IdNum(kAddress + i), visible);
    ShowChild(IdNum(kCurrent + i), visible);
    const bool has = i < count;
    if (has && list->At(i).IsOk()) {
      ShowChild(IdNum(kAssign + i), false);
      ShowChild(IdNum(kState + i), true);
      continue;
    }
    const bool button = has && !list->At(i).Name().isEmpty();
    ShowChild(IdNum(kAssign + i), button);
    if (button) Activate(IdNum(kAssign + i));
    ShowChild(IdNum(kState + i), visible);
  }
}

// Row numbers and list positions are the same. With 2 accounts, rows 0 and 1 are overwritten, and
// text in row 2 is first added as the third account, so At(i) is valid. The first empty row past
// the list ends the loop.
void WOptsAccount::SaveRows() {
  if (!list) return;
  for (int i = 0; i < kRows; ++i) {
    const String text = GetChildText(IdNum(kAddress + i));
    if (i >= list->Count()) {
      if (text.isEmpty()) break;
      list->Add(CloudAccount(text, String()));
    }
    CloudAccount& account = list->At(i);
    const bool ok = account.IsOk();
    // An address cleared by the player is kept, empty, in its place.
    account = CloudAccount(text, String());
    account.SetOk(ok);
    account.SetCurrent(int(GetChildDouble(IdNum(kCurrent + i))) != 0);
  }
  list->Save();
}

// Both callers run this inside WaitingReaction. The refresh is sent before the list is loaded, and
// the rows are filled last, from the loaded list.
void WOptsAccount::Reload() {
  if (KwCloud* client = KwCloud::Get()) client->SendRefresh(String(), false);
  if (KwApp* app = KwApp::Get()) app->LoadAccounts();
  FillRows();
}

String WOptsAccount::SupportLink(const String& userId) {
  QUrl link;
  link.setScheme(QStringLiteral("mailto"));
  link.setPath(QString::fromUtf8(kSupportMail));
  // Percent-encoding keeps a character in the user id from being read as part of the link's
  // syntax: a&b becomes a%26b.
  link.setQuery(QStringLiteral("Subject=") + QString::fromUtf8(QUrl::toPercentEncoding(
                    QStringLiteral("Assign new email address to account ") + userId)));
  return String(link.toString(QUrl::FullyEncoded));
}

void WOptsAccount::ShowFailure(int result) {
  KwCloud* client = KwCloud::Get();
  // Kept in a member because Event opens it when the link in the box is used, so it has to be set
  // before the box runs.
  supportLink = SupportLink(client ? client->UserId() : String());
  String text = Tr(IdNum(result == kResultTaken ? kFailedTaken : kFailed)) + "<br>" + Tr(IdNum(kFailedContact));
  const String sales = String(QString::fromUtf8(kSalesMail).toHtmlEscaped());
  text.replace(QStringLiteral("$MAILTO"), "<a href='" + supportLink.toHtmlEscaped() + "'>" + sales + "</a>");
  MUBox box(this, IdNum(kFailureBox), WPrms(), WPrms());
  box.BuildLayout("<html>" + text + "</html>", kMarkedUpBox, String());
  if (System* system = System::Get()) box.setMinimumWidth(int(0.33 * system->ScreenRect(0).width));
  box.Exec(true);
}

void WOptsAccount::Assign(int row) {
  KwCloud* client = KwCloud::Get();
  if (!client) return;
  const String address = RowText(row);
  if (!IsEmailAddress(address)) {
    MessageBox box(owner, IdNum(kNotAnAddress), BaseMessageBox::kOk | BaseMessageBox::kCritical);
    box.Exec(false);
  }
  KwCloudParms parms;
  int result = 0;
  // The lambda writes to locals by reference, so it must finish before this method returns. A true
  // result ends the method without touching the page again.
  if (WaitingReaction([&parms, &result, &address] { result = parms.AssignAddress(String(), address); })) return;
  if (parms.Failed()) return;
  if (result == kResultAssigned || result == kResultAlready) {
    // Saved first, because a newly typed address has no list entry until SaveRows adds it; only
    // then can the row be marked OK, which needs the second save.
    SaveRows();
    if (list && row < list->Count()) {
      list->At(row).SetOk(true);
      list->Save();
    }
    Refresh();
  } else {
    ShowFailure(result);
  }
  // The client is fetched again, since it may have changed during the wait. With a session the
  // rows are reloaded after a refusal as well as after a success.
  if (KwCloud* now = KwCloud::Get(); now && now->HasSession()) {
    if (WaitingReaction([this] { Reload(); })) return;
  }
}

void WOptsAccount::RemoveAlias(int row) {
  const String address = RowText(row);
  KwCloudParms parms;
  String reply;
  if (WaitingReaction([&parms, &reply, &address] { reply = parms.SetAlias(String(), address, true); })) return;
  MessageBox box(this, "Result " + reply, BaseMessageBox::kOk);
  box.Exec(false);
  show();
  if (list && row < list->Count()) {
    list->At(row).ClearOk();
    list->Save();
  }
  WaitingReaction([this] { Reload(); });
}

void WOptsAccount::RowMenu(int row) {
  QMenu menu(this);
  QAction* remove = menu.addAction(QStringLiteral("RemoveSynomy"));
  remove->setData(row);
  if (menu.exec(QCursor::pos()) == remove) SendCommand(this, IdNum(kRemoveAlias), row);
}

bool WOptsAccount::OnCommand(EvnCommand& command) {
  const int id = command.cmd.Get();
  if (id == kClose) return true;
  if (id == kDisable) {
    // A parameter of 0 enables the controls again. The opt-out box is passed over, or the player
    // could not undo the choice here.
    for (ChildIterator it(this, false, ChildIterator::ControlsOnly); it.Next();) {
      AWidget* control = it.Control();
      QWidget* widget = control && !control->Id().Is(kWebOptOut) ? AWidget::ToQWidget(control) : nullptr;
      if (widget) widget->setEnabled(command.param == 0);
    }
    return true;
  }
  if (id == kRemoveAlias) {
    RemoveAlias(int(command.param));
    return true;
  }
  if (InRange(id, kAssign)) {
    Assign(id - kAssign);
    return true;
  }
  return false;
}

bool WOptsAccount::OnControlChanged(EvnCtlChanged& changed) {
  const int id = changed.id.Get();
  if (InRange(id, kAddress)) {
    ShowChild(IdNum(kAssign + id - kAddress), !GetChildText(changed.id).isEmpty());
    return true;
  }
  if (InRange(id, kCurrent)) {
    // At most one account is the current one.
    for (int i = 0; i < kRows; ++i)
      if (kCurrent + i != id) SetChild(IdNum(kCurrent + i), Value(0), ValueSetOpts(false));
    // The other boxes were cleared silently, so the clearing does not lead back here. The save
    // also stores the addresses typed so far.
    SaveRows();
    return true;
  }
  if (id == kWebOptOut) return WOptsProgram::OnWebOptOut(*this, int(GetChildDouble(changed.id)) != 0);
  return false;
}

// Takes two events ahead of the base: the link in the failure box, and a right press on an assign
// button under the developer marker, which opens RowMenu. A left press goes on to the base as
// usual.
long WOptsAccount::Event(Evn& event) {
  if (event.kind == EvnInMUBox::evnKind && static_cast<EvnInMUBox&>(event).cmd == kBoxLink) {
    event.SetHandled();
    if (openLink && !supportLink.isEmpty()) openLink(supportLink);
    return 1;
  }
  if (event.kind == EvnCtl::evnKind) {
    auto& input = static_cast<EvnCtl&>(event);
    const int id = input.id.Get();
    const bool developer = KwApp::developerMarker && KwApp::developerMarker();
    if (InRange(id, kAssign) && developer && input.origin == EvnCtl::FromMouse && input.mou.action == UsrMouPress &&
        input.mou.code == kRightButton) {
      event.SetHandled();
      RowMenu(id - kAssign);
      return 1;
    }
  }
  return WOptsPage::Event(event);
}

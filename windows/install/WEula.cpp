/*
 * Puts the program's agreement and the shipped notices before the player, each in a window whose
 * constructor builds it, runs it modal and returns once Event has closed it. The agreement window
 * hands back the id of the pressed button through the result pointer set in its constructor. An
 * agreement outside gift mode is also written to the shared settings by a StartRecord, which
 * compares the stored number with the current one the next time it is asked. The notices window
 * joins its texts into one piece of HTML and passes clicked web links on to be opened.
 */
#include "windows/install/WEula.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"
#include "app/KwWwwParms.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/LanguageChooser.h"
#include "windows/install/AgreementText.h"
#include "windows/install/WBaseInstall.h"
#include "windows/install/WSplash.h"

namespace {

// Without an application the factor is 1, so the sizes below are then plain pixels; at a factor of
// 1.5 the width of 540 becomes 810.
float HiResFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

QSettings* SharedSettings() {
  Application* app = Application::Get();
  return app ? app->CommonSettings() : nullptr;
}

// The escaping must come first: done later it would also turn the tags added here into visible
// text. The last character of an address may not be punctuation, so a full stop or comma that ends
// the sentence stays outside the link.
QString NoticeHtml(const QString& text) {
  static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"')]+[^\\s<>\"').,;:]"));
  QString html = text.toHtmlEscaped();
  html.replace(address, QStringLiteral("<a href=\"\\0\">\\0</a>"));
  html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return html;
}

}  // namespace

// --- StartRecord ---

StartRecord::StartRecord() : StartRecord(SharedSettings()) {}

// Both values are taken once, here; the agreement number is turned into text because
// NeedsAgreement compares it with the text read from the settings.
StartRecord::StartRecord(QSettings* settings)
    : settings(settings),
      versionValue(WWelcome::ProgramVersionText()),
      agreementValue(String::FromInt(AgreementNumber())) {}

// Equality decides, not order: with 8 as the current number, a stored 7 and a stored 9 both make
// the agreement due.
bool StartRecord::NeedsAgreement() const {
  if (force || !settings) return true;
  return ReadSettingText(*settings, agreementKey) != agreementValue;
}

// Leaves force as it is, so a forced record still asks for the agreement after saving.
void StartRecord::SaveAgreed() const {
  if (!settings) return;
  SetSettingValue(*settings, agreementKey, QString(agreementValue));
  SyncSettings(*settings);
}

void StartRecord::SaveProgramVersion() const {
  if (!settings) return;
  SetSettingValue(*settings, versionKey, QString(versionValue));
  SyncSettings(*settings);
}

// The name must match exactly. The result is empty without an application too, so a caller has to
// test it before loading a language.
String LanguageCodeOfName(const String& name) {
  Application* app = Application::Get();
  if (!app) return String();
  const ArrayR<LanguageEntry>& languages = app->translatorParms.offered;
  for (int i = 0; i < languages.Count(); ++i)
    if (languages.At(i).displayName == name) return languages.At(i).code;
  return String();
}

// --- WEula ---

void WEula::Install() {
  // Gift is a kind of the hook only: it becomes the gift flag with the Shown kind, while other
  // kinds pass through unchanged. The version argument is filled in for the call and not read
  // afterwards.
  KwAppDesk::Hooks().noticeText = [](int kind) {
    int version = 0;
    if (kind == AgreementKinds::Gift) return AgreementText(version, true, AgreementKinds::Shown);
    return AgreementText(version, false, kind);
  };
}

// Everything is built before ShowModal, the last call, because the window has gone when that
// returns. The answer is written through a pointer, so the caller's variable must live until then.
WEula::WEula(Object* parent, int& answer, bool gift)
    : Window(parent, WPrms().SetDialog()), gift(gift) {
  SetResultPointer(&answer);
  int version = 0;
  const String text = AgreementText(version, gift, AgreementKinds::Shown);
  const float f = HiResFactor();
  setGeometry(0, 0, int(540 * f), int(420 * f));
  // A gift window carries the heading's text as its title, which is why the heading label below is
  // left out for it.
  setWindowTitle(QString(Tr(IdNum(gift ? kHeading : kTitle))));
  {
    // The braces end the layout scopes and the builder before the window is shown.
    LayoutBuilder builder(this);
    const int margin = int(12 * f);
    const LayoutScope outer(builder.BeginV(WPrms().SetMargins(float(margin))));
    if (!gift) {
      WPrms heading;
      new Label(IdNum(kHeading), this, heading);
    }
    WPrms intro;
    intro.SetWrap();
    new Label(IdNum(gift ? kGiftIntro : kIntro), this, intro);
    WPrms rule;
    new Label(IdNum(kRule), this, rule);
    {
      const LayoutScope inner(builder.BeginV(WPrms().SetMargins(16 * f)));
      WPrms box;
      box.SetNoCaption().SetReadOnly();
      auto* edit = new TextEdit(IdNum(kTextBox), this, box);
      // Set as plain text, so characters that look like mark-up appear as they are written.
      edit->setPlainText(QString(text));
    }
    WPrms secondRule;
    new Label(IdNum(kRule), this, secondRule);
    {
      const LayoutScope row(builder.BeginH());
      if (!gift) AddLanguageChooser(this);
      builder.Current()->AddStretch(10);
      CtlDefs buttons;
      buttons.Add(IdNum(kAgree), WPrms().SetButtonRole(0));
      buttons.Add(IdNum(kDisagree), WPrms().SetButtonRole(1));
      AWindow::AddButtonRow(this, buttons, WPrms());
    }
  }
  // A scoped object: it has to be declared before ShowModal so that it covers the whole modal run.
  Incrementer open(&OpenBoxCount(), true, 1);
  ShowModal(WPrms().SetPlacement(1));
}

const void* WEula::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

// Returns 0 for a command the window does not allow now and 1 for one dealt with here. What is
// left unhandled, or marked for the base, goes on to Window::Event at the end.
long WEula::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (!WindowCommandAllowed(command)) return 0;
    if (command.cmd.Is(kAgree)) {
      // The gift member is read after the close, so this relies on CloseWithResult leaving the
      // object alive until the handler returns.
      CloseWithResult(IdNum(kAgree));
      if (!gift) StartRecord().SaveAgreed();
      return 1;
    }
    if (command.cmd.Is(kDisagree)) {
      CloseWithResult(IdNum(kDisagree));
      return 1;
    }
    if (command.cmd.Is(kCloseRequest)) {
      // Closed another way: the caller's answer stays as it set it, which
      // is no agreement.
      SetResultPointer(nullptr);
      // The pointer was cleared just above, so this 0 does not reach the caller's answer.
      CloseWithResult(IdNum(0));
      return 1;
    }
    event.SetHandled(false);
  } else if (event.kind == EvnCtlChanged::evnKind) {
    auto& changed = static_cast<EvnCtlChanged&>(event);
    if (changed.id.Is(kLanguage)) {
      event.SetHandled();
      // The chooser shows display names, so the text is mapped back to a code; a name without a
      // match changes neither the language nor the settings.
      const String code = LanguageCodeOfName(GetChildText(IdNum(kLanguage)));
      Application* app = Application::Get();
      if (!code.isEmpty() && app) {
        // A failed load reports itself when its error goes; the window
        // closes on the change notice all the same.
        SetLanguage(*app, code, false);
        if (Settings* user = app->UserSettings()) {
          SetSettingValue(*user, String("Lang"), QString(code));
          SyncSettings(*user);
        }
      }
    }
  } else if (event.kind == EvnChangeGlobal::evnKind) {
    event.SetHandled();
    // Nothing is saved on this path: the result is neither agreement nor refusal.
    CloseWithResult(IdNum(kShowAgain));
    return 1;
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

// --- WAdditionalLicenses ---

String WAdditionalLicenses::NoticesHtml() {
  // The notices of the board's own list, with the program's agreement
  // reduced to the notices of the software it ships.
  QStringList texts;
  AddNoticeTexts(KwApp::Get(), texts);
  int version = 0;
  const QString notices = QString(AgreementText(version, false, AgreementKinds::Notices));
  // The first text is replaced by position, so an empty list needs its own case.
  if (texts.isEmpty())
    texts << notices;
  else
    texts[0] = notices;
  // Each text is plain: a puzzle's credits come from its file, so no text
  // brings mark-up of its own; its line breaks and web addresses become
  // the label's.
  for (QString& text : texts) text = NoticeHtml(text);
  QString html = QStringLiteral("<div %1>") + texts.join(QStringLiteral("</div><hr><div %1>")) + QStringLiteral("</div>");
  html.replace(QLatin1String("%1"), QLatin1String("style='margin: 2em;'"));
  return String(html);
}

WAdditionalLicenses::WAdditionalLicenses(Object* parent) : Window(parent, WPrms().SetTopLevel().SetDialog()) {
  {
    LayoutBuilder builder(this);
    const LayoutScope outer(builder.BeginV());
    WPrms prms;
    prms.SetValue(Value(QVariant(QString(NoticesHtml())))).SetLinkEvents().SetWrap().SetNoCaption();
    // Measured in the window's own font, so the width follows the font: a pair 20 pixels wide
    // gives at least 500.
    prms.SetMinWidth(25 * QFontMetrics(font()).horizontalAdvance(QStringLiteral("Mj")));
    prms.AlignHCenter();
    auto* label = new Label(IdNum(kNotices), this, prms);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(10);
      WPrms close;
      new Button(IdNum(kClose), this, close);
    }
  }
  Incrementer open(&OpenBoxCount(), true, 1);
  ShowModal(WPrms().SetPlacement(1));
}

const void* WAdditionalLicenses::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

long WAdditionalLicenses::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (!WindowCommandAllowed(command)) return 0;
    // A clicked link arrives as a command with the label's id and the address as its text. An
    // address that does not begin with http is taken as handled but not opened.
    if (command.cmd.Is(kNotices)) {
      const String address = command.text;
      if (address.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        KwWwwParms parms(-99);
        // Adds the flag to those the constructor set instead of replacing them.
        parms.SetFlags(quint16(parms.flags | WwwParms::Complete));
        MakeWebUrl(Application::Get(), address, parms);
      }
      return 1;
    }
    if (command.cmd.Is(kClose) || command.cmd.Is(kCancel) || command.cmd.Is(kCloseRequest)) {
      CloseWithResult(IdNum(kClose));
      return 1;
    }
    event.SetHandled(false);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

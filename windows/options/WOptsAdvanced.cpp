#include "windows/options/WOptsAdvanced.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "windows/options/OptionsDialogs.h"
#include "windows/options/WOptions.h"

namespace {

enum : int {
  kClose = 131,
  kOpenOptions = 13009,
  // The global change that has every window follow a new scale.
  kScaleChanged = 87,
};

// The bound switches, two to a row.
const int kSwitches[] = {13006, 13005, 12538, 12539, 12529, 12530, 12620};

String DataFolder() {
  KwApp* app = KwApp::Get();
  return app ? app->Global().dirData.GetString() : String();
}

}  // namespace

WOptsAdvanced::WOptsAdvanced(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageAdvanced), owner) {
  if (owner && owner->bodyFont) setFont(*owner->bodyFont);
  KwApp* app = KwApp::Get();
  UserOptions* user = app ? &app->User() : nullptr;
  const String data = DataFolder();

  LayoutBuilder builder(this);
  builder.BeginV();
  {
    const LayoutScope row(builder.BeginH());
    WPrms label;
    label.SetKeepCaption().SetBold().SetStretch(10).SetValue(Value(QVariant(QString(data))));
    new Label(IdNum(kDataFolder), this, label);
    WPrms reset;
    if (data.isEmpty()) reset.SetHidden();
    new Button(IdNum(kDefaultData), this, reset);
    WPrms choose;
    new Button(IdNum(kChooseData), this, choose);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms field;
    field.SetBold().SetStretch(10);
    new Edit(IdNum(kSecondShelves), this, field);
    SetFillingValues(true);
    SetChild(IdNum(kSecondShelves), Value(QVariant(QString(user ? user->secondaryDirShelves.GetString() : String()))),
             ValueSetOpts(false));
    ColourSecondShelves();
    SetFillingValues(false);
    WPrms choose;
    new Button(IdNum(kChooseShelves), this, choose);
  }
  {
    const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(2)));
    WPrms bound;
    bound.SetOptions(user);
    for (const int id : kSwitches) new CheckBox(IdNum(id), this, bound);
    builder.Current()->NextRow(0);
    {
      const LayoutScope scales(builder.BeginH());
      const int width = QFontMetrics(font()).horizontalAdvance(QStringLiteral("10000000"));
      const auto scaleField = [this, width](int id, Option* option) {
        WPrms prms;
        prms.SetFixedSize(width, 0).AlignRight().SetValue(Value(QVariant(QString(option ? option->GetString() : String()))));
        new Edit(IdNum(id), this, prms);
      };
      scaleField(kScale, user ? &user->scaleHiRes : nullptr);
      scaleField(kFontScale, user ? &user->scaleHiResFont : nullptr);
      builder.Current()->AddStretch(10);
    }
    builder.Current()->NextRow(0);
    new CheckBox(IdNum(kTabletOff), this, bound);
    new CheckBox(IdNum(kTablet), this, bound);
    builder.Current()->NextRow(0);
    new CheckBox(IdNum(12619), this, bound);
  }
  builder.Current()->AddStretch(10);
  builder.End();
  // One of the tablet pair at a time: each is offered only while the other is off.
  ShowChild(IdNum(kTabletOff), !(user && user->modeTablet.GetBool()));
  ShowChild(IdNum(kTablet), !(user && user->disableModeTablet.GetBool()));
}

String WOptsAdvanced::ChooseFolder(int captionId, const String& start) {
  if (owner) owner->HideForDialog(true);
  const OptionsDialogs& dialogs = OptionsDialogs::Current();
  const String chosen = dialogs.chooseFolder ? dialogs.chooseFolder(owner, Tr(IdNum(captionId)), start) : String();
  if (owner) owner->HideForDialog(false);
  return chosen;
}

bool WOptsAdvanced::OnCommand(EvnCommand& command) {
  KwApp* app = KwApp::Get();
  switch (command.cmd.Get()) {
    case kChooseData: {
      const String chosen = ChooseFolder(kChooseData, DataFolder());
      if (chosen.isEmpty() || !app) return true;
      app->SetDataFolder(chosen);
      SetChild(IdNum(kDataFolder), Value(QVariant(QString(chosen))), ValueSetOpts(false));
      ShowChild(IdNum(kDefaultData), true);
      return true;
    }
    case kDefaultData:
      if (app) app->SetDataFolder(String());
      SetChild(IdNum(kDataFolder), Value(QVariant(QString())), ValueSetOpts(false));
      ShowChild(IdNum(kDefaultData), false);
      return true;
    case kChooseShelves: {
      if (!app) return true;
      Option& second = app->User().secondaryDirShelves;
      const String chosen = ChooseFolder(kChooseShelves, second.GetString());
      if (chosen.isEmpty()) return true;
      second.SetValue(Value(QVariant(QString(chosen))));
      second.Save(true);
      SetFillingValues(true);
      SetChild(IdNum(kSecondShelves), Value(QVariant(QString(chosen))), ValueSetOpts(false));
      SetFillingValues(false);
      ReloadCatalogue();
      return true;
    }
    default:
      return false;
  }
}

void WOptsAdvanced::ColourSecondShelves() {
  QWidget* field = AWidget::ToQWidget(FindChild(IdNum(kSecondShelves)));
  if (!field) return;
  const bool exists = QFileInfo::exists(GetChildText(IdNum(kSecondShelves)));
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, exists ? QColor(0, 0, 0) : QColor(192, 0, 0));
  field->setPalette(palette);
}

void WOptsAdvanced::ReloadCatalogue() {
  if (KwApp* app = KwApp::Get()) app->SetDataFolder(DataFolder());
}

bool WOptsAdvanced::OnControlChanged(EvnCtlChanged& changed) {
  const bool on = int(GetChildDouble(changed.id)) != 0;
  switch (changed.id.Get()) {
    case kSecondShelves:
      ColourSecondShelves();
      if (!IsFillingValues()) ReloadCatalogue();
      return true;
    case kTablet:
      ShowChild(IdNum(kTabletOff), !on);
      break;
    case kTabletOff:
      ShowChild(IdNum(kTablet), !on);
      break;
    default:
      break;
  }
  return false;
}

bool WOptsAdvanced::OnControlInput(EvnCtl& input) {
  if (input.origin != EvnCtl::FocusOut || !(input.id.Is(kScale) || input.id.Is(kFontScale))) return false;
  ChangeScale(input.id.Get());
  return true;
}

void WOptsAdvanced::ChangeScale(int id) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  Option& option = id == kScale ? app->User().scaleHiRes : app->User().scaleHiResFont;
  String text = GetChildText(IdNum(id));
  if (text == option.GetString()) return;
  const double factor = text.ToInt() / 100.0;
  const int largest = app->Scaling().MaxFactor();
  if (factor > largest) {
    text = String::FromInt(qint64(largest) * 100);
    SetChild(IdNum(id), Value(QVariant(QString(text))), ValueSetOpts(false));
  }
  // A text that is no number is kept as typed: it reads as no setting.
  option.SetValue(Value(QVariant(QString(text))));
  app->Scaling().ClearFactor();
  app->RebuildFonts();
  if (owner) PostCommand(owner, IdNum(kClose));
  PostEvnToAll(new EvnChangeGlobal(IdNum(kScaleChanged)), Ticks(0), 0, owner);
  KwAppDesk* desk = KwAppDesk::Get();
  if (Object* board = desk ? desk->MainBoard() : nullptr)
    PostCommand(board, IdNum(kOpenOptions), WOptions::kPageAdvanced, kReopenMs);
}

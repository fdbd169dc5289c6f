/*
 * Builds the sound settings page and turns its control events into changes of the application's
 * sound slots. The constructor lays out the controls and starts the timer; after that Event passes
 * clicks to OnGridCommand, changed values to OnChange, resizing to RefreshSlot and timer ticks to
 * Tick. A table control carries its row and column in its id, and the row plus kFirstSlot is the
 * slot number used with SoundSlots. The page keeps no copy of the slots, so labels are rebuilt
 * from KwApp after a change, and methods that need KwApp return early without it.
 */
#include "windows/options/WOptsSounds.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QSlider>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/SoundSlots.h"
#include "board/desk/KwAppDesk.h"
#include "windows/options/OptionsDialogs.h"
#include "windows/options/WOptions.h"

namespace {

// The same text id gives a column's heading without this group and the column's hint with it.
enum : int { kHintGroup = 'H' };

// The test sounds take turns over the whole run.
int testSoundCount = 0;

// The lower bound needs its own test because division truncates toward zero: 12782 gives row 0 and
// column -1, both below the limits. Ids between the rows fail on the column, as 12787 does with
// column 4.
bool InGrid(int id) {
  const int row = WOptsSounds::RowOf(id);
  const int column = WOptsSounds::ColumnOf(id);
  return id >= WOptsSounds::kGridBase && row < WOptsSounds::kGridRows && column < WOptsSounds::kGridColumns;
}

// The desk's hook, when set, replaces the real keyboard state.
bool ControlHeld() {
  const int bits = KwAppDesk::keyModifiers ? KwAppDesk::keyModifiers() : KeyboardModifiers();
  return (bits & Qt::ControlModifier) != 0;
}

bool SoftSet() {
  KwApp* app = KwApp::Get();
  return app && app->User().softSounds.GetBool();
}

}  // namespace

WOptsSounds::WOptsSounds(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageSounds), owner) {
  if (owner && owner->bodyFont) setFont(*owner->bodyFont);
  KwApp* app = KwApp::Get();
  UserOptions* user = app ? &app->User() : nullptr;
  Application* shell = Application::Get();
  const float factor = shell ? shell->Scaling().Factor() : 1.0f;
  buttonFont = MakeFont(String("Arial"), FontSize().Points(11), 75, false);
  QFont headerFont = buttonFont;

  LayoutBuilder builder(this);
  builder.BeginV();
  builder.Current()->AddStretch(6);
  {
    const LayoutScope row(builder.BeginH());
    WPrms caption;
    new Label(IdNum(kSetCaption), this, caption);
    WPrms soft;
    new CheckBox(IdNum(kSoftSet), this, soft);
    WPrms normal;
    new CheckBox(IdNum(kNormalSet), this, normal);
    builder.Current()->AddStretch(10);
  }
  builder.Current()->AddStretch(2);
  {
    const LayoutScope row(builder.BeginH());
    WPrms volume;
    volume.SetOptions(user).SetRange(0, 100);
    auto* slider = new Slider(IdNum(kVolume), this, volume);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(25);
    WPrms test;
    new CheckBox(IdNum(kTestSounds), this, test);
    WPrms mute;
    mute.SetOptions(user);
    new CheckBox(IdNum(kMute), this, mute);
  }
  builder.Current()->AddStretch(2);
  {
    WPrms caption;
    new Label(IdNum(kTableCaption), this, caption);
  }
  {
    const int spacing = shell && shell->Ui() ? int(shell->Ui()->Scaled(0.075f)) : 0;
    GridLayout* grid = builder.BeginGrid(WPrms().SetGridColumns(kGridColumns).SetSpacing(spacing));
    const LayoutScope table(grid);
    grid->setColumnStretch(kColumnFile, 2);
    for (int column = 0; column < kGridColumns; ++column) {
      // Headings take their text from the ids of row 0, 12783 to 12786, which the controls of that
      // row also carry.
      WPrms header;
      header.SetFont(&headerFont).SetTextColor(Color(22, 145, 123)).SetNoCaption();
      new Label(Tr(IdNum(GridId(column, 0))), this, header);
    }
    const int tool = int(26 * factor);
    SoundSlots* sounds = app ? &app->Sounds() : nullptr;
    for (int row = 0; row < kGridRows; ++row) {
      // Row 0 shows slot 2 and row 6 shows slot 8.
      const int slot = row + kFirstSlot;
      WPrms name;
      name.SetNoCaption().SetValue(Value(QVariant(QString(Tr(IdNum(SlotTextId(slot))) + ": "))));
      new Label(IdNum(GridId(kColumnName, row)), this, name);
      WPrms file;
      file.SetFont(&buttonFont).SetTextColor(Color(86, 86, 86));
      // Added in row order, since RefreshSlot finds a button at index slot - kFirstSlot.
      buttons.Add(new Button(IdNum(GridId(kColumnFile, row)), this, file));
      WPrms play;
      play.SetIconOnly().SetNoCaption().SetFixedSize(tool, tool);
      new ToolButton(IdNum(GridId(kColumnPlay, row)), this, play);
      WPrms off;
      // Muted is indexed by the slot itself, not by the row, and may be too short; a slot past its
      // end counts as not silenced.
      const bool silenced = sounds && slot < sounds->Muted.Count() && sounds->Muted.At(slot) != 0;
      off.SetValue(Value(QVariant(silenced ? 1 : 0))).AlignHCenter();
      auto* box = new CheckBox(IdNum(GridId(kColumnOff, row)), this, off);
      box->setText(QString());
    }
  }
  builder.Current()->AddStretch(10);
  builder.End();
  // The timer runs whether or not the test box is ticked; Tick decides each time if a sound is
  // due.
  timerId = startTimer(kTickMs, Qt::CoarseTimer);
  RefreshSoundSet();
}

String WOptsSounds::SoundsFolder() { return String(QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds")); }

// Measures and elides against the button's present width, so it has to run again after each resize
// as well as after a change of file or set.
void WOptsSounds::RefreshSlot(int slot) {
  KwApp* app = KwApp::Get();
  if (!app || slot < kFirstSlot || slot > kLastSlot) return;
  SoundSlots& sounds = app->Sounds();
  const String path = sounds.FilePath(slot, false);
  const QFileInfo info(path);
  // Only the last suffix is dropped: "bell.low.wav" shows as "bell.low".
  String name(info.completeBaseName());
  String folder(info.absolutePath());
  const String below = SoundsFolder();
  if (folder.startsWith(below, Qt::CaseInsensitive)) folder = String(folder.mid(below.size()));
  String folderText = " (" + folder + ")";
  AWidget* button = FindChild(IdNum(GridId(kColumnFile, slot - kFirstSlot)));
  QWidget* widget = AWidget::ToQWidget(button);
  if (!widget) return;
  const int w = widget->width();
  const QFontMetrics metrics(widget->font());
  // The folder gets at most half the width and the name gets the rest. At width 200, a folder text
  // of 60 leaves 140 for the name, while one of 150 is cut to 100 and leaves 100.
  const int m = qMin(metrics.horizontalAdvance(folderText), w / 2);
  int t = qMin(metrics.horizontalAdvance(name), w / 2);
  if (t < w - m) t = w - m;
  name = AWidget::ElideMiddle(button, name, t);
  folderText = AWidget::ElideMiddle(button, folderText, m);
  String text = name + folderText;
  if (!info.exists()) text = String();
  // Comes last because it overrides both results above: a slot without a file of its own shows its
  // name and the built-in set, whether or not the path exists.
  if (sounds.CustomPath(slot).isEmpty())
    text = Tr(IdNum(SlotTextId(slot))) + "  (" + Tr(IdNum(SoftSet() ? kSoftSet : kNormalSet)) + ")";
  if (slot - kFirstSlot < buttons.Count()) buttons.At(slot - kFirstSlot)->setText(text);
}

void WOptsSounds::RefreshSoundSet() {
  KwApp* app = KwApp::Get();
  if (!app) return;
  // One slot with its own file is enough to leave both boxes as they are.
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
    if (!app->Sounds().CustomPath(slot).isEmpty()) return;
  const ValueSetOpts silent(false);
  SetChild(IdNum(kSoftSet), Value(SoftSet() ? 1 : 0), silent);
  SetChild(IdNum(kNormalSet), Value(SoftSet() ? 0 : 1), silent);
}

void WOptsSounds::ChooseFile(int slot) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  SoundSlots& sounds = app->Sounds();
  if (owner) owner->HideForDialog(true);
  const OptionsDialogs& dialogs = OptionsDialogs::Current();
  const String chosen = dialogs.chooseFile ? dialogs.chooseFile(owner, Tr(IdNum(GridId(kColumnFile, 0))),
                                                                 sounds.FilePath(slot, false), String("*.wav"))
                                           : String();
  // Comes before the test for an empty choice, so the options window returns after a cancelled
  // dialog too. A missing dialog hook counts as cancelled.
  if (owner) owner->HideForDialog(false);
  if (chosen.isEmpty()) return;
  // A file that cannot play is reported there, and the slot keeps what it had.
  if (sounds.ChangeFile(slot, chosen, this)) RefreshSlot(slot);
  RefreshSoundSet();
}

void WOptsSounds::OnGridCommand(EvnCommand& command) {
  const int id = command.cmd.Get();
  if (!InGrid(id)) return;
  const int slot = RowOf(id) + kFirstSlot;
  switch (ColumnOf(id)) {
    case kColumnFile:
      // Control with a click skips the dialog and hands ChangeFile an empty path.
      if (ControlHeld()) {
        if (KwApp* app = KwApp::Get()) app->Sounds().ChangeFile(slot, String(), this);
        RefreshSlot(slot);
      } else {
        ChooseFile(slot);
      }
      break;
    case kColumnPlay:
      // Also while muted and for a silenced slot: the player asked to hear it.
      SoundSlots::RequestPlay(slot);
      break;
    // The silence boxes take effect through OnChange, not through their command.
    default:
      break;
  }
}

void WOptsSounds::OnChange(EvnCtlChanged& changed) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  const int id = changed.id.Get();
  const int value = int(GetChildDouble(changed.id));
  if (InGrid(id) && ColumnOf(id) == kColumnOff) {
    ArrayR<int>& off = app->Sounds().Muted;
    const int slot = RowOf(id) + kFirstSlot;
    if (slot < off.Count()) off.At(slot) = value != 0 ? 1 : 0;
    ++app->Sounds().Changes;
    return;
  }
  if (id == kNormalSet || id == kSoftSet) {
    // Only a tick selects a set; the box being cleared must not start the switch below.
    if (value == 0) return;
    // Stored before the loop, because RefreshSlot reads softSounds for the label. Choosing either
    // set also drops the player's own file from every slot of the table.
    app->User().softSounds.SetValue(Value(id == kSoftSet ? 1 : 0));
    SetChild(IdNum(id == kSoftSet ? kNormalSet : kSoftSet), Value(0), ValueSetOpts(false));
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
      app->Sounds().SetCustomFile(slot, String());
      RefreshSlot(slot);
    }
    return;
  }
  StoreIntoOption(changed);
  if (id == kVolume) SoundSlots::RequestPlay(SoundSlots::CommandRefresh);
}

// Without an owner the page id is 0, which matches neither page, so nothing plays.
void WOptsSounds::Tick() {
  KwApp* app = KwApp::Get();
  const IdNum page = owner ? owner->CurrentPageId() : IdNum(0);
  if (!app || int(GetChildDouble(IdNum(kTestSounds))) == 0) return;
  if (!page.Is(WOptions::kPageProgram) && !page.Is(WOptions::kPageSounds)) return;
  // The counter advances only when a sound is played, so the two slots keep alternating across
  // pauses and reopened pages.
  app->PlaySound(testSoundCount++ % 2 == 0 ? SoundSlots::SlotPick : SoundSlots::SlotPick + 1);
}

long WOptsSounds::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    event.SetHandled();
    // Commands from outside the table end here as well: they are marked handled, and OnGridCommand
    // ignores them.
    OnGridCommand(static_cast<EvnCommand&>(event));
    return 1;
  }
  if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    OnChange(static_cast<EvnCtlChanged&>(event));
    return 1;
  }
  if (event.kind == EvnSize::evnKind) {
    event.SetHandled();
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) RefreshSlot(slot);
    return 1;
  }
  if (event.kind == QryFmtCtl::evnKind) {
    auto& query = static_cast<QryFmtCtl&>(event);
    event.SetHandled();
    if (InGrid(query.id.Get()) && ColumnOf(query.id.Get()) == kColumnPlay) query.icon = String("next");
    return 1;
  }
  if (event.kind == QryToolTip::evnKind && InGrid(static_cast<QryToolTip&>(event).GetId())) {
    // Every control of a column shows the hint of the column's heading;
    // the controls above the table keep their own hints.
    auto& query = static_cast<QryToolTip&>(event);
    event.SetHandled();
    query.tip = Tr(IdNum(kGridBase + ColumnOf(query.GetId())), kHintGroup);
    return 1;
  }
  // Ticks of other timers fall through to the base page.
  if (event.kind == EvnTimer::evnKind && static_cast<EvnTimer&>(event).timerId == timerId) {
    event.SetHandled();
    Tick();
    return 1;
  }
  return WOptsPage::Event(event);
}

#include "windows/options/WOptsGallery.h"

#include <QtGui/QFontMetrics>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "windows/options/WOptions.h"

namespace {

// The gallery's view numbers by button.
struct ViewButton {
  int id;
  int view;
};
const ViewButton kFirstRow[] = {{WOptsGallery::kViewFolders, 1}, {WOptsGallery::kViewPacks2, 6},
                                {WOptsGallery::kViewPacks, 5}};
const ViewButton kSecondRow[] = {{WOptsGallery::kViewLabels, 2}, {WOptsGallery::kViewSpecial, 10}};

// The sort word's key bits by button; bit 15 is a flag of its own.
struct SortButton {
  int id;
  int bit;
};
const SortButton kSortButtons[] = {
    {WOptsGallery::kSortTitle, 1}, {WOptsGallery::kSortUpdated, 2}, {WOptsGallery::kSortCreated, 4}};

// The thumbnail mode word's bits.
enum : int { kFramedBit = 1, kNamesBit = 2 };

WPrms Checked(bool on) {
  WPrms prms;
  prms.SetValue(Value(QVariant(on ? 1 : 0)));
  return prms;
}

}  // namespace

WOptsGallery::WOptsGallery(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageGallery), owner) {
  if (owner) setFont(owner->font());
  KwApp* app = KwApp::Get();
  UserOptions* user = app ? &app->User() : nullptr;
  const int view = app ? app->GetViewInGallery() : 1;
  const int sort = user ? user->sortOwnedPacks.GetInt() : 0;
  // A word that is no number, as the default "?0", reads as 0.
  const int thumbs = user ? user->wDirThumbsMode.GetString().ToInt() : 0;
  Application* shell = Application::Get();
  const int margin = shell && shell->Ui() ? int(shell->Ui()->Scaled(0.1f)) : 0;

  LayoutBuilder builder(this);
  builder.BeginV();
  {
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(kViewGroup))).SetWrap();
    const LayoutScope views(builder.BeginV(group));
    const auto addRow = [this, &builder, view](const ViewButton* begin, const ViewButton* end) {
      const LayoutScope line(builder.BeginH());
      for (const ViewButton* button = begin; button != end; ++button) {
        WPrms prms = Checked(button->view == view);
        new RadioButton(IdNum(button->id), this, prms);
      }
    };
    addRow(std::begin(kFirstRow), std::end(kFirstRow));
    addRow(std::begin(kSecondRow), std::end(kSecondRow));
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(kSortGroup))).SetWrap();
    const LayoutScope sorts(builder.BeginH(group));
    for (const SortButton& button : kSortButtons) {
      WPrms prms = Checked((sort & button.bit) != 0);
      new RadioButton(IdNum(button.id), this, prms);
    }
  }
  {
    const LayoutScope boxes(builder.BeginV(WPrms().SetMargins(float(margin))));
    WPrms bound;
    bound.SetOptions(user);
    new CheckBox(IdNum(kStartOnShelves), this, bound);
    WPrms mystery = Checked(user && user->downloadPacksMystery.GetInt() != 0);
    new CheckBox(IdNum(kPacksMystery), this, mystery);
    WPrms confirm = Checked(user && user->confirmAddingLabels.GetInt() != 0);
    new CheckBox(IdNum(kConfirmLabels), this, confirm);
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().AlignBottom()));
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(kThumbsGroup)));
    // No button group: the two radio buttons exclude each other as
    // siblings in the frame, and the check box stays apart.
    const LayoutScope modes(builder.BeginH(group));
    WPrms plain = Checked((thumbs & kFramedBit) == 0);
    new RadioButton(IdNum(kThumbsPlain), this, plain);
    WPrms framed = Checked((thumbs & kFramedBit) != 0);
    new RadioButton(IdNum(kThumbsFramed), this, framed);
    WPrms names = Checked((thumbs & kNamesBit) != 0);
    new CheckBox(IdNum(kThumbsNames), this, names);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms caption;
    new Label(Tr(IdNum(kThumbScale)) + ":", this, caption);
    builder.Current()->AddSpacing(6);
    WPrms scale;
    scale.SetOptions(user).SetRange(66, 100).SetNoCaption();
    scale.SetFixedSize(QFontMetrics(font()).horizontalAdvance(QString(15, QLatin1Char('a'))), 0);
    new Slider(IdNum(kThumbScale), this, scale);
    builder.Current()->AddStretch(10);
  }
  WPrms folders;
  new Button(IdNum(kPuzzleFolders), this, folders);
  builder.Current()->AddStretch(1);
}

void WOptsGallery::Refresh() {
  KwApp* app = KwApp::Get();
  const bool optedOut = app && app->User().kwcloudOptout.GetBool();
  EnableChild(IdNum(kViewPacks2), !optedOut);
  EnableChild(IdNum(kViewPacks), !optedOut);
}

void WOptsGallery::ToGallery(EvnCommand& command) {
  KwApp* app = KwApp::Get();
  Window* gallery = app ? app->GetGallery() : nullptr;
  if (!gallery) return;
  EvnCommand forwarded(command.cmd, command.param, command.origin);
  forwarded.text = command.text;
  SendEvn(forwarded, gallery);
}

void WOptsGallery::RepaintThumbnails() {
  KwApp* app = KwApp::Get();
  Window* gallery = app ? app->GetGallery() : nullptr;
  if (AWidget* list = gallery ? gallery->FindChild(IdNum(kGalleryThumbnails)) : nullptr) list->UpdateRect(RectF());
}

long WOptsGallery::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    // The options window goes before the gallery opens the folders window.
    if (command.cmd.Is(kPuzzleFolders) && owner) owner->CloseWithResult(IdNum(0));
    ToGallery(command);
    return 1;
  }
  if (event.kind == EvnCtlChanged::evnKind) {
    auto& changed = static_cast<EvnCtlChanged&>(event);
    event.SetHandled();
    AWidget* control = changed.control ? changed.control->AsWidget() : FindChild(changed.id);
    const int value = control ? int(control->GetDouble()) : 0;
    if (changed.id.Is(kThumbScale)) RepaintThumbnails();
    if (control && control->Prms() && control->Prms()->options) {
      event.SetHandled(false);
    } else if (control && (value != 0 || control->Kind() == AWidget::KindCheckBox)) {
      // A radio button that went off sends nothing; a check box both ways.
      SendCommand(this, changed.id, value);
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return WOptsPage::Event(event);
  return 1;
}

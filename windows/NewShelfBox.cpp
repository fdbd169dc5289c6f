/*
 * Runs the box that names a new shelf, then makes the shelf from what the box holds. The
 * constructor builds the box with this object as its receiver, so the creation event comes back to
 * Event, which adds the name field and the folder choices. Button events pass through Event to the
 * owner, which is expected to call CreateShelfFromDialog while the box is still open, because that
 * function reads the controls by their ids.
 */
#include "windows/NewShelfBox.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "gallery/PuzzleFolders.h"

const char* const NewShelfBox::Forbidden = "\\/:*?\"<>|.";

namespace {

QWidget* Widget(AWindow* window) { return window ? AWidget::ToQWidget(window) : nullptr; }

// Shown at once, and so seen.
void Refuse(Error refusal) {
  refusal.Report(String());
  refusal.MarkSeen();
}

}  // namespace

NewShelfBox::NewShelfBox(Object* owner, AWindow* parent)
    : owner(owner), box(new MUBox(Widget(parent), IdNum(IdBox), WPrms(), WPrms())) {
  box->setFont(QApplication::font());
  // Set before BuildLayout, so that events sent during the build reach Event and the extra
  // controls get made.
  box->receiver = this;
  box->helpTopic = "newshelf";
  box->BuildLayout(String(), BaseMessageBox::kOk | BaseMessageBox::kCancel | BaseMessageBox::kHelp, String());
  if (QLayout* layout = box->layout()) {
    layout->setSpacing(16);
    layout->setContentsMargins(20, 20, 20, 20);
  }
  // Only the caption changes: the button keeps kOkId, by which an owner recognises OK.
  if (auto* ok = qobject_cast<QPushButton*>(AWidget::ToQWidget(box->FindChild(IdNum(BaseMessageBox::kOkId)))))
    ok->setText(Tr(IdNum(TextCreate)));
}

NewShelfBox::~NewShelfBox() { delete box; }

int NewShelfBox::Exec() { return box->Exec(true); }

void NewShelfBox::AddControls(Evn& event) {
  auto& creating = static_cast<EvnWhileCreatingWindow&>(event);
  // The controls belong to stage 0 alone; making them at another stage too would double them.
  if (creating.stage != 0) return;
  LayoutBuilder& builder = *creating.builder;
  builder.BeginH();
  WPrms namePrms;
  // The field shows about sixteen characters, though kMaxName lets longer names be typed.
  namePrms.SetFlag5().SetWidthForText(box->font(), 6, String(QStringLiteral("Mj").repeated(8)));
  auto* name = new Edit(IdNum(IdName), box, namePrms);
  name->SetMaxLength(kMaxName);
  builder.Current()->AddStretch(10);
  builder.End();
  builder.BeginH();
  // The choice appears only where the two folders really differ.
  if (FileInfo(GetDirProgramShelves()).Differs(FileInfo(GetDirPuzzles()))) {
    WPrms programPrms;
    programPrms.SetCaption(Tr(IdNum(IdProgramShelves)));
    new CheckBox(IdNum(IdProgramShelves), box, programPrms);
  }
  if (HasSecondaryDirShelves()) {
    WPrms secondPrms;
    secondPrms.SetCaption(Tr(IdNum(IdSecondaryShelves)));
    new CheckBox(IdNum(IdSecondaryShelves), box, secondPrms);
  }
  builder.End();
}

long NewShelfBox::Event(Evn& event) {
  if (event.kind == EvnWhileCreatingWindow::evnKind) {
    AddControls(event);
    return 1;
  }
  if (event.kind == EvnInMUBox::evnKind && owner) return SendEvn(event, owner);
  return 0;
}

void NewShelfDialog(Object* owner, AWindow* parent) {
  NewShelfBox dialog(owner, parent);
  dialog.Exec();
}

String CreateShelfFromDialog(MUBox& dialog, std::vector<Shelf>& shelves, DirLocations* locations) {
  const String name(dialog.GetChildText(IdNum(NewShelfBox::IdName)).trimmed());
  // The dot is among these characters, so "Trip 1.5" is refused.
  for (const char* c = NewShelfBox::Forbidden; *c; ++c) {
    if (!name.contains(QLatin1Char(*c))) continue;
    Refuse(Error(IdNum(NewShelfBox::ErrForbidden), String(NewShelfBox::Forbidden)));
    return String();
  }
  const bool inData = int(dialog.GetChildDouble(IdNum(NewShelfBox::IdProgramShelves))) != 0;
  const bool inSecondary = int(dialog.GetChildDouble(IdNum(NewShelfBox::IdSecondaryShelves))) != 0;
  if (ShelfFolderExists(name, inData, inSecondary)) {
    Refuse(Error(IdNum(NewShelfBox::ErrExists), String()));
    return String();
  }
  // Left unseen, a failure is shown when its last copy goes.
  Error made = CreateShelf(locations, name, inData, inSecondary);
  if (!made.IsOk()) return String();
  // The mark tells the list where the folder lies; with both boxes ticked the program data mark
  // wins. The caller gets the name without it.
  String text = name;
  if (inData)
    text += QLatin1Char(Shelf::MarkProgramData);
  else if (inSecondary)
    text += QLatin1Char(Shelf::MarkSecondary);
  const Shelf shelf(text);
  // A shelf already in the list is not entered twice.
  if (IndexOfShelf(shelves, shelf) < 0) {
    auto at = shelves.begin();
    // Expects a sorted list. With Animals, Cities and the gift shelf, Birds stops at Cities and
    // goes in before it; Zoo stops at the gift shelf, which therefore stays behind it.
    while (at != shelves.end() && at->GetName() != Shelf::GiftShelfName &&
           at->GetName().compare(text, Qt::CaseInsensitive) <= 0)
      ++at;
    shelves.insert(at, shelf);
  }
  return name;
}

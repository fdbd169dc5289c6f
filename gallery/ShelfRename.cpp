// The box that gives a shelf a new title; its folder keeps its name.

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/Evn.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "gallery/Shelf.h"
#include "gallery/itemdb/InfoD.h"

namespace {

// The numbers serve as text ids and control ids alike: IdRename names the box, its edit field and
// the caption of the OK button, and IdFolderName is also an answer RenameShelf expects from the
// box.
enum : int {
  IdRename = 13654,
  TextFolderName = 13407,
  IdFolderName = 13019,
  TextRootName = 13690,
  TextExists = 13689,
  kMaxTitle = 18,
};

// Adds the rows to the box and keeps it open while the title is empty.
class RenameRows : public Object {
 public:
  RenameRows(MUBox& box, const Shelf& shelf) : box(box), shelf(shelf) {}

  // Returns 1 for the two kinds of event it takes and 0 for the rest. Creation arrives in stages,
  // and the rows go in at stage 0 alone, so that they are not added again at a later one.
  long Event(Evn& event) override {
    if (event.kind == EvnWhileCreatingWindow::evnKind) {
      if (static_cast<EvnWhileCreatingWindow&>(event).stage == 0) AddRows(*static_cast<EvnWhileCreatingWindow&>(event).builder);
      return 1;
    }
    if (event.kind != EvnInMUBox::evnKind) return 0;
    auto& in = static_cast<EvnInMUBox&>(event);
    // Only OK is held back for a blank field. The folder-name button passes, because its title
    // comes from the shelf and not from the field.
    if (in.cmd == BaseMessageBox::kOkId && box.GetChildText(IdNum(IdRename)).trimmed().isEmpty()) in.SetStopped();
    return 1;
  }

 private:
  void AddRows(LayoutBuilder& builder) {
    // A shelf without a title of its own shows no folder-name row.
    if (shelf.GetName() != shelf.GetTitle()) {
      builder.BeginH(WPrms().SetSpacing(10));
      WPrms labelPrms;
      labelPrms.SetCaption(Tr(IdNum(TextFolderName)) + ":");
      new Label(IdNum(TextFolderName), &box, labelPrms);
      WPrms buttonPrms;
      buttonPrms.SetCaption(shelf.GetName());
      new Button(IdNum(IdFolderName), &box, buttonPrms);
      builder.End();
    }
    builder.BeginH();
    WPrms editPrms;
    auto* edit = new Edit(IdNum(IdRename), &box, editPrms);
    edit->SetMaxLength(kMaxTitle);
    builder.End();
  }

  MUBox& box;
  const Shelf& shelf;
};

void Tell(AWindow* parent, int textId) {
  MessageBox message(parent, IdNum(textId), 16);
  message.Exec(false);
}

}  // namespace

// While this is null a refusal is shown in a message box; once set, the function gets the text id
// instead and no box opens.
void (*renameShelfRefusal)(int textId) = nullptr;

// True means the new title was written; cancelling or a refused title gives false. Both refusals
// are decided before the first write, so a false result leaves the shelf as it was.
bool RenameShelf(Shelf& shelf, AWindow* parent) {
  MUBox box(parent ? AWidget::ToQWidget(parent) : nullptr, IdNum(IdRename), WPrms(), WPrms());
  box.setFont(parent ? AWidget::ToQWidget(parent)->font() : QApplication::font());
  box.setObjectName(QStringLiteral("renameshelf"));
  box.helpTopic = "renameshelf";
  RenameRows rows(box, shelf);
  // The receiver is set before BuildLayout because the rows are added in answer to the window's
  // creation event.
  box.receiver = &rows;
  box.BuildLayout(String(), BaseMessageBox::kOk | BaseMessageBox::kCancel | BaseMessageBox::kHelp, String());
  if (QLayout* layout = box.layout()) {
    layout->setSpacing(16);
    layout->setContentsMargins(20, 20, 20, 20);
  }
  if (auto* ok = qobject_cast<QPushButton*>(AWidget::ToQWidget(box.FindChild(IdNum(BaseMessageBox::kOkId)))))
    ok->setText(Tr(IdNum(IdRename)));
  const int answer = box.Exec(true);
  if (answer != BaseMessageBox::kOkId && answer != IdFolderName) return false;
  const String name = shelf.GetName();
  const String title = answer == IdFolderName ? name : String(box.GetChildText(IdNum(IdRename)).trimmed());
  auto refuse = [parent](int textId) {
    if (renameShelfRefusal)
      renameShelfRefusal(textId);
    else
      Tell(parent, textId);
    return false;
  };
  // The root shelf's name is refused to other shelves, but the shelf that bears it may take it
  // back.
  if (title == Shelf::RootShelfName && name != Shelf::RootShelfName) return refuse(TextRootName);
  // A title equal to the shelf's own name skips this test, which its own folder would otherwise
  // fail.
  if (title != name && ShelfFolderExists(title, shelf.InProgramData(), shelf.InSecondary())) return refuse(TextExists);
  // A title equal to the folder name is stored empty, meaning no title of its own: a shelf "Cats"
  // titled "Cats" gets "", titled "Kittens" it gets "Kittens". File and memory must get the same
  // value.
  WriteShelfKey(shelf, String("title"), title == name ? String() : title);
  shelf.SetTitle(title == name ? String() : title);
  if (InfoD::Get() && InfoD::Get()->MainDatabase()) {
    // The title already stands in the shelf's key, so a failed save to the catalogue does not turn
    // the result to false.
    Error saved = shelf.SaveToDb();
    saved.MarkSeen();
  }
  return true;
}

// The context menu of the gallery's puzzles and what the window does with
// them itself: their labels, the file shown in the file browser, the
// rename of a puzzle of the player's own making and the mystery marks.
// Deleting and restoring a pack puzzle are the model's.

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/options/UserOptions.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/WLabels.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"
#include "windows/creator/PuzzleFileWriter.h"

namespace {

enum : int {
  ImItemMenu = 13373,
  ImLabels = 13374,
  ImLabelsCaption = 13375,
  ImPuzzleWord = 12429,
  ImShowInFolder = 13377,
  ImRename = 13379,
  ImHasSavedGames = 13380,
  ImDelete = 13381,
  ImRestore = 13382,
  ImMystery = 13385,
  ImNotMystery = 13386,
  ImPackCaption = 12430,
  ImPackEntry = 13538,
  ImNameEdit = 13653,
  ImNameTaken = 13665,
  ImOk = 130,
  ImCancel = 131,
  // The gallery's mark of an item the catalogue holds as deleted.
  ImDeletedMark = 0x100,
};

// Pack puzzles are told by the prefix of their path, and the menu offers them no folder entry,
// rename or mystery marks.
bool ImInPack(const PuzHeader& header) { return header.GetFilePath().startsWith(QLatin1String(":pk:")); }

bool ImMarkedDeleted(const PuzHeader& header) { return (header.options & ImDeletedMark) != 0; }

// The rename box's controls: the name's edit in the first of two rows.
class RenameBoxMaker : public Object {
 public:
  RenameBoxMaker(WDir* gallery, const String& title) : gallery(gallery), title(title) {}
  // The controls are added at stage 0 only, though every creation stage is answered with 1. The
  // box's answers are passed on to the gallery, whose RenameAnswer checks the name.
  long Event(Evn& event) override {
    if (event.kind == EvnWhileCreatingWindow::evnKind) {
      auto& creating = static_cast<EvnWhileCreatingWindow&>(event);
      if (creating.stage == 0) AddControls(*creating.builder);
      return 1;
    }
    if (event.kind == EvnInMUBox::evnKind && gallery) return SendEvn(event, gallery);
    return 0;
  }
  // Must be set before the box builds its layout, since AddControls hands it to the edit.
  MUBox* box = nullptr;

 private:
  void AddControls(LayoutBuilder& builder) {
    builder.BeginH();
    const float factor = Application::Get() ? Application::Get()->Scaling().Factor() : 1.0f;
    // The title's width plus a tenth and 30, at least 200 times the scaling factor and at most
    // half the screen. At factor 1 on a 1920 wide screen, a title of 300 gives 360, one of 50
    // gives 200 and one of 1200 gives 960. The screen limit comes last, so it wins over the
    // minimum.
    int width = int(QFontMetrics(gallery->font()).horizontalAdvance(title) * 1.1 + 30);
    width = std::max(width, int(200 * factor));
    if (System* system = System::Get()) width = std::min(width, system->ScreenRect(0).width / 2);
    WPrms prms;
    prms.SetFixedSize(width, 0).SetFlag5().SetValue(Value(title));
    new Edit(IdNum(ImNameEdit), box, prms);
    builder.End();
    builder.BeginH();
    builder.End();
  }
  WDir* gallery;
  String title;
};

}  // namespace

bool WDir::IsSelfMade(const PuzHeader& header) { return (header.kind & kKindCreated) != 0; }

// A tellBox that is set takes the place of the real message box, and its result is returned
// instead.
int WDir::Tell(const String& text, int kind) {
  if (tellBox) return tellBox(this, text, kind);
  return MessageBox(this, text, kind).Exec(false);
}

// Returns false for a command that is not one of these, delete and restore included, so the caller
// can pass it on.
bool WDir::RunItemCommand(EvnCommand& command) {
  switch (command.cmd.Value()) {
    case ImItemMenu:
      RunItemMenu();
      return true;
    case ImLabels:
      EditLabels();
      return true;
    case ImShowInFolder:
      ShowItemInFolder();
      return true;
    case ImRename:
      AskRename();
      return true;
    case ImMystery:
    case ImNotMystery:
      SetMysteryMarks(command.cmd.Value() == ImMystery);
      return true;
    default:
      return false;
  }
}

// Lists the entries in menu order, with 0 for a separator. The captions are optional and are
// written only when their entry is listed. One self-made puzzle without a mystery mark gets
// labels, show in folder, rename, delete and the mystery entry. Without a current item the list is
// empty.
QList<int> WDir::ItemMenuEntries(QString* labelsCaption, QString* packCaption) {
  QList<int> entries;
  PuzHeader* current = GetActiveHeader();
  if (!current) return entries;
  ArrayP<PuzHeader> chosen;
  GetSelectedHeaders(chosen, true);
  ArrayP<PuzHeader> all;
  GetSelectedHeaders(all, false);
  // Counted from the second list, while the labels caption and the mystery entries go by chosen.
  const bool multiple = all.Count() > 1;
  const bool saved = current->IsSavedGame();
  const bool inPack = ImInPack(*current);
  if (!saved) {
    entries << ImLabels;
    if (labelsCaption) {
      TrParms plural;
      plural.SetGroupS(chosen.Count() > 1);
      String caption = Tr(IdNum(ImLabelsCaption));
      caption.replace(QLatin1String("%1"), Tr(IdNum(ImPuzzleWord), plural));
      *labelsCaption = caption + "\tAlt+Click";
    }
  }
  if (!inPack) {
    entries << ImShowInFolder;
    if (IsSelfMade(*current) && !saved && !multiple) entries << ImRename;
  }
  // Restore is offered only for a single pack puzzle marked as deleted; a multiple selection gets
  // delete whatever its marks.
  if (multiple || !inPack)
    entries << ImDelete;
  else
    entries << (ImMarkedDeleted(*current) ? ImRestore : ImDelete);
  if (!inPack) {
    // A mixed selection gets both entries: with one mystery among three puzzles, the mark can be
    // set on the others or taken off the one.
    int mystery = 0;
    for (int i = 0; i < chosen.Count(); ++i)
      if (chosen.At(i)->IsMystery()) ++mystery;
    if (mystery > 0) entries << ImNotMystery;
    if (mystery != chosen.Count()) entries << ImMystery;
  }
  UserOptions* options = UserOptions::Current();
  const bool foldersViewed = options && options->viewInGallery.GetInt() == Shelf::KindFolder;
  if (inPack && foldersViewed) {
    entries << 0 << ImPackEntry;
    if (packCaption)
      *packCaption = Tr(IdNum(ImPackCaption)) + ": " + Shelf(String(":pk:") + current->GetGuid()).GetTitle();
  }
  return entries;
}

void WDir::RunItemMenu() {
  QString labels, pack;
  const QList<int> entries = ItemMenuEntries(&labels, &pack);
  if (entries.isEmpty()) return;
  Menu menu(this, this, IdNum(0));
  for (int id : entries) {
    if (id == 0) {
      menu.addSeparator();
      continue;
    }
    WPrms prms;
    if (id == ImLabels) prms.SetValue(Value(String(labels)));
    // The pack entry only tells which pack the puzzle belongs to, so it cannot be chosen.
    if (id == ImPackEntry) prms.SetValue(Value(String(pack))).SetDisabled();
    menu.AddAction(IdNum(id), prms);
  }
  menu.Exec();
}

void WDir::EditLabels() {
  if (!GetActiveHeader()) return;
  ListBox* list = GetActiveList();
  Rect row;
  if (list) {
    // visualRect is in the viewport's coordinates, so the row is mapped through the viewport to
    // the screen, where the labels window is anchored. Without a list the anchor stays an empty
    // rectangle.
    const QRect at = list->visualRect(list->currentIndex());
    const QPoint global = list->viewport()->mapToGlobal(at.topLeft());
    row = Rect(global.x(), global.y(), at.width(), at.height());
  }
  ArrayP<PuzHeader> chosen;
  GetSelectedHeaders(chosen, true);
  HeaderArray edited(false);
  for (int i = 0; i < chosen.Count(); ++i) edited.Add(chosen.At(i));
  // The window holds the gallery's own headers while its loops run.
  HeadersLent lent(*this);
  WLabelsParms parms;
  parms.SetHeaders(&edited).SetAnchor(RectF(float(row.x), float(row.y), float(row.width), float(row.height)));
  if (editLabels)
    editLabels(this, parms);
  else
    WLabels::Run(this, parms);
}

// A hook that is set replaces the system's file browser.
void WDir::ShowItemInFolder() {
  PuzHeader* current = GetActiveHeader();
  if (!current) return;
  const String path = current->GetFilePath();
  if (GalleryCommandSeams::showInFolder)
    GalleryCommandSeams::showInFolder(path);
  else
    System::ShowInFolder(path);
}

// The caller deletes the returned box, as AskRename does. The maker is made the receiver before
// BuildLayout, which asks it for the controls. Storing the new maker frees the previous one, so no
// earlier box may still be in use. Returns null without a current item.
MUBox* WDir::MakeRenameBox() {
  PuzHeader* current = GetActiveHeader();
  if (!current) return nullptr;
  auto maker = std::make_unique<RenameBoxMaker>(this, current->GetTitleShown());
  WPrms boxPrms;
  boxPrms.SetRect(32, 20, 32, 20).SetSpacing(20);
  auto* box = new MUBox(this, IdNum(ImRename), WPrms(), boxPrms);
  maker->box = box;
  box->receiver = maker.get();
  // The dialogs' font, as every box of the program has it.
  box->setFont(QApplication::font());
  box->BuildLayout(String(), BaseMessageBox::kOk | BaseMessageBox::kCancel, String());
  if (auto* ok = qobject_cast<QPushButton*>(AWidget::ToQWidget(box->FindChild(IdNum(ImOk)))))
    ok->setText(Tr(IdNum(ImRename)));
  // Kept until the next box is made or the gallery goes: the box asks it
  // for its controls and hands it the answers.
  renameBoxMaker = std::move(maker);
  return box;
}

// A puzzle with saved games is not renamed: those games are selected, the player is told, and the
// selection is cleared again. Otherwise the box runs and RenameAnswer does the work while it is
// open.
void WDir::AskRename() {
  PuzHeader* current = GetActiveHeader();
  if (!current) return;
  const String path = current->GetFilePath();
  QStringList savedGames;
  if (FolderOps::Get().GetSavedGames(path, &savedGames)) {
    ArrayP<String> paths;
    for (const QString& game : savedGames) paths.Add(new String(game));
    SelectFiles(paths, true);
    Tell(Tr(IdNum(ImHasSavedGames)), BaseMessageBox::kOk);
    ClearSelection();
    return;
  }
  MUBox* box = MakeRenameBox();
  if (!box) return;
  if (runRenameBox)
    runRenameBox(this, *box);
  else
    box->Exec(true);
  delete box;
}

// An empty or taken name stops the answer before any file is touched. Other buttons than OK change
// nothing.
void WDir::RenameAnswer(EvnInMUBox& answer) {
  if (answer.cmd != ImOk || !answer.box) return;
  const int row = puzzlesList ? int(puzzlesList->GetDouble()) : -1;
  int top = -1;
  if (puzzlesList) {
    // A point just inside the top left corner finds the first visible row, so the scroll position
    // can be restored after the list is filled again.
    const QModelIndex first = puzzlesList->indexAt(QPoint(4, 4));
    top = first.isValid() ? first.row() : -1;
  }
  // Trimmed first, so a name of blanks alone counts as empty.
  const String name = String(answer.box->GetChildText(IdNum(ImNameEdit))).trimmed();
  if (name.isEmpty()) {
    answer.SetStopped();
    return;
  }
  if (!FolderOps::Get().FindPuzzleByName(name).isEmpty()) {
    Tell(Tr(IdNum(ImNameTaken)), BaseMessageBox::kOk);
    answer.SetStopped();
    return;
  }
  PuzHeader* current = GetActiveHeader();
  if (!current) return;
  OPleaseWait wait(0);
  // Copied out of the header, since the path is still needed for the rename after the loader has
  // stopped.
  const String path = current->GetFilePath();
  // The thumbnail loader may be writing a thumbnail into the file: it ends
  // first, or it would make the old file again beside the renamed one.
  StopThumbnails();
  ShowShelfDescription();
  // A failure the player is told of when it goes unread.
  Error renamed = FolderOps::Get().RetitlePuzzleFile(path, name);
  // Reopened whether or not the rename worked, so the list shows what is in the folder now.
  OpenShelf(GetCurrentShelf());
  if (!puzzlesList) return;
  // The refilled list may be shorter than before, so the old top row is checked against its count.
  if (top >= 0 && top < items.Count())
    puzzlesList->scrollTo(items.index(top), QAbstractItemView::PositionAtTop);
  if (row >= 0) puzzlesList->SetValue(QVariant(row), ValueSetOpts());
}

// The stop alone is not enough: the wait keeps the caller from touching the files until the loader
// has ended.
void WDir::StopThumbnails() {
  thumbs.StopRun(true);
  thumbs.Wait(-1);
}

// Only headers whose mark differs are written, but the thumbnail of every chosen puzzle is loaded
// again, as its look may depend on the mark.
void WDir::SetMysteryMarks(bool on) {
  ArrayP<PuzHeader> chosen;
  GetSelectedHeaders(chosen, true);
  // The marks rewrite the puzzle files the loader may be writing to.
  StopThumbnails();
  for (int i = 0; i < chosen.Count(); ++i) {
    PuzHeader* header = chosen.At(i);
    if (header->IsMystery() != on) {
      // A failure the player is told of when it goes unread.
      Error marked = PuzHeader::SetMystery(*header, on);
    }
    Error thumb = LoadThumb(header);
    // Marked as seen, so a thumbnail that fails to load is not reported to the player, unlike a
    // failed mark.
    thumb.MarkSeen();
  }
  if (puzzlesList) puzzlesList->viewport()->update();
}

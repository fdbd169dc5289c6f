/*
 * Lets the player pick a target shelf and run a shelf operation, all within the constructor, which
 * returns only after the modal window has closed. Window and operation point at each other from
 * construction until Finish or the destructor breaks the link. Event drives the rest: it runs or
 * undoes the operation, opens the new-shelf box and receives that box's buttons. Install connects
 * the window to the operation code through two replaceable functions.
 */
#include "windows/WOperShelf.h"

#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/MessageBox.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfOperations.h"
#include "windows/NewShelfBox.h"

namespace {

// The flag word the application's command filter hears from this window.
constexpr quint16 kOperShelfAsked = 0x80;

}  // namespace

// What counts is the address of this function, which ClassTag returns; the result has no meaning.
int WOperShelfClassMarker() { return 1; }

WOperShelf::WOperShelf(ShelfOperation& operation, OPleaseWait* pleaseWait, Object* parent)
    : Window(parent, WPrms().SetDialog()), operation(&operation) {
  if (Application* app = Application::Get())
    if (QFont* font = app->WindowFont()) setFont(*font);
  SetWindowTitle(Tr(IdNum(TextShelfOperation)));
  // Must come before ShowModal, since the operation reaches the chosen shelf through this pointer
  // while the window runs.
  operation.window = this;
  Build();
  GalleryParms parms;
  FolderOps::Get().CollectAllShelves(shelves, parms);
  ShowTitles();
  if (pleaseWait) pleaseWait->End();
  // The window may be gone once this returns.
  ShowModal(WPrms().SetPlacement(1));
}

WOperShelf::~WOperShelf() {
  // The comparison spares a pointer that has meanwhile been set to another window.
  if (operation && operation->window == this) operation->window = nullptr;
}

const void* WOperShelf::ClassTag() const { return reinterpret_cast<const void*>(&WOperShelfClassMarker); }

void WOperShelf::Build() {
  LayoutBuilder builder(this);
  const LayoutScope outer(builder.BeginV());
  {
    const LayoutScope columns(builder.BeginH());
    {
      const LayoutScope left(builder.BeginV());
      WPrms spacerPrms;
      (new Label(IdNum(IdSpacer), this, spacerPrms))->ShowText(String(" "));
      WPrms summaryPrms;
      (new Label(IdNum(IdSummary), this, summaryPrms))->ShowText(OperationSummary(*operation));
      builder.Current()->AddStretch(10);
    }
    {
      const LayoutScope right(builder.BeginV());
      WPrms listPrms;
      list = new ListBox(IdNum(IdTargets), this, listPrms);
      WPrms newPrms;
      newPrms.SetCaption(Tr(IdNum(IdNewShelf)));
      new Button(IdNum(IdNewShelf), this, newPrms);
    }
  }
  builder.Current()->AddSpacing(16);
  {
    const LayoutScope row(builder.BeginH());
    // The stretch takes up the free width and pushes both buttons to the end of the row.
    builder.Current()->AddStretch(10);
    WPrms runPrms;
    runPrms.SetCaption(Tr(IdNum(TextRun)));
    new Button(IdNum(IdRun), this, runPrms);
    WPrms cancelPrms;
    new Button(IdNum(IdCancel), this, cancelPrms);
  }
}

// Call this after every change to shelves. Target uses the list row as an index into shelves, so
// titles must keep the same order and count.
void WOperShelf::ShowTitles() {
  titles.Clear();
  for (const QString& title : shelves.ShelfTitles()) titles.Add(new String(title));
  if (list) list->SetStrings(&titles);
}

bool WOperShelf::Target(Shelf& target) {
  // No list and no chosen row both end up as a row below 0, which leaves target untouched.
  const int row = list ? int(list->GetDouble()) : -1;
  if (row < 0 || row >= shelves.Count()) return false;
  target = shelves[row];
  return true;
}

void WOperShelf::Finish() {
  if (operation && operation->window == this) operation->window = nullptr;
  // The operation may go before the window is deleted.
  operation = nullptr;
  CloseWithResult(IdNum(0));
}

long WOperShelf::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kOperShelfAsked)) return 0;
    switch (command.cmd.Get()) {
      case IdCancel:
        event.SetHandled();
        Finish();
        return 1;
      case IdRun: {
        event.SetHandled();
        // Finish clears the pointer, so a second run command does nothing.
        if (!operation) return 1;
        // Keeps the player from starting a second run, or from cancelling and so clearing the
        // operation, while this one works.
        setEnabled(false);
        // A failure goes to the usual reporting when the result goes.
        Error run = RunShelfOperation(*operation);
        setEnabled(true);
        Finish();
        return 1;
      }
      case IdNewShelf:
        event.SetHandled();
        // The box is modal: its OK arrives in the EvnInMUBox branch below before this call
        // returns.
        NewShelfDialog(this, this);
        return 1;
      case IdUndo:
        event.SetHandled();
        // Undoing leaves the window open and its error unreported.
        if (operation) UndoShelfOperation(*operation).MarkSeen();
        return 1;
      default:
        return 0;
    }
  }
  if (event.kind == EvnInMUBox::evnKind) {
    auto& in = static_cast<EvnInMUBox&>(event);
    if (!in.box || in.box->GetId().Get() != NewShelfBox::IdBox || in.cmd != CtlDefs::kOkId) return 0;
    // Starts empty, so it holds just the new shelf afterwards; AddShelf then places that shelf
    // among the others.
    std::vector<Shelf> made;
    const String name = CreateShelfFromDialog(*in.box, made);
    if (name.isEmpty()) {
      // Stopping the event keeps the box open for another name.
      in.SetStopped();
      return 1;
    }
    for (const Shelf& shelf : made) shelves.AddShelf(shelf);
    ShowTitles();
    // The new shelf may have landed in any row, so it is looked up by its title; the row stays -1
    // when no title equals the name.
    int row = -1;
    for (int i = 0; i < titles.Count() && row < 0; ++i)
      if (*titles[i] == name) row = i;
    if (list) list->SetValue(QVariant(row), ValueSetOpts());
    return 1;
  }
  return AWindow::Event(event);
}

void WOperShelf::Install(std::function<Object*(BaseGallery* gallery)> windowOfGallery) {
  // The function is captured by value, because the lambda outlives this call. The new window is
  // not kept: it runs inside its constructor and is deleted on closing.
  ShelfOperationSeams::openWindow = [windowOfGallery](ShelfOperation& operation, OPleaseWait* pleaseWait) {
    Object* parent = windowOfGallery ? windowOfGallery(operation.gallery) : nullptr;
    new WOperShelf(operation, pleaseWait, parent);
  };
  // Answers false for a null window or one of another class, as the cast then gives null.
  ShelfOperationSeams::windowTarget = [](AWindow* window, Shelf& target) {
    auto* shelfWindow = dynamic_cast<WOperShelf*>(window);
    return shelfWindow && shelfWindow->Target(target);
  };
}

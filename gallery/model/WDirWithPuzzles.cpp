/*
 * Runs the dialog that searches folders for puzzle files and copies the chosen ones into a shelf.
 * StartSearch hands a worker thread pointers to the window's result members; the thread reports
 * through Refresh, which only posts commands, and its done command leads to ShowResults. From then
 * on the folder list decides which paths fill the puzzle list, and the add and make-shelf buttons
 * both go through AddPuzzleToShelf, which also takes each added file out of the results. The
 * gallery is hidden while this window shows and is brought back and refreshed when it goes.
 */
#include "gallery/model/WDirWithPuzzles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyle>
#include <atomic>
#include <mutex>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/File.h"
#include "Ze4/sys/Process.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/ShelfDrawing.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// The flag word the application's command filter hears from this window.
constexpr quint16 kFolderWindowAsked = 0x80;
// Control events are handled on a copy this much later, once the Qt signal
// that made them has returned.
constexpr int kControlDelayMs = 100;
constexpr int kStopWaitMs = 10000;

// The time mark of the scanning threads' progress, shared by all of them.
std::mutex progressMarkLock;
// Read and restarted only under progressMarkLock, as Refresh may be called from several threads.
QElapsedTimer progressMark;

// The closing 0 is no control id: it ends the list for ShowChildren, which is given no count.
const int kResultControls[] = {WDirWithPuzzles::IdTargetCaption, WDirWithPuzzles::IdTargetTitle,
                               WDirWithPuzzles::IdChooseTarget,  WDirWithPuzzles::IdFolderList,
                               WDirWithPuzzles::IdPuzzleList,    WDirWithPuzzles::IdSelectAll,
                               WDirWithPuzzles::IdMove,          0};

String TextOf(int id) { return Tr(IdNum(id)); }

// Puts the number in place of "%1", so a text "Add %1" with 3 becomes "Add 3".
String WithCount(int id, int n) {
  String text = TextOf(id);
  text.replace(QStringLiteral("%1"), QString::number(n));
  return text;
}

String FileNameOf(const String& path) { return QFileInfo(path).fileName(); }

// Trailing slashes are cut first, because QFileInfo gives an empty name for a path that ends in
// one: "/pics/Sea/" gives "Sea". A lone "/" is left as it is and gives an empty name.
String LastComponent(const String& path) {
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  return QFileInfo(trimmed).fileName();
}

// Null when there is no application or its gallery window is not a BaseGallery; GalleryWindow is
// for callers that only show or hide it.
BaseGallery* Gallery() {
  KwApp* app = KwApp::Get();
  return app ? dynamic_cast<BaseGallery*>(app->GetGallery()) : nullptr;
}

Window* GalleryWindow() {
  KwApp* app = KwApp::Get();
  return app ? app->GetGallery() : nullptr;
}

}  // namespace

// Only the address of this function is used, as the tag ClassTag returns; the value it returns has
// no meaning.
int WDirWithPuzzlesClassMarker() { return 1; }

// On a mismatch the text stays untouched, so callers may ignore the answer when the prefix is
// optional.
bool StripPrefix(String& text, const String& prefix) {
  if (!text.startsWith(prefix)) return false;
  text.remove(0, prefix.size());
  return true;
}

// Searches for the first marker anywhere in the text and gives an empty string when there is none:
// "* /pics/Sea" with "* " gives "/pics/Sea".
String TextAfter(const String& text, const String& marker) {
  const int at = text.indexOf(marker);
  if (at < 0) return String();
  return text.mid(at + marker.size());
}

// The target starts as the shelf open in the gallery, if there is one. Build must come before the
// label and the other controls are set, since it creates them; with dontShow the window is
// complete but stays hidden and the gallery is left alone.
WDirWithPuzzles::WDirWithPuzzles(bool dontShow)
    : Window(IdNum(WindowId), KwApp::Get() ? KwApp::Get()->DeskWindowObject() : nullptr,
             WPrms().SetDialog().SetPopupDialog().SetStayOnTop(false)) {
  if (Window* gallery = GalleryWindow())
    if (auto* model = dynamic_cast<BaseGallery*>(gallery)) targetShelf = model->GetCurrentShelf();
  setStyleSheet(QStringLiteral("QPushButton{  background-color:#E0E8F0;}"));
  SetWindowTitle(TextOf(WindowId));
  Build();
  SetChild(IdNum(IdLabel), ::Value(TextOf(TextIntro)));
  UpdateControls();
  Centre();
  if (!dontShow) ShowWindow(true);
}

WDirWithPuzzles::~WDirWithPuzzles() {
  // Covers a window that is destroyed without ShowWindow(false), which would otherwise leave the
  // gallery hidden.
  if (galleryHidden) BringGalleryBack();
  // The thread writes into this window's members; it ends before they go.
  if (searcher) {
    searcher->Stop();
    searcher->Wait(-1);
    delete searcher;
    searcher = nullptr;
  }
}

const void* WDirWithPuzzles::ClassTag() const { return reinterpret_cast<const void*>(&WDirWithPuzzlesClassMarker); }

// Creates the controls row by row. Each LayoutScope ends with its block, so the order of the
// blocks is the order on screen. Lists are sized from the screen and spacings from the scaling
// factor: on the fallback screen of 1600 by 1000 a list is 400 by 320.
void WDirWithPuzzles::Build() {
  Application* app = Application::Get();
  const float f = app ? app->Scaling().Factor() : 1.0f;
  const QScreen* first = QGuiApplication::primaryScreen();
  const QRect screen = first ? first->geometry() : QRect(0, 0, 1600, 1000);
  const int sw = screen.width();
  const int sh = screen.height();
  const int listW = int(sw * 0.25);
  const int listH = int(sh * 0.32);
  QFont* smallFont = app ? app->SmallFont() : nullptr;
  // Static because the label's parameters receive its address, so it has to outlive this call.
  static QFont titleFont(QStringLiteral("Arial"));
  titleFont.setPixelSize(20);
  titleFont.setWeight(75);

  LayoutBuilder builder(this);
  const LayoutScope outer(builder.BeginV());
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(5);
    WPrms all;
    new Button(IdNum(IdSearchAll), this, all);
    builder.Current()->AddStretch(5);
    WPrms one;
    new Button(IdNum(IdSearchFolder), this, one);
    builder.Current()->AddStretch(5);
  }
  {
    WPrms bar;
    // The range stays empty until the first CmdProgressRange brings the real limits.
    bar.SetRange(0, 0).SetMinSize(0, int(18 * f)).SetMaxSize(0, int(18 * f));
    progressBar = new ProgressBar(IdNum(IdProgress), this, bar);
  }
  builder.Current()->AddSpacing(int(10 * f));
  {
    const LayoutScope row(builder.BeginH());
    WPrms intro;
    intro.SetNoCaption().SetTranslucent();
    if (smallFont) intro.SetFont(smallFont);
    auto* label = new Label(IdNum(IdLabel), this, intro);
    label->setWordWrap(true);
    const QFontMetrics small(smallFont ? *smallFont : label->font());
    const int sample = small.horizontalAdvance(QStringLiteral("/home/player/Pictures/Puzzles/Holidays/Sea 2024"));
    const QRect wrapped =
        QFontMetrics(font()).boundingRect(QRect(0, 0, int(sw * 0.8), 10000), Qt::TextWordWrap, TextOf(TextIntro));
    label->setMaximumWidth(int(sw * 0.4));
    // Wide enough for a sample path or for the intro text, whichever is wider, but at most 40% of
    // the screen. With a screen of 1600 the cap is 640: an intro 500 wide with a sample of 300
    // gives 500, one of 900 gives 640.
    label->setMinimumWidth(qMin(int(sw * 0.4), qMax(sample, wrapped.width())));
    builder.Current()->AddStretch(10);
    WPrms count;
    count.SetNoCaption();
    if (smallFont) count.SetFont(smallFont);
    (new Label(IdNum(IdFoundCount), this, count))->ShowText(String());
  }
  builder.Current()->AddSpacing(int(10 * f));
  {
    const LayoutScope row(builder.BeginH());
    WPrms folderPrms;
    folderPrms.SetCaptionAbove().SetMinSize(listW, listH);
    folderList = new ListBox(IdNum(IdFolderList), this, folderPrms);
    const LayoutScope column(builder.BeginV());
    WPrms puzzlePrms;
    // Owner drawing makes the list ask this window for cell sizes and painting, which Event
    // answers with MeasureCell and DrawCell.
    puzzlePrms.SetCaptionAbove().SetOwnerDraw().SetWrap().SetFixedSize(listW, listH);
    puzzleList = new ListBox(IdNum(IdPuzzleList), this, puzzlePrms);
    puzzleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    puzzleList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    puzzleList->setResizeMode(QListView::Adjust);
  }
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(10);
    WPrms all;
    new Button(IdNum(IdSelectAll), this, all);
    builder.Current()->AddSpacing(int(60 * f));
    WPrms move;
    new CheckBox(IdNum(IdMove), this, move);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms make;
    new Button(IdNum(IdMakeShelf), this, make);
    builder.Current()->AddStretch(10);
    WPrms add;
    new Button(IdNum(IdAdd), this, add);
    builder.Current()->AddSpacing(int(25 * f));
    WPrms caption;
    new Label(IdNum(IdTargetCaption), this, caption);
    WPrms title;
    title.SetFont(&titleFont);
    (new Label(IdNum(IdTargetTitle), this, title))->ShowText(String());
    WPrms choose;
    new Button(IdNum(IdChooseTarget), this, choose);
  }
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(10);
    CtlDefs buttons;
    buttons.Add(IdNum(IdHide), WPrms());
    buttons.Add(IdNum(IdCancel), WPrms());
    buttons.Add(IdNum(IdHelp), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
}

// Starts with "*** " and not "* ", so the tests for a shelf folder's prefix do not match it.
String WDirWithPuzzles::AllFoldersEntry() const { return String("*** ") + TextOf(TextAllFolders); }

// Keeps to one window: an open one is found by its id and raised by a posted command, otherwise a
// new one is created.
void WDirWithPuzzles::OpenOrRaise() {
  if (FindObjectById(IdNum(WindowId))) {
    PostCommandToId(IdNum(WindowId), IdNum(CmdRaise), 0, 0, String());
    return;
  }
  new WDirWithPuzzles(false);
}

// When the box hook is set it answers in place of a real message box. Without a parent the box
// does not depend on this window.
int WDirWithPuzzles::Ask(const String& text, int kind, bool withParent) {
  AWindow* parent = withParent ? this : nullptr;
  if (box) return box(parent, text, kind);
  return MessageBox(parent, text, kind).Exec(false);
}

// Empties both lists and rebinds them before the thread starts, so no old row stays on screen
// during the search. A previous searcher is waited for and deleted first, as both would write to
// the same members.
void WDirWithPuzzles::StartSearch(const String& root) {
  folderEntries.Clear();
  puzzlePaths.Clear();
  if (folderList) folderList->SetStrings(&folderEntries);
  if (puzzleList) puzzleList->SetStrings(&puzzlePaths);
  SetChild(IdNum(IdLabel), ::Value(String()));
  SearcherPuzzlesParms parms;
  const String puzzlesRoot = GetDirPuzzles();
  parms.SetFolder(puzzlesRoot)
      .SetSecondFolder(root)
      .SetProgress(this)
      .SetNotifyId(IdNum(WindowId))
      .SetNewPuzzles(&foundFiles)
      .SetFolderMap(&folders);
  parms.AddStandardExclusions(puzzlesRoot, String(QCoreApplication::applicationDirPath()));
  if (searcher) {
    if (searcher->IsRunning()) searcher->Wait(-1);
    delete searcher;
    searcher = nullptr;
  }
  searcher = new SearcherPuzzles(parms);
  searcher->Start(QThread::InheritPriority);
  UpdateControls();
  EndModalLoop();
}

// Derives which controls show, and their texts, from the current state, so it is called after each
// change of searcher, lists, selection or target. It can be repeated at will, as it changes none
// of that state.
void WDirWithPuzzles::UpdateControls() {
  const bool searching = searcher && searcher->IsRunning();
  ShowChild(IdNum(IdHide), searching);
  ShowChild(IdNum(IdProgress), searching);
  if (searching) {
    // The search buttons are only hidden here and never shown again by this method; ShowResults
    // offers another search by opening a new window.
    ShowChild(IdNum(IdSearchAll), false);
    ShowChild(IdNum(IdSearchFolder), false);
  }
  ArrayR<int> rows;
  if (puzzleList) puzzleList->SelectedRows(rows);
  const int n = rows.Count();
  if (AWidget* add = FindChild(IdNum(IdAdd))) add->ShowText(WithCount(IdAdd, n));
  // The add button also shows when there is a current row but nothing is selected; its text then
  // counts 0.
  const bool hasCurrent = puzzleList && puzzleList->GetDouble() >= 0;
  ShowChild(IdNum(IdAdd), hasCurrent || n > 0);
  const bool results = puzzlePaths.Count() > 0 || folderEntries.Count() > 0;
  ShowChildren(kResultControls, results);
  const String entry = folderList && folderList->GetDouble() >= 0 ? String(folderList->RowValue(-1).variant.toString())
                                                                   : String();
  // Only an entry with the shelf prefix offers to make a shelf, and the button then names the
  // folder: "* /pics/Sea" puts "Sea" in its text.
  if (entry.startsWith(QLatin1String("* "))) {
    if (AWidget* make = FindChild(IdNum(IdMakeShelf)))
      make->ShowText(String(TextOf(IdMakeShelf).replace(QStringLiteral("%1"), LastComponent(TextAfter(entry, "* ")))));
    ShowChild(IdNum(IdMakeShelf), true);
  } else {
    ShowChild(IdNum(IdMakeShelf), false);
  }
  if (!targetShelf.GetSpec().isEmpty()) SetChild(IdNum(IdTargetTitle), ::Value(targetShelf.GetTitle()));
  // Showing and hiding rows changes the size the window needs, so it is fitted first and then
  // centred with the new frame.
  adjustSize();
  Centre();
  update();
}

void WDirWithPuzzles::ShowWindow(bool show) {
  if (show) {
    Window* gallery = GalleryWindow();
    if (gallery && gallery->isVisible()) {
      // Recorded only if the gallery was really visible, so closing this window does not show a
      // gallery that was hidden before.
      gallery->Hide();
      galleryHidden = true;
    }
    UpdateControls();
    Show(WPrms());
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    // A window that is already modal is only raised, so a second CmdRaise starts no second modal
    // loop.
    if (!IsModal()) ShowModal(WPrms());
    return;
  }
  EndModalLoop();
  Hide();
  if (galleryHidden) BringGalleryBack();
}

void WDirWithPuzzles::Centre() {
  // Over the desk window when it is shown, else on the first screen; never
  // above or left of the screen, where the title bar could not be reached.
  QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* first = QGuiApplication::primaryScreen();
  const QRect screen = first ? first->availableGeometry() : QRect(0, 0, 1600, 1000);
  const QRect area = over && over->isVisible() ? over->frameGeometry() : screen;
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  // A window 1000 wide centred on x 400 would begin near -100; on a screen that starts at 0 it is
  // moved to 0.
  move(qMax(frame.left(), screen.left()), qMax(frame.top(), screen.top()));
}

// The shelf is reopened and the lists refreshed because files may have been added while the
// gallery was hidden.
void WDirWithPuzzles::BringGalleryBack() {
  if (Window* gallery = GalleryWindow()) {
    gallery->Show(WPrms());
    if (auto* model = dynamic_cast<BaseGallery*>(gallery)) {
      model->ReopenShelf();
      model->RefreshLists();
    }
  }
  galleryHidden = false;
}

// Takes the entry as the folder list shows it. The shelf prefix is cut because the map's keys are
// plain paths; the all-folders entry keeps its stars and joins the files of each folder. An
// unknown folder leaves the list empty.
void WDirWithPuzzles::FillPuzzleList(const String& entry) {
  String e = entry;
  StripPrefix(e, String("* "));
  puzzlePaths.Clear();
  if (e == AllFoldersEntry()) {
    for (const auto& folder : folders)
      for (int i = 0; i < folder.second.files.Count(); ++i) puzzlePaths.Add(*folder.second.files.At(i));
  } else {
    const auto at = folders.find(e);
    if (at != folders.end())
      for (int i = 0; i < at->second.files.Count(); ++i) puzzlePaths.Add(*at->second.files.At(i));
  }
  if (puzzleList) {
    puzzleList->SetStrings(&puzzlePaths);
    puzzleList->Reset();
  }
}

// Touches no control itself: texts, range and position go out as posted commands, so a scanning
// thread can call it. The count and the position are sent only once they are above zero.
void WDirWithPuzzles::Refresh() {
  PostTextCommandEx(this, IdNum(28), IdLabel, 0, TextOf(TextScanning) + " " + Text());
  if (Count() > 0) PostTextCommandEx(this, IdNum(28), IdFoundCount, 0, String("(%1)").arg(Count()));
  PostCommandEx(this, IdNum(CmdProgressRange), Minimum(), Maximum());
  if (Value() > 0) PostCommandEx(this, IdNum(28), IdProgress, qint64(Value()));
  std::lock_guard<std::mutex> lock(progressMarkLock);
  if (!progressMark.isValid()) {
    // Once more than 200 ms have passed since the mark, the calling thread sleeps 10 ms and sets
    // the mark again, which gives the window time to work off the posted commands.
    progressMark.start();
  } else if (progressMark.elapsed() > 200) {
    MSleep(10);
    progressMark.restart();
  }
}

// Turns the folder map into list entries, marks shelf folders with "* " and selects a row. With no
// folders found it says so and replaces this window with a new one, ready for another search.
void WDirWithPuzzles::ShowResults() {
  if (folders.empty()) {
    Ask(TextOf(TextNothingFound), BoxInformation);
    CloseWithResult(IdNum(0));
    new WDirWithPuzzles(false);
    return;
  }
  folderEntries.Clear();
  for (const auto& folder : folders)
    folderEntries.Add(folder.second.isShelf ? String("* ") + folder.first : folder.first);
  if (folderEntries.Count() > 1) folderEntries.Add(AllFoldersEntry());
  folderList->SetStrings(&folderEntries);
  // With three folders the all-folders entry is the fourth, so row 3 is selected; a single folder
  // gets no such entry and row 0 is taken.
  const int row = folderEntries.Count() > 1 ? folderEntries.Count() - 1 : 0;
  folderList->SetValue(QVariant(row), ValueSetOpts(true));
  // The list's own report arrives later; the puzzles show at once.
  FillPuzzleList(*folderEntries.At(row));
  UpdateControls();
  String summary = TextOf(TextSummary);
  summary.replace(QStringLiteral("%1"), QString::number(folders.FileCount()));
  summary.replace(QStringLiteral("%2"), QString::number(int(folders.size())));
  SetChild(IdNum(IdLabel), ::Value(TextOf(TextCompleted) + ". " + summary));
  if (AWidget* count = FindChild(IdNum(IdFoundCount))) count->ShowText(String());
  ShowWindow(true);
}

void WDirWithPuzzles::Close(EvnCommand& command) {
  // A parameter of 10 means the user has already agreed, as after CmdQuitRequest, so the question
  // is not asked twice. Without a search or any listed puzzles there is nothing to lose and no
  // question either.
  if ((searcher || puzzlePaths.Count() > 0) && command.param != 10) {
    if (Ask(TextOf(TextConfirmClose), BoxQuestion) != IdOk) return;
  }
  ShowWindow(false);
  if (searcher) searcher->StopAndWait();
  CloseWithResult(IdNum(0));
}

// Hides this window while the picker is open and shows it again whatever the outcome. Without a
// picker, or with an empty choice, the old target stays.
void WDirWithPuzzles::ChooseTarget() {
  Shelf picked;
  Hide();
  const bool chosen = pickShelf && pickShelf(picked);
  Show(WPrms());
  if (!chosen || picked.IsEmpty()) return;
  targetShelf = picked;
  SetChild(IdNum(IdTargetTitle), ::Value(picked.GetTitle()));
  if (KwApp* app = KwApp::Get()) app->SetActiveShelfSpec(picked.GetSpec(), picked.GetKind());
}

// Copies the selected paths into a list of its own before adding any, since AddPuzzleToShelf
// removes entries from puzzlePaths and the row numbers would no longer fit.
void WDirWithPuzzles::AddSelected() {
  if (targetShelf.GetSpec().isEmpty()) {
    Ask(TextOf(TextNoTarget), BoxCritical);
    return;
  }
  ArrayR<int> rows;
  puzzleList->SelectedRows(rows);
  ArrayP<String> toAdd;
  ArrayP<String> names;
  for (int i = 0; i < rows.Count(); ++i) {
    const int row = rows.at(i);
    if (row < 0 || row >= puzzlePaths.Count()) continue;
    const String path = *puzzlePaths.At(row);
    const String name = FileNameOf(path);
    // All files go into one folder, so of "/a/x" and "/b/x" only the first can be added; the
    // second is skipped and reported.
    if (names.Find(name) >= 0) {
      // Reported when it goes, unexamined.
      Error same(IdNum(ErrSameName), name);
      continue;
    }
    toAdd.Add(path);
    names.Add(name);
  }
  ArrayP<String> added;
  Error result;
  for (int i = 0; i < toAdd.Count(); ++i) {
    result = AddPuzzleToShelf(*toAdd.At(i), targetShelf);
    // The first failure ends the loop; the files added until then are still counted and the shelf
    // is still refreshed.
    if (!result.IsOk()) break;
    added.Add(*toAdd.At(i));
  }
  ReportFilesAdded(this, added);
  AfterShelfChanged(targetShelf);
}

// The shelf gets the folder's last name part, and its files are those now in the puzzle list, so
// the list must show the folder of the current entry.
void WDirWithPuzzles::MakeShelfOfFolder() {
  const String entry = folderList->RowValue(-1).variant.toString();
  const String path = TextAfter(entry, "* ");
  const String name = LastComponent(path);
  ArrayP<String> added;
  Error result = ImportShelfFolder(name, added);
  ReportFilesAdded(this, added);
}

// Updates the controls before the box opens, because added files have left the lists and the
// window behind the box would show old counts. A count of 0 is reported too.
void ReportFilesAdded(WDirWithPuzzles* window, const ArrayP<String>& added) {
  if (!window) return;
  window->UpdateControls();
  const String text = WithCount(WDirWithPuzzles::TextAdded, added.Count());
  if (WDirWithPuzzles::box)
    WDirWithPuzzles::box(window, text, WDirWithPuzzles::BoxInformation);
  else
    MessageBox(window, text, WDirWithPuzzles::BoxInformation).Exec(false);
}

// Copies one file into the shelf's folder and, if the move box is ticked, removes the source once
// the copy has succeeded. After that the path is taken out of the list, the found files and the
// folder map, so it cannot be offered again. An existing file of that name is never overwritten.
Error WDirWithPuzzles::AddPuzzleToShelf(const String& path, const Shelf& shelf) {
  QString folder = shelf.GetPath();
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  const String target = folder + QLatin1Char('/') + FileNameOf(path);
  if (QFileInfo::exists(target)) return Error(IdNum(ErrFileInShelf), target);
  File source(path);
  Error copied = source.CopyFile(target);
  if (!copied.IsOk()) return copied;
  if (GetChildDouble(IdNum(IdMove)) != 0) {
    Error removed = File(path).Remove();
    if (!removed.IsOk()) return removed;
  }
  const int listed = puzzlePaths.Find(path);
  if (listed >= 0) puzzlePaths.Remove(listed);
  const int found = foundFiles.IndexOf(path);
  if (found >= 0) foundFiles.RemoveAt(found, 1);
  folders.RemovePath(path);
  // The new file is read from its place in the shelf and stored in the catalogue, if there is one.
  if (InfoDKw::Get()) {
    PuzHeader header(target);
    KwParms parms;
    parms.SetStateOnly();
    // Both unexamined: a failure is reported, the file stays added.
    Error read = header.LoadHeader(parms);
    Error stored = InfoDKw::StoreHeaderItem(header);
  }
  if (puzzleList) puzzleList->Reset();
  return copied;
}

// Works in two steps, each only if needed: the folder, then the shelf file in it. A folder without
// that file gets just the file, and if the folder cannot be created the second step is left out.
Error EnsureShelfExists(const Shelf& shelf) {
  Error result;
  const String folder = shelf.GetPath();
  if (!QFileInfo(folder).isDir()) result = CreateShelf(nullptr, shelf.GetName(), false, false);
  if (result.IsOk() && !QFileInfo::exists(folder + "/" + ShelfFileName())) result = InitShelfFile(nullptr, folder);
  return result;
}

Error WDirWithPuzzles::ImportShelfFolder(const String& name, ArrayP<String>& added) {
  Shelf shelf(name);
  // Reported when it goes; the copies that follow fail on their own.
  Error made = EnsureShelfExists(shelf);
  Error result;
  // Runs from the end because each added path leaves puzzlePaths: with three entries, taking out
  // number 2 leaves 0 and 1 where they were.
  for (int i = puzzlePaths.Count() - 1; i >= 0; --i) {
    if (i >= puzzlePaths.Count()) continue;
    // A copy, not a reference, since AddPuzzleToShelf removes this entry and goes on using the
    // path afterwards.
    const String path = *puzzlePaths.At(i);
    result = AddPuzzleToShelf(path, shelf);
    if (!result.IsOk()) break;
    added.Add(path);
  }
  AfterShelfChanged(shelf);
  if (puzzleList) puzzleList->Reset();
  return result;
}

// The catalogue is synced before the gallery reopens its shelf, so that the gallery does not list
// the state from before the change. Either part is skipped when its object does not exist.
void WDirWithPuzzles::AfterShelfChanged(Shelf& shelf) {
  if (InfoDKw* catalogue = InfoDKw::Get()) {
    shelf.DropThumb();
    ShelfThumbRequestArmed.store(1);
    catalogue->SyncFolderNow(shelf);
  }
  if (BaseGallery* gallery = Gallery()) {
    gallery->ReopenShelf();
    gallery->RefreshLists();
  }
}

// Stores the path of the current row in menuPath, where the handler of CmdShowInFolder finds it,
// then runs the menu. The row is checked against the list because the list may have shrunk.
void WDirWithPuzzles::RunEntryMenu(int listId) {
  ListBox* list = listId == IdPuzzleList ? puzzleList : folderList;
  const int row = list ? int(list->GetDouble()) : -1;
  if (row < 0) return;
  if (listId == IdPuzzleList) {
    if (row >= puzzlePaths.Count()) return;
    menuPath = *puzzlePaths.At(row);
  } else {
    if (row >= folderEntries.Count()) return;
    menuPath = *folderEntries.At(row);
    StripPrefix(menuPath, String("* "));
  }
  int chosen = 0;
  if (runMenu) {
    chosen = runMenu(*this, CmdShowInFolder);
  } else {
    Menu menu(this, this, IdNum(0));
    menu.AddAction(IdNum(CmdShowInFolder), WPrms());
    chosen = menu.Exec();
  }
  if (chosen == CmdShowInFolder) SendCommand(this, IdNum(CmdShowInFolder));
}

// Worked out once, when the list has its size, and kept from then on. With a scroll bar of 16 the
// edge is 26; a list of 480 by 320 gives 112 across and 103 down, and the larger, 112, becomes the
// side of a square cell.
Size WDirWithPuzzles::MeasureCell() {
  if (cellSize.x == 0 && cellSize.y == 0 && puzzleList) {
    const int e = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 5;
    const int w = puzzleList->width();
    const int h = puzzleList->height();
    const int c1 = int((w - 1.2 * e) / 4);
    const int c2 = (h - 2 * 5) / 3;
    const int c = c1 >= c2 ? c1 : c2;
    cellSize = Size(c, c);
  }
  return cellSize;
}

// Reads the header and thumbnail from the file on each paint and keeps neither. A file that cannot
// be read still gets its background and frame. The painter is saved and restored, so no pen or
// opacity carries over to the next cell.
void WDirWithPuzzles::DrawCell(CmdDrawItem& draw) {
  if (!draw.painter || draw.info.row < 0 || draw.info.row >= puzzlePaths.Count()) return;
  QPainter* p = draw.painter->Qp();
  const QRect r(draw.rect.x, draw.rect.y, draw.rect.width, draw.rect.height);
  p->save();
  QLinearGradient background(r.topLeft(), QPointF(r.center().x(), r.bottom()));
  background.setColorAt(0, QColor(190, 190, 190));
  background.setColorAt(1, QColor(140, 140, 140));
  p->fillRect(r, background);
  PuzHeader header(*puzzlePaths.At(draw.info.row));
  KwParms parms;
  parms.SetQuickRead();
  Error read = header.LoadHeader(parms);
  if (read.IsOk()) {
    // Asks for twice the cell's size, so the picture is scaled down rather than up when drawn.
    Error thumb = header.LoadThumbnail(Size(cellSize.x * 2, cellSize.y * 2), false);
    if (thumb.IsOk() && header.Picture()) {
      const QImage& picture = header.Picture()->PremultipliedCopy();
      if (!picture.isNull() && r.width() > 0 && r.height() > 0) {
        // The largest centred part with the cell's proportions fills it.
        QSizeF part(picture.width(), picture.width() * double(r.height()) / r.width());
        // For a 400 by 300 picture in a square cell the first try is 400 by 400, which is too
        // high, so the part becomes 300 by 300 and starts 50 from the left.
        if (part.height() > picture.height()) part = QSizeF(picture.height() * double(r.width()) / r.height(), picture.height());
        const QRectF source((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2, part.width(),
                            part.height());
        p->drawImage(QRectF(r), picture, source);
      }
    }
    thumb.MarkSeen();
    const QString title = header.GetTitleShown();
    if (!title.isEmpty()) {
      // Leaves 7.5% free on each side, which keeps the title clear of the frame.
      const QRectF inner(r.x() + r.width() * 0.075, r.y() + r.height() * 0.075, r.width() * 0.85, r.height() * 0.85);
      const int flags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;
      const QRectF bounds = p->boundingRect(inner, flags, title);
      // The half-transparent plate fits the wrapped text, not the whole area, with 7 more on the
      // left and right.
      const QRectF plate = bounds.adjusted(-7, 0, 7, 0);
      p->setOpacity(0.4);
      p->fillRect(plate, QColor(40, 40, 160));
      p->setOpacity(1.0);
      p->setPen(QPen(QColor(30, 30, 120), 1));
      p->drawRect(plate);
      p->setPen(Qt::white);
      p->drawText(inner, flags, title);
    }
  }
  // Marked as seen so that an unreadable file does not raise a report each time its cell is
  // painted.
  read.MarkSeen();
  const double width = 0.045 * r.width();
  QPen frame(draw.info.selected ? QColor(240, 240, 15) : QColor(0x50, 0x60, 0xb0), width, Qt::SolidLine, Qt::SquareCap,
             Qt::BevelJoin);
  p->setPen(frame);
  p->setBrush(Qt::NoBrush);
  // A pen is centred on its line, so moving in by half its width keeps the frame inside the cell:
  // a cell of 112 has a frame of about 5 and an inset of about 2.5.
  const double inset = width / 2;
  p->drawRect(QRectF(r).adjusted(inset, inset, -inset, -inset));
  p->setPen(QPen(Qt::white, 2));
  p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
  p->restore();
}

// Event marks the command as handled before calling this, so a case has nothing to do for that; an
// unknown command clears the mark and goes on to AWindow.
void WDirWithPuzzles::OnCommand(EvnCommand& command) {
  switch (command.cmd.Get()) {
    case IdSearchAll:
      StartSearch(String("*"));
      break;
    case IdSearchFolder: {
      const String caption = TextOf(TextChooseFolder);
      const String chosen =
          chooseFolder ? chooseFolder(this, caption) : Application::ChooseFolder(Dir(String("/")), this, caption);
      // An empty answer from the chooser starts no search and leaves the results as they are.
      if (!chosen.isEmpty()) StartSearch(String(QFileInfo(chosen).absoluteFilePath()));
      UpdateControls();
      break;
    }
    case IdSelectAll:
      if (puzzleList) puzzleList->SelectAll();
      UpdateControls();
      break;
    case IdAdd:
      AddSelected();
      break;
    case IdMakeShelf:
      MakeShelfOfFolder();
      break;
    case IdChooseTarget:
      ChooseTarget();
      break;
    case IdHide:
      ShowWindow(false);
      break;
    case IdOk:
    case IdCancel:
      Close(command);
      break;
    case IdHelp:
      ShowHelp(String("searchPuzs"), this, false);
      break;
    case CmdRaise:
      ShowWindow(true);
      break;
    case CmdShowInFolder:
      if (showInFolder)
        showInFolder(menuPath);
      else
        System::ShowInFolder(menuPath);
      break;
    case SearcherPuzzles::CmdDone:
      // The same command with another parameter is taken but shows no results.
      if (command.param == SearcherPuzzles::DoneParam) ShowResults();
      break;
    // The window is shown first so that the question has its context. Cancel stops the command;
    // any other answer closes the window with the parameter 10, which keeps Close from asking
    // again.
    case CmdQuitRequest: {
      Show(WPrms());
      if (Ask(TextOf(TextConfirmClose), BoxQuestion, false) == IdCancel) {
        command.SetStopped();
        return;
      }
      SendCommand(this, IdNum(IdCancel), 10);
      break;
    }
    default:
      command.ClearHandled();
      break;
  }
}

// Sorts events by kind: commands go through the application's filter to OnCommand, control events
// are put off and then update the lists, and measuring and drawing are answered for the puzzle
// list alone. What is left goes to AWindow.
long WDirWithPuzzles::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    const int id = command.cmd.Get();
    // Handled ahead of the filter and OnCommand, because Refresh posts it during a search just to
    // set the bar's limits.
    if (id == CmdProgressRange) {
      if (progressBar) progressBar->setRange(int(command.param), int(command.param2));
      event.SetHandled();
      return 1;
    }
    event.SetHandled();
    Application* app = Application::Get();
    // A command the application does not allow is given back as not handled and never reaches
    // OnCommand.
    if (app && !app->IsCommandAllowed(command.cmd, kFolderWindowAsked)) {
      event.ClearHandled();
      return 0;
    }
    OnCommand(command);
    if (event.IsNotHandled()) return AWindow::Event(event);
    return 1;
  }
  if (event.kind == EvnCtlChanged::evnKind || event.kind == EvnCtl::evnKind) {
    // The first arrival only posts a copy and ends here; the copy comes back as a posted event and
    // passes this test, so it is put off just once.
    if (!event.WasPosted()) {
      if (event.kind == EvnCtlChanged::evnKind)
        PostEvn(new EvnCtlChanged(static_cast<EvnCtlChanged&>(event)), this, Ticks(kControlDelayMs));
      else
        PostEvn(new EvnCtl(static_cast<EvnCtl&>(event)), this, Ticks(kControlDelayMs));
      event.SetHandled();
      return 1;
    }
    if (event.kind == EvnCtlChanged::evnKind) {
      const int id = static_cast<EvnCtlChanged&>(event).id.Get();
      if (id == IdFolderList) {
        const int row = folderList ? int(folderList->GetDouble()) : -1;
        // Selecting another folder refills the puzzle list before the controls are updated, as
        // their state depends on it.
        if (row >= 0 && row < folderEntries.Count()) FillPuzzleList(*folderEntries.At(row));
        UpdateControls();
      } else if (id == IdPuzzleList) {
        UpdateControls();
      }
      event.SetHandled();
      return 1;
    }
    auto& ctl = static_cast<EvnCtl&>(event);
    const int id = ctl.id.Get();
    if ((id == IdFolderList || id == IdPuzzleList) && ctl.origin == EvnCtl::FromMouse && ctl.mou.action == UsrMouPress &&
        ctl.mou.code == 1) {
      RunEntryMenu(id);
      event.SetHandled();
      return 1;
    }
    return AWindow::Event(event);
  }
  if (event.kind == QryMeasureItem::evnKind) {
    auto& query = static_cast<QryMeasureItem&>(event);
    // A query from any other control falls through to AWindow at the end.
    if (query.id.Get() == IdPuzzleList) {
      query.answer = MeasureCell();
      event.SetHandled();
      return 1;
    }
  }
  if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    if (draw.id.Get() == IdPuzzleList) {
      DrawCell(draw);
      event.SetHandled();
      return 1;
    }
  }
  if (event.kind == CmdPaint::evnKind) {
    auto& paint = static_cast<CmdPaint&>(event);
    if (paint.painter) {
      QLinearGradient fill(QPointF(0, 0), QPointF(0, height()));
      fill.setColorAt(0, QColor(250, 250, 250));
      fill.setColorAt(1, QColor(210, 210, 210));
      paint.painter->Qp()->fillRect(rect(), fill);
    }
    // Counts as handled even without a painter, so the base class does not paint over the
    // gradient.
    event.SetHandled();
    return 1;
  }
  return AWindow::Event(event);
}

/*
 * Builds the gallery window, with shelves on the left, puzzles beside them and optionally a
 * separate list of saved games; the same class serves as a modal shelf chooser. The constructor
 * works in a fixed order, each step reading members set before it: cell sizes from the screen,
 * window size from the cells, then placing, layout and the first shelf. A chooser then runs
 * modally inside the constructor, while the ordinary gallery shows itself and starts listening for
 * messages and folder changes. InstallShelfChooser offers the chooser to other windows through
 * hooks.
 */
#include "gallery/windows/WDir.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyle>
#include <cmath>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/model/WDirWithPuzzles.h"
#include "image/Image.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/install/WBaseInstall.h"

namespace {

// The window's grey behind the thumbnails.
constexpr int kListGrey = 92;
// What a fade-in starts from.
constexpr int kOpacityProperty = 71;
const char* const kListStyle = "outline: none;";

// The product is cut, not rounded, so sizes never come out larger than the exact scaled value for
// the positive lengths used here.
int Scaled(float value, float f) { return int(value * f); }

KwAppDesk* Desk() { return KwAppDesk::Get(); }

UserOptions* UserOpts() { return UserOptions::Current(); }

// Takes a pointer to the option's member, so one helper reads whichever option is named. Without
// current options the text is empty, and OptionOn likewise answers false.
String OptionText(Option UserOptions::*option) {
  UserOptions* options = UserOpts();
  return options ? (options->*option).GetString() : String();
}

bool OptionOn(Option UserOptions::*option) {
  UserOptions* options = UserOpts();
  return options && (options->*option).GetBool();
}

int ScrollBarExtent() {
  QStyle* style = QApplication::style();
  return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 15;
}

int TitleBarHeight() {
  QStyle* style = QApplication::style();
  return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
}

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// The board window the gallery belongs to, when there is one; the count
// of galleries under construction goes up as the window's making begins.
Object* CountedOwner() {
  // This runs while the base class's arguments are evaluated, before the constructor's body. The
  // body's BuildCountLowerer takes the count down again, so the two must stay paired.
  ++WDir::GalleryBuildCount();
  KwAppDesk* desk = Desk();
  return desk ? static_cast<Object*>(desk->MainBoard()) : nullptr;
}

void GreyBase(ListBox* list) {
  QPalette palette = list->palette();
  palette.setBrush(QPalette::Base, QColor(kListGrey, kListGrey, kListGrey));
  list->setPalette(palette);
}

// Lowers the build count when the construction ends, whichever way.
class BuildCountLowerer {
 public:
  BuildCountLowerer() = default;
  BuildCountLowerer(const BuildCountLowerer&) = delete;
  BuildCountLowerer& operator=(const BuildCountLowerer&) = delete;
  ~BuildCountLowerer() { Lower(); }
  void Lower() {
    if (!raised) return;
    raised = false;
    --WDir::GalleryBuildCount();
  }

 private:
  // Makes Lower work once only: the constructor calls it early, and the destructor then finds
  // nothing left to lower.
  bool raised = true;
};

WPrms GalleryWindowPrms() {
  WPrms prms;
  prms.SetSeparateWindow().SetPopupDialog();
  return prms;
}

}  // namespace

int WDirClassMarker() { return 62; }

// --- Sizes ---

void GallerySizes::SetFromScreen(const Rect& screen, float f, bool savedApart) {
  const int W = screen.width;
  const int H = screen.height;
  // The cell height grows with the screen between two limits. At f = 1 it is 160 up to a height of
  // 600, then gains 50 for each further 600: a height of 900 gives 160 + 300 * 50 / 600 = 185. The
  // next check stops it at 200, which is reached at 1080. The width follows as 4.5 / 4 of the
  // height, so 185 gives 208.
  int T = Scaled(160, f);
  if (H > Scaled(600, f))
    T = Scaled(160, f) + (H - Scaled(600, f)) * (Scaled(210, f) - Scaled(160, f)) / (Scaled(1200, f) - Scaled(600, f));
  if (T > 200 * f) T = Scaled(200, f);
  CellSize = Size(int(T * 4.5 / 4), T);
  ThumbRequest = Size(-CellSize.x, -CellSize.y);
  const int savedWidth = Scaled(220, f);
  // Has the screen's proportions: 220 wide on a 1920 by 1080 screen gives 123 high. Only the first
  // pass of ComputeSizes measures with this size; that pass then replaces it with CellSize.
  SavedCellSize = Size(savedWidth, W > 0 ? int(double(savedWidth) * H / W) : savedWidth);
  const int low = Scaled(162, f);
  const int high = Scaled(200, f);
  // At f = 1 the width runs from 162 on a screen 1280 wide to 200 at 1600; 1440 gives 162 + 160 *
  // 38 / 320 = 181. The clamp below holds narrower and wider screens at the two ends.
  ShelvesWidth = low + int((W - 1280 * f) * (high - low) / 320);
  ShelvesWidth = qBound(low, ShelvesWidth, high);
  ColumnGap = Scaled(16, f);
  SavedGap = savedApart ? Scaled(6, f) : 0;
  Margins = Point(Scaled(3, f), Scaled(3, f));
}

GallerySizes::Result GallerySizes::ComputeSizes(const Rect& screen, int savedsApart, int S, int heightLimit) {
  // Needs the members SetFromScreen fills, and sets the column widths, ItemsMinSize and
  // SavedCellSize that BuildLayout reads. It may go round again with a changed Wmax or Hmax. S is
  // the width of a scroll bar, counted once for the items and once more for the saved games when
  // they stand apart.
  const int W = screen.width;
  const int H = screen.height;
  int Wmax = W < 1100 ? W : int(W * 0.96);
  int Hmax = int(H * 0.85);
  Result result;
  int rows = 0;
  int columns = 1;
  for (;;) {
    LeftWidth = Margins.x + ShelvesWidth + ColumnGap;
    RightWidth = Margins.x + (savedsApart ? SavedGap + SavedCellSize.x + S : 0);
    GridWidth = Wmax - LeftWidth - RightWidth - S;
    double c = CellSize.x > 0 ? double(GridWidth) / CellSize.x : 1.0;
    // A column that fits by more than four fifths is counted as whole, so 5.85 becomes 6. The
    // window can then grow past Wmax, because its final width is worked out from the columns.
    if (c - std::floor(c) > 0.8) c = std::ceil(c);
    columns = int(std::max(c, 1.0));
    const float ratio = float(CellSize.y) / float(CellSize.x);
    CellSize.y = int(float(CellSize.x) * ratio);
    SavedCellSize = CellSize;
    RightWidth = Margins.x + (savedsApart ? SavedGap + SavedCellSize.x + S : 0);
    // The saved games count as one column here, so at most seven stand side by side in all.
    if (columns + savedsApart > 7) columns = 7 - savedsApart;
    // The 150 pixels are kept back for what stands around the items, and windowSize adds the same
    // amount again. The two figures must change together.
    rows = CellSize.y > 0 ? (Hmax - 150) / CellSize.y : 0;
    // Too few rows earn one more try with a taller window. At f = 1 a screen 700 high has cells of
    // 168, which gives 2 rows at 85 percent of the height and 3 at 95. The raised Hmax no longer
    // meets the condition, which ends the retries.
    if (rows < 3 && Hmax < H * 0.9) {
      Hmax = int(H * 0.95);
      continue;
    }
    rows = std::min(rows, 5);
    // A window that is both wide and rich in columns is narrowed and measured again. For 1920 by
    // 1080 at f = 1, without separate saved games and with S = 15, the first pass has Wmax 1843
    // and 7 columns; the second has 1632 and 6. At 85 percent the width test fails, so this
    // happens once.
    if (columns >= 6 && Wmax >= W * 0.9) {
      Wmax = int(W * 0.85);
      continue;
    }
    break;
  }
  // The scroll bar and five spare pixels are added so that the last column still fits and does not
  // wrap to the next row.
  ItemsMinSize = Size(CellSize.x * columns + S + 5, rows * CellSize.y);
  result.columns = columns;
  result.rows = rows;
  result.windowSize = Size(LeftWidth + ItemsMinSize.x + RightWidth, 150 + ItemsMinSize.y);
  result.windowSize.y = std::min(result.windowSize.y, int(0.9 * heightLimit));
  return result;
}

// --- Construction ---

WDir::WDir(const GalleryParms& parms) : BaseGallery(IdNum(WindowId), CountedOwner(), GalleryWindowPrms(), parms) {
  // From here on each way out of the constructor lowers the build count.
  BuildCountLowerer building;
  // A chooser does not become the desk's gallery, so opening one leaves the registration of an
  // ordinary gallery alone.
  const bool chooser = IsChooser();
  if (!chooser)
    if (KwAppDesk* desk = Desk()) desk->gallery = this;
  // Customised decorations keep the title and its close and maximise
  // buttons, without help and minimise buttons.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::WindowMaximizeButtonHint) &
                 ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint));
  setAcceptDrops(true);
  setStyleSheet("QListView { outline: none; }");
  // Must come before the sizes and the layout, as both ask IsSavedApart.
  SetSavedApart(OptionOn(&UserOptions::independentSaveds));
  DisplayMode = String(OptionText(&UserOptions::wDirThumbsMode)).ToInt();

  const float f = Factor();
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect(0, 0, 1280, 800);
  Rect available = system ? system->AvailScreenRect(0) : screen;
  KwAppDesk* desk = Desk();
  Window* deskWindow = desk && KwAppDesk::Hooks().deskWindow ? KwAppDesk::Hooks().deskWindow() : nullptr;
  // Over a full screen desk window the gallery may use the whole screen's height; otherwise only
  // the available part counts.
  const Rect heightArea = deskWindow && deskWindow->IsFullScreen() ? screen : available;
  SetFromScreen(screen, f, IsSavedApart());
  const Result sizes = ComputeSizes(screen, IsSavedApart() ? 1 : 0, ScrollBarExtent(), heightArea.height);
  Place(screen, available, deskWindow, sizes.windowSize);

  BuildLayout(chooser, screen.width);
  StartShelf();
  // Lowered by hand because ShowModal returns only when the chooser closes; the count would
  // otherwise stay up all that time.
  building.Lower();
  // The chooser deletes itself on closing, so after ShowModal nothing may touch a member. The
  // guard is a local that has already been lowered, so its destructor is harmless here.
  if (chooser) {
    ShowModal(WPrms());
    return;
  }
  Show(WPrms());
  // The catalogue's news reach the gallery once it has settled.
  if (KwApp* app = KwApp::Get()) app->AddMsgContext(String(MessageContext), this, MessageContextDelayMs);
  WatchFolders();
  String select = params.select;
  // A file named by the caller wins over the one remembered in the options; with neither, no file
  // is looked for.
  if (select.isEmpty()) select = OptionText(&UserOptions::lastSavedGame);
  if (!select.isEmpty()) HasFile(select);
}

WDir::~WDir() {
  if (KwApp* app = KwApp::Get()) app->RemoveMsgContext(String(MessageContext), this);
  // The loader reads the items this window's lists paint; it ends first.
  thumbs.StopRun(true);
  thumbs.Wait(10000);
  // The check keeps a closing chooser, or an older gallery, from clearing the entry of another
  // one.
  if (KwAppDesk* desk = Desk())
    if (desk->gallery == this) desk->gallery = nullptr;
}

void WDir::Place(const Rect& screen, const Rect& available, Window* deskWindow, const Size& size) {
  Rect reference = available;
  // Over a maximised desk window the board's own area, in screen coordinates, replaces the
  // available area. It limits the height and the top edge, while the centring below still goes by
  // the whole screen.
  if (deskWindow && deskWindow->IsMaximized())
    if (KwAppDesk* desk = Desk())
      if (Window* board = static_cast<Window*>(desk->MainBoard())) {
        const QRect global(board->mapToGlobal(QPoint(0, 0)), board->size());
        reference = Rect(global);
      }
  Rect frame(0, 0, size.x, std::min(size.y, int(0.9 * reference.height)));
  frame.CenterIn(screen);
  const int titleBar = TitleBarHeight();
  // setGeometry places the area inside the window frame, so the title bar lies above frame.y. With
  // a title bar of 30 and a reference top of 0, a y of 20 is moved to 30 to keep the title in
  // view.
  if (frame.y - titleBar < reference.y) frame.y = reference.y + titleBar;
  setGeometry(frame.x, frame.y, frame.width, frame.height);
}

// --- Layout ---

namespace {

WPrms NoCaption() {
  WPrms prms;
  prms.SetNoCaption();
  return prms;
}

// Hands the layout back so that the call can be nested inside a LayoutScope or an assignment.
ALayout* Margined(ALayout* layout, int margin) {
  layout->SetMargins(margin, margin, margin, margin);
  return layout;
}

}  // namespace

void WDir::BuildLayout(bool chooser, int screenWidth) {
  const float f = Factor();
  const int S = ScrollBarExtent();
  // No widget is handed to a layout by hand: its place follows from where it is made between the
  // Begin and End calls. A LayoutScope closes its layout at the end of the block, while a bare
  // Begin needs its own End, so both kinds must stay balanced.
  LayoutBuilder builder(this);
  ALayout* grid = builder.BeginGrid();
  grid->SetMargins(Margins.x, Margins.y, Margins.x, Margins.y);
  grid->SetSpacing(0);
  grid->SetHorizontalSpacing(ColumnGap);
  if (GridLayout* cells = grid->AsGrid()) {
    // Spare width is shared 1 to 10, so nearly all of it goes to the items.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 10);
  }

  // Column 0: the view button, the shelves, the new-shelf button, the filter.
  LeftColumn = builder.BeginV();
  Margined(LeftColumn, 0);
  LeftColumn->SetSpacing(1);
  {
    const LayoutScope row(Margined(builder.BeginH(), 0));
    // At f = 1 this is 18, which makes the mode button 14 pixels square.
    const int B = int(60 * f * 0.3);
    // The view button takes the row's width: the kind's name is drawn
    // across it.
    WPrms viewPrms = NoCaption();
    viewPrms.SetOwnerDraw().SetStretch(1);
    button = new Button(IdNum(IdButton), this, viewPrms);
    row.Layout()->AddSpacing(int(B * 0.5));
    // The mode button needs the catalogue and is left out of the chooser.
    if (!chooser && InfoDKw::Get()) {
      WPrms modePrms = NoCaption();
      modePrms.SetOwnerDraw().SetFixedSize(int(B * 0.8), int(B * 0.8));
      new Button(IdNum(IdShelfDisplayMode), this, modePrms);
    }
  }
  {
    WPrms shelvesPrms = NoCaption();
    // Stays hidden until StartShelf has filled it. Its fixed width is the one ComputeSizes counted
    // into LeftWidth.
    shelvesPrms.SetOwnerDraw().SetNoFrame().SetNoHScroll().SetHidden();
    shelvesPrms.SetFixedSize(ShelvesWidth, 0);
    shelvesList = new ListBox(IdNum(IdShelves), this, shelvesPrms);
    shelvesList->setFixedWidth(ShelvesWidth);
    shelvesList->viewport()->setAutoFillBackground(false);
    shelvesList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    shelvesList->setStyleSheet(kListStyle);
    shelvesList->SetModel(&shelves);
  }
  {
    WPrms newPrms;
    newPrms.SetKeepCaption();
    new Button(IdNum(IdNewShelf), this, newPrms);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms filterPrms;
    filterPrms.SetHidden();
    new Edit(IdNum(IdShelfFilter), this, filterPrms);
    WPrms clearPrms = NoCaption();
    clearPrms.SetOwnerDraw().SetHidden().SetFixedSize(Scaled(20, f), Scaled(20, f));
    new Button(IdNum(IdShelfFilterClear), this, clearPrms);
  }
  builder.End();

  // Column 1: the shelf's title and buttons, the items and the saved games.
  RightColumn = builder.BeginV();
  Margined(RightColumn, 0);
  {
    const LayoutScope row(builder.BeginH());
    {
      ALayout* itemColumn = builder.BeginV();
      Margined(itemColumn, 0);
      itemColumn->SetSpacing(0);
      // Stays open across the title and the shelf buttons; the first End below closes it, and the
      // second closes itemColumn.
      descriptionLayout = Margined(builder.BeginH(), 1);
      {
        QFont arial("Arial");
        arial.setBold(true);
        arial.setPixelSize(Scaled(14, f));
        // Kept in a member because the parameters take only a pointer, and the local font is gone
        // at the end of this block.
        shelfFont = std::make_unique<QFont>(arial);
        WPrms titlePrms = NoCaption();
        titlePrms.SetWrap().SetHidden().SetStretch(10).SetFont(shelfFont.get());
        description = new Label(IdNum(IdDescription), this, titlePrms);
        descriptionLayout->AddSpacing(12);
        const LayoutScope buttons(Margined(builder.BeginV(), 0));
        for (int id : {int(IdShelfButton1), int(IdShelfButton2), int(IdShelfButton3), int(IdShelfButton4)}) {
          WPrms shelfButton;
          shelfButton.SetHidden().SetFont(shelfFont.get());
          new Button(IdNum(id), this, shelfButton);
        }
      }
      builder.End();
      // The caption tells the two lists apart, so it is made only when the saved games have a list
      // of their own.
      if (IsSavedApart()) {
        WPrms captionPrms = NoCaption();
        captionPrms.SetOwnerDraw().SetFixedSize(0, Scaled(20, f));
        new Label(IdNum(IdPuzzlesCaption), this, captionPrms);
      }
      WPrms itemsPrms = NoCaption();
      itemsPrms.SetOwnerDraw().SetWrap();
      puzzlesList = new ListBox(IdNum(IdPuzzles), this, itemsPrms);
      // Keeps the columns ComputeSizes settled on from being squeezed out when the window is made
      // narrower.
      puzzlesList->setMinimumWidth(ItemsMinSize.x);
      puzzlesList->setContentsMargins(0, 0, 0, 0);
      puzzlesList->setViewMode(QListView::IconMode);
      puzzlesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
      puzzlesList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
      puzzlesList->setResizeMode(QListView::Adjust);
      puzzlesList->setStyleSheet(kListStyle);
      GreyBase(puzzlesList);
      puzzlesList->SetModel(&items);
      builder.End();
    }
    if (IsSavedApart()) {
      row.Layout()->AddSpacing(SavedGap);
      const LayoutScope saved(builder.BeginV());
      {
        const LayoutScope caption(builder.BeginH());
        caption.Layout()->AddSpacing(Scaled(16, f));
        WPrms captionPrms = NoCaption();
        captionPrms.SetOwnerDraw().SetFixedSize(0, Scaled(20, f));
        auto* label = new Label(IdNum(IdSavedCaption), this, captionPrms);
        label->ShowText(Tr(IdNum(TextSavedCaption)));
      }
      WPrms savedPrms = NoCaption();
      savedPrms.SetOwnerDraw().SetWrap().SetNoFrame().SetNoHScroll();
      savedList = new ListBox(IdNum(IdSavedGames), this, savedPrms);
      // Matches the share of RightWidth that ComputeSizes set aside: one cell and a scroll bar.
      savedList->setFixedWidth(SavedCellSize.x + S);
      savedList->setViewMode(QListView::IconMode);
      savedList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
      savedList->setStyleSheet(kListStyle);
      GreyBase(savedList);
      savedList->SetModel(&savedItems);
    }
  }
  builder.End();

  grid->NextRow(0);
  if (chooser) {
    WPrms rowPrms;
    // The row below spans both grid columns; BuildBottomRows does the same for the ordinary
    // gallery.
    rowPrms.SetColSpan(2);
    const LayoutScope row(Margined(builder.BeginH(rowPrms), 10));
    WPrms choose;
    choose.SetStretch(1);
    new Button(IdNum(IdChoose), this, choose);
    row.Layout()->AddSpacing(32);
    WPrms cancel;
    cancel.SetStretch(1);
    new Button(IdNum(IdCancel), this, cancel);
    row.Layout()->AddStretch(3);
  } else {
    BuildBottomRows(screenWidth);
  }
}

void WDir::BuildBottomRows(int W) {
  WPrms columnPrms;
  columnPrms.SetColSpan(2);
  // Continues with the builder that BuildLayout has open, so this may be called only from within
  // it.
  LayoutBuilder* builder = LayoutBuilder::Top();
  const LayoutScope rows(Margined(builder->BeginV(columnPrms), 0));
  rows.Layout()->SetSpacing(0);
  // Narrow screens get tighter gaps so that the whole bar still fits: 2 below 850, 10 below 1100,
  // otherwise 40.
  const int gap = W < 850 ? 2 : W < 1100 ? 10 : 40;
  {
    BottomBar = builder->BeginH();
    BottomBar->SetMargins(0, 8, 0, 0);
    BottomBar->SetSpacing(W < 850 ? 4 : 12);
    BottomBar->AddStretch(10);
    {
      WPrms showPrms = NoCaption();
      TrParms colon;
      colon.SetSuffix(": ");
      new Label(Tr(IdNum(TextShow), colon), this, showPrms);
    }
    // A check box takes its state from the record's value.
    WPrms showNew;
    showNew.SetValue(Value(1));
    new CheckBox(IdNum(IdShowNew), this, showNew);
    WPrms showInProgress;
    showInProgress.SetValue(Value(1));
    new CheckBox(IdNum(IdShowInProgress), this, showInProgress);
    WPrms completed;
    // Unlike the two boxes before it, which start checked, this one starts as the player's option
    // says.
    completed.SetValue(Value(OptionOn(&UserOptions::checkWDirShowCompleted) ? 1 : 0));
    new CheckBox(IdNum(IdShowCompleted), this, completed);
    BottomBar->AddSpacing(gap);
    {
      const LayoutScope captioned(builder->BeginH());
      captioned.Layout()->SetSpacing(0);
      WPrms comboPrms;
      FilterCombo = new ComboBox(IdNum(IdPlayer), this, comboPrms);
      captioned.Layout()->AddStretch(1);
    }
    BottomBar->AddSpacing(gap);
    {
      const LayoutScope sort(builder->BeginH());
      sort.Layout()->SetSpacing(0);
      WPrms sortLabel = NoCaption();
      TrParms colon;
      colon.SetSuffix(": ");
      new Label(Tr(IdNum(TextSortBy), colon), this, sortLabel);
      WPrms sortPrms;
      new Button(IdNum(IdSortName), this, sortPrms);
    }
    BottomBar->AddSpacing(gap);
    {
      const LayoutScope captioned(builder->BeginH());
      captioned.Layout()->SetSpacing(0);
      WPrms searchPrms;
      new Edit(IdNum(IdFilter), this, searchPrms);
      captioned.Layout()->AddStretch(1);
    }
    BottomBar->AddSpacing(gap);
    {
      // Measured from the window's font, so the square button grows along with the text beside it.
      const int w = QFontMetrics(font()).horizontalAdvance("Aj");
      WPrms settingsPrms = NoCaption();
      settingsPrms.SetOwnerDraw().SetFixedSize(2 * w, 2 * w);
      new Button(IdNum(IdSettings), this, settingsPrms);
    }
    {
      WPrms blanks = NoCaption();
      new Label(String("  "), this, blanks);
    }
    BottomBar->AddStretch(10);
    builder->End();
  }
  {
    const bool narrow = W < 1100;
    const LayoutScope row(builder->BeginH());
    row.Layout()->SetSpacing(narrow ? 3 : 8);
    if (!narrow) row.Layout()->AddStretch(4);
    // Decides which of two buttons is seen: the notice of a newer version or the one that checks
    // for it. Both are always made, with opposite hidden states.
    const bool newer = IsNewerVersionAvailable();
    // Only collects the definitions; AddButtonRow turns them into buttons in this order. On narrow
    // screens they get no stretch and keep their natural width.
    auto add = [&](int id, WPrms prms) {
      if (!narrow) prms.SetStretch(3);
      ButtonDefs.Add(IdNum(id), prms);
    };
    add(IdOpenItem, WPrms());
    add(IdCreate, WPrms());
    add(IdPacksPage, WPrms());
    if (W > 999) add(IdDelete, WPrms());
    add(IdMainPage, WPrms());
    {
      WPrms options;
      options.SetCaption(Tr(IdNum(TextOptions)));
      add(IdOptions, options);
    }
    {
      WPrms notice;
      notice.SetOwnerDraw().SetHidden(!newer);
      const QFontMetrics metrics(font());
      // Room for the text plus the width of one letter on either side.
      notice.SetMinWidth(metrics.horizontalAdvance(Tr(IdNum(IdNewVersion))) + 2 * metrics.horizontalAdvance("a"));
      add(IdNewVersion, notice);
    }
    {
      WPrms check;
      check.SetHidden(newer);
      add(IdCheckVersion, check);
    }
    add(IdHelp, WPrms());
    add(IdClose, WPrms());
    AddButtonRow(this, ButtonDefs, WPrms());
    if (!narrow) row.Layout()->AddStretch(4);
  }
}

// --- Start shelf, first filling, showing ---

void WDir::StartShelf() {
  // The order and the display mode are set before the shelf list is built and the shelf opened, so
  // the first filling already follows them.
  SetSortOrder(OptionText(&UserOptions::sortThumbsBy), false);
  ShowSortCaption();
  KwApp* app = KwApp::Get();
  Shelf start;
  if (app) {
    // The chooser starts at the active shelf and writes its spec and kind back. Otherwise an
    // option decides whether the start may be a shelf or pack, or is the active entry.
    if (IsChooser()) {
      start = Shelf(app->GetActiveShelfSpec());
      app->SetActiveShelfSpec(start.GetSpec(), start.GetKind());
    } else if (OptionOn(&UserOptions::startGalleryViewShelves)) {
      start = Shelf(app->GetActiveShelfOrPackSpec());
    } else {
      start = Shelf(app->GetActiveEntrySpec());
    }
  }
  // Covers both a missing application and an empty stored spec, so there is always a shelf to
  // open.
  if (start.GetSpec().isEmpty()) start = Shelf(String(KwApp::kOwnShelf));
  SetDisplayMode(start.GetKind());
  GalleryParms fill;
  fill.SetShelf(start);
  BuildShelfList(fill);
  shelvesList->show();
  TitleFont = std::make_unique<QFont>("Helvetica");
  TitleFont->setPixelSize(Scaled(15, Factor()));
  TitleFont->setWeight(QFont::Normal);
  TitleFont->setItalic(false);
  OpenShelf(start);
  puzzlesList->show();
  ShowShelfDescription();
  UpdateTitle();
  if (UserOptions* options = UserOpts()) options->autoloadLastPuz.SetValue(Value(0));
  // Made transparent before the constructor shows the window, so that it does not flash up before
  // the fade-in. The command is posted now and gets its turn once events are processed.
  if (app && app->AnimationsOn()) SetOpacity(0);
  PostCommandEx(this, IdNum(CmdFirstShow), kOpacityProperty, 0, 0);
}

void WDir::ShowSortCaption() {
  // The model sets the caption as a value, which a push button takes for
  // its checked state: the button is given the text itself.
  if (AWidget* sort = FindChild(IdNum(IdSortName))) sort->ShowText(Tr(IdNum(GetSortId(String()))));
}

// Looks at the shelf open at the time of the call, so the constructor calls it only after
// StartShelf.
void WDir::WatchFolders() { watcher.Watch(this, GetCurrentShelf().GetPath()); }

void WDir::UpdateTitle() {
  SetWindowTitle(Tr(IdNum(TextTitle)) + String("          ") + Tr(IdNum(TextTitleEnd)));
}

// The marker's address identifies the class; the number it returns is not used for this.
const void* WDir::ClassTag() const { return reinterpret_cast<const void*>(&WDirClassMarker); }

// Returns a reference so that CountedOwner and BuildCountLowerer change the one shared count.
int& WDir::GalleryBuildCount() {
  static int count = 0;
  return count;
}

Shelf WDir::ChooseShelf() {
  Shelf chosen;
  GalleryParms parms;
  // The window writes through a pointer to this local. That works because the constructor returns
  // only after the modal run, while the local still exists. A cancelled choice leaves it empty.
  parms.SetPickedShelf(&chosen);
  // The chooser deletes itself once the player chose or cancelled; it
  // writes the choice before its modal loop ends.
  new WDir(parms);
  return chosen;
}

// The three hooks report a cancelled choice differently. The first answers false and leaves the
// caller's shelf as it was, the second overwrites it with an empty shelf, and the third returns an
// empty text.
void WDir::InstallShelfChooser() {
  WDirWithPuzzles::pickShelf = [](Shelf& picked) {
    const Shelf chosen = ChooseShelf();
    if (chosen.IsEmpty()) return false;
    picked = chosen;
    return true;
  };
  InstallSeams::chooseShelf = [](Shelf& shelf) { shelf = ChooseShelf(); };
  CreatorSeams::chooseShelf = [](AWindow*) {
    const Shelf chosen = ChooseShelf();
    return chosen.IsEmpty() ? String() : chosen.GetSpec();
  };
}

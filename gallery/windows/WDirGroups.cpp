// The puzzle groups of the items grid: a puzzle and the saved games that
// follow it share a hue, and with one row per group the grid is padded with
// empty records so that each group starts a row and its saved games keep
// clear of the puzzle's column on the rows they continue on.

#include <algorithm>
#include <cmath>

#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/window/BusyCursor.h"
#include "app/graphics/WinId.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"

namespace {

constexpr double kFirstGroupHue = 120.0;

// Half the complement of the golden angle: consecutive groups land far
// apart on the colour circle however many there are.
double GroupHueStep() {
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  return (360.0 - 360.0 / phi) / 2.0;
}

void InsertPlaceholder(arrGalleryItem& model, int at, double hue) {
  GalleryItem placeholder;
  placeholder.paintValue = float(hue);
  MutexLocker lock(model.Mutex(), "InsertPlaceholder");
  model.insert(at, placeholder);
}

bool IsSaved(const GalleryItem& item) { return item.header && item.header->IsSavedGame(); }

}  // namespace

void WDir::ArrangeGroupsOf(arrGalleryItem& model, int columns, int mode, bool groupsShown, ProgressReceiver* wait) {
  for (int i = 0; i < model.Count(); ++i)
    if (!model.At(i).header) model.Remove(i--);
  if (!groupsShown) return;
  const double step = GroupHueStep();
  const bool rowPerGroup = (mode & ModeRowPerGroup) != 0;
  // A list narrower than one cell still lays its items out one a row.
  const int n = std::max(1, columns);
  double hue = kFirstGroupHue;
  double previousHue = kFirstGroupHue;
  int c = 0;
  bool inSavedRun = false;
  auto fillRow = [&](int& i, double withHue) {
    for (; c < n; ++c) InsertPlaceholder(model, i++, withHue);
    c = 0;
  };
  for (int i = 0; i < model.Count(); ++i) {
    const bool saved = IsSaved(model.At(i));
    if (!saved) {
      previousHue = hue;
      hue = std::fmod(hue + step, 360.0);
    }
    model.At(i).paintValue = float(hue);
    if (!saved && rowPerGroup && c != 0) fillRow(i, previousHue);
    if (!saved) {
      if (!inSavedRun || !rowPerGroup) {
        // A puzzle is never left alone at a row's end with its saved games
        // on the next row: it moves on and is taken again there.
        if (n > 2 && c == n - 1 && i + 1 < model.Count() && IsSaved(model.At(i + 1))) {
          InsertPlaceholder(model, i, -1);
        }
      } else {
        if (c != 0) fillRow(i, previousHue);
        inSavedRun = false;
      }
    } else if (rowPerGroup) {
      if (!inSavedRun) {
        inSavedRun = true;
      } else if (c == 0) {
        // The puzzle's column stays empty on the group's later rows.
        InsertPlaceholder(model, i, hue);
      }
    }
    c = (c + 1) % n;
    if (wait) wait->Pulse();
    StepAnimationsIfDue();
  }
  if ((mode & ModeCompact) && rowPerGroup && c > 0 && model.Count() > 0) {
    int end = model.Count();
    fillRow(end, hue);
  }
}

void WDir::AfterFill() {
  OPleaseWait wait(500);
  const int columns = ItemsPerRow();
  // The loader walks the records by row: it stops before they move and
  // starts afresh on the new rows.
  const bool loading = thumbs.IsRunning();
  if (loading) thumbs.StopRun(true);
  // What the loader read is handed over by row: it is taken while the rows
  // still are the ones it was read for, else it would be lost.
  for (int row = 0; row < items.Count(); ++row) TakeLoadedRow(thumbs.Run(), row);
  PuzHeader* current = nullptr;
  if (puzzlesList) {
    const int row = int(puzzlesList->GetDouble());
    if (row >= 0 && row < items.Count()) current = items.At(row).header;
  }
  // The tracked records move with the insertions.
  SelectedGroupPuzzle = HoveredGroupPuzzle = LastSelectedItem = LastHoveredItem = nullptr;
  items.BeginFill();
  ArrangeGroupsOf(items, columns, DisplayMode, showNew != 0 && (showInProgress || showCompleted), &wait);
  items.EndFill();
  if (current && puzzlesList) {
    const int row = items.RowOfHeader(current);
    if (row >= 0) puzzlesList->SetValue(QVariant(row), ValueSetOpts());
  }
  if (loading && items.Count() > 0) thumbs.StartRun();
}

int WDir::ItemsPerRow() {
  if (!puzzlesList) return 1;
  const int count = items.Count();
  if (count > 0) {
    const int top = puzzlesList->ItemRect(0).y;
    for (int i = 1; i < count; ++i) {
      const Rect r = puzzlesList->ItemRect(i);
      if (r.width <= 0 && r.height <= 0) break;
      if (r.y != top) return i;
    }
  }
  if (CellSize.x <= 0) return 1;
  // Callers take the column of a row modulo this: never 0.
  return std::max(1, int(float(puzzlesList->width()) / float(CellSize.x)));
}

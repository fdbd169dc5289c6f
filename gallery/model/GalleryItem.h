#pragma once
// The rows of the gallery's lists: one item per puzzle or saved game of the
// open shelf, pointing at its header and carrying the key the list is
// sorted by; and the list models the gallery's list boxes show. The list
// boxes paint their rows themselves from the row number, so a model's data
// is that number for every role but the tooltip.

#include <QtCore/QStringList>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/controls/ListModel.h"
#include "gallery/folders/ShelfArray.h"

class PuzHeader;

// The gallery's sort key of a header: "00" for an unreadable header, else
// "01"; the text trimmed and in lower case; the complete base name of the
// header's file; "@"; for a saved game "z" and its save time as
// "yyyyMMddHHmmss". Keys compare as plain text, so an unreadable item sorts
// first and the saved games of one puzzle come older first.
String GallerySortKey(const PuzHeader& header, const String& text);
inline String GalleryItemSortKey(const PuzHeader& header, const String& text) { return GallerySortKey(header, text); }

class GalleryItem {
 public:
  GalleryItem() = default;
  // The key made from the header's title.
  explicit GalleryItem(PuzHeader* header);

  // Not owned: the gallery's headers own it.
  PuzHeader* header = nullptr;
  String key;
  // Kept for the item painter.
  float paintValue = -1.0f;
};

// The rows of a list box of items.
class arrGalleryItem : public AbstractListModel, public ArrayR<GalleryItem> {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The tooltip role asks the showing control's window; every other role
  // gives the row number.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void Clear() override;

  int Count() const { return ArrayR<GalleryItem>::Count(); }
  // Sorts by key; items of equal keys keep their order.
  void SortByKey();
  // The row of the item whose header's file is the path (without case);
  // -1 when none.
  int RowOfPath(const String& path) const;
  int RowOfHeader(const PuzHeader* header) const;
  // Called while the models are swapped: the view is told the list changed.
  void BeginFill() { beginResetModel(); }
  void EndFill() { endResetModel(); }
};

// The headers of a model's rows, in row order, appended to the array, which
// becomes one that does not own them.
void HeadersFromModel(ArrayP<PuzHeader>& out, const arrGalleryItem& model);

// The shelves a shelves list box shows.
class arrShelfModel : public AbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Empty text for the tooltip role; the row number for the others.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void Clear() override;
  // Removes one shelf; the rows after it move up.
  void RemoveAt(int row);
  // Replaces the shelves, telling the view.
  void SetShelves(arrShelf& from);

  arrShelf shelves;
  // Kept empty: the rows paint themselves.
  QStringList strings;
};

/*
 * Builds the text keys that order the gallery's items and implements the two models its list boxes
 * read. An item gets its key once, when made from a header, and SortByKey compares the stored
 * keys. Items point at headers held elsewhere, so a header has to outlive the rows naming it.
 * Clear and the shelf model's changes are wrapped in a model reset; sorting sends no signal, so
 * that is left to the caller.
 */
#include "gallery/model/GalleryItem.h"

#include <QtCore/QFileInfo>
#include <algorithm>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/sys/FileInfo.h"
#include "puzzle/files/PuzHeader.h"

// A readable puzzle titled " Cat " in cat.v2.puz gets "01catcat.v2@". A saved game with the same
// text and base name continues with "z" and its time, so the puzzle, being the shorter text, sorts
// ahead of it.
String GallerySortKey(const PuzHeader& header, const String& text) {
  String key((header.options & PuzHeader::Unreadable) ? "00" : "01");
  key += String(QString(text).trimmed().toLower());
  key += FileInfo(header.GetFilePath()).CompleteBaseName();
  key += String("@");
  if (header.IsSavedGame()) {
    key += String("z");
    // The time of the last save: the file's last change, else the game's date.
    const QFileInfo file{QString(header.GetFilePath())};
    const QDateTime saved = file.exists() ? file.lastModified() : QDateTime(header.startedOn);
    key += String(saved.toString("yyyyMMddHHmmss"));
  }
  return key;
}

GalleryItem::GalleryItem(PuzHeader* header) : header(header) {
  if (header) key = GallerySortKey(*header, header->title);
}

int arrGalleryItem::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant arrGalleryItem::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role != Qt::ToolTipRole) return QVariant(index.row());
  HoverParms hover;
  hover.id = control ? control->GetId() : IdNum();
  hover.item = index.row();
  hover.column = index.column();
  QryToolTip query(hover);
  // The window owning the control answers by filling query.tip; an empty tip or "-" means there is
  // no tooltip.
  if (Object* window = control ? control->Owner() : nullptr) SendEvn(query, window);
  if (query.tip.isEmpty() || query.tip == String("-")) return QVariant(QString());
  Application* application = Application::Get();
  return QVariant(QString(application ? application->HelpHtml(query.tip) : query.tip));
}

void HeadersFromModel(ArrayP<PuzHeader>& out, const arrGalleryItem& model) {
  // Set before the first Add: the headers belong to the gallery, and an owning array would free
  // them. A row's null header is added too.
  out.SetOwnsItems(false);
  MutexLocker lock(out.Mutex(), "HeadersFromModel");
  for (int i = 0; i < model.Count(); ++i) out.Add(model.At(i).header);
}

void arrGalleryItem::Clear() {
  beginResetModel();
  RemoveAll();
  endResetModel();
}

void arrGalleryItem::SortByKey() {
  std::stable_sort(begin(), end(),
                   [](const GalleryItem& a, const GalleryItem& b) { return QString(a.key) < QString(b.key); });
}

int arrGalleryItem::RowOfPath(const String& path) const {
  for (int i = 0; i < Count(); ++i) {
    const PuzHeader* header = At(i).header;
    if (header && QString(header->GetFilePath()).compare(QString(path), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Goes by path and not by pointer, so another header object of the same file finds the row too.
int arrGalleryItem::RowOfHeader(const PuzHeader* header) const {
  if (!header) return -1;
  return RowOfPath(header->GetFilePath());
}

int arrShelfModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shelves.Count(); }

QVariant arrShelfModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::ToolTipRole) return QVariant(QString());
  return QVariant(index.row());
}

void arrShelfModel::Clear() {
  beginResetModel();
  shelves.TakeShelves();
  endResetModel();
}

void arrShelfModel::RemoveAt(int row) {
  if (row < 0 || row >= shelves.Count()) return;
  beginResetModel();
  // TakeShelves empties the array, so the shelves that stay are appended again in their old order.
  std::vector<Shelf> kept = shelves.TakeShelves();
  kept.erase(kept.begin() + row);
  for (const Shelf& shelf : kept) shelves.Append(shelf);
  endResetModel();
}

void arrShelfModel::SetShelves(arrShelf& from) {
  beginResetModel();
  shelves.TakeShelves();
  for (const Shelf& shelf : from.TakeShelves()) shelves.Append(shelf);
  endResetModel();
}

/*
 * Reads the addresses out of a drag's mime data, through one helper that gives null when the drag
 * carries no event, and looks an extension up in the list the image engine fills in.
 */
#include "board/dialogs/DroppedFiles.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>

#include "Ze4/obj/EvnApp.h"
#include "image/ImgEngine.h"

namespace {

const QMimeData* DataOf(const EvnSysDrag& drag) { return drag.event ? drag.event->mimeData() : nullptr; }

}  // namespace

bool DragHasUrls(const EvnSysDrag& drag) {
  const QMimeData* data = DataOf(drag);
  return data && data->hasUrls();
}

int DroppedFiles(const EvnSysDrag& drag, QStringList& files) {
  const QMimeData* data = DataOf(drag);
  if (!data || !data->hasUrls()) return 0;
  const QList<QUrl> urls = data->urls();
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    // An address that is no local file gives an empty path, so two files and one web link append
    // two paths while 3 is returned.
    if (!path.isEmpty()) files << path;
  }
  return urls.size();
}

bool IsLoadableImageFile(ImgEngine* engine, const String& extension) {
  if (!engine || extension.isEmpty()) return false;
  ArrayP<String> list;
  engine->Extensions(list);
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i)->compare(extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

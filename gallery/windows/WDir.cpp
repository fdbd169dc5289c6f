#include "gallery/windows/WDir.h"

#include <QtGui/QFont>

#include "Ze4/obj/Evn.h"
#include "image/Image.h"

int WDirClassMarker() { return 62; }

WDir::WDir(const GalleryParms& parms) : BaseGallery(IdNum(WindowId), nullptr, WPrms(), parms) {}

WDir::~WDir() = default;

Shelf WDir::ChooseShelf() { return Shelf(); }

int& WDir::GalleryBuildCount() {
  static int count = 0;
  return count;
}

const void* WDir::ClassTag() const { return reinterpret_cast<const void*>(&WDirClassMarker); }

long WDir::Event(Evn& event) { return BaseGallery::Event(event); }

void WDir::UpdateTitle() {}

void WDir::RefreshAfterFolderChange() {}

void WDir::ReplaceThumbnail(const String&, const Image&) {}

void GallerySizes::SetFromScreen(const Rect&, float, bool) {}

GallerySizes::Result GallerySizes::ComputeSizes(const Rect&, int, int, int) { return Result(); }

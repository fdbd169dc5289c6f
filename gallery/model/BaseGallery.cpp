#include "gallery/model/BaseGallery.h"

#include "Ze4/obj/Evn.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "puzzle/files/PuzHeader.h"

int BaseGalleryClassMarker() { return 61; }

BaseGallery::BaseGallery(IdNum id, Object* parent, const WPrms& prms, const GalleryParms& parms)
    : Window(id, parent, prms),
      params(parms),
      thumbs(this),
      shelvesBack(Gray(64)),
      savedBack(Gray(64)) {}

BaseGallery::~BaseGallery() {
  watcher.Stop(this);
  thumbs.StopRun(true);
}

const void* BaseGallery::ClassTag() const { return reinterpret_cast<const void*>(&BaseGalleryClassMarker); }

long BaseGallery::Event(Evn& event) { return PassEvent(event); }

long BaseGallery::PassEvent(Evn& event) { return Window::Event(event); }

Color BaseGallery::GetBackColor() { return shelvesBack; }

Hsl BaseGallery::GetThumbHsl(PuzHeader*, GalleryItem*) { return Hsl(0, 0, 1); }

bool BaseGallery::CloseGallery(bool quiet, IdNum) { return quiet; }

void BaseGallery::DescribeItem(String&, GalleryParms&) {}

void BaseGallery::ShowShelf(GalleryParms&) {}

void BaseGallery::AfterFill() {}

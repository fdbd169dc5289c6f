#include "gallery/windows/WDir.h"

Color WDir::GetBackColor() { return Color(92, 92, 92); }

Hsl WDir::GetThumbHsl(PuzHeader*, GalleryItem*) { return Hsl(0, 0, 1); }

bool WDir::CloseGallery(bool quiet, IdNum) { return quiet; }

void WDir::DescribeItem(String&, GalleryParms&) {}

void WDir::ShowShelf(GalleryParms& parms) { BaseGallery::ShowShelf(parms); }

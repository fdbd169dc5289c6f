/*
 * Leaves item painting and hover tracking empty and reports one item per row.
 */
#include "gallery/windows/WDir.h"

void WDir::PaintItem(CmdDrawItem&) {}

int WDir::ItemsPerRow() { return 1; }

bool WDir::IsOutsideHotArea(int, const Point&) { return false; }

void WDir::TrackHoveredItem(GalleryItem*) {}

void WDir::TrackSelectedItem(GalleryItem*) {}

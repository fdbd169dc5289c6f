/*
 * Storage for the thumbnail catalogue pointer and failure flag that all headers share.
 */
#include "puzzle/PuzHeader.h"
#include "puzzle/ThumbnailCatalogue.h"

ThumbnailCatalogue* PuzHeader::thumbnailCatalogue = nullptr;
std::atomic<bool> PuzHeader::storeFailureShown{false};

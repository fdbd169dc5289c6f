/*
 * Deletes the given header array with the record, but only when the record owns it.
 */
#include "gallery/folders/ShelfOperation.h"

ShelfOperation::ShelfOperation(const Shelf& shelf, BaseGallery* gallery) : shelf(shelf), gallery(gallery) {}

ShelfOperation::~ShelfOperation() {
  if (OwnsGiven() && given) delete given;
  given = nullptr;
}

BackupRequest::BackupRequest() = default;

BackupRequest::~BackupRequest() = default;

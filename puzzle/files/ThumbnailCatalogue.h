#pragma once
// The catalogue database's side of stored thumbnails. The database plugs
// one in when it opens (PuzHeader::thumbnailCatalogue); while none is set the
// program runs without the database and a puzzle's own file keeps its
// thumbnail as a named blob.

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class PuzHeader;

class ThumbnailCatalogue {
 public:
  virtual ~ThumbnailCatalogue() = default;
  // The header has an item in the database (its item id is above 0).
  virtual bool HasItem(const PuzHeader& header) = 0;
  virtual Error Store(const PuzHeader& header, const String& key, const ByteArray& jpeg) = 0;
  // Empty bytes when none are stored.
  virtual Error Read(const PuzHeader& header, const String& key, ByteArray& jpeg) = 0;
  virtual Error Delete(const PuzHeader& header) = 0;
  // Asks the web service for a pack puzzle's thumbnail.
  virtual Error RequestFromWeb(const PuzHeader& header, const String& packItemId) = 0;
  virtual bool HasThumbnail(const PuzHeader& header, const String& key) = 0;
  // Lets the database bring the header's item up to date.
  virtual void HandleItem(PuzHeader& header) = 0;
};

// The Exif orientation reader over any bytes: it ends, stays inside the
// segment it reads, and gives an orientation of 0 to 8 or leaves the value as
// it was; without an Exif block it leaves the value alone.

#include <QtCore/QBuffer>

#include "image/Exif.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = ze4fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  buffer.seek(bytes.size() / 2);  // the reader starts at the start itself
  constexpr int kUntouched = -7;
  int orientation = kUntouched;
  const bool parsed = ReadExifOrientation(&buffer, &orientation);
  if (!parsed) ZE4_FUZZ_CHECK(orientation == kUntouched, "no Exif block leaves the orientation");
  ZE4_FUZZ_CHECK(orientation == kUntouched || (orientation >= 0 && orientation <= 8),
                 "an orientation is 0 to 8");
  // The same bytes behind a copy that ends early: the reader meets the end
  // of the device instead of the end of a segment.
  QByteArray shorter = bytes.left(bytes.size() * 3 / 4);
  QBuffer cut(&shorter);
  cut.open(QIODevice::ReadOnly);
  int other = kUntouched;
  ReadExifOrientation(&cut, &other);
  ReadExifOrientation(nullptr, &other);
  return 0;
}

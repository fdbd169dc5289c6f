// The piece count of a level ("piecesLevel", a setting) turned into rows and
// columns for a picture of any size: at least one of each, and pieces under
// 10 pixels never pass without the error.

#include "fuzz/FuzzSupport.h"
#include "app/KwApp.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 256) return 0;
  // The first four bytes are the picture's width and height.
  const int width = data[0] | (data[1] << 8);
  const int height = data[2] | (data[3] << 8);
  const String text = ze4fuzz::Text(data + 4, size - 4);
  int rows = -1, cols = -1;
  Error error;
  KwApp::RowsColsFor(Rect(0, 0, width, height), text, rows, cols, &error);
  ZE4_FUZZ_CHECK(rows >= 1 && cols >= 1, "no row or no column");
  const bool small = qMax(1, width) / cols < 10 || qMax(1, height) / rows < 10;
  ZE4_FUZZ_CHECK(small == error.IsCode(KwApp::ErrPiecesTooSmall), "the small-pieces error is wrong");
  error.MarkSeen();
  return 0;
}

// The desk's saved placement, "posBoard": any text gives a placement that
// either keeps its maximised or full-screen state or lies on one of the two
// screens, never an empty size, and its text form reads back to itself.

#include "fuzz/FuzzSupport.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/WinPos.h"
#include "board/desk/DeskWindow.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  static System* system = new System;
  const QVector<Rect> screens{Rect(0, 0, 1600, 1000), Rect(1600, 0, 1280, 1024)};
  system->ScreenList().SetScreens(screens, screens);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const String text = ze4fuzz::Text(data, size);
  WinPos placement;
  const bool withStates = WKwDesk::ReadPlacement(placement, text);
  ZE4_FUZZ_CHECK(placement.size.x >= WKwDesk::kMinPlacedSide && placement.size.y >= WKwDesk::kMinPlacedSide,
                 "a placement of almost no size");
  if (!withStates) {
    ZE4_FUZZ_CHECK(!placement.maximized && !placement.fullScreen, "a plain rectangle with a window state");
    const Rect frame(placement.position, placement.size);
    System* system = System::Get();
    bool onScreen = false;
    for (int i = 0; i < system->ScreenCount(); ++i)
      if (system->AvailScreenRect(i).Intersection(frame).Area() > 0) onScreen = true;
    ZE4_FUZZ_CHECK(onScreen, "a plain rectangle off every screen");
  }
  WinPos again;
  again.FromString(placement.ToString());
  ZE4_FUZZ_CHECK(again.ToString() == placement.ToString(), "the text form does not read back");
  return 0;
}

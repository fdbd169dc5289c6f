#include "puzzle/model/TrayWindows.h"

#include "app/graphics/Tray.h"

// The tray's own flag, until a board answers from its window.
bool NullTrayWindows::IsTrayMinimised(const Tray& tray) { return tray.IsMinimized(); }

#include "Ze4/win/PainterGraphics.h"

// Empty until the icon code installs its parser and drawer.
GraphicItemHooks gGraphicItemHooks;

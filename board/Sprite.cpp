// The sprite's picture, drawing, repaints and end.

#include "board/Sprite.h"

qint32 Sprite::shadowSizeOverride = 0;

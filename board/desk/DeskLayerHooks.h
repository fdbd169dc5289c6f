#pragma once
// The hooks of the lower layers that the desk fills while it lives: the
// nail's flight, the texture stored in the puzzle file, the main board's
// size for backgrounds, and the picture scale the relief is made for.

class DeskLayerHooks {
 public:
  static void Install();
  static void Remove();
};

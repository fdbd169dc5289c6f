#pragma once
// Reading the puzzle's picture from its file at the least resolution that a
// working picture of a given size needs.

#include <functional>
#include <memory>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/tPoint.h"

class Image;
class Puzzle;

// Decodes the picture of the puzzle file into a new image, which `out`
// receives also when the decode fails (its status holds the failure). A
// JPEG is decoded at the largest power-of-two reduction (1/2, 1/4, 1/8)
// that keeps it at least as large as the least size for its full size on
// both sides, which its decoder does at a fraction of the full decode's
// time and memory; the image's native size stays the full one. Other
// formats, and a least size of none, decode at full size.
Error ReadPuzzlePicture(Puzzle& puzzle, const std::function<Size(const Size& native)>& leastFor,
                        std::unique_ptr<Image>& out);

// Whether the picture was decoded reduced and a working picture of the
// size needs more of its resolution than it holds.
bool PictureTooReducedFor(const Puzzle& puzzle, const Size& size);

/*
 * Turns the working picture grey and gives linked pieces their colours back. SetBlackWhite keeps
 * the colours in colourCopy while the picture is grey, and ColourIn takes that copy's presence as
 * the sign of a grey puzzle. ColourIn paints a mask from the piece's closed links, mixes colour
 * over grey through it, and writes the result to the working picture and from there to the cut
 * image.
 */
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "image/ImgMaskedMix.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"

void Puzzle::SetBlackWhite(bool grey, bool dropCopy) {
  // Without the old copy the working picture itself counts as the colours: grey clones it afresh,
  // and turning grey off leaves it untouched.
  if (dropCopy) colourCopy.reset();
  if (!workingPicture) return;
  if (grey) {
    // Turning grey again starts from the colours, not from the grey.
    if (colourCopy)
      colourCopy->Copy(Point(0, 0), *workingPicture).MarkSeen();
    else
      colourCopy.reset(workingPicture->Clone());
    workingPicture->MonoByColor().MarkSeen();
  } else if (colourCopy) {
    colourCopy->Copy(Point(0, 0), *workingPicture).MarkSeen();
    colourCopy.reset();
  }
}

namespace {

void FillStrip(Painter& painter, int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  // Both ends are inclusive, so 10 to 89 fills 80 pixels.
  painter.FillRect(RectF(float(left), float(top), float(right - left + 1), float(bottom - top + 1)),
                   Color(255, 255, 255, 255));
}

}  // namespace

void Piece::ColourIn() {
  if (linkMask == 0 || !cutImage) return;
  cutCopy = nullptr;
  Image* working = owner->workingPicture.get();
  Image* colours = owner->colourCopy.get();
  // Only a grey puzzle keeps the colours to bring back.
  if (!working || !colours) return;

  const Rect& c = cellRect;
  // For a cell 100 wide the mask's margin is 50, and a strip stays 10 away from the corners and
  // reaches 25 into the cell.
  const int n = c.width / 2;
  const int tx = c.width / 10;
  const int ty = c.height / 10;
  const int qx = int(float(c.width) * 0.25f);
  const int qy = int(float(c.height) * 0.25f);

  Image mask(ImgGeometry(homeRect.width + 2 * n, homeRect.height + 2 * n, 3));
  if (!mask.IsValid()) return;
  mask.Clear();
  const Rect o(n, n, homeRect.width, homeRect.height);
  const Rect cell(c.x - homeRect.x + n, c.y - homeRect.y + n, c.width, c.height);
  const int cRight = cell.x + cell.width - 1;
  const int cBottom = cell.y + cell.height - 1;
  const int oRight = o.x + o.width - 1;
  const int oBottom = o.y + o.height - 1;

  if (AreAllLinked()) {
    Painter painter(mask);
    painter.Fill(Color(255, 255, 255, 255));
  } else {
    int bySide[4];
    GetNeighbourBySide(bySide);
    // Whether the side at position s of the sides 0 to 3 has a closed link.
    auto sideLinked = [this, &bySide](int side) {
      const int position = bySide[side];
      return position >= 0 && IsLinked(position);
    };
    for (int side = 0; side < 4; ++side) {
      const int position = bySide[side];
      Piece* neighbour = nullptr;
      bool coloured;
      if (position < 0) {
        // A side without a neighbour has no link of its own, so it takes colour when either side
        // next to it is linked.
        coloured = (side == 0 || side == 2) ? (sideLinked(1) || sideLinked(3)) : (sideLinked(0) || sideLinked(2));
      } else {
        coloured = IsLinked(position);
        if (coloured) neighbour = owner->GetPiece(GetNeighbour(position));
      }
      if (!coloured) continue;
      {
        // The block ends the painter before the copy below writes to the same mask.
        Painter painter(mask);
        switch (side) {
          case 0:
            FillStrip(painter, cell.x + tx, 0, cRight - tx, cell.y + qy);
            break;
          case 1:
            FillStrip(painter, cRight - qx, cell.y + ty, oRight, cBottom - ty);
            break;
          case 2:
            FillStrip(painter, cell.x + tx, cBottom - qy, cRight - tx, oBottom);
            break;
          default:
            FillStrip(painter, 0, cell.y + ty, cell.x + qx, cBottom - ty);
            break;
        }
      }
      if (neighbour && neighbour->cutImage) {
        // The neighbour's home in mask coordinates: with o.x 50 and a home 80 further right, x is
        // 130.
        const Point at(o.x + neighbour->homeRect.x - homeRect.x, o.y + neighbour->homeRect.y - homeRect.y);
        mask.Copy(*neighbour->cutImage, at, 255, false, Channel::Red).MarkSeen();
      }
    }
    // Softened edges let the colour fade into the grey rather than stop at a line.
    mask.Blur(-1, 2, nullptr, float(n)).MarkSeen();
  }

  // The piece's pixels are mixed from its grey and its colours each time,
  // so colouring again with the same links gives the same picture.
  std::unique_ptr<Image> colourPart(colours->Crop(homeRect));
  if (!colourPart) return;
  std::unique_ptr<Image> part(colourPart->Clone());
  if (!part || !part->IsValid()) return;
  part->MonoByColor().MarkSeen();
  ImgMaskedMix mix;
  mix.dst = part.get();
  mix.src = colourPart.get();
  mix.srcRect = part->GetRect();
  mix.mask = &mask;
  mix.maskRect = o;
  mix.maskChannel = Channel::Red;
  mix.Run();
  // The cut image is written below, which the colour grouping may be
  // reading on its thread.
  const bool paused = owner->PauseColourGrouping();
  // Only the piece's own pixels change: those inside its outline.
  working->MixSrcAndAlpha(homeRect.TopLeft(), *part, Point(0, 0), *cutImage, Point(0, 0)).MarkSeen();

  // The cut image is its own mask, so it keeps its shape while taking the new pixels. This must
  // follow the write to the working picture, which it reads.
  ImgMaskedMix recut;
  recut.dst = cutImage;
  recut.src = working;
  recut.srcRect = homeRect;
  recut.mask = cutImage;
  recut.maskRect = cutImage->GetRect();
  recut.Run();
  // A return added between the pause and this call would skip the resume.
  owner->ResumeColourGrouping(paused);

  if (window.IsTray()) BoardRoles::Repaint().InvalidateMiniImage(window);
  BoardRoles::Repaint().InvalidateMiniImage(WinId(WinId::kMainBoard));
}

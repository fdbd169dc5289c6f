#pragma once
// For the benchmarks of the game: a puzzle file around a picture, a
// patterned picture to cut, and a puzzle of stand-in pieces laid at their
// cells.

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

#include <memory>

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace benchkit {

// Writes a plain puzzle file with the title, header text and picture bytes.
// It carries its id, as every file a player has opened once does, so a load
// reads the header alone and does not digest the picture and write back.
inline bool WritePuzzleFile(const QString& path, const QString& title, const QString& headerText,
                            const QByteArray& picture) {
  puzzlefile::Spec spec;
  spec.title = title;
  // No application runs here to name its version.
  spec.minProgram = 0;
  spec.headerText = headerText;
  spec.picture = picture;
  PuzHeader::StoreId(spec.idBlock, QCryptographicHash::hash(picture, QCryptographicHash::Sha1).left(12));
  return puzzlefile::WriteBytes(path, puzzlefile::Bytes(spec));
}

// An opaque four-channel picture in B,G,R order whose every byte changes
// across it, so that no two nearby pieces look alike.
inline std::unique_ptr<Image> PatternedPicture(int width, int height) {
  auto picture = std::make_unique<Image>(ImgGeometry(width, height, 4));
  picture->SetBgr(true);
  for (int y = 0; y < height; ++y) {
    uchar* p = picture->PixelAt(0, y);
    for (int x = 0; x < width; ++x, p += 4) {
      p[0] = uchar(x * 7 + y);
      p[1] = uchar(y * 5);
      p[2] = uchar((x ^ y) & 0xFF);
      p[3] = 255;
    }
  }
  return picture;
}

// A puzzle of rows x columns stand-in pieces of the cell size, each cut from
// a picture of the given alpha and laid at its cell on the board.
inline std::unique_ptr<Puzzle> MakeGrid(int gridRows, int gridCols, int cellWidth, int cellHeight, uchar alpha) {
  std::unique_ptr<Puzzle> puzzle(new Puzzle);
  puzzle->rows[0] = gridRows;
  puzzle->cols[0] = gridCols;
  puzzle->level.levelIndex = 0;
  puzzle->level.shape = 5;
  puzzle->workingPicture = std::make_unique<Image>(ImgGeometry(gridCols * cellWidth, gridRows * cellHeight, 4));
  if (alpha != 0) puzzle->workingPicture->FillChannel(Channel::Alpha, alpha).MarkSeen();
  puzzle->CreatePieces().MarkSeen();
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    piece->BuildOutline(puzzle->level.shape, 0).MarkSeen();
    piece->CutPicture(*puzzle->workingPicture).MarkSeen();
    piece->homeRect = piece->cellRect;
    piece->rect = piece->cellRect;
  }
  return puzzle;
}

}  // namespace benchkit

#pragma once
// For the benchmarks of the game: a puzzle file around a picture.

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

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

}  // namespace benchkit

/*
 * Turns a NewPuzzle into the bytes of a puzzle file and saves them. PuzzleFileOf checks the
 * puzzle, gathers header text, id block and JPG picture in one set of fields and encodes them;
 * WritePuzzleFile calls it first, so an incomplete puzzle never touches the disk.
 */
#include "windows/PuzzleWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QSaveFile>

#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzzleFileBytes.h"

namespace {

// The creator's files carry the first key; the reader knows every kind.
const quint8 kCreatorKind = 0x9;
const int kJpegQuality = 92;

}  // namespace

Error PuzzleFileOf(const NewPuzzle& puzzle, QByteArray& bytes) {
  if (puzzle.picture.isNull() || puzzle.rows < 1 || puzzle.cols < 1)
    return Error(ErrPuzzleIncomplete, puzzle.title);
  PuzzleFileFields fields;
  fields.title = puzzle.title;
  fields.kind = kCreatorKind;
  // A title Harbour with 3 rows and 4 columns gives "/Tit:Harbour/Med0:3#4".
  QString header = "/Tit:" + QString(HeaderItems::Escape(puzzle.title)) + "/Med0:" +
                   QString::number(puzzle.rows) + "#" + QString::number(puzzle.cols);
  if (!puzzle.credit.isEmpty()) header += "/(c):" + QString(HeaderItems::Escape(puzzle.credit));
  fields.headerText = header;
  fields.idBlock = PuzzleFileFields::EmptyIdBlock(qint8(puzzle.shape));
  QBuffer buffer(&fields.picture);
  buffer.open(QIODevice::WriteOnly);
  if (!puzzle.picture.save(&buffer, "JPG", kJpegQuality)) return Error(ErrPuzzleIncomplete, puzzle.title);
  // Assigned last, so a failure leaves the caller's bytes unchanged.
  bytes = PuzzleFileBytes(fields);
  return Error();
}

Error WritePuzzleFile(const NewPuzzle& puzzle, const String& path) {
  QByteArray bytes;
  Error made = PuzzleFileOf(puzzle, bytes);
  if (!made.IsOk()) return made;
  QSaveFile file(path);
  // A short write ends the test before commit(), and without commit() the target is not replaced.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return Error(ErrPuzzleNotWritten, path);
  return Error();
}

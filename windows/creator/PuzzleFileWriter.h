#pragma once
// The one writer of puzzle files ("*.KwzlPuzzle", gift puzzles
// "Kwzl5GiftPuzzle"): the creator, the batch maker and the shelf operations
// that rewrite a puzzle (a new title, the mystery mark) all write through
// WritePuzFile, and PuzHeader's reader reads every field back.
//
// The file: a plain prefix (layout 303, the oldest program that opens it,
// the title, the number of sizes, the kind byte), then, enciphered under the
// kind byte's key from the "PUZZ" tag on, the header text, the gift
// messages, the 32-byte id block (shape, digest, scale), the 32-byte guid
// block, a 21-byte picture directory and the picture bytes. Integers are
// big-endian, as the reader reads them.
//
// The whole file is put together in memory and written to a temporary file
// in the target's folder; only a complete, checked write is renamed over the
// target, so a failure leaves the old file as it was and no temporary.

#include <QtCore/QByteArray>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/folders/FolderOps.h"

class Image;
class MakeTask;
class Puzzle;

// A rewrite of an existing puzzle file, filled by its caller.
struct PuzRewrite {
  // The existing puzzle file.
  String source;
  // Empty keeps the puzzle's title.
  String newTitle;
  // Where the source is renamed to before the new file is written; empty
  // leaves it in place.
  String renameTo;
  // The source's picture bytes; the writer reads, writes and releases them.
  std::unique_ptr<ByteArray> pictureBytes;
};

enum : int {
  // A temporary file beside the target could not be made or written, or not
  // renamed over the target (the path follows).
  ErrPuzzleFileNotReplaced = 19151,
  // The picture could not be encoded (its source follows).
  ErrPictureNotEncoded = 19154,
};

// Layout and versions of what is written.
constexpr qint16 kPuzzleFileLayout = 303;
constexpr qint16 kDefaultMinProgram = 400;
constexpr int kPuzzleJpegQuality = 94;
// The kind byte's bits: made by the creator or the batch maker; a gift.
constexpr quint8 kKindCreated = 0x10;
constexpr quint8 kKindGift = 0x40;

// Writes the puzzle to its header's file path (PuzHeader::SetFile first).
// picture: the picture to write, null for none and for a rewrite.
// rewrite: null for a new puzzle. extraHeader: header items the caller adds.
// keepSource: the picture's source file goes in byte for byte instead of
// being encoded. labels: the new puzzle's labels, or null.
Error WritePuzFile(Puzzle& puzzle, const Image* picture, PuzRewrite* rewrite, const String& extraHeader,
                   bool keepSource, const ArrayP<String>* labels);
// The puzzle's digest from the picture's pixel buffer (none: no pixels).
void SetDigestFromPicture(Puzzle& puzzle, const Image* picture);
// Fills the rewrite's picture bytes from its source file.
Error LoadSourcePicture(Puzzle& puzzle, PuzRewrite& rewrite);
// Copies the written file to the make task's further folders; the status
// of the last copy.
Error CopyPuzToFolders(const MakeTask& task, const String& written, Puzzle& puzzle);

// The shelf operations' rewrite of a puzzle file with the mystery mark set
// or cleared; the picture bytes stay as they are.
Error RewritePuzzleMystery(const String& path, bool mystery);
// Fills the puzzle's seam of that rewrite.
void InstallPuzzleWriter();
// The shelf operations' writer (installs, retitles, mystery marks): writes
// the puzzle over the options' source, its picture bytes copied, and hands
// those bytes back.
Error RewriteForShelfOperation(Puzzle& puzzle, FolderOps::RewriteOptions& options);

// The stages of a write, apart for the benchmark's timing.
namespace puzwriter {
// The picture as a JPEG at the writer's quality.
Error EncodePicture(const Image& picture, QByteArray& bytes);
// The file's bytes before enciphering; the tag's position (the cipher's
// start) goes to bodyStart.
QByteArray FileBytes(Puzzle& puzzle, const String& headerText, const String& title, qint16 minProgram,
                     const QByteArray& picture, qint64& bodyStart);
// Enciphers the bytes from the body start under the kind byte's key.
void Encipher(QByteArray& bytes, quint8 kind, qint64 bodyStart);
// Writes the bytes (and the labels, when given, as the file's labels) to a
// temporary file beside the target and renames it over the target.
Error ReplaceFile(const String& target, const QByteArray& bytes, const ArrayP<String>* labels);
}  // namespace puzwriter

/*
 * Builds a puzzle file in memory, enciphers its body and puts it in place with a rename, then
 * tells the shelf, the gallery and the catalogue. WritePuzFile leads two paths. A new puzzle gets
 * its id from the picture's pixels and its picture bytes from an encoder or the source file. A
 * rewrite, described by a PuzRewrite, first takes the picture and the gift messages back from the
 * old file. Both then share the same layout, cipher and replacement, and the announcements and
 * copies follow only once the file is in place.
 */
#include "windows/creator/PuzzleFileWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryFile>
#include <cstdio>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/PuzzleFileBytes.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "windows/creator/CreatorSeams.h"

namespace {

// Posted to every object once a puzzle file has been written.
constexpr int kEvnPuzzleWritten = 12440;
// The picture directory: reserved, offset, length, picture kind, two reserved.
constexpr int kDirectoryLength = 21;
// In the id block: the shape, the scale in millionths.
constexpr int kShapeAt = 0;
constexpr int kScaleAt = 5;
constexpr double kScaleUnit = 1000000.0;
const char* const kCreatedShelf = "--YmCreatedPuzzles";

const VersionNumber kGiftMinimum(5, 2, 0, 0);
const VersionNumber kWideTextMinimum(5, 7, 0, 3);

qint16 ValueOf(const VersionNumber& v) { return qint16(v.major * 100 + v.minor * 10); }

String VersionItem(const VersionNumber& v) {
  VersionParms parms;
  parms.flags = VersionNumber::FourthAfterDot;
  return VersionNumber::ToText(v, parms);
}

// The gift messages' string: the form digit, then the messages.
QString GiftText(const PuzHeader& header) {
  const bool start = !header.startMessage.isEmpty();
  const bool end = !header.endMessage.isEmpty();
  const QString opening = header.startMessage;
  const QString closing = header.endMessage;
  // The separator stands only in form 2, where both messages share the string; LoadSourcePicture
  // splits at the first one it finds.
  if (start && end) return QStringLiteral("2") + opening + QChar(0x0001) + closing;
  if (start) return QStringLiteral("0") + opening;
  if (end) return QStringLiteral("1") + closing;
  // Without messages the empty string is still written, because the id blocks are found after it.
  return QString();
}

// The shape the puzzle is cut in: the level's when set, else the file's.
qint32 ShapeOf(const Puzzle& puzzle) { return puzzle.level.shape >= 0 ? puzzle.level.shape : puzzle.fileShape; }

PuzHeader::IdBlock DigestBlock(const Puzzle& puzzle) {
  PuzHeader::IdBlock block{};
  PuzHeader::StoreId(block, puzzle.puzzleId);
  // Shape and scale are set after StoreId, so they win where they share bytes with the id. Only
  // the low byte of the shape is kept.
  block[kShapeAt] = quint8(ShapeOf(puzzle) & 0xFF);
  const quint32 scale = quint32(qint32(double(puzzle.fileScale) * kScaleUnit));
  // High byte first: a scale of 0.5 is 500,000, or 0x0007A120, and fills bytes 5 to 8 with 00, 07,
  // A1, 20.
  for (int i = 0; i < 4; ++i) block[size_t(kScaleAt + i)] = quint8(scale >> (8 * (3 - i)));
  return block;
}

// The version the file asks of the program that opens it, and the header
// text's "/MinVersionPgm:" item when it asks for one.
qint16 MinProgram(Puzzle& puzzle, String& headerText) {
  const bool gift = (puzzle.kind & kKindGift) != 0;
  VersionNumber required;
  if (gift) {
    const qint32 shape = ShapeOf(puzzle);
    // Black and white is tested first because it asks for the higher version; a black-and-white
    // gift of shape 14 therefore needs 5.6, not 5.5.0.1.
    if (puzzle.level.IsBlackWhite())
      required = VersionNumber(5, 6, 0, 0);
    else if (shape == 14 || shape == 15)
      required = VersionNumber(5, 5, 0, 1);
    else
      required = kGiftMinimum;
  }
  int wide = 0;
  for (const String* text : {&puzzle.title, &puzzle.startMessage, &puzzle.endMessage})
    if (!text->IsLatin1()) ++wide;
  qint16 minimum = kDefaultMinProgram;
  if (wide > 0) {
    VersionNumber::RaiseTo(required, kWideTextMinimum);
    minimum = ValueOf(required);
  }
  // A gift's number is lifted to at least 520. A finer demand, such as 5.6 for black and white,
  // stands in the header text's item.
  if (gift && minimum < ValueOf(kGiftMinimum)) minimum = ValueOf(kGiftMinimum);
  if (required.major > 0) headerText += "/MinVersionPgm:" + VersionItem(required);
  return minimum;
}

// Replaces the text's "/Tit:" item by one with the title, or appends one.
String WithTitle(const String& text, const String& title) {
  const String item = "/Tit:" + HeaderItems::Escape(title);
  int start = 0;
  int end = 0;
  // The span covers the old item from start to end, so the text on both sides of it is kept and
  // only the title changes.
  if (!HeaderItems(text).Span("/Tit:", start, end)) return text + item;
  return String(text.left(start) + item + text.mid(end));
}

Error ReadWholeFile(const String& path, QByteArray& bytes) {
  File file(path);
  Error e = file.Open(File::ModeRead);
  if (!e.IsOk()) return e;
  const qint64 size = file.Size();
  bytes.resize(int(size));
  e = file.Read(bytes.data(), size);
  const Error closed = file.Close();
  // The file is closed even after a failed read, and the read's error goes before the one from
  // closing.
  return e.IsOk() ? closed : e;
}

// The shelf spec of a folder that is a shelf: its name, marked for the
// program's data shelves and the secondary ones; empty for another folder.
String ShelfSpecOf(const String& folder) {
  const QFileInfo info(folder);
  // Only a folder directly inside one of the shelf locations counts: "Cats" in the puzzles folder
  // gives "Cats", while a folder inside "Cats" gives an empty spec.
  const QString parent = QDir::cleanPath(info.absolutePath());
  const auto same = [&parent](const String& other) {
    // A location that is not set must not match, and both sides are cleaned so that the spelling
    // of a path does not matter.
    return !other.isEmpty() && QDir::cleanPath(QFileInfo(other).absoluteFilePath()) == parent;
  };
  if (same(GetDirPuzzles())) return String(info.fileName());
  if (same(GetDirProgramShelves())) return String(info.fileName() + QChar(Shelf::MarkProgramData));
  if (HasSecondaryDirShelves() && same(GetDirSecondaryShelves()))
    return String(info.fileName() + QChar(Shelf::MarkSecondary));
  return String();
}

bool CatalogueOpen() { return CreatorSeams::catalogueOpen && CreatorSeams::catalogueOpen(); }

// The shelf, the gallery and every object hear of the new file.
void Announce(Puzzle& puzzle, const String& path, bool newPuzzle) {
  const String absolute(QFileInfo(path).absoluteFilePath());
  const String folder(QFileInfo(path).absolutePath());
  if (PuzzleSeams::save.dropShelfThumb) PuzzleSeams::save.dropShelfThumb(absolute);
  // Rewrites and gifts leave the active shelf and the gallery where they are.
  if (newPuzzle && !puzzle.IsGift()) {
    const String spec = ShelfSpecOf(folder);
    KwApp* app = KwApp::Get();
    if (app && !spec.isEmpty()) app->SetActiveShelfSpec(spec, Shelf::KindFolder);
    if (CreatorSeams::goToShelf) CreatorSeams::goToShelf(folder);
  }
  PostEvnToAll(new EvnGeneric(IdNum(kEvnPuzzleWritten), absolute), Ticks(), 0);
}

}  // namespace

namespace puzwriter {

Error EncodePicture(const Image& picture, QByteArray& bytes) {
  ByteArray encoded;
  ImgParms parms;
  parms.SetQuality(kPuzzleJpegQuality);
  Error e = const_cast<Image&>(picture).WriteBuffer(encoded, parms.WithFormat("jpg"));
  if (!e.IsOk()) return e;
  // An encoder that reports success but gives no bytes counts as a failure, so no puzzle is
  // written without its picture by accident.
  if (encoded.isEmpty()) return Error(ErrPictureNotEncoded, picture.Source());
  bytes = encoded;
  return Error();
}

// Lays out the file in order and notes in the puzzle where the cipher, the id blocks, the
// directory and the picture begin, counted from the start of the file. Those fields therefore
// change even if the file cannot be put in place afterwards.
QByteArray FileBytes(Puzzle& puzzle, const String& headerText, const String& title, qint16 minProgram,
                     const QByteArray& picture, qint64& bodyStart) {
  using namespace puzzlebytes;
  QByteArray out;
  out.reserve(picture.size() + headerText.size() * 2 + 512);
  Int16(out, kPuzzleFileLayout);
  Int16(out, minProgram);
  Text(out, title);
  Int16(out, puzzle.levelCount);
  out.append(char(puzzle.kind & 0xFF));
  // Everything up to the kind byte stays outside the cipher. The kind chooses the key, so a reader
  // must be able to see it first.
  bodyStart = out.size();
  puzzle.cipherStart = qint32(bodyStart);
  // LoadSourcePicture skips these four bytes to reach the header text; a mark of another length
  // would have to change there too.
  out.append("PUZZ");
  Text(out, headerText);
  Text(out, GiftText(puzzle));
  puzzle.idBlockPos = out.size();
  Block(out, DigestBlock(puzzle));
  Block(out, puzzle.secondBlock);
  puzzle.blocksPos = out.size();
  // The picture follows the directory directly. With the directory at 300 the offset is 321: five
  // numbers of four bytes and the one-byte picture kind. A field added below must be counted in
  // kDirectoryLength.
  const qint32 offset = qint32(out.size() + kDirectoryLength);
  Int32(out, 0);
  Int32(out, offset);
  Int32(out, qint32(picture.size()));
  out.append(char(picture.isEmpty() ? 0 : 1));
  Int32(out, 0);
  Int32(out, 0);
  out.append(picture);
  puzzle.pictureOffset = offset;
  puzzle.pictureLength = qint32(picture.size());
  return out;
}

void Encipher(QByteArray& bytes, quint8 kind, qint64 bodyStart) { EncipherPuzzleFile(bytes, kind, bodyStart); }

Error ReplaceFile(const String& target, const QByteArray& bytes, const ArrayP<String>* labels) {
  const QFileInfo info(target);
  // The temporary lies in the target's own folder because a rename cannot cross file systems. On
  // every early return below it removes itself and the old target stays untouched.
  QTemporaryFile temp(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
  if (!temp.open()) return Error(ErrPuzzleFileNotReplaced, target);
  // The flush brings out errors that buffering would hide, such as a full disk, before the old
  // file is replaced.
  if (temp.write(bytes) != bytes.size() || !temp.flush()) return Error(ErrPuzzleFileNotReplaced, target);
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const QFileDevice::Permissions permissions =
      info.exists() ? QFile(target).permissions()
                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
  // Qt creates temporary files readable by their owner alone, so the permissions must be set
  // before the file takes its final name.
  if (!temp.setPermissions(permissions)) return Error(ErrPuzzleFileNotReplaced, target);
  temp.close();
  // The labels go into the temporary, so the target appears complete with them or not at all. The
  // file is closed first because the bag opens it again by name.
  if (labels && labels->Count() > 0) {
    QStringList joined;
    for (int i = 0; i < labels->Count(); ++i) joined << *labels->At(i);
    BagFile bag(String(temp.fileName()), true);
    if (bag.OpenFailed()) return bag.Status();
    Error e = bag.PutBlob(BagFile::BlobLabels, ByteArray(joined.join("\n").toUtf8()));
    if (e.IsOk()) e = bag.WriteBag();
    const Error closed = bag.Close();
    // The bag has been closed by now in either case; an error from storing the labels goes before
    // one from closing.
    if (!e.IsOk()) return e;
    if (!closed.IsOk()) return closed;
  }
  // The rename replaces the target in one step; the temporary removes
  // itself when the rename did not take it.
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return Error(ErrPuzzleFileNotReplaced, target);
  temp.setAutoRemove(false);
  return Error();
}

}  // namespace puzwriter

void SetDigestFromPicture(Puzzle& puzzle, const Image* picture) {
  // The length counts whole rows with any padding, in 64 bits so that a large picture does not
  // overflow. Without a picture the id is made from no bytes.
  const qint64 length = picture ? qint64(picture->BytesPerLine()) * picture->Height() : 0;
  puzzle.puzzleId = puzzle.MakeId(picture ? picture->Bits() : nullptr, length);
}

Error LoadSourcePicture(Puzzle& puzzle, PuzRewrite& rewrite) {
  PuzHeader source(rewrite.source);
  Error e = source.LoadHeader(KwParms());
  if (!e.IsOk()) return e;
  // The key follows the kind of the caller's puzzle, not that of the header just loaded, so the
  // puzzle must still have the kind its source was enciphered with.
  const StoredLiteral* key = PuzHeader::KeyForKind(quint8(puzzle.kind & 0xFF));
  FileEncr file(QString(rewrite.source), QByteArray(), 0);
  if (key) file.SetKey(*key, source.cipherStart);
  file.SetLittleEndian(false);
  e = file.Open(File::ModeRead);
  if (!e.IsOk()) return e;
  // The header reads the gift messages only for the game in play; a
  // rewrite keeps them, so they are read here.
  String headerText;
  String gift;
  // The header text is read only to get past it to the messages. Messages the caller's puzzle
  // already has are kept: the stored ones are taken only when both are empty.
  if (file.Seek(source.cipherStart + 4).Check() && file.ReadString(headerText).Check() &&
      file.ReadString(gift).Check() && gift.NotEmpty() && puzzle.startMessage.isEmpty() &&
      puzzle.endMessage.isEmpty()) {
    const QChar form = gift.at(0);
    const QString rest = gift.mid(1);
    const int separator = rest.indexOf(QChar(0x0001));
    // For "2", "Hi", the separator and "Bye", the rest splits at index 2 into the opening "Hi" and
    // the closing "Bye". Form 1 has only a closing message, so it is taken whole.
    if (form == QChar('1')) {
      puzzle.endMessage = String(rest);
    } else {
      puzzle.startMessage = String(separator < 0 ? rest : rest.left(separator));
      if (form == QChar('2') && separator >= 0) puzzle.endMessage = String(rest.mid(separator + 1));
    }
  }
  rewrite.pictureBytes = std::make_unique<ByteArray>();
  if (source.pictureOffset > 0) {
    // The stored length is cut to what the file holds: 1,000 bytes promised with 800 left reads
    // 800.
    const qint64 length = std::min<qint64>(source.pictureLength, file.Size() - source.pictureOffset);
    e = file.Seek(source.pictureOffset);
    if (e.IsOk() && length > 0) e = file.ReadBytes(*rewrite.pictureBytes, length);
    if (!e.IsOk()) {
      // A null pointer tells a failed read from a source without a picture, which leaves an empty
      // array.
      rewrite.pictureBytes.reset();
      file.Close().MarkSeen();
      return e;
    }
  }
  return file.Close();
}

Error WritePuzFile(Puzzle& puzzle, const Image* picture, PuzRewrite* rewrite, const String& extraHeader,
                   bool keepSource, const ArrayP<String>* labels) {
  const String target = puzzle.puzzleFile;
  if (target.isEmpty()) return Error(ErrPuzzleFileNotReplaced, target);
  KwApp* app = KwApp::Get();
  const bool taskRunning = app && !app->Task().IsEmpty();
  // 1, 2
  if (rewrite) {
    // The source must be read before the rename below takes its path away.
    Error loaded = LoadSourcePicture(puzzle, *rewrite);
    if (!loaded.IsOk()) return loaded;
    if (!rewrite->renameTo.isEmpty()) {
      File source(rewrite->source);
      // A failed rename does not stop the rewrite; the error tells the player.
      Error renamed = source.Rename(rewrite->renameTo);
      (void)renamed;
    }
  } else {
    // Kind, state and id are set before the header text and the bytes are made from them; the kind
    // also chooses the cipher key. A rewrite skips this and keeps the id it came with.
    puzzle.kind = quint16(puzzle.kind | kKindCreated);
    puzzle.state |= PuzHeader::StCreatorHeader;
    SetDigestFromPicture(puzzle, picture);
  }
  // 5 to 10
  String headerText = String(puzzle.ExchangeState(false, rewrite != nullptr) + extraHeader);
  String title = puzzle.title;
  const bool retitled = rewrite && !rewrite->newTitle.isEmpty();
  const qint16 minProgram = MinProgram(puzzle, headerText);
  if (retitled) {
    headerText = WithTitle(headerText, rewrite->newTitle);
    title = rewrite->newTitle;
  }
  // 16: the picture's bytes.
  QByteArray pictureBytes;
  if (rewrite) {
    if (rewrite->pictureBytes) pictureBytes = *rewrite->pictureBytes;
    // The bytes are taken over here, so the caller finds a null pointer after this step.
    rewrite->pictureBytes.reset();
  } else if (!taskRunning && !keepSource) {
    // Encoding is for a new puzzle outside a running task; with no picture the file gets none.
    // Otherwise the source file's bytes are copied as they are, which spares the picture a second
    // lossy encoding.
    if (picture) {
      Error encoded = puzwriter::EncodePicture(*picture, pictureBytes);
      if (!encoded.IsOk()) return encoded;
    }
  } else {
    const Image* source = picture ? picture : puzzle.Picture();
    Error read = ReadWholeFile(source ? source->Source() : String(), pictureBytes);
    if (!read.IsOk()) return read;
  }
  // 11 to 17, written in one go.
  qint64 bodyStart = 0;
  QByteArray bytes = puzwriter::FileBytes(puzzle, headerText, title, minProgram, pictureBytes, bodyStart);
  puzwriter::Encipher(bytes, quint8(puzzle.kind & 0xFF), bodyStart);
  // Decided before the write, because the labels go into the file only for a catalogued puzzle.
  // Rewrites, gifts and puzzles written while MakeTask::writing is not 0 are left out.
  const bool catalogued = !rewrite && !puzzle.IsGift() && MakeTask::writing == 0 && CatalogueOpen();
  Error written = puzwriter::ReplaceFile(target, bytes, catalogued ? labels : nullptr);
  if (!written.IsOk()) return written;
  // Version, header text and title in memory change only after the file is in place. Here 570
  // becomes 5 and 7.
  puzzle.minProgramVersion.Set(minProgram / 100, (minProgram % 100) / 10, 0, 0);
  puzzle.puzzleHeaderText = headerText;
  if (retitled) puzzle.title = rewrite->newTitle;
  // 18, 19
  Announce(puzzle, target, !rewrite);
  // 20: a failed copy does not undo the written puzzle.
  if (!rewrite && taskRunning) CopyPuzToFolders(app->Task(), target, puzzle).MarkSeen();
  // 21
  if (catalogued) {
    puzzle.state |= PuzHeader::StHeaderRead;
    static const ArrayP<String> none;
    if (CreatorSeams::storeNewItem) CreatorSeams::storeNewItem(puzzle, labels ? *labels : none).MarkSeen();
  }
  return Error();
}

Error CopyPuzToFolders(const MakeTask& task, const String& written, Puzzle& puzzle) {
  QStringList folders;
  if (KwApp* app = KwApp::Get()) {
    const String active = Shelf(app->GetActiveShelfSpec()).GetPath();
    if (!active.isEmpty()) folders << active;
  }
  const String further = task.ScriptValue("_CopyPuzTo");
  if (!further.isEmpty())
    for (const QString& entry : QString(further).split('|')) {
      // Blank entries are dropped, so "a| |b" gives the two folders a and b.
      const QString trimmed = entry.trimmed();
      if (!trimmed.isEmpty()) folders << trimmed;
    }
  const String created = Shelf(String(kCreatedShelf)).GetPath();
  if (!created.isEmpty()) {
    if (!QFileInfo(created).isDir()) CreateShelf(nullptr, String(kCreatedShelf), false, false).MarkSeen();
    folders << created;
  }
  const QString name = QFileInfo(written).fileName();
  Error last;
  for (const QString& folder : folders) {
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(name);
    // The folder that already holds the written file is skipped, since it needs no copy of itself.
    if (QFileInfo(copy) == QFileInfo(written)) continue;
    QByteArray bytes;
    last = ReadWholeFile(written, bytes);
    // The finished file is copied byte for byte, cipher and labels included, so no labels are
    // passed. A folder that fails does not stop the others.
    if (last.IsOk()) last = puzwriter::ReplaceFile(String(copy), bytes, nullptr);
    if (!last.IsOk()) last.MarkSeen();
  }
  (void)puzzle;
  return last;
}

Error RewritePuzzleMystery(const String& path, bool mystery) {
  Puzzle puzzle;
  puzzle.SetFile(path);
  Error e = puzzle.LoadHeader(KwParms());
  if (!e.IsOk()) return e;
  // The puzzle's own items (its seed, background, link) come along.
  puzzle.ReadState(puzzle.puzzleHeaderText, false);
  // Set after the stored state is read, so nothing from the file can overrule the new value.
  puzzle.mystery = mystery;
  PuzRewrite rewrite;
  // Source and target are the same file here. That works because the old bytes are in memory
  // before the rename replaces it.
  rewrite.source = path;
  return WritePuzFile(puzzle, nullptr, &rewrite, String(), false, nullptr);
}

void InstallPuzzleWriter() { PuzzleSeams::rewritePuzzleFile = &RewritePuzzleMystery; }

Error RewriteForShelfOperation(Puzzle& puzzle, FolderOps::RewriteOptions& options) {
  PuzRewrite rewrite;
  // The source is read from here, while the result goes to the puzzle's own file path; the two may
  // differ.
  rewrite.source = options.source;
  rewrite.newTitle = options.newTitle;
  rewrite.renameTo = options.backupPath;
  rewrite.pictureBytes = std::move(options.data);
  Error written = WritePuzFile(puzzle, nullptr, &rewrite, String(), false, nullptr);
  // Whatever is left of the bytes goes back to the caller, also after a failure. After a
  // successful write that is null, as WritePuzFile has used them up.
  options.data = std::move(rewrite.pictureBytes);
  return written;
}

// Reading puzzle files up to their picture, thumbnail files, and the choice
// of reader by the kind of file the game lives in.
//
// Nothing read from a file is trusted: every count, offset and length is
// held against the file's size before it is used, so a cut or spoilt file
// ends in an Error with the file's name, never in a read past its end.

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "app/ShapeRecord.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

const char* const ThumbnailSuffix = "KwzlThumb";
const char* const PackPrefix = ":pk:";
const char* const PuzzleTag = "PUZZ";
// Picture kind 2 keeps a block of this many bytes before the picture.
constexpr qint32 PictureKindGap = 942;
// The scale is stored in millionths; this signed value stands for 1.0.
constexpr qint32 ScaleOneAlias = -500000;
constexpr quint32 ScaleOne = 1000000;
// A 1 MiB buffer for copying a file whose id block is rewritten.
constexpr qint64 CopyChunk = 1 << 20;

int RunningProgramNumber() {
  const Application* application = Application::Get();
  if (!application) return 0;
  return application->version.major * 100 + application->version.minor * 10;
}

bool InGiftPlayer() {
  const KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer();
}

// A string in the framework's file form whose count fits in what is left of
// the file; a count past the end is refused before anything is allocated.
Error ReadBoundedString(File& file, String& text) {
  const qint64 start = file.Pos();
  qint16 count = 0;
  Error e = file.ReadInt16(count);
  if (!e.IsOk()) return e;
  if (count > file.Size() - file.Pos()) return Error(PuzHeader::ErrBadPuzzleFile, file.AbsoluteFilePath());
  e = file.Seek(start);
  if (!e.IsOk()) return e;
  return file.ReadString(text);
}

Error ReadBlock(File& file, PuzHeader::IdBlock& block) {
  return file.Read(block.data(), qint64(block.size()));
}

void ApplyGiftText(PuzHeader& header, const String& gift) {
  const QChar form = gift.at(0);
  const String rest = gift.mid(1);
  const int separator = rest.indexOf(QChar(0x0001));
  if (form == QChar('0')) {
    header.startMessage = separator < 0 ? rest : String(rest.left(separator));
  } else if (form == QChar('2')) {
    header.startMessage = separator < 0 ? rest : String(rest.left(separator));
    header.endMessage = separator < 0 ? String() : String(rest.mid(separator + 1));
  } else {
    header.endMessage = rest;
  }
  header.state |= PuzHeader::StGiftPending;
}

quint32 BigEndian32(const quint8* bytes) {
  return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}

// The file's copy with the enciphered block at position, written beside it
// and renamed over it; the permissions stay. On any failure the file stays
// as it was and the copy is gone.
bool RewriteBlock(const String& path, qint64 position, const QByteArray& storedBlock) {
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QFileInfo info(path);
  QTemporaryFile temp(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
  if (!temp.open()) return false;
  const qint64 size = source.size();
  for (qint64 at = 0; at < size;) {
    QByteArray chunk = source.read(std::min(CopyChunk, size - at));
    if (chunk.isEmpty()) return false;
    const qint64 from = std::max(at, position);
    const qint64 to = std::min(at + chunk.size(), position + storedBlock.size());
    for (qint64 p = from; p < to; ++p) chunk[int(p - at)] = storedBlock[int(p - position)];
    if (temp.write(chunk) != chunk.size()) return false;
    at += chunk.size();
  }
  if (!temp.flush() || !temp.setPermissions(source.permissions())) return false;
  // The rename replaces the file in one step; the temporary removes itself
  // when the rename did not take it.
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
    return false;
  temp.setAutoRemove(false);
  return true;
}

}  // namespace

const StoredLiteral* PuzHeader::KeyForKind(quint8 kindByte) {
  if (kindByte & (0x1 | 0x8)) return &StoredLiterals::PuzzleKeyA;
  if (kindByte & 0x10) return &StoredLiterals::PuzzleKeyB;
  if (kindByte & 0x4) return &StoredLiterals::PuzzleKeyC;
  return nullptr;
}

Error PuzHeader::LoadHeader(const KwParms& parms) {
  // Pack puzzles get their header from the catalogue database.
  if (GetFilePath().startsWith(PackPrefix)) return Error(ErrorData::CancelledCode, String());
  Error e;
  if (IsThumbnailFile())
    e = ReadThumbnailFile();
  else if (IsSavedGame())
    e = ReadSavedGame(parms);
  else
    e = ReadPuzzleFile(parms);
  if (!e.IsOk()) options |= OptUnreadable;
  return e;
}

bool PuzHeader::IsThumbnailFile() const {
  return QFileInfo(puzzleFile).suffix() == ThumbnailSuffix;
}

Error PuzHeader::ReadThumbnailFile() {
  ArrayP<String> parts;
  String::Split(QFileInfo(puzzleFile).completeBaseName(), "_", parts);
  if (parts.Count() > 1) title = *parts.At(1);
  auto image = std::make_unique<Image>(puzzleFile, nullptr, 0);
  const Error status = image->Status();
  SetPicture(std::move(image));
  return status;
}

Error PuzHeader::OpenPuzzleFile(bool forWriting) {
  ClosePuzzleReader();
  puzzleReader.SetFileName(puzzleFile);
  puzzleReader.SetLittleEndian(false);
  puzzleReader.SetKey(QByteArray(), OpenCipherStart);
  Error e = puzzleReader.Open(forWriting ? File::ModeReplace : File::ModeRead);
  if (!e.IsOk()) {
    // The file as the puzzle names it, and why it did not open.
    const String detail = e.Detail();
    const int reason = detail.indexOf(QLatin1Char('\n'));
    e.SetDetail(reason < 0 ? puzzleFile : puzzleFile + detail.mid(reason));
    puzzleReader.Close().MarkSeen();
    return e;
  }
  if (!forWriting) readerHold.Enter(puzzleFile);
  return e;
}

void PuzHeader::ClosePuzzleReader() {
  if (puzzleReader.IsOpen()) puzzleReader.Close().MarkSeen();
  readerHold.Leave();
}

Error PuzHeader::ReadPuzzleFile(const KwParms& parms) {
  Error e = OpenPuzzleFile(false);
  if (!e.IsOk()) return e;
  FileEncr& file = puzzleReader;
  const qint64 size = file.Size();
  const auto refuse = [this]() {
    ClosePuzzleReader();
    return Error(ErrBadPuzzleFile, QFileInfo(puzzleFile).completeBaseName());
  };
  file.SetKey(QByteArray(), PlainCipherStart);

  qint16 fileVersion = 0;
  if (!file.ReadInt16(fileVersion).Check()) return refuse();
  qint16 minProgram = 0;
  if (!file.ReadInt16(minProgram).Check()) return refuse();
  minProgramVersion.Set(minProgram / 100, (minProgram % 100) / 10, 0, 0);
  if (minProgram > RunningProgramNumber()) {
    ClosePuzzleReader();
    return Error(ErrProgramTooOld, String::FromInt(minProgramVersion.major) + "." +
                                       String::FromInt(minProgramVersion.minor));
  }
  if (file.AtEnd()) return refuse();
  if (fileVersion >= 199 && !ReadBoundedString(file, title).Check()) return refuse();

  // A level count that cannot be read is not reported by itself: the kind
  // byte after it fails as well.
  file.ReadInt16(levelCount).MarkSeen();
  quint8 kindByte = 0;
  if (!file.ReadByte(kindByte).Check()) {
    levelCount = 1;
    return refuse();
  }
  kind = kindByte;

  cipherStart = qint32(file.Pos());
  const StoredLiteral* key = KeyForKind(kindByte);
  if (key)
    file.SetKey(*key, cipherStart);
  else
    file.SetKey(QByteArray(), cipherStart);

  ByteArray tag;
  if (!file.ReadBytes(tag, 4).Check() || tag != QByteArray(PuzzleTag)) return refuse();

  String text;
  if (!ReadBoundedString(file, text).Check()) return refuse();
  puzzleHeaderText = text;
  // Also fills a null start date from the file.
  FromText(puzzleHeaderText, false);

  if (fileVersion >= 260) {
    String gift;
    if (!ReadBoundedString(file, gift).Check()) return refuse();
    // Only the game shows the messages; other headers drop them.
    if (gift.NotEmpty() && owner && owner == Puzzle::Current()) ApplyGiftText(*this, gift);
  }

  idBlockPos = file.Pos();
  IdBlock block{};
  if (!ReadBlock(file, block).Check()) return refuse();
  bool recompute = false;
  if (std::any_of(block.begin() + 18, block.begin() + 28, [](quint8 b) { return b != 0; })) {
    block.fill(0);
    block[1] = 0xFF;
    for (int i = 0; i < 4; ++i) block[size_t(5 + i)] = quint8(ScaleOne >> (8 * (3 - i)));
    recompute = true;
  }
  if (InGiftPlayer()) {
    level.shape = qint8(block[0]);
    FixShape(level, false);
  } else {
    fileShape = qint8(block[0]);
  }
  puzzleId = ReadId(block);
  if (IdState() < 2) recompute = true;
  fileScale = 1.0f;
  if (fileVersion >= 301) {
    quint32 scale = BigEndian32(&block[5]);
    if (qint32(scale) == ScaleOneAlias) scale = ScaleOne;
    fileScale = float(double(scale) / double(ScaleOne));
    if (scale == 0) fileScale = 1.0f;
  }

  if (!ReadBlock(file, secondBlock).Check()) return refuse();

  blocksPos = file.Pos();
  qint32 unused = 0;
  qint32 offset = 0;
  qint32 length = 0;
  quint8 pictureKind = 0;
  if (!file.ReadInt32(unused).Check() || !file.ReadInt32(offset).Check() ||
      !file.ReadInt32(length).Check() || !file.ReadByte(pictureKind).Check())
    return refuse();
  qint64 start = offset;
  if (pictureKind == 2) start += PictureKindGap;
  if (offset < 0 || length < 0 || start >= size) return refuse();
  pictureOffset = qint32(start);
  pictureLength = qint32(std::min<qint64>(length, size - start));

  if (picture && !parms.Has(KwParms::kKeepPicture)) picture.reset();

  if (recompute && !parms.Has(KwParms::kNoUpdate)) {
    const qint64 resume = file.Pos();
    ByteArray bytes;
    if (file.Seek(pictureOffset).Check()) file.ReadBytes(bytes, pictureLength).MarkSeen();
    StoreId(block, MakeId(bytes.constData(), bytes.size()));
    puzzleId = ReadId(block);
    QByteArray stored(reinterpret_cast<const char*>(block.data()), int(block.size()));
    file.Crypt(idBlockPos, stored.data(), stored.size());
    // While another header reads the file, or when the file is not the
    // player's own (a saved game may name any file), the new id stays in
    // memory.
    if (PuzzleSeams::inPlayerShelves && PuzzleSeams::inPlayerShelves(puzzleFile))
      readerHold.RunIfAlone([&]() { RewriteBlock(puzzleFile, idBlockPos, stored); });
    if (!file.Seek(resume).Check()) return refuse();
  }

  if (!parms.Has(KwParms::kLoadForPlay)) ClosePuzzleReader();
  if (!IsSavedGame()) {
    state |= StHeaderRead;
    // A saved game's reader tells the catalogue once the whole game is read.
    if (PuzzleSeams::catalogueUpdate) PuzzleSeams::catalogueUpdate(*this, parms);
  }
  return Error();
}

bool PuzHeader::FixShape(PuzLevel& fixed, bool savedGame) {
  if (InGiftPlayer() && title.contains("Xmas2014", Qt::CaseInsensitive)) fixed.shape = 15;
  const auto is = [](const VersionNumber& v, int fourth) {
    return v.major == 5 && v.minor == 5 && v.third == 0 && v.fourth == fourth;
  };
  int count = 0;
  if (is(savedProgramVersion, 1) || (is(savedProgramVersion, 0) && savedGame)) ++count;
  if (is(puzzleProgramVersion, 1) || (is(puzzleProgramVersion, 0) && !savedGame)) ++count;
  if (count != 0 && fixed.shape == 14) fixed.shape = 15;
  if (ShapeRecord::FromType(fixed.shape).name.IsEmpty() || fixed.shape == 14) fixed.shape = 10;
  return true;
}

void PuzHeader::SetStartDateFromFile() {
  if (!startedOn.IsNull() || savedGameFile.IsEmpty()) return;
  const QFileInfo info(savedGameFile);
  // Not every file system keeps a creation time; the last change stands in.
  const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  if (created.isValid()) startedOn = DateTime(created);
}

// Reading the header part of a saved game, in the current layout and the
// older ones, and rewriting a saved game for a puzzle that moved.
//
// Like the puzzle-file reader, nothing read is trusted: every count is held
// against what is left of the file before it is used, and a saved game cut
// short ends in ErrBadSavedGame naming its backup when there is one.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/win/shell/Translator.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// Reads UTF-16 units up to a 0 unit; a text that runs into the end of the
// file without one is a cut file, not a text.
bool ReadTerminatedText16(File& file, String& text) {
  text.clear();
  const qint64 units = (file.Size() - file.Pos()) / 2;
  QVector<QChar> buffer;
  for (qint64 i = 0; i < units; ++i) {
    qint16 unit = 0;
    if (!file.ReadInt16(unit).Check()) return false;
    if (unit == 0) {
      text = String(QString(buffer.constData(), buffer.size()));
      return true;
    }
    buffer.append(QChar(ushort(unit)));
  }
  return false;
}

// A string of the framework's file form whose count fits in the file.
bool ReadBoundedString(File& file, String& text) {
  const qint64 start = file.Pos();
  qint16 count = 0;
  if (!file.ReadInt16(count).Check()) return false;
  if (count < 0 || count > file.Size() - file.Pos()) return false;
  if (!file.Seek(start).Check()) return false;
  return file.ReadString(text).Check();
}

// Replaces the key's item of a header text, or appends it.
void ReplaceItem(String& text, const String& key, const String& item) {
  int start = 0;
  int end = 0;
  if (HeaderItems(text).Span(key, start, end))
    text.Replace(start, end - start, item);
  else
    text += item;
}

// Doubles the prefixes "/" and "-" so that a file name stays one value.
String DoublePrefixes(const String& value) {
  String out;
  for (QChar c : value) {
    out += c;
    if (c == QChar('/') || c == QChar('-')) out += c;
  }
  return out;
}

String PuzzleFilesIn(const String& folder) {
  const QStringList names =
      QDir(folder).entryList(QStringList{"*.KwzlPuzzle", "*.puz"}, QDir::Files, QDir::Name);
  return String(names.join(", "));
}

}  // namespace

PuzHeader::SavedGameCopy::SavedGameCopy(const String& path) : file(path, StoredLiterals::SavedGameKey, 0) {
  file.SetLittleEndian(false);
}

bool PuzHeader::IsOldSavedGameSuffix(const String& suffix) {
  return suffix.compare("KwzlSave", Qt::CaseInsensitive) == 0 ||
         suffix.compare("sav", Qt::CaseInsensitive) == 0;
}

String PuzHeader::SavedGameBackup() const {
  if (savedGameFile.IsEmpty() || IsBackupSuffix(FileInfo(savedGameFile).Suffix())) return String();
  // The letters "BK" may be in either case, whatever the file system.
  const FileInfo wanted(BackupPathOf(savedGameFile));
  const QDir folder(wanted.AbsolutePath());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (name.compare(wanted.FileName(), Qt::CaseInsensitive) == 0) return String(folder.absoluteFilePath(name));
  }
  return String();
}

Error PuzHeader::OpenSavedGame(bool forWriting) {
  if (savedFile.IsOpen()) savedFile.Close().MarkSeen();
  savedFile.SetFileName(savedGameFile);
  savedFile.SetLittleEndian(false);
  if (IsOldSavedGameSuffix(FileInfo(savedGameFile).Suffix()))
    savedFile.SetKey(StoredLiterals::PuzzleKeyA, 0);
  else
    savedFile.SetKey(StoredLiterals::SavedGameKey, 0);
  // A new file takes the process's default permissions; the replacement
  // keeps those of the file it replaces.
  return savedFile.Open(forWriting ? File::ModeReplace : File::ModeRead);
}

Error PuzHeader::ReadSavedGame(const KwParms& parms, SavedGameCopy* copyTarget) {
  Error e = OpenSavedGame(false);
  if (!e.IsOk()) return e;
  state |= StSavedGame;
  FileEncr& file = savedFile;
  const auto damaged = [this]() {
    CloseFiles();
    String text = Tr(TextBadSavedGame);
    text.ReplaceVar("%1", FileInfo(savedGameFile).FileName());
    const String backup = SavedGameBackup();
    if (backup.NotEmpty()) {
      String more = Tr(TextBadSavedGameBackup);
      more.ReplaceVar("%1", FileInfo(backup).FileName());
      text += "\n" + more;
    }
    return Error(ErrBadSavedGame, text);
  };

  qint16 blockLength = 0;
  if (!file.ReadInt16(blockLength).Check() || blockLength < 0 || blockLength > file.Size() - file.Pos())
    return damaged();
  ByteArray block;
  if (!file.ReadBytes(block, blockLength).Check()) return damaged();

  if (IsOldSavedGameSuffix(FileInfo(savedGameFile).Suffix())) {
    const int zero = block.indexOf('\0');
    e = ReadOldSavedGame(String::fromUtf8(zero < 0 ? block : block.left(zero)));
    if (!e.IsOk()) {
      e.MarkSeen();
      return damaged();
    }
    // Nothing further is read for a header alone.
    if (parms.IsHeaderOnly()) CloseFiles();
    return e;
  }

  String text;
  if (!ReadTerminatedText16(file, text)) return damaged();
  savedHeaderText = text;
  FromText(savedHeaderText, true);

  if (copyTarget) {
    FileEncr& target = copyTarget->file;
    const bool opened = !target.IsOpen();
    if (opened) e = target.Open(File::ModeReplace);
    if (e.IsOk()) e = target.WriteInt16(blockLength);
    if (e.IsOk()) e = target.WriteBytes(block);
    if (e.IsOk()) {
      if (copyTarget->puzzlePath.NotEmpty()) {
        puzzleFile = copyTarget->puzzlePath;
        // The name alone: a "-" in a folder name never reaches the item.
        ReplaceItem(savedHeaderText, "/filePuz",
                    "/filePuz:" + DoublePrefixes(FileInfo(copyTarget->puzzlePath).FileName()));
      }
      if (copyTarget->title.NotEmpty()) ReplaceItem(savedHeaderText, "/Tit", "/Tit:" + copyTarget->title);
      e = target.WriteText16(savedHeaderText, 0);
    }
    if (e.IsOk()) e = file.CopyTo(target, target.Pos(), file.Size() - file.Pos(), file.Pos());
    if (opened) {
      // A failed write makes the close keep the old target as it was.
      const Error closed = target.Close();
      if (e.IsOk()) e = closed;
    }
    CloseFiles();
    return e;
  }

  FixShape(level, true);
  if (GetPercentDone() == 100.0f) state |= StCompleted;
  if (parms.IsHeaderOnly()) {
    CloseFiles();
    return e;
  }

  quint8 hasPicture = 0;
  if (!file.ReadByte(hasPicture).Check()) return damaged();
  if (hasPicture != 0) {
    e = ReadPicturePart(file, file.Size(), false);
    if (e.IsCode(ErrBadSavedGame)) {
      e.MarkSeen();
      return damaged();
    }
    // The thumbnail is only the gallery's picture of the game, and the
    // pieces' records follow it wherever its decode stopped: one that does
    // not decode, or would decode to millions of pixels (the game writes a
    // few hundred a side), is left out and the game read on.
    if (!e.IsOk()) {
      e.MarkSeen();
      e = Error();
      picture.reset();
      state |= StNoSavedThumb;
    }
  } else {
    state |= StNoSavedThumb;
  }

  const FileInfo saved(savedGameFile);
  const FileInfo puzzle(puzzleFile);
  if (!puzzle.Exists() && saved.AbsolutePath() != puzzle.AbsolutePath()) {
    const FileInfo beside(saved.AbsolutePath(), puzzle.FileName());
    if (!beside.Exists()) {
      CloseFiles();
      return MissingPuzzleError(puzzle.FileName());
    }
    puzzleFile = beside.AbsoluteFilePath();
  }

  const bool forPlay = parms.Has(KwParms::kLoadForPlay);
  if (forPlay) {
    if (password.NotEmpty()) {
      // The prompt works on a copy: the password itself is never handed on.
      String given;
      if (PuzzleSeams::passwordPrompt) {
        given = password;
        PuzzleSeams::passwordPrompt(given);
      }
      if (given.IsEmpty()) {
        CloseFiles();
        Error refused(ErrNoPassword, String());
        refused.MarkSeen();
        return refused;
      }
    }
    Error read = ReadPuzzleFile(parms);
    if (!read.IsOk()) {
      const String folder = FileInfo(puzzleFile).AbsolutePath();
      read.SetDetail(read.Detail() + "\n\n" + folder + ":\n" + PuzzleFilesIn(folder));
      return read;
    }
  }

  state |= StHeaderRead;
  if (PuzzleSeams::catalogueUpdate) PuzzleSeams::catalogueUpdate(*this, parms);
  if (!forPlay) ClosePuzzleReader();
  return e;
}

Error PuzHeader::ReadOldSavedGame(const String& versionBlock) {
  File& file = savedFile;
  if (versionBlock.startsWith(QChar(0x0001))) {
    savedVersion = versionBlock.Mid(1).toInt();
    if (!ReadBoundedString(file, savedTitle)) return Error(ErrBadSavedGame, savedGameFile);
  } else {
    savedTitle = versionBlock;
  }
  // A puzzle path that cannot be read leaves a saved game without its
  // puzzle: that is a failure like any other.
  String path;
  if (!ReadBoundedString(file, path)) return Error(ErrBadSavedGame, savedGameFile);
  puzzleFile = path;
  return Error();
}

Error PuzHeader::ReadPicturePart(File& file, qint64 size, bool flag) {
  picture = std::make_unique<Image>();
  auto image = std::make_unique<Image>();
  if (&file == &savedFile) {
    qint32 count = 0;
    if (!file.ReadInt32(count).Check() || count < 0 || count > size - file.Pos())
      return Error(ErrBadSavedGame, savedGameFile);
    if (count == 0) return Error();
    const qint64 start = file.Pos();
    image->SetDecodeLimit(Image::ThumbnailDecodeLimit);
    Error e = image->LoadPart(file, nullptr, start, count);
    // The piece records follow the picture, whatever the decoder read.
    const Error seek = file.Seek(start + count);
    if (e.IsOk()) e = seek;
    if (e.IsOk()) picture = std::move(image);
    return e;
  }
  if (pictureOffset < 0 || pictureLength <= 0 || qint64(pictureOffset) + pictureLength > size)
    return Error(ErrBadPuzzleFile, FileInfo(puzzleFile).CompleteBaseName());
  Error e = image->LoadPart(file, nullptr, pictureOffset, pictureLength);
  if (!e.IsOk()) return e;
  // A puzzle read for itself keeps a thumbnail for the gallery; its
  // failure does not spoil the reading of the picture.
  if (!IsSavedGame() && !flag) StoreThumbnail(*image).MarkSeen();
  picture = std::move(image);
  return e;
}

// Saving a game: the version block, the saved header text, the board's
// thumbnail and the piece records, written into a new file beside the game
// that takes the game's place only once it is complete.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QVariant>

#include "Ze4/obj/EvnCommand.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

std::unique_ptr<SavedGameWriter> (*Puzzle::makeSaveFile)(const String& path) = nullptr;

namespace {

// Main thread only, as every save is.
struct SaveMemory {
  // The last path reported as not writable: an automatic save reports it once.
  String lastNotWritable;
};
SaveMemory& Memory() {
  static SaveMemory memory;
  return memory;
}

QByteArray VersionBlock() {
  return QByteArray(1, '\x02') + QByteArray::number(PuzHeader::SaveFormatVersion) + '/' +
         QByteArray::number(Puzzle::SaveProgramNumber);
}

// The text as big-endian UTF-16 units with its 0 unit, in one write.
QByteArray Units16(const String& text) {
  QByteArray bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (const QChar c : text) {
    if (c.unicode() == 0) break;
    bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  bytes.append('\0').append('\0');
  return bytes;
}

void SetOption(Option& option, const String& value) {
  if (option.GetString() != value) option.SetValue(Value(QVariant(QString(value))));
}

}  // namespace

bool SamePath(const String& a, const String& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// ---- The writer's file

SavedGameWriter::SavedGameWriter(const String& path) : FileEncr(path, StoredLiterals::SavedGameKey, 0) {
  SetLittleEndian(false);
}

Error SavedGameWriter::OpenForSave() {
  // A save the program was ended in the middle of left its unfinished file
  // beside the game; this save takes the game's place instead.
  File::RemoveLeftTempFiles(AbsoluteFilePath());
  Error opened = Open(ModeReplace);
  if (!opened.IsOk()) return opened;
  // An old game that others could write keeps no such right in its
  // successor; a new one gets the process's defaults.
  const QFileDevice::Permissions others = QFileDevice::WriteOther;
  if (permissions() & others) setPermissions(permissions() & ~others);
  return Error();
}

Error SavedGameWriter::Finish() { return Close(); }

void SavedGameWriter::Abandon() {
  if (!IsOpen()) return;
  // Without the new file the closing has nothing to put in the game's place.
  const QString temp = fileName();
  QFile::close();
  QFile::remove(temp);
  Close().MarkSeen();
}

// ---- Saving

Error Puzzle::SavePuz(int options) { return WriteGame(options); }

Error Puzzle::WriteGame(int options) {
  const bool explicitSave = (options & SaveExplicit) != 0;
  const bool automatic = (options & SaveAutomatic) != 0;
  // Only a file the game read or wrote itself is replaced; a path from a
  // file's own text, or a name another game took meanwhile, is not.
  if (savedGameFile.isEmpty() || !MaySaveTo(savedGameFile)) UpdateSavePath();
  const String path = savedGameFile;
  const QFileInfo info(path);

  std::unique_ptr<Image> thumbnail;
  if (!automatic || explicitSave) {
    thumbnail.reset(CaptureBoard(Size(SaveThumbSide, SaveThumbSide)));
    // Without a board there is no picture to store; the game is saved all the same.
    if (thumbnail && !thumbnail->IsValid()) {
      Error(thumbnail->Status()).MarkSeen();
      thumbnail.reset();
    }
  }

  SaveMemory& memory = Memory();
  if (info.exists() && !info.isWritable()) {
    Error refused(IdNum(ErrSaveNotWritable), info.absolutePath() + "\n" + info.fileName());
    if (path == memory.lastNotWritable && !explicitSave)
      refused.MarkSeen();
    else
      memory.lastNotWritable = path;
    return refused;
  }

  Error result = WriteGameFile(path, thumbnail.get());
  if (!result.IsOk()) return result;

  // The options name the game itself, never a backup, so the next start
  // finds it whatever the number of saves in between.
  if (KwApp* app = KwApp::Get()) {
    UserOptions& user = app->User();
    SetOption(user.lastSavedGame, path);
    SetOption(user.lastAutoSavedGame, explicitSave ? String() : path);
  }

  // A backup an older run left beside the game is older than what was just
  // written.
  const String backup = BackupPathOf(path);
  if (QFileInfo(backup).isFile()) {
    File stale(backup);
    Error removed = stale.Remove();
    if (removed.IsOk()) {
      if (safetyCopyPath == backup) safetyCopyPath.clear();
    } else {
      safetyCopyPath = backup;
    }
    removed.MarkSeen();
  }

  SetModified(thumbnail == nullptr);

  if (!secondPath.isEmpty()) {
    // The old name of a game saved under a new one; never the game itself.
    if (!SamePath(secondPath, path)) {
      File old(secondPath);
      result = old.RemoveIfExists();
    }
    secondPath.clear();
  }

  SaveHooks& hooks = PuzzleSeams::save;
  if (!automatic || explicitSave) {
    if (hooks.recordSaveTime) hooks.recordSaveTime(String(QFileInfo(puzzleFile).absolutePath()), DateTime(true));
    const bool hasDb = hooks.hasCatalogue && hooks.hasCatalogue();
    if (hasDb && hooks.updateCatalogueItem &&
        (explicitSave || !(hooks.hasCatalogueItem && hooks.hasCatalogueItem(*this))))
      hooks.updateCatalogueItem(*this);
  }
  if (explicitSave) {
    if (hooks.dropShelfThumb) hooks.dropShelfThumb(path);
    CommandToAll(IdNum(CmdGameSaved), SaveExplicit, 0, String(), -1);
  }
  return result;
}

Error Puzzle::WriteGameFile(const String& path, const Image* thumbnail) {
  std::unique_ptr<SavedGameWriter> file = makeSaveFile ? makeSaveFile(path) : std::make_unique<SavedGameWriter>(path);
  Error e = file->OpenForSave();
  if (!e.IsOk()) return e;

  const String text = String(StateToText(true, false) + TraysToText() + (thumbnail ? "" : "/bk"));
  const QByteArray version = VersionBlock();
  e = file->WriteInt16(qint16(version.size()));
  if (e.IsOk()) e = file->WriteBytes(version);
  if (e.IsOk()) e = file->WriteBytes(Units16(text));
  if (e.IsOk()) e = file->WriteByte(thumbnail ? 1 : 0);
  if (e.IsOk() && thumbnail) {
    const qint64 lengthPos = file->Pos();
    e = file->WriteInt32(0);
    const qint64 start = file->Pos();
    ImgParms jpeg;
    jpeg.SetQuality(80);
    if (e.IsOk()) e = const_cast<Image*>(thumbnail)->WriteToFile(*file, start, jpeg.WithFormat("jpg"));
    const qint64 end = file->Pos();
    if (e.IsOk()) e = file->Seek(lengthPos);
    if (e.IsOk()) e = file->WriteInt32(qint32(end - start));
    if (e.IsOk()) e = file->Seek(end);
  }
  if (e.IsOk()) e = WritePieceRecords(*file);
  if (!e.IsOk()) {
    file->Abandon();
    return e;
  }
  e = file->Finish();
  if (!e.IsOk()) return e;

  savedHeaderText = text;
  ownSavedGame = path;
  if (thumbnail) {
    state &= ~quint32(StSavedNoThumb);
    SaveHooks& hooks = PuzzleSeams::save;
    if (hooks.replaceGalleryPicture) hooks.replaceGalleryPicture(path, *thumbnail);
  } else {
    state |= StSavedNoThumb;
  }
  return Error();
}

Error Puzzle::WritePieceRecords(File& file) {
  const int count = CountPieces();
  // The count is a signed 16-bit field: a larger game cannot be stored.
  if (count > 32767) return Error(IdNum(Piece::ErrBadRecords), String("%1 pieces to save").arg(count));
  ByteArray first;
  if (count > 0) GetPiece(0)->WriteState(first, SaveFormatVersion);
  const int size = count > 0 ? first.size() : Piece::RecordSize(SaveFormatVersion);
  Error e = file.WriteInt16(qint16(count));
  if (e.IsOk()) e = file.WriteInt16(qint16(size));
  if (!e.IsOk()) return e;
  ByteArray records;
  records.reserve(count * size);
  for (int i = 0; i < count; ++i) GetPiece(i)->WriteState(records, SaveFormatVersion);
  return file.WriteBytes(records);
}

// The small operations of the puzzle: the saved game's name and path, and
// the game options taken over from the user's.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/File.h"
#include "app/options/UserOptions.h"
#include "Ze4/obj/EvnInput.h"
#include "app/KwApp.h"
#include "puzzle/BoardSide.h"
#include "puzzle/Puzzle.h"

String (*Puzzle::savedGamesFolder)(const Puzzle& puzzle) = nullptr;

namespace {

const char* const SavedGameSuffix = ".Kwzl5Save";

// A free name beside the saved game to park it under while it is renamed;
// a ".tmp" left by an earlier run is never taken over.
String ParkingPath(const QFileInfo& saved) {
  const QString stem = saved.absolutePath() + "/" + saved.completeBaseName();
  QString path = stem + ".tmp";
  for (int n = 1; QFileInfo::exists(path) && n < 1000; ++n) path = stem + "." + QString::number(n) + ".tmp";
  return String(path);
}

}  // namespace

String Puzzle::SafeNamePart(const String& text) {
  QString part;
  part.reserve(text.size());
  for (const QChar c : text) {
    // Separators of every platform the saved games travel to, and the
    // characters their file systems refuse.
    const bool refused = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                         c == '>' || c == '|' || c.category() == QChar::Other_Control;
    part += refused ? QChar('_') : c;
  }
  // Dots and spaces at either end make "..", hidden files or names some
  // systems cut; inside a name they are harmless once no separator is left.
  while (!part.isEmpty() && (part.front() == '.' || part.front() == ' ')) part.remove(0, 1);
  while (!part.isEmpty() && (part.back() == '.' || part.back() == ' ')) part.chop(1);
  return String(part);
}

void Puzzle::UpdateSavePath() {
  String folder = savedGamesFolder ? savedGamesFolder(*this) : String();
  if (folder.isEmpty()) {
    const String beside = savedGameFile.isEmpty() ? puzzleFile : savedGameFile;
    folder = String(QFileInfo(beside).absolutePath());
  }
  String name = SafeNamePart(savedTitle.isEmpty() ? title : savedTitle);
  const String safePlayer = SafeNamePart(player);
  if (!safePlayer.isEmpty()) name = String(name + " - " + safePlayer);
  if (name.isEmpty()) name = String("game");
  savedGameFile = String(QDir(folder).filePath(name + SavedGameSuffix));
}

Error Puzzle::RenameSavedGame(const String& newTitle, const String& newPlayer, const String& unused) {
  (void)unused;
  const String oldPath = savedGameFile;
  const QFileInfo oldInfo(oldPath);
  const bool existed = !oldPath.isEmpty() && oldInfo.isFile();
  const String parking = existed ? ParkingPath(oldInfo) : String();

  if (existed) {
    File file(oldPath);
    Error parked = file.Rename(parking);
    // Nothing has moved: the game stays under its old name and title.
    if (!parked.IsOk()) return parked;
  }

  const String oldTitle = savedTitle;
  const String oldPlayer = player;
  savedTitle = newTitle;
  player = newPlayer;
  UpdateSavePath();
  if (!existed) return Error();

  File parked(parking);
  Error moved = parked.Rename(savedGameFile);
  if (moved.IsOk()) return moved;
  // The new name is taken or cannot be made: the game goes back where it
  // was, under its old name, and the failure is reported.
  File back(parking);
  back.Rename(oldPath).MarkSeen();
  savedTitle = oldTitle;
  player = oldPlayer;
  savedGameFile = oldPath;
  return moved;
}

void Puzzle::AdoptUserOptions() {
  if (UserOptions* user = UserOptions::Current()) gameOptions.CopyFrom(*user);
}

void PuzHeader::CloseFiles() {
  ClosePuzzleReader();
  // File::Close, not QFile::close: a saved game opened for replacing is
  // only renamed over the old one there.
  if (savedFile.IsOpen()) savedFile.Close().MarkSeen();
}

void Puzzle::SetMiniImageHidden(bool hiddenNow) {
  const bool hidden = !hiddenNow;
  gameOptions.hideMiniImage.SetValue(Value(hidden ? 1 : 0));
  BoardSide::Get().InvalidateMiniImage(WinId(WinId::kCurrentBoard));
  KwApp* app = KwApp::Get();
  if (!app) return;
  // Synchronously, so that the menus' check marks follow at once.
  EvnOptionChanged shown(nullptr, IdNum(12501));
  shown.value = hidden ? 1 : 0;
  SendEvn(shown, app);
  EvnOptionChanged other(nullptr, IdNum(12502));
  other.value = hidden ? 0 : 1;
  SendEvn(other, app);
}

int Puzzle::Scatter(const ScatterParms& parms) { return BoardSide::Get().Scatter(*this, parms); }

void Puzzle::SendToWindow(Piece& piece, WinId target, bool animate) {
  BoardSide::Get().SendToWindow(*this, piece, target, animate);
}

// The small operations of the puzzle: the saved game's name and path, and
// the game options taken over from the user's.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/File.h"
#include "app/options/UserOptions.h"
#include "Ze4/obj/EvnInput.h"
#include "app/KwApp.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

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

// The name with the number after it, the name cut at a character so that
// with the suffix it stays within a saved game's longest name.
QString FittingStem(const QString& name, const QString& number) {
  const int room = Puzzle::SaveNameMaxBytes - int(qstrlen(SavedGameSuffix)) - number.toUtf8().size();
  QString stem = name;
  while (!stem.isEmpty() && stem.toUtf8().size() > room) {
    const int n = stem.size();
    const bool pair = n >= 2 && QChar::isLowSurrogate(stem.at(n - 1).unicode()) &&
                      QChar::isHighSurrogate(stem.at(n - 2).unicode());
    stem.chop(pair ? 2 : 1);
  }
  // A name cut short must not end in a blank, which some file systems drop.
  while (!stem.isEmpty() && (stem.back() == '.' || stem.back() == ' ')) stem.chop(1);
  return stem + number;
}

}  // namespace

String Puzzle::SavedGameFileName(const String& name, const String& player) {
  QString file = name;
  if (!player.isEmpty()) file += " by " + player;
  // The folder separators and the characters file systems refuse, and the
  // dot, so that no name reads as "..", a hidden file or another suffix.
  for (QChar& c : file)
    if (QStringLiteral("\\/:*?\"<>|.").contains(c)) c = QChar('_');
  return String(file + SavedGameSuffix);
}

String Puzzle::SavedGamePath(const String& name, const String& player) const {
  const String beside = puzzleFile.isEmpty() ? savedGameFile : puzzleFile;
  const String folder(QFileInfo(beside).absolutePath());
  const String file = SavedGameFileName(name, player);
  if (PuzzleSeams::savedGamePath) return PuzzleSeams::savedGamePath(folder, file);
  return String(QDir(folder).filePath(file));
}

String Puzzle::SavePathNumbered(int n) const {
  const String name = savedTitle.isEmpty() ? title : savedTitle;
  const QFileInfo plain(SavedGamePath(name.isEmpty() ? String("game") : name, player));
  QString stem = plain.fileName();
  if (stem.endsWith(QLatin1String(SavedGameSuffix))) stem.chop(int(qstrlen(SavedGameSuffix)));
  const QString number = n <= 1 ? QString() : " " + QString::number(n);
  return String(QDir(plain.absolutePath()).filePath(FittingStem(stem, number) + SavedGameSuffix));
}

void Puzzle::UpdateSavePath() {
  for (int n = 1;; ++n) {
    const String path = SavePathNumbered(n);
    if (MaySaveTo(path)) {
      savedGameFile = path;
      return;
    }
  }
}

bool Puzzle::MaySaveTo(const String& path) const {
  const QFileInfo info(path);
  if (info.fileName().toUtf8().size() > SaveNameMaxBytes) return false;
  // A link, even one that leads nowhere, is a file of someone else's.
  if (!info.exists() && !info.isSymLink()) return true;
  return !ownSavedGame.isEmpty() && info.absoluteFilePath() == QFileInfo(ownSavedGame).absoluteFilePath();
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
  if (!existed) {
    UpdateSavePath();
    return Error();
  }
  // The plain new name: a game of that name already there is the player's
  // to keep, and the rename fails rather than pick another.
  savedGameFile = SavePathNumbered(1);

  File parked(parking);
  Error moved = parked.Rename(savedGameFile);
  if (moved.IsOk()) {
    if (!ownSavedGame.isEmpty() && QFileInfo(ownSavedGame).absoluteFilePath() == oldInfo.absoluteFilePath())
      ownSavedGame = savedGameFile;
    return moved;
  }
  // The new name is taken or cannot be made: the game goes back where it
  // was, under its old name, and the failure is reported.
  File back(parking);
  back.Rename(oldPath).MarkSeen();
  savedTitle = oldTitle;
  player = oldPlayer;
  savedGameFile = oldPath;
  return moved;
}

Error Puzzle::SetTexts(const String& newTitle, const String& newPlayer) {
  const bool saved = !savedGameFile.isEmpty() && QFileInfo(savedGameFile).isFile();
  Error renamed = RenameSavedGame(newTitle, newPlayer);
  if (!renamed.IsOk() || !saved) return renamed;
  return WriteGame(0);
}

void Puzzle::AdoptUserOptions() {
  if (UserOptions* user = UserOptions::Current()) gameOptions.CopyFrom(*user);
}

void Puzzle::SetMiniImageHidden(bool hiddenNow) {
  const bool hidden = !hiddenNow;
  gameOptions.hideMiniImage.SetValue(Value(hidden ? 1 : 0));
  BoardRoles::Repaint().InvalidateMiniImage(WinId(WinId::kCurrentBoard));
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

int Puzzle::Scatter(const ScatterParms& parms) { return BoardRoles::Game().Scatter(*this, parms); }

void Puzzle::SendToWindow(Piece& piece, WinId target, bool animate) {
  BoardRoles::Animations().SendToWindow(*this, piece, target, animate);
}

#pragma once
// The puzzle installer: asks on which shelf a puzzle file, or the puzzles
// of a pack or backup file, are to go and whether as mystery puzzles, then
// brings them into the shelf's folder and the catalogue. A backup file
// instead puts every shelf it holds back with its own puzzles, saved games
// and shelf file, so it asks for no shelf. A pack's puzzles
// are unpacked into a temporary folder of their own first; puzzles the
// catalogue knows follow their old items, and those with saved games stay
// where they are.

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"
#include "windows/install/WBaseInstall.h"

class EvnCommand;

// The caller's record of how the installer ended: bit 0 of its fifth byte
// is set when the player cancelled.
struct InstallReply {
  quint8 bytes[8] = {};
  bool IsCancelled() const { return (bytes[4] & 1) != 0; }
  void SetCancelled() { bytes[4] |= 1; }
};

class WInstallPuz : public WBaseInstall {
 public:
  enum : int {
    kPackIntro = 13534,
    kPuzzleIntro = 13535,
    kShelfTitle = 13536,
    kChooseShelf = 13541,
    kMystery = 13543,
    kInstallPack = 13545,
    kInstallPuzzle = 13546,
    kClose = 167,
    kGiftShelfRefused = 13332,
    kAlreadyPresent = 13544,
    kTruncated = 13764,
    kGalleryFailed = 164,
    // The introduction of a backup, whose puzzles go back to their shelves.
    kBackupIntro = 19271,
  };
  // The container ended before its contents did, and the user's cancel.
  enum : int { ErrContainerEnded = 362, ErrCancelled = 353 };
  // The most puzzles the message of those already there names.
  static constexpr int kListedPresent = 6;

  // The desk's file requests open the installer.
  static void Install();

  // Builds the dialog and runs it modal; it has closed and gone when this
  // returns. reply may be null.
  WInstallPuz(const String& path, InstallReply* reply);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // False, with error 13332 shown, for the gift-puzzles shelf.
  static bool CanInstallToShelf(const Shelf& shelf);
  void InstallFile(EvnCommand& command);
  void InstallContainer(EvnCommand& command);
  // A backup's shelves, puzzles and saved games back into their folders and
  // the catalogue; the gallery opens on the first puzzle put back.
  void RestoreBackupFile();

  // The message that lists the puzzles already there: the heading, then a
  // line "* shelf - title" for each of the first six, "...." for more.
  static String AlreadyPresentMessage(const QStringList& shelvesAndTitles);
  // The catalogue's path of a puzzle that came in a pack: ":pk:" + the
  // pack's key + "/" + the file name.
  static String PackItemPath(const String& packKey, const String& fileName);

  const Shelf& Target() const { return target; }

 private:
  void ChooseShelf();
  bool Mystery();

  Shelf target;
  String path;
  InstallReply* reply;
  bool pack;
  bool backup;
};

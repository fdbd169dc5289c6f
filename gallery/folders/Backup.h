#pragma once
// The backup of the player's puzzles: every puzzle file, saved game and
// shelf file of the shelves of the puzzle roots, copied into one
// "*.KwzlBackup" file, which is read back and compared with its sources
// before it takes the chosen name.
//
// The format is flat; integers are int32 little-endian, texts are UTF-16
// little-endian units ended by a unit 0 (so a text never holds the unit 0):
//   version 1, time stamp "yyyyMMddHHmmsszzz", account name,
//   entry total, root count, then per root:
//     digit + absolute root path, shelf count, then per shelf:
//       shelf name ("" for the root itself), entry count, then per entry:
//         file name, size (> 0), the file's bytes;
//       "\eosh"
//     "\eog"
// The counts are written as 0 and set once their part is done, so nothing
// is walked twice and no file is held whole in memory.

#include <functional>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/folders/ShelfOperation.h"

enum : int {
  // A verified backup whose entries differ from their files; the text lists
  // up to six of their names, each after a line feed.
  ErrBackupDiffers = 13464,
  // The backup read back holds another number of entries than was written.
  ErrBackupCountDiffers = 13465,
  // A file of 2 GiB or more, whose size the format cannot hold.
  ErrBackupFileTooLarge = 19261,
  // A backup file whose fields run past its end or backwards.
  ErrBackupDamaged = 19262,
  // The caption of the backup's file dialog.
  TextBackupCaption = 19263,
};

// One root of a backup: its digit ('0' the player's puzzles root, '1' the
// program's own shelves, '2' the secondary shelves) and its folder.
struct BackupRoot {
  QChar digit;
  String path;
};

// What the verification is given and fills.
class BackupCheck {
 public:
  // The file names of the entries that differ from their files.
  ArrayP<String> differing;
  // Compare only: the verification never writes; a restore is
  // RestoreBackup's.
  bool compareOnly = true;
};

// The parts of the outside world the backup asks for, replaceable by tests.
struct BackupHooks {
  // The file name the player chose; empty: cancelled. Null: Qt's save-file
  // dialog.
  std::function<String(const String& caption, const String& startFolder)> askFileName;
  // The time stamp's moment; null: now.
  std::function<QDateTime()> now;
  // The current account's name; null: the application's.
  std::function<String()> account;
};
BackupHooks& TheBackupHooks();

// The file suffix and dialog filter of backups.
constexpr const char* kBackupSuffix = "KwzlBackup";

// The patterns of the files a shelf contributes: the puzzle files, the saved
// games of both forms and the shelf file.
String BackupFilePatterns();
// The roots a backup holds now: the puzzles root always, the program's
// shelves when their path is not empty, the secondary shelves when set and
// present.
QVector<BackupRoot> BackupRoots();

// Asks for the file name, writes the backup, verifies it and answers the
// outcome; cancelling writes nothing and succeeds. The request receives the
// file name (text), the root paths (list1), the entries written (value1),
// the differing names (list2), the empty files left out (value2) and the
// entries read back (value3). The two texts are not used by this writer.
Error WriteBackup(BackupRequest& request, const String& first = String(), const String& second = String());
// The same without the dialog, into the named file, of the given roots. The
// file is written beside its target under a free temporary name and takes
// the target's place only once it was read back whole and equal; otherwise
// it is removed and an existing backup of that name stays as it was.
Error WriteBackupTo(BackupRequest& request, const String& fileName, const QVector<BackupRoot>& roots);
// Reads the backup and compares every entry with its file (the root path as
// written, the shelf name, the file name); differing names go to the check.
// Names that are not plain names in their folder differ without any file
// being opened. value3 of the request receives the number of entries read.
Error VerifyBackup(BackupRequest& request, const String& fileName, BackupCheck& check);
// The outcome of a verification: ErrBackupDiffers naming the first six
// differing files, else ErrBackupCountDiffers when another number of entries
// was read than written, else success.
Error BackupOutcome(const BackupCheck& check, qint32 written, qint32 read);

// What a restore did: the shelf folders it wrote into, the puzzle files and
// saved games it wrote (under their own names or, beside another file of the
// name, under a free one), those already there with the same content, and
// the entries it left alone (not a file a backup holds).
struct BackupRestore {
  QStringList shelves;
  QStringList restored;
  QStringList present;
  int skipped = 0;
};
// The folder of this profile that takes a backup's root of that digit: the
// program's shelves for '1', the secondary shelves for '2' when they are
// set and there, the puzzles root for the rest.
String RestoreRootFolder(QChar digit);
// Puts every shelf of the backup back into the folder of that name under
// this profile's root of the same kind: the puzzle files and saved games
// that are not there yet are written (each to a temporary that takes its
// name once whole), and a shelf file's keys join the folder's own. The
// first failure ends the restore; what was written before it stays.
Error RestoreBackup(const String& fileName, BackupRestore& outcome);
// The same into the folders the function gives for the roots' digits; an
// empty folder leaves that root's entries alone.
Error RestoreBackupTo(const String& fileName, const std::function<String(QChar)>& rootFolder, BackupRestore& outcome);

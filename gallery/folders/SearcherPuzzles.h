#pragma once
// The search for puzzle files outside the program's shelves: a worker thread
// indexes the player's puzzles root, walks a second folder (or every disk)
// and keeps the files of the second walk that are not the same puzzle as one
// in the root, grouped by folder. It reports through a progress receiver and
// writes its results into the caller's containers, which must outlive it.
//
// Links to folders are followed, but a folder already walked (by its
// canonical path) is not walked again, so a tree that links back into itself
// ends. Excluded folders compare as the file system does, with case.

#include <QtCore/QSet>
#include <map>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/Thread.h"

class PuzHeader;

// One puzzle file a walk found; its name and header are made when a
// comparison first needs them and kept with it.
class FoundFile {
 public:
  explicit FoundFile(const String& path);
  ~FoundFile();
  FoundFile(const FoundFile&) = delete;
  FoundFile& operator=(const FoundFile&) = delete;

  // By the unique id, else by the name without a copy number and then the
  // picture's size or two of author, id text and title. An unreadable file
  // is never the same as another.
  bool IsSamePuzzle(FoundFile& other);
  // The base name without a trailing copy number "(n)"; a blank before the
  // bracket stays.
  const String& NormalizedName();
  static String NormalizedNameOf(const String& path);
  // Reads the header once; false (and unreadable from then on) on failure.
  bool LoadHeader();

  String path;
  String name;
  std::unique_ptr<PuzHeader> header;
  bool unreadable = false;
};

class FoundFileList : public ArrayP<FoundFile> {
 public:
  // The first record whose file is the same file as the path, -1 when none.
  int IndexOf(const String& path) const;
  // Removes and deletes count records from the index on.
  void RemoveAt(int index, int count);
};

struct FolderInfo {
  // The folder holds a shelf file.
  bool isShelf = false;
  // The found files that lie directly in it, in the order of the list.
  ArrayP<String> files;
};

// Folder path to its found files, in the paths' code-unit order.
class FolderMap : public std::map<String, FolderInfo> {
 public:
  // Takes every entry equal to the path (exact text) out of every folder.
  void RemovePath(const String& path);
  int FileCount() const;

  String root;
};

class SearcherPuzzlesParms : public Parameters {
 public:
  SearcherPuzzlesParms() = default;
  SearcherPuzzlesParms(const SearcherPuzzlesParms& other) = default;
  SearcherPuzzlesParms& operator=(const SearcherPuzzlesParms& other) = default;

  SearcherPuzzlesParms& SetFolder(const String& path) {
    folder = path;
    return *this;
  }
  SearcherPuzzlesParms& SetSecondFolder(const String& path) {
    secondFolder = path;
    return *this;
  }
  SearcherPuzzlesParms& SetProgress(ProgressReceiver* receiver) {
    progress = receiver;
    return *this;
  }
  SearcherPuzzlesParms& SetNewPuzzles(FoundFileList* list) {
    newPuzzles = list;
    return *this;
  }
  SearcherPuzzlesParms& SetFolderMap(FolderMap* map) {
    folderMap = map;
    return *this;
  }
  SearcherPuzzlesParms& SetNotifyId(IdNum id) {
    notifyId = id;
    return *this;
  }
  SearcherPuzzlesParms& AddExcluded(const String& path) {
    excluded.Add(path);
    return *this;
  }
  // The folders no search enters: the puzzles root, the system's folders
  // (with the kernel's and the devices' pseudo file systems, which a walk
  // of every disk would otherwise read without end), the program's folder
  // and the lines of the exclusion file beside it.
  SearcherPuzzlesParms& AddStandardExclusions(const String& puzzlesRoot, const String& programFolder);
  // The folders the exclusion file's text names, made absolute from the
  // current folder; "#" starts a comment, blank lines are skipped.
  static void ParseExclusions(const QByteArray& bytes, ArrayP<String>& folders);

  String folder;
  String secondFolder;
  ArrayP<String> excluded;
  ProgressReceiver* progress = nullptr;
  FoundFileList* newPuzzles = nullptr;
  FolderMap* folderMap = nullptr;
  IdNum notifyId;
  Thread* stopSource = nullptr;
};

class SearcherPuzzles : public Thread {
 public:
  // The window that hears of the end, and the end's command.
  enum : int { WindowId = 12731, CmdDone = 35, DoneParam = 34 };
  static constexpr const char* ExclusionFileName = "ExcludeScanKw.dat";

  explicit SearcherPuzzles(const SearcherPuzzlesParms& parms);
  ~SearcherPuzzles() override;

  int CountFolders(int depth);
  // Walks one folder tree (empty: its own folder) into found.
  void Scan(const String& folder, int depth);
  void AddFound(const String& path);
  int IndexOfSame(FoundFile& file);
  // Fills the list with the other searcher's files not in found, then
  // groups them when there is a folder map.
  void CompareWith(SearcherPuzzles& second, FoundFileList& list);
  static void GroupByFolder(FolderMap& map, const FoundFileList& list, const String& root);
  bool StopRequested() const;

  // Runs the whole search on the calling thread, as the thread does.
  void RunHere() { Do(); }

  SearcherPuzzlesParms parms;
  qint32 phase = 0;
  FoundFileList found;
  qint32 folderCount = 0;
  qint32 countDepth = 0;
  qint32 foldersDone = 0;

 protected:
  void Do() override;

 private:
  bool IsExcluded(const String& canonical) const;

  // The canonical folders walked since the walk began, and the canonical
  // excluded folders.
  QSet<QString> walked;
  QSet<QString> excludedCanonical;
  String ownCanonical;
};

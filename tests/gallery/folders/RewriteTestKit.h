#pragma once
// Puzzle files for the rewrite, install and gift tests, and a puzzle-file
// writer in place of the creator's: it writes the fixture's layout with the
// puzzle's title and mystery mark, keeping the source's picture, and does
// with the options what the creator's writer does (the source first renamed
// to the backup path, the new file put together beside the target and
// renamed over it). It can be told to fail after the rename.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <algorithm>
#include <cstdio>

#include "Ze4/sys/File.h"

#include "gallery/folders/FolderOps.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace rewritetest {

// The picture each fixture file was written with, by absolute path.
inline QHash<QString, QByteArray>& Pictures() {
  static QHash<QString, QByteArray> pictures;
  return pictures;
}

struct WriterState {
  int calls = 0;
  // Called as the writer starts.
  void (*atStart)() = nullptr;
  // The writer fails after its rename, before it writes.
  bool fail = false;
  // Called once the new file's bytes lie beside the target, before the
  // rename over it.
  void (*beforeRename)() = nullptr;
};

inline WriterState& Writer() {
  static WriterState state;
  return state;
}

inline QString Key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Writes a puzzle file with the title; pictureSide makes pictures (and so
// the puzzle ids the reader computes) differ.
inline QByteArray WritePuzzle(const QString& path, const QString& title, int pictureSide = 16, bool mystery = false) {
  puzzlefile::Spec spec;
  spec.title = title;
  spec.headerText = "/Tit:" + title + "/rows:3/cols:4" + (mystery ? "/Nopreview" : "");
  spec.picture = puzzlefile::GradientPng(pictureSide, 12);
  Pictures()[Key(path)] = spec.picture;
  return puzzlefile::Write(spec, path);
}

inline Error TestWriter(Puzzle& puzzle, FolderOps::RewriteOptions& options) {
  WriterState& state = Writer();
  ++state.calls;
  if (state.atStart) state.atStart();
  const QByteArray picture = Pictures().value(Key(options.source), puzzlefile::GradientPng(16, 12));
  if (!options.backupPath.isEmpty()) {
    if (!QFile::rename(options.source, options.backupPath)) return Error(IdNum(365), options.source);
    Pictures()[Key(options.backupPath)] = picture;
  }
  if (state.fail) return Error(IdNum(360), puzzle.GetFilePath());
  const QString title = options.newTitle.isEmpty() ? QString(puzzle.title) : QString(options.newTitle);
  puzzlefile::Spec spec;
  spec.title = title;
  spec.headerText = "/Tit:" + title + "/rows:3/cols:4" + (puzzle.mystery ? "/Nopreview" : "");
  spec.picture = picture;
  const QString target = puzzle.GetFilePath();
  const QString beside = target + ".writing";
  {
    // Through the framework's file in blocks, so that a write fault can
    // fall in the middle.
    const QByteArray bytes = puzzlefile::Bytes(spec);
    File out{QString(beside)};
    if (!out.QFile::open(QIODevice::WriteOnly | QIODevice::Truncate)) return Error(IdNum(359), String(beside));
    Error written;
    for (int at = 0; written.IsOk() && at < bytes.size(); at += 256)
      written = out.Write(bytes.constData() + at, std::min(256, bytes.size() - at));
    out.QFile::close();
    if (!written.IsOk()) {
      QFile::remove(beside);
      return written;
    }
  }
  if (state.beforeRename) state.beforeRename();
  if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(beside);
    return Error(IdNum(365), String(target));
  }
  Pictures()[Key(target)] = picture;
  return Error();
}

// Puts the test writer in for its life.
class WriterScope {
 public:
  WriterScope() {
    before = FolderOps::puzzleWriter;
    FolderOps::puzzleWriter = &TestWriter;
    Writer() = WriterState();
  }
  ~WriterScope() {
    FolderOps::puzzleWriter = before;
    Writer() = WriterState();
  }

 private:
  FolderOps::PuzzleWriter before = nullptr;
};

// The header of a puzzle file as the game reads it.
struct ReadBack {
  explicit ReadBack(const QString& path) : header(String(path)) {
    ok = header.LoadHeader(KwParms().SetHeaderOnly()).Check();
    header.CloseFiles();
  }
  PuzHeader header;
  bool ok = false;
};

// The names in a folder, sorted.
inline QStringList Names(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.sort();
  return names;
}

}  // namespace rewritetest

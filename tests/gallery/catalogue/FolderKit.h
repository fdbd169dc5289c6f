#pragma once
// Shelf folders of a test's own for the catalogue: the puzzle-folder seams
// filled by small fakes over real folders, real puzzle files and saved
// games of those puzzles.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace cattest {

// Every sub-folder of the root is a shelf, in name order; a folder lists
// its puzzle files, and its saved games when asked.
inline void FakeFolders(const QString& root) {
  CatalogueSeams::collectAllShelves = [root](std::vector<Shelf>& shelves) {
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      shelves.push_back(Shelf(String(name)));
  };
  CatalogueSeams::listPuzzleFiles = [](const String& folder, KwFSParms& parms) {
    QStringList patterns{"*.KwzlPuzzle"};
    if (parms.WithSavedGames()) patterns << "*.Kwzl5Save";
    for (const QFileInfo& file : QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name))
      parms.files.Add(new String(file.absoluteFilePath()));
  };
}

// The puzzle file kit's writer with its default fields but the title and
// the picture.
template <typename Fields>
void WriteTitled(QByteArray (*writer)(const Fields&, const QString&, puzzlefile::Layout*), const QString& path,
                 const QString& title, const QByteArray& picture) {
  Fields fields;
  fields.title = title;
  fields.picture = picture;
  writer(fields, path, nullptr);
}

// A puzzle file of its own picture (so of its own id) at the path.
inline QString WritePuzzle(const QString& path, int variant) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteTitled(&puzzlefile::Write, path, "Puzzle " + QString::number(variant), puzzlefile::GradientPng(8 + variant, 6));
  return path;
}

// A header text's value: "/" and "-" are doubled in it.
inline QString Escaped(const QString& value) {
  QString out;
  for (QChar c : value) {
    out += c;
    if (c == '/' || c == '-') out += c;
  }
  return out;
}

// A saved game without pieces or thumbnail whose header text after
// "/filePuz:" is the text as it stands.
inline QString WriteGameWith(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray plain;
  const auto u16 = [&plain](int v) {
    plain += char((v >> 8) & 0xFF);
    plain += char(v & 0xFF);
  };
  const QByteArray version("5.5.0.0");
  u16(version.size());
  plain += version;
  for (QChar c : "/filePuz:" + text) u16(c.unicode());
  u16(0);
  plain += char(0);
  u16(0);
  u16(0);
  FileEncr file(String(path), StoredLiterals::SavedGameKey, 0);
  if (!file.Open(File::ModeReplace).Check() || !file.WriteBytes(ByteArray(plain)).Check() || !file.Close().Check())
    return QString();
  return path;
}

// A saved game of the puzzle, without pieces or thumbnail. The puzzle beside
// the game is named by its file name alone.
inline QString WriteGame(const QString& path, const QString& puzzle) {
  return WriteGameWith(path, QFileInfo(puzzle).fileName() + "/Tit:Game");
}

}  // namespace cattest

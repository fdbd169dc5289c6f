// stockpuz: writes the game's stock puzzle files from the stock pictures.
//
//   stockpuz <picture-folder> <out-folder>
//
// Each stock puzzle goes to "<title>.KwzlPuzzle" in the out folder, written
// by the game's own puzzle-file writer, so the files are the game's puzzle
// files exactly. The program's start copies them onto the player's shelf.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdio>

#include "Ze4/sys/CmdLine.h"
#include "app/KwApp.h"
#include "windows/StockPuzzles.h"

namespace {

// The writer reads the game's options and texts through the application
// object; this one has no desk.
class ToolApp : public KwApp {
 public:
  QWidget* DialogParent() override { return nullptr; }
  Error DeskStatus() override { return Error(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stockpuz <picture-folder> <out-folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString pictures = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  // The application keeps its settings and folders in a folder of this run,
  // never in the builder's own.
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"})
    qputenv(name, QFile::encodeName(QDir(home.path()).filePath(QString::fromLatin1(name))));
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "stockpuz: cannot make %s\n", argv[2]);
    return 1;
  }
  int failed = 0;
  {
    // The application makes Qt's own application object from the command line.
    CmdLine cmdLine(argc, argv);
    ToolApp app;
    for (const StockPuzzle& stock : StockPuzzles()) {
      const String path = StockPuzzlePath(String(out), stock);
      // The writer never writes over a file of another puzzle.
      QFile::remove(path);
      Error written = WriteStockPuzzleFile(stock, String(QDir(pictures).filePath(stock.picture)), path);
      if (!written.IsOk()) {
        std::fprintf(stderr, "stockpuz: %s: %s\n", stock.title, qPrintable(written.Text() + " " + written.Detail()));
        written.MarkSeen();
        ++failed;
      }
    }
  }
  return failed == 0 ? 0 : 1;
}

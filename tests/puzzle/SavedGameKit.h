#pragma once
// For the tests of saved games: a board side that keeps what the tray text
// and the state text ask of the windows, a small game in a folder of its own
// ready to save, a reader of the saved-game layout field by field, and a
// writer that fails at a chosen write.
//
//   savedgame::Sink sink;                        // before the game
//   savedgame::Game game(2, 3);                  // 6 pieces, saved in game.dir
//   QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
//   savedgame::Fields f = savedgame::Read(game.Path());
//   QCOMPARE(f.count, 6);

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

namespace savedgame {

class Sink : public boardtest::BoardSink {
 public:
  QMap<int, QString> trayTexts, trayBackgrounds, trayNames;
  QMap<int, Point> trayMinis;
  Size deskSize{1024, 768};
  bool hasMiniScore = false;
  Point miniScore;

  String TrayText(const ::Tray& tray) override { return String(trayTexts.value(tray.number)); }
  void ReadTrayText(::Tray& tray, const String& text) override { trayTexts[tray.number] = text; }
  String TrayBackgroundText(const ::Tray& tray) override { return String(trayBackgrounds.value(tray.number)); }
  void ReadTrayBackground(::Tray& tray, const String& text) override { trayBackgrounds[tray.number] = text; }
  String TrayName(const ::Tray& tray) override { return String(trayNames.value(tray.number)); }
  void SetTrayName(::Tray& tray, const String& name) override { trayNames[tray.number] = name; }
  Point TrayMiniImagePos(const ::Tray& tray) override { return trayMinis.value(tray.number); }
  void SetTrayMiniImagePos(::Tray& tray, const Point& pos) override { trayMinis[tray.number] = pos; }
  Size DeskFrameSize() override { return deskSize; }
  bool MiniScorePos(Point& pos) override {
    pos = miniScore;
    return hasMiniScore;
  }
  void MoveMiniScore(const Point& pos) override { miniScore = pos; }
};

// The bytes of a file as they are on disk, and a file of given bytes.
inline QByteArray Stored(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
inline bool StoreRaw(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The deciphered bytes of a saved game.
inline QByteArray Plain(const QString& path) {
  FileEncr file(path, StoredLiterals::SavedGameKey, 0);
  if (!file.Open(File::ModeRead).IsOk()) return QByteArray();
  ByteArray bytes;
  file.ReadBytes(bytes, file.Size()).MarkSeen();
  file.Close().MarkSeen();
  return bytes;
}

// Writes plain bytes enciphered as a saved game.
inline void WritePlain(const QString& path, const QByteArray& plain) {
  FileEncr file(path, StoredLiterals::SavedGameKey, 0);
  file.Open(File::ModeReplace).Check();
  file.WriteBytes(plain).Check();
  file.Close().Check();
}

// A saved game's fields; fault names the first that is missing or wrong,
// empty when the file is whole.
struct Fields {
  QByteArray version;
  QString text;
  bool hasThumb = false;
  QByteArray thumb;
  int count = -1;
  int recordSize = -1;
  QByteArray records;
  QString fault;
  // Where each field ends, for cutting a file at its boundaries.
  QList<int> boundaries;
};

inline Fields ReadPlain(const QByteArray& b) {
  Fields f;
  int pos = 0;
  auto have = [&](int n) { return n >= 0 && pos + n <= b.size(); };
  auto u16 = [&]() {
    const int v = (quint8(b[pos]) << 8) | quint8(b[pos + 1]);
    pos += 2;
    return v;
  };
  if (!have(2)) return f.fault = "version length", f;
  const int vlen = u16();
  if (!have(vlen)) return f.fault = "version", f;
  f.version = b.mid(pos, vlen);
  pos += vlen;
  f.boundaries << pos;
  for (;;) {
    if (!have(2)) return f.fault = "text", f;
    const int unit = u16();
    if (unit == 0) break;
    f.text += QChar(ushort(unit));
  }
  f.boundaries << pos;
  if (!have(1)) return f.fault = "thumbnail flag", f;
  f.hasThumb = b[pos++] == 1;
  f.boundaries << pos;
  if (f.hasThumb) {
    if (!have(4)) return f.fault = "thumbnail length", f;
    const int len = (u16() << 16) | u16();
    f.boundaries << pos;
    if (!have(len)) return f.fault = "thumbnail", f;
    f.thumb = b.mid(pos, len);
    pos += len;
    f.boundaries << pos;
  }
  if (!have(4)) return f.fault = "piece count", f;
  f.count = u16();
  f.recordSize = u16();
  f.boundaries << pos;
  for (int i = 0; i < f.count; ++i) {
    if (!have(f.recordSize)) return f.fault = QString("piece record %1").arg(i), f;
    f.records += b.mid(pos, f.recordSize);
    pos += f.recordSize;
    f.boundaries << pos;
  }
  if (pos != b.size()) f.fault = "bytes after the records";
  return f;
}

inline Fields Read(const QString& path) { return ReadPlain(Plain(path)); }

// The plain bytes of a saved game from its fields, as the game lays them
// out: ReadPlain's reverse, for a test that changes a field.
inline QByteArray Join(const Fields& f) {
  QByteArray out;
  const auto u16 = [&out](int v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
  };
  u16(f.version.size());
  out += f.version;
  for (QChar c : f.text) u16(c.unicode());
  u16(0);
  out += char(f.hasThumb ? 1 : 0);
  if (f.hasThumb) {
    u16((f.thumb.size() >> 16) & 0xFFFF);
    u16(f.thumb.size() & 0xFFFF);
    out += f.thumb;
  }
  u16(f.count);
  u16(f.recordSize);
  out += f.records;
  return out;
}

// The files of a folder, hidden ones included, sorted.
inline QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A game of rows x columns pieces whose saved game goes into a folder of
// its own; "LastSavedGame" and "LastAutoSavedGame" are emptied for it.
class Game {
 public:
  Game(int rows, int columns) : grid(rows, columns) {
    puzzle().title = "Meadow";
    puzzle().puzzleFile = dir.filePath("Meadow.KwzlPuzzle");
    puzzle().savedGameFile = dir.filePath("Meadow.Kwzl5Save");
    ClearOptions();
  }
  static void ClearOptions() {
    if (KwApp* app = KwApp::Get()) {
      app->User().lastSavedGame.SetValue(Value(QVariant(QString())));
      app->User().lastAutoSavedGame.SetValue(Value(QVariant(QString())));
    }
  }
  Puzzle& puzzle() { return grid.puzzle; }
  QString Path() const { return grid.puzzle.savedGameFile; }
  Error Save(int options) { return puzzle().SavePuz(options); }

  QTemporaryDir dir;
  piecestest::Grid grid;
};

// A writer whose write number failAt (counted from 1 over all writers
// made while it is installed) fails as a full disk would.
class FailingWrites {
 public:
  explicit FailingWrites(int failAt) {
    Failing() = failAt;
    Count() = 0;
    Puzzle::makeSaveFile = [](const String& path) -> std::unique_ptr<SavedGameWriter> {
      return std::make_unique<Writer>(path);
    };
  }
  ~FailingWrites() { Puzzle::makeSaveFile = nullptr; }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
  static int& Count() {
    static int n = 0;
    return n;
  }

 private:
  static int& Failing() {
    static int n = 0;
    return n;
  }
  class Writer : public SavedGameWriter {
   public:
    using SavedGameWriter::SavedGameWriter;
    Error Write(const void* data, qint64 length) override {
      if (++Count() == Failing()) return Error(IdNum(13700), "disk full");
      return SavedGameWriter::Write(data, length);
    }
  };
};

}  // namespace savedgame

#pragma once
// The catalogue in a puzzles folder of the test's own: opened as the
// program opens it, with the texts its guids and messages read, a clock the
// test sets, a web client that answers from a table, and puzzle headers of
// files made on the spot.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

namespace cattest {

using itemdbtest::Failure;
using itemdbtest::Peek;
using itemdbtest::ReportCatcher;

// The texts the catalogue looks up: the special shelves' captions and the
// name of the new-packs message.
class Texts {
 public:
  Texts() {
    auto* table = new Translator;
    const QList<QPair<int, QString>> texts = {{13306, "Games in progress"}, {13307, "Never started"},
                                              {13308, "Without categories"}, {13309, "With _x_ categories"},
                                              {13313, "All puzzles"}, {13458, "Gift puzzles"}};
    for (const auto& text : texts) table->Add(String(text.second), Translator::MakeId(0, text.first));
    table->Add(String("newPacks"), Translator::MakeId('x', 104));
    Application::Get()->SetTranslator(table);
    language = Application::Get()->translatorParms.language;
    Application::Get()->translatorParms.language = "en";
  }
  ~Texts() {
    Application::Get()->SetTranslator(nullptr);
    Application::Get()->translatorParms.language = language;
  }
  static void SetLanguage(const QString& code) { Application::Get()->translatorParms.language = String(code); }

 private:
  String language;
};

struct Clock {
  static qint64& Now() {
    static qint64 now = 1700000000000LL;
    return now;
  }
  static qint64 Read() { return Now(); }
  Clock() { SetItemDbClock(&Read); }
  ~Clock() { SetItemDbClock(nullptr); }
};

// A web client that answers each command from the table and notes what
// it was asked.
class TableClient : public CatalogueWebClient {
 public:
  bool HasSession() const override { return session; }
  QStringList OfferedPacks() const override { return offered; }
  Error RequestNow(CatalogueRequest& request) override {
    asked << QString(request.command) + ":" + QString(request.text);
    if (failing.contains(request.command)) return Error(IdNum(392), String("refused"));
    request.reply = String(replies.value(request.command));
    if (!request.targetFile.isEmpty()) {
      QFile file(request.targetFile);
      if (file.open(QIODevice::WriteOnly)) file.write(replies.value(request.command).toUtf8());
    }
    return Error();
  }
  bool session = true;
  QStringList offered;
  QMap<QString, QString> replies;
  QStringList failing;
  QStringList asked;
};

// The catalogue open in a folder of the test's own, with the program's
// hooks of the puzzle files filled.
struct CatalogueFixture {
  QTemporaryDir dir;
  ReportCatcher reports;
  Clock clock;
  Texts texts;

  CatalogueFixture() { InfoDKw::InstallSeams(); }
  ~CatalogueFixture() {
    InfoDKw::Close();
    if (puzzlesFolderSet) KwApp::Get()->Global().dirData.SetValue(Value(QString(oldPuzzlesFolder)));
    PuzzleSeams::save = SaveHooks();
    PuzzleSeams::saveGalleryItem = nullptr;
    PuzzleSeams::catalogueHasSavedGames = nullptr;
    PuzzleSeams::storeFolderShelf = nullptr;
    Shelf::deleteThumbs = nullptr;
    PuzzleSeams::catalogueUpdate = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::startProgress = nullptr;
    CatalogueSeams::setProgress = nullptr;
    CatalogueSeams::finishProgress = nullptr;
    CatalogueSeams::loadShelfThumb = nullptr;
    CatalogueSeams::makeShelfThumb = nullptr;
    CatalogueSeams::web = nullptr;
  }
  QString Folder() const { return QDir::cleanPath(dir.path()); }
  // The folder becomes the player's puzzles folder, as shelves made from
  // their naming texts look for their folders there.
  void UseAsPuzzlesFolder() {
    if (!puzzlesFolderSet) oldPuzzlesFolder = KwApp::Get()->Global().dirData.GetString();
    puzzlesFolderSet = true;
    KwApp::Get()->Global().dirData.SetValue(Value(Folder()));
  }
  bool puzzlesFolderSet = false;
  String oldPuzzlesFolder;
  QString File() const { return dir.filePath("database."); }
  QString ThumbFile() const { return dir.filePath("databaseThumbs."); }
  QString ShelfFile() const { return dir.filePath("kwshelf.dat"); }
  InfoDKw* Open(bool discardThumbs = false) {
    InfoDKw::Close();
    Error opened = InfoDKw::Open(String(Folder()), discardThumbs);
    if (!opened.Check()) return nullptr;
    return InfoDKw::Get();
  }
  // The root shelf file's "builtDb", -1 when absent.
  int Built() const {
    QSettings settings(ShelfFile(), QSettings::IniFormat);
    return settings.value("builtDb", -1).toInt();
  }
  void SetBuilt(int value) const {
    QSettings settings(ShelfFile(), QSettings::IniFormat);
    settings.setValue("builtDb", value);
  }
  // A file of the bytes, its folders made.
  QString MakeFile(const QString& relative, const QByteArray& bytes = QByteArray("puzzle")) const {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return path;
  }
};

// An object registered like any other, to see the commands posted to all.
class Listener : public Object {
 public:
  ~Listener() override { Drop(); }
  // "command:text" of each command queued for it, in order.
  QStringList Posted() const {
    QStringList seen;
    QMutexLocker lock(QueueLock());
    for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
      if (record->target != this || !record->event || record->event->kind != EvnCommand::evnKind.Value()) continue;
      const auto* command = static_cast<const EvnCommand*>(record->event);
      seen << QString::number(command->cmd.Value()) + ":" + QString(command->text);
    }
    return seen;
  }
  // Forgets what was queued for it.
  void Drop() { DropPostedCommands(IdNum(0), this); }
};

// The rows the open catalogue's connection has written so far.
inline int Changes() {
  const QVector<Value> row = InfoDKw::Get()->MainDatabase()->Model()->QueryFirstRow("SELECT total_changes()");
  return row.isEmpty() ? -1 : row.at(0).variant.toInt();
}

// A puzzle header of a file, with its id bytes and title.
inline std::unique_ptr<PuzHeader> PuzzleHeader(const QString& path, const QByteArray& id,
                                               const QString& title = "A puzzle") {
  std::unique_ptr<PuzHeader> header(new PuzHeader);
  header->SetFile(String(path));
  header->puzzleId = ByteArray(id);
  header->title = String(title);
  return header;
}

// A saved game's header of a puzzle file.
inline std::unique_ptr<PuzHeader> GameHeader(const QString& gamePath, const QString& puzzlePath) {
  std::unique_ptr<PuzHeader> header(new PuzHeader);
  header->SetFile(String(gamePath));
  header->puzzleFile = String(puzzlePath);
  header->title = "A puzzle";
  return header;
}

// Writes the lines as the file's categories.
inline bool WriteCategories(const QString& path, const QByteArray& lines) {
  BagFile bag(String(path), true);
  if (bag.OpenFailed()) return false;
  return bag.PutBlob(BagFile::BlobLabels, ByteArray(lines)).Check() && bag.WriteBag().Check();
}

}  // namespace cattest

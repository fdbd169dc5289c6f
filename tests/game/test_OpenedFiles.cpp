// Files handed to the program, as the start reads them from its command
// line: a puzzle is played at the level its file gives, a saved game is
// taken up where it was left, and a file the game cannot use gets a message
// that says what is wrong with it, in a bounded time, never an empty desk
// without a word.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <sys/stat.h>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

using playkit::FirstStartWorld;
using playkit::StartProgram;

namespace {

QStringList* shownBoxes = nullptr;
void KeepBox(const String& text) {
  if (shownBoxes) *shownBoxes << QString(text);
}

// Error messages as the player reads them: the English texts, each shown
// box kept instead of shown.
class MessageScope {
 public:
  MessageScope() {
    shownBoxes = &boxes;
    priorBox = SetErrorBox(&KeepBox);
    priorTemplates = SetErrorTemplateSource([](IdNum code, String& text) {
      text = Tr(code);
      return !text.isEmpty();
    });
  }
  ~MessageScope() {
    SetErrorTemplateSource(priorTemplates);
    SetErrorBox(priorBox);
    shownBoxes = nullptr;
  }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

  QStringList boxes;

 private:
  langtest::EnglishScope english;
  ErrorBoxFn priorBox = nullptr;
  ErrorTemplateFn priorTemplates = nullptr;
};

// A puzzle file of the test's own outside the player's folders.
QString WritePuzzle(const QTemporaryDir& dir, const QString& name, const puzzlefile::Spec& spec) {
  const QString path = dir.filePath(name);
  puzzlefile::Write(spec, path);
  return path;
}

puzzlefile::Spec Meadow() {
  puzzlefile::Spec spec;
  spec.title = "Meadow";
  spec.headerText = "/Tit:Meadow/rows:3/cols:4";
  spec.picture = puzzlefile::GradientPng(160, 120);
  return spec;
}

}  // namespace

class TestOpenedFiles : public QObject {
  Q_OBJECT

 private slots:
  // Each case is a start of its own: a file taken at the last start does
  // not stand in for this one's start-up load.
  void init() { gametest::Shared()->skipStartLoad = 0; }
  void cleanup() { gametest::Shared()->skipStartLoad = 0; }

  void aPuzzleOnTheCommandLineIsPlayed() {
    // The texts first: the agreement the world marks as answered is theirs.
    MessageScope messages;
    FirstStartWorld world;
    testclock::ClockScope clock;
    QTemporaryDir elsewhere;
    const QString path = WritePuzzle(elsewhere, "Meadow.KwzlPuzzle", Meadow());
    StartProgram(world, clock, {path});
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.boxes.join('\n')));
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(QString(world.puzzle.title), QString("Meadow"));
    QVERIFY(!(world.puzzle.state & PuzHeader::StSavedGame));
    QVERIFY(world.puzzle.CountPieces() > 1);
    gametest::Shared()->EndDeskWindow();
  }

  // The second stock puzzle saved, and no longer the last saved game: the
  // start-up load alone would open the first stock puzzle.
  void aSavedGameOnTheCommandLineIsTakenUp() {
    MessageScope messages;
    FirstStartWorld world;
    testclock::ClockScope clock;
    gametest::GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    const StockPuzzle& second = StockPuzzles().at(1);
    PuzLevel level;
    level.shape = second.shape;
    QVERIFY(Puzzle::LoadPuz(&world.puzzle, StockPuzzlePath(StockShelfFolder(), second), &level).Check());
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveExplicit).Check());
    const QString saved = world.puzzle.savedGameFile;
    QVERIFY(QFileInfo::exists(saved));
    app->User().lastSavedGame.SetValue(Value(QVariant(QString())));
    world.puzzle.Close(false);
    app->EndDeskWindow();
    app->skipStartLoad = 0;

    StartProgram(world, clock, {saved});
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.boxes.join('\n')));
    QVERIFY(world.puzzle.IsPlaying());
    QVERIFY(world.puzzle.state & PuzHeader::StSavedGame);
    QCOMPARE(QString(world.puzzle.title), QString(second.title));
    app->EndDeskWindow();
  }

  // Each file the game cannot use is answered by one message that names
  // what is wrong, with the file's name where the reason is the file's.
  void aFileTheGameCannotUseIsNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("a picture that does not decode") << "picture" << "Broken.KwzlPuzzle" << "picture";
    QTest::newRow("a pipe in place of a puzzle") << "pipe" << "Pipe.KwzlPuzzle" << "not an ordinary file";
    QTest::newRow("a pipe in place of a saved game") << "pipe" << "Pipe.Kwzl5Save" << "not an ordinary file";
    QTest::newRow("a puzzle for a newer program") << "newer" << "Newer.KwzlPuzzle" << "newer version";
    QTest::newRow("a puzzle that is not one") << "damaged" << "Damaged.KwzlPuzzle" << "damaged";
    QTest::newRow("a saved game that is not one") << "damaged" << "Damaged.Kwzl5Save" << "damaged";
  }
  void aFileTheGameCannotUseIsNamed() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, said);
    MessageScope messages;
    FirstStartWorld world;
    testclock::ClockScope clock;
    QTemporaryDir elsewhere;
    puzzlefile::Spec spec = Meadow();
    QString path = elsewhere.filePath(name);
    if (kind == "picture") {
      spec.picture = QByteArray("these bytes are no picture at all").repeated(8);
      WritePuzzle(elsewhere, name, spec);
    } else if (kind == "pipe") {
      QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == "newer") {
      spec.minProgram = 32767;
      WritePuzzle(elsewhere, name, spec);
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("\x01\x2d\x01\xf4", 4) + QByteArray(200, 'x'));
    }
    StartProgram(world, clock, {path});
    QCOMPARE(messages.boxes.size(), 1);
    const QString box = messages.boxes.first();
    QVERIFY2(box.contains(said, Qt::CaseInsensitive), qPrintable(box));
    if (kind != "newer") QVERIFY2(box.contains(QFileInfo(name).completeBaseName()), qPrintable(box));
    QVERIFY2(!box.contains("preTrInit") && !box.contains("negative"), qPrintable(box));
    if (kind == "newer") QVERIFY2(box.contains("327.6"), qPrintable(box));
    gametest::Shared()->EndDeskWindow();
  }

  // The start-up load's own puzzle: the first stock puzzle, spoilt.
  void aStockPuzzleThatDoesNotDecodeIsNamed() {
    MessageScope messages;
    FirstStartWorld world;
    testclock::ClockScope clock;
    QVERIFY(InstallStockPuzzles().Check());
    puzzlefile::Spec spec = Meadow();
    spec.picture = QByteArray("these bytes are no picture at all").repeated(8);
    const QString first = StockPuzzlePath(StockShelfFolder(), StockPuzzles().front());
    QVERIFY(QFile::remove(first));
    puzzlefile::Write(spec, first);
    StartProgram(world, clock);
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY2(messages.boxes.first().contains("picture", Qt::CaseInsensitive), qPrintable(messages.boxes.first()));
    QVERIFY(!world.puzzle.IsPlaying());
    gametest::Shared()->EndDeskWindow();
  }
};

ZE4_TEST(TestOpenedFiles)
#include "test_OpenedFiles.moc"

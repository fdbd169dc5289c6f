// The password prompt: nothing is asked for an empty password; an entry in
// another letter case or an empty one is refused with 13268 and another
// try; cancel empties the caller's text, so a saved game behind a password
// does not open, and the right entry opens it.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/ErrorReporter.h"
#include "board/dialogs/BoardDialogs.h"
#include "board/dialogs/PasswordPrompt.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"
#include "tests/puzzle/SavedGameKit.h"

using dialogtest::Click;
using dialogtest::Type;

namespace {

QList<int> reported;
void NoteReport(ErrorData& record, const String&) {
  reported << record.Code().Get();
  record.SetFlag(ErrorData::Reported);
}

// The failures the framework reports while the scope lives.
class ReportScope {
 public:
  ReportScope() : prior(SetErrorReporter(&NoteReport)) { reported.clear(); }
  ~ReportScope() { SetErrorReporter(prior); }

 private:
  ReportErrorFn prior;
};

// The entries typed into the prompt one after the other, each confirmed
// with OK; "cancel" presses Cancel. reached counts the steps the prompt was
// there for.
boxtest::Steps Entries(const QStringList& entries, int& reached) {
  boxtest::Steps steps;
  for (const QString& entry : entries)
    steps << [&reached, entry] {
      WQryPassw* prompt = dialogtest::Open<WQryPassw>();
      if (!prompt) return;
      ++reached;
      if (entry == QLatin1String("cancel")) {
        Click(*prompt, WQryPassw::kCancel);
        return;
      }
      Type(*prompt, WQryPassw::kEntry, entry);
      Click(*prompt, WQryPassw::kOk);
    };
  return steps;
}

// Runs the prompt on the text with the entries; the number of steps the
// prompt was there for.
int Answer(String& password, const QStringList& entries, bool* answer) {
  int reached = 0;
  boxtest::LoopDriver driver(Entries(entries, reached));
  *answer = AskPuzzlePassword(password);
  return reached;
}

}  // namespace

class TestPasswordPrompt : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  void anEmptyPasswordAsksNothing() {
    String password;
    bool answer = false;
    QCOMPARE(Answer(password, {"cancel"}, &answer), 0);
    QVERIFY(answer);
    QVERIFY(password.isEmpty());
  }

  // Only the password as it was set opens; every refusal is reported with
  // 13268 and the prompt stays for another try, for as many as it takes.
  void onlyTheExactPasswordOpens_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("refusals");
    QTest::newRow("right at once") << QStringList{"Abc"} << true << 0;
    QTest::newRow("other letter case, then right") << QStringList{"abc", "Abc"} << true << 1;
    QTest::newRow("empty, then right") << QStringList{"", "Abc"} << true << 1;
    QTest::newRow("wrong three times, then cancel") << QStringList{"ABC", "abc", "x", "cancel"} << false << 3;
  }
  void onlyTheExactPasswordOpens() {
    QFETCH(QStringList, entries);
    QFETCH(bool, answer);
    QFETCH(int, refusals);
    langtest::EnglishScope english;
    ReportScope reports;
    String password("Abc");
    bool answered = !answer;
    QCOMPARE(Answer(password, entries, &answered), entries.size());
    QCOMPARE(answered, answer);
    QCOMPARE(QString(password), answer ? QString("Abc") : QString());
    QCOMPARE(reported, QVector<int>(refusals, WQryPassw::kWrong).toList());
  }

  // The loading of a saved game asks through the prompt the program plugs
  // in: a cancel keeps the game shut, the password opens it, and the
  // header's password stays as it was either way.
  void aSavedGameBehindAPasswordOpensOnlyWithIt_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cancelled") << QStringList{"cancel"} << false;
    QTest::newRow("given") << QStringList{"rose", "Rose"} << true;
  }
  void aSavedGameBehindAPasswordOpensOnlyWithIt() {
    QFETCH(QStringList, entries);
    QFETCH(bool, opens);
    langtest::EnglishScope english;
    ReportScope reports;
    InstallBoardDialogs();
    QTemporaryDir dir;
    puzzlefile::Spec spec;
    const QString puzzlePath = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, puzzlePath);
    PuzHeader writer;
    writer.title = "Meadow";
    writer.rows[0] = 3;
    writer.cols[0] = 4;
    writer.levelCount = 1;
    writer.puzzleFile = String(puzzlePath);
    writer.password = "Rose";
    savedgame::Fields fields;
    fields.version = QByteArray("\x02") + "207/500";
    fields.text = writer.ToText(true, false);
    fields.hasThumb = true;
    fields.thumb = puzzlefile::GradientPng(8, 6);
    fields.count = 2;
    fields.recordSize = 4;
    fields.records = "PIECEREC";
    const QString gamePath = dir.filePath("Meadow.Kwzl5Save");
    savedgame::WritePlain(gamePath, savedgame::Join(fields));

    PuzHeader header{String(gamePath)};
    int reached = 0;
    boxtest::LoopDriver driver(Entries(entries, reached));
    KwParms parms;
    parms.Set(KwParms::kNoUpdate).Set(KwParms::kLoadForPlay);
    Error e = header.LoadHeader(parms);
    const bool loaded = e.IsOk();
    const bool shut = e.IsCode(PuzHeader::ErrNoPassword);
    e.MarkSeen();
    header.CloseFiles();
    QCOMPARE(reached, entries.size());
    QCOMPARE(loaded, opens);
    QCOMPARE(shut, !opens);
    QCOMPARE(QString(header.password), QString("Rose"));
  }
};

ZE4_TEST(TestPasswordPrompt)
#include "test_PasswordPrompt.moc"

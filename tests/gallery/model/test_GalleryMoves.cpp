/*
 * Checks what moving and deleting puzzles in the gallery does on disk, in the catalogue and on the
 * screen. The tests build shelves in a GalleryWorld, open the catalogue, load the shelf "Birds"
 * and call the gallery's commands directly. Answer stands in for the message box: it records the
 * box in shown and returns answer, two globals that the tests share. Files are written before the
 * catalogue opens, and the loader is awaited before headers are looked up, because the lookups
 * work on what it loaded.
 */
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>
#include <QtWidgets/QItemDelegate>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/win/window/MessageBox.h"
#include "board/animation/AniWindow.h"
#include "board/animation/Animator.h"
#include "board/dialogs/PasswordPrompt.h"
#include "gallery/folders/PuzzleMove.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryTexts;
using gallerytest::GalleryWorld;
using gallerytest::TestGallery;

namespace {

// The boxes the gallery showed, and the answer each one gets.
QStringList shown;
int answer = BaseMessageBox::kFirstMarkId;
// The key is appended after a bar, so the expected text "...|MovePuz" also checks which key the
// move question passes. A box without a key is recorded as its bare text.
int Answer(BaseGallery*, const String& text, int, const String& key) {
  shown << QString(text) + (key.isEmpty() ? QString() : "|" + QString(key));
  return answer;
}

// Counts only puzzles and saved games, so other files in a shelf's folder don't disturb the
// numbers the tests compare.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList({"*.KwzlPuzzle", "*.Kwzl5Save", "*.KwzlSave"}, QDir::Files, QDir::Name);
}

// Reduces an error to a number that QCOMPARE can show. An error with none of the listed codes
// gives -1, which no data row expects, so an unforeseen failure can't pass as a known one.
int CodeOf(Error e) {
  e.MarkSeen();
  for (int code : {0, 353, 357, 364, 366})
    if (e.IsCode(code)) return code;
  return -1;
}

// The texts of the questions, short enough to compare whole.
void AddTexts(GalleryTexts& texts) {
  // The shelf's name is argument 2 and the list of titles argument 1: moving P0 to P5 gives "move
  // to Trees:" followed by the titles.
  texts.Add(BaseGallery::TextMoveQuestion, "move to %2:%1");
  texts.Add(BaseGallery::TextTitleClash, "clash");
  texts.Add(BaseGallery::TextOlderSavedGames, "older");
  texts.Add(BaseGallery::TextDeleteQuestion, "delete %1?");
  texts.Add(BaseGallery::TextLockedSavedGame, "locked");
  texts.Add(BaseGallery::TextSavedGamesLine, "%1 unfinished, %2 done");
  texts.Add(BaseGallery::TextMoreLines, "%1 more");
  texts.Add(BaseGallery::TextPuzzlesCount, "puzzles");
  texts.Add(BaseGallery::TextSavedGamesCount, "saved games");
  texts.Add(BaseGallery::TextAnd, "and");
}

// Rows of one size, as the gallery window's drawing gives them.
class FixedRows : public QItemDelegate {
 public:
  using QItemDelegate::QItemDelegate;
  // A fixed size makes the row rectangles independent of fonts and of the pictures in the rows.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(280, 40); }
};

class MeasuredGallery : public TestGallery {
 public:
  MeasuredGallery() {
    // A view doesn't take ownership of its delegate, so each delegate gets its list as parent and
    // is deleted with it.
    puzzlesList->setItemDelegate(new FixedRows(puzzlesList));
    shelvesList->setItemDelegate(new FixedRows(shelvesList));
  }
};

}  // namespace

class TestGalleryMoves : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row. The answer starts as the accepting one, so a test that sets none
  // has its questions accepted.
  void init() {
    shown.clear();
    answer = BaseMessageBox::kFirstMarkId;
    BaseGallery::moveBox = &Answer;
  }
  // The box hook is static and would otherwise stay in place for tests that run after this class.
  void cleanup() { BaseGallery::moveBox = nullptr; }

  // The questions of a move from the shown shelf "Birds" into "Trees", and
  // what each answer leaves on disk.
  void moveQuestions_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("answerGiven");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("movedFiles");
    // Five titles are listed and the sixth becomes "and more ...". Seven files arrive: the six
    // puzzles and the saved game of P0, which goes along without being selected.
    QTest::newRow("six puzzles") << "six" << int(BaseMessageBox::kFirstMarkId) << 0
                                 << "move to Trees:P0\nP1\nP2\nP3\nP4\nand more ...|MovePuz" << 7;
    QTest::newRow("refused") << "six" << int(BaseMessageBox::kCancelId) << 353
                             << "move to Trees:P0\nP1\nP2\nP3\nP4\nand more ...|MovePuz" << 0;
    // Selecting only the saved game moves two files, the game and P0, and no box appears.
    QTest::newRow("a saved game drags its puzzle") << "game" << int(BaseMessageBox::kFirstMarkId) << 0 << "" << 2;
    // This text is not among those AddTexts supplies, so the row expects it literally.
    QTest::newRow("an orphan saved game") << "orphan" << 0 << 353 << "Cant move orphan puzzle" << 0;
    // Even a quiet move refuses them.
    QTest::newRow("an older saved game") << "older" << 0 << 353 << "older" << 0;
    // The file on the target shelf is called Other but has the title P1. One clash of titles stops
    // the whole move, so none of the six puzzles leaves.
    QTest::newRow("a title on the target shelf") << "clash" << 0 << 353 << "clash" << 0;
  }
  // Each row selects its headers by the word in selected, then compares the code, the last box and
  // the number of files that reached "Trees".
  void moveQuestions() {
    QFETCH(QString, selected);
    QFETCH(int, answerGiven);
    QFETCH(int, code);
    QFETCH(QString, box);
    QFETCH(int, movedFiles);
    GalleryWorld world;
    GalleryTexts texts;
    AddTexts(texts);
    const QString birds = world.MakeShelf("Birds");
    const QString trees = world.MakeShelf("Trees", "Trees");
    world.MakeShelf("Far");
    QStringList puzzles;
    for (int i = 0; i < 6; ++i) puzzles << world.WritePuzzle("Birds", QString("P%1").arg(i), i + 1, QString("P%1").arg(i));
    const QString game = world.WriteGame(puzzles.first(), "P0 game");
    const QString far = world.WritePuzzle("Far", "Far", 20, "Far");
    // The file lies in "Birds" but refers to a puzzle on the shelf "Far". That puzzle must stay
    // where it is, which the check of far confirms after the move.
    const QString orphan = cattest::WriteGameWith(birds + "/Lost.Kwzl5Save", cattest::Escaped("../Far/Far.KwzlPuzzle") + "/Tit:Lost");
    const QString older = birds + "/Old.KwzlSave";
    ze4test::WriteFile(older, "old");
    // Written before the names in "Trees" are counted, so this file doesn't show up as a moved
    // one.
    if (selected == "clash") world.WritePuzzle("Trees", "Other", 30, "P1");
    QVERIFY(world.OpenCatalogue());
    TestGallery gallery;
    gallery.OpenShelf(Shelf(String("Birds")));
    QVERIFY(gallery.WaitForLoader());

    ArrayP<PuzHeader> selection;
    // The headers belong to the gallery or to the unique pointers below; an owning array would
    // delete them a second time.
    selection.SetOwnsItems(false);
    if (selected == "six" || selected == "clash")
      for (const QString& puzzle : puzzles) selection.Add(gallery.FindHeaderByFile(String(puzzle)));
    if (selected == "game") selection.Add(gallery.FindHeaderByFile(String(game)));
    std::unique_ptr<PuzHeader> lost(gallerytest::MakeHeader(orphan, "Lost"));
    if (selected == "orphan") selection.Add(lost.get());
    std::unique_ptr<PuzHeader> old(gallerytest::MakeHeader(older, "Old"));
    if (selected == "older") selection.Add(old.get());
    QVERIFY(selection.Count() > 0 && selection.At(0));

    answer = answerGiven;
    // Taken just before the move, so the difference afterwards is what the move itself brought.
    const QStringList before = Names(trees);
    GalleryParms parms;
    parms.SetShelf(Shelf(String(trees)));
    if (selected == "older") parms.SetQuiet();
    QCOMPARE(CodeOf(gallery.MovePuzzles(selection, parms)), code);
    // With no box shown the comparison uses an empty string, so a row with an empty box text
    // expects silence.
    QCOMPARE(shown.isEmpty() ? QString() : shown.last(), box);
    QCOMPARE(Names(trees).size() - before.size(), movedFiles);
    // The list of moved files counts saved games too: seven entries for the six puzzles.
    QCOMPARE(parms.movedTo.Count(), movedFiles);
    QVERIFY(QFileInfo::exists(far));
    // After a move the gallery must no longer know P0 by its old path; after a refusal the file
    // must still be there.
    if (movedFiles > 0) QVERIFY(!gallery.HasFile(String(puzzles.first())));
    else QVERIFY(QFileInfo::exists(puzzles.first()));
    gallery.WaitForLoader();
  }

  // A move the player sees flies each moved puzzle's thumbnail from its row
  // to the target shelf's row; a quiet move flies nothing. The flights run
  // on the test's clock, frame by frame.
  void moveFliesThumbnails_data() {
    QTest::addColumn<bool>("quiet");
    QTest::newRow("shown") << false;
    QTest::newRow("quiet") << true;
  }
  // Records where the rows are, moves two puzzles, then steps the flights by hand. In the quiet
  // row the list of animators stays empty, so the loops over flights and frames do nothing.
  void moveFliesThumbnails() {
    QFETCH(bool, quiet);
    testclock::ClockScope clock;
    AnimatorList animators;
    AnimatorList* prior = AnimatorList::Current();
    // The move adds its flights to the current list. A list of the test's own lets it count them
    // and step them itself; the prior one is put back at the end.
    AnimatorList::SetCurrent(&animators);
    GalleryWorld world;
    GalleryTexts texts;
    AddTexts(texts);
    world.MakeShelf("Birds");
    const QString trees = world.MakeShelf("Trees", "Trees");
    QStringList puzzles;
    for (int i = 0; i < 2; ++i) puzzles << world.WritePuzzle("Birds", QString("P%1").arg(i), i + 1, QString("P%1").arg(i));
    QVERIFY(world.OpenCatalogue());
    MeasuredGallery gallery;
    // Gives the list a real place and size, from which the landing rectangle is taken.
    gallery.shelvesList->setGeometry(320, 220, 300, 200);
    world.Options().viewInGallery.SetValue(Value(1));
    GalleryParms listed;
    listed.index = 0;
    gallery.BuildShelfList(listed);
    gallery.OpenShelf(Shelf(String("Birds")));
    QVERIFY(gallery.WaitForLoader());
    // Stays -1 if no row is called "Trees", and the check after the loop then stops the test
    // before the row is used.
    int treesRow = -1;
    for (int i = 0; i < gallery.shelves.shelves.Count(); ++i)
      if (QString(gallery.shelves.shelves[i].GetName()) == "Trees") treesRow = i;
    QVERIFY(treesRow >= 0);
    // Where the flights start and land, taken before the rows go.
    QVector<QRect> starts;
    for (const QString& puzzle : puzzles) {
      const Rect row = gallery.puzzlesList->ItemRect(gallery.items.RowOfPath(String(QFileInfo(puzzle).absoluteFilePath())));
      // Row rectangles are relative to the list's viewport, while the flights hold screen
      // coordinates.
      starts << QRect(gallery.puzzlesList->viewport()->mapToGlobal(QPoint(row.x, row.y)), QSize(row.width, row.height));
    }
    const Rect shelfRow = gallery.shelvesList->ItemRect(treesRow);
    const QRect landing(gallery.shelvesList->viewport()->mapToGlobal(QPoint(shelfRow.x, shelfRow.y)),
                        QSize(shelfRow.width, shelfRow.height));
    // An empty rectangle could match an equally empty target of the flight and prove nothing.
    QVERIFY(!landing.isEmpty());

    ArrayP<PuzHeader> selection;
    selection.SetOwnsItems(false);
    for (const QString& puzzle : puzzles) selection.Add(gallery.FindHeaderByFile(String(puzzle)));
    GalleryParms parms;
    parms.SetShelf(Shelf(String(trees)));
    if (quiet) parms.SetQuiet();
    QCOMPARE(CodeOf(gallery.MovePuzzles(selection, parms)), 0);
    QCOMPARE(Names(trees).size(), 2);
    QCOMPARE(animators.Count(), quiet ? 0 : 2);

    // Frame by frame: each flight shows at its row, moves towards the
    // shelf, fades, and is gone within 600 ms.
    QVector<QVector<QRect>> frames(animators.Count());
    QVector<AniWindow*> flights;
    for (int i = 0; i < animators.Count(); ++i) {
      // The flights are expected in the order of the selection, so flight i starts at the row of
      // puzzle i.
      auto* flight = dynamic_cast<AniWindow*>(animators.At(i));
      QVERIFY(flight);
      QCOMPARE(QRect(flight->FromRect.x, flight->FromRect.y, flight->FromRect.width, flight->FromRect.height), starts[i]);
      QCOMPARE(QRect(flight->ToRect.x, flight->ToRect.y, flight->ToRect.width, flight->ToRect.height), landing);
      flights << flight;
    }
    // Steps come before the clock advances, so the first frame is taken at time 0, at the starting
    // row. The limit of 700 ms ends the loop even if a flight never finishes.
    for (int t = 0; t <= 700 && !animators.IsEmpty(); t += 50) {
      for (int i = 0; i < flights.size(); ++i) {
        if (!flights[i]) continue;
        const bool goesOn = flights[i]->Step(false);
        if (!goesOn) {
          // A finished flight is not touched again; the list is expected to empty itself as
          // flights end.
          flights[i] = nullptr;
          continue;
        }
        frames[i] << flights[i]->Win->geometry();
      }
      clock.Advance(50);
    }
    QVERIFY(animators.IsEmpty());
    for (int i = 0; i < frames.size(); ++i) {
      // With fewer than two frames the comparison of neighbours below would have nothing to check.
      QVERIFY(frames[i].size() >= 2);
      QCOMPARE(frames[i].first(), starts[i]);
      // Each frame is nearer the shelf than the one before.
      for (int f = 1; f < frames[i].size(); ++f)
        QVERIFY((frames[i][f].topLeft() - landing.topLeft()).manhattanLength() <=
                (frames[i][f - 1].topLeft() - landing.topLeft()).manhattanLength());
    }
    // The flights go before the prior list becomes current again and the local one leaves scope.
    animators.DeleteAll();
    AnimatorList::SetCurrent(prior);
    gallery.WaitForLoader();
  }

  // The deletion's question counts what goes and lists each puzzle; what
  // is locked, refused or already gone deletes nothing.
  void deleteQuestions_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("answerGiven");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("left");
    // Twelve files exist, ten puzzles and two saved games of P0. Deleting P0 takes its games
    // along: 12 - 3 = 9.
    QTest::newRow("a puzzle and its saved games")
        << "puzzle" << int(BaseMessageBox::kFirstMarkId) << 0
        << "delete 1 puzzles and 2 saved games?\n- P0\n   2 unfinished, 0 done" << 9;
    QTest::newRow("refused") << "puzzle" << int(BaseMessageBox::kCancelId) << 353
                             << "delete 1 puzzles and 2 saved games?\n- P0\n   2 unfinished, 0 done" << 12;
    // P1 to P9 are chosen: six are listed and the other three counted as "3 more". P0 and its two
    // saved games remain, and since none of the chosen puzzles has a game, the question mentions
    // none.
    QTest::newRow("nine puzzles") << "nine" << int(BaseMessageBox::kFirstMarkId) << 0
                                  << "delete 9 puzzles?\n- P1\n- P2\n- P3\n- P4\n- P5\n- P6\n3 more" << 3;
    // Ten puzzles and one locked game make eleven files, and all stay. The box only reports the
    // lock; the deletion question is not reached.
    QTest::newRow("a locked saved game") << "locked" << 0 << 353 << "locked" << 11;
    // The last puzzle is removed before the catalogue opens. Deleting it counts as success,
    // without a question.
    QTest::newRow("a vanished file") << "vanished" << 0 << 0 << "" << 9;
    // A pack's puzzle downloaded into the shelf: its item stays, marked
    // deleted, so the gallery learns that it lists deleted puzzles.
    QTest::newRow("a downloaded pack puzzle")
        << "pack" << int(BaseMessageBox::kFirstMarkId) << 0
        << "delete 1 puzzles and 2 saved games?\n- P0\n   2 unfinished, 0 done" << 9;
  }
  void deleteQuestions() {
    QFETCH(QString, selected);
    QFETCH(int, answerGiven);
    QFETCH(int, code);
    QFETCH(QString, box);
    QFETCH(int, left);
    GalleryWorld world;
    GalleryTexts texts;
    AddTexts(texts);
    const QString birds = world.MakeShelf("Birds");
    QStringList puzzles;
    for (int i = 0; i < 10; ++i) puzzles << world.WritePuzzle("Birds", QString("P%1").arg(i), i + 1, QString("P%1").arg(i));
    if (selected == "locked")
      cattest::WriteGameWith(birds + "/P0 locked.Kwzl5Save", "P0.KwzlPuzzle/Tit:Locked/passw:secret");
    else if (selected != "vanished")
      for (const char* name : {"P0 a", "P0 b"}) world.WriteGame(puzzles.first(), name);
    if (selected == "vanished") QVERIFY(QFile::remove(puzzles.last()));
    InfoDKw* catalogue = world.OpenCatalogue();
    QVERIFY(catalogue);
    TestGallery gallery;
    gallery.OpenShelf(Shelf(String("Birds")));
    QVERIFY(gallery.WaitForLoader());
    const int before = Names(birds).size();
    // The item gets its pack after the shelf was loaded, directly in the catalogue, so the
    // deletion has to find it there.
    if (selected == "pack") {
      IDPuzzle item;
      item.BindTo(catalogue->MainDatabase());
      QVERIFY(item.LoadByPath(String(puzzles.first()), true));
      QVERIFY(item.SetProp("@Pack", "PZA").Check());
      QVERIFY(item.Save().Check());
    }
    // Cleared here so that the flag checked at the end can only come from the deletion.
    gallery.ClearHasDeleted();

    ArrayP<PuzHeader> chosen;
    // Unlike in the move tests, these headers are created here, so the array has to delete them.
    chosen.SetOwnsItems(true);
    const QStringList paths = selected == "nine"       ? puzzles.mid(1)
                              : selected == "vanished" ? QStringList{puzzles.last()}
                                                       : QStringList{puzzles.first()};
    for (const QString& path : paths) {
      auto* header = new PuzHeader(String(path));
      // For the vanished file the load may fail; its error is marked as seen because the deletion
      // is what is tested. The files are closed so that the header holds none open when its puzzle
      // is deleted.
      header->LoadHeader(KwParms().SetHeaderOnly()).MarkSeen();
      header->CloseFiles();
      chosen.Add(header);
    }
    answer = answerGiven;
    QCOMPARE(CodeOf(gallery.DeletePuzzles(chosen, gallery.puzzlesList)), code);
    QCOMPARE(shown.isEmpty() ? QString() : shown.last(), box);
    QCOMPARE(Names(birds).size(), selected == "vanished" ? before : left);
    QCOMPARE(gallery.HasDeleted(), selected == "pack");
    // The puzzle file is gone, yet its item can still be loaded by the path and carries the
    // deleted mark.
    if (selected == "pack") {
      IDPuzzle item;
      item.BindTo(catalogue->MainDatabase());
      QVERIFY(item.LoadByPath(String(puzzles.first()), false));
      QCOMPARE(QString(item.GetAttrib("dltd")), QString("1"));
    }
    QVERIFY(!gallery.Flag(BaseGallery::FlagSelectionMark));
    gallery.WaitForLoader();
  }

  // The delete command asks for a locked saved game's password first: a
  // cancel deletes nothing and answers 353; the right password goes on to
  // the question, and the current row stays in the list.
  void deleteSelectedAsksPassword_data() {
    QTest::addColumn<bool>("given");
    QTest::newRow("cancelled") << false;
    QTest::newRow("right password") << true;
  }
  // Selects a locked saved game, answers the password prompt from within and checks how far the
  // deletion got.
  void deleteSelectedAsksPassword() {
    QFETCH(bool, given);
    // The prompt's buttons reach it as the player's clicks do.
    InstallSignalBridge();
    GalleryWorld world;
    GalleryTexts texts;
    AddTexts(texts);
    const QString birds = world.MakeShelf("Birds");
    const QString puzzle = world.WritePuzzle("Birds", "P0", 1, "P0");
    const QString locked = cattest::WriteGameWith(birds + "/P0 locked.Kwzl5Save", "P0.KwzlPuzzle/Tit:Locked/passw:secret");
    QVERIFY(world.OpenCatalogue());
    TestGallery gallery;
    gallery.OpenShelf(Shelf(String("Birds")));
    QVERIFY(gallery.WaitForLoader());
    const int row = gallery.items.RowOfPath(String(QFileInfo(locked).absoluteFilePath()));
    QVERIFY(row >= 0);
    gallery.ResetSelection(row, false);
    gallery.selection.Add(row);
    bool prompted = false;
    // Set up before the command, because DeleteSelected returns only once the prompt is answered.
    // If no prompt is open the step leaves prompted false, which the check after the command
    // reports.
    boxtest::LoopDriver driver({[&] {
      WQryPassw* prompt = dialogtest::Open<WQryPassw>();
      if (!prompt) return;
      prompted = true;
      if (given) {
        dialogtest::Type(*prompt, WQryPassw::kEntry, "secret");
        dialogtest::Click(*prompt, WQryPassw::kOk);
      } else {
        dialogtest::Click(*prompt, WQryPassw::kCancel);
      }
    }});
    QCOMPARE(CodeOf(gallery.DeleteSelected(false)), given ? 0 : 353);
    QVERIFY(prompted);
    QCOMPARE(QFileInfo::exists(locked), !given);
    // Deleting a saved game leaves its puzzle, whichever way the prompt was answered.
    QVERIFY(QFileInfo::exists(puzzle));
    // The question comes only after the right password; a cancelled prompt ends the command before
    // any box.
    QCOMPARE(shown.size(), given ? 1 : 0);
    if (given) QVERIFY(int(gallery.puzzlesList->GetDouble()) >= 0);
    gallery.WaitForLoader();
  }
};

ZE4_TEST(TestGalleryMoves)
#include "test_GalleryMoves.moc"

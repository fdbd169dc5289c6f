// The gallery window: its sizes from the screen, its layout by screen
// width, the shelf chooser, the start shelf, hiding, the services the
// program calls and the notifications it answers.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QResizeEvent>
#include <cstring>
#include <functional>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "Ze4/win/controls/Layout.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/model/WLabels.h"
#include "gallery/windows/WDir.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/app/GameTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/gallery/model/GalleryTestKit.h"
#include "tests/gallery/windows/DirTestKit.h"
#include "windows/NewShelfBox.h"
#include "gallery/folders/GiftPuzzles.h"
#include "windows/creator/CreatorSeams.h"

// Runs the gallery's size calculator on plain rectangles, and the gallery window itself inside a
// DirWorld that supplies shelves, settings and a fake screen. A window test builds the world
// first, changes settings next and opens the window after that, because the world's constructor
// writes its own defaults and the window reads settings while it is being built. The tests then
// send commands and events straight to the window and compare its lists, selection and visibility.
// Work the window posts to itself waits until Deliver is called. Galleries registered in the
// world's opened list are deleted by its destructor.
Q_DECLARE_METATYPE(Size)

namespace {

using namespace dirtest;

// A gallery that counts the arrangements of its groups once it stands.
class CountingDir : public WDir {
 public:
  // Closing must leave the object alone, since the test still reads the counter and the world
  // deletes the window through its opened list.
  explicit CountingDir(const GalleryParms& parms) : WDir(parms) { setAttribute(Qt::WA_DeleteOnClose, false); }
  // While the WDir constructor runs, virtual calls do not reach this override, so arrangements
  // made during construction are not counted. The base call has to stay, because it does the
  // actual arranging.
  void AfterFill() override {
    ++arranged;
    WDir::AfterFill();
  }
  int arranged = 0;
};

}  // namespace

// A slot with a _data twin runs once for each row and builds its objects anew for that row. A
// failed QCOMPARE or QVERIFY returns from the slot at once, which is why shared hooks and counters
// are mostly put back before the checks that follow.
class TestWDir : public QObject {
  Q_OBJECT

 private slots:
  // --- Sizes from the screen ---

  void cellsAndShelvesFollowTheScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("factor");
    QTest::addColumn<Size>("cell");
    QTest::addColumn<int>("shelves");
    // In these rows the expected cell width is 9/8 of its height, cut to a whole number: a height
    // of 185 gives 208.125, so 208, and 174 gives 195.75, so 195.
    QTest::newRow("1280 x 600") << 1280 << 600 << 1.0f << Size(180, 160) << 162;
    QTest::newRow("1080 high") << 1280 << 1080 << 1.0f << Size(225, 200) << 162;
    QTest::newRow("higher still keeps 200") << 1600 << 1600 << 1.0f << Size(225, 200) << 200;
    QTest::newRow("1440 wide") << 1440 << 900 << 1.0f << Size(208, 185) << 181;
    QTest::newRow("1920 wide: 238 held to 200") << 1920 << 1080 << 1.0f << Size(225, 200) << 200;
    QTest::newRow("narrow: held up to 162") << 1024 << 768 << 1.0f << Size(195, 174) << 162;
    // At factor 2 the results are exactly double those of the screen half as large: 2560 x 1200
    // gives twice the 180 x 160 cell and twice the 162 shelf width of 1280 x 600.
    QTest::newRow("factor 2") << 2560 << 1200 << 2.0f << Size(360, 320) << 324;
    QTest::newRow("factor 2, taller") << 2560 << 2160 << 2.0f << Size(450, 400) << 324;
  }
  // No window or world is needed here, because GallerySizes works from the rectangle it is handed
  // and the machine's own screen plays no part.
  void cellsAndShelvesFollowTheScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, factor);
    QFETCH(Size, cell);
    QFETCH(int, shelves);
    GallerySizes sizes;
    const Rect screen(0, 0, width, height);
    sizes.SetFromScreen(screen, factor, false);
    QCOMPARE(sizes.CellSize, cell);
    QCOMPARE(sizes.ThumbRequest, Size(-cell.x, -cell.y));
    QCOMPARE(sizes.ShelvesWidth, shelves);
    QCOMPARE(sizes.ColumnGap, int(16 * factor));
    sizes.ComputeSizes(screen, 0, 15, height);
    // The cell keeps its height through the columns' computation.
    QCOMPARE(sizes.CellSize, cell);
  }

  void columnsAndRowsFitTheScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("apart");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("very wide: 7") << 3840 << 1080 << 0 << 7 << 3;
    QTest::newRow("very wide, saved games apart: 6") << 3840 << 1080 << 1 << 6 << 3;
    QTest::newRow("very narrow: 1") << 400 << 600 << 0 << 1 << 2;
    // Saved games apart cost the very wide screen one column, from 7 to 6, but here the count is
    // already 1 and must not fall to 0.
    QTest::newRow("very narrow, apart: still 1") << 400 << 600 << 1 << 1 << 2;
    // 0.85 x 700 - 150 holds two rows of 168; 0.95 x 700 - 150 three.
    QTest::newRow("low: the height limit is raised once") << 1280 << 700 << 0 << 5 << 3;
    // Six columns would take more than 0.9 of the width: 0.85 leaves five.
    QTest::newRow("1600 x 1000") << 1600 << 1000 << 0 << 5 << 3;
  }
  void columnsAndRowsFitTheScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, apart);
    QFETCH(int, columns);
    QFETCH(int, rows);
    GallerySizes sizes;
    const Rect screen(0, 0, width, height);
    // Both calls have to be told the same thing about saved games apart: SetFromScreen takes it as
    // a bool, ComputeSizes as a number.
    sizes.SetFromScreen(screen, 1.0f, apart != 0);
    const GallerySizes::Result result = sizes.ComputeSizes(screen, apart, 15, height);
    QCOMPARE(result.columns, columns);
    QCOMPARE(result.rows, rows);
    // The 15 passed to ComputeSizes comes back in the width, with 5 more beside it. For a cell of
    // 225 x 200, seven columns and three rows need 225 x 7 + 20 = 1595 by 600.
    QCOMPARE(sizes.ItemsMinSize, Size(sizes.CellSize.x * columns + 15 + 5, rows * sizes.CellSize.y));
    QCOMPARE(sizes.SavedCellSize, sizes.CellSize);
    QCOMPARE(result.windowSize.x, sizes.LeftWidth + sizes.ItemsMinSize.x + sizes.RightWidth);
    // With saved games apart the right side holds a single column of cells: 24 on top of the cell
    // width, so 249 for a cell of 225.
    if (apart) QCOMPARE(sizes.RightWidth, 3 + 6 + sizes.CellSize.x + 15);
  }

  void theWindowIsNoTallerThanNineTenthsOfTheArea() {
    GallerySizes sizes;
    const Rect screen(0, 0, 1600, 1600);
    sizes.SetFromScreen(screen, 1.0f, false);
    // The limit comes from the area height in the last argument, not from the screen rectangle:
    // 0.9 x 800 is 720, whereas the 1600 of the screen would allow 1440.
    QCOMPARE(sizes.ComputeSizes(screen, 0, 15, 800).windowSize.y, 720);
  }

  // --- Layout by screen width ---

  void theRowsFollowTheScreenWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("deleteButton");
    QTest::addColumn<int>("rowSpacing");
    QTest::addColumn<int>("barSpacing");
    QTest::newRow("1280") << 1280 << true << 8 << 12;
    QTest::newRow("1000: delete still there") << 1000 << true << 3 << 12;
    // 1000 and 999 stand on either side of the limit for the delete button; the row spacing is
    // already 3 at both.
    QTest::newRow("999: no delete") << 999 << false << 3 << 12;
    QTest::newRow("below 850") << 849 << false << 3 << 4;
  }
  void theRowsFollowTheScreenWidth() {
    QFETCH(int, width);
    QFETCH(bool, deleteButton);
    QFETCH(int, rowSpacing);
    QFETCH(int, barSpacing);
    // The fake screen has to be in place before the window opens, since the window picks its
    // buttons and spacings from the screen width while it is built.
    DirWorld w(width, 800);
    WDir* dir = w.Open();
    QCOMPARE(dir->HasChild(IdNum(WDir::IdDelete)), deleteButton);
    QVERIFY(dir->HasChild(IdNum(WDir::IdOpenItem)));
    QVERIFY(dir->BottomBar);
    QCOMPARE(dir->BottomBar->QtLayout()->spacing(), barSpacing);
    QWidget* open = AWidget::ToQWidget(dir->FindChild(IdNum(WDir::IdOpenItem)));
    QBoxLayout* holder = nullptr;
    // The window gives no access to the row that holds the open button, so its box layouts are
    // searched. indexOf returns -1 for a widget the layout does not hold directly, which leaves
    // the innermost layout as the match.
    for (QBoxLayout* box : dir->findChildren<QBoxLayout*>())
      if (box->indexOf(open) >= 0) holder = box;
    QVERIFY(holder);
    QCOMPARE(holder->spacing(), rowSpacing);
    // The stretch has a limit of its own at 1100: of the four widths tested, only 1280 expects 3.
    QCOMPARE(holder->stretch(holder->indexOf(open)), width < 1100 ? 0 : 3);
  }

  void theListsTakeTheirSizes() {
    DirWorld w(1600, 1000);
    // Must come before Open, because the separate list for saved games is created with the window.
    // The world's destructor sets the option back to "0".
    w.Options().independentSaveds.SetValue(Value(1));
    WDir* dir = w.Open();
    QVERIFY(dir->IsSavedApart());
    QVERIFY(dir->savedList);
    QCOMPARE(dir->shelvesList->width(), dir->ShelvesWidth);
    QCOMPARE(dir->savedList->width(), dir->SavedCellSize.x + dir->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Only the minimum is compared for the puzzles list, so its real width may be larger; the
    // shelves and saved lists are held to an exact width.
    QVERIFY(dir->puzzlesList->minimumWidth() == dir->ItemsMinSize.x);
    QVERIFY(dir->HasChild(IdNum(WDir::IdSavedCaption)));
    QCOMPARE(dir->GetThumbSize(), Size(-dir->CellSize.x, -dir->CellSize.y));
    QCOMPARE(dir->windowTitle(), Tr(IdNum(WDir::TextTitle)) + "          " + Tr(IdNum(WDir::TextTitleEnd)));
  }

  void theFilterBarStartsFromTheSettings_data() {
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<int>("sortText");
    QTest::newRow("defaults") << "0" << "I" << int(BaseGallery::SortInProgress);
    QTest::newRow("completed shown, by title") << "1" << "A" << int(BaseGallery::SortByTitle);
  }
  void theFilterBarStartsFromTheSettings() {
    QFETCH(QString, completed);
    QFETCH(QString, sort);
    QFETCH(int, sortText);
    DirWorld w;
    w.Options().checkWDirShowCompleted.SetValue(Value(String(completed)));
    w.Options().sortThumbsBy.SetValue(Value(String(sort)));
    WDir* dir = w.Open();
    // Both settings go back before the first check, so a failing check cannot pass them on to
    // later tests; the world's destructor does not reset these two. It also shows that the window
    // took its values while opening.
    w.Options().checkWDirShowCompleted.SetValue(Value(String("0")));
    w.Options().sortThumbsBy.SetValue(Value(String("I")));
    QCOMPARE(dir->GetChildDouble(IdNum(BaseGallery::IdShowNew)), 1.0);
    QCOMPARE(dir->GetChildDouble(IdNum(BaseGallery::IdShowInProgress)), 1.0);
    QCOMPARE(dir->GetChildDouble(IdNum(BaseGallery::IdShowCompleted)), completed == "1" ? 1.0 : 0.0);
    auto* sortButton = qobject_cast<QPushButton*>(AWidget::ToQWidget(dir->FindChild(IdNum(BaseGallery::IdSortName))));
    QVERIFY(sortButton);
    QCOMPARE(sortButton->text(), QString(Tr(IdNum(sortText))));
  }

  // --- The chooser and the application's gallery ---

  void aChooserRunsModallyAndChoosesAShelf_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("chosen");
    // Only IdChoose returns a shelf. The three other ways out return one with an empty name, even
    // though Birds is selected before the command is sent.
    QTest::newRow("use this shelf") << int(WDir::IdChoose) << "Birds";
    QTest::newRow("cancel") << int(WDir::IdCancel) << "";
    QTest::newRow("the window's close") << 151 << "";
    QTest::newRow("the close button") << 164 << "";
  }
  void aChooserRunsModallyAndChoosesAShelf() {
    QFETCH(int, command);
    QFETCH(QString, chosen);
    DirWorld w;
    // A modeless gallery is opened first so that the test can see whether the chooser takes its
    // place on the desk or changes its shelf.
    WDir* modeless = w.Open();
    QCOMPARE(Desk().gallery.data(), static_cast<Window*>(modeless));
    // Both start at values that fail the checks below, so the test does not pass if the step is
    // never run.
    bool bare = false;
    int building = -1;
    // The step is queued before ChooseShelf, which returns only when the chooser closes. The zero
    // timer fires inside the modal loop and finds the visible chooser, and the command at the end
    // of the step closes it; without that command the call would not come back.
    WhenModal([&](WDir& chooser) {
      // The findings are gathered in a variable and checked outside, because a failing QVERIFY in
      // here would leave only the lambda and skip the command that closes the chooser.
      bare = !chooser.HasChild(IdNum(BaseGallery::IdPlayer)) && !chooser.HasChild(IdNum(WDir::IdOpenItem)) &&
             !chooser.HasChild(IdNum(WDir::IdShelfDisplayMode)) && !chooser.FilterCombo && !chooser.BottomBar &&
             chooser.HasChild(IdNum(WDir::IdChoose)) && chooser.IsModal();
      // Read while the modal loop turns: the count has to be back at 0 before the loop starts, not
      // just after the chooser has gone.
      building = WDir::GalleryBuildCount();
      GalleryParms birds;
      birds.SetShelf(Shelf(String("Birds")));
      chooser.SelectShelf(birds);
      SendCommand(&chooser, IdNum(command), 0, 0);
    });
    const Shelf shelf = WDir::ChooseShelf();
    QCOMPARE(QString(shelf.GetName()), chosen);
    QVERIFY(bare);
    QCOMPARE(building, 0);
    // The chooser never stood in for the application's gallery.
    QCOMPARE(Desk().gallery.data(), static_cast<Window*>(modeless));
    // The choice goes to the caller alone, so the open gallery stays on Animals even in the row
    // where Birds was chosen.
    QCOMPARE(QString(modeless->GetCurrentShelf().GetName()), QString("Animals"));
  }

  void aModelessGalleryIsTheApplicationsOne() {
    DirWorld w;
    QCOMPARE(WDir::GalleryBuildCount(), 0);
    WDir* first = w.Open();
    QCOMPARE(WDir::GalleryBuildCount(), 0);
    QCOMPARE(Desk().gallery.data(), static_cast<Window*>(first));
    QVERIFY(first->isVisible());
    QVERIFY(first->HasChild(IdNum(BaseGallery::IdPlayer)));
    // The world's opened list holds a QPointer, which becomes null here, so its destructor does
    // not delete the window a second time.
    delete first;
    QVERIFY(Desk().gallery.isNull());
  }

  // --- The start shelf ---

  void theStartShelfComesFromTheSettings_data() {
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<QString>("viewShelves");
    QTest::addColumn<QString>("expected");
    // Without a catalogue no pack can be listed: the folder shelf stands in.
    QTest::newRow("modeless, shelves or packs") << false << "1" << "Birds";
    QTest::newRow("modeless, the last entry") << false << "0" << "Animals";
    // The view setting "0" takes a modeless gallery to Animals, but the chooser still starts on
    // Birds, the value of activeShelfShelf.
    QTest::newRow("chooser: the folder shelf") << true << "0" << "Birds";
  }
  void theStartShelfComesFromTheSettings() {
    QFETCH(bool, chooser);
    QFETCH(QString, viewShelves);
    QFETCH(QString, expected);
    DirWorld w;
    // The two settings name different shelves, so the shelf shown tells which of them the window
    // used.
    w.Options().activeShelf.SetValue(Value(String("Animals")));
    w.Options().activeShelfShelf.SetValue(Value(String("Birds")));
    w.Options().startGalleryViewShelves.SetValue(Value(String(viewShelves)));
    QString shown;
    if (chooser) {
      WhenModal([&](WDir& dir) {
        shown = QString(dir.GetCurrentShelf().GetName());
        SendCommand(&dir, IdNum(WDir::IdCancel), 0, 0);
      });
      WDir::ChooseShelf();
      // The chooser stored its start shelf again.
      QCOMPARE(QString(w.Options().activeShelf.GetString()), QString("Birds"));
    } else {
      shown = QString(w.Open()->GetCurrentShelf().GetName());
    }
    QCOMPARE(shown, expected);
    QCOMPARE(WDir::GalleryBuildCount(), 0);
    QCOMPARE(QString(w.Options().autoloadLastPuz.GetString()), QString("0"));
  }

  void theLastSavedGameIsSelectedWithoutAPath_data() {
    QTest::addColumn<bool>("withPath");
    QTest::newRow("no path: the last saved game") << false;
    QTest::newRow("a path wins") << true;
  }
  void theLastSavedGameIsSelectedWithoutAPath() {
    QFETCH(bool, withPath);
    DirWorld w;
    // Set after the world is built, because its constructor empties this option. The saved game
    // and the dog puzzle both lie in Animals, the start shelf, so either can be selected without a
    // change of shelf.
    w.Options().lastSavedGame.SetValue(Value(String(w.catGame)));
    GalleryParms parms;
    if (withPath) parms.SetSelect(String(w.dog));
    WDir* dir = w.Open(parms);
    QCOMPARE(CurrentFile(*dir), withPath ? w.dog : w.catGame);
  }

  // --- The desk's gallery ---

  void theDesksGalleryIsMadeOrShownAgain_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("withPath");
    QTest::newRow("none yet: made") << "none" << false;
    QTest::newRow("none yet, on a file") << "none" << true;
    QTest::newRow("hidden: the last saved game selected") << "hidden" << false;
    QTest::newRow("hidden, on a file") << "hidden" << true;
    QTest::newRow("shown, on a file") << "shown" << true;
    QTest::newRow("hidden while one is built: stays hidden") << "building" << false;
  }
  void theDesksGalleryIsMadeOrShownAgain() {
    QFETCH(QString, before);
    QFETCH(bool, withPath);
    DirWorld w;
    WDir* old = nullptr;
    if (before != "none") {
      old = w.Open();
      if (before != "shown") old->Hide();
    }
    // Set only after the old window was opened, so a selected saved game must come from
    // ShowGallery and not from that window's own start.
    w.Options().lastSavedGame.SetValue(Value(String(w.catGame)));
    // Raising the count by hand makes it look as if a gallery were being built. It is lowered
    // before the first check, because it is static and a failed check would otherwise leave it
    // raised for the tests that follow.
    if (before == "building") ++WDir::GalleryBuildCount();
    WDir::ShowGallery(withPath ? String(w.dog) : String());
    if (before == "building") --WDir::GalleryBuildCount();
    auto* shown = dynamic_cast<WDir*>(Desk().gallery.data());
    QVERIFY(shown);
    // ShowGallery made this window itself, so it is handed to the world here to be deleted with
    // the others.
    if (!old) {
      w.opened << shown;
      shown->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QVERIFY(!old || shown == old);
    QCOMPARE(shown->isVisible(), before != "building");
    if (before != "building") QCOMPARE(CurrentFile(*shown), withPath ? w.dog : w.catGame);
    // The world has animations switched off, so there is no fade to wait for and the window must
    // be hidden on return.
    WDir::HideGallery();
    QVERIFY(!shown->isVisible());
  }

  void theProgramKeepsTheGalleryOffAGameThePlayerDoesNot_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("askedByPlayer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no game: shown") << false << false << true;
    QTest::newRow("a game played: not over it") << true << false << false;
    QTest::newRow("a game played, the player's button") << true << true << true;
  }
  void theProgramKeepsTheGalleryOffAGameThePlayerDoesNot() {
    QFETCH(bool, playing);
    QFETCH(bool, askedByPlayer);
    QFETCH(bool, shown);
    DirWorld w;
    // InstallGallery changes the desk's static hooks. They are copied here and put back before the
    // check, so a failure does not carry them into other tests.
    const KwAppDesk::HandlerHooks prior = KwAppDesk::Hooks();
    WDir::InstallGallery();
    Desk().playing = playing;
    // GalleryOn stands for the player's button and ShowGallery for the program's own call; only
    // the second gives way to a game in play.
    if (askedByPlayer)
      Desk().GalleryOn(String());
    else
      Desk().ShowGallery(String());
    KwAppDesk::Hooks() = prior;
    auto* made = dynamic_cast<WDir*>(Desk().gallery.data());
    if (made) {
      w.opened << made;
      made->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The refusal passes either way: no window was made, or one exists but is hidden.
    QCOMPARE(made != nullptr && made->isVisible(), shown);
  }

  // --- Services ---

  void hidingFadesUnlessAskedNotTo_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("animations");
    QTest::addColumn<int>("fadeMs");
    QTest::newRow("159: at once") << 159 << true << 0;
    QTest::newRow("without animations: at once") << 13585 << false << 0;
    QTest::newRow("faded") << 13585 << true << 200;
    QTest::newRow("before opening an item") << 13016 << true << 300;
  }
  void hidingFadesUnlessAskedNotTo() {
    QFETCH(int, command);
    QFETCH(bool, animations);
    QFETCH(int, fadeMs);
    DirWorld w;
    WDir* dir = w.Open();
    // Changed only after Open, so the opening itself runs without animations. The option is a
    // negative one: 0 lets the fade run, 1 suppresses it.
    w.Options().noAnimations.SetValue(Value(animations ? 0 : 1));
    // Gives the filter some text, so that the check for an empty filter below proves that closing
    // cleared it.
    dir->SetChild(IdNum(BaseGallery::IdFilter), Value(String("cat")), ValueSetOpts(false));
    dir->CloseGallery(true, IdNum(command));
    // The window counts as closing at once, with or without a fade, and its filter is emptied
    // before any fade has ended.
    QVERIFY(dir->IsClosing());
    QCOMPARE(QString(dir->GetChildText(IdNum(BaseGallery::IdFilter))), QString());
    Animation* fade = AnimationDriver::Get()->FindRunning(dir, IdNum(71));
    if (fadeMs == 0) {
      QVERIFY(!dir->isVisible());
      QVERIFY(!fade);
      return;
    }
    QVERIFY(dir->isVisible());
    QVERIFY(fade);
    QCOMPARE(int(fade->duration), fadeMs);
    QCOMPARE(fade->endCommand.Value(), 147);
    // Ends the fade now rather than after its 200 or 300 ms, and then delivers what is posted,
    // while the window still exists.
    AnimationDriver::Get()->FinishAll(dir);
    w.Deliver();
  }

  void aFolderChangeWhileDismissedWaits() {
    DirWorld w;
    WDir* dir = w.Open();
    // Command 159 hides without a fade, so the window is already dismissed when the folder change
    // arrives.
    dir->CloseGallery(true, IdNum(159));
    w.gallery.WritePuzzle("Animals", "emu", 4, "Emu");
    EvnDirectoryChanged changed(String(w.gallery.Root() + "/Animals"));
    SendEvn(changed, dir);
    QVERIFY(dir->ReloadPending());
    // The three records are cat, dog and the saved game cat_1. The new emu puzzle would be the
    // fourth and must not show up yet.
    QCOMPARE(dir->items.Count(), 3);
    // Shown again, the watcher reports again and the next load clears it.
    dir->show();
    QVERIFY(!dir->IsClosing());
    // A Shelf without a name loads the current shelf again: Animals now gives four records, emu
    // included, and the pending mark goes.
    dir->OpenShelf(Shelf());
    QVERIFY(!dir->ReloadPending());
    QCOMPARE(dir->items.Count(), 4);
  }

  void aVanishedShelfGivesTheProgramsOwn() {
    DirWorld w;
    // The world makes only Animals and Birds, so the shelf the gallery falls back to has to be
    // created first.
    w.gallery.MakeShelf(KwApp::kOwnShelf);
    WDir* dir = w.Open();
    GalleryParms birds;
    birds.SetShelf(Shelf(String("Birds")));
    dir->SelectShelf(birds);
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString("Birds"));
    QVERIFY(QDir(w.gallery.Root() + "/Birds").removeRecursively());
    dir->RefreshAfterFolderChange();
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString(KwApp::kOwnShelf));
    // The data folder's change reaches the open gallery through the application.
    GalleryParms animals;
    animals.SetShelf(Shelf(String("Animals")));
    dir->SelectShelf(animals);
    // The services are set as a whole, so a copy is taken, one entry changed and the saved set put
    // back right after the call.
    const KwAppServices saved = KwApp::Services();
    KwAppServices services = saved;
    services.refreshGalleryShelf = &WDir::RefreshOpenGallery;
    KwApp::SetServices(services);
    QVERIFY(QDir(w.gallery.Root() + "/Animals").removeRecursively());
    Desk().RefreshGalleryShelf();
    KwApp::SetServices(saved);
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString(KwApp::kOwnShelf));
  }

  // A puzzle the creator made takes the desk's gallery to its shelf, and a
  // shelf made again (the gift shelf) shows in its list at once.
  void theDesksGalleryFollowsNewPuzzlesAndShelves() {
    DirWorld w;
    WDir* dir = w.Open();
    Desk().gallery = dir;
    const auto goToShelf = CreatorSeams::goToShelf;
    const auto reload = GiftPuzzles::reloadGalleryShelves;
    const KwAppDesk::HandlerHooks prior = KwAppDesk::Hooks();
    WDir::InstallGallery();
    // InstallGallery fills in the two seams as well as the desk's hooks. This test needs only the
    // seams, so the hooks go back at once and the seams at the end.
    KwAppDesk::Hooks() = prior;
    QVERIFY(CreatorSeams::goToShelf && GiftPuzzles::reloadGalleryShelves);
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString("Animals"));
    CreatorSeams::goToShelf(String(w.gallery.Root() + "/Birds"));
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString("Birds"));
    // Looks in the window's own list and not on the disk, so a new folder stays unlisted until
    // something reloads the list.
    auto listed = [dir](const QString& name) {
      for (int i = 0; i < dir->shelves.shelves.Count(); ++i)
        if (QString(dir->shelves.shelves[i].GetName()) == name) return true;
      return false;
    };
    w.gallery.MakeShelf("Fish");
    QVERIFY(!listed("Fish"));
    GiftPuzzles::reloadGalleryShelves();
    QVERIFY(listed("Fish"));
    // Reloading the list must not move the gallery off the shelf it shows.
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString("Birds"));
    // A shelf made since the list was built, as the creator's shelf chooser
    // makes one in a window of its own, is listed and shown.
    w.gallery.MakeShelf("Reptiles");
    CreatorSeams::goToShelf(String(w.gallery.Root() + "/Reptiles"));
    QVERIFY(listed("Reptiles"));
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), QString("Reptiles"));
    CreatorSeams::goToShelf = goToShelf;
    GiftPuzzles::reloadGalleryShelves = reload;
  }

  void aSavedGamesPictureReplacesItsThumbnail() {
    DirWorld w;
    WDir* dir = w.Open();
    const std::unique_ptr<Image> picture = GreyPicture(Size(12, 9), 200);
    WDir::ReplaceOpenGalleryThumbnail(String(w.catGame), *picture);
    PuzHeader* header = dir->FindHeaderByFile(String(w.catGame));
    QVERIFY(header && header->Picture());
    QCOMPARE(header->Picture()->Size(), Size(12, 9));
    // The picture belongs to the test and is destroyed at its end, so the header must hold an
    // image of its own, not this pointer.
    QVERIFY(header->Picture() != picture.get());
    // A file the gallery does not list changes nothing.
    WDir::ReplaceOpenGalleryThumbnail(String(w.gallery.Root() + "/none.Kwzl5Save"), *picture);
  }

  void theThumbnailsMainColour_data() {
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("without a thumbnail: white") << false;
    QTest::newRow("a light grey thumbnail") << true;
  }
  void theThumbnailsMainColour() {
    QFETCH(bool, withPicture);
    DirWorld w;
    WDir* dir = w.Open();
    PuzHeader header;
    if (withPicture) header.SetPicture(GreyPicture(Size(8, 8), 200));
    const Hsl colour = dir->GetThumbHsl(&header, nullptr);
    if (!withPicture) {
      QCOMPARE(colour.lightness, 1.0f);
      QCOMPARE(colour.saturation, 0.0f);
      return;
    }
    // The one cell every pixel went to: grey, lightness 200 / 255.
    QVERIFY(colour.saturation < 1.0f / 16);
    // 200 / 255 is about 0.784; the bounds leave some room around it, since the colour is sorted
    // into cells first.
    QVERIFY(colour.lightness > 0.75f && colour.lightness < 0.85f);
    QCOMPARE(dir->GetBackColor(), Color(92, 92, 92));
  }

  // --- Notifications ---

  void aFolderChangeReloadsUnlessAGameIsPlayed_data() {
    QTest::addColumn<bool>("playing");
    QTest::newRow("nothing played: shown again") << false;
    QTest::newRow("during play: reload pending") << true;
  }
  void aFolderChangeReloadsUnlessAGameIsPlayed() {
    QFETCH(bool, playing);
    DirWorld w;
    WDir* dir = w.Open();
    QCOMPARE(dir->items.Count(), 3);
    // The fake game is a local object, so the desk's former game is kept here and put back right
    // after the event, before any check can return and leave the desk with a dangling pointer.
    CurrentGame* before = Desk().Game();
    kwtest::FakeGame game;
    game.playing = true;
    if (playing) Desk().SetGame(&game);
    w.gallery.WritePuzzle("Animals", "emu", 4, "Emu");
    EvnDirectoryChanged changed(String(w.gallery.Root() + "/Animals"));
    SendEvn(changed, dir);
    Desk().SetGame(before);
    QCOMPARE(dir->ReloadPending(), playing);
    QCOMPARE(dir->items.Count(), playing ? 3 : 4);
  }

  // The labels window holds the gallery's own headers while its loops
  // run: a folder change meanwhile reloads the shelf only once the window
  // is gone, so the headers it edits stay whole.
  void aFolderChangeWaitsWhileTheLabelsWindowIsOpen() {
    DirWorld w;
    WDir* dir = w.Open();
    QCOMPARE(dir->items.Count(), 3);
    // Selects the first row, so the labels command has a puzzle whose header it can pass on.
    dir->puzzlesList->SetValue(QVariant(0), ValueSetOpts());
    // The lambda below captures nothing and reaches these through their static storage. Statics
    // keep their values between runs, hence the assignments that follow.
    static QString root;
    static int listedDuring;
    static bool sameHeader;
    root = w.gallery.Root();
    listedDuring = -1;
    sameHeader = false;
    const auto prior = WDir::editLabels;
    // Takes the place of the labels window and sends the folder change from inside the command, at
    // the moment when a reload would pull the headers away from under it.
    WDir::editLabels = [](WDir* gallery, WLabelsParms& parms) {
      PuzHeader* edited = parms.headers && parms.headers->Count() > 0 ? parms.headers->At(0) : nullptr;
      EvnDirectoryChanged changed(String(root + "/Animals"));
      SendEvn(changed, gallery);
      listedDuring = gallery->items.Count();
      // Compares addresses, not titles: a reload would build new headers, and a fresh one for the
      // same puzzle must not count as the same.
      sameHeader = edited && gallery->items.Count() > 0 && gallery->items.At(0).header == edited;
      // The window reads its puzzles' titles on OK.
      if (edited) (void)edited->GetTitleShown();
    };
    w.gallery.WritePuzzle("Animals", "emu", 4, "Emu");
    SendCommand(dir, IdNum(13374));
    WDir::editLabels = prior;
    QCOMPARE(listedDuring, 3);
    QVERIFY(sameHeader);
    // The reload that was held back has run by the time the command returns, without a call to
    // Deliver, and emu makes the fourth record.
    QCOMPARE(dir->items.Count(), 4);
  }

  void theSecondaryFolderResetsTheDataFolder() {
    DirWorld w;
    QTemporaryDir secondary;
    w.gallery.folders.UseSecondary(secondary.path());
    WDir* dir = w.Open();
    const QString data = QString(w.gallery.folders.App().Global().dirData.GetString());
    // The folder has to be set beforehand, or finding it empty after the event would prove
    // nothing. The kept value goes back through UseData at the end.
    QVERIFY(!data.isEmpty());
    EvnDirectoryChanged changed(String(secondary.path() + "/"));
    SendEvn(changed, dir);
    QCOMPARE(QString(w.gallery.folders.App().Global().dirData.GetString()), QString());
    w.gallery.folders.UseData(data);
  }

  void aGlobalChangeBuildsTheGalleryAgain_data() {
    QTest::addColumn<bool>("visible");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden: the new one is hidden too") << false;
  }
  void aGlobalChangeBuildsTheGalleryAgain() {
    QFETCH(bool, visible);
    DirWorld w;
    GalleryParms parms;
    parms.SetSelect(String(w.dog));
    // Made directly and not through the world's Open, which would register it and switch off
    // deletion on close. The rebuild is expected to remove this window by itself, and the QPointer
    // shows when it has.
    QPointer<WDir> old = new WDir(parms);
    if (!visible) old->Hide();
    EvnChangeGlobal change(IdNum(1));
    SendEvn(change, old.data());
    w.Deliver();
    // Qt holds deferred deletions back until control returns to an event loop, and none runs here,
    // so they are sent explicitly after the posted rebuild has been delivered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    auto* rebuilt = dynamic_cast<WDir*>(Desk().gallery.data());
    QVERIFY(rebuilt);
    w.opened << rebuilt;
    rebuilt->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(rebuilt->isVisible(), visible);
    QCOMPARE(CurrentFile(*rebuilt), w.dog);
    // Animations suspended during the rebuild must be released again, or the count would stay
    // above 0 for the desk.
    QCOMPARE(Desk().AnimationsSuspended(), 0);
  }

  void aNewShelfAnswerThatMakesNothingKeepsThePrompt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a full stop: refused") << "My.shelf" << true;
    QTest::newRow("made and selected") << "Cats" << false;
  }
  void aNewShelfAnswerThatMakesNothingKeepsThePrompt() {
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    DirWorld w;
    WDir* dir = w.Open();
    // The box is built but not run: the answer event is made by hand and sent to the gallery, as
    // if the player had pressed OK.
    NewShelfBox box(dir, dir);
    qobject_cast<QLineEdit*>(AWidget::ToQWidget(box.Box().FindChild(IdNum(NewShelfBox::IdName))))->setText(typed);
    EvnInMUBox answer(WDir::AnswerOk, &box.Box());
    SendEvn(answer, dir);
    // A stopped event is what keeps the prompt open. "My.shelf" is refused and stops it, while
    // "Cats" lets it pass and becomes the current shelf.
    QCOMPARE(answer.IsStopped(), kept);
    QCOMPARE(QString(dir->GetCurrentShelf().GetName()), kept ? QString("Animals") : typed);
  }

  void aResizeRearrangesTheGroups() {
    DirWorld w;
    auto* dir = new CountingDir(GalleryParms());
    w.opened << dir;
    const int before = dir->arranged;
    dir->resize(dir->width() - 200, dir->height());
    QResizeEvent qtResize(dir->size(), dir->size());
    EvnSize resized(&qtResize);
    SendEvn(resized, dir);
    // The resize and the event sent by hand must together cause exactly one more arrangement.
    QCOMPARE(dir->arranged, before + 1);
    // With no records there is nothing to arrange, so the same event now leaves the count as it
    // was.
    dir->items.Clear();
    SendEvn(resized, dir);
    QCOMPARE(dir->arranged, before + 1);
  }

  void creationDescribesAndFocusIsConsumed() {
    DirWorld w;
    WDir* dir = w.Open();
    // Creation is finished by work the window posts to itself, so the flag is still missing after
    // Open and appears only once Deliver has run.
    QVERIFY(!(dir->DirFlags & WDir::DirCreated));
    w.Deliver();
    QVERIFY(dir->DirFlags & WDir::DirCreated);
    QVERIFY(dir->DirFlags & WDir::DirFirstShown);
    EvnGeneric generic(IdNum(13540), 0, 0, 0, 0);
    // A result of 1 means the window has consumed the event.
    QCOMPARE(SendEvn(generic, dir), 1L);
  }
};

ZE4_TEST(TestWDir)
#include "test_WDir.moc"

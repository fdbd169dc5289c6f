// The gallery window's commands, its item menu with the rename of a puzzle,
// and its keys, drags and drops, on the shelves of the test's world: what
// each command changes, which entries the menus offer for a selection, and
// which commands the keys send.

#include <QtCore/QFileInfo>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwWwwParms.h"
#include "board/input/DragImages.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/windows/DirTestKit.h"
#include "windows/creator/PuzzleFileWriter.h"

using namespace dirtest;

namespace {

// What the gallery asked of the world: commands it sent itself, help
// topics, pages, options pages, messages.
struct Heard {
  // One text for each call that reached a replaced hook, in order: "help gallery 0" (the last
  // figure is the nested flag), "options 12566", "web packs.htm d", or "told " and the message.
  QStringList calls;
  QList<int> commands;
  // Entries of the last menu run only; a separator is kept as "-" and a checked entry ends in "
  // [x]".
  QStringList menu;
};
// Points at the log of the living CommandWorld and is null otherwise. The hooks are functions
// without captures and reach the log only through this pointer, so two CommandWorlds must not live
// at the same time.
Heard* heard = nullptr;

// Takes the place of running a menu: it notes the entries and returns null, so no action is chosen
// and no test waits for a click. The list is cleared first, so a second menu replaces the first.
QAction* NoteMenuEntries(Menu& menu) {
  heard->menu.clear();
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      heard->menu << "-";
      continue;
    }
    heard->menu << action->text() + (action->isChecked() ? " [x]" : "");
  }
  return nullptr;
}

// A gallery that notes the commands it is sent.
class NotingDir : public WDir {
 public:
  // Closing the window must not delete it, since the tests go on using the pointer they hold.
  NotingDir() : WDir(GalleryParms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
  long Event(Evn& event) override {
    // The number is noted before the window handles the command, so commands sent during the
    // handling come after the one that caused them. The check of heard covers events that arrive
    // while no log is in place.
    if (event.kind == EvnCommand::evnKind.Value() && heard)
      heard->commands << static_cast<EvnCommand&>(event).cmd.Value();
    return WDir::Event(event);
  }
};

// The world with its seams noted and a gallery on "Animals".
struct CommandWorld {
  // The hooks are in place before the gallery is made, so that whatever it asks for while opening
  // already goes to the log.
  CommandWorld() {
    heard = &log;
    Menu::SetRunner(&NoteMenuEntries);
    AWindow::SetHelpOpener([](const String& topic, AWindow*, bool nested) {
      heard->calls << QString("help %1 %2").arg(QString(topic)).arg(nested);
    });
    // A copy of the whole set, because Hooks() gives access to the shared one. Only openOptions is
    // replaced, and the destructor writes the copy back.
    priorHooks = KwAppDesk::Hooks();
    KwAppDesk::Hooks().openOptions = [](IdNum page) { heard->calls << QString("options %1").arg(page.Value()); };
    GalleryCommandSeams::openWebPage = [](const String& page, const KwWwwParms& parms) {
      heard->calls << QString("web %1 %2").arg(QString(page)).arg(QString(parms.versionLetter));
    };
    // Answers OK without showing a box, which would otherwise wait for a player.
    WDir::tellBox = [](WDir*, const String& text, int) {
      heard->calls << "told " + QString(text);
      return int(BaseMessageBox::kOkId);
    };
    dir = new NotingDir;
    w.opened << dir;
    // Drops the commands noted while the gallery was being made, so that tests can compare the
    // list with exactly what they cause.
    log.commands.clear();
  }
  // Undoes the hooks and drops commands still waiting to be delivered, such as the item menu 13373
  // that a right click posts for later; left in place, they could turn up in the next test.
  ~CommandWorld() {
    Menu::SetRunner(nullptr);
    AWindow::SetHelpOpener(nullptr);
    KwAppDesk::Hooks() = priorHooks;
    GalleryCommandSeams::openWebPage = nullptr;
    WDir::tellBox = nullptr;
    WDir::runRenameBox = nullptr;
    for (int id : {13373, 13374, 124, 12444, 13319, 13320, 13364, 169}) DropPostedCommands(IdNum(id));
    // This has to happen before the members go. They are destroyed in reverse order, so log is
    // gone before w, and an event reaching the gallery while w is torn down would otherwise be
    // written to a dead log.
    heard = nullptr;
  }
  void Send(int command, qint64 param = 0) { SendCommand(dir, IdNum(command), param, 0); }
  int RowOf(const QString& path) { return dir->items.RowOfPath(String(path)); }
  // The rows chosen in the puzzles list, the first of them current.
  void Choose(const QList<int>& rows) {
    // SetValue makes the first row current; clearing the selection afterwards leaves the current
    // row alone, and each select then adds one row. The list of rows must not be empty.
    dir->puzzlesList->SetValue(QVariant(rows.first()), ValueSetOpts());
    QItemSelectionModel* model = dir->puzzlesList->selectionModel();
    model->clearSelection();
    for (int row : rows) model->select(dir->items.index(row), QItemSelectionModel::Select);
    dir->puzzlesList->setFocus();
  }
  // The path must be on the shelf shown, as the row is used unchecked. The reference is to the
  // list's own header, so a test that changes it changes what the gallery sees.
  PuzHeader& HeaderOf(const QString& path) { return *dir->items.At(RowOf(path)).header; }
  // The entry numbers in menu order, parted by blanks; 0 stands for a separator, as in "13374
  // 13381 0 13538".
  QString EntriesText() {
    QStringList ids;
    for (int id : dir->ItemMenuEntries()) ids << QString::number(id);
    return ids.join(' ');
  }

  DirWorld w;
  Heard log;
  KwAppDesk::HandlerHooks priorHooks;
  NotingDir* dir = nullptr;
};

// A child that does not exist counts as hidden. isHidden is asked rather than isVisible, because a
// child of a window that is not shown is invisible without having been hidden itself.
bool Hidden(WDir& dir, int id) {
  QWidget* widget = AWidget::ToQWidget(dir.FindChild(IdNum(id)));
  return !widget || widget->isHidden();
}

// A key event of the puzzles list.
EvnCtl ListKey(WDir& dir, int modifiers, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
  return EvnCtl(static_cast<Object*>(dir.puzzlesList), &press);
}

// A mouse event of the puzzles list at the row's centre.
EvnCtl ListMouse(WDir& dir, QEvent::Type type, Qt::MouseButton button, int row) {
  const QPoint at = dir.puzzlesList->visualRect(dir.items.index(row)).center();
  // In Qt a release reports the buttons still held, so the released one is missing from that set,
  // while a press includes its own button.
  QMouseEvent event(type, at, dir.puzzlesList->viewport()->mapToGlobal(at), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
  const Point item(row, 0);
  return EvnCtl(static_cast<Object*>(dir.puzzlesList), &event, &item);
}

}  // namespace

class TestWDirCommands : public QObject {
  Q_OBJECT

 private slots:
  // --- Commands ---

  void theDisplayModeBitsFollowTheEntries_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("after");
    // Bit 1 is compact and bit 2 is rows per group; the parameter is whether the entry is checked.
    // 12613 works on the compact bit in reverse: checked turns 3 into 2, clearing bit 1 and
    // keeping bit 2. 12614 sets the same bit directly, and 12615 turns 1 into 3 and back.
    QTest::newRow("large thumbnails unchecked: compact") << 0 << 12613 << 0 << 1;
    QTest::newRow("large thumbnails checked: not compact") << 3 << 12613 << 1 << 2;
    QTest::newRow("compact unchecked") << 3 << 12614 << 0 << 2;
    QTest::newRow("compact checked") << 0 << 12614 << 1 << 1;
    QTest::newRow("rows per group on") << 1 << 12615 << 1 << 3;
    QTest::newRow("rows per group off") << 3 << 12615 << 0 << 1;
  }
  void theDisplayModeBitsFollowTheEntries() {
    QFETCH(int, before);
    QFETCH(int, command);
    QFETCH(int, param);
    QFETCH(int, after);
    CommandWorld c;
    c.dir->DisplayMode = before;
    c.Send(command, param);
    QCOMPARE(c.dir->DisplayMode, after);
    // The mode lives in two places, the window's field and the option, which holds it as text;
    // both have to agree after the command.
    QCOMPARE(QString(c.w.Options().wDirThumbsMode.GetString()), QString::number(after));
    // The shelf was shown again.
    QCOMPARE(c.dir->items.Count() >= 3, true);
  }

  void theSettingsMenuOffersWhatTheShelfHas_data() {
    QTest::addColumn<bool>("apart");
    QTest::addColumn<bool>("duplicates");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("entries");
    // The runner notes the raw action text, so the expected text needs the dots, the tab and the
    // shortcut behind it.
    const QString options = Tr(IdNum(12590)) + "...\tF2";
    const QString folders = Tr(IdNum(12730));
    const QString compact = Tr(IdNum(12614));
    const QString groups = Tr(IdNum(12615));
    QTest::newRow("plain shelf") << false << false << false << 1
                                 << QStringList{compact, groups, "-", options, folders};
    QTest::newRow("saved games apart: no groups") << true << false << false << 1
                                                  << QStringList{compact, "-", options, folders};
    // The group for deleted puzzles keeps its separator even when its entry is not offered, so two
    // separators follow each other. With labels viewed (2) the entry 13348 stands between them.
    QTest::newRow("deleted, folders viewed: not offered")
        << false << false << true << 1 << QStringList{compact, groups, "-", "-", options, folders};
    QTest::newRow("deleted, labels viewed") << false << false << true << 2
                                            << QStringList{compact, groups, "-", Tr(IdNum(13348)), "-", options,
                                                           folders};
    QTest::newRow("duplicates") << false << true << false << 1
                                << QStringList{compact, groups, "-", Tr(IdNum(13347)), "-", options, folders};
  }
  void theSettingsMenuOffersWhatTheShelfHas() {
    QFETCH(bool, apart);
    QFETCH(bool, duplicates);
    QFETCH(bool, deleted);
    QFETCH(int, view);
    QFETCH(QStringList, entries);
    CommandWorld c;
    // The options and flags are set before the command, because the menu is put together when the
    // command arrives.
    c.w.Options().independentSaveds.SetValue(Value(apart ? 1 : 0));
    c.w.Options().viewInGallery.SetValue(Value(view));
    c.dir->SetHasDuplicates(duplicates);
    c.dir->SetHasDeleted(deleted);
    c.Send(WDir::IdSettings);
    // Set back before the comparison, since a failed QCOMPARE leaves the function at once and
    // would skip anything after it.
    c.w.Options().viewInGallery.SetValue(Value(1));
    QCOMPARE(c.log.menu, entries);
  }

  void theSortMenuChecksTheCurrentOrder_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("checked");
    QTest::newRow("by title") << "A" << 0;
    QTest::newRow("oldest") << "W" << 3;
    QTest::newRow("unknown letter: the first") << "x" << 0;
  }
  void theSortMenuChecksTheCurrentOrder() {
    QFETCH(QString, letter);
    QFETCH(int, checked);
    CommandWorld c;
    c.w.Options().sortThumbsBy.SetValue(Value(String(letter)));
    c.Send(WDir::IdSortName);
    QCOMPARE(c.log.menu.size(), 4);
    for (int row = 0; row < 4; ++row) QCOMPARE(c.log.menu[row].endsWith(" [x]"), row == checked);
    // Choosing an order stores its letter and clears the marks.
    c.dir->selection.Add(0);
    c.Send(13353, BaseGallery::SortRecent);
    // The case of the letter matters: "w" is the recent order, while "W" in the table above is the
    // oldest first, at row 3.
    QCOMPARE(QString(c.w.Options().sortThumbsBy.GetString()), QString("w"));
    QCOMPARE(c.dir->selection.Count(), 0);
    c.w.Options().sortThumbsBy.SetValue(Value(String("I")));
  }

  void helpOptionsAndPagesAreAskedFor() {
    CommandWorld c;
    c.Send(169);
    c.Send(13009);
    c.Send(12590);
    c.Send(13366);
    c.Send(13367);
    c.Send(13368);
    QCOMPARE(c.log.calls, (QStringList{"help gallery 0", "options 12566", "options 12570", "web packs.htm d",
                                       "web index.html d", "web checkvers.htm d"}));
  }

  void cancelOutsideAChooserDoesNothing() {
    CommandWorld c;
    // Built by hand instead of going through Send, because the test needs the event afterwards to
    // ask whether it was handled.
    EvnCommand cancel(IdNum(131), 0);
    SendEvn(cancel, c.dir);
    QVERIFY(cancel.IsHandled());
    QVERIFY(c.dir->isVisible());
    QCOMPARE(c.log.commands, QList<int>{131});
  }

  void theCloudStateShowsOneVersionButton() {
    CommandWorld c;
    // Starts from the opposite of the expected state, with the notice shown and the check hidden,
    // so both checks below pass only if the command really switched the two buttons.
    c.dir->ShowChild(IdNum(WDir::IdNewVersion), true);
    c.dir->ShowChild(IdNum(WDir::IdCheckVersion), false);
    EvnCommand state(IdNum(99), 0);
    SendEvn(state, c.dir);
    // Without a web session the check is offered, not the notice.
    QVERIFY(!Hidden(*c.dir, (WDir::IdCheckVersion)));
    QVERIFY(Hidden(*c.dir, (WDir::IdNewVersion)));
  }

  void theShelfFilterOpensAndCloses_data() {
    QTest::addColumn<int>("param");
    QTest::newRow("closed: listed again") << 0;
    QTest::newRow("99: only hidden") << 99;
  }
  void theShelfFilterOpensAndCloses() {
    QFETCH(int, param);
    CommandWorld c;
    c.Send(13395);
    QVERIFY(!Hidden(*c.dir, (BaseGallery::IdShelfFilter)));
    QVERIFY(!Hidden(*c.dir, (WDir::IdShelfFilterClear)));
    // Typing narrows the shelves; the shelf shown stays when it is listed.
    const int all = c.dir->shelves.shelves.Count();
    // The text is put into the field and the change event sent by hand, in place of typing. "bir"
    // matches "Birds" whatever the case and leaves one shelf.
    c.dir->SetChild(IdNum(BaseGallery::IdShelfFilter), Value(String("bir")), ValueSetOpts());
    EvnCtlChanged typed{IdNum(BaseGallery::IdShelfFilter)};
    SendEvn(typed, c.dir);
    QCOMPARE(c.dir->shelves.shelves.Count(), 1);
    // "Animals", shown until now, is not among the matches, so the remaining shelf becomes the
    // current one.
    QCOMPARE(QString(c.dir->GetCurrentShelf().GetName()), QString("Birds"));
    c.Send(WDir::IdShelfFilterClear, param);
    QVERIFY(Hidden(*c.dir, (BaseGallery::IdShelfFilter)));
    QCOMPARE(QString(c.dir->GetChildText(IdNum(BaseGallery::IdShelfFilter))), QString());
    // Both parameters hide the filter and empty its text, but 99 leaves the list narrowed to the
    // one match, while 0 brings back the full count taken before typing.
    QCOMPARE(c.dir->shelves.shelves.Count(), param == 99 ? 1 : all);
  }

  void savedGamesApartReplacesTheWindow() {
    CommandWorld c;
    // Turns null by itself when the window is deleted, unlike c.dir, which must not be used once
    // the command has replaced the window.
    QPointer<WDir> old = c.dir;
    c.Send(12611);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* replaced = dynamic_cast<WDir*>(Desk().gallery.data());
    QVERIFY(replaced && replaced != old.data());
    c.w.opened << replaced;
    // The replacement was made by the gallery and not by NotingDir's constructor, so it needs the
    // same setting here to outlive a close.
    replaced->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(replaced->IsSavedApart());
    QVERIFY(c.w.Options().independentSaveds.GetBool());
  }

  // --- The item menu ---

  void theItemMenuFollowsTheSelection_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entries");
    // 13379 is the rename, offered for a single puzzle of the player's making and gone when two
    // are chosen. A deleted mark turns 13381 into 13382, and one mystery in the selection is
    // enough to add 13386.
    QTest::newRow("a saved game") << "saved" << "13377 13381";
    QTest::newRow("two plain puzzles") << "two" << "13374 13377 13381 13385";
    QTest::newRow("a mystery and a plain one") << "mystery" << "13374 13377 13381 13386 13385";
    QTest::newRow("a pack puzzle") << "pack" << "13374 13381 0 13538";
    QTest::newRow("a pack puzzle marked deleted") << "deleted" << "13374 13382 0 13538";
    QTest::newRow("a puzzle of the player's making") << "own" << "13374 13377 13379 13381 13385";
    QTest::newRow("two of the player's making: no rename") << "own two" << "13374 13377 13381 13385";
  }
  void theItemMenuFollowsTheSelection() {
    QFETCH(QString, kind);
    QFETCH(QString, entries);
    CommandWorld c;
    const int cat = c.RowOf(c.w.cat), dog = c.RowOf(c.w.dog), game = c.RowOf(c.w.catGame);
    QVERIFY(cat >= 0 && dog >= 0 && game >= 0);
    PuzHeader& catHeader = c.HeaderOf(c.w.cat);
    if (kind == "saved") {
      c.Choose({game});
    } else if (kind == "two" || kind == "own two") {
      c.Choose({cat, dog});
    } else if (kind == "mystery") {
      PuzHeader::SetMysteryBit(c.HeaderOf(c.w.dog), true);
      c.Choose({cat, dog});
    } else if (kind == "pack" || kind == "deleted") {
      // The menu tells a pack puzzle by its file path alone, so no pack has to exist on disk. The
      // row was looked up earlier, under the old path, and stays valid for the choice below.
      catHeader.SetFile(String(":pk:1234/cat.KwzlPuzzle"));
      if (kind == "deleted") catHeader.SetDeleted(true);
      c.Choose({cat});
    } else {
      c.Choose({cat});
    }
    if (kind.startsWith("own")) {
      // The kind is extended after the rows are chosen, which is early enough because the entries
      // are worked out when asked for. The cast is there because | widens the quint16 to int.
      catHeader.kind = quint16(catHeader.kind | kKindCreated);
      c.HeaderOf(c.w.dog).kind = quint16(c.HeaderOf(c.w.dog).kind | kKindCreated);
    }
    QCOMPARE(c.EntriesText(), entries);
    QString labels;
    c.dir->ItemMenuEntries(&labels);
    if (kind == "two") {
      TrParms plural;
      plural.SetGroupS();
      QVERIFY(labels.contains(QString(Tr(IdNum(12429), plural))));
    }
    // The menu shows the entries, the separator as one.
    c.Send(13373);
    QCOMPARE(c.log.menu.size(), entries.split(' ').size());
  }

  void noCurrentItemNoMenu() {
    CommandWorld c;
    c.dir->puzzlesList->setCurrentIndex(QModelIndex());
    c.Send(13373);
    QVERIFY(c.log.menu.isEmpty());
  }

  // --- Renaming ---

  void aRenameWithSavedGamesIsRefused() {
    CommandWorld c;
    QVERIFY(c.w.gallery.OpenCatalogue());
    c.dir->OpenShelf(Shelf());
    // The row is looked up only after the shelf has been opened again, since opening may list the
    // items anew.
    c.Choose({c.RowOf(c.w.cat)});
    int boxes = 0;
    // Static, so that the lambda can reach it without a capture. It points at a local of this
    // test, and ~CommandWorld takes the hook away again.
    static int* count = nullptr;
    count = &boxes;
    WDir::runRenameBox = [](WDir*, MUBox&) { ++*count; };
    c.Send(13379);
    // The refusal comes before the box is opened: the player gets message 13380 alone, and the
    // marks are cleared.
    QCOMPARE(boxes, 0);
    QCOMPARE(c.log.calls, QStringList{"told " + QString(Tr(IdNum(13380)))});
    QCOMPARE(c.dir->selection.Count(), 0);
    // The gallery's folder check ends with it, before the catalogue closes.
    delete c.dir;
    c.w.gallery.CloseCatalogue();
  }

  void aRenameAnswerKeepsTheBoxWhenRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("told");
    // Blanks alone count as an empty name, which is refused without a message; a name already
    // taken is refused with message 13665.
    QTest::newRow("empty") << "   " << false;
    QTest::newRow("the name of another puzzle") << "dog" << true;
  }
  void aRenameAnswerKeepsTheBoxWhenRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, told);
    CommandWorld c;
    c.Choose({c.RowOf(c.w.cat)});
    // Makes the box without running it, so the test can fill in the field and send the answer
    // itself. The pointer owns the box.
    std::unique_ptr<MUBox> box(c.dir->MakeRenameBox());
    QVERIFY(box);
    auto* edit = qobject_cast<QLineEdit*>(AWidget::ToQWidget(box->FindChild(IdNum(13653))));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString("Cat"));
    edit->setText(typed);
    EvnInMUBox answer(130, box.get());
    SendEvn(answer, c.dir);
    // A stopped answer is what keeps the box open for another try; the accepted rename in the next
    // test leaves its answer unstopped.
    QVERIFY(answer.IsStopped());
    QCOMPARE(c.log.calls.size(), told ? 1 : 0);
    if (told) QCOMPARE(c.log.calls[0], "told " + QString(Tr(IdNum(13665))));
    QVERIFY(QFileInfo::exists(c.w.cat));
  }

  void aRenameKeepsTheRowAndTheScroll() {
    CommandWorld c;
    FolderOps::puzzleWriter = &RewriteForShelfOperation;
    // A shelf long enough to scroll, scrolled down.
    c.w.gallery.MakeShelf("Many");
    // Numbers are padded to two digits, p00 to p39, so that sorting by text gives the same order
    // as counting; unpadded, p10 would come before p2.
    for (int i = 0; i < 40; ++i)
      c.w.gallery.WritePuzzle("Many", QString("p%1").arg(i, 2, 10, QChar('0')), 10 + i,
                              QString("P%1").arg(i, 2, 10, QChar('0')));
    GalleryParms many;
    many.SetShelf(Shelf(String("Many")));
    c.dir->BuildShelfList(many);
    c.dir->OpenShelf(Shelf(String("Many")));
    QCOMPARE(QString(c.dir->GetCurrentShelf().GetName()), QString("Many"));
    // The shelf the player opened is the active one, where the rename writes.
    KwApp::Get()->SetActiveShelfSpec(String("Many"), Shelf::KindFolder);
    QVERIFY(c.dir->items.Count() >= 40);
    const int top = 15;
    c.dir->puzzlesList->scrollTo(c.dir->items.index(top), QAbstractItemView::PositionAtTop);
    // The first row in view is read back rather than taken to be 15, since the layout decides
    // which item ends up in the corner.
    const int firstShown = c.dir->puzzlesList->indexAt(QPoint(4, 4)).row();
    QVERIFY(firstShown > 0);
    // Two further on is a row already in view, so choosing it gives the list no cause to scroll.
    const int row = firstShown + 2;
    const QString renaming = QString(c.dir->items.At(row).header->GetFilePath());
    c.Choose({row});
    std::unique_ptr<MUBox> box(c.dir->MakeRenameBox());
    qobject_cast<QLineEdit*>(AWidget::ToQWidget(box->FindChild(IdNum(13653))))->setText("Zebra");
    EvnInMUBox answer(130, box.get());
    SendEvn(answer, c.dir);
    // Taken away right after the answer and before the results are checked, as a failed check
    // would leave the function with the writer still set.
    FolderOps::puzzleWriter = nullptr;
    QVERIFY(!answer.IsStopped());
    const QString renamed = QFileInfo(renaming).absolutePath() + "/Zebra.KwzlPuzzle";
    QVERIFY(QFileInfo::exists(renamed));
    QVERIFY(!QFileInfo::exists(renaming));
    // By title "Zebra" belongs behind the P names, yet the renamed puzzle keeps its row and the
    // first row in view is the same as before.
    QCOMPARE(int(c.dir->puzzlesList->GetDouble()), row);
    QCOMPARE(c.dir->puzzlesList->indexAt(QPoint(4, 4)).row(), firstShown);
    // The retitled name is one a second rename to it finds.
    QCOMPARE(QString(FolderOps::Get().FindPuzzleByName(String("Zebra"))), QFileInfo(renamed).absoluteFilePath());
  }

  void findingAPuzzleByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("the file's name") << "cat" << true;
    QTest::newRow("a name of no file") << "Zebra" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a relative path is no path") << "Animals/cat.KwzlPuzzle" << false;
  }
  void findingAPuzzleByName() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    CommandWorld c;
    const String path = FolderOps::Get().FindPuzzleByName(String(name));
    QCOMPARE(!path.isEmpty(), found);
    if (found) QCOMPARE(QString(path), QFileInfo(c.w.cat).absoluteFilePath());
    // An absolute path is taken as it stands.
    QCOMPARE(QString(FolderOps::Get().FindPuzzleByName(String(c.w.owl))), QFileInfo(c.w.owl).absoluteFilePath());
  }

  // --- Keys and pointer ---

  void theControlKeysSendTheirCommands_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("stopped");
    // The command numbers do not follow the digits evenly (1, 3 and 5 give 12592, 12595 and
    // 12597), so each is spelled out. Control keys stop the event after sending; the Alt keys send
    // their command and let the event go on.
    QTest::newRow("Cmd+1") << int(Qt::ControlModifier) << int(Qt::Key_1) << 12592 << true;
    QTest::newRow("Cmd+3") << int(Qt::ControlModifier) << int(Qt::Key_3) << 12595 << true;
    QTest::newRow("Cmd+5") << int(Qt::ControlModifier) << int(Qt::Key_5) << 12597 << true;
    QTest::newRow("Alt+3") << int(Qt::AltModifier) << int(Qt::Key_3) << 12602 << false;
    QTest::newRow("Alt+Shift+D") << int(Qt::AltModifier | Qt::ShiftModifier) << int(Qt::Key_D) << 12730 << false;
  }
  void theControlKeysSendTheirCommands() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(int, command);
    QFETCH(bool, stopped);
    CommandWorld c;
    EvnCtl pressed = ListKey(*c.dir, modifiers, key);
    SendEvn(pressed, c.dir);
    QVERIFY(!c.log.commands.isEmpty());
    // Only the first command is compared, because handling it may make the gallery send more.
    QCOMPARE(c.log.commands.first(), command);
    QCOMPARE(pressed.IsStopped(), stopped);
  }

  // During play the gallery takes the player's input only while it is up
  // over the game.
  void duringPlay_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden: nothing") << false;
    QTest::newRow("shown over the game") << true;
  }
  void duringPlay() {
    QFETCH(bool, shown);
    CommandWorld c;
    c.dir->setVisible(shown);
    CurrentGame* before = Desk().Game();
    kwtest::FakeGame game;
    game.playing = true;
    Desk().SetGame(&game);
    EvnCtl pressed = ListKey(*c.dir, Qt::ControlModifier, Qt::Key_3);
    SendEvn(pressed, c.dir);
    // The earlier game is put back before any check: a failed one returns at once, and the desk
    // would be left pointing at a game that lived on this function's stack.
    Desk().SetGame(before);
    if (shown) {
      QVERIFY(!c.log.commands.isEmpty());
      QCOMPARE(c.log.commands.first(), 12595);
    } else {
      QVERIFY(c.log.commands.isEmpty());
      QVERIFY(!pressed.IsStopped());
    }
  }

  void aRightClickOffTheSelectionClearsTheMarks_data() {
    QTest::addColumn<bool>("onSelection");
    QTest::newRow("off the selection: cleared") << false;
    QTest::newRow("on the selection: kept") << true;
  }
  void aRightClickOffTheSelectionClearsTheMarks() {
    QFETCH(bool, onSelection);
    CommandWorld c;
    const int cat = c.RowOf(c.w.cat), dog = c.RowOf(c.w.dog);
    c.Choose({cat});
    c.dir->selection.Add(cat);
    // The list's selection and the gallery's marks are separate. Here the selection is emptied and
    // the mark moved to dog, so the click on cat lands outside the selection and must clear that
    // mark.
    if (!onSelection) {
      c.dir->puzzlesList->selectionModel()->clearSelection();
      c.dir->selection.RemoveAll();
      c.dir->selection.Add(dog);
    }
    EvnCtl release = ListMouse(*c.dir, QEvent::MouseButtonRelease, Qt::RightButton, cat);
    SendEvn(release, c.dir);
    QCOMPARE(c.dir->selection.Count(), onSelection ? 1 : 0);
    // The menu opens a little later.
    QVERIFY(c.log.menu.isEmpty());
    QCOMPARE(PostCommandOnce(c.dir, IdNum(13373)), 1);
  }

  void aDragStartsSixPixelsAwayOnFolderShelves_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("started");
    QTest::newRow("5 px") << true << 5 << false;
    QTest::newRow("6 px") << true << 6 << true;
    QTest::newRow("a diagonal of 4 and 4 (5.7 px)") << true << -4 << false;
    QTest::newRow("a label shelf") << false << 20 << false;
  }
  void aDragStartsSixPixelsAwayOnFolderShelves() {
    QFETCH(bool, folder);
    QFETCH(int, distance);
    QFETCH(bool, started);
    CommandWorld c;
    if (folder) {
      c.Choose({c.RowOf(c.w.cat)});
    } else {
      // A shelf of the catalogue's queries: no folder of its own.
      arrShelf rows;
      rows.Append(Shelf::Special(13303));
      c.dir->shelves.SetShelves(rows);
      c.dir->shelvesList->SetModel(&c.dir->shelves);
      c.dir->shelvesList->SetValue(QVariant(0), ValueSetOpts());
      QVERIFY(c.dir->GetCurrentShelf().GetKind() != Shelf::KindFolder);
    }
    Application* app = Application::Get();
    // The distance is measured from this press at (10, 10), so it has to be set before the drag is
    // tried.
    app->SetLastLeftPress(Point(10, 10), c.dir->puzzlesList);
    // A negative distance means a diagonal: -4 gives (14, 14), which is the root of 32, about 5.7
    // px, and still too near. Adding the two sides up would give 8 and start the drag.
    const Point to = distance < 0 ? Point(10 - distance, 10 - distance) : Point(10 + distance, 10);
    QCOMPARE(c.dir->StartItemDrag(to, true), started);
    QCOMPARE(app->Drag().current != nullptr, started);
    if (started) {
      QVERIFY(dynamic_cast<DragableFiles*>(app->Drag().current));
      // Qt's own dragging in the list stays off, so it cannot compete with the application's drag.
      QVERIFY(!c.dir->puzzlesList->dragEnabled());
      app->EndDragableDrag();
    }
    // With false as the second argument no drag starts, even at the distance where true has just
    // started one.
    QVERIFY(!c.dir->StartItemDrag(to, false));
    c.w.Options().viewInGallery.SetValue(Value(1));
  }

  // A puzzle carried over another stays the only one chosen: the list's
  // own selecting of the items the pointer passes over would have the drop
  // move them too.
  void aCarriedPuzzleChoosesNoOther() {
    CommandWorld c;
    c.dir->show();
    // The mouse events below go through the native window, which has to exist and be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(c.dir));
    const int dog = c.RowOf(c.w.dog);
    const int cat = c.RowOf(c.w.cat);
    QVERIFY(dog >= 0 && cat >= 0);
    ListBox* list = c.dir->puzzlesList;
    QWidget* viewport = list->viewport();
    list->scrollTo(c.dir->items.index(dog));
    // Both places are read after the scrolling, because visualRect depends on the scroll position.
    const QPoint from = list->visualRect(c.dir->items.index(dog)).center();
    const QPoint over = list->visualRect(c.dir->items.index(cat)).center();
    QVERIFY(viewport->rect().contains(from) && viewport->rect().contains(over));
    // Through the window, as the system delivers the presses: the gallery
    // reads the button's state from the application.
    QWindow* window = c.dir->windowHandle();
    QVERIFY(window);
    const auto inWindow = [&](const QPoint& at) { return viewport->mapTo(c.dir, at); };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(from));
    QTest::mouseMove(window, inWindow(over));
    Application* app = Application::Get();
    QVERIFY(dynamic_cast<DragableFiles*>(app->Drag().current));
    ArrayP<PuzHeader> chosen;
    c.dir->GetSelectedHeaders(chosen, false);
    QCOMPARE(chosen.Count(), 1);
    QCOMPARE(chosen.At(0), c.dir->items.At(dog).header);
    // Ended before the button is released, so that the release has no drag left to drop.
    app->EndDragableDrag();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(over));
  }

  void aDropOnAnotherFolderShelfMovesThePuzzles_data() {
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("over its own shelf") << "Animals" << false;
    QTest::newRow("dropped on its own shelf") << "Animals" << true;
    QTest::newRow("over another shelf") << "Birds" << false;
    QTest::newRow("dropped on another shelf") << "Birds" << true;
  }
  void aDropOnAnotherFolderShelfMovesThePuzzles() {
    QFETCH(QString, shelf);
    QFETCH(bool, dropped);
    CommandWorld c;
    // Answers OK to the question about moving, so a drop goes through without a box.
    BaseGallery::moveBox = [](BaseGallery*, const String&, int, const String&) { return int(BaseMessageBox::kOkId); };
    const int dog = c.RowOf(c.w.dog);
    c.Choose({dog});
    Application* app = Application::Get();
    auto* files = new DragableFiles(&c.dir->items.At(dog), c.dir);
    app->StartDragableDrag(files);
    int row = -1;
    for (int i = 0; i < c.dir->shelves.shelves.Count(); ++i)
      if (QString(c.dir->shelves.shelves[i].GetName()) == shelf) row = i;
    QVERIFY(row >= 0);
    EvnDrag drag(dropped ? 1 : 0, files, 0, Point());
    c.dir->DragOverShelf(drag, row);
    const bool own = shelf == "Animals";
    if (!dropped) {
      // The files are looked at only in this branch, where the drag is still running; the test
      // then ends it itself.
      QCOMPARE(files->Cursor().shape(), own ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
      app->EndDragableDrag();
    } else {
      // A drop ends the drag on either shelf, also on the puzzle's own, where nothing is moved.
      QVERIFY(!app->Drag().current);
    }
    BaseGallery::moveBox = nullptr;
    // True for just one of the four rows, the drop on "Birds". The file must then be gone from its
    // old folder and present in the new one under the same name.
    const bool moved = dropped && !own;
    QCOMPARE(QFileInfo::exists(c.w.dog), !moved);
    QCOMPARE(QFileInfo::exists(c.w.gallery.Root() + "/Birds/dog.KwzlPuzzle"), moved);
  }

  void theToolTipsOfTheLists() {
    CommandWorld c;
    for (int id : {int(BaseGallery::IdShelves), int(BaseGallery::IdPuzzles)}) {
      HoverParms hover;
      hover.id = IdNum(id);
      QryToolTip query(hover);
      SendEvn(query, c.dir);
      QCOMPARE(QString(query.tip), QString("-"));
    }
    HoverParms hover;
    hover.id = IdNum(BaseGallery::IdButton);
    QryToolTip query(hover);
    SendEvn(query, c.dir);
    QVERIFY(QString(query.tip).startsWith("<html>"));
    QVERIFY(QString(query.tip).contains("<b>" + QString(Tr(IdNum(12592))) + ":</b>"));
  }
};

ZE4_TEST(TestWDirCommands)
#include "test_WDirCommands.moc"

// The new-shelf box: its controls as the folders allow them, and the step
// that checks the name, makes the shelf and puts it into a shelf list.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/app/AppTestKit.h"
#include "windows/NewShelfBox.h"

using apptest::SettingsWorld;

namespace {

// Codes of the errors reported since the last ShelfWorld was built, in order; its constructor
// empties the list.
QList<int> reported;
// Stands in for the program's error reporter: it keeps the code for the test to compare and marks
// the record as reported.
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

// The puzzles root and the secondary folder of one test.
class ShelfWorld {
 public:
  // SetErrorReporter hands back the reporter it replaces, which the destructor puts back. An empty
  // path in the secondary setting stands for having no secondary folder.
  explicit ShelfWorld(bool secondary = true) : prior(SetErrorReporter(&NoteReport)) {
    reported.clear();
    world.App().Global().dirData.SetValue(Value(String(root.path())));
    world.App().User().secondaryDirShelves.SetValue(Value(secondary ? String(second.path()) : String()));
  }
  // The settings are emptied first, while both temporary folders still exist, so they don't go on
  // naming folders that are deleted with the members.
  ~ShelfWorld() {
    world.App().Global().dirData.SetValue(Value(String()));
    world.App().User().secondaryDirShelves.SetValue(Value(String()));
    SetErrorReporter(prior);
  }
  SettingsWorld world;
  QTemporaryDir root;
  QTemporaryDir second;
  ReportErrorFn prior;
};

// Gives null when the box has no such control or it is of another class; the tests for absent
// check boxes rely on that.
template <class W>
W* Control(NewShelfBox& box, int id) {
  return qobject_cast<W*>(AWidget::ToQWidget(box.Box().FindChild(IdNum(id))));
}

// The spec is the name with a mark for its place: "Birds" in the root, "Birds*" among the
// program's shelves, "Birds@" in the secondary folder.
QStringList Names(const std::vector<Shelf>& shelves) {
  QStringList names;
  for (const Shelf& shelf : shelves) names << QString(shelf.GetSpec());
  return names;
}

}  // namespace

class TestNewShelfBox : public QObject {
  Q_OBJECT

 private slots:
  // The program entry plugs the signal bridge in: the box's buttons reach
  // it through the bridge.
  void initTestCase() { InstallSignalBridge(); }

  void theNameStopsAtThirtyCharacters() {
    ShelfWorld w;
    NewShelfBox box(nullptr, nullptr);
    auto* name = Control<QLineEdit>(box, NewShelfBox::IdName);
    QVERIFY(name);
    // Typed key by key as a user would: of the 35 characters the last five are dropped.
    QTest::keyClicks(name, QString(35, QLatin1Char('a')));
    QCOMPARE(name->text().size(), 30);
    QVERIFY(Control<QPushButton>(box, BaseMessageBox::kOkId));
    QVERIFY(Control<QPushButton>(box, BaseMessageBox::kCancelId));
    QVERIFY(Control<QPushButton>(box, BaseMessageBox::kHelpId));
  }

  // A box is there only where its folder is another one.
  void thePlaceBoxesFollowTheFolders_data() {
    QTest::addColumn<bool>("programIsRoot");
    QTest::addColumn<bool>("secondary");
    QTest::newRow("all three folders") << false << true;
    QTest::newRow("the program's shelves are the root") << true << true;
    QTest::newRow("no secondary folder") << false << false;
  }
  void thePlaceBoxesFollowTheFolders() {
    QFETCH(bool, programIsRoot);
    QFETCH(bool, secondary);
    ShelfWorld w(secondary);
    if (programIsRoot) {
      // Pointing the root at the program's own shelves makes the two folders one, so a check box
      // for the program's shelves would offer no other place. This has to be settled before the
      // box is built, as its controls depend on it.
      QVERIFY(QDir().mkpath(GetDirProgramShelves()));
      w.world.App().Global().dirData.SetValue(Value(GetDirProgramShelves()));
    }
    NewShelfBox box(nullptr, nullptr);
    QCOMPARE(Control<QCheckBox>(box, NewShelfBox::IdProgramShelves) != nullptr, !programIsRoot);
    QCOMPARE(Control<QCheckBox>(box, NewShelfBox::IdSecondaryShelves) != nullptr, secondary);
  }

  void aNewShelfIsCheckedMadeAndListed_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QStringList>("list");
    // The list as it stands before the step; a refused name must leave it exactly so.
    const QStringList before{"Animals", "cats", "_gift_puzzles"};
    QTest::newRow("before cats") << "Birds" << false << false << "Birds" << QList<int>{}
                                 << QStringList{"Animals", "Birds", "cats", "_gift_puzzles"};
    // The gift shelf stays last whatever the name: by character code "_" (95) would come before
    // "z" (122), yet "zebras" goes in front of it.
    QTest::newRow("before the gift shelf") << "zebras" << false << false << "zebras" << QList<int>{}
                                           << QStringList{"Animals", "cats", "zebras", "_gift_puzzles"};
    QTest::newRow("trimmed") << "  Birds  " << false << false << "Birds" << QList<int>{}
                             << QStringList{"Animals", "Birds", "cats", "_gift_puzzles"};
    // With both boxes ticked the program's folder wins, so the mark is "*" and not "@".
    QTest::newRow("both boxes: the program's") << "Birds" << true << true << "Birds" << QList<int>{}
                                               << QStringList{"Animals", "Birds*", "cats", "_gift_puzzles"};
    QTest::newRow("a secondary one") << "Birds" << false << true << "Birds" << QList<int>{}
                                     << QStringList{"Animals", "Birds@", "cats", "_gift_puzzles"};
    QTest::newRow("a full stop") << "My.shelf" << false << false << "" << QList<int>{13688} << before;
    QTest::newRow("a slash") << "a/b" << false << false << "" << QList<int>{13688} << before;
    // "cats" has its folder already, made at the start of the test, and gets a code of its own,
    // unlike the two names refused for a character.
    QTest::newRow("there already") << "cats" << false << false << "" << QList<int>{13689} << before;
    // Linux tells the two folders apart.
    QTest::newRow("another letter case") << "Cats" << false << false << "Cats" << QList<int>{}
                                         << QStringList{"Animals", "cats", "Cats", "_gift_puzzles"};
    // Three spaces trim to an empty name, which is reported like the other refusals and not passed
    // over in silence.
    QTest::newRow("nothing typed") << "   " << false << false << "" << QList<int>{19113} << before;
  }
  void aNewShelfIsCheckedMadeAndListed() {
    QFETCH(QString, typed);
    QFETCH(bool, program);
    QFETCH(bool, second);
    QFETCH(QString, answer);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, list);
    ShelfWorld w;
    // These folders must exist beforehand for the "there already" row to be refused. The gift
    // shelf is put only into the list, without a folder.
    for (const char* name : {"Animals", "cats"}) QVERIFY(CreateShelf(nullptr, String(name), false, false).Check());
    std::vector<Shelf> shelves{Shelf(String("Animals")), Shelf(String("cats")), Shelf(String("_gift_puzzles"))};
    NewShelfBox box(nullptr, nullptr);
    Control<QLineEdit>(box, NewShelfBox::IdName)->setText(typed);
    Control<QCheckBox>(box, NewShelfBox::IdProgramShelves)->setChecked(program);
    Control<QCheckBox>(box, NewShelfBox::IdSecondaryShelves)->setChecked(second);
    // Taken after the two shelves are made and before the step, so that a refusal can be shown to
    // have added no folder to the root.
    const QStringList before = QDir(w.root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The answer is the trimmed name without a place mark, or empty on a refusal; the list is
    // changed in place.
    QCOMPARE(QString(CreateShelfFromDialog(box.Box(), shelves)), answer);
    QCOMPARE(reported, shown);
    QCOMPARE(Names(shelves), list);
    if (answer.isEmpty()) {
      QCOMPARE(QDir(w.root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    } else {
      // The same precedence as in the step: program's folder, then secondary, then root. For
      // "Birds" with both boxes ticked the folder is looked for among the program's shelves.
      const QString root = program ? QString(GetDirProgramShelves()) : second ? w.second.path() : w.root.path();
      QVERIFY(IsShelfFolder(String(root + "/" + answer)));
    }
  }

  // The owner hears OK and keeps the box open by stopping it.
  void theOwnerKeepsTheBoxOpenOnARefusal() {
    ShelfWorld w;
    // Returns 0 for events that are not the box's and 1 for those it has dealt with. The return
    // value is 1 for a refused name too, so it is SetStopped alone that tells the box to stay
    // open.
    struct Owner : Object {
      std::vector<Shelf> shelves;
      QStringList answers;
      long Event(Evn& event) override {
        if (event.kind != EvnInMUBox::evnKind) return 0;
        auto& in = static_cast<EvnInMUBox&>(event);
        if (in.cmd != BaseMessageBox::kOkId) return 1;
        const String name = CreateShelfFromDialog(*in.box, shelves);
        answers << QString(name);
        if (name.isEmpty()) in.SetStopped();
        return 1;
      }
    } owner;
    NewShelfBox box(&owner, nullptr);
    auto* name = Control<QLineEdit>(box, NewShelfBox::IdName);
    auto* ok = Control<QPushButton>(box, BaseMessageBox::kOkId);
    bool openAfterRefusal = false;
    // The steps are handed over before Exec, which doesn't return until the box closes; they run
    // inside its loop. The first gives a name with a full stop, the second a good one.
    boxtest::LoopDriver driver({[&] {
                                  name->setText("My.shelf");
                                  ok->click();
                                },
                                [&] {
                                  // Read before the second click: still modal here means that the
                                  // first OK did not close the box.
                                  openAfterRefusal = box.Box().IsModal();
                                  name->setText("Birds");
                                  ok->click();
                                }});
    QCOMPARE(box.Exec(), int(BaseMessageBox::kOkId));
    QVERIFY(openAfterRefusal);
    // One answer for each OK: the empty one of the refusal, then the shelf's name. The owner's
    // list began empty, so "Birds" is all it holds.
    QCOMPARE(owner.answers, (QStringList{"", "Birds"}));
    QCOMPARE(Names(owner.shelves), QStringList{"Birds"});
  }
};

ZE4_TEST(TestNewShelfBox)
#include "test_NewShelfBox.moc"

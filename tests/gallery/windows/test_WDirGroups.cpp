// The puzzle groups of the gallery grid: the hue every group takes and the
// empty records that keep groups in rows of their own.

#include <QtCore/QStringList>
#include <QtTest/QtTest>
#include <memory>
#include <vector>

#include "gallery/model/GalleryItem.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

namespace {

// A list of records from a layout text: "P" a puzzle, "S" a saved game,
// "_" a record without a header; the headers are kept by the fixture.
class GroupFixture {
 public:
  explicit GroupFixture(const QString& layout) {
    int n = 0;
    for (const QString& token : layout.split(' ', QString::SkipEmptyParts)) {
      GalleryItem item;
      if (token != "_") {
        auto header = std::make_unique<PuzHeader>();
        ++n;
        if (token == "S")
          header->SetFile(String(QString("/shelf/p%1.Kwzl5Save").arg(n)));
        else
          header->SetFile(String(QString("/shelf/p%1.KwzlPuzzle").arg(n)));
        item.header = header.get();
        headers.push_back(std::move(header));
      }
      model.Add(item);
    }
  }

  // The records as a text: "P" or "S" followed by the group's number (in
  // the order the hues first appear; none for hue -1), "x" a record without
  // header of hue -1, "o" followed by a group number one of another hue.
  QString Layout() const {
    QVector<float> hues;
    QStringList out;
    for (int i = 0; i < model.Count(); ++i) {
      const GalleryItem& item = model.At(i);
      QString number;
      if (item.paintValue != -1.0f) {
        int at = hues.indexOf(item.paintValue);
        if (at < 0) {
          hues << item.paintValue;
          at = hues.size() - 1;
        }
        number = QString::number(at + 1);
      }
      if (!item.header)
        out << (number.isEmpty() ? QString("x") : "o" + number);
      else
        out << (item.header->IsSavedGame() ? "S" : "P") + number;
    }
    return out.join(' ');
  }

  std::vector<std::unique_ptr<PuzHeader>> headers;
  arrGalleryItem model;
};

}  // namespace

class TestWDirGroups : public QObject {
  Q_OBJECT

 private slots:
  void Layouts_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    const int row = WDir::ModeRowPerGroup;
    const int compact = WDir::ModeCompact;
    QTest::newRow("a group per row: the row is closed in the group's hue")
        << "P S S P" << 4 << row << "P1 S1 S1 o1 P2";
    QTest::newRow("compact with a row per group pads the last row") << "P S S P" << 4 << (row | compact)
                                                                   << "P1 S1 S1 o1 P2 o2 o2 o2";
    QTest::newRow("normal mode leaves the last row short") << "P S P" << 4 << row << "P1 S1 o1 o1 P2";
    QTest::newRow("saved games that wrap keep clear of the puzzle's column")
        << "P S S S S S P" << 4 << row << "P1 S1 S1 S1 o1 S1 S1 o1 P2";
    QTest::newRow("a puzzle with saved games never ends a row") << "P P P P S" << 4 << 0 << "P1 P2 P3 x P4 S4";
    QTest::newRow("three columns: the last column rule holds") << "P P P S" << 3 << 0 << "P1 P2 x P3 S3";
    QTest::newRow("two columns: no last column rule") << "P P S" << 2 << 0 << "P1 P2 S2";
    QTest::newRow("without rows per group the groups run on") << "P S P S" << 4 << 0 << "P1 S1 P2 S2";
    QTest::newRow("records without headers go first") << "P _ S _ P" << 4 << 0 << "P1 S1 P2";
    QTest::newRow("a list narrower than one cell is one column") << "P S P" << 0 << row << "P1 S1 P2";
  }
  void Layouts() {
    QFETCH(QString, records);
    QFETCH(int, columns);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    GroupFixture fixture(records);
    WDir::ArrangeGroupsOf(fixture.model, columns, mode, true, nullptr);
    QCOMPARE(fixture.Layout(), expected);
  }

  // The first puzzle's hue is the start turned by one step; its saved game
  // shares it, the next puzzle turns once more.
  void FirstHues() {
    GroupFixture fixture("P S P");
    WDir::ArrangeGroupsOf(fixture.model, 4, 0, true, nullptr);
    QCOMPARE(fixture.model.At(0).paintValue, float(188.75388202501892));
    QCOMPARE(fixture.model.At(1).paintValue, float(188.75388202501892));
    QCOMPARE(fixture.model.At(2).paintValue, float(188.75388202501892 + 68.75388202501892));
  }

  // Hues wrap round the circle rather than grow past 360.
  void HuesStayOnTheCircle() {
    GroupFixture fixture("P P P P P P P P");
    WDir::ArrangeGroupsOf(fixture.model, 4, 0, true, nullptr);
    for (int i = 0; i < fixture.model.Count(); ++i) {
      QVERIFY2(fixture.model.At(i).paintValue >= 0 && fixture.model.At(i).paintValue < 360,
               qPrintable(QString::number(fixture.model.At(i).paintValue)));
    }
  }

  // Without the saved games shown there are no groups: hues and layout are
  // left alone, but records without headers still go.
  void NoGroupsWithoutSavedGames() {
    GroupFixture fixture("P _ S P");
    fixture.model.At(0).paintValue = 42;
    WDir::ArrangeGroupsOf(fixture.model, 4, WDir::ModeRowPerGroup | WDir::ModeCompact, false, nullptr);
    QCOMPARE(fixture.model.Count(), 3);
    QCOMPARE(fixture.model.At(0).paintValue, 42.0f);
    QCOMPARE(fixture.model.At(1).paintValue, -1.0f);
    QCOMPARE(fixture.model.At(2).paintValue, -1.0f);
  }

  // A second arrangement of the same list (a resize) starts from the
  // records alone: the old padding goes first.
  void ArrangingAgainReplacesThePadding() {
    GroupFixture fixture("P S S P");
    WDir::ArrangeGroupsOf(fixture.model, 4, WDir::ModeRowPerGroup | WDir::ModeCompact, true, nullptr);
    WDir::ArrangeGroupsOf(fixture.model, 3, WDir::ModeRowPerGroup, true, nullptr);
    QCOMPARE(fixture.Layout(), QString("P1 S1 S1 P2"));
  }

  // Thumbnails the loader read before a resize rearranged the rows are
  // still shown once they are handed over.
  void ResizeKeepsLoadedThumbnails() {
    gallerytest::GalleryWorld world;
    world.MakeShelf("Animals");
    for (int i = 0; i < 4; ++i) {
      const QString puzzle = world.WritePuzzle("Animals", QString("p%1").arg(i), i + 1, QString("P%1").arg(i));
      if (i % 2 == 0) world.WriteGame(puzzle, QString("p%1_1").arg(i));
    }
    world.Options().noAnimations.SetValue(Value(1));
    world.Options().activeShelf.SetValue(Value(String("Animals")));
    world.Options().activeShelfShelf.SetValue(Value(String("Animals")));
    world.Options().activeShelfOrOwnedPack.SetValue(Value(String("Animals")));
    WDir gallery{GalleryParms()};
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(gallery.thumbs.Wait(20000));
    // The loader's notices are still queued when the list is rearranged.
    gallery.DisplayMode = WDir::ModeRowPerGroup;
    gallery.showNew = 1;
    gallery.showInProgress = true;
    gallery.ArrangeGroups();
    DispatchPosted(Application::Get(), true);
    int puzzles = 0;
    for (int i = 0; i < gallery.items.Count(); ++i) {
      PuzHeader* header = gallery.items.At(i).header;
      if (!header || header->IsSavedGame()) continue;
      ++puzzles;
      QVERIFY2(header->Picture(), qPrintable(QString(header->title)));
    }
    QCOMPARE(puzzles, 4);
    gallery.thumbs.StopRun(true);
    world.Options().noAnimations.SetValue(Value(String("0")));
  }
};

ZE4_TEST(TestWDirGroups)
#include "test_WDirGroups.moc"

// The shelf file operation's window: its summary and target list, a run on
// the chosen shelf's folder, no run without a chosen shelf, and the undo
// while the window is open.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfOperations.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "windows/NewShelfBox.h"
#include "windows/WOperShelf.h"

namespace {

// The puzzles root with shelves "Apes" and "Bees" (titled "Birds"), the
// operation's texts, and the seams of a run answered by the test.
class OperShelfWorld {
 public:
  OperShelfWorld() {
    auto* table = new Translator;
    table->Add(String("Summary"), Translator::MakeId(0, 13404));
    table->Add(String("Moves %1"), Translator::MakeId(0, 13405));
    Application::Get()->SetTranslator(table);
    apes = folderstest::MakeShelf(folders.Data(), "Apes");
    bees = folderstest::MakeShelf(folders.Data(), "Bees", "Birds");
    WOperShelf::Install(nullptr);
    ShelfOperationSeams::noTargetBox = [this](AWindow*, IdNum id) { boxes << id.Get(); };
    ShelfOperationSeams::movePuzzles = [](BaseGallery*, const ArrayP<PuzHeader>& moves, GalleryParms& parms) {
      for (int i = 0; i < moves.Count(); ++i) {
        const QString from = moves[i]->GetFilePath();
        const QString to = QString(parms.shelf.GetPath()) + "/" + QFileInfo(from).fileName();
        if (!QFile::rename(from, to)) continue;
        parms.movedFrom.Add(new String(from));
        parms.movedTo.Add(new String(to));
      }
      return Error();
    };
  }
  ~OperShelfWorld() {
    ShelfOperationSeams::openWindow = nullptr;
    ShelfOperationSeams::windowTarget = nullptr;
    ShelfOperationSeams::noTargetBox = nullptr;
    ShelfOperationSeams::movePuzzles = nullptr;
    Application::Get()->SetTranslator(nullptr);
  }

  // Opens the window on the operation; the step runs while it is open.
  void Open(ShelfOperation& operation, const std::function<void(WOperShelf& window)>& step) {
    QTimer::singleShot(0, [&operation, step] {
      auto* window = dynamic_cast<WOperShelf*>(operation.window);
      QVERIFY(window);
      step(*window);
    });
    ShelfOperationSeams::openWindow(operation, nullptr);
  }

  folderstest::FolderWorld folders;
  QString apes;
  QString bees;
  QList<int> boxes;
};

QStringList Rows(WOperShelf& window) {
  QStringList rows;
  for (int i = 0; window.list->Model() && i < window.list->Model()->rowCount(); ++i) rows << window.list->RowValue(i).variant.toString();
  return rows;
}

int RowOf(WOperShelf& window, const QString& text) { return Rows(window).indexOf(text); }

QList<int> operShelfReports;
void NoteOperShelfReport(ErrorData& record, const String&) {
  operShelfReports << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

}  // namespace

class TestWOperShelf : public QObject {
  Q_OBJECT

 private slots:
  // The summary and the shelves in title order; cancel does nothing.
  void showsTheSummaryAndTheShelves() {
    OperShelfWorld world;
    const QString file = world.apes + "/Cat.KwzlPuzzle";
    ze4test::WriteFile(file, QByteArray("x"));
    PuzHeader moved{String(file)};
    ShelfOperation operation(Shelf(), nullptr);
    operation.moves.Add(&moved);
    QString summary;
    QStringList rows;
    world.Open(operation, [&](WOperShelf& window) {
      summary = qobject_cast<QLabel*>(AWidget::ToQWidget(window.FindChild(IdNum(WOperShelf::IdSummary))))->text();
      rows = Rows(window);
      SendCommand(&window, IdNum(WOperShelf::IdCancel));
    });
    QCOMPARE(summary, QString("Summary\n\n* Moves 1"));
    QVERIFY(rows.indexOf("Apes") >= 0);
    QVERIFY(rows.indexOf("Birds") > rows.indexOf("Apes"));
    QVERIFY(!operation.window);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(operation.log.Count() == 0);
  }

  // Without a current row the run tells the player and moves nothing.
  void noRowRunsNothing() {
    OperShelfWorld world;
    const QString file = world.apes + "/Cat.KwzlPuzzle";
    ze4test::WriteFile(file, QByteArray("x"));
    PuzHeader moved{String(file)};
    ShelfOperation operation(Shelf(), nullptr);
    operation.moves.Add(&moved);
    world.Open(operation, [&](WOperShelf& window) { SendCommand(&window, IdNum(WOperShelf::IdRun)); });
    QCOMPARE(world.boxes, QList<int>{13408});
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(operation.log.Count() == 0);
  }

  // The undo while the window is open finds no line; the run then moves
  // the puzzle into the folder of the shelf chosen by its title.
  void runsOnTheChosenShelf() {
    OperShelfWorld world;
    const QString file = world.apes + "/Cat.KwzlPuzzle";
    ze4test::WriteFile(file, QByteArray("x"));
    PuzHeader moved{String(file)};
    ShelfOperation operation(Shelf(), nullptr);
    operation.moves.Add(&moved);
    world.Open(operation, [&](WOperShelf& window) {
      SendCommand(&window, IdNum(WOperShelf::IdUndo));
      QVERIFY(QFileInfo::exists(file));
      window.list->SetValue(QVariant(RowOf(window, "Birds")), ValueSetOpts());
      SendCommand(&window, IdNum(WOperShelf::IdRun));
    });
    QVERIFY(world.boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(world.bees + "/Cat.KwzlPuzzle"));
    QCOMPARE(operation.log.Count(), 1);
    QVERIFY(!operation.window);
  }

  // A shelf made from the window joins the list in title order and becomes
  // the current row; a refused name keeps the box open and the list as it
  // was.
  void aNewShelfBecomesCurrent() {
    OperShelfWorld world;
    const ReportErrorFn prior = SetErrorReporter(&NoteOperShelfReport);
    operShelfReports.clear();
    ShelfOperation operation(Shelf(), nullptr);
    QStringList before, after, afterRefusal;
    int current = -2, currentAfterRefusal = -2;
    bool stoppedMade = true, stoppedRefused = false;
    world.Open(operation, [&](WOperShelf& window) {
      before = Rows(window);
      NewShelfBox box(&window, &window);
      auto* name = qobject_cast<QLineEdit*>(AWidget::ToQWidget(box.Box().FindChild(IdNum(NewShelfBox::IdName))));
      name->setText("Bats");
      EvnInMUBox made(BaseMessageBox::kOkId, &box.Box());
      SendEvn(made, &window);
      stoppedMade = made.IsStopped();
      after = Rows(window);
      current = int(window.list->GetDouble());
      name->setText("Apes");
      EvnInMUBox refused(BaseMessageBox::kOkId, &box.Box());
      SendEvn(refused, &window);
      stoppedRefused = refused.IsStopped();
      afterRefusal = Rows(window);
      currentAfterRefusal = int(window.list->GetDouble());
      SendCommand(&window, IdNum(WOperShelf::IdCancel));
    });
    SetErrorReporter(prior);
    QVERIFY(!stoppedMade);
    QCOMPARE(after.count(), before.count() + 1);
    QCOMPARE(after.indexOf("Bats"), after.indexOf("Apes") + 1);
    QCOMPARE(after.indexOf("Birds"), after.indexOf("Bats") + 1);
    QCOMPARE(current, after.indexOf("Bats"));
    QVERIFY(QFileInfo(world.folders.Data() + "/Bats").isDir());
    QVERIFY(stoppedRefused);
    QCOMPARE(afterRefusal, after);
    QCOMPARE(currentAfterRefusal, current);
    QCOMPARE(operShelfReports, QList<int>{NewShelfBox::ErrExists});
  }
};

ZE4_TEST(TestWOperShelf)
#include "test_WOperShelf.moc"

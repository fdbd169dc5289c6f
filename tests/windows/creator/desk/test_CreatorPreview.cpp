// The creator dialog's preview on a real editing desk: the puzzle built from
// the dialog and started on the desk's own board, rebuilt at a new display
// scale, built anew for the other page on a tab change, and dropped.

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <tuple>
#include <QtTest/QtTest>
#include <QtWidgets/QTabWidget>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "app/KwApp.h"
#include "app/graphics/GameDrawing.h"
#include "app/graphics/WinId.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "image/QtImgEngine.h"
#include "puzzle/model/Puzzle.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"
#include "tests/windows/creator/desk/CreatorTestKit.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

using namespace creatortest;

namespace {

// An editing desk on a picture of the test's own, as the desk application
// opens it.
struct PreviewDesk {
  PreviewDesk() {
    QImage drawn(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QString path = dir.path() + "/preview.png";
    drawn.save(path);
    auto image = std::make_unique<KwImage>(ImgGeometry());
    image->Load(String(path)).MarkSeen();
    desk = new WEdit(image.release(), String(path), false);
    Sweep();
    dialog = desk->Dialog();
  }
  ~PreviewDesk() {
    if (desk) delete desk.data();
    Sweep();
  }
  // The box as the player ticks it: its change reaches the dialog.
  void TickPreview(bool on) {
    dialog->CurrentPage()->SetChild(IdNum(WEditDlg::kPreview), Value(QVariant(on ? 1.0 : 0.0)), ValueSetOpts(true));
    Sweep();
  }
  // A crop frame drawn out with the mouse.
  void DrawFrame(const QPoint& from, const QPoint& to) {
    for (const auto& [type, at, button, held] :
         {std::make_tuple(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)),
          std::make_tuple(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)),
          std::make_tuple(QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)),
          std::make_tuple(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton))}) {
      QMouseEvent event(type, at, desk->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(desk.data(), &event);
    }
    Sweep();
  }
  bool BoxTicked(WEdPage* page) const { return int(page->GetChildDouble(IdNum(WEditDlg::kPreview))) != 0; }

  QTemporaryDir dir;
  QPointer<WEdit> desk;
  WEditDlg* dialog = nullptr;
};

int PiecesOn(const Image* picture, const QString& count) {
  int rows = 0, cols = 0;
  KwApp::RowsColsFor(Rect(0, 0, picture->Width(), picture->Height()), String(count), rows, cols);
  return rows * cols;
}

}  // namespace

class TestCreatorPreview : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program entry plugs the bridge in: the controls' changes reach
    // the dialog through it.
    InstallSignalBridge();
    english = std::make_unique<langtest::EnglishScope>();
  }
  void cleanupTestCase() { english.reset(); }

  void aPreviewTakesItsCount_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the field's count") << "30" << "30";
    QTest::newRow("an empty field shows 50") << "" << "50";
    QTest::newRow("no count shows 50") << "0" << "50";
  }
  // Ticked, the puzzle is built as a try-out jigsaw of the piece field used
  // last, on the desk's own board, which takes no input.
  void aPreviewTakesItsCount() {
    QFETCH(QString, field);
    QFETCH(QString, shown);
    PreviewDesk made;
    QVERIFY(made.dialog);
    WEdPage* page = made.dialog->PuzzlePage();
    QWidget* box = AWidget::ToQWidget(page->FindChild(IdNum(WEditDlg::kPreview)));
    QVERIFY(box && box->isEnabled());
    page->SetChild(IdNum(WEditDlg::kFirstPieceField), Value(QVariant(field)));
    QWidget* boardBefore = WinId::CurrentBoard();
    made.TickPreview(true);
    QVERIFY(made.dialog->IsPreviewBuilt());
    QVERIFY(made.BoxTicked(page));
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(puzzle);
    QVERIFY(puzzle->workingPicture);
    // The preview's picture is the cut exactly as large as on the desk.
    const Rect cut = made.dialog->CutRect();
    QCOMPARE(QSize(puzzle->workingPicture->Width(), puzzle->workingPicture->Height()), QSize(cut.width, cut.height));
    QCOMPARE(puzzle->CountPieces(), PiecesOn(puzzle->workingPicture.get(), shown));
    QCOMPARE(puzzle->level.shape, 10);
    QVERIFY(puzzle->state & PuzHeader::StTryOut);
    QVERIFY(made.desk->OwnBoard()->isVisible());
    QVERIFY(!made.desk->OwnBoard()->isEnabled());
    QCOMPARE(WinId::CurrentBoard(), static_cast<QWidget*>(made.desk->OwnBoard()));

    made.TickPreview(false);
    QVERIFY(!made.dialog->IsPreviewBuilt());
    QVERIFY(!made.BoxTicked(page));
    QCOMPARE(puzzle->CountPieces(), 0);
    QVERIFY(!(puzzle->state & PuzHeader::StTryOut));
    QVERIFY(!made.desk->OwnBoard()->isVisible());
    QCOMPARE(WinId::CurrentBoard(), boardBefore);
  }

  // A new display scale rebuilds the pieces at scale / scale at build; the
  // rebuild is posted, so that a dragged slider rebuilds once.
  void aNewScaleRebuildsByItsFactor() {
    PreviewDesk made;
    WEdPage* page = made.dialog->PuzzlePage();
    page->SetDisplayScale(0.5f);
    made.TickPreview(true);
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(made.dialog->IsPreviewBuilt());
    const int before = puzzle->workingPicture->Width();
    const int pieces = puzzle->CountPieces();
    page->SetDisplayScale(0.75f);
    // Not yet: the rebuild waits for its posted command.
    QCOMPARE(puzzle->workingPicture->Width(), before);
    SendCommand(made.dialog, IdNum(creator::kCmdRebuild));
    QVERIFY(qAbs(puzzle->workingPicture->Width() - qRound(before * 1.5f)) <= 1);
    QCOMPARE(puzzle->CountPieces(), pieces);
    QCOMPARE(page->previewScale, 0.75f);
    // A second rebuild at the same scale keeps the size.
    SendCommand(made.dialog, IdNum(creator::kCmdRebuild));
    QVERIFY(qAbs(puzzle->workingPicture->Width() - qRound(before * 1.5f)) <= 1);
  }

  // A tab change drops the preview and builds it again for the page shown:
  // the gift page's count, shape and marks.
  void aTabChangeBuildsItForThePage() {
    PreviewDesk made;
    made.dialog->GiftPage()->SetChild(IdNum(WEditDlg::kGiftPieceField), Value(QVariant(QString("20"))));
    made.TickPreview(true);
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(!(puzzle->kind & kKindGift));
    auto* tabs = made.dialog->findChild<QTabWidget*>();
    QVERIFY(tabs);
    tabs->setCurrentWidget(made.dialog->GiftPage());
    Sweep();
    QVERIFY(made.dialog->IsGiftPage());
    QVERIFY(made.dialog->IsPreviewBuilt());
    QVERIFY(made.BoxTicked(made.dialog->GiftPage()));
    QVERIFY(puzzle->kind & kKindGift);
    QVERIFY(puzzle->state & PuzHeader::StSingleGift);
    QCOMPARE(puzzle->CountPieces(), PiecesOn(puzzle->workingPicture.get(), "20"));
    made.TickPreview(false);
    QVERIFY(!(puzzle->kind & kKindGift));
    QVERIFY(!(puzzle->state & PuzHeader::StSingleGift));
  }

  // After a tab change the frame and the picture are at the new page's
  // scale together, also when the other page was left at another scale.
  void aTabChangeScalesTheFrameWithThePicture() {
    PreviewDesk made;
    WEdPage* puzzlePage = made.dialog->PuzzlePage();
    WEdPage* giftPage = made.dialog->GiftPage();
    giftPage->displayScale = 0.5f;
    giftPage->Refresh();
    puzzlePage->SetDisplayScale(0.5f);
    made.DrawFrame(QPoint(30, 30), QPoint(150, 130));
    QVERIFY(made.desk->HasCropFrame());
    made.desk->SetCropFrame(Rect(20, 20, 200, 150), made.desk->PictureRect());
    puzzlePage->SetDisplayScale(0.75f);
    QCOMPARE(made.desk->CropFrame(), Rect(30, 30, 300, 225));
    const Rect source = made.dialog->SourceRect();
    auto* tabs = made.dialog->findChild<QTabWidget*>();
    tabs->setCurrentWidget(giftPage);
    Sweep();
    QVERIFY(made.dialog->IsGiftPage());
    QCOMPARE(made.desk->DisplayScale(), 0.5f);
    QCOMPARE(made.desk->CropFrame(), Rect(20, 20, 200, 150));
    QCOMPARE(made.dialog->SourceRect(), source);
  }

  // Black and white ticked while a preview lies there turns its pieces grey.
  void blackAndWhiteFollowsTheBox() {
    PreviewDesk made;
    made.TickPreview(true);
    Puzzle* puzzle = Puzzle::Current();
    made.dialog->GiftPage()->SetChild(IdNum(WEditDlg::kBlackWhite), Value(QVariant(1.0)), ValueSetOpts(true));
    Sweep();
    QVERIFY(puzzle->level.IsBlackWhite());
    const QImage grey = QtImgEngine::ConstView(*puzzle->workingPicture);
    const QColor c = grey.pixelColor(grey.width() / 2, grey.height() / 3);
    QVERIFY2(c.red() == c.green() && c.green() == c.blue(), qPrintable(c.name()));
  }

  // Closing the desk with a preview on it leaves no game and gives the
  // board back.
  void closingTheDeskDropsIt() {
    QWidget* before = WinId::CurrentBoard();
    {
      PreviewDesk made;
      made.TickPreview(true);
      QVERIFY(Puzzle::Current()->CountPieces() > 0);
    }
    QCOMPARE(Puzzle::Current()->CountPieces(), 0);
    QCOMPARE(WinId::CurrentBoard(), before);
  }

 private:
  std::unique_ptr<langtest::EnglishScope> english;
};

ZE4_TEST(TestCreatorPreview)
#include "test_CreatorPreview.moc"

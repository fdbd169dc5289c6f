// From a picture of the player's own to a puzzle on the shelf, as the
// player goes: the creator window's open-file, the editing desk with a crop
// frame drawn by the mouse, a title, the dialog's make; then the puzzle file
// on the active shelf with its header and the cut of the picture, and the
// gallery asked to show it. Once for each picture format the creator reads.

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "app/KwApp.h"
#include "app/options/GlobalOptions.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/Shelf.h"
#include "image/Image.h"
#include "image/QtImgEngine.h"
#include "puzzle/cut/PictureRead.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"
#include "tests/windows/creator/desk/CreatorTestKit.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

using namespace creatortest;

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

// Red grows to the right, green downwards: any part of the picture names
// where it came from, also after scaling and a lossy format.
QColor GradientAt(double x, double y) {
  return QColor(qBound(0, int(x * 255.0 / (kWidth - 1)), 255), qBound(0, int(y * 255.0 / (kHeight - 1)), 255), 96);
}

QString WriteGradient(const QString& path, const QByteArray& format) {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.setPixelColor(x, y, GradientAt(x, y));
  QImageWriter writer(path, format);
  if (format == "jpeg") writer.setQuality(95);
  return writer.write(picture) ? QFileInfo(path).absoluteFilePath() : QString();
}

// Every answer a box would wait for is "OK".
int AnswerOk(AWindow*, const String&, int) { return 130; }

void Mouse(QWidget* on, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, on->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(on, &event);
}

void DragFrame(QWidget* on, const QPoint& from, const QPoint& to) {
  Mouse(on, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(on, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  Mouse(on, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(on, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  Sweep();
}

// The shelf in a folder of the test, the gallery's and the boxes' answers
// noted, the desk window the closed desk returns to; all put back however
// the test ends.
struct MakingWorld {
  MakingWorld()
      : app(KwApp::Get()),
        keptData(app->Global().dirData.GetString()),
        keptShelf(app->GetActiveShelfSpec()),
        keptGallery(KwAppDesk::Hooks().showGallery) {
    app->Global().dirData.SetValue(Value(String(root.filePath("data"))));
    KwAppDesk::Hooks().showGallery = [this](const String& path) { galleryOn << QString(path); };
    CreatorSeams::ask = AnswerOk;
    new WKwDesk(nullptr, false);
  }
  ~MakingWorld() {
    if (WEdit* desk = WEdit::Current()) delete desk;
    desktest::Shared()->EndDeskWindow();
    Sweep();
    KwAppDesk::Hooks().showGallery = keptGallery;
    CreatorSeams::ask = nullptr;
    app->SetActiveShelfSpec(keptShelf, Shelf::KindFolder);
    app->Global().dirData.SetValue(Value(keptData));
  }

  QTemporaryDir root;
  KwApp* app;
  String keptData;
  String keptShelf;
  std::function<void(const String&)> keptGallery;
  QStringList galleryOn;
};

}  // namespace

class TestCreatorEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { english = std::make_unique<langtest::EnglishScope>(); }
  void cleanupTestCase() { english.reset(); }

  void aPictureBecomesAPuzzleOnTheShelf_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << "jpg" << QByteArray("jpeg");
    QTest::newRow("PNG") << "png" << QByteArray("png");
    QTest::newRow("TIFF") << "tif" << QByteArray("tiff");
    QTest::newRow("BMP") << "bmp" << QByteArray("bmp");
  }
  void aPictureBecomesAPuzzleOnTheShelf() {
    QFETCH(QString, suffix);
    QFETCH(QByteArray, format);
    QVERIFY2(QImageWriter::supportedImageFormats().contains(format), format.constData());
    MakingWorld world;
    const QString shelfFolder = QString(Shelf(world.app->GetActiveShelfSpec()).GetPath());
    QVERIFY(!shelfFolder.isEmpty());
    const QString picturePath = WriteGradient(world.root.filePath("Sunrise." + suffix), format);
    QVERIFY(!picturePath.isEmpty());

    DialogScope dialogs;
    dialogs.fileAnswer = picturePath;
    bool opened = false;
    WhileCreatorOpen([](WCreaPuz* window) { SendCommand(window, IdNum(WCreaPuz::CmdOpenImage)); }, &opened);
    new WCreaPuz(WKwDesk::Get(), String(), 0);
    Sweep();
    QVERIFY(opened);
    QCOMPARE(dialogs.filesAsked, 1);
    QPointer<WEdit> desk = WEdit::Current();
    QVERIFY(desk);
    QVERIFY(desk->IsFromCreator());
    WEditDlg* dialog = desk->Dialog();
    QVERIFY(dialog && dialog->Picture());
    QCOMPARE(QSize(dialog->Picture()->Width(), dialog->Picture()->Height()), QSize(kWidth, kHeight));

    // A frame over the middle of the picture, drawn with the mouse.
    const Rect shown = desk->PictureRect();
    const QPoint from(shown.x + shown.width / 5, shown.y + shown.height / 4);
    const QPoint to(shown.x + shown.width * 4 / 5, shown.y + shown.height * 3 / 4);
    DragFrame(desk, from, to);
    QVERIFY(desk->HasCropFrame());
    const Rect source = dialog->SourceRect();
    const Rect image = dialog->PuzzleImageRect();
    QVERIFY(source.x > 0 && source.y > 0 && source.x + source.width < kWidth && source.y + source.height < kHeight);

    const QString title = "Sunrise " + suffix.toUpper();
    dialog->PuzzlePage()->SetChild(IdNum(WEditDlg::kTitle), Value(QVariant(title)));
    SendCommand(dialog, IdNum(WEditDlg::kMakePuzzle));
    Sweep();
    Sweep();
    QVERIFY2(!desk, "the make closes the desk");
    const QString target = shelfFolder + "/" + title + ".KwzlPuzzle";
    QVERIFY2(QFileInfo(target).isFile(), qPrintable(target));
    // Made, the desk no longer returns to the creator window: the gallery
    // shows the new puzzle.
    QCOMPARE(world.galleryOn, QStringList{target});
    QVERIFY(!OpenWindow<WCreaPuz>());

    Puzzle made;
    made.SetFile(String(target));
    QVERIFY(made.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(made.title), title);
    QCOMPARE(int(made.kind & 0xFF), int(kKindCreated));
    QCOMPARE(QString(made.GetGuid()), QString(creator::CreatorMark()));
    QCOMPARE(int(made.levelCount), 5);
    int rows = 0, cols = 0;
    KwApp::RowsColsFor(image, String("50"), rows, cols);
    QCOMPARE(made.rows[0] * made.cols[0], rows * cols);
    std::unique_ptr<Image> picture;
    QVERIFY(ReadPuzzlePicture(made, {}, picture).Check());
    made.CloseFiles();
    QCOMPARE(QSize(picture->Width(), picture->Height()), QSize(image.width, image.height));
    // The puzzle's picture is the framed part: each pixel shows the colour
    // of its place in the source picture.
    const QImage got = QtImgEngine::ConstView(*picture).convertToFormat(QImage::Format_RGB32);
    double worst = 0;
    for (const QPointF f : {QPointF(0.05, 0.05), QPointF(0.5, 0.5), QPointF(0.95, 0.1), QPointF(0.1, 0.95),
                            QPointF(0.9, 0.9)}) {
      const int u = int(f.x() * (got.width() - 1)), v = int(f.y() * (got.height() - 1));
      const QColor want = GradientAt(source.x + (u + 0.5) * source.width / got.width(),
                                     source.y + (v + 0.5) * source.height / got.height());
      const QColor have = got.pixelColor(u, v);
      worst = qMax(worst, double(qMax(qAbs(have.red() - want.red()), qAbs(have.green() - want.green()))));
    }
    QVERIFY2(worst <= 10, qPrintable(QString::number(worst)));
  }

 private:
  std::unique_ptr<langtest::EnglishScope> english;
};

ZE4_TEST(TestCreatorEndToEnd)
#include "test_CreatorEndToEnd.moc"

// A puzzle of the player's own picture, from the creator's editing desk to
// its end: the picture opened on the desk as the program opens a picture
// file, a crop frame drawn and the puzzle made; then the new file loaded
// and every piece put in its place with the mouse through the board.

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>

#include "app/graphics/GameDrawing.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

using playkit::FirstStartWorld;

namespace {

// Stands in for the creator's question box: it answers at once, so the make never waits for a
// click.
int AnswerOk(AWindow*, const String&, int) { return FirstStartWorld::kAnswerOk; }

// Moves the stopped clock on by 500 in five steps, so that work posted in one round can come due
// in a later one. Deferred deletes are sent by hand because processEvents leaves them out; without
// that a closed window would still exist.
void Deliver(testclock::ClockScope& clock) {
  for (int round = 0; round < 5; ++round) {
    clock.Advance(100);
    DispatchPosted(Application::Get(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// The event is sent, not posted, so its handlers have run on return. As in Qt, `held` is the state
// after the event: a release of the left button passes NoButton.
void Mouse(QWidget* on, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, on->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(on, &event);
}

}  // namespace

// The two halves meet only in the file at `target`, so the title and the count of 12 checked after
// loading show what the make stored.
class TestCreatedPuzzlePlayed : public QObject {
  Q_OBJECT

 private slots:
  void init() { gametest::Shared()->skipStartLoad = 0; }
  void cleanup() { gametest::Shared()->skipStartLoad = 0; }

  void aCreatedPuzzleIsPlayedToTheEnd() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    gametest::GameTestApp* app = gametest::Shared();
    playkit::StartProgram(world, clock);
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto keptGallery = hooks.showGallery;
    QStringList galleryOn;
    hooks.showGallery = [&galleryOn](const String& path) { galleryOn << QString(path); };
    CreatorSeams::ask = AnswerOk;

    QTemporaryDir dir;
    const QString picturePath = dir.filePath("Garden Path.png");
    QImage drawn(640, 480, QImage::Format_RGB32);
    // Red and green run from 0 to 255 across and down, and blue is a fine pattern: x 300, y 100
    // gives 119, 53, 72.
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, (x ^ y) & 0xFF));
    QVERIFY(drawn.save(picturePath));
    auto image = std::make_unique<KwImage>(ImgGeometry());
    QVERIFY(image->Load(String(picturePath)).Check());
    // The test gives up the image here. The QPointer turns null when the desk is deleted, which is
    // how its closing is checked below.
    QPointer<WEdit> desk = new WEdit(image.release(), String(picturePath), false);
    Deliver(clock);
    QVERIFY(desk && desk->Dialog());
    WEditDlg* dialog = desk->Dialog();
    WEdPage* page = dialog->PuzzlePage();
    page->SetDisplayScale(1.0f);
    // One level of a dozen pieces.
    for (int i = 0; i < 5; ++i)
      page->SetChild(IdNum(WEditDlg::kFirstPieceField + i), Value(QVariant(QString(i == 0 ? "12" : ""))));
    const Rect shown = desk->PictureRect();
    // The frame leaves out 40 at each side and 30 at top and bottom: a picture shown at 640 by 480
    // would be cropped to 560 by 420.
    const QPoint from(shown.x + 40, shown.y + 30), to(shown.x + shown.width - 40, shown.y + shown.height - 30);
    Mouse(desk, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(desk, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(desk, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(desk, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Deliver(clock);
    QVERIFY(desk->HasCropFrame());
    page->SetChild(IdNum(WEditDlg::kTitle), Value(QVariant(QString("Garden Path"))));
    SendCommand(dialog, IdNum(WEditDlg::kMakePuzzle));
    // Read before the events are delivered, since the desk closes then and its dialog may go with
    // it.
    const QString target = QString(dialog->TargetPath());
    Deliver(clock);
    Deliver(clock);
    QVERIFY2(!desk, "the make closes the desk");
    hooks.showGallery = keptGallery;
    CreatorSeams::ask = nullptr;
    QVERIFY2(QFileInfo(target).isFile(), qPrintable(target));
    // Comparing the whole list also proves that the gallery was asked for exactly once.
    QCOMPARE(galleryOn, QStringList{target});

    PuzLevel level;
    level.shape = 10;
    QVERIFY(Puzzle::LoadPuz(&world.puzzle, String(target), &level).Check());
    Deliver(clock);
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(QString(world.puzzle.title), QString("Garden Path"));
    const int count = world.puzzle.CountPieces();
    QCOMPARE(count, 12);
    WPuz* board = app->MainBoard();
    QVERIFY(board);
    {
      playkit::Player player(*board, world.puzzle, clock);
      const QPoint origin = playkit::PictureOrigin(*board);
      // A failed check inside PlacePiece returns only from that call, so the loop itself has to
      // look for a failure.
      for (int i = 0; i < count && !QTest::currentTestFailed(); ++i) player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(world.puzzle.IsCompleted());
    app->EndDeskWindow();
  }
};

ZE4_TEST(TestCreatedPuzzlePlayed)
#include "test_CreatedPuzzlePlayed.moc"

// The creator's editing desk: the crop frame drawn with the mouse, the
// right-press menu, the keys it ignores, the piece grid and its count, the
// darkened picture outside the frame, and where closing the desk leads.

#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/TrackRect.h"
#include "app/graphics/GameDrawing.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardRecords.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"
#include "tests/windows/creator/desk/CreatorTestKit.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

using namespace creatortest;

namespace {

// A desk on a picture of one colour, as the desk application opens it.
struct Desk {
  explicit Desk(int width = 800, int height = 600, QColor colour = QColor(200, 200, 200)) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    path = dir.path() + "/picture.png";
    picture.save(path);
    auto image = std::make_unique<KwImage>(ImgGeometry());
    image->Load(String(path)).MarkSeen();
    desk = new WEdit(image.release(), String(path), false);
    Sweep();
  }
  ~Desk() {
    if (desk) delete desk.data();
    Sweep();
  }

  // A point at the fraction of the picture on the desk.
  QPoint At(float fx, float fy) const {
    const Rect picture = desk->PictureRect();
    return QPoint(picture.x + int(fx * float(picture.width)), picture.y + int(fy * float(picture.height)));
  }
  void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, desk->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(desk.data(), &event);
  }
  void Press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, at, button, button);
  }
  void MoveHeld(const QPoint& at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void Release(const QPoint& at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  void Drag(const QPoint& from, const QPoint& to) {
    Press(from);
    MoveHeld((from + to) / 2);
    MoveHeld(to);
    Release(to);
    Sweep();
  }
  void Click(const QPoint& at) {
    Press(at);
    Release(at);
    Sweep();
  }

  QTemporaryDir dir;
  QString path;
  QPointer<WEdit> desk;
};

// The entries of the menu the desk ran, noted by the runner.
QList<int>& MenuEntries() {
  static QList<int> entries;
  return entries;
}
QAction* NoteMenu(Menu& menu) {
  MenuEntries().clear();
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) MenuEntries() << action->data().toInt();
  return nullptr;
}

}  // namespace

class TestWEdit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { english = std::make_unique<langtest::EnglishScope>(); }
  void cleanupTestCase() { english.reset(); }

  // The desk stands in for the desk window while it lives, with the dialog
  // it made, and tells every creator window to close.
  void theDeskIsTheEditor() {
    Desk made;
    QVERIFY(made.desk);
    QCOMPARE(WEdit::Current(), made.desk.data());
    QCOMPARE(KwAppDesk::Get()->editor.data(), static_cast<Window*>(made.desk.data()));
    QVERIFY(made.desk->Dialog());
    QVERIFY(made.desk->IsEditing());
    QVERIFY(!made.desk->PictureRect().IsNull());
    QVERIFY(!made.desk->HasCropFrame());
    delete made.desk.data();
    Sweep();
    QVERIFY(!WEdit::Current());
    QVERIFY(!KwAppDesk::Get()->editor);
  }

  void cropFrame_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("framed");
    // The first drag draws a frame out from the press.
    QTest::newRow("a drag draws a frame") << "drag" << true;
    QTest::newRow("a click without dragging leaves none") << "click" << false;
    QTest::newRow("a second press inside makes no second frame") << "drag,inside" << true;
    QTest::newRow("a press outside ends the frame") << "drag,outside" << false;
    QTest::newRow("after a press outside a drag draws anew") << "drag,outside,drag" << true;
  }
  void cropFrame() {
    QFETCH(QString, gesture);
    QFETCH(bool, framed);
    Desk made;
    const KwTrackRect* first = nullptr;
    Rect before;
    for (const QString& step : gesture.split(QLatin1Char(','))) {
      if (step == QLatin1String("drag")) {
        made.Drag(made.At(0.1f, 0.1f), made.At(0.5f, 0.6f));
        if (!first) first = made.desk->CropTracker();
        QVERIFY(made.desk->HasCropFrame());
      } else if (step == QLatin1String("click")) {
        made.Click(made.At(0.3f, 0.3f));
      } else if (step == QLatin1String("inside")) {
        before = made.desk->CropFrame();
        made.Drag(made.At(0.3f, 0.3f), made.At(0.35f, 0.35f));
        QCOMPARE(made.desk->CropTracker(), first);
        QVERIFY(made.desk->CropFrame().TopLeft() != before.TopLeft());
        QCOMPARE(made.desk->CropFrame().GetSize(), before.GetSize());
      } else if (step == QLatin1String("outside")) {
        made.Click(made.At(0.8f, 0.9f));
      }
    }
    QCOMPARE(made.desk->HasCropFrame(), framed);
    // The frame's own line is not part of the cut.
    const Rect frame = made.desk->CropFrame();
    if (framed) QCOMPARE(made.desk->CutRect(), Rect(frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4));
  }

  // A right press offers the quarter turns last; keys change nothing.
  void theMenuAndTheKeys() {
    Desk made;
    Menu::SetRunner(&NoteMenu);
    MenuEntries().clear();
    made.Press(made.At(0.5f, 0.5f), Qt::RightButton);
    Menu::SetRunner(nullptr);
    QVERIFY(MenuEntries().size() >= 2);
    QCOMPARE(MenuEntries().mid(MenuEntries().size() - 2), (QList<int>{WEdit::CmdTurnRight, WEdit::CmdTurnLeft}));
    const Qt::WindowStates state = made.desk->windowState();
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Left), int(Qt::Key_F), int(Qt::Key_Delete)}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(made.desk.data(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(made.desk.data(), &release);
    }
    Sweep();
    QVERIFY(made.desk);
    QCOMPARE(made.desk->windowState(), state);
    QVERIFY(!made.desk->HasCropFrame());
  }

  void pieceGrid_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("48 on a 600 x 600 cut") << 600 << 600 << "48" << 7 << 7;
    QTest::newRow("100 pixels wide shows none") << 100 << 400 << "12" << 0 << 0;
    QTest::newRow("100 pixels high shows none") << 400 << 100 << "12" << 0 << 0;
    QTest::newRow("101 x 101 shows one") << 101 << 101 << "4" << 2 << 2;
    QTest::newRow("no count shows none") << 600 << 600 << "" << 0 << 0;
  }
  // The grid of the piece count on the cut: none on a cut of 100 pixels or
  // less either way.
  void pieceGrid() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, pieces);
    QFETCH(int, rows);
    QFETCH(int, cols);
    int r = -1, c = -1;
    QCOMPARE(WEdit::GridFor(Rect(10, 20, width, height), String(pieces), r, c), rows > 0);
    QCOMPARE(r, rows);
    QCOMPARE(c, cols);
  }

  // Moving the frame to a 600 x 600 cut shows the count 48 gives there.
  void theFrameUpdatesTheCount() {
    Desk made(1200, 900);
    WEditDlg* dialog = made.desk->Dialog();
    QVERIFY(dialog && dialog->PuzzlePage());
    dialog->PuzzlePage()->SetDisplayScale(1.0f);
    made.desk->SetDisplayScale(1.0f);
    dialog->SetTextOnPages(IdNum(WEdit::IdPiecesFirst), String("48"));
    made.Drag(QPoint(10, 10), QPoint(600, 600));
    // Made exact, then moved by the player: the move updates the count.
    made.desk->SetCropFrame(Rect(10, 10, 604, 604), made.desk->PictureRect());
    made.Drag(QPoint(300, 300), QPoint(305, 302));
    const Rect cut = made.desk->CutRect();
    QCOMPARE(QSize(cut.width, cut.height), QSize(600, 600));
    QCOMPARE(QString(dialog->GetChildText(IdNum(WEditDlg::kFirstCountLabel))), QString("(49)"));
  }

  // Outside the frame the picture shows darkened; inside it as it is.
  void outsideTheFrameIsDarkened() {
    Desk made(800, 600, QColor(200, 200, 200));
    made.Drag(made.At(0.2f, 0.2f), made.At(0.6f, 0.6f));
    QVERIFY(made.desk->HasCropFrame());
    const QImage shot = made.desk->grab().toImage();
    const QColor inside = shot.pixelColor(made.At(0.4f, 0.4f));
    const QColor outside = shot.pixelColor(made.At(0.85f, 0.85f));
    QVERIFY2(qAbs(inside.red() - 200) <= 8, qPrintable(inside.name()));
    // Half of (16, 32, 48) over 200.
    QVERIFY2(qAbs(outside.red() - 108) <= 12 && qAbs(outside.blue() - 124) <= 12, qPrintable(outside.name()));
  }

  void closing_data() {
    QTest::addColumn<bool>("fromCreator");
    QTest::newRow("a desk of the creator window brings it back") << true;
    QTest::newRow("a desk of an opened file opens the gallery on the puzzle") << false;
  }
  void closing() {
    QFETCH(bool, fromCreator);
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto kept = hooks.showGallery;
    QStringList shown;
    hooks.showGallery = [&shown](const String& path) { shown << QString(path); };
    bool creatorBack = false;
    // The desk window the closed desk shows again.
    new WKwDesk(nullptr, false);
    {
      Desk made;
      made.desk->SetFromCreator(fromCreator);
      made.desk->RecordNewPuzzle(String("/shelf/new.KwzlPuzzle"));
      made.desk->CloseDesk(IdNum(131));
      if (Application* app = Application::Get()) DispatchPosted(app, true);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!made.desk);
      // What the closed desk leads to runs once its deletion is over.
      WhileCreatorOpen([](WCreaPuz*) {}, &creatorBack);
      QCoreApplication::sendPostedEvents();
      Sweep();
    }
    desktest::Shared()->EndDeskWindow();
    Sweep();
    hooks.showGallery = kept;
    QCOMPARE(creatorBack, fromCreator);
    QCOMPARE(shown, fromCreator ? QStringList() : QStringList{"/shelf/new.KwzlPuzzle"});
  }

  // A picture file handed to the desk application opens an editing desk on
  // it, not marked as the creator window's.
  void anOpenedPictureOpensTheDesk() {
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto kept = hooks.openEditDesk;
    WCreaPuz::Install();
    QTemporaryDir dir;
    const QString path = WritePicture(dir.path() + "/opened.jpg", 640, 480);
    auto* open = new EvnSysOpenFile(String(path));
    PostEvn(open, KwAppDesk::Get());
    Sweep();
    hooks.openEditDesk = kept;
    WEdit* desk = WEdit::Current();
    QVERIFY(desk);
    QVERIFY(!desk->IsFromCreator());
    QCOMPARE(QString(desk->Dialog()->PicturePath()), path);
    delete desk;
    Sweep();
  }

 private:
  std::unique_ptr<langtest::EnglishScope> english;
};

ZE4_TEST(TestWEdit)
#include "test_WEdit.moc"

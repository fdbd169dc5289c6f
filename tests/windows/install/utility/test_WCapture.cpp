// The capture tool on a board with solid pieces: what the picture holds
// with and without shadow, background and a lifted piece, where pictures
// are saved, the grey preview without a selection, the settings that come
// back and the board sizes of the preset buttons.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QMessageBox>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "app/graphics/Bkg.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/install/WCapture.h"

namespace {

// The add-on entries' ids of the tool's keys, as a package would give them.
IdNum CaptureTestIds(const String& key) {
  static const QStringList keys = {"kzd", "kp1060", "kp1080", "kp1280", "ksh", "ksh1",
                                   "kss", "kbk",    "ki",     "kt",     "kof", "ktc"};
  const int at = keys.indexOf(QString(key));
  return IdNum(at < 0 ? 0 : 13772 + at);
}

struct CaptureWorld {
  CaptureWorld() {
    keptIds = WCapture::idOfKey;
    WCapture::idOfKey = &CaptureTestIds;
    Application* app = Application::Get();
    keptUser = std::move(app->UserSettingsSlot());
    app->UserSettingsSlot() = std::make_unique<Settings>(String(dir.filePath("user.ini")), true);
    KwAppDesk::Get()->CaptureName = String();
    // Pictures go to the test's own folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QFile dirs(config + "/user-dirs.dirs");
    if (dirs.open(QIODevice::ReadOnly)) keptDirs = dirs.readAll();
    dirs.close();
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
      dirs.write(keptDirs + "XDG_PICTURES_DIR=\"" + QFile::encodeName(dir.filePath("pictures")) + "\"\n");
  }
  ~CaptureWorld() {
    delete window.data();
    if (scene.main->trackRect) {
      delete scene.main->trackRect;
      scene.main->trackRect = nullptr;
    }
    utiltest::Sweep();
    WCapture::idOfKey = keptIds;
    Application::Get()->UserSettingsSlot() = std::move(keptUser);
    KwAppDesk::Get()->CaptureName = String();
    KwAppDesk::Hooks().deskWindow = nullptr;
    Bkg::puzzleBkg = nullptr;
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate)) dirs.write(keptDirs);
  }

  // The pieces selected, and a selection rectangle on the main board.
  void Select(const QVector<int>& pieces) {
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i)
      scene.puzzle.GetPiece(i)->SetFlag(Piece::kSelected, pieces.contains(i));
    if (!scene.main->trackRect) scene.main->trackRect = new TrackRect(scene.main.get(), TrackParms(), Point(0, 0));
  }
  WCapture* Open() {
    window = new WCapture();
    return window;
  }
  // Sets the tool's options and captures from the main board.
  Image* CaptureWith(bool shadow, int size, bool background, bool lift) {
    WCapture* tool = window ? window.data() : Open();
    tool->SetChild(CaptureTestIds(String("ksh")), Value(QVariant(shadow ? 1 : 0)));
    tool->SetChild(CaptureTestIds(String("kss")), Value(QVariant(size)));
    tool->SetChild(CaptureTestIds(String("kbk")), Value(QVariant(background ? 1 : 0)));
    tool->SetChild(CaptureTestIds(String("ksh1")), Value(QVariant(lift ? 1 : 0)));
    tool->Capture(scene.main.get());
    return tool->CaptureImage();
  }

  spritetest::Scene scene;
  QTemporaryDir dir;
  QPointer<WCapture> window;
  WCapture::KeyLookup keptIds = nullptr;
  std::unique_ptr<Settings> keptUser;
  QByteArray keptDirs;
};

int Alpha(const Image& picture, int x, int y) { return spritetest::AlphaAt(picture, x, y); }

bool SameColour(const Image& picture, int x, int y, const Color& colour) {
  const Color at = picture.GetPixel(x, y);
  return qAbs(at.red() - colour.red()) < 12 && qAbs(at.green() - colour.green()) < 12 && qAbs(at.blue() - colour.blue()) < 12;
}

}  // namespace

class TestWCapture : public QObject {
  Q_OBJECT

 private slots:
  // Without shadow the picture is the pieces' bounding box, trimmed to
  // their opaque pixels, with the gap between them clear.
  void withoutShadowTheBoundingBox() {
    CaptureWorld world;
    world.scene.Place(0, Point(100, 100));
    world.scene.Place(1, Point(200, 150));
    world.Select({0, 1});
    Image* picture = world.CaptureWith(false, 10, false, false);
    QVERIFY(picture);
    QCOMPARE(picture->Width(), 140);
    QCOMPARE(picture->Height(), 80);
    QCOMPARE(Alpha(*picture, 0, 0), 255);
    QCOMPARE(Alpha(*picture, 139, 79), 255);
    QCOMPARE(Alpha(*picture, 70, 40), 0);
    QVERIFY2(SameColour(*picture, 5, 5, spritetest::PieceColour(0)), qPrintable(QColor(picture->GetPixel(5, 5)).name()));
    QCOMPARE(KwAppDesk::SpriteShadowOverride(), 0);
  }

  // The slider's value is the shadow's size: a larger one gives a larger
  // picture; the override is gone once the capture is made.
  void theSliderSizesTheShadow() {
    CaptureWorld world;
    world.scene.Place(0, Point(100, 100));
    world.scene.Place(1, Point(140, 100));
    world.Select({0, 1});
    QVector<int> widths;
    for (const int size : {4, 20, 44}) {
      Image* picture = world.CaptureWith(true, size, false, false);
      QVERIFY(picture);
      widths << picture->Width();
      QCOMPARE(KwAppDesk::SpriteShadowOverride(), 0);
    }
    QVERIFY2(80 < widths[0] && widths[0] < widths[1] && widths[1] < widths[2],
             qPrintable(QStringLiteral("%1 %2 %3").arg(widths[0]).arg(widths[1]).arg(widths[2])));
  }

  // With one piece selected nothing is lifted: the picture is the plain one.
  void oneSelectedPieceIsNotLifted() {
    CaptureWorld world;
    world.scene.Place(0, Point(100, 100));
    world.Select({0});
    Image* plain = world.CaptureWith(true, 12, false, false);
    QVERIFY(plain);
    const Size size(plain->Width(), plain->Height());
    Image* lifted = world.CaptureWith(true, 12, false, true);
    QVERIFY(lifted);
    QCOMPARE(lifted->Width(), size.x);
    QCOMPARE(lifted->Height(), size.y);
  }

  // The lifted piece stands at its offset from the first sprite's origin,
  // the rest where they lay: the union of both, trimmed.
  void theLiftedPieceKeepsItsOffset() {
    CaptureWorld world;
    world.scene.Place(0, Point(100, 100));
    world.scene.Place(1, Point(300, 200));
    world.Select({0, 1});
    Image* picture = world.CaptureWith(false, 10, false, true);
    QVERIFY(picture);
    // The rest (piece 1) at o1 = (200, 100); the lifted piece 0 at (0, 0).
    QCOMPARE(picture->Width(), 240);
    QCOMPARE(picture->Height(), 130);
    QVERIFY(SameColour(*picture, 1, 1, spritetest::PieceColour(0)));
    QVERIFY(SameColour(*picture, 220, 115, spritetest::PieceColour(1)));
    QCOMPARE(Alpha(*picture, 239, 129), 255);
    QCOMPARE(Alpha(*picture, 150, 20), 0);
  }

  // With the background the picture is opaque and keeps the sprite's size,
  // also where the lifted piece's union leaves the rest uncovered.
  void theBackgroundMakesItOpaque() {
    CaptureWorld world;
    Bkg background(WinId(WinId::kMainBoard), Bkg::KeyPuzzle);
    background.Reset(true);
    Bkg::puzzleBkg = &background;
    world.scene.Place(0, Point(100, 100));
    world.scene.Place(1, Point(300, 200));
    world.Select({0, 1});
    Image* plain = world.CaptureWith(false, 10, true, false);
    QVERIFY(plain);
    QCOMPARE(plain->Width(), 240);
    QCOMPARE(plain->Height(), 130);
    QCOMPARE(Alpha(*plain, 150, 20), 255);
    Image* lifted = world.CaptureWith(false, 10, true, true);
    QVERIFY(lifted);
    for (const QPoint& at : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 129), QPoint(150, 20), QPoint(239, 129)})
      QVERIFY2(Alpha(*lifted, at.x(), at.y()) == 255,
               qPrintable(QStringLiteral("%1,%2 of %3x%4: %5").arg(at.x()).arg(at.y()).arg(lifted->Width()).arg(lifted->Height()).arg(Alpha(*lifted, at.x(), at.y()))));
  }

  // Without a dropped file the pictures are numbered on past those there;
  // with one they take its name in its folder, and never replace it.
  void whereCapturesAreSaved() {
    CaptureWorld world;
    world.scene.Place(0, Point(100, 100));
    world.Select({0});
    WCapture* tool = world.Open();
    Image* picture = world.CaptureWith(false, 10, false, false);
    QVERIFY(picture);
    const QString captures = world.dir.filePath("pictures/Captures");
    QDir().mkpath(captures);
    for (const char* name : {"Capture1.png", "Capture2.png"}) {
      QFile file(captures + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(tool->SaveImage(picture, "png", 60));
    QVERIFY(QFileInfo(captures + "/Capture3.png").size() > 0);

    const QString photo = world.dir.filePath("shots/photo.jpg");
    QDir().mkpath(world.dir.filePath("shots"));
    {
      QFile file(photo);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("the player's own picture");
    }
    KwAppDesk::Get()->CaptureName = String(photo);
    QVERIFY(tool->SaveImage(picture, "png", 60));
    QVERIFY(QFileInfo(world.dir.filePath("shots/photo.png")).size() > 0);
    QVERIFY(tool->SaveImage(picture, "jpg", 60));
    QFile kept(photo);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the player's own picture"));
    QVERIFY(QFileInfo(world.dir.filePath("shots/photo1.jpg")).size() > 0);
  }

  // With nothing captured, saving or copying tells the player there is no
  // picture, and nothing is written.
  void withoutAPictureNothingIsSaved_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("save") << "ki";
    QTest::newRow("copy") << "ktc";
  }
  void withoutAPictureNothingIsSaved() {
    QFETCH(QString, key);
    CaptureWorld world;
    WCapture* tool = world.Open();
    // The box waits for the player: it is read and closed once it shows.
    QString told;
    QTimer::singleShot(0, [&told] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
          told = box->text();
          box->reject();
        }
    });
    SendCommand(tool, CaptureTestIds(String(key)));
    utiltest::Sweep();
    QCOMPARE(told, QStringLiteral("NoImage"));
    QVERIFY(!QDir(world.dir.filePath("pictures/Captures")).exists());
  }

  // Without a selection the preview is grey and there is no picture.
  void noSelectionLeavesTheGreyPreview() {
    CaptureWorld world;
    WCapture* tool = world.Open();
    QVERIFY(!tool->CaptureImage());
    QWidget* preview = nullptr;
    for (QWidget* child : tool->findChildren<QWidget*>())
      if (auto* widget = dynamic_cast<AWidget*>(child); widget && widget->GetId() == CaptureTestIds(String("kzd"))) preview = child;
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(tool->PreviewSize().x, tool->PreviewSize().y));
    const QImage shown = preview->grab().toImage();
    QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(128, 128, 128));
  }

  // The shadow options and size come back at the next opening; the
  // background option starts off every time.
  void theSettingsComeBack() {
    CaptureWorld world;
    WCapture* tool = world.Open();
    tool->SetChild(CaptureTestIds(String("ksh")), Value(QVariant(1)));
    tool->SetChild(CaptureTestIds(String("ksh1")), Value(QVariant(1)));
    tool->SetChild(CaptureTestIds(String("kss")), Value(QVariant(17)));
    tool->SetChild(CaptureTestIds(String("kbk")), Value(QVariant(1)));
    SendCommand(tool, IdNum(WCapture::kCloseText));
    utiltest::Sweep();
    QVERIFY(!world.window);
    WCapture* again = world.Open();
    QCOMPARE(again->GetChildDouble(CaptureTestIds(String("ksh"))), 1.0);
    QCOMPARE(again->GetChildDouble(CaptureTestIds(String("ksh1"))), 1.0);
    QCOMPARE(again->GetChildDouble(CaptureTestIds(String("kss"))), 17.0);
    QCOMPARE(again->GetChildDouble(CaptureTestIds(String("kbk"))), 0.0);
  }

  // A preset button gives the desk the size at which the board has the
  // preset's size, at the screen's origin.
  void aPresetSizesTheDesk_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QSize>("board");
    QTest::newRow("1024 x 600") << "kp1060" << QSize(1024, 600);
    QTest::newRow("1024 x 800") << "kp1080" << QSize(1024, 800);
    QTest::newRow("1280 x 800") << "kp1280" << QSize(1280, 800);
  }
  void aPresetSizesTheDesk() {
    QFETCH(QString, key);
    QFETCH(QSize, board);
    CaptureWorld world;
    Window desk(nullptr, WPrms());
    desk.setGeometry(QRect(50, 40, 1000, 700));
    desk.show();
    KwAppDesk::Hooks().deskWindow = [&desk] { return &desk; };
    const QRect frame = desk.frameGeometry();
    const QSize extra = frame.size() - world.scene.main->size();
    WCapture* tool = world.Open();
    SendCommand(tool, CaptureTestIds(String(key)));
    QCOMPARE(desk.frameGeometry(), QRect(QPoint(0, 0), board + extra));
  }
};

ZE4_TEST(TestWCapture)
#include "test_WCapture.moc"

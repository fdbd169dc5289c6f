// The creator's dialog over a desk of the test's own: the measures of the
// cut and the scale, the pages' start values, the checks before a make, and
// a make that puts a readable puzzle file on the active shelf.

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "Ze4/sys/ErrorReporter.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "gallery/catalogue/KwFSParms.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"

using apptest::SettingsWorld;

namespace {

QList<int> reported;
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

QStringList asked;
int answer = 130;
int Ask(AWindow*, const String& text, int kind) {
  asked << QString("%1 %2").arg(kind).arg(QString(text));
  return answer;
}

// A desk that shows the picture at the dialog's scale and keeps a frame.
class FakeDesk : public EditDesk {
 public:
  FakeDesk() : background(WinId(100), Bkg::KeyEditor) {}
  AWindow* DeskWindow() override { return nullptr; }
  bool HasCropFrame() const override { return framed; }
  Rect CropFrame() const override { return frame; }
  void SetCropFrame(const Rect& r, const Rect&) override { frame = r; }
  Rect PictureRect() const override { return Rect(0, 0, int(size.x * scale), int(size.y * scale)); }
  bool IsMystery() const override { return mystery; }
  void SetDisplayScale(float s) override { scale = s; }
  void RepaintDesk() override {}
  void ShowBoard() override {}
  void HideBoard() override {}
  Bkg& DeskBackground() override { return background; }
  void ClearFromCreator() override {}
  void RecordNewPuzzle(const String& path) override { recorded = path; }
  void CloseDesk(IdNum) override { closed = true; }
  void DialogGone() override {}

  Bkg background;
  bool framed = false;
  Rect frame;
  Size size;
  float scale = 1.0f;
  bool mystery = false;
  bool closed = false;
  String recorded;
};

std::unique_ptr<Image> Picture(int width, int height) {
  QImage drawn(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) drawn.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, (x + y) % 256));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  drawn.save(&buffer, "PNG");
  auto image = std::make_unique<Image>();
  image->LoadFromBuffer(ByteArray(png)).MarkSeen();
  return image;
}

// One dialog on a fake desk, with the settings, the reports and the
// answers of one test.
class DialogWorld {
 public:
  explicit DialogWorld(const Size& size, const QByteArray& ini = QByteArray(), bool mystery = false)
      : world(0, ini), prior(SetErrorReporter(&NoteReport)) {
    reported.clear();
    asked.clear();
    answer = 130;
    CreatorSeams::ask = Ask;
    world.App().Global().dirData.SetValue(Value(String(root.path())));
    desk.size = size;
    desk.mystery = mystery;
    dialog = new WEditDlg(&desk, Picture(size.x, size.y), String(root.filePath("Harbour Lights.png")));
  }
  ~DialogWorld() {
    delete dialog;
    CreatorSeams::ask = nullptr;
    world.App().Global().dirData.SetValue(Value(String()));
    SetErrorReporter(prior);
  }
  WEdPage* Page(bool gift) { return gift ? dialog->GiftPage() : dialog->PuzzlePage(); }
  void ShowPage(bool gift) {
    if (auto* tabs = dialog->findChild<QTabWidget*>()) tabs->setCurrentWidget(Page(gift));
  }
  void SetText(bool gift, int id, const QString& text) {
    Page(gift)->SetChild(IdNum(id), Value(QVariant(text)));
  }

  SettingsWorld world;
  QTemporaryDir root;
  ReportErrorFn prior;
  FakeDesk desk;
  WEditDlg* dialog = nullptr;
};

}  // namespace

class TestWEditDlg : public QObject {
  Q_OBJECT

 private slots:
  void scaleRange_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("start");
    // Screen 1600 x 1000.
    QTest::newRow("small picture") << QSize(100, 100) << false << false << 1.0 << 80.0 << 1.0;
    QTest::newRow("large puzzle") << QSize(4000, 2500) << false << false << 0.0439 << 0.8 << 0.2040;
    QTest::newRow("large gift") << QSize(4000, 2500) << true << false << 0.0439 << 0.8 << 0.25;
    QTest::newRow("gift kept at puzzle scale") << QSize(4000, 2500) << true << true << 0.0439 << 0.8 << 0.2040;
    QTest::newRow("start never above 1") << QSize(800, 500) << true << false << 0.2191 << 4.0 << 1.0;
  }
  void scaleRange() {
    QFETCH(QSize, source);
    QFETCH(bool, gift);
    QFETCH(bool, keep);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, start);
    const creator::ScaleLimits limits =
        creator::ScaleRangeFor(Size(source.width(), source.height()), Size(1600, 1000), gift, keep);
    QVERIFY2(qAbs(limits.minimum - minimum) < 0.001, qPrintable(QString::number(limits.minimum)));
    QVERIFY2(qAbs(limits.maximum - maximum) < 0.001, qPrintable(QString::number(limits.maximum)));
    QVERIFY2(qAbs(limits.start - start) < 0.001, qPrintable(QString::number(limits.start)));
  }

  void sourceAndCut_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("cut");
    // A 3000 x 2000 picture, screen 1600 x 1000.
    QTest::newRow("no frame, limited to the screen")
        << QRect() << 1.0 << false << QRect(0, 0, 1600, 1000) << QRect(0, 0, 1600, 1000);
    QTest::newRow("no frame, whole picture") << QRect() << 1.0 << true << QRect(0, 0, 3000, 2000)
                                             << QRect(0, 0, 1600, 1000);
    QTest::newRow("no frame at half scale") << QRect() << 0.5 << false << QRect(0, 0, 3000, 2000)
                                            << QRect(0, 0, 1500, 1000);
    QTest::newRow("frame at scale 1") << QRect(100, 50, 404, 304) << 1.0 << false << QRect(102, 52, 400, 300)
                                      << QRect(102, 52, 400, 300);
    QTest::newRow("frame at half scale") << QRect(100, 50, 404, 304) << 0.5 << false << QRect(202, 102, 804, 604)
                                         << QRect(102, 52, 400, 300);
  }
  void sourceAndCut() {
    QFETCH(QRect, frame);
    QFETCH(double, scale);
    QFETCH(bool, whole);
    QFETCH(QRect, source);
    QFETCH(QRect, cut);
    const Size picture(3000, 2000);
    const Rect given(frame);
    const Rect* framePtr = frame.isNull() ? nullptr : &given;
    const Rect gotSource = creator::SourceRectFor(picture, float(scale), framePtr, Size(1600, 1000), whole);
    QCOMPARE(QRect(gotSource.x, gotSource.y, gotSource.width, gotSource.height), source);
    const Rect onDesk(0, 0, int(picture.x * scale), int(picture.y * scale));
    const Rect gotCut = creator::CutRectFor(onDesk, framePtr, Size(1600, 1000));
    QCOMPARE(QRect(gotCut.x, gotCut.y, gotCut.width, gotCut.height), cut);
  }

  // The puzzle's picture keeps at least the size it has on the desk.
  void puzzleImageSize_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("cutWidth");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QSize>("image");
    QTest::newRow("shown as it is") << QSize(800, 600) << 800 << false << QSize(800, 600);
    QTest::newRow("shown at 0.6") << QSize(1000, 800) << 600 << false << QSize(1000, 800);
    QTest::newRow("shown at 0.4: halved") << QSize(1000, 800) << 400 << false << QSize(500, 400);
    QTest::newRow("shown at 0.2: quartered") << QSize(2000, 1000) << 400 << false << QSize(500, 250);
    QTest::newRow("a preview takes the desk size") << QSize(1000, 800) << 400 << true << QSize(400, 320);
  }
  void puzzleImageSize() {
    QFETCH(QSize, source);
    QFETCH(int, cutWidth);
    QFETCH(bool, preview);
    QFETCH(QSize, image);
    const Rect got = creator::PuzzleImageRectFor(Rect(0, 0, source.width(), source.height()),
                                                 Rect(0, 0, cutWidth, cutWidth), preview);
    QCOMPARE(QSize(got.width, got.height), image);
  }

  // The puzzle page starts with the counts the grid really gives for the
  // stored wishes; the gift page reads its count as a number.
  void startValues_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<bool>("termsRow");
    QTest::newRow("defaults") << QByteArray() << QStringList{"48", "99", "176", "300", "500"} << "50" << true;
    QTest::newRow("three wishes, a bad gift count, terms agreed")
        << QByteArray("[Options]\npiecesPerLevelCreating=\"20,30,40\"\npiecesPerGiftCreating=abc\ngiftEulaAgree=1\n")
        << QStringList{"20", "30", "40", "", ""} << "0" << false;
  }
  void startValues() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, fields);
    QFETCH(QString, gift);
    QFETCH(bool, termsRow);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 400), ini);
    QStringList got;
    for (int i = 0; i < 5; ++i) got << QString(w.Page(false)->GetChildText(IdNum(WEditDlg::kFirstPieceField + i)));
    QCOMPARE(got.size(), fields.size());
    for (int i = 0; i < fields.size(); ++i)
      if (!fields[i].isEmpty()) QCOMPARE(got[i], QString::number(w.dialog->PiecesFor(String(fields[i]))));
      else QCOMPARE(got[i], QString());
    QCOMPARE(QString(w.Page(true)->GetChildText(IdNum(WEditDlg::kGiftPieceField))), gift);
    QCOMPARE(w.Page(true)->HasChild(IdNum(WEditDlg::kGiftTerms)), termsRow);
    QCOMPARE(QString(w.Page(false)->GetChildText(IdNum(WEditDlg::kTitle))), QString("Harbour Lights"));
  }

  void aMysteryIsTickedAndFixed() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 400), QByteArray(), true);
    for (bool gift : {false, true}) {
      auto* box = qobject_cast<QCheckBox*>(AWidget::ToQWidget(w.Page(gift)->FindChild(IdNum(WEditDlg::kMystery))));
      QVERIFY(box);
      QVERIFY(box->isChecked());
      QVERIFY(!box->isEnabled());
    }
  }

  // What stops a make, in the order the player meets it.
  void validate_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("asks");
    QTest::newRow("empty title") << false << "" << "" << 0 << QSize(600, 600) << 353 << 1;
    QTest::newRow("title of blanks") << false << "   " << "" << 0 << QSize(600, 600) << 353 << 1;
    QTest::newRow("a fine puzzle") << false << "Lake" << "" << 0 << QSize(600, 600) << 0 << 0;
    QTest::newRow("cut 149 wide") << false << "Lake" << "" << 153 << QSize(600, 600) << 13600 << 0;
    QTest::newRow("cut 150 wide") << false << "Lake" << "" << 154 << QSize(600, 600) << 0 << 0;
    QTest::newRow("gift of 101 pieces") << true << "Lake" << "101" << 0 << QSize(600, 600) << 13646 << 0;
    QTest::newRow("gift of 100 pieces") << true << "Lake" << "100" << 0 << QSize(600, 600) << 0 << 0;
    QTest::newRow("gift picture too large") << true << "Lake" << "50" << 0 << QSize(1500, 900) << 13647 << 0;
  }
  void validate() {
    QFETCH(bool, gift);
    QFETCH(QString, title);
    QFETCH(QString, pieces);
    QFETCH(int, frameWidth);
    QFETCH(QSize, picture);
    QFETCH(int, code);
    QFETCH(int, asks);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(picture.width(), picture.height()), QByteArray("[Options]\ngiftEulaAgree=1\n"));
    w.ShowPage(gift);
    WEdPage* page = w.Page(gift);
    if (gift) {
      // A gift shown at scale 1, whatever its start scale.
      page->SetDisplayScale(1.0f);
      w.SetText(true, WEditDlg::kGiftPieceField, pieces);
    }
    if (frameWidth > 0) {
      w.desk.framed = true;
      w.desk.frame = Rect(10, 10, frameWidth, 300);
    }
    w.SetText(gift, WEditDlg::kTitle, title);
    Error status = w.dialog->Validate(false);
    if (code == 0)
      QVERIFY2(status.IsOk(), qPrintable(status.Text()));
    else
      QVERIFY2(status.IsCode(IdNum(code)), qPrintable(status.Text()));
    QCOMPARE(asked.size(), asks);
    status.MarkSeen();
    if (code == 13600 || code == 13646 || code == 13647) QVERIFY(reported.contains(code));
  }

  // The gift's piece limit goes into its message.
  void theGiftLimitIsNamed() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 600), QByteArray("[Options]\ngiftEulaAgree=1\n"));
    w.ShowPage(true);
    w.Page(true)->SetDisplayScale(1.0f);
    w.SetText(true, WEditDlg::kGiftPieceField, "101");
    Error status = w.dialog->Validate(true);
    QVERIFY(status.IsCode(IdNum(WEditDlg::ErrGiftPieces)));
    QCOMPARE(QString(status.Detail()), QString("100"));
    status.MarkSeen();
  }

  // A made puzzle lies on the active shelf, is created by the creator and
  // carries the sizes of the filled fields only.
  void aPuzzleIsMadeOnTheActiveShelf() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(640, 480));
    w.SetText(false, WEditDlg::kTitle, "  Harbour  ");
    w.SetText(false, WEditDlg::kFirstPieceField, "48");
    w.SetText(false, WEditDlg::kFirstPieceField + 1, "");
    w.SetText(false, WEditDlg::kFirstPieceField + 2, "100");
    w.SetText(false, WEditDlg::kFirstPieceField + 3, "");
    w.SetText(false, WEditDlg::kFirstPieceField + 4, "");
    QVERIFY(w.dialog->Validate(false).Check());
    const QString target = w.dialog->TargetPath();
    QCOMPARE(QFileInfo(target).fileName(), QString("Harbour.KwzlPuzzle"));
    Error made = w.dialog->MakePuzzle(KwFSParms());
    QVERIFY(made.Check());
    QVERIFY(QFileInfo(target).isFile());
    PuzHeader back{String(target)};
    QVERIFY(back.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(back.title), QString("Harbour"));
    QCOMPARE(int(back.kind & 0xFF) & 0x10, 0x10);
    QCOMPARE(int(back.levelCount), 2);
    QCOMPARE(back.rows[0] * back.cols[0], w.dialog->PiecesFor(String("48")));
    QCOMPARE(QString(back.GetGuid()), QString(creator::CreatorMark()));
    QCOMPARE(QString(w.world.App().User().piecesPerLevelCreating.GetString()), QString("48,,100,,"));
  }
};

ZE4_TEST(TestWEditDlg)
#include "test_WEditDlg.moc"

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
#include <cmath>
#include <functional>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "image/QtImgEngine.h"
#include "Ze4/win/controls/ComboBox.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "app/AppSeams.h"
#include "board/desk/DeskLayerHooks.h"
#include "image/Image.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "gallery/folders/GiftPuzzles.h"
#include "puzzle/model/Puzzle.h"
#include "windows/GiftMessage.h"
#include "tests/windows/install/utility/UtilityTestKit.h"

using apptest::SettingsWorld;

namespace {

// The hooks below are plain functions without an object, so what they record lives at file scope.
// DialogWorld clears it when a test builds its world; the lists therefore hold what happened since
// then, and a test changes the answers after that point.
QList<int> reported;
// Takes the place of the error reporter while a DialogWorld lives. It keeps the numeric code and
// sets the Reported flag on the caller's own record, as the record arrives by reference.
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

// One line for each question, the kind first and a space after it, such as "290 Replace it?". The
// kind in front lets tests pick questions by prefix.
QStringList asked;
// The button id that Ask returns. A test that wants another reply sets it after building its
// DialogWorld, whose constructor puts 130 back.
int answer = 130;
int Ask(AWindow*, const String& text, int kind) {
  asked << QString("%1 %2").arg(kind).arg(QString(text));
  return answer;
}

// What a gift's making asked of the system: the save dialog's proposal,
// the mails opened and the folders shown.
struct GiftRecord {
  // Stays empty when the save dialog was not asked, which is how aGiftIsSent tells that a mailed
  // gift skips it.
  QString proposed;
  // The path the player is taken to have chosen. It is separate from the file-level answer, which
  // holds a button id.
  QString answer;
  QString filter;
  // A mail adds its subject, body and attachment as three entries, so one mail makes a list of
  // three.
  QStringList mailed;
  // False plays a mail program that does not start; OpenMail still records the attempt.
  bool mailOpens = true;
  QStringList shownFolders;
};
GiftRecord gifts;
// Notes what the dialog proposed, then returns the path the test has put in gifts.answer. That
// path must be set before MakePuzzle is called for a saved gift.
String SaveFileName(AWindow*, const String&, const String& proposed, const String& filter) {
  gifts.proposed = proposed;
  gifts.filter = filter;
  return String(gifts.answer);
}
bool OpenMail(const String& subject, const String& body, const String& attachment) {
  gifts.mailed << QString(subject) << QString(body) << QString(attachment);
  return gifts.mailOpens;
}
void ShowInFolder(const String& path) { gifts.shownFolders << QString(path); }

// A desk that shows the picture at the dialog's scale and keeps a frame.
class FakeDesk : public EditDesk {
 public:
  FakeDesk() : background(WinId(100), Bkg::KeyEditor) {}
  AWindow* DeskWindow() override { return nullptr; }
  bool HasCropFrame() const override { return framed; }
  Rect CropFrame() const override { return frame; }
  // Keeps the frame the dialog moves or scales and leaves framed alone, so a test that wants a
  // frame sets both framed and frame itself.
  void SetCropFrame(const Rect& r, const Rect&) override { frame = r; }
  // Like the real desk, no rectangle before it knows its dialog.
  Rect PictureRect() const override { return ready ? Rect(0, 0, int(size.x * scale), int(size.y * scale)) : Rect(); }
  bool IsMystery() const override { return mystery; }
  void SetDisplayScale(float s) override { scale = s; }
  void RepaintDesk() override {}
  void ShowBoard() override {}
  void HideBoard() override {}
  Bkg& DeskBackground() override { return background; }
  void ClearFromCreator() override {}
  void RecordNewPuzzle(const String& path) override { recorded = path; }
  // Notes the wish to close and nothing more. The dialog stays alive, and DialogWorld remains the
  // one that deletes it.
  void CloseDesk(IdNum) override { closed = true; }
  void DialogGone() override {}

  Bkg background;
  bool framed = false;
  // The outer frame in desk pixels. The cut lies 2 pixels inside it on each side: a frame 604 wide
  // gives a cut 600 wide.
  Rect frame;
  // The picture's size at scale 1. PictureRect multiplies it by scale and drops the fraction.
  Size size;
  float scale = 1.0f;
  bool mystery = false;
  // Turned on by DialogWorld once the dialog's constructor has returned; until then PictureRect
  // gives an empty rectangle.
  bool ready = false;
  bool closed = false;
  String recorded;
};

// Draws a picture whose colour depends on the place, so that turns and copies can be told apart:
// pixel (7, 3) is (21, 15, 10) and pixel (22, 16) is (66, 80, 38). It goes through PNG, which
// loses nothing, and so enters Image by its loader as a file's bytes would.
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
  using Setup = std::function<void(UserOptions&)>;
  // The order matters. The setup changes the options before the dialog exists, because the pages
  // read their start values while they are built. The desk's size and mystery mark are set before
  // that too, and ready comes last. A KwApp must already exist, as the active shelf is read from
  // it.
  explicit DialogWorld(const Size& size, const Setup& setup = Setup(), bool mystery = false)
      : prior(SetErrorReporter(&NoteReport)) {
    if (setup) setup(world.App().User());
    // Remembered for the destructor, since a test may switch the shelf, as theGiftShelfIsRefused
    // does.
    activeShelf = KwApp::Get()->GetActiveShelfSpec();
    reported.clear();
    asked.clear();
    answer = 130;
    CreatorSeams::ask = Ask;
    gifts = GiftRecord();
    CreatorSeams::saveFileName = SaveFileName;
    CreatorSeams::openMail = OpenMail;
    CreatorSeams::showInFolder = ShowInFolder;
    // Puts the program's data folder into the test's temporary folder, so that shelves and made
    // files land there.
    world.App().Global().dirData.SetValue(Value(String(root.path())));
    desk.size = size;
    desk.mystery = mystery;
    // The dialog takes over the picture. The file's base name becomes the title the puzzle page
    // starts with, which startValues checks as "Harbour Lights".
    dialog = new WEditDlg(&desk, Picture(size.x, size.y), String(root.filePath("Harbour Lights.png")));
    desk.ready = true;
  }
  // Undoes the constructor's changes to the program's shared state. It also runs when a failed
  // check leaves the test early, so the next test finds the hooks reset.
  ~DialogWorld() {
    // The dialog goes first, while the desk it points to, the settings and the hooks are all still
    // there; the members are destroyed after this body.
    delete dialog;
    KwApp::Get()->SetActiveShelfSpec(activeShelf, Shelf::KindFolder);
    CreatorSeams::ask = nullptr;
    CreatorSeams::saveFileName = nullptr;
    CreatorSeams::openMail = nullptr;
    CreatorSeams::showInFolder = nullptr;
    world.App().Global().dirData.SetValue(Value(String()));
    SetErrorReporter(prior);
  }
  WEdPage* Page(bool gift) { return gift ? dialog->GiftPage() : dialog->PuzzlePage(); }
  // Brings the page to the front through the dialog's tab widget. If the dialog has no tab widget,
  // nothing changes.
  void ShowPage(bool gift) {
    if (auto* tabs = dialog->findChild<QTabWidget*>()) tabs->setCurrentWidget(Page(gift));
  }
  // Sets a field without further options. Tests that check the dialog's reaction to a change, such
  // as countLabels and theGreyCopy, call SetChild themselves with ValueSetOpts(true).
  void SetText(bool gift, int id, const QString& text) {
    Page(gift)->SetChild(IdNum(id), Value(QVariant(text)));
  }

  // The gift page set up for a gift of the title: 20 pieces, the second
  // shape, no rotation, black and white, both messages.
  void SetUpGift(const QString& giftTitle) {
    ShowPage(true);
    Page(true)->SetDisplayScale(1.0f);
    SetText(true, WEditDlg::kTitle, giftTitle);
    SetText(true, WEditDlg::kGiftPieceField, "20");
    // The combo starts on its first entry, so choosing the second shows that the choice reaches
    // the file. With a single shape the first is kept.
    if (ComboBox* shapes = Page(true)->ShapeCombo()) shapes->setCurrentIndex(shapes->count() > 1 ? 1 : 0);
    Page(true)->SetChild(IdNum(WEditDlg::kNoRotation), Value(QVariant(1.0)));
    Page(true)->SetChild(IdNum(WEditDlg::kBlackWhite), Value(QVariant(1.0)));
    // ReceiveGift expects exactly these two texts; a change here needs the same change there.
    dialog->OpeningMessage() = String("Happy birthday!");
    dialog->ClosingMessage() = String("Well done.");
  }
  // Gives the shape's type, which the combo keeps as item data, and not its place in the list. The
  // type is what the received puzzle's level is compared with. Without a combo the result is 0.
  int ChosenShape() {
    ComboBox* shapes = Page(true)->ShapeCombo();
    return shapes ? shapes->itemData(shapes->currentIndex()).toInt() : 0;
  }
  // kCreator1 asks MakePuzzle for a gift and kCreator2 for a mailed one. Parameters with neither
  // set, KwFSParms(), make a puzzle.
  KwFSParms GiftParms(bool mailed) {
    KwFSParms parms;
    parms.Set(KwFSParms::kCreator1, true);
    parms.Set(KwFSParms::kCreator2, mailed);
    return parms;
  }
  // The space after the number belongs to the prefix, so kind 29 does not pick up "290 ..." or
  // "292 ...". For kind 292 the first four characters are cut off and the bare text remains.
  QStringList AskedOfKind(int kind) const {
    QStringList found;
    for (const QString& line : asked)
      if (line.startsWith(QString::number(kind) + " ")) found << line.mid(QString::number(kind).size() + 1);
    return found;
  }

  // Members are built in this order and destroyed in reverse, so the settings and the temporary
  // folder exist before the desk and outlive it.
  SettingsWorld world;
  QTemporaryDir root;
  ReportErrorFn prior;
  FakeDesk desk;
  // Owned here through a plain pointer, so that the destructor can choose the moment of deletion.
  WEditDlg* dialog = nullptr;
  String activeShelf;
};


// A second program receives the gift: it is filed on its gift shelf and
// opens with the giver's shape, one size, black and white, no rotation,
// the oldest program the prefix names, and both messages, which the
// message window shows.
void ReceiveGift(const String& path, int shape) {
  // The receiver has its own application, settings and data folder, so what it reads about the
  // gift must come from the file and not from the giver's options.
  kwtest::FreshKwApp receiver;
  SettingsWorld world;
  QTemporaryDir root;
  world.App().Global().dirData.SetValue(Value(String(root.path())));
  QFile prefix{QString(path)};
  QVERIFY(prefix.open(QIODevice::ReadOnly));
  const QByteArray head = prefix.read(4);
  prefix.close();
  // Bytes 2 and 3 of the file hold the version, high byte first, as major * 100 + minor * 10.
  // Bytes 0x02 and 0x1C give 512 + 28 = 540, which is version 5.4. The casts to quint8 keep a byte
  // above 0x7F from turning negative where char is signed.
  const int minimum = (quint8(head[2]) << 8) | quint8(head[3]);
  // OpenGift writes the path of the filed gift back into this variable, so it gets a copy and the
  // original path stays for the comparison below.
  String filed = path;
  Puzzle receiving;
  Puzzle* prior = Puzzle::Current();
  // The opened gift is read back through Puzzle::Current(), so the receiving puzzle is made
  // current before OpenGift runs.
  Puzzle::SetCurrent(&receiving);
  Error opened = GiftPuzzles::OpenGift(filed, true);
  // Puts the giver's puzzle back on every way out, including a failed QVERIFY, which returns at
  // once. As it is declared after receiving, it is destroyed first, so the current pointer never
  // refers to a puzzle that is gone.
  struct Restore {
    Puzzle* prior;
    ~Restore() { Puzzle::SetCurrent(prior); }
  } restore{prior};
  QVERIFY2(opened.Check(), qPrintable(opened.Text()));
  QVERIFY(QString(filed) != QString(path));
  Puzzle* gift = Puzzle::Current();
  QVERIFY(gift);
  QVERIFY(gift->IsGift());
  QCOMPARE(gift->level.shape, shape);
  QCOMPARE(int(gift->levelCount), 1);
  QVERIFY(gift->IsNoRotable());
  QVERIFY(gift->level.IsBlackWhite());
  QCOMPARE(gift->minProgramVersion.major * 100 + gift->minProgramVersion.minor * 10, minimum);
  // The texts are copied out before the gift is closed, because the loop below still needs them.
  const QStringList messages{QString(gift->startMessage), QString(gift->endMessage)};
  QCOMPARE(messages, (QStringList{"Happy birthday!", "Well done."}));
  gift->Close(false);
  world.App().Global().dirData.SetValue(Value(String()));
  // The receiver's program shows each message in the message window.
  WMsgGift::Install();
  for (const QString& message : messages) {
    QString shown;
    bool found = false;
    // Set up before the message is shown, so that the callback can read the window's text while it
    // is open. found tells whether a window came at all; without it, an empty text could not be
    // told from no window.
    utiltest::WhileOpen<WMsgGift>([&](WMsgGift* window) { shown = QString(window->Text()); }, &found);
    KwApp::Services().showGiftText(String(message));
    // The closed window goes before the next one opens.
    DispatchPosted(Application::Get(), true);
    // Qt holds back deleteLater until control returns to an event loop. The test does not return
    // to one here, so the deletion is asked for by its event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(found);
    QCOMPARE(shown, message);
  }
}

}  // namespace

// Qt Test runs the private slots and feeds a slot from the _data slot of the same name, one call
// for each row. Slots that need a dialog build a FreshKwApp first and a DialogWorld after it; the
// world uses the application in its constructor and destructor, so it must also be the first to
// go.
class TestWEditDlg : public QObject {
  Q_OBJECT

 private slots:
  // The program entry plugs the signal bridge in: the controls' changes
  // reach the dialog through it.
  void initTestCase() { InstallSignalBridge(); }

  // The expected maximum lets the picture cover four times the screen's area: 4000 x 2500 at 0.8
  // is 3200 x 2000, as is 800 x 500 at 4.0. The minimum leaves about 248 x 155 pixels of either
  // picture, and does not rise above 1, as the small picture shows.
  void scaleRange_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("start");
    // Screen 1600 x 1000.
    QTest::newRow("small picture") << QSize(100, 100) << false << false << 1.0 << 25.2982 << 1.0;
    QTest::newRow("large puzzle") << QSize(4000, 2500) << false << false << 0.0620 << 0.8 << 0.2040;
    QTest::newRow("large gift") << QSize(4000, 2500) << true << false << 0.0620 << 0.8 << 0.25;
    QTest::newRow("gift kept at puzzle scale") << QSize(4000, 2500) << true << true << 0.0620 << 0.8 << 0.2040;
    QTest::newRow("start never above 1") << QSize(800, 500) << true << false << 0.3098 << 4.0 << 1.0;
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
    // The table's values are rounded to four places, so they are compared with a tolerance of
    // 0.001.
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
    // Asking for the whole picture widens the source alone; the cut on the desk remains limited to
    // the screen.
    QTest::newRow("no frame, whole picture") << QRect() << 1.0 << true << QRect(0, 0, 3000, 2000)
                                             << QRect(0, 0, 1600, 1000);
    // At half scale the screen's 1600 x 1000 stands for 3200 x 2000 source pixels. The width stops
    // at the picture's 3000, which shows as 1500 on the desk.
    QTest::newRow("no frame at half scale") << QRect() << 0.5 << false << QRect(0, 0, 3000, 2000)
                                            << QRect(0, 0, 1500, 1000);
    QTest::newRow("frame at scale 1") << QRect(100, 50, 404, 304) << 1.0 << false << QRect(102, 52, 400, 300)
                                      << QRect(102, 52, 400, 300);
    // For the source, the frame is first divided by the scale and then loses its 2 pixel border: x
    // is 100 / 0.5 + 2 = 202 and the width is 404 / 0.5 - 4 = 804. Taking the border off first
    // would give 204 and 800. The cut is measured on the desk and does not depend on the scale.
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
    // An empty rectangle in the table stands for no frame, which both functions take as a null
    // pointer. Otherwise the pointer refers to given, which lives through both calls.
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
    // Equal is enough: a quarter of 4000 is just the 1000 of the cut, so the second halving still
    // happens.
    QTest::newRow("4,000 cut to 1,000: a quarter") << QSize(4000, 3000) << 1000 << false << QSize(1000, 750);
    QTest::newRow("4,000 cut to 1,600: a half") << QSize(4000, 3000) << 1600 << false << QSize(2000, 1500);
    QTest::newRow("4,000 cut to 1,600 with a preview") << QSize(4000, 3000) << 1600 << true << QSize(1600, 1200);
  }
  void puzzleImageSize() {
    QFETCH(QSize, source);
    QFETCH(int, cutWidth);
    QFETCH(bool, preview);
    QFETCH(QSize, image);
    // The cut is a square here, yet the width alone decides: the row of 2000 x 1000 with a cut of
    // 400 ends at a height of 250.
    const Rect got = creator::PuzzleImageRectFor(Rect(0, 0, source.width(), source.height()),
                                                 Rect(0, 0, cutWidth, cutWidth), preview);
    QCOMPARE(QSize(got.width, got.height), image);
  }

  // The puzzle page starts with the counts the grid really gives for the
  // stored wishes; the gift page reads its count as a number.
  void startValues_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<bool>("termsRow");
    QTest::newRow("defaults") << QStringList() << QStringList{"50", "100", "180", "300", "500"} << "50" << true;
    QTest::newRow("three wishes, a bad gift count, terms agreed")
        << QStringList{"20,30,40", "abc", "1"} << QStringList{"20", "30", "40", "", ""} << "0" << false;
    QTest::newRow("no wishes") << QStringList{"", "70", "0"} << QStringList{"", "", "", "", ""} << "70" << true;
  }
  void startValues() {
    QFETCH(QStringList, stored);
    QFETCH(QStringList, fields);
    QFETCH(QString, gift);
    QFETCH(bool, termsRow);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 400), [&](UserOptions& options) {
      if (stored.isEmpty()) return;
      options.piecesPerLevelCreating.SetValue(Value(QVariant(stored[0])));
      options.piecesPerGiftCreating.SetValue(Value(QVariant(stored[1])));
      options.giftEulaAgree.SetValue(Value(QVariant(stored[2])));
    });
    QStringList got;
    for (int i = 0; i < 5; ++i) got << QString(w.Page(false)->GetChildText(IdNum(WEditDlg::kFirstPieceField + i)));
    // Guards the loop below, which uses one index for both lists.
    QCOMPARE(got.size(), fields.size());
    for (int i = 0; i < fields.size(); ++i)
      if (!fields[i].isEmpty()) QCOMPARE(got[i], QString::number(w.dialog->PiecesFor(String(fields[i]))));
      else QCOMPARE(got[i], QString());
    QCOMPARE(QString(w.Page(true)->GetChildText(IdNum(WEditDlg::kGiftPieceField))), gift);
    QCOMPARE(w.Page(true)->HasChild(IdNum(WEditDlg::kGiftTerms)), termsRow);
    QCOMPARE(QString(w.Page(false)->GetChildText(IdNum(WEditDlg::kTitle))), QString("Harbour Lights"));
    // The focus waits in the first count when it is empty, else in the title.
    QWidget* first = AWidget::ToQWidget(w.Page(false)->FindChild(IdNum(WEditDlg::kFirstPieceField)));
    QWidget* title = AWidget::ToQWidget(w.Page(false)->FindChild(IdNum(WEditDlg::kTitle)));
    // focusWidget names the child that was last given the focus within the page, so the check does
    // not need an active window.
    QCOMPARE(w.Page(false)->focusWidget(), fields[0].isEmpty() ? first : title);
  }

  // The count beside a wish shows what the grid makes of it on the cut,
  // when that differs from the wish.
  void countLabels_data() {
    QTest::addColumn<QString>("wish");
    QTest::addColumn<QString>("label");
    // On a square cut 48 pieces become 7 x 7 = 49, so the label shows the real count in brackets.
    // A met or empty wish gives a single space, not an empty text.
    QTest::newRow("48 on a 600 x 600 cut") << "48" << "(49)";
    QTest::newRow("49 is met") << "49" << " ";
    QTest::newRow("empty") << "" << " ";
  }
  void countLabels() {
    QFETCH(QString, wish);
    QFETCH(QString, label);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(1000, 1000));
    w.Page(false)->SetDisplayScale(1.0f);
    w.desk.framed = true;
    w.desk.frame = Rect(0, 0, 604, 604);
    // Makes sure of the 600 x 600 cut that the table's counts rest on: 604 less 2 pixels on each
    // side.
    QCOMPARE(w.dialog->CutRect().width, 600);
    w.Page(false)->SetChild(IdNum(WEditDlg::kFirstPieceField), Value(QVariant(wish)), ValueSetOpts(true));
    QCOMPARE(QString(w.Page(false)->GetChildText(IdNum(WEditDlg::kFirstCountLabel))), label);
  }

  // The gift's shapes are the application's, in its order, each with an icon.
  void theGiftShapes() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(300, 200));
    ArrayR<int> types;
    KwApp::Get()->ShapeList(types, true);
    ComboBox* shapes = w.Page(true)->ShapeCombo();
    QVERIFY(shapes);
    QCOMPARE(shapes->count(), types.Count());
    // The item data must be the shape's type, because ChosenShape takes the type from there.
    for (int i = 0; i < types.Count(); ++i) {
      QCOMPARE(shapes->itemData(i).toInt(), types.At(i));
      QVERIFY(!shapes->itemIcon(i).isNull());
    }
    QCOMPARE(shapes->currentIndex(), 0);
  }

  // A close sent at once waits for its posted copy, so that no handler
  // sees the dialog go under it.
  void aDirectCloseEndsOnItsPostedCopy() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(300, 200));
    SendCommand(w.dialog, IdNum(WEditDlg::kClose));
    // SendCommand has returned by now, so an open desk here shows that the close was put off and
    // not carried out within the call.
    QVERIFY(!w.desk.closed);
    DispatchPosted(Application::Get(), true);
    QVERIFY(w.desk.closed);
  }

  // Two quarter turns the same way turn the picture upside down; a turn
  // each way gives it back.
  void rotation_data() {
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<bool>("upsideDown");
    // 13077 turns the picture to the left and 13078 to the right.
    QTest::newRow("right, right") << QList<int>{13078, 13078} << true;
    QTest::newRow("left, left") << QList<int>{13077, 13077} << true;
    QTest::newRow("left, right") << QList<int>{13077, 13078} << false;
  }
  void rotation() {
    QFETCH(QList<int>, turns);
    QFETCH(bool, upsideDown);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(30, 20));
    // The deep copy gives the test its own pixels, so turning the dialog's picture cannot change
    // what it is compared with.
    const QImage before = QtImgEngine::ConstView(*w.dialog->Picture()).copy();
    SendCommand(w.dialog, IdNum(turns[0]));
    QCOMPARE(w.dialog->Picture()->Size(), Size(20, 30));
    SendCommand(w.dialog, IdNum(turns[1]));
    const QImage after = QtImgEngine::ConstView(*w.dialog->Picture());
    QCOMPARE(after.size(), before.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(7, 3), QPoint(29, 19)}) {
      // Half a turn of a 30 x 20 picture takes pixel (x, y) from (29 - x, 19 - y): (7, 3) comes
      // from (22, 16), and the two corners change places.
      const QPoint from = upsideDown ? QPoint(29 - p.x(), 19 - p.y()) : p;
      QCOMPARE(after.pixel(p), before.pixel(from));
    }
  }

  // Black and white shows a grey copy of the picture while it is ticked.
  void theGreyCopy() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(40, 30));
    w.ShowPage(true);
    w.Page(true)->SetChild(IdNum(WEditDlg::kBlackWhite), Value(QVariant(1.0)), ValueSetOpts(true));
    QVERIFY(w.dialog->GreyPicture());
    const QImage grey = QtImgEngine::ConstView(*w.dialog->GreyPicture());
    // The last two points have unequal channels in the coloured picture, (39, 35, 20) and (117,
    // 145, 68), so equal ones prove the change. The first is black in both.
    for (const QPoint p : {QPoint(0, 0), QPoint(13, 7), QPoint(39, 29)}) {
      const QRgb c = grey.pixel(p);
      QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
    }
    w.Page(true)->SetChild(IdNum(WEditDlg::kBlackWhite), Value(QVariant(0.0)), ValueSetOpts(true));
    QVERIFY(!w.dialog->GreyPicture());
  }

  // A frame that would leave the picture or the desk at the new scale
  // keeps the scale; one that fits follows it.
  void scalingTheFrameOutKeepsTheScale() {
    kwtest::FreshKwApp fresh;
    const Size screen = creator::ScreenSize();
    DialogWorld w(screen);
    WEdPage* page = w.Page(false);
    page->SetDisplayScale(1.0f);
    w.desk.framed = true;
    // On a 1600 x 1000 screen this is a frame at 800, 500 of 400 x 250. At 1.5 it would reach from
    // 1200 to 1800 and leave the desk, although the picture would be 2400 wide. At 0.5 it becomes
    // 400, 250 with 200 x 125 and fits.
    const Rect frame(screen.x / 2, screen.y / 2, screen.x / 4, screen.y / 4);
    w.desk.frame = frame;
    page->SetDisplayScale(1.5f);
    // Page and desk each hold a scale, and a refused change must leave both of them and the frame
    // as they were.
    QCOMPARE(page->displayScale, 1.0f);
    QCOMPARE(w.desk.scale, 1.0f);
    QVERIFY(!w.desk.frame.NotEquals(frame));
    page->SetDisplayScale(0.5f);
    QCOMPARE(page->displayScale, 0.5f);
    QCOMPARE(w.desk.scale, 0.5f);
    QCOMPARE(w.desk.frame.x, int(std::lround(frame.x * 0.5)));
    QCOMPARE(w.desk.frame.width, int(std::lround(frame.width * 0.5)));
  }

  void aMysteryIsTickedAndFixed() {
    kwtest::FreshKwApp fresh;
    // The mystery mark goes in through the constructor, because the desk must carry it before the
    // dialog builds its pages.
    DialogWorld w(Size(600, 400), DialogWorld::Setup(), true);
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
    // The border takes 4 pixels off the frame: 153 leaves a cut of 149, which is refused, and 154
    // leaves 150, the smallest width that passes.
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
    // The terms are agreed to beforehand, so that they do not stop the gift rows before the check
    // that is meant.
    DialogWorld w(Size(picture.width(), picture.height()), [](UserOptions& options) { options.giftEulaAgree.SetValue(Value(QVariant(QString("1")))); });
    w.ShowPage(gift);
    WEdPage* page = w.Page(gift);
    if (gift) {
      // A gift shown at scale 1, whatever its start scale.
      page->SetDisplayScale(1.0f);
      w.SetText(true, WEditDlg::kGiftPieceField, pieces);
    }
    if (frameWidth > 0) {
      w.desk.framed = true;
      // The height of 300 is well above the limit, so the width alone decides these rows.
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

  // A title whose file lies on the shelf: refused when the catalogue holds
  // it, else the player is asked whether it is replaced.
  void anExistingFile_data() {
    QTest::addColumn<bool>("catalogued");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("askedReplace");
    QTest::newRow("catalogued") << true << 130 << 13686 << false;
    QTest::newRow("replaced") << false << 130 << 0 << true;
    QTest::newRow("kept") << false << 131 << 353 << true;
  }
  void anExistingFile() {
    QFETCH(bool, catalogued);
    QFETCH(int, reply);
    QFETCH(int, code);
    QFETCH(bool, askedReplace);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 600));
    // The path is asked of FolderOps for the same title, so the file lies exactly where the dialog
    // will want to put its puzzle.
    const QString existing = FolderOps::Get().NewPuzzlePath(String("Lake"));
    QVERIFY(QDir().mkpath(QFileInfo(existing).absolutePath()));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A lambda without captures can reach a static, so the row's value gets into the hook this
    // way. The assignment stands apart from the declaration, because a static is initialised once
    // while this slot runs for each row.
    static bool holds = false;
    holds = catalogued;
    CreatorSeams::isCatalogued = [](const String&) { return holds; };
    // Set after the world was built, as its constructor resets the reply.
    answer = reply;
    w.SetText(false, WEditDlg::kTitle, "Lake");
    Error status = w.dialog->Validate(false);
    // Taken back before the checks: DialogWorld does not reset this hook, and a failed check would
    // leave the slot with it still in place.
    CreatorSeams::isCatalogued = nullptr;
    if (code == 0) {
      QVERIFY2(status.IsOk(), qPrintable(status.Text()));
      QCOMPARE(QString(w.dialog->TargetPath()), existing);
    } else {
      QVERIFY2(status.IsCode(IdNum(code)), qPrintable(status.Text()));
    }
    QCOMPARE(asked.size() == 1 && asked[0].startsWith("290 "), askedReplace);
    QCOMPARE(reported.contains(13686), code == 13686);
    status.MarkSeen();
  }

  // The gift shelf takes no new puzzle: the message, then the chooser.
  void theGiftShelfIsRefused() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 600));
    // The world has noted the earlier shelf by now, and its destructor puts that one back.
    KwApp::Get()->SetActiveShelfSpec(String(Shelf::GiftShelfName), Shelf::KindFolder);
    static int chooserRuns = 0;
    chooserRuns = 0;
    CreatorSeams::chooseShelf = [](AWindow*) {
      ++chooserRuns;
      return String();
    };
    w.SetText(false, WEditDlg::kTitle, "Lake");
    Error status = w.dialog->Validate(false);
    QVERIFY(status.IsCode(IdNum(WEditDlg::ErrGiftShelf)));
    QVERIFY(reported.contains(WEditDlg::ErrGiftShelf));
    status.MarkSeen();
    // Validate posts the call of the chooser and does not run it itself, so the count is right
    // only after the posted commands have been delivered.
    DispatchPosted(Application::Get(), true);
    CreatorSeams::chooseShelf = nullptr;
    QCOMPARE(chooserRuns, 1);
  }

  // The gift's piece limit goes into its message.
  void theGiftLimitIsNamed() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(600, 600), [](UserOptions& options) { options.giftEulaAgree.SetValue(Value(QVariant(QString("1")))); });
    w.ShowPage(true);
    w.Page(true)->SetDisplayScale(1.0f);
    w.SetText(true, WEditDlg::kGiftPieceField, "101");
    Error status = w.dialog->Validate(true);
    QVERIFY(status.IsCode(IdNum(WEditDlg::ErrGiftPieces)));
    // The detail names the limit of 100, not the 101 that was typed.
    QCOMPARE(QString(status.Detail()), QString("100"));
    status.MarkSeen();
  }

  // A made puzzle lies on the active shelf, is created by the creator and
  // carries the sizes of the filled fields only.
  void aPuzzleIsMadeOnTheActiveShelf() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(640, 480));
    // The blanks around the title must be gone from both the file's name and the stored title.
    w.SetText(false, WEditDlg::kTitle, "  Harbour  ");
    w.SetText(false, WEditDlg::kFirstPieceField, "48");
    // The page starts with default counts in all five fields, so the unused ones are emptied;
    // otherwise they would add sizes of their own.
    w.SetText(false, WEditDlg::kFirstPieceField + 1, "");
    w.SetText(false, WEditDlg::kFirstPieceField + 2, "100");
    w.SetText(false, WEditDlg::kFirstPieceField + 3, "");
    w.SetText(false, WEditDlg::kFirstPieceField + 4, "");
    // Validate comes first because it settles the target path that is read below and written to by
    // MakePuzzle.
    Error valid = w.dialog->Validate(false);
    QVERIFY2(valid.IsOk(), qPrintable(QString("%1 %2").arg(valid.Text()).arg(reported.size())));
    const QString target = w.dialog->TargetPath();
    QCOMPARE(QFileInfo(target).fileName(), QString("Harbour.KwzlPuzzle"));
    Error made = w.dialog->MakePuzzle(KwFSParms());
    QVERIFY(made.Check());
    QVERIFY(QFileInfo(target).isFile());
    // Read back from the disk through a header of its own, so the checks see what was written and
    // not what the dialog holds in memory.
    PuzHeader back{String(target)};
    QVERIFY(back.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(back.title), QString("Harbour"));
    // One bit of the low byte is tested here. A gift's low byte must be 0x50 as a whole, which
    // includes this bit.
    QCOMPARE(int(back.kind & 0xFF) & 0x10, 0x10);
    QCOMPARE(int(back.levelCount), 2);
    // The first size has the count the grid makes of 48 on this cut, which need not be 48.
    QCOMPARE(back.rows[0] * back.cols[0], w.dialog->PiecesFor(String("48")));
    QCOMPARE(QString(back.GetGuid()), QString(creator::CreatorMark()));
    // The wishes are stored as typed and keep their places: the empty second, fourth and fifth
    // fields leave nothing between or after the commas.
    QCOMPARE(QString(w.world.App().User().piecesPerLevelCreating.GetString()), QString("48,,100,,"));
  }

  // A gift carries no texture of the giver's disk: a texture file or an
  // image file becomes the picture stored in the gift.
  void theGiftBackground_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kindAfter");
    QTest::addColumn<int>("indexAfter");
    QTest::addColumn<bool>("imageFileMark");
    QTest::newRow("a built-in texture stays") << 4 << -1 << 4 << -1 << false;
    QTest::newRow("the first texture file stays") << 8 << 0 << 8 << 0 << false;
    QTest::newRow("another texture file is stored") << 8 << 3 << 9 << -1 << false;
    QTest::newRow("an image file is stored and marked") << 10 << -1 << 9 << -1 << true;
  }
  void theGiftBackground() {
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, kindAfter);
    QFETCH(int, indexAfter);
    QFETCH(bool, imageFileMark);
    Bkg background(WinId(100), Bkg::KeyEditor);
    background.tex.kind = kind;
    background.tex.index = index;
    // Set before every row, so that the result shows what GiftBackground did: it must be cleared
    // for another texture file and still be set for an image file.
    background.flags |= Bkg::FlagHadOptions;
    creator::GiftBackground(background);
    QCOMPARE(background.tex.kind, kindAfter);
    QCOMPARE(background.tex.index, indexAfter);
    // The flag is compared for the two rows whose texture is turned into a stored picture; for the
    // two that stay as they are it is left open.
    if (kind >= 7 && index != 0) QCOMPARE((background.flags & Bkg::FlagHadOptions) != 0, imageFileMark);
  }

  // The warnings of a large picture come once while the dialog is open; a
  // gift never hears that it fills the screen.
  void largePictureWarnings_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<int>("warning");
    QTest::newRow("a puzzle as large as the screen") << false << int(creator::kWarnScreenSize);
    QTest::newRow("a gift as large as the screen") << true << int(creator::kWarnLarge);
  }
  void largePictureWarnings() {
    QFETCH(bool, gift);
    QFETCH(int, warning);
    // The third argument marks a gift. At the full size of the screen a gift gets the general
    // warning for large pictures, and a puzzle of 1000 x 500 gets none.
    QCOMPARE(creator::LargePictureWarning(Size(1600, 1000), Size(1600, 1000), true), int(creator::kWarnLarge));
    QCOMPARE(creator::LargePictureWarning(Size(1000, 500), Size(1600, 1000), false), 0);
    kwtest::FreshKwApp fresh;
    const Size screen = creator::ScreenSize();
    DialogWorld w(screen, [](UserOptions& options) { options.giftEulaAgree.SetValue(Value(QVariant(QString("1")))); });
    KwFSParms parms;
    if (gift) {
      w.SetUpGift("Wide");
      parms = w.GiftParms(false);
      gifts.answer = w.root.filePath("Wide.Kwzl5GiftPuzzle");
    } else {
      w.Page(false)->SetDisplayScale(1.0f);
      w.SetText(false, WEditDlg::kTitle, "Wide");
      QVERIFY(w.dialog->Validate(false).Check());
    }
    // Set after Validate, so that the cancel meets the warning and not an earlier question.
    answer = BaseMessageBox::kCancelId;
    Error first = w.dialog->MakePuzzle(parms);
    QVERIFY(first.IsCancelled());
    first.MarkSeen();
    QCOMPARE(w.AskedOfKind(292), QStringList{QString(Tr(IdNum(warning)))});
    asked.clear();
    // The reply is still the cancel. The second make can succeed only because the warning is not
    // asked again.
    Error second = w.dialog->MakePuzzle(parms);
    QVERIFY2(second.Check(), qPrintable(second.Text()));
    QVERIFY(w.AskedOfKind(292).isEmpty());
  }

  // A saved gift: the dialog proposes the gift folder when the last one
  // cannot be written, names the file after the title, and the file holds
  // everything the receiver gets.
  void aGiftIsSaved() {
    kwtest::FreshKwApp fresh;
    QTemporaryDir elsewhere;
    // The stored folder is the name of a plain file. No file can be created below it, whatever
    // rights the user running the test has.
    const QString unwritable = elsewhere.filePath("a file, not a folder");
    QFile blocker(unwritable);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DialogWorld w(Size(640, 480), [&](UserOptions& options) {
      options.giftEulaAgree.SetValue(Value(QVariant(QString("1"))));
      options.lastDirSaveGift.SetValue(Value(QVariant(unwritable)));
    });
    w.SetUpGift("Re: 3.5 stars");
    const int shape = w.ChosenShape();
    // The chosen name differs from the proposed one, so the later checks follow the player's
    // choice and not the proposal.
    gifts.answer = w.root.filePath("chosen.Kwzl5GiftPuzzle");
    Error made = w.dialog->MakePuzzle(w.GiftParms(false));
    QVERIFY2(made.Check(), qPrintable(made.Text()));

    const QFileInfo proposed(gifts.proposed);
    // The colon and the dot of the title each become an underscore, so the extension is the one
    // part after a dot.
    QCOMPARE(proposed.fileName(), QString("Re_ 3_5 stars.Kwzl5GiftPuzzle"));
    QCOMPARE(proposed.dir().dirName(), QString("Gift puzzles"));
    QVERIFY(proposed.dir().exists());
    QCOMPARE(gifts.filter, QString("*.Kwzl5GiftPuzzle"));
    QVERIFY(gifts.mailed.isEmpty());
    QCOMPARE(gifts.shownFolders, QStringList{w.root.path()});
    QCOMPARE(w.AskedOfKind(17), QStringList{QString(creator::RichLines(Tr(IdNum(13648))))});
    UserOptions& options = w.world.App().User();
    QCOMPARE(QString(options.piecesPerGiftCreating.GetString()), QString("20"));
    QCOMPARE(QString(options.lastGiftCreatedNoRotable.GetString()), QString("1"));
    // The folder of the chosen file replaces the unusable one the test began with.
    QCOMPARE(QString(options.lastDirSaveGift.GetString()), w.root.path());

    PuzHeader back{String(gifts.answer)};
    QVERIFY(back.LoadHeader(KwParms()).Check());
    QCOMPARE(int(back.kind & 0xFF), 0x50);
    QCOMPARE(int(back.levelCount), 1);
    QCOMPARE(QString(back.GetGuid()), QString(creator::CreatorMark()));
    // The header lets go of the file before the receiver opens the same one.
    back.CloseFiles();
    // A second program receives it: the gift is filed on its gift shelf
    // and opens as the giver made it.
    ReceiveGift(String(gifts.answer), shape);
  }

  // A gift sent by mail waits in a private folder under its title's name;
  // the desktop's mail program gets it with the gift's subject and body.
  void aGiftIsSent() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(640, 480), [](UserOptions& options) {
      options.giftEulaAgree.SetValue(Value(QVariant(QString("1"))));
      // A value to be recognised again, not a folder that is used: mailing must leave the last
      // save folder as it was.
      options.lastDirSaveGift.SetValue(Value(QVariant(QString("/kept"))));
    });
    w.SetUpGift("Sea & \"sky\"");
    const int shape = w.ChosenShape();
    Error made = w.dialog->MakePuzzle(w.GiftParms(true));
    QVERIFY2(made.Check(), qPrintable(made.Text()));
    QVERIFY(gifts.proposed.isEmpty());
    const QString sent = w.dialog->TargetPath();
    // Comparing the whole list also shows that exactly one mail was opened.
    QCOMPARE(gifts.mailed, (QStringList{QString(Tr(IdNum(13644))), QString(Tr(IdNum(13649))), sent}));
    const QFileInfo file(sent);
    QVERIFY(file.isFile());
    // The quotation marks become underscores, while the ampersand stays.
    QCOMPARE(file.fileName(), QString("Sea & _sky_.Kwzl5GiftPuzzle"));
    // The folder must give no read right to the group or to others, and others may not enter it
    // either.
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFileDevice::Permissions());
    QCOMPARE(QString(w.world.App().User().lastDirSaveGift.GetString()), QString("/kept"));
    ReceiveGift(String(sent), shape);
    // DialogWorld clears away its own temporary folder; the folder made for the mail is removed
    // here.
    QDir(file.absolutePath()).removeRecursively();
  }

  // Nothing is written back or shown when the file could not be written,
  // nor when the mail program does not start.
  void aFailedGiftChangesNothing_data() {
    QTest::addColumn<bool>("mailed");
    QTest::newRow("no file") << false;
    QTest::newRow("no mail program") << true;
  }
  void aFailedGiftChangesNothing() {
    QFETCH(bool, mailed);
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(640, 480), [](UserOptions& options) { options.giftEulaAgree.SetValue(Value(QVariant(QString("1")))); });
    w.SetUpGift("Lost");
    QFile blocker(w.root.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The chosen path runs through a plain file as if it were a folder, so the gift cannot be
    // written there.
    gifts.answer = w.root.filePath("blocker/Lost.Kwzl5GiftPuzzle");
    // This counts for the mailed row alone; the saved row has already failed at its file and opens
    // no mail.
    gifts.mailOpens = false;
    UserOptions& options = w.world.App().User();
    // Taken after SetUpGift, so that any difference later comes from the make itself.
    const QStringList before{QString(options.piecesPerGiftCreating.GetString()),
                             QString(options.lastDirSaveGift.GetString())};
    Error made = w.dialog->MakePuzzle(w.GiftParms(mailed));
    QVERIFY(!made.IsOk());
    if (mailed) QVERIFY(made.IsCode(IdNum(19760)));
    made.MarkSeen();
    QVERIFY(w.AskedOfKind(17).isEmpty());
    QVERIFY(gifts.shownFolders.isEmpty());
    QCOMPARE((QStringList{QString(options.piecesPerGiftCreating.GetString()), QString(options.lastDirSaveGift.GetString())}),
             before);
    // The gift is written before the mail program is tried, so a failed mail still leaves a folder
    // to remove.
    if (mailed) QDir(QFileInfo(w.dialog->TargetPath()).absolutePath()).removeRecursively();
  }

  // A puzzle that failed to be written keeps the stored piece counts.
  void aFailedPuzzleKeepsTheCounts() {
    kwtest::FreshKwApp fresh;
    DialogWorld w(Size(640, 480));
    w.SetText(false, WEditDlg::kTitle, "Blocked");
    // A count the stored wishes do not begin with, so that writing it back would be noticed; the
    // check on before at the end makes sure of that.
    w.SetText(false, WEditDlg::kFirstPieceField, "77");
    QVERIFY(w.dialog->Validate(false).Check());
    const QString before(w.world.App().User().piecesPerLevelCreating.GetString());
    const QString folder = QFileInfo(w.dialog->TargetPath()).absolutePath();
    // Validate has passed by now. Putting a file where the shelf's folder was makes the writing
    // fail inside MakePuzzle, not in the checks before it.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Error made = w.dialog->MakePuzzle(KwFSParms());
    QVERIFY(!made.IsOk());
    made.MarkSeen();
    QCOMPARE(QString(w.world.App().User().piecesPerLevelCreating.GetString()), before);
    QVERIFY(!before.startsWith("77"));
    // Takes the blocking file away, so that the path is free for a folder again.
    QFile::remove(folder);
  }

  // A gift whose background is an image file carries that picture.
  void aGiftKeepsItsPictureBackground() {
    kwtest::FreshKwApp fresh;
    // The hooks are in place before the dialog and its desk are built, and stay until the gift has
    // been made.
    DeskLayerHooks::Install();
    DialogWorld w(Size(640, 480), [](UserOptions& options) { options.giftEulaAgree.SetValue(Value(QVariant(QString("1")))); });
    QImage texture(64, 48, QImage::Format_RGB888);
    texture.fill(QColor(10, 120, 200));
    const QString texturePath = w.root.filePath("texture.png");
    QVERIFY(texture.save(texturePath));
    w.desk.background.tex.kind = TexId::Custom;
    w.desk.background.tex.path = String(texturePath);
    // Called once both the kind and the path are set, so that the background takes up the two
    // together.
    w.desk.background.Changed();
    w.SetUpGift("Textured");
    gifts.answer = w.root.filePath("Textured.Kwzl5GiftPuzzle");
    Error made = w.dialog->MakePuzzle(w.GiftParms(false));
    // Removed before the result is checked, as a failed check would leave the slot with the hooks
    // still installed.
    DeskLayerHooks::Remove();
    QVERIFY2(made.Check(), qPrintable(made.Text()));
    Image* stored = nullptr;
    // The picture is read out of the gift and not from texture.png. LoadTexture hands the image
    // over to the caller, who deletes it below.
    QVERIFY(BagFile::LoadTexture(String(gifts.answer), &stored, Size(64, 48)).Check());
    QVERIFY(stored);
    QCOMPARE(stored->Size(), Size(64, 48));
    delete stored;
  }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included below, where
// the full definition is already known.
ZE4_TEST(TestWEditDlg)
#include "test_WEditDlg.moc"

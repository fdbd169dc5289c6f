// The background chooser on a tray's background: every change shows at
// once, Cancel puts the opening's background back while the colour history
// keeps what the player went through, OK and Cancel act on their posted
// copy, the grid, frame mode and image controls follow the background, the
// slots and the remembered default keep their texts, and the clipboard,
// drops and file dialogs exchange backgrounds with the world outside.

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/TexId.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskBars.h"
#include "board/dialogs/ColorSelector.h"
#include "board/dialogs/DroppedFiles.h"
#include "board/dialogs/WBkg.h"
#include "image/ImgEngine.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

QVector<int> reported;
void NoteError(ErrorData& record, const String&) { reported << record.Code().Value(); }

// One chooser on the background of tray 3, with the clock, the animations,
// the texture files, the seams and the settings the tests touch in the
// test's hands.
struct Chooser {
  explicit Chooser(bool frame = false, bool animations = false, int files = 0)
      : background(WinId(3), Bkg::KeyTray) {
    KwApp& app = *KwApp::Get();
    priorAnimations = app.User().noAnimations.AsValue();
    app.User().noAnimations.SetValue(Value(animations ? 0 : 1));
    priorImage = app.User().bkgImageFile.AsValue();
    app.User().bkgImageFile.SetValue(Value(String()));
    priorSeams = ChooserSeams();
    priorReporter = SetErrorReporter(&NoteError);
    reported.clear();
    ClearSettings();
    QVERIFY(textures.isValid());
    for (int i = 0; i < files; ++i) {
      QImage tile(64, 64, QImage::Format_RGB888);
      tile.fill(QColor(40 * (i % 6), 90, 200 - 8 * i));
      tile.save(textures.filePath(QStringLiteral("tex_%1.png").arg(i, 2, 10, QChar('0'))));
    }
    priorFolder = AppSeams::globalDataFolder;
    folder = textures.path();
    AppSeams::globalDataFolder = [] { return String(folder); };
    background.color1 = Color(10, 20, 30);
    background.color2 = Color(1, 2, 3);
    background.contrast = 15;
    background.SetTexture(Stucco());
    window = new WBkg(nullptr, background, nullptr, frame);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
  }
  ~Chooser() {
    // A closed chooser is deleted with the pending objects; an open one here.
    DeletePendingObjects();
    delete window.data();
    DropPostedCommands(IdNum(WBkg::kOk));
    DropPostedCommands(IdNum(WBkg::kCancel));
    DropPostedCommands(IdNum(WBkg::kCloseRequest));
    ClearSettings();
    ChooserSeams() = priorSeams;
    SetErrorReporter(priorReporter);
    AppSeams::globalDataFolder = priorFolder;
    TextureFiles::Scan();
    KwApp& app = *KwApp::Get();
    app.User().noAnimations.SetValue(priorAnimations);
    app.User().bkgImageFile.SetValue(priorImage);
  }
  static TexId Stucco() {
    TexId tex;
    tex.kind = TexId::Stucco;
    return tex;
  }
  static void ClearSettings() {
    Settings* store = Application::Get()->UserSettings();
    store->remove(QStringLiteral("Bkg"));
    if (UserOptions* options = UserOptions::Current()) options->defaultBkg.SetListEntry(String("tray3"), Value(String()));
  }
  void Command(int id, qint64 param = 0) { SendCommand(window, IdNum(id), param); }
  // The posted copies of the closing commands fall due after their delay.
  void Wait(int ms) {
    clock.Advance(ms);
    DispatchPosted(Application::Get(), false);
  }
  bool Closed() {
    if (!window) return true;
    return !window->isVisible();
  }
  void PickFirst(const QColor& colour) {
    window->FirstSelector()->SetValue(QVariant(colour), ValueSetOpts(true));
  }
  AWidget* Child(int id) { return window->FindChild(IdNum(id)); }
  // The player moves the control: its value, then its report.
  void Change(int id, int value) {
    window->SetChild(IdNum(id), Value(value));
    EvnCtlChanged change(Child(id));
    SendEvn(change, window);
  }
  QWidget* Widget(int id) { return AWidget::ToQWidget(Child(id)); }

  testclock::ClockScope clock;
  QTemporaryDir textures;
  static inline QString folder;
  Bkg background;
  QPointer<WBkg> window;
  Value priorAnimations;
  Value priorImage;
  BkgChooserSeams priorSeams;
  ReportErrorFn priorReporter = nullptr;
  String (*priorFolder)() = nullptr;
};

String Escaped(const QString& path) { return EscapePath(String(path)); }

QString SavePicture(const QDir& dir, const QString& name) {
  QImage picture(40, 30, QImage::Format_RGB888);
  picture.fill(QColor(200, 120, 40));
  const QString path = dir.filePath(name);
  picture.save(path, "JPG");
  return path;
}

void Drop(WBkg* window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  EvnSysDrag drag(&drop, 1);
  SendEvn(drag, window);
}

}  // namespace

class TestBkgChooser : public QObject {
  Q_OBJECT

 private slots:
  // Each change goes to the background at once; Cancel acts on its posted
  // copy 100 ms later, reads the opening's text back and closes, and the
  // history keeps the colours the player went through.
  void cancelRestoresTheOpening() {
    Chooser c;
    const String opening = c.background.ToText();
    QCOMPARE(c.window->InitialText(), opening);
    c.PickFirst(QColor(200, 30, 30));
    QVERIFY(c.background.color1.red() > 150);
    c.Command(WBkg::kFirstTexture + TexId::Noise);
    QCOMPARE(c.background.tex.kind, int(TexId::Noise));
    c.Change(WBkg::kContrast, 40);
    QCOMPARE(c.background.contrast, 40);
    const int steps = c.background.history.Count();
    QCOMPARE(steps, 2);
    c.Command(WBkg::kCancel);
    QVERIFY(!c.Closed());
    QVERIFY(c.background.color1.red() > 150);
    c.Wait(WBkg::kCloseDelayMs - 1);
    QVERIFY(!c.Closed());
    c.Wait(1);
    QVERIFY(c.Closed());
    QCOMPARE(c.background.ToText(), opening);
    // The picked colour stays in the history, the opening's follows it.
    QCOMPARE(c.background.history.Count(), steps + 1);
    QVERIFY(c.background.history.base[1].red() > 150);
    QCOMPARE(c.background.history.base.last(), c.background.color1);
  }

  // OK and the close request keep the changes; a second press while the
  // first is on its way closes once; the close request stores no default.
  void okAndTheCloseRequest_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("animations");
    QTest::newRow("OK") << int(WBkg::kOk) << false;
    QTest::newRow("OK with the fade") << int(WBkg::kOk) << true;
    QTest::newRow("close request") << int(WBkg::kCloseRequest) << false;
  }
  void okAndTheCloseRequest() {
    QFETCH(int, command);
    QFETCH(bool, animations);
    Chooser c(false, animations);
    c.PickFirst(QColor(30, 200, 30));
    c.Change(WBkg::kRemember, 1);
    const String changed = c.background.ToText();
    c.Command(command);
    c.Command(command);
    c.Wait(WBkg::kCloseDelayMs);
    QCOMPARE(c.background.ToText(), changed);
    const String remembered = KwApp::Get()->User().defaultBkg.ListEntry(String("tray3")).variant.toString();
    QCOMPARE(remembered == changed, command == WBkg::kOk);
    if (animations) {
      // Fading: hidden and closed when its 100 ms are over.
      QVERIFY(c.window);
      QVERIFY(c.window->isVisible());
    } else {
      QVERIFY(c.Closed());
    }
  }

  // At most 51 entries; contrast or texture alone adds none; a colour
  // picked after going back drops the entries ahead.
  void history() {
    Chooser c;
    for (int i = 0; i < 52; ++i) c.PickFirst(QColor(i * 4, 100, 50));
    const Bkg::ColorHistory& h = c.background.history;
    QCOMPARE(h.Count(), 51);
    QCOMPARE(h.index, 50);
    QVERIFY(h.base.first() != Color(10, 20, 30));
    c.Change(WBkg::kContrast, 3);
    c.Command(WBkg::kFirstTexture + TexId::Lines);
    QCOMPARE(h.Count(), 51);
    c.Command(WBkg::kBack);
    c.Command(WBkg::kBack);
    QCOMPARE(h.index, 48);
    QCOMPARE(c.background.color1, h.base[48]);
    QVERIFY(c.Widget(WBkg::kForward)->isEnabled());
    c.PickFirst(QColor(250, 250, 0));
    QCOMPARE(h.Count(), 50);
    QCOMPARE(h.index, 49);
    QVERIFY(!c.Widget(WBkg::kForward)->isEnabled());
  }

  // The grid's button size, columns and spacing by the number of buttons.
  void gridShape_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::newRow("9") << 9 << 60 << 4 << 28;
    QTest::newRow("10") << 10 << 55 << 5 << 17;
    QTest::newRow("18") << 18 << 50 << 6 << 16;
    QTest::newRow("23") << 23 << 50 << 6 << 16;
    QTest::newRow("30") << 30 << 50 << 6 << 16;
  }
  void gridShape() {
    QFETCH(int, buttons);
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    const WBkg::GridShape shape = WBkg::ShapeFor(buttons, 1.0f);
    QCOMPARE(shape.width, width);
    QCOMPARE(shape.height, 40);
    QCOMPARE(shape.columns, columns);
    QCOMPARE(shape.spacing, spacing);
  }

  // 22 texture files, rescanned at the opening: 29 pattern and file
  // buttons and the image button, the files' buttons naming their files.
  void textureFilesAtTheOpening() {
    Chooser c(false, false, 22);
    QCOMPARE(TextureFiles::Count(), 22);
    QCOMPARE(c.window->TextureButtons().size(), 30);
    QCOMPARE(c.window->TextureButtons().at(28), WBkg::kFirstFile + 21);
    QCOMPARE(c.window->TextureButtons().last(), int(WBkg::kImageButton));
    c.Command(WBkg::kFirstFile + 5);
    QCOMPARE(c.background.tex.kind, int(TexId::File));
    QCOMPARE(c.background.tex.index, 5);
    QCOMPARE(c.window->ButtonOfTexture(c.background.tex), 12);
    c.window->grab();
    QVERIFY(c.window->Samples().slot[12]);
  }

  // Frame mode: the title, one swatch and selector for the frame colour,
  // the width slider and OK and Cancel; the slider writes the option.
  void frameMode() {
    Chooser c(true);
    for (int id : {int(WBkg::kTitle), int(WBkg::kSwatch1), int(WBkg::kSelector1), int(WBkg::kFrameWidth),
                   int(WBkg::kOk), int(WBkg::kCancel)})
      QVERIFY2(c.Child(id), qPrintable(QString::number(id)));
    for (int id : {int(WBkg::kSelector2), int(WBkg::kSwatch2), int(WBkg::kHelp), int(WBkg::kContrast),
                   int(WBkg::kRemember), int(WBkg::kFirstTexture), int(WBkg::kFirstSlot)})
      QVERIFY2(!c.Child(id), qPrintable(QString::number(id)));
    c.PickFirst(QColor(20, 180, 220));
    QVERIFY(c.background.color3.isValid());
    QVERIFY(c.background.color3.blue() > 150);
    QCOMPARE(c.background.color1, Color(10, 20, 30));
    UserOptions& options = KwApp::Get()->User();
    const Value width = options.fSizeFrameCompleted.AsValue();
    c.Change(WBkg::kFrameWidth, 73);
    QCOMPARE(options.fSizeFrameCompleted.GetInt(), 73);
    // Cancel leaves the absent frame colour as it was: the opening had none.
    c.Command(WBkg::kCancel);
    c.Wait(WBkg::kCloseDelayMs);
    QVERIFY(c.background.color3.blue() > 150);
    QCOMPARE(options.fSizeFrameCompleted.GetInt(), 73);
    options.fSizeFrameCompleted.SetValue(width);
  }

  // An image without colouring disables both selectors and swatches; the
  // colour box brings them back; a zoom of 100 hides the mirror box.
  void imageOptions() {
    Chooser c;
    QTemporaryDir dir;
    const QString path = SavePicture(QDir(dir.path()), QStringLiteral("own.jpg"));
    c.window->UseImage(String(path), false);
    QCOMPARE(c.background.tex.kind, int(TexId::Custom));
    QCOMPARE(QString(KwApp::Get()->User().bkgImageFile.GetString()), path);
    QVERIFY(c.window->IsChildVisible(IdNum(WBkg::kColorize)));
    QVERIFY(!c.Widget(WBkg::kSelector1)->isEnabled());
    QVERIFY(!c.Widget(WBkg::kSwatch2)->isEnabled());
    c.Change(WBkg::kColorize, 1);
    QVERIFY(c.background.colorize);
    QVERIFY(c.Widget(WBkg::kSelector1)->isEnabled());
    QVERIFY(c.Widget(WBkg::kSelector2)->isEnabled());
    c.Change(WBkg::kZoom, 100);
    QVERIFY(!c.window->IsChildVisible(IdNum(WBkg::kMirror)));
    c.Change(WBkg::kZoom, 60);
    QVERIFY(c.window->IsChildVisible(IdNum(WBkg::kMirror)));
    // Removing the image empties the remembered file.
    c.Command(WBkg::kRemoveImage);
    QVERIFY(KwApp::Get()->User().bkgImageFile.GetString().isEmpty());
  }

  // The remember box is ticked and disabled when the background is its
  // owner's default, enabled once the player touched it; forget empties
  // the default.
  void rememberedDefault() {
    Chooser c;
    c.window->SetRemembered(c.background.ToText());
    c.window->Apply(false);
    QVERIFY(int(c.window->GetChildDouble(IdNum(WBkg::kRemember))) != 0);
    QVERIFY(!c.Widget(WBkg::kRemember)->isEnabled());
    c.Change(WBkg::kRemember, 0);
    c.Change(WBkg::kRemember, 1);
    c.window->Apply(false);
    QVERIFY(c.Widget(WBkg::kRemember)->isEnabled());
    c.Command(WBkg::kForget);
    QVERIFY(c.window->RememberedDefault().isEmpty());
    QVERIFY(int(c.window->GetChildDouble(IdNum(WBkg::kRemember))) == 0);
  }

  // Two stores and two restores give back the oldest text; an empty slot
  // opens its menu with the store item only, or with nothing for an image.
  void backgroundSlots() {
    Chooser c;
    QVector<int> offered;
    ChooserSeams().popupMenu = [&offered](QWidget*, const QVector<int>& items) {
      offered = items;
      return 0;
    };
    WBkg::WriteSlot(3, String("1,2/Texture:Lines"));
    c.Command(WBkg::kSlotStore, 3);
    c.PickFirst(QColor(90, 90, 200));
    c.Command(WBkg::kSlotStore, 3);
    QCOMPARE(WBkg::ReadSlot(3), c.background.ToText());
    c.Command(WBkg::kSlotRestore, 3);
    c.Command(WBkg::kSlotRestore, 3);
    QCOMPARE(WBkg::ReadSlot(3), String("1,2/Texture:Lines"));
    c.Command(WBkg::kFirstSlot + 3);
    QCOMPARE(c.background.tex.kind, int(TexId::Lines));
    QCOMPARE(c.background.color1, Color(1, 0, 0));
    c.Command(WBkg::kFirstSlot + 5);
    QCOMPARE(offered, QVector<int>{WBkg::kSlotStore});
    QTemporaryDir dir;
    c.window->UseImage(String(SavePicture(QDir(dir.path()), QStringLiteral("a.jpg"))), false);
    offered = {1};
    c.Command(WBkg::kFirstSlot + 5);
    QVERIFY(offered.isEmpty());
  }

  // Copy then paste gives the same background, the texture from the part
  // after the short form's key, whatever the prefixes' case.
  void clipboardRoundTrip_data() {
    QTest::addColumn<QString>("prefix");
    QTest::newRow("as written") << "/bkClr:";
    QTest::newRow("capitals") << "/BKCLR:";
  }
  void clipboardRoundTrip() {
    QFETCH(QString, prefix);
    Chooser c;
    QCOMPARE(QString(c.background.ClipboardText()), QStringLiteral("/bkClr:1971210,197121/Texture:tex_0.jpg /Bk5:@Stucco*15"));
    c.Command(WBkg::kCopy);
    const QString copied = QGuiApplication::clipboard()->text();
    const String before = c.background.ToText();
    c.PickFirst(QColor(250, 0, 0));
    c.Command(WBkg::kFirstTexture + TexId::Blobs);
    QGuiApplication::clipboard()->setText(prefix + copied.mid(7).toUpper().replace(QLatin1String("STUCCO"), QLatin1String("Stucco")));
    c.Command(WBkg::kPaste);
    QCOMPARE(c.background.ToText(), before);
    QVERIFY(std::abs(c.window->FirstSelector()->GetValue().variant.value<QColor>().blue() - 30) <= 1);
  }

  // A pasted image path is read as the readers read it, and the path's
  // check stands: a folder is no picture, the background falls back to its
  // default texture.
  void aPastedPathIsChecked() {
    Chooser c;
    QTemporaryDir dir;
    c.window->Paste(String("/Bk5:@@f@") + Escaped(dir.path()));
    QCOMPARE(c.background.tex.kind, int(TexId::Custom));
    c.background.EnsureTexture();
    QCOMPARE(c.background.tex.kind, int(TexId::Stucco));
  }

  // A JPEG named in capitals is used; a GIF or a web link does nothing, and
  // the URL count is not a path count.
  void drops() {
    Chooser c;
    QTemporaryDir dir;
    const QString jpeg = SavePicture(QDir(dir.path()), QStringLiteral("HOLIDAY.JPG"));
    const QString gif = QDir(dir.path()).filePath(QStringLiteral("anim.gif"));
    QFile(jpeg).copy(gif);
    Drop(c.window, {QUrl(QStringLiteral("https://example.org/a.jpg"))});
    QCOMPARE(c.background.tex.kind, int(TexId::Stucco));
    Drop(c.window, {QUrl::fromLocalFile(gif)});
    QCOMPARE(c.background.tex.kind, int(TexId::Stucco));
    Drop(c.window, {QUrl::fromLocalFile(jpeg)});
    QCOMPARE(c.background.tex.kind, int(TexId::Custom));
    QCOMPARE(QString(c.background.tex.path), jpeg);

    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg")), QUrl::fromLocalFile(gif)});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EvnSysDrag drag(&drop, 1);
    QStringList files;
    QVERIFY(DragHasUrls(drag));
    QCOMPARE(DroppedFiles(drag, files), 2);
    QCOMPARE(files, QStringList{gif});
    QVERIFY(IsLoadableImageFile(gImgEngine, String("JPEG")));
    QVERIFY(!IsLoadableImageFile(gImgEngine, String("gif")));
  }

  // The file dialogs and the folder come from the seams: a chosen picture
  // is used and remembered, a cancelled dialog changes nothing, a file
  // that is no picture is reported and changes nothing; the texture saves
  // where the dialog says; the folder shown is the player's textures'.
  void fileDialogsAndTheFolder() {
    Chooser c;
    QTemporaryDir dir;
    QString answer;
    QString shown;
    ChooserSeams().openFile = [&answer](QWidget*, const String&, const String&, const String&) { return String(answer); };
    ChooserSeams().saveFile = [&answer](QWidget*, const String&, const String&, const String&) { return String(answer); };
    ChooserSeams().showFolder = [&shown](const String& folder) { shown = folder; };
    QVERIFY(!c.window->ChooseImage(false));
    QCOMPARE(c.background.tex.kind, int(TexId::Stucco));
    answer = QDir(dir.path()).filePath(QStringLiteral("notes.jpg"));
    QFile notes(answer);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    QVERIFY(!c.window->ChooseImage(false));
    QVERIFY2(reported.count(WBkg::kErrNoImage) == 1, qPrintable(QString::number(reported.size())));
    QCOMPARE(c.background.tex.kind, int(TexId::Stucco));
    answer = SavePicture(QDir(dir.path()), QStringLiteral("view.jpg"));
    c.Command(WBkg::kChooseImage);
    QCOMPARE(QString(c.background.tex.path), answer);
    QCOMPARE(QString(c.window->ImagePath()), answer);
    answer = QDir(dir.path()).filePath(QStringLiteral("saved.png"));
    c.Command(WBkg::kFirstTexture + TexId::Noise);
    c.Command(WBkg::kSaveTexture);
    QVERIFY(QImage(answer).width() > 0);
    c.Command(WBkg::kShowFolder);
    QCOMPARE(shown, Chooser::folder);
  }
};

ZE4_TEST(TestBkgChooser)
#include "test_BkgChooser.moc"

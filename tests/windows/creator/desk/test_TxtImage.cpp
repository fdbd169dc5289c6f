// The texts on the creator's picture: how a text is drawn (raised edge,
// shadow, see-through), where it is laid out, the look the settings keep
// for the next text, the editor window that writes and styles a text, and
// the text going into the made puzzle's picture.

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Modal.h"
#include "app/graphics/GameDrawing.h"
#include "gallery/catalogue/KwFSParms.h"
#include "image/Image.h"
#include "tests/LangTestKit.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/windows/creator/desk/CreatorTestKit.h"
#include "windows/creator/TxtImage.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEdit.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEditTxtImage.h"

using namespace creatortest;

namespace {

QSettings& Store() { return *Application::Get()->UserSettings(); }

void ForgetLook() {
  Store().remove(QString(TxtImage::kGroup));
  Store().sync();
}

// A desk on a white picture shown at scale 1, so that desk and picture
// pixels agree.
struct TextDesk {
  explicit TextDesk(int width = 400, int height = 300) {
    path = dir.path() + "/white.png";
    WritePicture(path, width, height, QColor(255, 255, 255));
    auto image = std::make_unique<KwImage>(ImgGeometry());
    image->Load(String(path)).MarkSeen();
    desk = new WEdit(image.release(), String(path), false);
    Sweep();
    desk->Dialog()->PuzzlePage()->SetDisplayScale(1.0f);
  }
  ~TextDesk() {
    if (desk) delete desk.data();
    Sweep();
  }
  arrTxtImage& Layers() { return desk->TextLayers(); }
  // A layer of the stored look with the text, placed or left new.
  TxtImage& Add(const QString& text, bool placed = false, const RectF& at = RectF(0, 0, 200, 100)) {
    TxtImage layer(&Layers());
    layer.text = String(text);
    if (placed)
      layer.PlaceAt(at);
    else
      layer.SetNew();
    return Layers().At(Layers().Append(layer));
  }
  WEditTxtImage* Open(const Point& click, int index) {
    new WEditTxtImage(desk, click, index);
    Sweep();
    return desk->TextEditor();
  }
  void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button) {
    QMouseEvent event(type, at, desk->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(desk.data(), &event);
  }

  QTemporaryDir dir;
  QString path;
  QPointer<WEdit> desk;
};

// Greys do not care for the order of the colour bytes.
QImage Copy(const Image& image) {
  const ImgGeometry& g = image.Geometry();
  return QImage(image.Bits(), image.Width(), image.Height(), g.stride, g.QImageFormat()).copy();
}

// The layer drawn alone on a white picture of the desk's size.
QImage Drawn(TxtImage& layer, const Size& size) {
  Image picture(ImgGeometry(size.x, size.y, 3));
  {
    Painter p(picture);
    p.Fill(Color(255, 255, 255));
    layer.Draw(p, PointF(0, 0), 1.0f);
  }
  return Copy(picture);
}

int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 250) ++dark;
  return dark;
}

// In the closing table: the window closed by its close button.
constexpr int kCloseButton = 0;

int EditorsOpen() {
  int open = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (dynamic_cast<WEditTxtImage*>(widget) && widget->isVisible()) ++open;
  return open;
}

// The colour dialog as the test drives it: it tries one colour, then the
// player cancels.
Color tried;
Color TryThenCancel(ColorDialog& dialog, const Color&) {
  EvnColorChanged changed(tried);
  if (Object* owner = dialog.Owner()) owner->Event(changed);
  return Color(QColor());
}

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

class TestTxtImage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    english = std::make_unique<langtest::EnglishScope>();
    InstallSignalBridge();
  }
  void cleanupTestCase() { english.reset(); }
  void init() {
    ForgetLook();
    WEditTxtImage::Chooser() = &::ChooseColor;
  }

  void drawingRecord_data() {
    QTest::addColumn<float>("size");
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("shadowOn");
    QTest::addColumn<int>("shOpacity");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<float>("bevelFactor");
    QTest::addColumn<float>("halo");
    QTest::addColumn<float>("strength");
    QTest::addColumn<float>("opacity");
    QTest::newRow("45 points raise by half") << 45.0f << 1 << 1 << 40 << 0 << 0.5f << 35.0f << 0.4f << 1.0f;
    QTest::newRow("90 points raise fully") << 90.0f << 1 << 1 << 40 << 0 << 1.0f << 35.0f << 0.4f << 1.0f;
    QTest::newRow("140 points raise fully") << 140.0f << 1 << 1 << 40 << 0 << 1.0f << 35.0f << 0.4f << 1.0f;
    QTest::newRow("no raised edge") << 140.0f << 0 << 1 << 40 << 0 << 0.0f << 35.0f << 0.4f << 1.0f;
    QTest::newRow("no shadow") << 80.0f << 0 << 0 << 40 << 0 << 0.0f << 0.0f << 0.4f << 1.0f;
    // Strength 0.75: the shadow's second pass.
    QTest::newRow("a strong shadow") << 80.0f << 0 << 1 << 75 << 0 << 0.0f << 35.0f << 0.75f << 1.0f;
    QTest::newRow("all see-through") << 80.0f << 1 << 1 << 40 << 100 << 80.0f / 90.0f << 35.0f << 0.4f << 0.0f;
  }
  // The record the text is drawn with follows the layer's look.
  void drawingRecord() {
    QFETCH(float, size);
    QFETCH(int, bevel);
    QFETCH(int, shadowOn);
    QFETCH(int, shOpacity);
    QFETCH(int, transparency);
    TxtImage layer(nullptr);
    layer.fontSize = size;
    layer.bevel = bevel;
    layer.shadowOn = shadowOn;
    layer.shOpacity = shOpacity;
    layer.fontTransparency = transparency;
    const QFont font = layer.Font(1.0f);
    const TextParms tp = layer.Parms(&font, RectF(0, 0, 100, 100));
    QTEST(tp.shadowOffset, "bevelFactor");
    QTEST(tp.highlightOffset, "bevelFactor");
    QTEST(tp.haloSize, "halo");
    QTEST(tp.haloStrength, "strength");
    QTEST(tp.opacity, "opacity");
    QCOMPARE(tp.haloOffset, 20.0f);
    QVERIFY(tp.flags & Qt::TextWordWrap);
  }

  // The shadow darkens the picture beside the letters only while it is on;
  // a text all see-through shows nothing, yet knows where it stands.
  void whatThePictureShows() {
    TextDesk desk;
    TxtImage& layer = desk.Add("Harbour", true, RectF(20, 20, 360, 200));
    layer.bevel = 0;
    layer.shOffset = 50;
    layer.color = Color(255, 255, 255);
    const QImage shadowed = Drawn(layer, Size(400, 300));
    QVERIFY(DarkPixels(shadowed, QRect(0, 0, 400, 300)) > 100);
    layer.shadowOn = 0;
    QCOMPARE(DarkPixels(Drawn(layer, Size(400, 300)), QRect(0, 0, 400, 300)), 0);
    layer.shadowOn = 1;
    layer.color = Color(0, 0, 0);
    layer.fontTransparency = 100;
    layer.drawnRect = RectF();
    QCOMPARE(DarkPixels(Drawn(layer, Size(400, 300)), QRect(0, 0, 400, 300)), 0);
    QVERIFY(layer.drawnRect.width > 0 && layer.drawnRect.height > 0);
  }

  // A new text without a size may run to the picture's far edges and then
  // covers its letters only; a text taller than the picture ends at its
  // last row.
  void layout() {
    TextDesk desk;
    TxtImage& fresh = desk.Add("Hello");
    QCOMPARE(fresh.LayoutRect(), RectF(0, 0, 400, 300));
    Drawn(fresh, Size(400, 300));
    QCOMPARE(fresh.drawnRect.x, 0.0f);
    QCOMPARE(fresh.drawnRect.y, 0.0f);
    QVERIFY(fresh.drawnRect.width > 10 && fresh.drawnRect.Right() < 399.0f);
    QVERIFY(fresh.drawnRect.height > 10 && fresh.drawnRect.Bottom() < 299.0f);
    TxtImage& tall = desk.Add("one two three four five six seven eight nine ten", true, RectF(10, 10, 150, 50));
    Drawn(tall, Size(400, 300));
    QCOMPARE(tall.drawnRect.Bottom(), 299.0f);
  }

  void aNewTextShowsAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("size");
    QTest::addColumn<int>("italic");
    QTest::newRow("two words") << "Hello Ann" << 40.0f << 0;
    QTest::newRow("two words, smaller") << "Hello Ann" << 23.0f << 0;
    QTest::newRow("three words") << "Harbour at dusk" << 31.0f << 0;
    QTest::newRow("italic") << "Hello Ann" << 37.0f << 1;
    QTest::newRow("short words") << "a b c d" << 53.0f << 0;
  }
  // While a new text is being typed it stands on the picture on the lines
  // it will keep: a text that fits on one line is not wrapped, and the
  // line after a wrap is not cut off.
  void aNewTextShowsAsTyped() {
    QFETCH(QString, text);
    QFETCH(float, size);
    QFETCH(int, italic);
    TextDesk desk;
    desk.Add(text, true, RectF(0, 0, 400, 300));
    desk.Add(text);
    TxtImage& wide = desk.Layers().At(0);
    TxtImage& typed = desk.Layers().At(1);
    typed.position = PointF(0, 0);
    for (TxtImage* layer : {&wide, &typed}) {
      layer->fontSize = size;
      layer->fontItalic = italic;
      Drawn(*layer, Size(400, 300));
    }
    QVERIFY(wide.drawnRect.height > 0);
    QCOMPARE(typed.drawnRect.height, wide.drawnRect.height);
    QCOMPARE(typed.drawnRect.width, wide.drawnRect.width);
  }

  // OK places the text where its own layout puts it, even when the desk
  // has not repainted since the last key.
  void okPlacesTheTextWithoutARepaint() {
    TextDesk desk(800, 400);
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    editor->SetChild(IdNum(TxtImage::IdText), Value(QVariant(QString("Harbour"))), ValueSetOpts(true));
    SendCommand(editor, IdNum(130));
    TxtImage& placed = desk.Layers().At(0);
    QVERIFY(placed.IsPlaced());
    QCOMPARE(placed.position, PointF(50, 50));
    QVERIFY(placed.size.x > 20 && placed.size.y > 10);
    const QRect area = QRect(Rect::FromRectF(placed.drawnRect, false));
    QCOMPARE(area, QRect(QPoint(50, 50), QSize(int(placed.size.x), int(placed.size.y))));
    Sweep();
    QVERIFY(DarkPixels(Drawn(placed, Size(800, 400)), area) > 50);
  }

  // A new layer takes the stored look only when the colour is stored; the
  // stored text is written but never comes back.
  void theStoredLook() {
    WriteSetting(Store(), String(TxtImage::kGroup), String("shBlur"), Value(5));
    QCOMPARE(TxtImage(nullptr).shBlur, 35);
    WriteSetting(Store(), String(TxtImage::kGroup), String("color"), Value(QVariant(QColor(1, 2, 3))));
    WriteSetting(Store(), String(TxtImage::kGroup), String("fontSize"), Value(QVariant(QString("72.0"))));
    WriteSetting(Store(), String(TxtImage::kGroup), String("txt"), Value(QVariant(QString("kept"))));
    TxtImage read(nullptr);
    QCOMPARE(read.fontSize, 72.0f);
    QCOMPARE(read.shBlur, 5);
    // Missing keys read as 0.
    QCOMPARE(read.shOpacity, 0);
    QCOMPARE(QColor(read.color), QColor(1, 2, 3));
    QCOMPARE(QString(read.text), QString());
    ForgetLook();
    TxtImage saved(nullptr);
    saved.text = String("Harbour");
    saved.fontSize = 44;
    saved.fontBold = 1;
    saved.color = Color(9, 8, 7);
    saved.SaveDefaults();
    QCOMPARE(ReadSettingText(Store(), String(TxtImage::kGroup), String("txt")), String("Harbour"));
    TxtImage next(nullptr);
    QCOMPARE(QString(next.text), QString());
    QCOMPARE(next.fontSize, 44.0f);
    QCOMPARE(next.fontBold, 1);
    QCOMPARE(QColor(next.color), QColor(9, 8, 7));
  }

  void exchange_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << int(TxtImage::IdText) << QVariant(QString("Harbour"));
    QTest::newRow("size") << int(TxtImage::IdSize) << QVariant(120);
    QTest::newRow("italic") << int(TxtImage::IdItalic) << QVariant(1);
    QTest::newRow("bold") << int(TxtImage::IdBold) << QVariant(1);
    QTest::newRow("bevel") << int(TxtImage::IdBevel) << QVariant(0);
    QTest::newRow("centred") << int(TxtImage::IdCentered) << QVariant(1);
    QTest::newRow("see-through") << int(TxtImage::IdTransparency) << QVariant(30);
    QTest::newRow("shadow") << int(TxtImage::IdShadowOn) << QVariant(0);
    QTest::newRow("blur") << int(TxtImage::IdShBlur) << QVariant(7);
    QTest::newRow("strength") << int(TxtImage::IdShOpacity) << QVariant(90);
    QTest::newRow("offset") << int(TxtImage::IdShOffset) << QVariant(12);
    QTest::newRow("colour") << int(TxtImage::IdColor) << QVariant(QColor(200, 10, 20));
    for (int id : {13614, 13615, 13617, 13623, 13625}) QTest::newRow(qPrintable(QString::number(id))) << id << QVariant();
  }
  // Each control of the editor moves its one field of the layer, there and
  // back; the ids between them move nothing.
  void exchange() {
    QFETCH(int, id);
    QFETCH(QVariant, value);
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(10, 10), -1);
    QVERIFY(editor);
    TxtImage* layer = editor->CurrentLayer();
    QVERIFY(layer);
    const auto look = [](const TxtImage& l) {
      return QVariantList{QString(l.text), l.fontSize, l.fontItalic,  l.fontBold,   l.bevel,    l.fontCentered,
                          l.fontTransparency, l.shadowOn, l.shBlur, l.shOpacity, l.shOffset, QColor(l.color)};
    };
    const QVariantList before = look(*layer);
    if (!value.isValid()) {
      layer->ExchangeCtl(id, false, editor);
      QCOMPARE(look(*layer), before);
      return;
    }
    editor->SetChild(IdNum(id), Value(value), ValueSetOpts(true));
    const QVariantList after = look(*layer);
    QVERIFY(after != before);
    int changed = 0;
    for (int i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
    QCOMPARE(changed, 1);
    // Back to the control without a report: the layer stays.
    TxtImage copy = *layer;
    copy.ExchangeCtl(id, true, editor);
    QCOMPARE(look(*layer), after);
    editor->CloseWithResult(IdNum(131));
    Sweep();
  }

  // A new display scale takes the texts along, the drawn width a little
  // wider still.
  void aScaleChangeTakesTheTexts() {
    TextDesk desk;
    TxtImage& layer = desk.Add("Hello", true, RectF(10, 20, 100, 50));
    layer.drawnRect = RectF(10, 20, 100, 50);
    WEdPage* page = desk.desk->Dialog()->PuzzlePage();
    const float old = page->displayScale;
    page->SetDisplayScale(old * 0.5f);
    QCOMPARE(layer.position, PointF(5, 10));
    QCOMPARE(layer.size.x, 50.0f);
    QCOMPARE(layer.size.y, 25.0f);
    QCOMPARE(layer.fontSize, 40.0f);
    QCOMPARE(layer.drawnRect.x, 5.0f);
    QVERIFY(qAbs(layer.drawnRect.width - 51.5f) < 0.01f);
  }

  // The made puzzle's picture carries the texts, so it is never the
  // dialog's picture itself.
  void theMadePictureCarriesTheTexts() {
    TextDesk desk;
    WEditDlg* dialog = desk.desk->Dialog();
    QVERIFY(dialog->BuildPuzzle(KwFSParms()).Check());
    QVERIFY(!dialog->MadePicture());
    TxtImage& layer = desk.Add("HARBOUR", true, RectF(0, 0, 400, 300));
    layer.color = Color(0, 0, 0);
    QVERIFY(dialog->BuildPuzzle(KwFSParms()).Check());
    const Image* made = dialog->MadePicture();
    QVERIFY(made);
    const QImage drawn = Copy(*made);
    QVERIFY(DarkPixels(drawn, drawn.rect()) > 200);
  }

  // A click in the last 30 pixels of the picture puts the new text at the
  // top-left; elsewhere the text starts at the click.
  void theClickPoint_data() {
    QTest::addColumn<Point>("click");
    QTest::addColumn<PointF>("position");
    QTest::newRow("inside") << Point(100, 80) << PointF(100, 80);
    QTest::newRow("in the last 30 columns") << Point(380, 80) << PointF(0, 0);
    QTest::newRow("in the last 30 rows") << Point(100, 285) << PointF(0, 0);
    QTest::newRow("off the picture") << Point(900, 80) << PointF(0, 0);
  }
  void theClickPoint() {
    QFETCH(Point, click);
    QFETCH(PointF, position);
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(click, -1);
    QVERIFY(editor);
    QCOMPARE(desk.Layers().Count(), 1);
    QCOMPARE(desk.Layers().At(0).position, position);
    QVERIFY(desk.Layers().At(0).IsNew());
    QVERIFY(!desk.desk->Dialog()->isEnabled());
    editor->CloseWithResult(IdNum(131));
    Sweep();
    QVERIFY(desk.desk->Dialog()->isEnabled());
    QVERIFY(!desk.Layers().At(0).IsNew());
  }

  void closing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("layers");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK keeps and remembers") << 130 << "Harbour" << 1 << true << true;
    QTest::newRow("OK on no text takes it off") << 130 << "" << 0 << false << false;
    QTest::newRow("Cancel keeps the edits only") << 131 << "Harbour" << 1 << false << false;
    QTest::newRow("Cancel on no text takes it off") << 131 << "" << 0 << false << false;
    QTest::newRow("the close button keeps as OK") << kCloseButton << "Harbour" << 1 << true << true;
    QTest::newRow("the close button on no text takes it off") << kCloseButton << "" << 0 << false << false;
  }
  // OK places the text and keeps its look for the next; Cancel keeps what
  // was typed but remembers nothing; the window's close button is OK; an
  // empty text leaves the picture.
  void closing() {
    QFETCH(int, command);
    QFETCH(QString, text);
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    editor->SetChild(IdNum(TxtImage::IdText), Value(QVariant(text)), ValueSetOpts(true));
    editor->SetChild(IdNum(TxtImage::IdShBlur), Value(9), ValueSetOpts(true));
    desk.desk->repaint();
    if (command == kCloseButton)
      AWidget::ToQWidget(editor)->close();
    else
      SendCommand(editor, IdNum(command));
    Sweep();
    QCOMPARE(EditorsOpen(), 0);
    QVERIFY(!desk.desk->TextEditor());
    QTEST(desk.Layers().Count(), "layers");
    if (desk.Layers().Count() == 1) {
      QCOMPARE(QString(desk.Layers().At(0).text), text);
      QCOMPARE(desk.Layers().At(0).shBlur, 9);
      QTEST(desk.Layers().At(0).IsPlaced(), "placed");
    }
    QTEST(HasSetting(Store(), String(TxtImage::kGroup), String("color")), "stored");
  }

  // The shadow box switches the three shadow sliders and the shadow.
  void theShadowBox() {
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    editor->SetChild(IdNum(TxtImage::IdShadowOn), Value(0), ValueSetOpts(true));
    for (int id : {13627, 13628, 13629}) QVERIFY(!AWidget::ToQWidget(editor->FindChild(IdNum(id)))->isEnabled());
    TxtImage* layer = editor->CurrentLayer();
    const QFont font = layer->Font(1.0f);
    QCOMPARE(layer->Parms(&font, RectF()).haloSize, 0.0f);
    editor->SetChild(IdNum(TxtImage::IdShadowOn), Value(1), ValueSetOpts(true));
    for (int id : {13627, 13628, 13629}) QVERIFY(AWidget::ToQWidget(editor->FindChild(IdNum(id)))->isEnabled());
    editor->CloseWithResult(IdNum(131));
    Sweep();
  }

  // Each colour slider moves the swatch and the text's colour, not the other
  // two sliders; a cancelled colour dialog puts the colour back.
  void theColour() {
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    TxtImage* layer = editor->CurrentLayer();
    const Color start = layer->color;
    const double saturation = editor->GetChildDouble(IdNum(WEditTxtImage::kSaturation));
    const double lightness = editor->GetChildDouble(IdNum(WEditTxtImage::kLightness));
    editor->SetChild(IdNum(WEditTxtImage::kHue), Value(70), ValueSetOpts(true));
    QVERIFY(QColor(layer->color) != QColor(start));
    QCOMPARE(QColor(editor->GetChildText(IdNum(TxtImage::IdColor))), QColor(layer->color));
    QCOMPARE(editor->GetChildDouble(IdNum(WEditTxtImage::kSaturation)), saturation);
    QCOMPARE(editor->GetChildDouble(IdNum(WEditTxtImage::kLightness)), lightness);
    QCOMPARE(editor->GetChildDouble(IdNum(WEditTxtImage::kHue)), 70.0);
    const Color before = layer->color;
    tried = Color(250, 0, 0);
    WEditTxtImage::Chooser() = &TryThenCancel;
    QWidget* swatch = AWidget::ToQWidget(editor->FindChild(IdNum(TxtImage::IdColor)));
    QTest::mouseClick(swatch, Qt::LeftButton);
    Sweep();
    QCOMPARE(QColor(layer->color), QColor(before));
    // The dialog's colour had reached the text and the sliders meanwhile.
    editor->SetChild(IdNum(TxtImage::IdColor), Value(QVariant(QColor(0, 0, 255))), ValueSetOpts(true));
    QCOMPARE(editor->GetChildDouble(IdNum(WEditTxtImage::kHue)), 67.0);
    editor->CloseWithResult(IdNum(131));
    Sweep();
  }

  // The hue strip is made the first time the slider is drawn and kept.
  void theHueStripIsMadeOnce() {
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    auto* hue = dynamic_cast<Slider*>(editor->FindChild(IdNum(WEditTxtImage::kHue)));
    QVERIFY(hue);
    hue->grab();
    const Image* strip = hue->TrackImage();
    QVERIFY(strip);
    editor->SetChild(IdNum(WEditTxtImage::kSaturation), Value(10), ValueSetOpts(true));
    hue->grab();
    QCOMPARE(hue->TrackImage(), strip);
    QVERIFY(hue->HandleImage());
    editor->CloseWithResult(IdNum(131));
    Sweep();
  }

  void placement_data() {
    QTest::addColumn<Rect>("picture");
    QTest::addColumn<Rect>("dialog");
    QTest::addColumn<Point>("at");
    const Rect desk(0, 0, 1600, 1000);
    // A: right of the picture, bottom on its last row; B: below it.
    QTest::newRow("room on the right") << Rect(0, 0, 800, 600) << Rect(1300, 700, 300, 300) << Point(800, 300);
    QTest::newRow("room below only") << Rect(0, 0, 1500, 500) << Rect(1300, 700, 300, 300) << Point(1200, 499);
    QTest::newRow("a tie goes below") << Rect(0, 0, 1600, 1000) << Rect(1300, 700, 300, 300) << Point(1300, 700);
  }
  // The editor stands beside the picture where it covers less of it and of
  // the dialog.
  void placement() {
    QFETCH(Rect, picture);
    QFETCH(Rect, dialog);
    QFETCH(Point, at);
    QCOMPARE(WEditTxtImage::Placement(picture, dialog, Rect(0, 0, 1600, 1000), Size(300, 300)), at);
  }

  // One editor at a time; once moved, every later editor on the desk opens
  // where the player put it.
  void oneEditorAndItsPlace() {
    TextDesk desk;
    WEditTxtImage* editor = desk.Open(Point(50, 50), -1);
    QVERIFY(editor);
    editor->SetChild(IdNum(TxtImage::IdText), Value(QVariant(QString("Hi"))), ValueSetOpts(true));
    desk.Mouse(QEvent::MouseButtonDblClick, QPoint(60, 60), Qt::LeftButton);
    desk.desk->Dialog()->Event(*std::make_unique<EvnCommand>(IdNum(WEditDlg::kAddText)));
    Sweep();
    QCOMPARE(EditorsOpen(), 1);
    QCOMPARE(desk.desk->TextEditor(), editor);
    editor->move(123, 77);
    Sweep();
    SendCommand(editor, IdNum(130));
    Sweep();
    QCOMPARE(EditorsOpen(), 0);
    WEditTxtImage* again = desk.Open(Point(50, 50), -1);
    QVERIFY(again);
    QCOMPARE(again->pos(), QPoint(123, 77));
    again->CloseWithResult(IdNum(131));
    Sweep();
  }

  // A right press on a text selects it and offers to change or remove it;
  // on the bare picture it offers a new text.
  void theDesksMenu() {
    TextDesk desk;
    TxtImage& layer = desk.Add("HARBOUR", true, RectF(10, 10, 200, 100));
    desk.desk->repaint();
    QVERIFY(layer.drawnRect.width > 0);
    Menu::SetRunner(&NoteMenu);
    desk.Mouse(QEvent::MouseButtonPress, QPoint(250, 250), Qt::RightButton);
    QCOMPARE(MenuEntries(),
             (QList<int>{WEditDlg::kAddText, WEdit::CmdTurnRight, WEdit::CmdTurnLeft}));
    const QPoint on(int(layer.drawnRect.x) + 5, int(layer.drawnRect.y) + 5);
    desk.Mouse(QEvent::MouseButtonPress, on, Qt::RightButton);
    Menu::SetRunner(nullptr);
    QCOMPARE(MenuEntries(),
             (QList<int>{WEditDlg::kEditText, WEditDlg::kRemoveText, WEdit::CmdTurnRight, WEdit::CmdTurnLeft}));
    QCOMPARE(desk.Layers().CurrentIndex(), 0);
    QVERIFY(desk.Layers().Frame());
    // The dialog's remove takes it off.
    SendCommand(desk.desk->Dialog(), IdNum(WEditDlg::kRemoveText));
    Sweep();
    QCOMPARE(desk.Layers().Count(), 0);
    QCOMPARE(desk.Layers().CurrentIndex(), -1);
    QVERIFY(!desk.Layers().Frame());
  }

 private:
  std::unique_ptr<langtest::EnglishScope> english;
};

ZE4_TEST(TestTxtImage)
#include "test_TxtImage.moc"

// The load dialog on real puzzle files and real controls, offscreen: the
// level buttons and the custom count, the no-rotation memory, the shape
// rows and hidden shapes, the size slider, black and white, files handed
// over, the closing ids, the start after two seconds, and the sample pieces
// cut from the puzzle's own picture.

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskWindow.h"
#include "board/windows/MiniImage.h"
#include "gallery/windows/WLoad.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace {

QList<int> reported;
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

UserOptions& LoadOpts() { return KwApp::Get()->User(); }

void Deliver() {
  for (int i = 0; i < 5; ++i) {
    DispatchPosted(Application::Get(), true);
    QCoreApplication::processEvents();
  }
}

// A picture of one colour with, when asked, a square of another in the
// middle.
QByteArray Picture(int width, int height, QRgb colour, QRgb centre = 0, int centreSide = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  if (centreSide > 0) {
    QPainter painter(&image);
    painter.fillRect(QRect((width - centreSide) / 2, (height - centreSide) / 2, centreSide, centreSide), QColor(centre));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Every game start of the test's dialogs, which may be gone by then.
QList<PuzLevel> allStarts;

// The dialog, whose game start is only noted, with the clock it read then.
class Dialog : public WLoad {
 public:
  Dialog(const String& path, int* result) : WLoad(path, result, false) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!IsUnreadable()) show();
  }
  QWidget* Child(int id) { return AWidget::ToQWidget(FindChild(IdNum(id))); }
  QAbstractButton* ButtonOf(int id) { return qobject_cast<QAbstractButton*>(Child(id)); }
  // What a click on the control does.
  void Click(int id) { ButtonOf(id)->click(); }
  QList<PuzLevel> started;
  qint64 startedAt = -1;
  Error startResult;

 protected:
  Error LoadGame(PuzLevel& record) override {
    started << record;
    allStarts << record;
    startedAt = System::ElapsedMs();
    return startResult;
  }
};

// The dialog closes itself through the framework's deferred deletion; what
// is left when the test ends goes with it.
class Held {
 public:
  explicit Held(Dialog* dialog) : held(dialog) {}
  ~Held() { delete held.data(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Dialog* operator->() const { return held.data(); }
  Dialog& operator*() const { return *held; }

 private:
  QPointer<Dialog> held;
};

// The current puzzle of the test, the options the dialog keeps back at
// their defaults, no animations, and puzzle files in a folder of its own.
class LoadWorld {
 public:
  explicit LoadWorld(bool withDesk = false) : prior(Puzzle::Current()), priorReporter(SetErrorReporter(&NoteReport)) {
    reported.clear();
    // The slider's largest size is the one that fits the desk window.
    if (withDesk) {
      desk = std::make_unique<WKwDesk>(nullptr, false);
      desk->showNormal();
      desk->resize(1400, 900);
    }
    Puzzle::SetCurrent(&puzzle);
    UserOptions& options = LoadOpts();
    options.noAnimations.SetValue(Value(1));
    options.hiddenShapes.SetValue(Value(String()));
    options.piecesLevel.SetValue(Value(String()));
    options.rememberCustomLevel.SetValue(Value(0));
    options.scatterByColor.SetValue(Value(0));
    options.loadDefaultShape.SetValue(Value(String("J")));
    ArrayR<int> all;
    KwApp::Get()->ShapeList(all, false);
    for (int i = 0; i < all.Count(); ++i) {
      const String letter = GetShapeText(all.At(i), ShapeRecord::KindLetter);
      options.loadDefaultNoRotable.SetListEntry(letter, Value(String("-1")));
      options.loadDefaultLevel.SetListEntry(letter, Value(String()));
    }
  }
  ~LoadWorld() {
    WLoad::shapeSource = nullptr;
    puzzle.Close(false);
    Puzzle::SetCurrent(prior);
    SetErrorReporter(priorReporter);
  }
  QString Write(const QString& header, const QByteArray& picture = puzzlefile::GradientPng(400, 300),
                const QString& name = "Meadow") {
    puzzlefile::Spec spec;
    spec.headerText = header;
    spec.picture = picture;
    const QString path = dir.filePath(name + ".KwzlPuzzle");
    puzzlefile::Write(spec, path);
    return path;
  }
  QString ThreeLevels() { return Write("/Tit:Meadow/Med0:3#4/Med1:5#6/Med2:6#8"); }

  std::unique_ptr<WKwDesk> desk;
  QTemporaryDir dir;
  Puzzle puzzle;
  Puzzle* prior;
  ReportErrorFn priorReporter;
};

// The shape buttons' rows, as the shape grid lays them out: the count of
// buttons in each row layout, empty rows included.
QList<int> ShapeRows(Dialog& dialog) {
  QList<int> rows;
  QWidget* first = dialog.Child(BaseWLoad::IdShapeFirst);
  if (!first) return rows;
  QLayout* row = nullptr;
  for (QLayout* l : dialog.findChildren<QLayout*>())
    if (l->indexOf(first) >= 0) row = l;
  if (!row) return rows;
  QLayout* grid = nullptr;
  for (QLayout* l : dialog.findChildren<QLayout*>())
    for (int i = 0; i < l->count(); ++i)
      if (l->itemAt(i)->layout() == row) grid = l;
  if (!grid) return rows;
  for (int i = 0; i < grid->count(); ++i) {
    QLayout* r = grid->itemAt(i)->layout();
    if (!r) continue;
    int buttons = 0;
    for (int j = 0; j < r->count(); ++j)
      if (qobject_cast<QAbstractButton*>(r->itemAt(j)->widget())) ++buttons;
    rows << buttons;
  }
  return rows;
}

// A clock that moves on by a step at every reading.
class RunningClock {
 public:
  explicit RunningClock(qint64 stepMs) : step(stepMs) {
    if (!System::Get()) own = std::make_unique<System>();
    System::Get()->SetClockSource([this] {
      now += step;
      return now * 1000000;
    });
  }
  ~RunningClock() { System::Get()->SetClockSource(nullptr); }
  qint64 now = 10000;
  qint64 step;
  std::unique_ptr<System> own;
};

QRgb PixelAt(QWidget* widget, const QPoint& at) { return widget->grab().toImage().pixel(at); }

bool Near(QRgb a, QRgb b, int tolerance) {
  return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
         qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

class TestWLoad : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // The puzzle's levels give the level buttons unless "piecesLevel" lists
  // counts of its own; the custom count is offered unless the list or the
  // header's "/NoCustom" rules it out.
  void levels_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("piecesLevel");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<bool>("custom");
    QTest::newRow("three levels") << "/Tit:Meadow/Med0:3#4/Med1:5#6/Med2:6#8" << "" << QList<int>{13469, 13470, 13471}
                                  << true;
    QTest::newRow("piecesLevel") << "/Tit:Meadow/Med0:3#4/Med1:5#6/Med2:6#8" << "50,100" << QList<int>{13469, 13470}
                                 << false;
    QTest::newRow("no custom") << "/Tit:Meadow/Med0:3#4/NoCustom " << "" << QList<int>{13469} << false;
  }
  void levels() {
    QFETCH(QString, header);
    QFETCH(QString, piecesLevel);
    QFETCH(QList<int>, buttons);
    QFETCH(bool, custom);
    LoadWorld world;
    LoadOpts().piecesLevel.SetValue(Value(String(piecesLevel)));
    int result = 0;
    Held dialog(new Dialog(String(world.Write(header)), &result));
    QList<int> made;
    for (int id = 13469; id <= 13473; ++id)
      if (dialog->Child(id)) made << id;
    QCOMPARE(made, buttons);
    QCOMPARE(dialog->Child(13474) != nullptr, custom);
  }

  // A remembered custom count fills the edit, checks "remember" and leaves
  // every level off; none leaves the edit empty and "remember" hidden.
  void rememberedCount_data() {
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("level");
    QTest::newRow("none") << 0 << "" << false << 1;
    QTest::newRow("250") << 250 << "250" << true << -1;
  }
  void rememberedCount() {
    QFETCH(int, remembered);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(int, level);
    LoadWorld world;
    LoadOpts().rememberCustomLevel.SetValue(Value(remembered));
    LoadOpts().loadDefaultLevel.SetListEntry("J", Value(String("1")));
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QCOMPARE(qobject_cast<QLineEdit*>(dialog->Child(13474))->text(), text);
    QCOMPARE(!dialog->Child(13477)->isHidden(), shown);
    QCOMPARE(dialog->ButtonOf(13477)->isChecked(), shown);
    QCOMPARE(dialog->GetCheckedLevel(), level);
  }

  // Typing a count unchecks the level and shows the real count when the
  // grid makes another; too many pieces for the picture are reported (13683).
  void customCountNote_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QList<int>>("reports");
    QTest::newRow("grid of its own count") << "12" << "" << QList<int>{};
    QTest::newRow("another count") << "13" << "note" << QList<int>{};
    QTest::newRow("too small pieces") << "5000" << "note" << QList<int>{13683};
  }
  void customCountNote() {
    QFETCH(QString, typed);
    QFETCH(QString, note);
    QFETCH(QList<int>, reports);
    LoadWorld world;
    LoadOpts().loadDefaultLevel.SetListEntry("J", Value(String("0")));
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QCOMPARE(dialog->GetCheckedLevel(), 0);
    auto* edit = qobject_cast<QLineEdit*>(dialog->Child(13474));
    QTest::keyClicks(edit, typed);
    Deliver();
    QCOMPARE(dialog->GetCheckedLevel(), -1);
    const int pieces = world.puzzle.rows[5] * world.puzzle.cols[5];
    QString expected = note;
    if (!expected.isEmpty()) expected = QString("(%1: %2)").arg(QString(Tr(IdNum(13479)))).arg(pieces);
    QCOMPARE(qobject_cast<QLabel*>(dialog->Child(13479))->text(), expected);
    if (typed == "12") QCOMPARE(pieces, 12);
    QVERIFY(!dialog->Child(13477)->isHidden());
    QCOMPARE(reported, reports);
  }

  // OK without a level and without a usable count keeps the dialog, with
  // the request for a count (13514) that names the levels (13515).
  void okWithoutCount() {
    LoadWorld world;
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QString shown = "no box";
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top))
          if (box->isVisible()) {
            shown = box->text();
            box->done(0);
          }
    });
    QVERIFY(!dialog->Accept());
    QCOMPARE(shown, QString(Tr(IdNum(13514))).replace("%1", Tr(IdNum(13515))));
    QVERIFY(dialog->started.isEmpty());
  }

  // Each shape's no-rotation is remembered apart while the dialog is open;
  // a shape never chosen takes the table's default; nothing reaches the
  // options before OK.
  void noRotationPerShape() {
    LoadWorld world;
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    const auto button = [&](int type) { return dialog->ShapeControlId(type); };
    QCOMPARE(dialog->GetCheckedShape(), 10);
    QVERIFY(!dialog->ButtonOf(13503)->isChecked());
    dialog->Click(13503);
    QVERIFY(dialog->ButtonOf(13503)->isChecked());
    dialog->Click(button(2));
    QCOMPARE(dialog->GetCheckedShape(), 2);
    QVERIFY2(dialog->ButtonOf(13503)->isChecked(), "steps start without rotation");
    dialog->Click(button(11));
    QVERIFY(!dialog->ButtonOf(13503)->isChecked());
    dialog->Click(button(10));
    QVERIFY2(dialog->ButtonOf(13503)->isChecked(), "the jigsaw keeps its own choice");
    QCOMPARE(QString(dialog->noRotationOverrides), QString("-J1"));
    QCOMPARE(LoadOpts().loadDefaultNoRotable.ListEntry("J").variant.toString(), QString("-1"));
  }

  void tableDefaults_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("steps") << 2 << true;
    QTest::newRow("square") << 5 << true;
    QTest::newRow("patches") << 12 << true;
    QTest::newRow("jigsaw") << 10 << false;
    QTest::newRow("starry") << 1 << false;
  }
  void tableDefaults() {
    QFETCH(int, type);
    QFETCH(bool, fixed);
    LoadWorld world;
    LoadOpts().loadDefaultShape.SetValue(Value(GetShapeText(type, ShapeRecord::KindLetter)));
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QCOMPARE(dialog->GetCheckedShape(), type);
    QCOMPARE(dialog->ButtonOf(13503)->isChecked(), fixed);
  }

  // A remembered shape that is hidden now: the first offered shape is
  // checked, and the memory gets only whole entries.
  void hiddenRememberedShape() {
    LoadWorld world;
    LoadOpts().loadDefaultShape.SetValue(Value(String("X")));
    LoadOpts().hiddenShapes.SetValue(Value(String("X")));
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QVERIFY(dialog->ShapeControlId(6) < 0);
    QCOMPARE(dialog->GetCheckedShape(), dialog->shapes.At(0));
    dialog->Click(13503);
    QCOMPARE(dialog->noRotationOverrides.size(), 3);
  }

  // Every shape hidden: none is, so there is a shape to start with.
  void everyShapeHidden() {
    LoadWorld world;
    LoadOpts().hiddenShapes.SetValue(Value(String("CJHGXPTSMQ")));
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QCOMPARE(dialog->shapes.Count(), 10);
    PuzLevel record;
    dialog->GetChoice(record);
    QVERIFY(record.shape >= 0);
  }

  // The choice read back: a level or the custom count, the shape (14
  // plays as 15), the flags and the scale.
  void choice() {
    LoadWorld world(true);
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    dialog->Click(13470);
    dialog->Click(13510);
    PuzLevel record;
    QCOMPARE(dialog->GetChoice(record), 1.0f);
    QCOMPARE(record.levelIndex, 1);
    QCOMPARE(record.shape, 10);
    QCOMPARE(int(record.flags), int(PuzLevel::BlackWhite));
    QTest::keyClicks(qobject_cast<QLineEdit*>(dialog->Child(13474)), "30");
    for (int id = 13481; id < 13497; ++id)
      if (QAbstractButton* b = dialog->ButtonOf(id)) {
        b->setAutoExclusive(false);
        if (b->group()) b->group()->setExclusive(false);
        b->setChecked(false);
      }
    dialog->lastShape = 14;
    dialog->GetChoice(record);
    QCOMPARE(record.levelIndex, 5);
    QCOMPARE(record.reserved, 30);
    QCOMPARE(record.shape, 15);
  }

  // OK within two seconds of opening waits until the dialog is two seconds
  // old; then the game starts with the choice and the dialog closes with
  // 130 a second later.
  void okWaitsTwoSeconds() {
    LoadWorld world;
    int result = 0;
    RunningClock clock(50);
    QPointer<Dialog> dialog = new Dialog(String(world.ThreeLevels()), &result);
    Deliver();
    const qint64 opened = dialog->openedAt.Ms();
    dialog->Click(13471);
    QTest::keyClicks(qobject_cast<QLineEdit*>(dialog->Child(13474)), "");
    QVERIFY(dialog->Accept());
    QCOMPARE(dialog->started.size(), 1);
    QVERIFY(dialog->startedAt - opened >= 2000);
    QCOMPARE(dialog->started.first().levelIndex, 2);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(LoadOpts().loadDefaultLevel.ListEntry("J").variant.toInt(), 2);
    Deliver();
    QCOMPARE(result, 130);
    delete dialog.data();
  }

  // The custom count is what the game gets, remembered when asked.
  void okWithCustomCount() {
    LoadWorld world;
    int result = 0;
    RunningClock clock(500);
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QTest::keyClicks(qobject_cast<QLineEdit*>(dialog->Child(13474)), "20");
    dialog->Click(13477);
    QCOMPARE(LoadOpts().rememberCustomLevel.GetInt(), 20);
    QVERIFY(dialog->Accept());
    QCOMPARE(dialog->started.first().levelIndex, 5);
    QCOMPARE(dialog->started.first().reserved, 20);
  }

  // A double click on a level or a shape button starts the game with it.
  void doubleClickStarts_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("shape");
    QTest::newRow("level 2") << 13470 << 1 << 10;
    QTest::newRow("second shape") << 13482 << -1 << 11;
  }
  void doubleClickStarts() {
    QFETCH(int, button);
    QFETCH(int, level);
    QFETCH(int, shape);
    LoadWorld world;
    WLoad::shapeSource = [] {
      ArrayR<int> list;
      list << 10 << 11 << 15;
      return list;
    };
    LoadOpts().loadDefaultLevel.SetListEntry("J", Value(String("2")));
    int result = 0;
    RunningClock clock(500);
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QWidget* target = dialog->Child(button);
    QTest::mouseClick(target, Qt::LeftButton);
    allStarts.clear();
    QTest::mouseDClick(target, Qt::LeftButton);
    Deliver();
    QCOMPARE(allStarts.size(), 1);
    if (level >= 0) QCOMPARE(allStarts.first().levelIndex, level);
    QCOMPARE(allStarts.first().shape, shape);
    QCOMPARE(result, 130);
  }

  // The tool tips: the level buttons after the first and the discs take
  // their neighbour's hint; a shape's names the shape.
  void toolTips() {
    LoadWorld world;
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    const auto tip = [&](int id) {
      HoverParms hover;
      hover.id = IdNum(id);
      QryToolTip query(hover);
      SendEvn(query, &*dialog);
      return QString(query.tip);
    };
    QCOMPARE(tip(13471), QString(Tr(IdNum(13469), 'H')));
    QCOMPARE(tip(13511), QString(Tr(IdNum(13510), 'H')));
    QVERIFY(tip(13481).startsWith(QString(Tr(IdNum(13502))) + " " + QString(GetShapeText(dialog->ShapeOfButton(13481), 0))));
    QVERIFY(tip(13481).endsWith("\n" + QString(Tr(IdNum(13481), 'H'))));
  }

  // Shapes go into a first row of 4 and rows of 7 after it; a list that
  // ends with a row leaves an empty row.
  void shapeRows_data() {
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("10") << QList<int>{0, 10, 11, 15, 6, 12, 1, 2, 4, 5} << QList<int>{4, 6};
    QTest::newRow("11") << QList<int>{0, 10, 11, 15, 6, 12, 1, 2, 4, 5, 3} << QList<int>{4, 7, 0};
    QTest::newRow("4") << QList<int>{0, 10, 11, 15} << QList<int>{4, 0};
  }
  void shapeRows() {
    QFETCH(QList<int>, offered);
    QFETCH(QList<int>, rows);
    LoadWorld world;
    static QList<int> given;
    given = offered;
    WLoad::shapeSource = [] {
      ArrayR<int> list;
      for (int type : given) list << type;
      return list;
    };
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    QCOMPARE(ShapeRows(*dialog), rows);
  }

  // Hiding a shape from its menu opens the dialog again without it; the
  // link shows every shape again, also through a reopening.
  void hidingShapes() {
    LoadWorld world;
    int result = 0;
    {
      Held dialog(new Dialog(String(world.ThreeLevels()), &result));
      Deliver();
      QVERIFY(!dialog->Child(13501));
      dialog->HideShape(dialog->ShapeControlId(11));
      Deliver();
      QCOMPARE(result, 163);
      QCOMPARE(QString(LoadOpts().hiddenShapes.GetString()), QString("H"));
    }
    result = 0;
    Held again(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    QCOMPARE(again->ShapeControlId(11), -1);
    QVERIFY(again->Child(13501));
    PostCommand(&*again, IdNum(13501), 0, 0);
    Deliver();
    QCOMPARE(result, 163);
    QVERIFY(LoadOpts().hiddenShapes.GetString().isEmpty());
  }

  // The slider runs from a multiple of 10 (at least 10) to the size that
  // fits the desk; a double click sets it back to 100 %.
  void slider() {
    LoadWorld world(true);
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    auto* slider = qobject_cast<QSlider*>(dialog->Child(13512));
    QVERIFY(slider->minimum() >= 10);
    QCOMPARE(slider->minimum() % 10, 0);
    QCOMPARE(slider->value(), 100);
    slider->setValue(slider->maximum());
    QVERIFY(slider->maximum() > 100);
    QCOMPARE(dialog->MiniImage()->scale, float(slider->maximum()) / 100.0f);
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, slider->rect().center());
    QCOMPARE(slider->value(), 100);
    QCOMPARE(qobject_cast<QLabel*>(dialog->Child(13513))->text(), QString("100%"));
    QCOMPARE(dialog->MiniImage()->scale, 1.0f);
  }

  // Black and white greys the picture, the mini image and the samples and
  // turns scatter by colour off; unchecking brings the colours back.
  void blackAndWhite() {
    LoadWorld world;
    int result = 0;
    Held dialog(new Dialog(String(world.Write("/Tit:Red/Med0:3#4", Picture(400, 300, qRgb(220, 30, 30)))), &result));
    Deliver();
    QWidget* shape = dialog->Child(13481);
    const QPoint middle(shape->width() / 2, shape->height() / 3);
    QVERIFY(qRed(PixelAt(shape, middle)) > qGreen(PixelAt(shape, middle)) + 60);
    dialog->Click(13510);
    QVERIFY(!dialog->Child(13509)->isEnabled());
    QVERIFY(!dialog->Child(13508)->isEnabled());
    const QRgb grey = PixelAt(shape, middle);
    QVERIFY(Near(grey, qRgb(qRed(grey), qRed(grey), qRed(grey)), 8));
    const QRgb mini = PixelAt(dialog->MiniImage(), QPoint(20, 20));
    QVERIFY(Near(mini, qRgb(qRed(mini), qRed(mini), qRed(mini)), 8));
    dialog->Click(13511);
    QVERIFY(dialog->Child(13509)->isEnabled());
    QVERIFY(qRed(PixelAt(shape, middle)) > qGreen(PixelAt(shape, middle)) + 60);
  }

  // The sample pieces are the puzzle's own picture inside the shape; a
  // mystery puzzle shows its centre enlarged.
  void samplesAreCut_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("mystery");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("red picture") << qRgb(220, 30, 30) << false << qRgb(220, 30, 30);
    QTest::newRow("blue picture") << qRgb(30, 60, 220) << false << qRgb(30, 60, 220);
    QTest::newRow("mystery centre") << qRgb(30, 60, 220) << true << qRgb(40, 200, 40);
  }
  void samplesAreCut() {
    QFETCH(QRgb, colour);
    QFETCH(bool, mystery);
    QFETCH(QRgb, expected);
    LoadWorld world;
    int result = 0;
    const QByteArray picture = Picture(800, 600, colour, qRgb(40, 200, 40), 60);
    Held dialog(new Dialog(String(world.Write("/Tit:Pic/Med0:3#4", picture)), &result));
    Deliver();
    if (mystery) {
      PuzHeader::SetMysteryBit(world.puzzle, true);
      dialog->shapeSample.reset();
    }
    for (int id = 13481; id < 13481 + dialog->shapes.Count(); ++id) {
      QWidget* shape = dialog->Child(id);
      const QImage face = shape->grab().toImage();
      const QRgb inside = face.pixel(shape->width() / 2, shape->height() / 3);
      QVERIFY2(Near(inside, expected, 50), qPrintable(QString::number(inside, 16)));
      QVERIFY(!Near(face.pixel(2, 2), expected, 50));
    }
  }

  // The shape icons are masks: their red channel is the piece.
  void iconsAreMasks_data() {
    QTest::addColumn<int>("type");
    for (int type : {0, 1, 2, 4, 5, 6, 10, 11, 12, 15}) QTest::newRow(qPrintable(QString::number(type))) << type;
  }
  void iconsAreMasks() {
    QFETCH(int, type);
    Image mask(KwApp::Get()->ShapeIcon(type), nullptr, 3);
    QVERIFY(mask.Status().IsOk());
    const int red = mask.ChannelOffset(Channel::Red);
    const uchar* middle = mask.Bits() + (mask.Height() / 2) * mask.BytesPerLine() + (mask.Width() / 2) * 3;
    QVERIFY(middle[red] >= 250);
    QCOMPARE(int(mask.Bits()[red]), 0);
  }

  // Without a window the option icons are drawn as the icon queries want
  // them: 48 x 48, the discs in black and white.
  void optionIconsAlone() {
    Image* drawn = nullptr;
    BaseWLoad::DrawOptionIcon(nullptr, 13511, nullptr, Rect(), &drawn);
    std::unique_ptr<Image> icon(drawn);
    QVERIFY(icon);
    QCOMPARE(icon->Width(), 48);
    QCOMPARE(icon->Height(), 48);
    const QImage view = icon->PremultipliedCopy();
    const QRgb disc = view.pixel(24, 48 / 2 - 12 + 3);
    QCOMPARE(qRed(disc), qGreen(disc));
  }

  // A handed add-on leaves the dialog open; a puzzle, pack or backup
  // cancels it so that the file opens; anything else is stopped.
  void handedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("closing");
    QTest::newRow("add-on") << "/x/Shapes.kwzladdon" << 1 << false << 0;
    QTest::newRow("puzzle") << "/x/Owl.KwzlPuzzle" << 1 << false << 131;
    QTest::newRow("pack") << "/x/Birds.KwzlPack" << 1 << false << 131;
    QTest::newRow("text") << "/x/notes.txt" << 0 << true << 0;
  }
  void handedFiles() {
    QFETCH(QString, file);
    QFETCH(int, reply);
    QFETCH(bool, stopped);
    QFETCH(int, closing);
    LoadWorld world;
    int result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    EvnOtherProcess handed;
    handed.text = String(file);
    SendEvn(handed, &*dialog);
    QCOMPARE(handed.replyCode, reply);
    QCOMPARE(handed.IsStopped(), stopped);
    Deliver();
    QCOMPARE(result, closing);
  }

  // An installed add-on, the cancel and the close request: their closing ids.
  void closings() {
    LoadWorld world;
    int result = 0;
    {
      Held dialog(new Dialog(String(world.ThreeLevels()), &result));
      Deliver();
      EvnGeneric installed(IdNum(13540), String());
      SendEvn(installed, &*dialog);
      QCOMPARE(installed.value & 1, 1);
      Deliver();
      QCOMPARE(result, 163);
    }
    result = 0;
    Held dialog(new Dialog(String(world.ThreeLevels()), &result));
    Deliver();
    dialog->Click(131);
    Deliver();
    QCOMPARE(result, 131);
    QVERIFY(world.puzzle.Picture() == nullptr);
  }

  // A header that cannot be read: 131 at once, no window, and the closing
  // that follows writes nothing.
  void unreadableHeader() {
    LoadWorld world;
    const QString path = world.dir.filePath("Broken.KwzlPuzzle");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a puzzle");
    broken.close();
    int result = 0;
    QPointer<WLoad> dialog = new WLoad(String(path), &result, false);
    QCOMPARE(result, 131);
    QVERIFY(dialog->IsUnreadable());
    dialog->Run();
    QVERIFY(!dialog || !dialog->isVisible());
    result = 7;
    Deliver();
    QCOMPARE(result, 7);
    reported.clear();
  }
};

ZE4_TEST(TestWLoad)
#include "test_WLoad.moc"

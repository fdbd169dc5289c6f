#include <QtGui/QPaintEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/win/AWidget.h"
#include "tests/TestRegistry.h"

namespace {
// A framework widget that records the area of every paint event.
class PaintedWidget : public QWidget, public AWidget {
 public:
  explicit PaintedWidget(IdNum id = IdNum()) : AWidget(id, nullptr, WPrms()) {}
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// A framework widget that is no QWidget.
class BareWidget : public AWidget {
 public:
  BareWidget() : AWidget(IdNum(7), nullptr, WPrms().SetCaption("Name"), 2) {}
};
}  // namespace

Q_DECLARE_METATYPE(RectF)

class TestAWidget : public QObject {
  Q_OBJECT

 private slots:
  void toQWidget() {
    QCOMPARE(AWidget::ToQWidget(nullptr), static_cast<QWidget*>(nullptr));
    BareWidget bare;
    QCOMPARE(AWidget::ToQWidget(&bare), static_cast<QWidget*>(nullptr));
    PaintedWidget widget;
    QCOMPARE(AWidget::ToQWidget(&widget), static_cast<QWidget*>(&widget));
  }

  void objectViewAnswersForTheWidget() {
    PaintedWidget widget(IdNum(42));
    Object* object = &widget;
    QCOMPARE(object->GetId(), IdNum(42));
    QCOMPARE(object->AsWidget(), static_cast<AWidget*>(&widget));
    QVERIFY(widget.IsBuilt());
    QCOMPARE(widget.AsWindow(), static_cast<AWindow*>(nullptr));
    // The Qt widget leads back to the framework part by a cast.
    QCOMPARE(dynamic_cast<AWidget*>(static_cast<QWidget*>(&widget)), static_cast<AWidget*>(&widget));
  }

  void valueDefaults() {
    BareWidget bare;
    QCOMPARE(bare.GetValue().variant, QVariant(0));
    QCOMPARE(QString(bare.GetText()), QString("0"));
    QCOMPARE(bare.GetDouble(), 0.0);
    // Text and double follow the value of a subclass.
    class Valued : public BareWidget {
     public:
      Value GetValue() override { return Value(2.5); }
    } valued;
    QCOMPARE(QString(valued.GetText()), QString("2.5"));
    QCOMPARE(valued.GetDouble(), 2.5);
  }

  // The widget keeps its own copy of its parameters; SetText is its caption.
  void ownParametersTakeTheText() {
    WPrms given;
    given.SetCaption("Given");
    class Captioned : public QWidget, public AWidget {
     public:
      explicit Captioned(const WPrms& prms) : AWidget(IdNum(3), nullptr, prms) {}
    } captioned(given);
    given.SetCaption("Changed later");
    QVERIFY(captioned.Prms() && captioned.Prms() != &given);
    QCOMPARE(QString(captioned.Prms()->caption), QString("Given"));
    captioned.SetText("Shown");
    QCOMPARE(QString(captioned.Prms()->caption), QString("Shown"));
    QCOMPARE(QString(given.caption), QString("Changed later"));
    // A plain id-and-value part without parameters ignores the text.
    IdWithValue plain;
    plain.SetText("Nowhere");
    QCOMPARE(plain.Prms(), static_cast<WPrms*>(nullptr));
  }

  void updateRepaints_data() {
    QTest::addColumn<RectF>("area");
    QTest::addColumn<QRect>("repainted");
    QTest::newRow("null: whole widget") << RectF() << QRect(0, 0, 40, 30);
    // Each edge goes to its nearest whole pixel: columns 1 to 10.
    QTest::newRow("edges rounded") << RectF(0.6f, 0, 10, 10) << QRect(1, 0, 10, 10);
    QTest::newRow("whole pixels") << RectF(5, 6, 7, 8) << QRect(5, 6, 7, 8);
  }
  void updateRepaints() {
    QFETCH(RectF, area);
    QFETCH(QRect, repainted);
    PaintedWidget widget;
    widget.resize(40, 30);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    widget.painted = QRegion();
    widget.UpdateRect(area);
    QTRY_VERIFY(!widget.painted.isEmpty());
    QCOMPARE(widget.painted, QRegion(repainted));
  }
};

ZE4_TEST(TestAWidget)
#include "test_AWidget.moc"

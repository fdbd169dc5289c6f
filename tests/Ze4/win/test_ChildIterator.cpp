#include <QtTest/QtTest>

#include "Ze4/win/window/ChildIterator.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// A framework control of a given kind and text.
class KindControl : public QWidget, public AWidget {
 public:
  KindControl(QWidget* parent, int kind, const QString& text, const QRect& geometry = QRect())
      : QWidget(parent), AWidget(IdNum(0), nullptr, WPrms(), kind), text(text) {
    setObjectName(text);
    setGeometry(geometry);
  }
  String GetText() override { return String(text); }

 private:
  QString text;
};

class PlainWindow : public Window {
 public:
  explicit PlainWindow(Object* owner = nullptr) : Window(IdNum(0), owner, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
};

// The stops of the walk, as "c:name" for a control and "w:name" for a window.
QStringList Walk(ChildIterator&& children) {
  QStringList stops;
  while (children.Next()) {
    if (AWidget* control = children.Control())
      stops << "c:" + AWidget::ToQWidget(control)->objectName();
    else if (Window* window = children.CurrentWindow())
      stops << "w:" + window->objectName();
  }
  return stops;
}

}  // namespace

class TestChildIterator : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // The walk goes depth first in Qt's order and stops at framework widgets
  // only: windows as windows, the others as controls.
  void walkStopsAtFrameworkWidgets_data() {
    QTest::addColumn<bool>("directOnly");
    QTest::addColumn<bool>("controlsOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << false << false << QStringList{"c:first", "c:inner", "w:child", "c:last"};
    QTest::newRow("direct children") << true << false << QStringList{"c:first", "w:child", "c:last"};
    QTest::newRow("controls only") << false << true << QStringList{"c:first", "c:inner", "c:last"};
  }
  void walkStopsAtFrameworkWidgets() {
    QFETCH(bool, directOnly);
    QFETCH(bool, controlsOnly);
    QFETCH(QStringList, expected);
    testapp::FreshApp fresh;
    PlainWindow window;
    KindControl first(&window, AWidget::KindButton, "first");
    QWidget group(&window);
    KindControl inner(&group, AWidget::KindEdit, "inner");
    PlainWindow child(&window);
    child.setObjectName("child");
    KindControl last(&window, AWidget::KindLabel, "last");
    const auto stops = controlsOnly ? ChildIterator::ControlsOnly : ChildIterator::ControlsAndWindows;
    QCOMPARE(Walk(ChildIterator(&window, directOnly, stops)), expected);
    QVERIFY(Walk(ChildIterator(static_cast<QWidget*>(nullptr))).isEmpty());
  }

  // The labels' texts line by line: a control at or below the lowest bottom
  // so far starts a line; labels on one line are four blanks apart; other
  // controls only shape the lines; nested labels count in window
  // coordinates.
  void labelsTextReadsLineByLine() {
    testapp::FreshApp fresh;
    PlainWindow window;
    window.resize(300, 200);
    KindControl name(&window, AWidget::KindLabel, "Name", QRect(10, 10, 50, 20));
    KindControl value(&window, AWidget::KindLabel, "Value", QRect(70, 10, 50, 20));
    KindControl next(&window, AWidget::KindLabel, "Next", QRect(10, 40, 50, 20));
    KindControl button(&window, AWidget::KindButton, "Button", QRect(70, 40, 50, 30));
    QWidget group(&window);
    group.setGeometry(0, 65, 300, 60);
    // Starts above the button's bottom, so it stays on the line of "Next".
    KindControl beside(&group, AWidget::KindLabel, "Beside", QRect(130, 0, 50, 20));
    KindControl below(&group, AWidget::KindLabel, "Below", QRect(10, 25, 50, 20));
    QCOMPARE(QString(window.LabelsText()), QString("\nName    Value\nNext    Beside\nBelow"));

    PlainWindow empty;
    QVERIFY(empty.LabelsText().isEmpty());
  }
};

ZE4_TEST(TestChildIterator)
#include "test_ChildIterator.moc"

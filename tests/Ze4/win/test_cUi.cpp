#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/Application.h"
#include "Ze4/win/cUi.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

class TestcUi : public QObject {
  Q_OBJECT

 private slots:
  void builtUnmeasuredWithBlack() {
    testapp::NoApp none;
    cUi metrics;
    QCOMPARE(metrics.baseSize, 0.0f);
    QVERIFY(metrics.area.IsNull());
    QCOMPARE(metrics.reference, static_cast<QWidget*>(nullptr));
    QCOMPARE(QColor(metrics.colour), QColor(0, 0, 0, 255));
  }

  // The application knows the latest metrics object, and none once it is gone.
  void publishesItselfAsTheApplications() {
    Application& app = *testapp::Shared();
    cUi* own = app.Ui();
    auto first = std::make_unique<cUi>();
    QCOMPARE(app.Ui(), first.get());
    auto second = std::make_unique<cUi>();
    QCOMPARE(app.Ui(), second.get());
    first.reset();
    QCOMPARE(app.Ui(), second.get());
    second.reset();
    QCOMPARE(app.Ui(), static_cast<cUi*>(nullptr));
    app.SetUi(own);
  }
};

ZE4_TEST(TestcUi)
#include "test_cUi.moc"

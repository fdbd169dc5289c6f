#include <QtTest/QtTest>

#include "Ze4/sys/ProgressReceiver.h"
#include "tests/TestRegistry.h"

namespace {
// Writes down what each refresh shows.
class Shown : public ProgressReceiver {
 public:
  QStringList refreshes;
  void Refresh() override {
    refreshes << QString("%1-%2: %3 %4").arg(Minimum()).arg(Maximum()).arg(double(Value())).arg(Text());
  }
};
}  // namespace

class TestProgressReceiver : public QObject {
  Q_OBJECT

 private slots:
  // Every setter stores first and then refreshes, and keeps what it is not
  // given; the range is stored without a refresh, steps add to the value
  // and a pulse shows what is stored.
  void settersRefreshWithStoredValues() {
    Shown shown;
    shown.SetFractionText(0.25f, "Copying");
    shown.SetRange(0, 9);
    shown.SetFraction(2);
    shown.AddFraction(1.5f);
    shown.SetText("Checking");
    shown.Pulse();
    QCOMPARE(shown.refreshes, QStringList({"0-0: 0.25 Copying", "0-9: 2 Copying", "0-9: 3.5 Copying",
                                           "0-9: 3.5 Checking", "0-9: 3.5 Checking"}));
  }
};

ZE4_TEST(TestProgressReceiver)
#include "test_ProgressReceiver.moc"

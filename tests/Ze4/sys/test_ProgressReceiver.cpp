#include <QtTest/QtTest>

#include "Ze4/sys/ProgressReceiver.h"
#include "tests/TestRegistry.h"

namespace {
// Writes down what each refresh shows.
class Shown : public ProgressReceiver {
 public:
  QStringList refreshes;
  void Refresh() override { refreshes << QString("%1 %2").arg(double(Value())).arg(Text()); }
};
}  // namespace

class TestProgressReceiver : public QObject {
  Q_OBJECT

 private slots:
  // Every setter stores first and then refreshes, and keeps what it is not given.
  void settersRefreshWithStoredValues() {
    Shown shown;
    shown.SetFractionText(0.25f, "Copying");
    shown.SetFraction(0.5f);
    shown.SetText("Checking");
    QCOMPARE(shown.refreshes, QStringList({"0.25 Copying", "0.5 Copying", "0.5 Checking"}));
  }
};

ZE4_TEST(TestProgressReceiver)
#include "test_ProgressReceiver.moc"

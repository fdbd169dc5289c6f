/*
 * Connects Qt signals to the slots of a dealer held by an Object, checks which bridge entry each
 * signal ends up in, and then checks the nesting of controls marked as changing. The bridge is a
 * static pointer, so a test installs its own recorder and cleanup() takes it out again after each
 * test function. The recorder turns a call into a short word plus the sender, which lets a test
 * compare a whole run of emissions with one list.
 */
#include <QtCore/QItemSelection>
#include <QtTest/QtTest>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/SignalDealer.h"
#include "tests/TestRegistry.h"

namespace {
// Writes down which bridge entry each slot reached, with the sender.
class RecordingBridge : public SignalBridge {
 public:
  // The flag splits this one entry into two words, so the expected list can tell an activation
  // from a plain value change.
  void ValueChanged(SignalDealer&, QObject* sender, bool activated) override {
    Note(activated ? "activated" : "value", sender);
  }
  void CursorMoved(SignalDealer&, QObject* sender) override { Note("cursor", sender); }
  void CurrentRowChanged(SignalDealer&, QObject* sender) override { Note("row", sender); }
  void AnchorClicked(SignalDealer&, const QUrl&) override { Note("anchor", nullptr); }
  void Command(SignalDealer&, QObject* sender, bool checked) override {
    Note(checked ? "command1" : "command0", sender);
  }
  void LinkActivated(SignalDealer&, QObject* sender, const QString&) override { Note("link", sender); }
  void PressChanged(SignalDealer&, QObject* sender, bool pressed) override {
    Note(pressed ? "pressed" : "released", sender);
  }
  void Hovered(SignalDealer&, QAction*) override { Note("hovered", nullptr); }
  void DirectoryChanged(SignalDealer&, QObject* sender, const QString&) override { Note("dir", sender); }
  void Timeout(SignalDealer&) override { Note("timeout", nullptr); }
  void ClipboardChanged(SignalDealer&) override { Note("clipboard", nullptr); }
  void ColorChanged(SignalDealer&, QObject* sender, const QColor&) override { Note("colour", sender); }
  void OrientationChanged(SignalDealer&, Qt::ScreenOrientation) override { Note("orientation", nullptr); }

  // Appends to both lists in step, so seen[i] belongs to senders[i]; entries noted without a
  // sender store null to keep the indexes aligned.
  void Note(const char* what, QObject* sender) {
    seen << QString::fromLatin1(what);
    senders << sender;
  }

  QStringList seen;
  QVector<QObject*> senders;
};

// A Qt object with the signals the slots are connected to in these tests.
class Emitter : public QObject {
  Q_OBJECT
 signals:
  void flag(bool on);
  void number(int n);
  void selection(const QItemSelection& a, const QItemSelection& b);
  void index(const QModelIndex index);
};
}  // namespace

class TestSignalDealer : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs this after each test function, also after a failed one. The recorder was a local
  // of that test, so the static pointer must not outlive it.
  void cleanup() {
    SignalDealer::SetBridge(nullptr);
    QCOMPARE(ChangingControls::Count(), 0);
    QCOMPARE(CtlNotifySuppress, 0);
  }

  void slotsReachTheBridgeWithTheirSender() {
    RecordingBridge bridge;
    SignalDealer::SetBridge(&bridge);
    Object owner;
    Emitter emitter;
    QVERIFY(connect(&emitter, &Emitter::flag, &owner.dealer, &SignalDealer::toggled));
    QVERIFY(connect(&emitter, &Emitter::flag, &owner.dealer, &SignalDealer::command));
    QVERIFY(connect(&emitter, &Emitter::number, &owner.dealer, &SignalDealer::stateChanged));
    // Both ctlChanged and selChanged are overloaded, so the connection has to name the signature
    // it means.
    QVERIFY(connect(&emitter, &Emitter::index, &owner.dealer,
                    qOverload<const QModelIndex>(&SignalDealer::ctlChanged)));
    QVERIFY(connect(&emitter, &Emitter::selection, &owner.dealer,
                    qOverload<const QItemSelection&, const QItemSelection&>(&SignalDealer::selChanged)));
    // One emission runs two slots in the order they were connected: toggled notes "value", then
    // command notes "command1".
    emit emitter.flag(true);
    emit emitter.number(2);
    emit emitter.index(QModelIndex());
    emit emitter.selection(QItemSelection(), QItemSelection());
    QCOMPARE(bridge.seen, QStringList({"value", "command1", "value", "activated", "row"}));
    for (QObject* sender : bridge.senders) QCOMPARE(sender, &emitter);
    QCOMPARE(owner.dealer.Owner(), &owner);
  }

  void slotsWithoutBridgeDoNothing() {
    Object owner;
    Emitter emitter;
    connect(&emitter, &Emitter::flag, &owner.dealer, &SignalDealer::command);
    emit emitter.flag(false);
    QCOMPARE(SignalDealer::Bridge(), nullptr);
  }

  void changingControlsNestAndUnwind() {
    // These addresses serve purely as distinct keys. No window exists there, so nothing may
    // dereference them.
    auto* first = reinterpret_cast<AWindow*>(0x10);
    auto* second = reinterpret_cast<AWindow*>(0x20);
    {
      ChangingControls::Scope outer(first, IdNum(5));
      QVERIFY(ChangingControls::Contains(first, IdNum(5)));
      // An entry matches on window and id together: with (0x10, 5) listed, neither (0x20, 5) nor
      // (0x10, 6) is found.
      QVERIFY(!ChangingControls::Contains(second, IdNum(5)));
      QVERIFY(!ChangingControls::Contains(first, IdNum(6)));
      {
        ChangingControls::Scope inner(second, IdNum(5));
        QVERIFY(ChangingControls::Contains(second, IdNum(5)));
        QCOMPARE(ChangingControls::Count(), 2);
      }
      QVERIFY(!ChangingControls::Contains(second, IdNum(5)));
      QVERIFY(ChangingControls::Contains(first, IdNum(5)));
    }
    // Popping an empty list must leave the count at 0.
    ChangingControls::Pop();
    QCOMPARE(ChangingControls::Count(), 0);
  }
};

ZE4_TEST(TestSignalDealer)
#include "test_SignalDealer.moc"

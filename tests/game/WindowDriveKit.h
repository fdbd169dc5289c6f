#pragma once
// Driving the program's windows as a player does, for the tests that take
// the whole game from its start: waiting for a window that opens inside
// another loop, clicking a window's control by its id, finding the gallery.

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <functional>

#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"

namespace windowdrive {

// Runs the body once a window of the class is open, at a turn of whatever
// event loop runs then: the modal loops of the start open their windows
// after other loops have turned.
template <class W>
void OnceOpen(QObject& owner, std::function<void(W*)> body, bool* found) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, body, found] {
    W* window = utiltest::OpenWindow<W>();
    if (!window) return;
    timer->stop();
    timer->deleteLater();
    *found = true;
    body(window);
  });
  timer->start(0);
}

inline QWidget* ChildWidget(Window* window, int id) { return AWidget::ToQWidget(window->FindChild(IdNum(id))); }

// A click of the left button in the middle of a window's control.
inline void ClickChild(Window* window, int id) {
  QWidget* control = ChildWidget(window, id);
  QVERIFY2(control, qPrintable(QStringLiteral("no control %1").arg(id)));
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// A count of the player's own typed into the load window, then its start:
// the window takes no start in its first moments, so the clock moves on
// first.
inline void StartWithOwnCount(WLoad* load, testclock::ClockScope& clock, const QString& pieces) {
  auto* count = qobject_cast<QLineEdit*>(ChildWidget(load, BaseWLoad::IdCustomPieces));
  QVERIFY(count);
  QTest::mouseClick(count, Qt::LeftButton);
  QTest::keyClicks(count, pieces);
  clock.Advance(3000);
  ClickChild(load, WLoad::CmdStart);
}

// The gallery window while it is up.
inline WDir* ShownGallery() {
  WDir* gallery = WDir::OpenGallery();
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

}  // namespace windowdrive

#pragma once
// The options window and the help window as the player works them in the
// whole-program tests: both run their own modal loops inside the click that
// opens them, so what the player does in them is done at a turn of that
// loop, and the window is then closed with its own button.

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>
#include <functional>

#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/window/AWidget.h"
#include "tests/game/CommandSweepKit.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsPage.h"

namespace optionsplay {

// The top-level window of the class shown on the screen, or null; a
// window shown off the screen is being measured while it is built.
template <class W>
W* OpenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<W*>(widget);
        window && widget->isVisible() && !widget->testAttribute(Qt::WA_DontShowOnScreen))
      return window;
  return nullptr;
}

// Runs the body once a window of the class is shown and ready, at a turn
// of whatever event loop runs then; true in `found` once it ran.
template <class W>
void OnceOpen(QObject& owner, std::function<void(W*)> body, bool* found,
              std::function<bool(W*)> ready = nullptr) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, body, found, ready] {
    W* window = OpenWindow<W>();
    if (!window || (ready && !ready(window))) return;
    timer->stop();
    timer->deleteLater();
    *found = true;
    body(window);
  });
  timer->start(0);
}

inline QWidget* Control(Window* window, int id) {
  return window ? AWidget::ToQWidget(window->FindChild(IdNum(id))) : nullptr;
}

// The options page that holds the control.
inline WOptsPage* PageOf(QWidget* control) {
  for (QWidget* up = control; up; up = up->parentWidget())
    if (auto* page = dynamic_cast<WOptsPage*>(up)) return page;
  return nullptr;
}

// A click where the player aims at a control: the box of a check box or a
// radio button, the middle of anything else.
inline void ClickControl(QWidget* control) {
  if (!control) return;
  QPoint at = control->rect().center();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect box = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    if (box.isValid() && (radio || button->isCheckable())) at = box.center();
  }
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the tab of the page; the page is laid out before the player
// reaches for its controls.
inline bool ClickTab(WOptions& window, int pageId) {
  TabBar* tabs = window.tabs;
  QTabBar* bar = tabs ? tabs->findChild<QTabBar*>() : nullptr;
  if (!bar) return false;
  for (int i = 0; i < tabs->Count(); ++i)
    if (tabs->TabId(i).Is(pageId)) {
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::processEvents();
      return window.CurrentPageId().Is(pageId);
    }
  return false;
}

// The visible labels that lie in the window itself, outside its pages: the
// texts the player reads around the tabs.
inline QStringList LabelsAroundTheTabs(WOptions& window) {
  QStringList texts;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible()) continue;
    bool inPage = false;
    for (QWidget* up = label->parentWidget(); up && up != &window; up = up->parentWidget())
      inPage = inPage || dynamic_cast<WOptsPage*>(up) != nullptr;
    if (!inPage) texts << label->text();
  }
  return texts;
}

// A click on the link of the shown page that goes to the target, where the
// player sees it; false when the page has no such link.
inline bool ClickLink(QTextBrowser& browser, const QString& target) {
  QTextDocument* document = browser.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isAnchor()) continue;
      if (fragment.charFormat().anchorHref() != target) continue;
      QTextCursor cursor(document);
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      const QPoint at = browser.cursorRect(cursor).center();
      QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      return true;
    }
  return false;
}

// How the player reaches the options window.
enum class From { Desk, Gallery };

inline WDir* ShownGallery() {
  WDir* gallery = WDir::OpenGallery();
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

// The desk's menu entry of the command.
inline Action* DeskMenuEntry(int command) {
  WKwDesk* desk = WKwDesk::Get();
  if (!desk || !desk->MenuBar()) return nullptr;
  for (QAction* menu : desk->MenuBar()->Bar()->actions())
    if (menu->menu())
      for (QAction* entry : menu->menu()->actions())
        if (auto* action = dynamic_cast<Action*>(entry))
          if (action->id.Is(command)) return action;
  return nullptr;
}

// The action bar's gallery button of the game in play.
inline QToolButton* GalleryButton() {
  WKwDesk* desk = WKwDesk::Get();
  WAcBar* bar = desk && desk->AcBar() ? desk->AcBar()->NormalBar() : nullptr;
  if (!bar) return nullptr;
  for (QToolButton* button : bar->findChildren<QToolButton*>()) {
    auto* widget = dynamic_cast<AWidget*>(button);
    if (widget && widget->GetId().Is(KwAppDesk::CmdGallery2) && button->isVisible()) return button;
  }
  return nullptr;
}

// The gallery, brought up with the action bar's button.
inline WDir* OpenTheGallery(sweeptest::Sweep& sweep) {
  if (WDir* shown = ShownGallery()) return shown;
  QToolButton* button = GalleryButton();
  if (!button) return nullptr;
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  sweep.Settle();
  return ShownGallery();
}

// Opens the options window as the player does from the place, runs the
// body in it and closes it with its OK button; false when it did not open.
inline bool InTheOptionsWindow(sweeptest::Sweep& sweep, From from,
                               const std::function<void(WOptions&)>& body) {
  QObject waiting;
  bool opened = false;
  OnceOpen<WOptions>(
      waiting,
      [&](WOptions* window) {
        sweep.Settle();
        body(*window);
        if (QWidget* ok = Control(window, 130))
          QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
        sweep.Settle();
      },
      &opened, [](WOptions* window) { return QApplication::activeModalWidget() == window; });
  if (from == From::Gallery) {
    WDir* gallery = ShownGallery();
    QWidget* button = Control(gallery, WDir::IdOptions);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  } else {
    Action* entry = DeskMenuEntry(KwAppDesk::CmdOptions);
    if (!entry) return false;
    entry->trigger();
  }
  sweep.Settle();
  return opened && !OpenWindow<WOptions>();
}

}  // namespace optionsplay

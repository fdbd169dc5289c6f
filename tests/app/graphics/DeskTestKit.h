#pragma once
// For one test: a desk of plain top-level widgets standing in for the
// desk window, the boards and the tray windows, published while the scope
// lives, on fake screens.

#include <QtWidgets/QWidget>
#include <memory>
#include <vector>

#include "app/graphics/DeskWindows.h"
#include "tests/Ze4/win/ScreenTestKit.h"

namespace desktest {

class DeskScope {
 public:
  explicit DeskScope(const QVector<Rect>& screens = {Rect(0, 0, 1920, 1080)}) : screens(screens, 0.25f) {
    DeskWindows::SetCurrent(&desk);
  }
  ~DeskScope() { DeskWindows::SetCurrent(nullptr); }
  DeskScope(const DeskScope&) = delete;
  DeskScope& operator=(const DeskScope&) = delete;

  QWidget* MakeWindow(const Rect& onScreen, bool shown = true) {
    windows.push_back(std::make_unique<QWidget>());
    QWidget* window = windows.back().get();
    window->setGeometry(onScreen.x, onScreen.y, onScreen.width, onScreen.height);
    if (shown) window->show();
    return window;
  }
  QWidget* AddBoard(WinId id, const Rect& onScreen) {
    QWidget* window = MakeWindow(onScreen);
    desk.puzzleWindows.push_back({window, id});
    if (id != WinId(WinId::kMainBoard)) desk.mirrorBoards.push_back({window, id});
    return window;
  }
  // A tray without a rectangle has no window.
  Tray* AddTray(int number, const Rect& onScreen = Rect(), bool shown = true) {
    auto* tray = new Tray(number);
    if (onScreen.width > 0) {
      tray->window = MakeWindow(onScreen, shown);
      desk.puzzleWindows.push_back({tray->window, number});
    }
    desk.trays.Add(tray);
    return tray;
  }

  testscreen::ScreenScope screens;
  DeskWindows desk;
  std::vector<std::unique_ptr<QWidget>> windows;
};

}  // namespace desktest

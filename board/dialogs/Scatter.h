#pragma once
// Scattering the pieces of a board window the player's way. Two stored
// presets ("scatterFlagsCtl", "scatterFlagsAlt"), one tab page each, choose
// what stays and what is kept clear; the dialog scatters now with the
// preset of the visible page, undoes the last scatter, and holds the
// options to scatter without animation and by colour.
//
// The board opens it on command 13153 over the active board window; Open
// returns once the dialog has closed and is gone.

#include <QtGui/QFont>
#include <vector>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Color.h"
#include "Ze4/win/window/Window.h"

class Option;
class ScatterParms;
class TabBar;
class WPuz;
class WScatter;

// Straight lines drawn over a window: an item's ends are each made of a
// reference widget's edge (none: the window's own geometry) and an offset.
// It sees the window's events before the window does.
class WDecorator : public Object {
 public:
  // Edge codes: left, right, top, bottom, horizontal and vertical middle;
  // any other code counts the offset alone.
  enum : int { kLeft = 1, kRight = 2, kTop = 3, kBottom = 4, kMiddleX = 5, kMiddleY = 6 };
  struct Coordinate {
    QWidget* reference = nullptr;
    int edge = 0;
    int offset = 0;
  };
  // Only kind 0, a line, is drawn.
  struct Item {
    int kind = 0;
    Coordinate x1, y1, x2, y2;
    Color colour;
    int width = 1;
  };

  explicit WDecorator(AWindow* window);
  ~WDecorator() override;
  void HandlerEvent(Evn& event) override;

  int Value(const Coordinate& c) const;

  std::vector<Item> items;

 private:
  AWindow* window;
};

// One preset's page: the boxes of what stays where it is and of what is
// kept clear.
class WSubScatter : public Window {
 public:
  WSubScatter(WScatter* owner, int kind);
  const void* ClassTag() const override;
  long Event(Evn& event) override;

  int Kind() const { return kind; }
  // The preset option the page shows.
  Option& Preset() const;

 private:
  WDecorator decorations;
  int kind;
};

class WScatter : public Window {
 public:
  enum : int {
    kTitle = 13153,
    kKeep = 13133,
    kTabs = 13134,
    kPage1 = 13135,
    kPage2 = 13136,
    kPage1Text = 13137,
    kPage2Text = 13138,
    kKeepMarked = 13140,
    kKeepVisible = 13141,
    kKeepInSelection = 13142,
    kClearOf = 13143,
    kArea1 = 13144,
    kArea2 = 13145,
    kArea3 = 13146,
    kArea4 = 13147,
    kNoAnimation = 13150,
    kScatterNow = 13151,
    kUndoScatter = 13152,
    kByColour = 13509,
    kSeparator = 238,
    kOk = 130,
    kCancel = 131,
    kClose = 134,
    kUndo = 162,
    kHelp = 169,
  };

  // Runs the dialog over the desk for the window.
  static void Open(WPuz& target);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Sets the page's seven boxes from its preset (toOption false, without
  // notification), or reads them into the preset word, starting from word
  // when given (else from the stored one), stores the word and writes it
  // to word.
  void SyncPreset(WSubScatter& page, bool toOption, int* word = nullptr);
  // Enables the undo button while the last scatter can be taken back.
  void UpdateUndoButton();

  const QFont& TitleFont() const { return titleFont; }
  WSubScatter* VisiblePage();
  WSubScatter* Page(int kind) const { return kind == 1 ? page1 : page2; }

 private:
  explicit WScatter(WPuz& target);
  void ScatterNow();
  void Undo();

  WPuz& target;
  QFont titleFont;
  TabBar* tabs = nullptr;
  WSubScatter* page1 = nullptr;
  WSubScatter* page2 = nullptr;
};

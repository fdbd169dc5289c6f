#pragma once
// What a saved game keeps of each tray: its text form, background, name and
// the place of its mini image.
//
// NullTrayRecords answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class Tray;

class TrayRecords {
 public:
  virtual ~TrayRecords() = default;
  // A tray's text form: its rectangle (x,y,width,height), ";", its position
  // (x,y), ";", its state (0 normal, 1 minimised, 2 second state), ";", its
  // flag word, then ";" and its name when it has one; empty without a board.
  virtual String TrayText(const Tray& tray) = 0;
  virtual void ReadTrayText(Tray& tray, const String& text) = 0;
  // The tray's own background in its text form; empty for none.
  virtual String TrayBackgroundText(const Tray& tray) = 0;
  virtual void ReadTrayBackground(Tray& tray, const String& text) = 0;
  virtual String TrayName(const Tray& tray) = 0;
  virtual void SetTrayName(Tray& tray, const String& name) = 0;
  // Where the mini image sits in the tray's window; (0,0) without one.
  virtual Point TrayMiniImagePos(const Tray& tray) = 0;
  virtual void SetTrayMiniImagePos(Tray& tray, const Point& pos) = 0;
};

class NullTrayRecords : public TrayRecords {
 public:
  String TrayText(const Tray& tray) override { return (void)tray, String(); }
  void ReadTrayText(Tray& tray, const String& text) override { (void)tray, (void)text; }
  String TrayBackgroundText(const Tray& tray) override { return (void)tray, String(); }
  void ReadTrayBackground(Tray& tray, const String& text) override { (void)tray, (void)text; }
  String TrayName(const Tray& tray) override { return (void)tray, String(); }
  void SetTrayName(Tray& tray, const String& name) override { (void)tray, (void)name; }
  Point TrayMiniImagePos(const Tray& tray) override { return (void)tray, Point(); }
  void SetTrayMiniImagePos(Tray& tray, const Point& pos) override { (void)tray, (void)pos; }
};

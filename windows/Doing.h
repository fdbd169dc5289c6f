#pragma once
// Running operations and short notices, each shown in a progress window of
// its own until it ends: by its maker, after its self-closing time or, when
// it closes on a click, when the player clicks it. Every started entry sits
// in the one list arrDoing. The list's own progress window, with bars and
// pointer arrows, comes with the installers and utility windows.
//
// The texts are shown as plain text: notices carry what the web service
// sent, and mark-up in it must not turn into links or pictures.

#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/WantsStep.h"

class Doing;
class Object;
class WProgress;

class DoingParms : public Parameters {
 public:
  // Milliseconds after the start at which the entry ends; 0 never.
  DoingParms& SetAutoClose(int ms) {
    autoCloseMs = ms;
    return *this;
  }
  int autoCloseMs = 0;
};

class Doing {
 public:
  // The title is the text of the id.
  Doing(IdNum title, const DoingParms& parms);
  ~Doing();
  Doing(const Doing&) = delete;
  Doing& operator=(const Doing&) = delete;

  // Sets the main text, or the second one, and starts the entry (shows it)
  // or refreshes it when it runs.
  void SetTextAndStart(const String& text);
  void SetDetailAndStart(const String& text);
  void SetCloseOnClick(bool on = true) { closeOnClick = on; }
  bool ClosesOnClick() const { return closeOnClick; }

  const String& Title() const { return title; }
  const String& Text() const { return text; }
  const String& Detail() const { return detail; }
  bool IsRunning() const { return running; }
  // The shown window while the entry runs.
  WProgress* ProgressWindow() const { return window.get(); }
  // Whether the self-closing time has passed.
  bool IsDue() const;

  // Ends the entry and deletes it.
  static void Finish(Doing* doing);

 private:
  void Start();
  // The main text, then the second one on its own line.
  String Shown() const;

  String title;
  String text;
  String detail;
  DoingParms parms;
  bool closeOnClick = false;
  bool clicked = false;
  bool running = false;
  TimeMark started;
  std::unique_ptr<WProgress> window;
};

class arrDoing : public WantsStep {
 public:
  // The list, made with the first started entry; null before.
  static arrDoing* Get();
  // The first running entry whose text contains the text, or null.
  static Doing* FindText(const String& text);
  // Ends and deletes every entry (the program's end, tests).
  static void RemoveAll();

  int Count() const { return entries.Count(); }
  Doing* At(int index) const { return entries.At(index); }

  // Ends the entries whose self-closing time has passed.
  void Step() override;

 private:
  friend class Doing;
  arrDoing();
  void Add(Doing* doing);
  void Remove(Doing* doing);

  ArrayP<Doing> entries;
};

// Plugs the notices into the application's seams.
void InstallDoingNotices();
